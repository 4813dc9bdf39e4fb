#pragma once
// A pseudo-terminal for n7sim --link (POSIX; the simulator only). The master side is the
// instrument's port; clients open the slave by its device path or by the symbolic link. The
// simulator holds the slave open itself, so a client may close it and another open it again
// without the master seeing a hang-up, and the raw mode set here stays in force.

#include <QByteArray>
#include <QString>

class SimPty
{
public:
    SimPty() = default;
    ~SimPty();
    SimPty(const SimPty&) = delete;
    SimPty& operator=(const SimPty&) = delete;

    // Creates the pseudo-terminal in raw mode and the symbolic link `linkPath` to it (an existing
    // symbolic link there is replaced; any other file is left alone and reported).
    bool Open(const QString& linkPath, QString& error);
    QString DevicePath() const { return m_devicePath; }
    int MasterFd() const { return m_master; }

    // Non-blocking: bytes nobody reads are dropped once the terminal's buffer is full, as on a wire.
    QByteArray ReadAvailable();
    void Write(const QByteArray& bytes);
    // Bytes written that no client has read yet (closing the master would throw them away).
    int Unread() const;

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_devicePath;
    QString m_linkPath;
};
