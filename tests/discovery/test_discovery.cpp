// The finder's calculations and its reading of replies. Addresses outside loopback appear here as
// data only: nothing in this file sends anything.

#include <QHostAddress>
#include <gtest/gtest.h>

#include "discovery/ZelNMUDP.h"
#include "discovery/devicereply.h"
#include "discovery/netinterfaces.h"

namespace {

TNetInterface Iface(const char* address, const char* netmask, bool up = true, bool loopback = false)
{
    return {QHostAddress(address), QHostAddress(netmask), up, loopback};
}

const QHostAddress kSender("127.0.0.9");

TZelmarkDevice Parse(const QByteArray& datagram)
{
    return ParseDeviceReply(datagram, datagram.size(), kSender);
}

QStringList AddressOnly()
{
    return {"127.0.0.9", "", "", "", "", "", "", "", ""};
}

} // namespace

TEST(FinderTargets, BroadcastAndLocalAddressAreComputedFromTheInterfaces)
{
    EXPECT_EQ(BroadcastAddress(QHostAddress("192.168.0.7"), QHostAddress("255.255.255.0")).toString(), "192.168.0.255");
    EXPECT_EQ(BroadcastAddress(QHostAddress("10.1.2.3"), QHostAddress("255.255.0.0")).toString(), "10.1.255.255");
    EXPECT_EQ(BroadcastAddress(QHostAddress("127.0.0.1"), QHostAddress("255.0.0.0")).toString(), "127.255.255.255");

    const QList<TNetInterface> interfaces{Iface("127.0.0.1", "255.0.0.0", true, true),
                                          Iface("172.16.5.5", "255.255.0.0", false),
                                          Iface("192.168.0.7", "255.255.255.0"), Iface("10.1.2.3", "255.255.0.0")};
    // The list offers interfaces that are up, loopback left out.
    EXPECT_EQ(InterfaceEntries(interfaces), (QStringList{"192.168.0.7 / 192.168.0.255", "10.1.2.3 / 10.1.255.255"}));

    struct Case
    {
        QString text;
        QString local;
        QString target;
    };
    const Case cases[] = {
        {"192.168.0.255", "192.168.0.7", "192.168.0.255"},       // typed: the interface whose network holds it
        {"10.1.2.3 / 10.1.255.255", "10.1.2.3", "10.1.255.255"}, // picked: both named
        {"127.255.255.255", "127.0.0.1", "127.255.255.255"},     // the loopback's network is searched too
        {"172.16.255.255", "0.0.0.0", "172.16.255.255"},         // that interface is down
        {"203.0.113.5", "0.0.0.0", "203.0.113.5"},               // no interface's network
        {"instrument-7", "0.0.0.0", "instrument-7"},             // a host name
        {" 192.168.0.20 ", "192.168.0.7", "192.168.0.20"},
        {"nonsense / 10.1.255.255", "0.0.0.0", "10.1.255.255"},
    };
    for (const Case& c : cases) {
        const TFindTarget target = ResolveFindTarget(c.text, interfaces);
        EXPECT_EQ(target.localAddress.toString(), c.local) << c.text.toStdString();
        EXPECT_EQ(target.target, c.target) << c.text.toStdString();
    }
}

TEST(FinderTargets, OnlyWellFormedHostNamesAreLookedUp)
{
    for (const char* name : {"localhost", "scale-3", "n7.plant.example", "a1"})
        EXPECT_TRUE(TZelNMUDP::IsWellFormedHostName(name)) << name;
    for (const char* name : {"", "bad name", "999.1.1.1", "-lead", "trail-", "a..b", "x/y", "host:80", "ünï"})
        EXPECT_FALSE(TZelNMUDP::IsWellFormedHostName(name)) << name;
    // Neither is resolved, so no name service is asked.
    EXPECT_TRUE(TZelNMUDP::ResolveHost("bad name").isNull());
    EXPECT_TRUE(TZelNMUDP::ResolveHost("999.1.1.1").isNull());
    EXPECT_EQ(TZelNMUDP::ResolveHost("127.255.255.255").toString(), "127.255.255.255");
}

