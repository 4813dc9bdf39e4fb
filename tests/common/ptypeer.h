#pragma once
// The other end of a real serial line in tests: a pseudo-terminal whose slave path the program
// opens like any port, and whose master side this peer reads and writes on the event loop.
// It cuts what it receives into requests (framed SOH..EOT, or plain texts ended by ';' or LF),
// hands each to a script, and writes what the script answers.
// The frame and CRC are restated here, so a codec fault cannot hide on both sides.

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <stdexcept>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QList>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

// Runs the event loop until `done` holds or `ms` pass; false on time-out. Never sleeps: a short
// timer only wakes the loop so the bound is checked.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    QTimer wake;
    wake.start(5);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// CRC-16/CCITT-FALSE as four upper-case hexadecimal digits.
inline QByteArray PeerCrc(const QByteArray& text)
{
    unsigned crc = 0xFFFF;
    for (const char ch : text) {
        crc ^= static_cast<unsigned>(static_cast<unsigned char>(ch)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) & 0xFFFF : (crc << 1) & 0xFFFF;
    }
    return QByteArray::number(crc, 16).toUpper().rightJustified(4, '0');
}

inline QByteArray PeerFrame(const QByteArray& text)
{
    return "\x01" + text + PeerCrc(text) + "\x04";
}

class PtyPeer
{
public:
    struct Request
    {
        bool framed;     // SOH text CRC EOT
        bool crcOk;      // framed with the right CRC
        QByteArray text; // without frame, CRC, ';' or CR LF
    };

    PtyPeer()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            throw std::runtime_error("no pseudo-terminal");
        m_slavePath = QString::fromLocal8Bit(ptsname(m_master));
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        // Keep the slave open ourselves, so the master stays usable while the program closes and
        // reopens its port. We never read it: everything the master writes goes to the program.
        m_slaveHold = ::open(m_slavePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        termios raw{};
        tcgetattr(m_slaveHold, &raw);
        cfmakeraw(&raw);
        tcsetattr(m_slaveHold, TCSANOW, &raw);
        m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { ReadMaster(); });
    }

    ~PtyPeer()
    {
        CloseMaster();
        if (m_slaveHold >= 0)
            ::close(m_slaveHold);
    }

    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    QString SlavePath() const { return m_slavePath; }
    // For a peer that writes from a thread of its own (reading stays with this object).
    int MasterFd() const { return m_master; }

    // The script: called for every request received; answer with Write or Reply (now or later).
    std::function<void(const Request&)> onRequest;
    // Every chunk as it came, before it is cut (a simulated instrument takes the raw bytes).
    std::function<void(const QByteArray&)> onBytes;
    QList<Request> requests;
    QByteArray received; // every byte, raw

    void Write(const QByteArray& bytes)
    {
        if (m_master >= 0 && ::write(m_master, bytes.constData(), bytes.size()) != bytes.size())
            throw std::runtime_error("pty write failed");
    }
    // A framed reply with the right CRC.
    void Reply(const QByteArray& text) { Write(PeerFrame(text)); }

    // Bytes written that the program has not read yet.
    int Unread() const
    {
        int count = 0;
        return ::ioctl(m_slaveHold, FIONREAD, &count) == 0 ? count : 0;
    }

    // The other end goes away.
    void CloseMaster()
    {
        m_notifier.reset();
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

    // The speed the program set on its side of the line (the master reports the slave's settings).
    int LineBaud() const
    {
        termios t{};
        if (tcgetattr(m_master, &t) != 0)
            return -1;
        switch (cfgetospeed(&t)) {
        case B1200:
            return 1200;
        case B2400:
            return 2400;
        case B4800:
            return 4800;
        case B9600:
            return 9600;
        case B19200:
            return 19200;
        case B38400:
            return 38400;
        case B57600:
            return 57600;
        case B115200:
            return 115200;
        default:
            return 0;
        }
    }

    int CountText(const QByteArray& text) const
    {
        int n = 0;
        for (const Request& r : requests)
            n += r.text == text ? 1 : 0;
        return n;
    }

private:
    void ReadMaster()
    {
        char buf[512];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0) {
            if (n < 0 && errno == EAGAIN)
                return;
            m_notifier->setEnabled(false); // nobody holds the line: stop listening
            return;
        }
        if (onBytes)
            onBytes(QByteArray(buf, n));
        for (ssize_t i = 0; i < n; ++i)
            Step(buf[i]);
    }

    void Step(char c)
    {
        received.append(c);
        if (c == '\x01') {
            m_inFrame = true;
            m_buffer.clear();
        } else if (c == '\x04' && m_inFrame) {
            m_inFrame = false;
            const QByteArray body = m_buffer.left(m_buffer.size() - 4);
            Hand({true, m_buffer.size() >= 4 && PeerCrc(body) == m_buffer.right(4), body});
            m_buffer.clear();
        } else if (!m_inFrame && (c == ';' || c == '\n')) {
            if (m_buffer.endsWith('\r'))
                m_buffer.chop(1);
            if (!m_buffer.isEmpty())
                Hand({false, false, m_buffer});
            m_buffer.clear();
        } else {
            m_buffer.append(c);
        }
    }

    void Hand(const Request& request)
    {
        requests.append(request);
        if (onRequest)
            onRequest(request);
    }

    int m_master = -1;
    int m_slaveHold = -1;
    QString m_slavePath;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_buffer;
    bool m_inFrame = false;
};
