// Transports: the serial transport on a real pseudo-terminal, the socket transport on loopback,
// the null transport, the factory's host rule and the port list.

#include <algorithm>
#include <utility>

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include "common/ptyflood.h"
#include "common/ptypeer.h"
#include "common/qtprinters.h"
#include "link/IOIface.h"

namespace {

// Everything a transport reports, in order.
struct Events
{
    int connects = 0;
    int disconnects = 0;
    QStringList errors;
    // Every chunk OnRead delivered, appended in order, so a test can wait for a whole line however
    // the transport split it.
    QByteArray read;

    // The four callbacks replace whatever the transport held, and each one captures this Events
    // object.
    void Hook(TIOIface& t)
    {
        t.OnConnect = [this](TIOIface*) { ++connects; };
        t.OnDisconnect = [this](TIOIface*) { ++disconnects; };
        t.OnError = [this](const QString& text) { errors << text; };
        t.OnRead = [this](const QByteArray& chunk) { read += chunk; };
    }
};

// Handles whatever is pending a number of times without waiting: a port that kept failing
// would report again on every round.
void SpinEventLoop(int rounds = 200)
{
    // processEvents returns at once when nothing is pending, so this ends after the set number of
    // rounds. It runs after a first report, so that a repeated report would be counted.
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Open returns true and reports a connect, yet IsOpen stays false. Send only resets IdleTicks.
TEST(NullTransport, IsNeverOpenAndSwallowsWhatItIsGiven)
{
    TIOIfaceNull null;
    Events events;
    events.Hook(null);
    EXPECT_FALSE(null.IsOpen());
    EXPECT_TRUE(null.Open());
    EXPECT_EQ(events.connects, 1);
    EXPECT_FALSE(null.IsOpen());
    null.IdleTicks = 7;
    null.Send("20110009:");
    EXPECT_EQ(null.IdleTicks, 0);
    null.Close();
    EXPECT_EQ(events.disconnects, 1);
    EXPECT_TRUE(events.read.isEmpty());
}

TEST(SerialTransport, CarriesBytesBothWaysOnAPseudoTerminalAndDropsStaleInput)
{
    // PtyPeer supplies a pseudo-terminal. The transport opens its slave path, while the peer plays
    // the instrument and parses what arrives.
    PtyPeer peer;
    peer.Write("stale bytes from before\n"); // waiting in the line before the port opens

    TConnectionSettings settings;
    settings.portName = peer.SlavePath();
    settings.baud = 9600;
    settings.cableType = TCableType::OpticalFast; // asks for RTS off and DTR on: a pseudo-terminal refuses both
    // tcp is not set, and the dynamic_cast checks that the factory returned the serial transport.
    std::unique_ptr<TIOIface> transport = CreateTransport(settings);
    auto* serial = dynamic_cast<TIOIfaceSerial*>(transport.get());
    ASSERT_NE(serial, nullptr);
    Events events;
    events.Hook(*serial);

    ASSERT_TRUE(serial->Open()) << serial->ErrorString().toStdString();
    EXPECT_TRUE(serial->IsOpen());
    EXPECT_EQ(events.connects, 1);
    EXPECT_TRUE(events.errors.isEmpty()) << "a refused modem line is nothing to report";
    EXPECT_EQ(peer.LineBaud(), 9600);

    serial->IdleTicks = 50;
    serial->Send("\x01"
                 "20110009:2ABD\x04");
    EXPECT_EQ(serial->IdleTicks, 0);
    // framed and crcOk show that the SOH…EOT frame and its CRC arrived whole. text holds only the
    // message, without the frame or the CRC.
    ASSERT_TRUE(WaitUntil([&] { return peer.requests.size() == 1; }));
    EXPECT_TRUE(peer.requests[0].framed);
    EXPECT_TRUE(peer.requests[0].crcOk);
    EXPECT_EQ(peer.requests[0].text, QByteArray("20110009:"));

    peer.Write("20110009:1234\n");
    ASSERT_TRUE(WaitUntil([&] { return events.read.endsWith('\n'); }));
    // The stale line written before Open is absent, so opening discards input that was already
    // waiting.
    EXPECT_EQ(events.read, QByteArray("20110009:1234\n"));

    // The fast optical link changes the speed of an open port; the cable type can change too.
    serial->SetBaud(57600);
    EXPECT_EQ(serial->GetBaud(), 57600);
    // LineBaud reads the speed back from the terminal, so the change reached the device and not
    // only the object.
    EXPECT_EQ(peer.LineBaud(), 57600);
    serial->SetCableType(TCableType::RS232);
    // Changing the cable type on an open port keeps the port open and reports no error.
    EXPECT_TRUE(serial->IsOpen());
    EXPECT_TRUE(events.errors.isEmpty());

    serial->Close();
    EXPECT_FALSE(serial->IsOpen());
    EXPECT_EQ(events.disconnects, 1);
}

TEST(SerialTransport, PeerVanishingClosesThePortAndReportsOnce)
{
    PtyPeer peer;
    TIOIfaceSerial serial;
    serial.SetPortName(peer.SlavePath());
    serial.SetBaud(9600);
    Events events;
    events.Hook(serial);
    ASSERT_TRUE(serial.Open());

    // Closing the master end is how the device goes away in this test.
    peer.CloseMaster();
    ASSERT_TRUE(WaitUntil([&] { return events.disconnects > 0; }));
    // Spinning after the first disconnect gives any repeated report time to arrive; both counts
    // must stay at one.
    SpinEventLoop();
    EXPECT_FALSE(serial.IsOpen());
    EXPECT_EQ(events.disconnects, 1);
    // It names what happened, not the harmless refusal of the modem lines met when opening.
    ASSERT_EQ(events.errors.size(), 1);
    EXPECT_EQ(events.errors[0], "The connection to the instrument on " + peer.SlavePath() +
                                    " was lost: the device went away (it was switched off, unplugged or closed at "
                                    "its end).");
}

// A handler of received bytes that waits in a nested event loop (a message box opened by a reply)
// while the instrument floods the line: the port holds at most its read buffer meanwhile, the rest
// waits in the line, and once the handler returns everything is handed on, in order.
TEST(SerialTransport, BytesArrivingWhileAHandlerWaitsAreBoundedAndNotLost)
{
    PtyPeer peer;
    TIOIfaceSerial serial;
    serial.SetPortName(peer.SlavePath());
    PtyFlood flood(peer.MasterFd());
    QByteArray bulk;
    // The data is at least 1 MiB of distinct, comma-separated numbers, so a byte that is lost,
    // repeated or out of order changes the comparison.
    for (int i = 0; bulk.size() < (1 << 20); ++i)
        bulk += QByteArray::number(i) + ',';
    QByteArray read;
    qint64 mostHeld = 0;
    bool waited = false;
    serial.OnRead = [&](const QByteArray& chunk) {
        read += chunk;
        // std::exchange returns false only on the first call. From then on chunks are just
        // appended, so only the first call waits.
        if (std::exchange(waited, true))
            return;
        // The wait lasts until the port holds kReadBufferSize bytes or the flood is over. The 100
        // nested rounds of event processing are where further reads could pile up, so the most
        // bytes held is recorded there.
        EXPECT_TRUE(WaitUntil([&] { return serial.BytesHeld() >= TIOIface::kReadBufferSize || flood.Done(); }));
        for (int round = 0; round < 100; ++round) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            mostHeld = std::max(mostHeld, serial.BytesHeld());
        }
    };
    ASSERT_TRUE(serial.Open());
    flood.Send(bulk);
    // The whole megabyte gets a longer limit, 10000, than WaitUntil's default to arrive once the
    // handler has returned.
    ASSERT_TRUE(WaitUntil([&] { return read.size() == bulk.size(); }, 10000)) << read.size();
    EXPECT_LE(mostHeld, TIOIface::kReadBufferSize);
    EXPECT_EQ(read, bulk);
}

TEST(SerialTransport, PortThatCannotBeOpenedSaysWhy)
{
    struct Case
    {
        QString port;
        QString expected;
    };
    // The first message is matched only up to its colon, because the system's reason follows it.
    // An empty name gets a message of its own.
    for (const Case& c : {Case{"/dev/n7-no-such-port", "Could not open the serial port /dev/n7-no-such-port: "},
                          Case{"", "No serial port is chosen."}}) {
        TIOIfaceSerial serial;
        serial.SetPortName(c.port);
        Events events;
        events.Hook(serial);
        EXPECT_FALSE(serial.Open());
        EXPECT_FALSE(serial.IsOpen());
        EXPECT_EQ(events.connects, 0);
        EXPECT_TRUE(serial.ErrorString().startsWith(c.expected)) << serial.ErrorString().toStdString();
    }
}

TEST(SerialPortList, AddsTheConfiguredDevicePathOnlyWhenItExists)
{
    PtyPeer peer;
    // The configured path is added when it exists, and the list comes back sorted.
    const QStringList withPty = AvailableSerialPorts(peer.SlavePath());
    EXPECT_TRUE(withPty.contains(peer.SlavePath()));
    QStringList sorted = withPty;
    sorted.sort();
    EXPECT_EQ(withPty, sorted);

    EXPECT_FALSE(AvailableSerialPorts("/dev/n7-no-such-port").contains("/dev/n7-no-such-port"));
    // A missing path and a bare name without a directory are both left out.
    EXPECT_FALSE(AvailableSerialPorts("ttyN7none").contains("ttyN7none")); // a bare name is no path
}

TEST(SocketTransport, TalksToALoopbackPeerAndReportsItsGoingOnce)
{
    QTcpServer server;
    // Port 0 lets the system pick a free port, which serverPort reads back.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    TConnectionSettings settings;
    settings.tcp = true;
    settings.host = "127.0.0.1";
    settings.tcpPort = server.serverPort();
    std::unique_ptr<TIOIface> transport = CreateTransport(settings);
    Events events;
    events.Hook(*transport);

    ASSERT_TRUE(transport->Open());
    // The connect is reported later from the event loop, so the test waits until both the
    // transport and the server have seen it.
    ASSERT_TRUE(WaitUntil([&] { return events.connects == 1 && server.hasPendingConnections(); }));
    EXPECT_TRUE(transport->IsOpen());
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());

