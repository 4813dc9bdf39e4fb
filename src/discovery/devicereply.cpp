/*
 * Turns one datagram into a TZelmarkDevice, and gives the grid its cells and column titles.
 * ParseDeviceReply sets the address from the sender first, then refuses oversized, malformed or
 * doctype-bearing XML before an XPath query copies known element texts into fields through the
 * Field name table.
 */
#include "discovery/devicereply.h"

#include <cstring>

#include <pugixml.hpp>

QStringList TZelmarkDevice::Cells() const
{
    return {ipAddress, deviceClass, device, serialNumber, softwareVersion, customId, macAddress, tcpPort, hostName};
}

quint16 TZelmarkDevice::TcpPortNumber() const
{
    bool ok = false;
    const uint port = tcpPort.trimmed().toUInt(&ok);
    // Example: " 8080 " trims to 8080; "0", "70000" or "80a" give 0.
    return ok && port >= 1 && port <= 65535 ? quint16(port) : 0;
}

QStringList DeviceReply::ColumnTitles()
{
    return {"IP Address",        "Device Class", "Device",   "Serial Number", "Software Version",
            "Custom Identifier", "MAC Address",  "TCP Port", "Hostname"};
}

namespace {

// Maps an element name to a member by exact, case-sensitive comparison; names outside the table
// are ignored, and ipAddress is not in it, so a reply never writes the address.
QString* Field(TZelmarkDevice& device, const char* name)
{
    struct Entry
    {
        const char* name;
        QString TZelmarkDevice::*field;
    };
    static const Entry fields[] = {
        {"class", &TZelmarkDevice::deviceClass},         {"name", &TZelmarkDevice::device},
        {"serialnumber", &TZelmarkDevice::serialNumber}, {"version", &TZelmarkDevice::softwareVersion},
        {"customid", &TZelmarkDevice::customId},         {"macaddress", &TZelmarkDevice::macAddress},
        {"tcpport", &TZelmarkDevice::tcpPort},           {"hostname", &TZelmarkDevice::hostName},
    };
    for (const Entry& entry : fields)
        if (std::strcmp(entry.name, name) == 0)
            return &(device.*entry.field);
    return nullptr;
}

bool DeclaresDocumentType(const pugi::xml_document& doc)
{
    // Only top-level children are looked at, which is where a document type declaration sits.
    for (const pugi::xml_node node : doc.children())
        if (node.type() == pugi::node_doctype)
            return true;
    return false;
}

} // namespace

TZelmarkDevice ParseDeviceReply(const QByteArray& datagram, qint64 fullSize, const QHostAddress& sender)
{
    TZelmarkDevice device;
    bool isIpv4 = false;
    const quint32 ip = sender.toIPv4Address(&isIpv4);
    // An IPv4 sender, also one carried as an IPv4-mapped IPv6 address, is shown in dotted form,
    // for example 192.168.1.20.
    device.ipAddress = isIpv4 ? QHostAddress(ip).toString() : sender.toString();
    // Both sizes are checked, because fullSize still shows the length of a datagram that was cut
    // when it was read.
    if (fullSize > DeviceReply::kMaxReplySize || datagram.size() > DeviceReply::kMaxReplySize)
        return device;

    // pugixml never reads external entities nor expands declared ones; a reply that declares any
    // is not an instrument's and is not read at all.
    pugi::xml_document doc;
    // parse_doctype keeps the declaration as a node so DeclaresDocumentType can see it; otherwise
    // the parser would drop it unseen.
    const pugi::xml_parse_result parsed = doc.load_buffer(
        datagram.constData(), size_t(datagram.size()), pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
    if (!parsed || DeclaresDocumentType(doc))
        return device;
    try {
        // Matches every element at any depth below a device element that is below a zelmark
        // element, in document order, so when a name repeats the last text is kept.
        static const pugi::xpath_query query("//zelmark//device//*");
        for (const pugi::xpath_node& found : query.evaluate_node_set(doc)) {
            // text() reads the element's first text child; an element without one sets the field
            // to empty.
            if (QString* field = Field(device, found.node().name()))
                *field = QString::fromUtf8(found.node().text().get());
        }
    } catch (const std::exception&) {
        TZelmarkDevice addressOnly; // out of memory in the query: the address alone
        addressOnly.ipAddress = device.ipAddress;
        return addressOnly;
    }
    return device;
}

QUrl DeviceWebPage(const TZelmarkDevice& device)
{
    const QHostAddress address(device.ipAddress);
    if (address.protocol() != QAbstractSocket::IPv4Protocol)
        return {};
    return QUrl("http://" + address.toString() + "/");
}
