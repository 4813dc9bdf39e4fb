// n7sim as a process: a client that is not ours talks to it over the raw pseudo-terminal with plain
// POSIX calls, over TCP and over standard input and output; the device finder's datagram; the state
// file across runs; the switches it refuses. Every wait has a bound; none is a sleep.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {

// Every wait in this file uses this bound in place of a sleep: process start and end, the first
// line, poll on the terminal, socket reads and the finder's retries.
constexpr int kBoundMs = 5000;
// Framed puts text between these two bytes with its checksum, so a whole reply ends in kEot.
constexpr char kSoh = 0x01;
constexpr char kEot = 0x04;

// CRC-16/CCITT-FALSE, restated: polynomial 0x1021, initial 0xFFFF.
QByteArray Crc(const QByteArray& text)
{
    // Each byte is XORed into the high half and then shifted out bit by bit. The standard check
    // input "123456789" gives 0x29B1.
    quint16 crc = 0xFFFF;
    for (const char ch : text) {
        crc ^= static_cast<quint16>(static_cast<unsigned char>(ch) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021) : static_cast<quint16>(crc << 1);
    }
    // The result is always four upper-case hex digits: a crc of 0xA1 becomes "00A1", so every
    // frame carries a checksum of fixed width.
    return QByteArray::number(crc, 16).toUpper().rightJustified(4, '0');
}

QByteArray Framed(const QByteArray& text)
{
    // For "20110001:" the result is SOH, then the text, then its four checksum digits, then EOT,
    // with no separator between text and checksum.
    return kSoh + text + Crc(text) + kEot;
}

QString SimulatorPath()
{
    const QString dir = qEnvironmentVariable("N7_BIN_DIR", QCoreApplication::applicationDirPath() + "/../bin");
    return QDir(dir).filePath("n7sim");
}

// One n7sim process; stopped (SIGTERM) when the test ends.
class Simulator
{
public:
    // Because of this, an ASSERT that leaves a test early still ends the process.
    ~Simulator() { Stop(); }

    // Starts n7sim and waits for the first line of its output.
    bool Start(const QStringList& args)
    {
        process.start(SimulatorPath(), args);
        if (!process.waitForStarted(kBoundMs))
            return false;
        const QDeadlineTimer deadline(kBoundMs);
        // The loop waits only for the time left on the deadline, so several partial reads together
        // still take at most kBoundMs. It stops on the first wait that gets no data.
        while (!process.canReadLine() && !deadline.hasExpired()) {
            if (!process.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
                break;
        }
        firstLine = QString::fromLocal8Bit(process.readLine()).trimmed();
        // An empty first line counts as a failed start. Tests use firstLine as the terminal path
        // or the TCP address the simulator chose.
        return !firstLine.isEmpty();
    }
    // Runs n7sim to its end; its exit code.
    int Run(const QStringList& args)
    {
        process.start(SimulatorPath(), args);
        // -1 stands for a run that did not end in time, apart from the codes 0 and 2 that the
        // tests expect.
        if (!process.waitForFinished(kBoundMs))
            return -1;
        return process.exitCode();
    }
    int Stop()
    {
        // A process that has already ended reports its own exit code, so Stop is harmless after
        // waitForFinished or a second call.
        if (process.state() == QProcess::NotRunning)
            return process.exitCode();
        process.terminate();
        // A process that ignores SIGTERM is killed and reported as -1, so EXPECT_EQ(Stop(), 0)
        // checks for a clean exit on SIGTERM.
        if (!process.waitForFinished(kBoundMs)) {
            process.kill();
            process.waitForFinished(kBoundMs);
            return -1;
        }
        return process.exitCode();
    }

    // Public so that tests can read standard error and wait on the process directly.
    QProcess process;
    QString firstLine;
};

// A terminal client written with plain POSIX calls: raw mode, write, poll with a bound.
class PtyClient
{
public:
    explicit PtyClient(const QString& path)
    {
        // O_NOCTTY keeps the terminal from becoming the test's controlling terminal. O_NONBLOCK
        // lets read return at once after poll.
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd < 0)
            return;
        // Raw mode turns off echo, line editing and CR/LF translation, so the bytes pass exactly
        // as written in both directions.
        termios mode{};
        ::tcgetattr(m_fd, &mode);
        ::cfmakeraw(&mode);
        ::tcsetattr(m_fd, TCSANOW, &mode);
    }
    ~PtyClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool IsOpen() const { return m_fd >= 0; }

