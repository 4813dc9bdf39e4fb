#pragma once
// TZelNMUDP: the device finder's UDP socket. It binds to a local address and port, sends one
// datagram at a time to a remote host and port (broadcast addresses included), and reports every
// datagram that arrives with its sender. Widget-free: the finder window and command-line tools
// share it.

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QUdpSocket>

class TZelNMUDP : public QObject
{
    Q_OBJECT

public:
    // The most bytes of one datagram that are kept; the rest of a longer one is dropped.
    static constexpr qint64 kReceiveBufferSize = 2048;

    explicit TZelNMUDP(QObject* parent = nullptr);

    // Binds to (host, port), closing an earlier binding first. Port 0 lets the system choose.
    // False with `error` when the address is not one of this computer's or the port is taken.
    bool Bind(const QHostAddress& localHost, quint16 localPort, QString* error = nullptr);
    QHostAddress LocalHost() const { return m_localHost; }
    quint16 LocalPort() const { return m_socket.localPort(); }

    // The destination: a dotted address, or a host name that is looked up when sending.
    void SetRemoteHost(const QString& host) { m_remoteHost = host; }
    QString RemoteHost() const { return m_remoteHost; }
    void SetRemotePort(quint16 port) { m_remotePort = port; }
    quint16 RemotePort() const { return m_remotePort; }

    // Sends `bytes` to the remote host and port. False with `error` for an empty buffer, a remote
    // host that is no valid address or name (InvalidHost is raised too), or a failed send.
    bool SendBuffer(const QByteArray& bytes, QString* error = nullptr);

    // The remote host text as an IPv4 address: dotted text directly, a name by a look-up that
    // waits (bounded) in a nested event loop. Text that is neither a dotted address nor a
    // well-formed host name is refused without asking the name service.
    static QHostAddress ResolveHost(const QString& host, int timeoutMs = 5000);
    // Letters, digits and hyphens in dot-separated labels of 1 to 63 characters, the last label
    // not all digits (so "999.1.1.1" is no name either).
    static bool IsWellFormedHostName(const QString& host);

signals:
    // One datagram: at most kReceiveBufferSize of its bytes, its full size, and who sent it.
    void DataReceived(const QByteArray& data, qint64 fullSize, const QHostAddress& sender, quint16 senderPort);
    // The remote host could not be resolved; the datagram was not sent.
    void InvalidHost(const QString& host);
    void StatusText(const QString& text);
    void DataSent(qint64 bytes);

private:
    void ReadPending();

    QUdpSocket m_socket;
    QHostAddress m_localHost{QHostAddress::AnyIPv4};
    QString m_remoteHost;
    quint16 m_remotePort = 0;
};
