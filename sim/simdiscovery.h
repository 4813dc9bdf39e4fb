#pragma once
// The network finder's side of the instrument: a datagram "UwuiAasu" on the UDP port gets one XML
// description of the instrument back. The simulator answers on loopback addresses only.

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

class SimInstrument;

class SimDiscovery : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 2244;
    static constexpr char kQuery[] = "UwuiAasu";

    // `tcpPort` is announced as the instrument's TCP port (0: not served over TCP).
    SimDiscovery(SimInstrument& instrument, quint16 tcpPort, QObject* parent = nullptr);

    // Binds to a loopback address; false with a message otherwise or when the port is taken.
    bool Bind(const QHostAddress& address, quint16 port, QString& error);
    quint16 Port() const { return m_socket.localPort(); }

    // The reply datagram for the instrument as it is now.
    QByteArray Reply() const;

    // "ADDR:PORT" (or "ADDR", or ":PORT") into a loopback address and a port; false with a message
    // for an address outside 127.0.0.0/8 or a bad port.
    static bool ParseEndpoint(const QString& text, QHostAddress& address, quint16& port, QString& error);
    static bool IsLoopback(const QHostAddress& address);

private:
    void OnReadyRead();

    SimInstrument& m_instrument;
    quint16 m_tcpPort;
    QUdpSocket m_socket;
};
