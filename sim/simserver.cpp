/*
 * Connects one port to the SimLink and keeps the link's clock running. Bytes from a
 * pseudo-terminal, the single TCP client or standard input reach OnBytes, which hands them to the
 * link with a nanosecond timestamp and then calls Pump. Pump advances the link, sends any output
 * that is due through whichever port is open, and re-arms a single-shot timer for the link's next
 * event. A 50 ms tick also pumps and writes the state file when the instrument reports a change.
 * When the link reports it has closed, CloseLink tears the port down, letting a pseudo-terminal
 * client read its last reply first, and emits Finished(0).
 */
#include "sim/simserver.h"

#include <cstdio>
#include <unistd.h>

#include "sim/simstatefile.h"

namespace {
// Besides pumping, this tick bounds how long a changed state waits before it reaches the state
// file.
constexpr int kTickMs = 50;
constexpr int kCloseDrainMs = 2000; // how long a closing port waits for its client to read
} // namespace

SimServer::SimServer(SimInstrument& instrument, const SimLinkOptions& options, QString statePath)
    : m_instrument(instrument), m_link(instrument, options), m_statePath(std::move(statePath))
{
    m_clock.start();
    // Single-shot because Pump re-arms it on every call with the link's next event, so only one
    // wire wake-up is ever pending; start() replaces an earlier one.
    m_wireTimer.setSingleShot(true);
    m_wireTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_wireTimer, &QTimer::timeout, this, &SimServer::Pump);
    connect(&m_tickTimer, &QTimer::timeout, this, [this] {
        Pump();
        StoreIfChanged();
    });
    m_tickTimer.start(kTickMs);
    // The store callback is installed only when a state path was given; with no path the
    // instrument has no store.
    if (!m_statePath.isEmpty())
        m_instrument.SetStore([this](const QJsonObject& state) { return Store(state); });
}

bool SimServer::ServePty(const QString& linkPath, QString& error)
{
    m_pty = std::make_unique<SimPty>();
    if (!m_pty->Open(linkPath, error))
        return false;
    // The master descriptor becomes readable when a client writes to the slave, and ReadAvailable
    // does not block.
    m_notifier = std::make_unique<QSocketNotifier>(m_pty->MasterFd(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { OnBytes(m_pty->ReadAvailable()); });
    return true;
}

bool SimServer::ServeTcp(quint16 port, QString& error)
{
    if (!m_tcpServer.listen(QHostAddress::LocalHost, port)) {
        error = QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(m_tcpServer.errorString());
        return false;
    }
    connect(&m_tcpServer, &QTcpServer::newConnection, this, &SimServer::OnNewTcpClient);
    return true;
}

void SimServer::OnNewTcpClient()
{
    while (QTcpSocket* socket = m_tcpServer.nextPendingConnection()) {
        // m_tcpClient is a QPointer that turns null once the disconnected socket is deleted, so a
        // new client is accepted after the previous one leaves.
        if (m_tcpClient) { // one instrument, one link: a second client is turned away
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_tcpClient = socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnBytes(socket->readAll()); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

bool SimServer::ServeStdio(QString& error)
{
    // Serving standard input cannot fail; the error argument only keeps the signature of the other
    // Serve methods.
    Q_UNUSED(error);
    m_stdio = true;
    m_notifier = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // n <= 0 covers both end of file and a read error; the notifier is disabled so it stops
        // firing on a descriptor that would stay readable at end of file.
        if (n <= 0) { // the other end closed standard input: nobody is left to talk to
            m_notifier->setEnabled(false);
            emit Finished(0);
            return;
        }
        OnBytes(QByteArray(buffer, n));
    });
    return true;
}

void SimServer::OnBytes(const QByteArray& bytes)
{
    // An empty read skips Receive but still pumps, so output that has fallen due is sent anyway.
    if (!bytes.isEmpty())
        m_link.Receive(bytes, NowNs());
    Pump();
}

void SimServer::Pump()
{
    const qint64 now = NowNs();
    m_link.Advance(now);
    const QByteArray out = m_link.TakeOutput(now);
    if (!out.isEmpty())
        Send(out);
    // Checked after sending, so a last reply produced together with the close still goes out.
    if (m_link.Closed()) {
        CloseLink();
        return;
    }
    const qint64 next = m_link.NextEventNs();
    if (next >= 0)
        m_wireTimer.start(static_cast<int>(qMax<qint64>(0, (next - now + 999'999) / 1'000'000)));
}

void SimServer::Send(const QByteArray& bytes)
{
    // Only one port is served; the pseudo-terminal is checked first, then the TCP client, then
    // standard output.
    if (m_pty) {
        m_pty->Write(bytes);
    } else if (m_tcpClient) {
        m_tcpClient->write(bytes);
    } else if (m_stdio) {
        // Flushed on every send, because stdout buffering would otherwise hold replies back from
        // the other end.
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        std::fflush(stdout);
    }
}

void SimServer::CloseLink()
{
    // --close-after: the port goes away as if the instrument were switched off, once the client has
    // read the last reply (a closed pseudo-terminal would throw unread bytes away).
    m_wireTimer.stop();
    m_tickTimer.stop();
    m_notifier.reset();
    if (m_pty) {
        // The terminal hands written bytes to the client's side a moment later: look only then.
        const bool first = m_closeDeadline.isForever();
        if (first)
            m_closeDeadline.setRemainingTime(kCloseDrainMs);
        // The first call always waits one tick for the terminal to hand the bytes over. Later
        // calls keep waiting while bytes are unread, but for no more than 2 s in all: a client
        // that never reads gets about 40 retries of 50 ms before the port closes anyway.
        if ((first || m_pty->Unread() > 0) && !m_closeDeadline.hasExpired()) {
            QTimer::singleShot(kTickMs, this, &SimServer::CloseLink);
            return;
        }
    }
    m_pty.reset();
    if (m_tcpClient)
        m_tcpClient->disconnectFromHost();
    m_tcpServer.close();
    // A last store before Finished, so no change made just before closing is lost.
    StoreIfChanged();
    emit Finished(0);
}

bool SimServer::Store(const QJsonObject& state)
{
    QString error;
    if (SimStateFile::Write(m_statePath, state, error))
        return true;
    // A failed write is reported on stderr and returned as false to the caller.
    std::fprintf(stderr, "n7sim: %s\n", qPrintable(error));
    return false;
}

void SimServer::StoreIfChanged()
{
    // The path check comes first, so TakeChanged is never called when there is no state file.
    if (!m_statePath.isEmpty() && m_instrument.TakeChanged())
        Store(m_instrument.SaveState());
}
