/*
 * Answers the device finder's UDP query with an XML description of the simulated instrument.
 * ParseEndpoint and Bind both refuse addresses outside the IPv4 loopback range. OnReadyRead
 * ignores any datagram that is not the exact query or does not come from loopback, so only local
 * programs get a reply. Each reply is built fresh by Reply from the instrument's identity module
 * and the TCP port given at construction, then sent back to the sender's address and port.
 */
#include "sim/simdiscovery.h"

#include <QNetworkDatagram>
#include <QXmlStreamWriter>

#include "sim/simidentity.h"
#include "sim/siminstrument.h"

SimDiscovery::SimDiscovery(SimInstrument& instrument, quint16 tcpPort, QObject* parent)
    : QObject(parent), m_instrument(instrument), m_tcpPort(tcpPort)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &SimDiscovery::OnReadyRead);
}

bool SimDiscovery::IsLoopback(const QHostAddress& address)
{
    bool isIpv4 = false;
    const quint32 ip = address.toIPv4Address(&isIpv4);
    // Only IPv4 addresses whose first octet is 127 count; IPv6 addresses, including the IPv6
    // loopback, give false.
    return isIpv4 && (ip >> 24) == 127;
}

bool SimDiscovery::ParseEndpoint(const QString& text, QHostAddress& address, quint16& port, QString& error)
{
    // The last colon separates the port, so ":3000" gives the default host with port 3000, and
    // text without a colon keeps the default port.
    const qsizetype colon = text.lastIndexOf(u':');
    const QString host = colon < 0 ? text : text.left(colon);
    // An empty host means the first loopback address; host text that is not an address yields an
    // address that then fails the loopback test below.
    address = QHostAddress(host.isEmpty() ? QStringLiteral("127.0.0.1") : host);
    port = kDefaultPort;
    if (colon >= 0) {
        bool ok = false;
        const uint value = text.mid(colon + 1).toUInt(&ok);
        // A port with non-digits or above 65535 is refused; 0 passes this check.
        if (!ok || value > 65535) {
            error = QStringLiteral("--udp: \"%1\" is not a UDP port").arg(text.mid(colon + 1));
            return false;
        }
        port = static_cast<quint16>(value);
    }
    if (!IsLoopback(address)) {
        error = QStringLiteral("--udp: the simulator answers on loopback addresses (127.0.0.0/8) only, not on \"%1\"")
                    .arg(host);
        return false;
    }
    return true;
}

bool SimDiscovery::Bind(const QHostAddress& address, quint16 port, QString& error)
{
    if (!IsLoopback(address)) {
        error = QStringLiteral("the device finder is answered on loopback addresses only");
        return false;
    }
    // Simulators bound to the loopback broadcast address share it and each answers a broadcast
    // query, as instruments on one network do; a plain address stays one simulator's.
    const bool broadcast = address == QHostAddress(QStringLiteral("127.255.255.255"));
    // ShareAddress with ReuseAddressHint lets several simulator sockets bind the same broadcast
    // address and port at once.
    const QAbstractSocket::BindMode mode = broadcast ? QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint
                                                     : QAbstractSocket::DefaultForPlatform;
    if (!m_socket.bind(address, port, mode)) {
        error = QStringLiteral("cannot answer the device finder on %1:%2: %3")
                    .arg(address.toString())
                    .arg(port)
                    .arg(m_socket.errorString());
        return false;
    }
    return true;
}

QByteArray SimDiscovery::Reply() const
{
    const SimIdentity* identity = m_instrument.Module<SimIdentity>();
    // Without an identity module the reply still goes out, with serial 0 and an empty name and
    // version. The MAC text takes the serial's four bytes from high to low as two upper-case hex
    // digits each, so serial 0x00012345 gives 02:00:00:01:23:45.
    const quint32 serial = identity ? identity->SerialNumber() : 0;
    // A locally administered MAC address made from the serial number.
    const QString mac = QStringLiteral("02:00:%1:%2:%3:%4")
                            .arg((serial >> 24) & 0xFF, 2, 16, QLatin1Char('0'))
                            .arg((serial >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
                            .arg((serial >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                            .arg(serial & 0xFF, 2, 16, QLatin1Char('0'))
                            .toUpper();
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("zelmark"));
    writer.writeStartElement(QStringLiteral("device"));
    writer.writeTextElement(QStringLiteral("class"), QStringLiteral("Weighing Indicator"));
    writer.writeTextElement(QStringLiteral("name"), identity ? identity->ModelName() : QString());
    writer.writeTextElement(QStringLiteral("serialnumber"), QString::number(serial));
    writer.writeTextElement(QStringLiteral("version"), identity ? identity->SoftwareVersion() : QString());
    writer.writeTextElement(QStringLiteral("customid"), QStringLiteral("n7sim"));
    writer.writeTextElement(QStringLiteral("macaddress"), mac);
    // A TCP port of 0 is announced as an empty element.
    writer.writeTextElement(QStringLiteral("tcpport"), m_tcpPort ? QString::number(m_tcpPort) : QString());
    writer.writeTextElement(QStringLiteral("hostname"), QStringLiteral("n7sim"));
    // writeEndDocument closes every element still open, so the device and root elements need no
    // explicit end calls.
    writer.writeEndDocument();
    return xml;
}

void SimDiscovery::OnReadyRead()
{
    // Every pending datagram is read in one pass, so queries already queued do not wait for a
    // further readyRead.
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        // Only the finder's query, and only from loopback senders: the simulator talks to nobody else.
        if (datagram.data() != QByteArray(kQuery) || !IsLoopback(datagram.senderAddress()))
            continue;
        // The reply goes only to the sender's own address and port, not to a broadcast.
        m_socket.writeDatagram(Reply(), datagram.senderAddress(), static_cast<quint16>(datagram.senderPort()));
    }
}
