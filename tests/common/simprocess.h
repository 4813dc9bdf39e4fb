#pragma once
// n7sim as a process serving its pseudo-terminal (or TCP on 127.0.0.1), for tests that talk to the
// simulated instrument through a real serial port (or socket). Stopped when the object goes.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

class SimProcess
{
public:
    ~SimProcess() { Stop(); }

    // Starts `n7sim --link <linkPath>` with `args` and waits (bounded) for the device path it prints.
    // Its complaints go to this program's standard error.
    bool Start(const QString& linkPath, const QStringList& args = {})
    {
        return Run(QStringList{"--link", linkPath, "--udp", "off"} + args);
    }
    // Starts `n7sim --tcp 0` with `args` (its "--udp" among them, or it answers on 127.0.0.1:2244)
    // and waits (bounded) for the "127.0.0.1:PORT" it prints once it serves TCP and the finder.
    bool StartTcp(const QStringList& args)
    {
        if (!Run(QStringList{"--tcp", "0"} + args))
            return false;
        m_tcpPort = quint16(m_devicePath.section(':', 1).toUInt());
        return m_tcpPort != 0;
    }
    quint16 TcpPort() const { return m_tcpPort; }
    QString DevicePath() const { return m_devicePath; }
    void Stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    // Starts n7sim with `args` and reads the first line it prints.
    bool Run(const QStringList& args)
    {
        const QString dir = qEnvironmentVariable("N7_BIN_DIR", QCoreApplication::applicationDirPath() + "/../bin");
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QDir(dir).filePath("n7sim"), args);
        if (!m_process.waitForStarted(5000))
            return false;
        const QDeadlineTimer deadline(5000);
        while (!m_process.canReadLine() && !deadline.hasExpired())
            m_process.waitForReadyRead(int(deadline.remainingTime()));
        m_devicePath = QString::fromLocal8Bit(m_process.readLine()).trimmed();
        return !m_devicePath.isEmpty();
    }

    QProcess m_process;
    QString m_devicePath;
    quint16 m_tcpPort = 0;
};
