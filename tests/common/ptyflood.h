#pragma once
// Any amount of bytes into a pseudo-terminal's master side, as fast as the program on the other
// side reads them: what the line does not take at once is written when it has room again, on the
// event loop (no thread, no sleep). A hostile instrument's megabytes go through this.

#include <unistd.h>

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

class PtyFlood
{
public:
    explicit PtyFlood(int masterFd) : m_fd(masterFd), m_notifier(masterFd, QSocketNotifier::Write)
    {
        m_notifier.setEnabled(false);
        QObject::connect(&m_notifier, &QSocketNotifier::activated, [this] { WriteSome(); });
    }

    void Send(const QByteArray& bytes)
    {
        m_pending.append(bytes);
        WriteSome();
    }
    // Everything sent has gone into the line.
    bool Done() const { return m_written == m_pending.size(); }

private:
    void WriteSome()
    {
        while (!Done()) {
            const ssize_t n = ::write(m_fd, m_pending.constData() + m_written, size_t(m_pending.size() - m_written));
            if (n <= 0)
                break; // the line is full: on when it has room
            m_written += n;
        }
        if (Done()) {
            m_pending.clear();
            m_written = 0;
        }
        m_notifier.setEnabled(!Done());
    }

    int m_fd;
    QSocketNotifier m_notifier;
    QByteArray m_pending;
    qsizetype m_written = 0;
};
