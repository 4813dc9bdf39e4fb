// Reads the whole full-setup menu of n7sim over a pseudo-terminal at 9600 baud with the wire's
// speed emulated, with the read-entire choice and the ranges and option texts of every item, then
// reads it again with the same device model. The second read should be served from the cache:
// no type, minimum, maximum or option-text requests.
//
// Prints the figures of both reads and, as its last line:
//   RESULT items=<n> ratio=<time / wire time of both reads> second_read_cached_requests=<n>

#include <cstdio>
#include <map>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "bench/simlink.h"
#include "device/device.h"
#include "device/menutree.h"
#include "link/IOIface.h"
#include "link/comms.h"
#include "link/linkengine.h"
#include "link/prompts.h"
#include "link/protocol.h"
#include "tests/common/scriptedprompts.h"
#include "tests/common/simprocess.h"

namespace {

constexpr int kBaud = 9600;
constexpr int kBitsPerByte = 10;
constexpr char kFullPasscode[] = "4D2"; // the simulator's default full-setup passcode, 1234
constexpr int kFullLevelRegister = 0x0019;

struct Traffic
{
    int requests = 0;
    std::map<int, int> byCommand;
    qint64 bytesSent = 0;
    qint64 bytesReceived = 0;

    int Cached() const
    {
        int n = 0;
        for (const int command :
             {Command::ReadType, Command::ReadMinimum, Command::ReadMaximum, Command::ReadOptionText}) {
            const auto it = byCommand.find(command);
            n += it == byCommand.end() ? 0 : it->second;
        }
        return n;
    }
    double WireSeconds() const { return double(bytesSent + bytesReceived) * kBitsPerByte / kBaud; }
};

struct ReadFigures
{
    int items = 0;
    double seconds = 0;
    Traffic traffic;
};

int CountItems(const TMenuTree& tree)
{
    int items = 0;
    tree.ForEachNode([&](TMenuNode* node) { items += node->Data() && node->Parent() ? 1 : 0; });
    return items;
}

ReadFigures ReadWholeMenu(TDevice& device, TMenuTree& tree, Traffic& traffic)
{
    traffic = Traffic{};
    QElapsedTimer timer;
    timer.start();
    device.BuildMenuRoot(tree, 0x0011, true, QStringLiteral("FULL SETUP"));
    device.ReadItemFacts(tree);
    ReadFigures figures;
    figures.seconds = timer.nsecsElapsed() / 1e9;
    figures.items = CountItems(tree);
    figures.traffic = traffic;
    return figures;
}

void Print(const char* title, const ReadFigures& f)
{
    const double wire = f.traffic.WireSeconds();
    const double overheadMs = f.traffic.requests > 0 ? (f.seconds - wire) * 1000 / f.traffic.requests : 0;
    std::printf("%s: items %d, requests %d (type/min/max/option texts %d), bytes sent %lld, received %lld, "
                "time %.3f s, wire time %.3f s, ratio %.3f, beyond the wire %.2f ms per request\n",
                title, f.items, f.traffic.requests, f.traffic.Cached(), f.traffic.bytesSent, f.traffic.bytesReceived,
                f.seconds, wire, f.seconds / wire, overheadMs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ScriptedPrompts prompts; // no answers: nothing here may ask the user anything
    TLinkEngine link(prompts);
    Traffic traffic;
    QObject::connect(&link, &TLinkEngine::LineSent, [&](const QString& sent) { traffic.bytesSent += sent.size(); });
    QObject::connect(&link, &TLinkEngine::TraceFlushed,
                     [&](const QString& received) { traffic.bytesReceived += received.size(); });
    QTemporaryDir folder;
    SimProcess sim;
    if (!ConnectToN7sim("bench_menu_read", folder, sim, link, kBaud))
        return 1;

    TDevice device;
    device.SetOnExchange([&](const QString& request) {
        Tcommsobj message;
        message.Parse(request);
        ++traffic.requests;
        ++traffic.byCommand[message.Command];
        return link.TransactMessage(request);
    });
    device.TouchSession();
    if (!link.SendRegisterRequest(Command::Write, kFullLevelRegister, kFullPasscode,
                                  TRequestFlag::WaitForReply | TRequestFlag::ReportErrors)) {
        std::fprintf(stderr, "bench_menu_read: the full setup level did not open\n");
        return 1;
    }
    device.SetFullAccess(true);

    TMenuTree tree;
    const ReadFigures first = ReadWholeMenu(device, tree, traffic);
    const ReadFigures second = ReadWholeMenu(device, tree, traffic);
    Print("first read", first);
    Print("second read", second);

    for (const QString& shown : prompts.texts())
        std::fprintf(stderr, "shown to the user: %s\n", qPrintable(shown));
    link.Disconnect();
    sim.Stop();
    const double ratio =
        (first.seconds + second.seconds) / (first.traffic.WireSeconds() + second.traffic.WireSeconds());
    std::printf("RESULT items=%d ratio=%.3f second_read_cached_requests=%d\n", first.items, ratio,
                second.traffic.Cached());
    return 0;
}
