#pragma once
// One instrument's answer to the finder's query: the sender's address and what its XML reply says
// about it. A datagram is data from anyone on the network: it is read with limits, and what cannot
// be read as a reply leaves every field but the address empty.

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QUrl>

struct TZelmarkDevice
{
    QString ipAddress; // the sender's address, never a text of the reply
    QString deviceClass;
    QString device;
    QString serialNumber;
    QString softwareVersion;
    QString macAddress;
    QString customId;
    QString tcpPort;
    QString hostName;

    // The cells of a finder row, in the grid's column order (custom identifier before MAC address).
    QStringList Cells() const;
    // The TCP port as a number; 0 when the cell is not a port number (1 to 65535).
    quint16 TcpPortNumber() const;
};

namespace DeviceReply {
// The query the finder sends, and the port instruments listen on.
inline constexpr char kQuery[] = "UwuiAasu";
inline constexpr quint16 kPort = 2244;
// The longest reply read; a longer datagram is no instrument's reply.
inline constexpr qint64 kMaxReplySize = 1024;
// The grid's column titles.
QStringList ColumnTitles();
} // namespace DeviceReply

// The device a reply describes: the elements below <zelmark><device>, a later one of a name
// overwriting an earlier one. A datagram longer than DeviceReply::kMaxReplySize, one that is not
// well-formed XML, or one that declares a document type (entities) gives the address alone.
TZelmarkDevice ParseDeviceReply(const QByteArray& datagram, qint64 fullSize, const QHostAddress& sender);

// The device's web page: "http://" + its address + "/", made from the sender's address only.
// Empty when that is no IPv4 address.
QUrl DeviceWebPage(const TZelmarkDevice& device);
