/*
 * Wraps one QUdpSocket to send single datagrams to a host given as text and to receive whatever
 * arrives. SendBuffer resolves the remote text on each send, binds to a system-chosen port on the
 * last local address when the socket is not bound, and reports the outcome through its signals and
 * an optional error text. Incoming datagrams are drained in ReadPending, each cut to
 * kReceiveBufferSize and passed on with its full size.
 */
#include "discovery/ZelNMUDP.h"

#include <QEventLoop>
#include <QHostInfo>
#include <QRegularExpression>
#include <QTimer>

TZelNMUDP::TZelNMUDP(QObject* parent) : QObject(parent)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &TZelNMUDP::ReadPending);
}

bool TZelNMUDP::Bind(const QHostAddress& localHost, quint16 localPort, QString* error)
{
    // Closing first lets a rebind to another address or port succeed; on failure the socket stays
    // closed while m_localHost keeps the new address, which SendBuffer then binds to.
    m_socket.close();
    m_localHost = localHost;
    if (m_socket.bind(localHost, localPort))
        return true;
    if (error)
        *error = QString("Could not use the local address %1, port %2: %3")
                     .arg(localHost.toString())
                     .arg(localPort)
                     .arg(m_socket.errorString());
    return false;
}

bool TZelNMUDP::IsWellFormedHostName(const QString& host)
{
    static const QRegularExpression label("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$");
    static const QRegularExpression digits("^[0-9]+$");
    const QStringList labels = host.split('.');
    if (host.size() > 253 || digits.match(labels.last()).hasMatch())
        return false;
    for (const QString& part : labels)
        if (!label.match(part).hasMatch())
            return false;
    return true;
}

QHostAddress TZelNMUDP::ResolveHost(const QString& host, int timeoutMs)
{
    QHostAddress address;
    if (address.setAddress(host))
        return address.protocol() == QAbstractSocket::IPv4Protocol ? address : QHostAddress();
    if (!IsWellFormedHostName(host))
        return {};
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // The loop is the look-up's context, so the callback does not run once the loop is gone after
    // a timeout; the first IPv4 address found wins.
    QHostInfo::lookupHost(host, &loop, [&](const QHostInfo& info) {
        for (const QHostAddress& found : info.addresses()) {
            if (found.protocol() == QAbstractSocket::IPv4Protocol) {
                address = found;
                break;
            }
        }
        loop.quit();
    });
    // Waits here, still handling events, until the answer or the timeout; a timeout leaves the
    // address null.
    loop.exec();
    return address;
}

bool TZelNMUDP::SendBuffer(const QByteArray& bytes, QString* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (bytes.isEmpty())
        return fail("Invalid buffer");
    const QHostAddress remote = ResolveHost(m_remoteHost.trimmed());
    if (remote.isNull()) {
        emit InvalidHost(m_remoteHost);
        return fail(QString("Invalid Hostname/IP Address: %1").arg(m_remoteHost));
    }
    if (remote.toIPv4Address() == 0)
        return fail("Null Remote Address");
    // Port 0 lets the system choose when nothing is bound, for instance when Bind was never
    // called.
    if (m_socket.state() != QAbstractSocket::BoundState && !Bind(m_localHost, 0, error))
        return false;
    emit StatusText("Sending Data");
    const qint64 sent = m_socket.writeDatagram(bytes, remote, m_remotePort);
    // A partial write and a failed write both count as failure.
    if (sent != bytes.size())
        return fail(QString("The query could not be sent to %1: %2").arg(remote.toString(), m_socket.errorString()));
    emit DataSent(sent);
    return true;
}

void TZelNMUDP::ReadPending()
{
    while (m_socket.hasPendingDatagrams()) {
        const qint64 fullSize = m_socket.pendingDatagramSize();
        // The pending size can be negative; the bound keeps the buffer between 0 and 2048 bytes,
        // so a 3000-byte datagram is read as 2048 bytes and reported with fullSize 3000, which
        // lets the parser refuse it.
        QByteArray data(int(qBound<qint64>(0, fullSize, kReceiveBufferSize)), Qt::Uninitialized);
        QHostAddress sender;
        quint16 senderPort = 0;
        const qint64 read = m_socket.readDatagram(data.data(), data.size(), &sender, &senderPort);
        if (read < 0)
            break; // nothing readable after all; the next readyRead brings the rest
        data.truncate(int(read));
        emit DataReceived(data, fullSize, sender, senderPort);
    }
}