TEST(DeviceReplies, FieldsComeFromTheElementsBelowZelmarkDevice)
{
    const TZelmarkDevice device =
        Parse("<?xml version=\"1.0\"?><zelmark><device><class>Weighing Indicator</class><name>N7-107</name>"
              "<serialnumber>20261234</serialnumber><version>1.20</version><customid>line 3</customid>"
              "<macaddress>02:00:01:35:29:72</macaddress><tcpport>4001</tcpport><hostname>scale3</hostname>"
              "<unknown>x</unknown></device></zelmark>");
    // The grid shows the custom identifier before the MAC address.
    EXPECT_EQ(device.Cells(), (QStringList{"127.0.0.9", "Weighing Indicator", "N7-107", "20261234", "1.20", "line 3",
                                           "02:00:01:35:29:72", "4001", "scale3"}));
    EXPECT_EQ(device.TcpPortNumber(), 4001);
    EXPECT_EQ(DeviceReply::ColumnTitles()[5], "Custom Identifier");
    EXPECT_EQ(DeviceReply::ColumnTitles()[6], "MAC Address");

    // Deeper elements count, a later one overwrites, and names outside <zelmark><device> do not.
    const TZelmarkDevice nested =
        Parse("<root><name>outside</name><zelmark><info><device><x><name>first</name></x><name>second</name>"
              "</device></info></zelmark></root>");
    EXPECT_EQ(nested.device, "second");
    // Names are exact: case matters.
    EXPECT_EQ(Parse("<zelmark><device><Name>A</Name></device></zelmark>").device, "");
}

// A datagram is anyone's: what is not an instrument's reply leaves the address alone, never
// expands entities, and never takes long.
TEST(DeviceReplies, WhatIsNoReplyGivesTheAddressAlone)
{
    const QByteArray laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE z [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
        "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]>"
        "<zelmark><device><name>&g;</name></device></zelmark>";
    const QByteArray external = "<!DOCTYPE z [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                "<zelmark><device><name>&x;</name></device></zelmark>";
    const QByteArray deep = "<zelmark><device>" + QByteArray("<a>").repeated(130) + "<name>N7</name>" +
                            QByteArray("</a>").repeated(130) + "</device></zelmark>";
    const QByteArray good = "<zelmark><device><name>N7</name></device></zelmark>";
    QByteArray padded = good + QByteArray(1100, ' '); // well-formed, but longer than any reply

    const QByteArray cases[] = {"UwuiAasu", "",       "not xml at all", "<zelmark><device><name>N7</name></device>",
                                laughs,     external, padded,           QByteArray(65507, 'x')};
    for (const QByteArray& datagram : cases)
        EXPECT_EQ(Parse(datagram).Cells(), AddressOnly()) << datagram.left(40).toStdString();
    // A reply cut to its first bytes by the socket is judged by its full size.
    EXPECT_EQ(ParseDeviceReply(good, 70000, kSender).Cells(), AddressOnly());

    // Deep nesting within the size is read, not refused.
    EXPECT_LE(deep.size(), DeviceReply::kMaxReplySize);
    EXPECT_EQ(Parse(deep).device, "N7");
    // Bytes that are no UTF-8 are shown as replacement characters.
    EXPECT_EQ(Parse("<zelmark><device><name>N\xff\xfe"
                    "7</name></device></zelmark>")
                  .device,
              QString::fromUtf8("N\xff\xfe"
                                "7"));
}

TEST(DeviceReplies, TheWebPageIsMadeFromTheSenderAlone)
{
    TZelmarkDevice device = Parse("<zelmark><device><hostname>evil/../x</hostname><tcpport>80</tcpport>"
                                  "</device></zelmark>");
    EXPECT_EQ(DeviceWebPage(device).toString(), "http://127.0.0.9/");
    device.ipAddress = "file:///etc/passwd";
    EXPECT_TRUE(DeviceWebPage(device).isEmpty());

    struct Case
    {
        const char* cell;
        quint16 port;
    };
    for (const Case c : {Case{"4001", 4001}, Case{" 80 ", 80}, Case{"", 0}, Case{"0", 0}, Case{"65536", 0},
                         Case{"-1", 0}, Case{"80x", 0}}) {
        device.tcpPort = c.cell;
        EXPECT_EQ(device.TcpPortNumber(), c.port) << c.cell;
    }
}