    // Writes the request and collects bytes until one ends in `end` or the bound runs out.
    QByteArray Ask(const QByteArray& request, char end = kEot)
    {
        // A short or failed write returns an empty result, which fails the comparison in the
        // caller.
        if (::write(m_fd, request.constData(), static_cast<size_t>(request.size())) != request.size())
            return {};
        QByteArray got;
        const QDeadlineTimer deadline(kBoundMs);
        while (!got.endsWith(end) && !deadline.hasExpired()) {
            pollfd p{m_fd, POLLIN, 0};
            // A poll timeout or error ends the collection, and Ask returns what has arrived so
            // far.
            if (::poll(&p, 1, static_cast<int>(deadline.remainingTime())) <= 0)
                break;
            char buffer[256];
            // A read that returns nothing, such as on EAGAIN, goes back to poll until the
            // deadline.
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, n);
        }
        return got;
    }

private:
    int m_fd = -1;
};

TEST(SimSystem, TerminalClientOnThePseudoTerminal)
{
    QTemporaryDir dir;
    const QString link = dir.filePath("n7link");
    Simulator sim;
    ASSERT_TRUE(sim.Start({"--link", link, "--udp", "off"})) << sim.process.readAllStandardError().toStdString();
    // The first line the simulator prints is its terminal's path, and the link must be a symbolic
    // link to that same path.
    EXPECT_TRUE(sim.firstLine.startsWith("/dev/pts/")) << sim.firstLine.toStdString();
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), sim.firstLine);

    {
        PtyClient client(link);
        ASSERT_TRUE(client.IsOpen());
        EXPECT_EQ(client.Ask(Framed("20110001:")), Framed("20110001:00"));
        // A frame without its checksum is answered with a reply whose header starts with 6 instead
        // of 2.
        EXPECT_EQ(client.Ask(kSoh + QByteArray("20110001:1234") + kEot), Framed("60110001:0008"));
        // A plain request ended by CR LF gets a plain line back, so Ask collects until '\n'
        // instead of EOT.
        EXPECT_EQ(client.Ask("20110003:\r\n", '\n'), "20110003:N7-107\r\n");
    }
    // The client closed the terminal; the next one is served all the same.
    {
        // This client opens the terminal path itself, not the link.
        PtyClient client(sim.firstLine);
        ASSERT_TRUE(client.IsOpen());
        EXPECT_EQ(client.Ask(Framed("201100E1:")), Framed("201100E1:01"));
    }
    EXPECT_EQ(sim.Stop(), 0);
    EXPECT_FALSE(QFileInfo(link).isSymLink()) << "the link goes with the simulator";
}

TEST(SimSystem, ClosesThePortAfterTheAskedNumberOfRequests)
{
    QTemporaryDir dir;
    const QString link = dir.filePath("n7link");
    Simulator sim;
    // With --close-after 1 the simulator ends on its own after one request, exits with 0 and
    // removes its link.
    ASSERT_TRUE(sim.Start({"--link", link, "--udp", "off", "--close-after", "1", "--no-wire-delay"}));
    PtyClient client(link);
    EXPECT_EQ(client.Ask(Framed("20110001:")), Framed("20110001:00"));
    ASSERT_TRUE(sim.process.waitForFinished(kBoundMs));
    EXPECT_EQ(sim.process.exitCode(), 0);
    EXPECT_FALSE(QFileInfo(link).isSymLink());
}

TEST(SimSystem, TcpAndStandardStreams)
{
    Simulator tcp;
    ASSERT_TRUE(tcp.Start({"--tcp", "0", "--udp", "off"}));
    ASSERT_TRUE(tcp.firstLine.startsWith("127.0.0.1:")) << tcp.firstLine.toStdString();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, tcp.firstLine.section(':', 1).toUShort());
    ASSERT_TRUE(socket.waitForConnected(kBoundMs));
    socket.write(Framed("20110001:"));
    QByteArray got;
    const QDeadlineTimer deadline(kBoundMs);
    // waitForReadyRead returns false once the time left runs out, which ends the loop with a
    // partial reply.
    while (!got.endsWith(kEot) && socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
        got += socket.readAll();
    EXPECT_EQ(got, Framed("20110001:00"));

    Simulator stdio;
    // Started without Start, which would wait for a first line; in this mode standard output
    // carries only replies.
    stdio.process.start(SimulatorPath(), {"--stdio", "--udp", "off", "--no-wire-delay"});
    ASSERT_TRUE(stdio.process.waitForStarted(kBoundMs));
    stdio.process.write(Framed("20110001:"));
    // Closing the write channel gives the simulator end of input, and that must end it.
    stdio.process.closeWriteChannel();
    ASSERT_TRUE(stdio.process.waitForFinished(kBoundMs)) << "the end of input ends the simulator";
    EXPECT_EQ(stdio.process.readAllStandardOutput(), Framed("20110001:00"));
}

