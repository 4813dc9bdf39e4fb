// n7sim: one simulated N7 weighing indicator on a pseudo-terminal, TCP on 127.0.0.1, or standard
// input and output, for the viewer's tests, benchmarks and demonstration.

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>

#include "sim/simclock.h"
#include "sim/simdiscovery.h"
#include "sim/simdisplay.h"
#include "sim/siminstrument.h"
#include "sim/simloadcell.h"
#include "sim/simserver.h"
#include "sim/simstatefile.h"

namespace {

// Exit codes: 2 for a bad command line, endpoint or state file; 1 when the chosen way of serving
// cannot be opened.
constexpr int kUsageError = 2;
constexpr int kRunError = 1;

// A socket pair that turns a signal into an event-loop event. The handler writes one byte into end
// 1, and a notifier on end 0 quits the loop. Both ends stay -1 until QuitOnSignals creates them.
int g_signalPipe[2] = {-1, -1};

// Runs in signal context, so it only calls write(), which is async-signal-safe. It ignores the
// result, because there is nothing it could do on failure.
void OnSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(g_signalPipe[1], &c, 1);
}

// Prints the message with the program's name in front and hands the code back, so main can write
// `return Fail(...)`.
int Fail(int code, const QString& message)
{
    std::fprintf(stderr, "n7sim: %s\n", qPrintable(message));
    return code;
}

// A tcpPort of -1 means no TCP, and an empty linkPath means no pseudo-terminal. ParseOptions makes
// sure exactly one of link, tcp and stdio is chosen.
struct Options
{
    QString linkPath;
    int tcpPort = -1;
    bool stdio = false;
    QString udp = QStringLiteral("127.0.0.1:2244");
    bool udpOff = false;
    int records = 200;
    QString statePath;
    QString layout;
    bool demo = false;
    double loadKg = 0;
    SimLinkOptions link;
};

void AddOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "A simulated N7 weighing indicator that answers the register protocol as the instrument does.\n"
        "Serve it with one of --link, --tcp or --stdio. See sim/README.md for its registers and passcodes."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("link"),
         QStringLiteral("Create a pseudo-terminal, print its device path on the first line "
                        "and keep a symbolic link to it at <path>."),
         QStringLiteral("path")},
        {QStringLiteral("tcp"), QStringLiteral("Serve TCP on 127.0.0.1:<port> (0 picks a free port; printed)."),
         QStringLiteral("port")},
        {QStringLiteral("stdio"), QStringLiteral("Use standard input and output as the wire.")},
        {QStringLiteral("baud"), QStringLiteral("Baud of the port at start (default 9600)."), QStringLiteral("n"),
         QStringLiteral("9600")},
        {QStringLiteral("no-wire-delay"), QStringLiteral("Do not emulate the wire's speed.")},
        {QStringLiteral("udp"),
         QStringLiteral("Answer the device finder on <addr:port>, loopback only "
                        "(default 127.0.0.1:2244); \"off\" to not answer."),
         QStringLiteral("addr:port")},
        {QStringLiteral("seed"), QStringLiteral("Seed of every random choice (default 1)."), QStringLiteral("n"),
         QStringLiteral("1")},
        {QStringLiteral("records"), QStringLiteral("Records in the data store (default 200)."), QStringLiteral("n"),
         QStringLiteral("200")},
        {QStringLiteral("state"),
         QStringLiteral("Keep settings, passcodes, calibration, products and the data store "
                        "in <file> across runs."),
         QStringLiteral("file")},
        {QStringLiteral("layout"), QStringLiteral("LCD of the model: 107 or 110 (default 107)."),
         QStringLiteral("107|110")},
        {QStringLiteral("demo"), QStringLiteral("Put loads on the platform and take them off in a repeating cycle.")},
        {QStringLiteral("load"), QStringLiteral("Put a load of <kg> on the platform at start."), QStringLiteral("kg")},
        {QStringLiteral("silent"), QStringLiteral("Fault: answer nothing.")},
        {QStringLiteral("drop-rate"), QStringLiteral("Fault: lose this share of the replies (0 to 1)."),
         QStringLiteral("p")},
        {QStringLiteral("delay-ms"), QStringLiteral("Fault: hold every reply back this long."), QStringLiteral("n")},
        {QStringLiteral("bad-crc-rate"), QStringLiteral("Fault: this share of framed replies has a wrong CRC."),
         QStringLiteral("p")},
        {QStringLiteral("garbage-rate"), QStringLiteral("Fault: this share of replies is random characters."),
         QStringLiteral("p")},
        {QStringLiteral("wrong-register-rate"), QStringLiteral("Fault: this share of replies names another register."),
         QStringLiteral("p")},
        {QStringLiteral("error-register"),
         QStringLiteral("Fault: refuse register REG with the error BITS (both "
                        "hexadecimal, e.g. 0009:4000); may be repeated."),
         QStringLiteral("REG:BITS")},
        {QStringLiteral("close-after"), QStringLiteral("Fault: close the port and end after N requests."),
         QStringLiteral("n")},
        {QStringLiteral("delay-rate"), QStringLiteral("Fault: --delay-ms holds back only this share of the replies."),
         QStringLiteral("p")},
        {QStringLiteral("error-rate"),
         QStringLiteral("Fault: refuse this share of the requests with \" Illegal Operation \"."), QStringLiteral("p")},
        {QStringLiteral("close-rate"), QStringLiteral("Fault: after each request, close the port with this chance."),
         QStringLiteral("p")},
    });
}

