/*
 * Provides a pseudo-terminal as the instrument's serial line. Open creates the master and slave
 * pair, sets the slave to raw mode at 9600 baud, makes the master non-blocking, and points a
 * symbolic link at the slave device so a client can open it by a fixed path. The simulator then
 * reads and writes through the master, and Unread reports how many bytes still wait on the slave
 * side. The destructor removes the link and closes both descriptors.
 */
#include "sim/simpty.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

namespace {

QString SystemError(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

SimPty::~SimPty()
{
    // Remove the link only while it still points at this terminal (a later run may have taken it).
    if (!m_linkPath.isEmpty() && QFileInfo(m_linkPath).isSymLink() && QFile::symLinkTarget(m_linkPath) == m_devicePath)
        QFile::remove(m_linkPath);
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

bool SimPty::Open(const QString& linkPath, QString& error)
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    // After a failure the descriptors already opened stay stored, and the destructor closes them.
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        error = SystemError("cannot create a pseudo-terminal");
        return false;
    }
    const char* name = ::ptsname(m_master);
    if (!name) {
        error = SystemError("cannot name the pseudo-terminal");
        return false;
    }
    m_devicePath = QString::fromLocal8Bit(name);
    m_slave = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slave < 0) {
        error = SystemError("cannot open the pseudo-terminal");
        return false;
    }
    termios mode{};
    ::tcgetattr(m_slave, &mode);
    ::cfmakeraw(&mode);
    ::cfsetspeed(&mode, B9600);
    if (::tcsetattr(m_slave, TCSANOW, &mode) != 0) {
        error = SystemError("cannot put the pseudo-terminal in raw mode");
        return false;
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);

    // A symbolic link already at the path is replaced. Any other file there makes Open fail and is
    // left in place.
    const QFileInfo existing(linkPath);
    if (existing.isSymLink()) {
        QFile::remove(linkPath);
    } else if (existing.exists()) {
        error = QStringLiteral("%1 exists and is not a symbolic link; it is left alone").arg(linkPath);
        return false;
    }
    if (::symlink(name, QFile::encodeName(linkPath).constData()) != 0) {
        error = SystemError(qPrintable(QStringLiteral("cannot make the link %1").arg(linkPath)));
        return false;
    }
    m_linkPath = linkPath;
    return true;
}

QByteArray SimPty::ReadAvailable()
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        // The master is non-blocking, so the loop ends once no bytes are left, on an error, or at
        // end of file.
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

void SimPty::Write(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n <= 0)
            return; // buffer full or no reader: the bytes are lost, as on an unplugged wire
        done += n;
    }
}

int SimPty::Unread() const
{
    int count = 0;
    // FIONREAD on the slave counts bytes written to the master that the client has not read yet. A
    // failed query gives 0.
    return ::ioctl(m_slave, FIONREAD, &count) == 0 ? count : 0;
}