TEST(SimSystem, AnswersTheDeviceFinderOnLoopback)
{
    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    // A port that was free a moment ago for the simulator's finder socket.
    QUdpSocket reserve;
    ASSERT_TRUE(reserve.bind(QHostAddress::LocalHost, 0));
    const quint16 port = reserve.localPort();
    reserve.close();

    QTemporaryDir dir;
    Simulator sim;
    ASSERT_TRUE(sim.Start({"--link", dir.filePath("n7link"), "--udp", QString("127.0.0.1:%1").arg(port)}));
    QByteArray reply;
    const QDeadlineTimer deadline(kBoundMs);
    // The finder socket opens just after the first line: ask again until it answers.
    while (reply.isEmpty() && !deadline.hasExpired()) {
        // Each round sends the probe again and waits up to 200 ms, so an early datagram lost
        // before the socket opens is not fatal.
        probe.writeDatagram("UwuiAasu", QHostAddress::LocalHost, port);
        if (probe.waitForReadyRead(200))
            reply = probe.receiveDatagram().data();
    }
    EXPECT_TRUE(reply.contains("<zelmark><device>")) << reply.toStdString();
    EXPECT_TRUE(reply.contains("<serialnumber>20261234</serialnumber>"));
    EXPECT_TRUE(reply.contains("<name>N7-107</name>"));
    // The whole reply has to fit in 1024 bytes.
    EXPECT_LE(reply.size(), 1024);
}

TEST(SimSystem, RefusesBadSwitchesWithExitCodeTwo)
{
    QTemporaryDir dir;
    const QString link = dir.filePath("n7link");
    struct Case
    {
        QStringList args;
        const char* says;
    };
    const Case cases[] = {
        {{"--link", link, "--udp", "192.168.1.10:2244"}, "loopback"},
        {{"--link", link, "--udp", "10.0.0.1"}, "loopback"},
        {{"--link", link, "--tcp", "0"}, "exactly one"},
        {{"--link", link, "--drop-rate", "1.5"}, "--drop-rate"},
        {{"--link", link, "--error-register", "9"}, "--error-register"},
        {{"--link", link, "--close-after", "0"}, "--close-after"},
        {{"--link", link, "--close-rate", "1.5"}, "--close-rate"},
        // Values that read as numbers or paths but are none.
        {{"--link", link, "--load", "nan"}, "--load"},
        {{"--link", link, "--drop-rate", "nan"}, "--drop-rate"},
        {{"--link", link, "--garbage-rate", "NaN"}, "--garbage-rate"},
        {{"--link", ""}, "--link"},
        {{"--link", link, "--state", ""}, "--state"},
    };
    for (const Case& c : cases) {
        // Each case gets its own process. Run returns -1 for a hang, which fails the comparison
        // with 2.
        Simulator sim;
        EXPECT_EQ(sim.Run(c.args), 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(sim.process.readAllStandardError().contains(c.says)) << c.says;
        // A refused run must not create the link.
        EXPECT_FALSE(QFileInfo(link).exists());
    }
    Simulator help;
    EXPECT_EQ(help.Run({"--help"}), 0);
    // Help goes to standard output with exit code 0 and lists the switches.
    EXPECT_TRUE(help.process.readAllStandardOutput().contains("--wrong-register-rate"));
}

TEST(SimSystem, StateFileKeepsPasscodesAcrossRuns)
{
    QTemporaryDir dir;
    const QString link = dir.filePath("n7link");
    const QString state = dir.filePath("instrument.json");
    {
        Simulator sim;
        ASSERT_TRUE(sim.Start({"--link", link, "--udp", "off", "--state", state, "--no-wire-delay"}));
        PtyClient client(link);
        // Each accepted write comes back as an echo of the request.
        EXPECT_EQ(client.Ask(Framed("20120019:4D2")), Framed("20120019:4D2"));
        EXPECT_EQ(client.Ask(Framed("201200D1:D05")), Framed("201200D1:D05")); // safe passcode 3333
        // The empty request to 20100010 is echoed as well, and the state file must exist after it.
        EXPECT_EQ(client.Ask(Framed("20100010:")), Framed("20100010:"));
        EXPECT_TRUE(QFileInfo(state).isFile()) << "saving writes the state file";
        EXPECT_EQ(sim.Stop(), 0);
    }
    Simulator sim;
    ASSERT_TRUE(sim.Start({"--link", link, "--udp", "off", "--state", state, "--no-wire-delay"}));
    PtyClient client(link);
    // The second run reads the same state file. A write of 457 gets a reply starting with 6, while
    // D05, the passcode set in the first run, is echoed.
    EXPECT_EQ(client.Ask(Framed("2012001A:457")), Framed("6012001A:1000"));
    EXPECT_EQ(client.Ask(Framed("2012001A:D05")), Framed("2012001A:D05"));

    // A damaged state file is reported, not silently replaced.
    QFile damaged(dir.filePath("damaged.json"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{ not json");
    damaged.close();
    Simulator refused;
    // Given a state file that does not parse, the run stops with code 2 and names the file on
    // standard error.
    EXPECT_EQ(refused.Run({"--link", dir.filePath("other"), "--state", damaged.fileName()}), 2);
    EXPECT_TRUE(refused.process.readAllStandardError().contains("damaged.json"));
}

} // namespace