    transport->Send("00110005;");
    // 9 is the length of "00110005;".
    ASSERT_TRUE(WaitUntil([&] { return peer->bytesAvailable() >= 9; }));
    EXPECT_EQ(peer->readAll(), QByteArray("00110005;"));
    peer->write("20110005:0\n");
    ASSERT_TRUE(WaitUntil([&] { return events.read.endsWith('\n'); }));
    EXPECT_EQ(events.read, QByteArray("20110005:0\n"));

    peer->close();
    // Closing the peer must close the transport with one disconnect and one error that names the
    // host and port.
    ASSERT_TRUE(WaitUntil([&] { return events.disconnects > 0; }));
    SpinEventLoop();
    EXPECT_FALSE(transport->IsOpen());
    EXPECT_EQ(events.disconnects, 1);
    ASSERT_EQ(events.errors.size(), 1);
    EXPECT_TRUE(events.errors[0].startsWith("The connection to the instrument at 127.0.0.1:"))
        << events.errors[0].toStdString();
}

TEST(SocketTransport, RefusedConnectionIsReportedAndStaysClosed)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    // The port was valid a moment ago, but now nobody listens on it. Open still returns true, and
    // the refusal arrives later as one error with no connect.
    server.close(); // nobody listens there now

    TIOIfaceSocket socket;
    socket.SetAddress("127.0.0.1");
    socket.SetPort(port);
    Events events;
    events.Hook(socket);
    ASSERT_TRUE(socket.Open());
    ASSERT_TRUE(WaitUntil([&] { return !events.errors.isEmpty(); }));
    SpinEventLoop();
    EXPECT_EQ(events.errors.size(), 1);
    EXPECT_TRUE(events.errors[0].startsWith(QString("Could not connect to 127.0.0.1:%1: ").arg(port)))
        << events.errors[0].toStdString();
    EXPECT_EQ(events.connects, 0);
    EXPECT_FALSE(socket.IsOpen());
}

TEST(TransportFactory, HostTextAndPortNameRules)
{
    struct HostCase
    {
        const char* host;
        bool numeric;
    };
    // Four dotted numbers, each at most 255, are numeric. Names, a missing first part and empty
    // text are not.
    for (const HostCase& c :
         {HostCase{"10.1.2.3", true}, HostCase{"255.0.0.1", true}, HostCase{"256.1.1.1", false},
          HostCase{"localhost", false}, HostCase{"scale.local", false}, HostCase{".1.2.3", false}, HostCase{"", false}})
        EXPECT_EQ(IsNumericHostAddress(c.host), c.numeric) << c.host;

    struct PortCase
    {
        const char* name;
        int number;
    };
    // The number after "COM" is used. Without one, with 0, or with a shorter name, the result is
    // 1.
    for (const PortCase& c : {PortCase{"COM1", 1}, PortCase{"COM12", 12}, PortCase{"COM", 1}, PortCase{"CO", 1},
                              PortCase{"COM0", 1}, PortCase{"", 1}})
        EXPECT_EQ(SerialPortNumber(c.name), c.number) << c.name;
}

} // namespace
