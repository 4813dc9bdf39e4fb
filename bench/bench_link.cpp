// Waited register reads through the link engine against n7sim on a pseudo-terminal, with the
// wire's speed emulated, at 9600 and at 115200 baud. The time of one exchange is set against the
// time its bytes take on the wire (10 bits a byte): what the program and the port add on top.
//
// Usage: bench_link [reads]   (default 200)
// Prints the figures of each speed and, as its last line:
//   RESULT ratio_9600=<time per exchange / wire time at 9600> extra_ms_115200=<time per exchange - wire time at 115200,
//   ms>

#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "link/IOIface.h"
#include "link/linkengine.h"
#include "tests/common/scriptedprompts.h"
#include "tests/common/simprocess.h"

namespace {

constexpr int kBitsPerByte = 10;
constexpr int kWarmUpReads = 10;
constexpr int kReadRegister = 0x0023; // the sense signal: a short numeric reply

struct Figures
{
    int baud = 0;
    int reads = 0;
    double seconds = 0;
    qint64 bytesSent = 0;
    qint64 bytesReceived = 0;

    double MsPerExchange() const { return seconds * 1000.0 / reads; }
    double WireMsPerExchange() const
    {
        return double(bytesSent + bytesReceived) * kBitsPerByte * 1000.0 / baud / reads;
    }
};

// `reads` waited reads at `baud`; false (with a message) when one went unanswered.
bool Measure(int baud, int reads, Figures& figures)
{
    QTemporaryDir dir;
    SimProcess sim;
    if (!dir.isValid() || !sim.Start(dir.filePath(QStringLiteral("n7.link")), {"--baud", QString::number(baud)})) {
        std::fprintf(stderr, "bench_link: n7sim did not start at %d baud (build the n7sim target)\n", baud);
        return false;
    }

    ScriptedPrompts prompts;
    TLinkEngine link(prompts);
    TConnectionSettings settings;
    settings.portName = sim.DevicePath();
    settings.baud = baud;
    bool ok = link.Connect(settings);
    qint64 sent = 0;
    qint64 received = 0;
    QObject::connect(&link, &TLinkEngine::LineSent, [&](const QString& line) { sent += line.size(); });
    QObject::connect(&link, &TLinkEngine::TraceFlushed, [&](const QString& text) { received += text.size(); });

    for (int i = 0; ok && i < kWarmUpReads; ++i)
        ok = link.SendRegisterRequest(0x11, kReadRegister, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors);
    sent = received = 0;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; ok && i < reads; ++i)
        ok = link.SendRegisterRequest(0x11, kReadRegister, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors);
    figures = {baud, reads, clock.nsecsElapsed() / 1e9, sent, received};

    for (const QString& text : prompts.texts())
        std::fprintf(stderr, "bench_link: %s\n", qPrintable(text));
    if (!ok)
        std::fprintf(stderr, "bench_link: a read went unanswered at %d baud\n", baud);
    link.Disconnect();
    return ok;
}

void Print(const Figures& f)
{
    std::printf("%6d baud: %.3f ms per exchange; on the wire %.1f bytes out + %.1f bytes in = %.3f ms; "
                "ratio %.4f, extra %.3f ms\n",
                f.baud, f.MsPerExchange(), double(f.bytesSent) / f.reads, double(f.bytesReceived) / f.reads,
                f.WireMsPerExchange(), f.MsPerExchange() / f.WireMsPerExchange(),
                f.MsPerExchange() - f.WireMsPerExchange());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int reads = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;
    if (reads <= 0) {
        std::fprintf(stderr, "usage: bench_link [reads]  (a positive number, default 200)\n");
        return 2;
    }
    std::printf("bench_link: %d waited reads of register %04X through the link engine against n7sim on a "
                "pseudo-terminal, wire speed emulated\n",
                reads, kReadRegister);
    Figures slow;
    Figures fast;
    if (!Measure(9600, reads, slow) || !Measure(115200, reads, fast))
        return 1;
    Print(slow);
    Print(fast);
    std::printf("RESULT ratio_9600=%.4f extra_ms_115200=%.3f\n", slow.MsPerExchange() / slow.WireMsPerExchange(),
                fast.MsPerExchange() - fast.WireMsPerExchange());
    return 0;
}
