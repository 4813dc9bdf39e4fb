// Finding instruments over loopback: n7sim processes answer the query, and a stranger's socket
// answers with what no instrument sends. Every datagram here goes to 127.0.0.0/8.

#include <algorithm>

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include "common/ptypeer.h"
#include "common/simprocess.h"
#include "discovery/devicefinder.h"

namespace {

// A UDP port nobody on loopback uses just now.
quint16 FreeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// Sends the query and waits (bounded) until `rows` answers are listed.
bool FindRows(TDeviceFinder& finder, const QString& interfaceText, size_t rows)
{
    QString error;
    if (!finder.Find(interfaceText, error)) {
        ADD_FAILURE() << error.toStdString();
        return false;
    }
    return WaitUntil([&] { return finder.Devices().size() >= rows; });
}

} // namespace

TEST(FinderOnLoopback, ListsTheSimulatorsAnswer)
{
    const quint16 port = FreeUdpPort();
    SimProcess sim;
    ASSERT_TRUE(sim.StartTcp({"--udp", QString("127.0.0.1:%1").arg(port)}));
    TDeviceFinder finder(port);
    int found = 0;
    QObject::connect(&finder, &TDeviceFinder::DeviceFound, [&](int index) { found += index == found; });

    ASSERT_TRUE(FindRows(finder, "127.0.0.1", 1));
    // Sent from the loopback interface, whose network holds the target.
    EXPECT_EQ(finder.Socket().LocalHost().toString(), "127.0.0.1");
    EXPECT_GE(finder.Socket().LocalPort(), 1024);
    const TZelmarkDevice& device = finder.Devices().front();
    EXPECT_EQ(device.ipAddress, "127.0.0.1");
    EXPECT_EQ(device.deviceClass, "Weighing Indicator");
    EXPECT_EQ(device.device, "N7-107");
    EXPECT_EQ(device.customId, "n7sim");
    EXPECT_EQ(device.hostName, "n7sim");
    EXPECT_EQ(device.TcpPortNumber(), sim.TcpPort());
    EXPECT_EQ(found, 1);
}

TEST(FinderOnLoopback, TwoSimulatorsOnTheBroadcastAddressGiveTwoRowsEachFind)
{
    const quint16 port = FreeUdpPort();
    const QString udp = QString("127.255.255.255:%1").arg(port);
    SimProcess first, second;
    ASSERT_TRUE(first.StartTcp({"--udp", udp, "--seed", "1"}));
    ASSERT_TRUE(second.StartTcp({"--udp", udp, "--seed", "2"}));
    TDeviceFinder finder(port);
    int cleared = 0;
    QObject::connect(&finder, &TDeviceFinder::Cleared, [&] { ++cleared; });

    for (int find = 1; find <= 2; ++find) {
        ASSERT_TRUE(FindRows(finder, "127.0.0.1 / 127.255.255.255", 2));
        EXPECT_EQ(cleared, find) << "each Find starts a new list";
        ASSERT_EQ(finder.Devices().size(), 2u);
        QList<quint16> ports{finder.Devices()[0].TcpPortNumber(), finder.Devices()[1].TcpPortNumber()};
        std::sort(ports.begin(), ports.end());
        QList<quint16> expected{first.TcpPort(), second.TcpPort()};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ports, expected);
    }
}

// Whoever answers is listed, but what is no instrument's reply shows its sender's address alone,
// and a flood stops being listed at the finder's limit.
TEST(FinderOnLoopback, StrangersDatagramsAreListedSafely)
{
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress("127.0.0.3"), 0));
    const QByteArray entities = "<!DOCTYPE z [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                                "<zelmark><device><name>&b;</name></device></zelmark>";
    const QList<QByteArray> replies{"plain text", QByteArray(65507, '<'), entities,
                                    "<zelmark><device><name>N7</name></device></zelmark>"};
    QObject::connect(&stranger, &QUdpSocket::readyRead, [&] {
        while (stranger.hasPendingDatagrams()) {
            const QNetworkDatagram query = stranger.receiveDatagram();
            if (query.data() != "UwuiAasu")
                continue;
            for (const QByteArray& reply : replies)
                stranger.writeDatagram(reply, query.senderAddress(), quint16(query.senderPort()));
        }
    });
    TDeviceFinder finder(stranger.localPort());
    ASSERT_TRUE(FindRows(finder, "127.0.0.3", size_t(replies.size())));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(finder.Devices()[size_t(row)].Cells(), (QStringList{"127.0.0.3", "", "", "", "", "", "", "", ""}))
            << row;
    EXPECT_EQ(finder.Devices()[3].device, "N7");

    // Late answers to this query still arrive; a flood is listed up to the limit. It comes in
    // batches the socket's buffer holds, so the kernel drops none.
    const QHostAddress finderAddress = finder.Socket().LocalHost();
    int sent = int(replies.size());
    while (sent < TDeviceFinder::kMaxDevices + 20) {
        for (int i = 0; i < 50; ++i, ++sent)
            stranger.writeDatagram("x", finderAddress, finder.Socket().LocalPort());
        const size_t listed = size_t(std::min(sent, TDeviceFinder::kMaxDevices));
        ASSERT_TRUE(WaitUntil([&] { return finder.Devices().size() == listed; })) << sent;
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(finder.Devices().size(), size_t(TDeviceFinder::kMaxDevices));
}

// A Find that cannot go anywhere sends nothing and says why.
TEST(FinderOnLoopback, FindThatCannotSendSaysWhy)
{
    QUdpSocket listener;
    ASSERT_TRUE(listener.bind(QHostAddress::LocalHost, 0));
    TDeviceFinder finder(listener.localPort());
    QStringList invalid;
    QObject::connect(&finder.Socket(), &TZelNMUDP::InvalidHost, [&](const QString& host) { invalid << host; });

    QString error;
    EXPECT_FALSE(finder.Find("127.0.0.1 / bad name!", error));
    EXPECT_EQ(error, "Invalid Hostname/IP Address: bad name!");
    EXPECT_EQ(invalid, QStringList{"bad name!"});
    // A local address that is not this computer's (192.0.2.0/24 is for documentation only).
    EXPECT_FALSE(finder.Find("192.0.2.1 / 127.0.0.1", error));
    EXPECT_TRUE(error.startsWith("Could not use the local address 192.0.2.1")) << error.toStdString();
    EXPECT_FALSE(finder.Find("127.0.0.1 / 0.0.0.0", error));
    EXPECT_EQ(error, "Null Remote Address");

    // The finder still works after all that, and nothing of it reached the listener before.
    EXPECT_FALSE(listener.hasPendingDatagrams());
    EXPECT_TRUE(finder.Find("127.0.0.1", error)) << error.toStdString();
    EXPECT_TRUE(WaitUntil([&] { return listener.hasPendingDatagrams(); }));
    EXPECT_EQ(listener.receiveDatagram().data(), "UwuiAasu");
}