// An absent option succeeds and leaves `rate` at its default. For example "0.25" is accepted,
// while "1.5", "-0" spelled as text that is not a number, and "nan" all end with the message.
bool ParseRate(const QCommandLineParser& parser, const QString& name, double& rate, QString& error)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    rate = parser.value(name).toDouble(&ok);
    if (!ok || !(rate >= 0 && rate <= 1)) { // written so that "nan" fails too
        error = QStringLiteral("--%1 takes a share from 0 to 1, not \"%2\"").arg(name, parser.value(name));
        return false;
    }
    return true;
}

// The text is read as a 64-bit number and checked against the range before it is narrowed to int,
// so large inputs are refused instead of wrapping. For example "--tcp 70000" fails with "from 0 to
// 65535". `value` is written only on success.
bool ParseCount(const QCommandLineParser& parser, const QString& name, int min, int max, int& value, QString& error)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const qlonglong v = parser.value(name).toLongLong(&ok);
    if (!ok || v < min || v > max) {
        error = QStringLiteral("--%1 takes a whole number from %2 to %3, not \"%4\"")
                    .arg(name)
                    .arg(min)
                    .arg(max)
                    .arg(parser.value(name));
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

// Each value must split into exactly two hexadecimal parts: "0009:4000" sets errorRegisters[9] =
// 0x4000. "9:4000:1", a BITS of 0, or either part above FFFF is refused. If a register is
// repeated, the later bits replace the earlier ones.
bool ParseErrorRegisters(const QStringList& values, SimFaults& faults, QString& error)
{
    for (const QString& value : values) {
        const QStringList parts = value.split(u':');
        bool regOk = false, bitsOk = false;
        const uint reg = parts.size() == 2 ? parts[0].toUInt(&regOk, 16) : 0;
        const uint bits = parts.size() == 2 ? parts[1].toUInt(&bitsOk, 16) : 0;
        if (!regOk || !bitsOk || reg > 0xFFFF || bits == 0 || bits > 0xFFFF) {
            error = QStringLiteral("--error-register takes REG:BITS in hexadecimal (e.g. 0009:4000), not \"%1\"")
                        .arg(value);
            return false;
        }
        faults.errorRegisters[static_cast<int>(reg)] = bits;
    }
    return true;
}

// Checks run in a fixed order and stop at the first failure, because the && chains short-circuit.
// `error` therefore holds only the first problem found.
bool ParseOptions(const QCommandLineParser& parser, Options& o, QString& error)
{
    const int transports = int(parser.isSet(QStringLiteral("link"))) + int(parser.isSet(QStringLiteral("tcp"))) +
                           int(parser.isSet(QStringLiteral("stdio")));
    if (transports != 1) {
        error = QStringLiteral("choose exactly one of --link PATH, --tcp PORT and --stdio (see --help)");
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("unexpected argument \"%1\" (see --help)").arg(parser.positionalArguments().first());
        return false;
    }
    // An empty path or file name would silently serve another way or keep no state.
    for (const QString& name : {QStringLiteral("link"), QStringLiteral("state")}) {
        if (parser.isSet(name) && parser.value(name).isEmpty()) {
            error = QStringLiteral("--%1 needs a file path, not an empty text").arg(name);
            return false;
        }
    }
    // An option that is not set gives an empty value, so linkPath and statePath stay empty when
    // their switches are absent.
    o.linkPath = parser.value(QStringLiteral("link"));
    o.stdio = parser.isSet(QStringLiteral("stdio"));
    if (parser.isSet(QStringLiteral("udp"))) {
        o.udp = parser.value(QStringLiteral("udp"));
        // "off" is recognised only when --udp is given. Otherwise the loopback default stays on.
        o.udpOff = o.udp == u"off";
    }
    o.statePath = parser.value(QStringLiteral("state"));
    o.layout = parser.value(QStringLiteral("layout"));
    if (!o.layout.isEmpty() && o.layout != u"107" && o.layout != u"110") {
        error = QStringLiteral("--layout takes 107 or 110, not \"%1\"").arg(o.layout);
        return false;
    }
    o.demo = parser.isSet(QStringLiteral("demo"));
    if (parser.isSet(QStringLiteral("load"))) {
        bool ok = false;
        o.loadKg = parser.value(QStringLiteral("load")).toDouble(&ok);
        if (!ok || !(o.loadKg >= -100000 && o.loadKg <= 100000)) { // written so that "nan" fails too
            error = QStringLiteral("--load takes a weight in kg, not \"%1\"").arg(parser.value(QStringLiteral("load")));
            return false;
        }
    }
    // The seed is parsed into a local int with the range 0 to INT_MAX, then stored unsigned. It
    // stays 1 when --seed is absent, because ParseCount only parses options that are set.
    int seed = 1;
    SimFaults& f = o.link.faults;
    f.silent = parser.isSet(QStringLiteral("silent"));
    o.link.wireDelay = !parser.isSet(QStringLiteral("no-wire-delay"));
    // For these six options the option's own default text is never parsed. An unset option keeps
    // whatever value its field already holds.
    const bool counts = ParseCount(parser, QStringLiteral("tcp"), 0, 65535, o.tcpPort, error) &&
                        ParseCount(parser, QStringLiteral("baud"), 300, 921600, o.link.baud, error) &&
                        ParseCount(parser, QStringLiteral("seed"), 0, 2147483647, seed, error) &&
                        ParseCount(parser, QStringLiteral("records"), 0, 1000000, o.records, error) &&
                        ParseCount(parser, QStringLiteral("delay-ms"), 0, 600000, f.delayMs, error) &&
                        ParseCount(parser, QStringLiteral("close-after"), 1, 2147483647, f.closeAfter, error);
    o.link.seed = static_cast<quint32>(seed);
    return counts && ParseRate(parser, QStringLiteral("drop-rate"), f.dropRate, error) &&
           ParseRate(parser, QStringLiteral("bad-crc-rate"), f.badCrcRate, error) &&
           ParseRate(parser, QStringLiteral("garbage-rate"), f.garbageRate, error) &&
           ParseRate(parser, QStringLiteral("wrong-register-rate"), f.wrongRegisterRate, error) &&
           ParseRate(parser, QStringLiteral("delay-rate"), f.delayRate, error) &&
           ParseRate(parser, QStringLiteral("error-rate"), f.errorRate, error) &&
           ParseRate(parser, QStringLiteral("close-rate"), f.closeRate, error) &&
           ParseErrorRegisters(parser.values(QStringLiteral("error-register")), f, error);
}

// SIGINT and SIGTERM end the event loop, so the symbolic link is removed and the state written.
void QuitOnSignals(QCoreApplication& app)
{
    // If the pair cannot be made, no handler is installed. The signals then keep their default
    // action and end the process without removing the link or writing the state.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] { app.exit(0); });
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGHUP, OnSignal);
    // With SIGPIPE ignored, writing to a peer that has gone returns an error instead of killing
    // the process.
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("n7sim"));
    QCommandLineParser parser;
    AddOptions(parser);
    // process() leaves the program itself on --help or an unknown option, before any validation
    // here.
    parser.process(app); // --help prints and ends here; an unknown switch ends with a message

    Options options;
    QString error;
    if (!ParseOptions(parser, options, error))
        return Fail(kUsageError, error);
    QHostAddress udpAddress;
    quint16 udpPort = 0;
    // The endpoint is checked before the instrument is built, so a bad --udp fails with exit code
    // 2 and nothing is served.
    if (!options.udpOff && !SimDiscovery::ParseEndpoint(options.udp, udpAddress, udpPort, error))
        return Fail(kUsageError, error);

    SimInstrument instrument(options.link.seed, options.records);
    if (SimClock* clock = instrument.Module<SimClock>())
        clock->SetNow(QDateTime::currentDateTime());
    if (!options.statePath.isEmpty()) {
        QJsonObject state;
        // A state file that cannot be read is a usage error, and the run stops before serving.
        if (!SimStateFile::Read(options.statePath, state, error))
            return Fail(kUsageError, error);
        instrument.LoadState(state);
    }
    // Without --layout, the display keeps the layout the instrument was built with.
    if (SimDisplay* display = instrument.Module<SimDisplay>(); display && !options.layout.isEmpty())
        display->SetLayout(options.layout == u"107" ? N7Panel::LcdLayout::N7_107 : N7Panel::LcdLayout::N7_110);

    if (SimLoadCell* cell = instrument.Module<SimLoadCell>()) {
        // Kilograms become the load cell's integer units through kSimMicroPerUnit. The cast drops
        // any fraction of a unit.
        cell->PlaceLoad(static_cast<SimMicroWeight>(options.loadKg * kSimMicroPerUnit));
        cell->SetDemoCycle(options.demo);
    }

    SimServer server(instrument, options.link, options.statePath);
    // The server ending by itself, for example after --close-after, ends the event loop with the
    // server's code.
    QObject::connect(&server, &SimServer::Finished, &app, &QCoreApplication::exit);
    bool served = false;
    // ParseOptions allows only one transport, so exactly one of these three branches is the one
    // the user asked for.
    if (!options.linkPath.isEmpty())
        served = server.ServePty(options.linkPath, error);
    else if (options.tcpPort >= 0)
        served = server.ServeTcp(static_cast<quint16>(options.tcpPort), error);
    else
        served = server.ServeStdio(error);
    if (!served)
        return Fail(kRunError, error);

    // The finder's reply carries the real TCP port only when serving TCP; after "--tcp 0" that is
    // the free port the server picked. Otherwise it carries 0.
    SimDiscovery discovery(instrument, options.tcpPort >= 0 ? server.TcpPort() : 0);
    // A finder that cannot bind is only a warning, and the link is still served.
    if (!options.udpOff && !discovery.Bind(udpAddress, udpPort, error))
        std::fprintf(stderr, "n7sim: %s; serving the link without it\n", qPrintable(error));

    // The first line of standard output tells the caller where the instrument is; by then it also
    // answers the device finder.
    if (!options.linkPath.isEmpty())
        std::printf("%s\n", qPrintable(server.DevicePath()));
    else if (options.tcpPort >= 0)
        std::printf("127.0.0.1:%u\n", server.TcpPort());
    // Flushed at once, because standard output sent to a pipe is fully buffered, and a caller
    // waiting for this first line would otherwise block.
    std::fflush(stdout);

    // Signals are hooked only after serving has started. Earlier failures leave through the
    // returns above with nothing to clean up.
    QuitOnSignals(app);
    const int code = app.exec();
    // Reached after a signal or the server's Finished signal, so a --state file is written before
    // the process exits.
    server.StoreIfChanged();
    return code;
}
