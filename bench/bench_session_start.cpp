// Session starts against n7sim with its fault switches, one n7sim per seed, as the program makes
// them: connect (the instrument is identified), let the Display page's poll run until it has an
// answer, then start a full setup session reading the entire menu with the passcode 1234. Each
// start is checked against the tree a healthy instrument gives.
//
// Usage: bench_session_start [--seeds FROM-TO] [--timeout-ticks N] [--tick-ms N] [-- n7sim switches]
//   e.g. bench_session_start --seeds 1-20 -- --drop-rate 0.05
// Prints one line per seed and, as its last line:
//   RESULT started=<n>/<seeds> mean_s=<mean time of a start> max_s=<longest start> boxes=<messages shown>
//   notices=<status bar notices>

#include <algorithm>
#include <cstdio>
#include <optional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include "device/device.h"
#include "device/menutree.h"
#include "device/session.h"
#include "link/IOIface.h"
#include "link/linkengine.h"
#include "tests/common/scriptedprompts.h"
#include "tests/common/simprocess.h"

namespace {

constexpr int kPollWaitTicks = 50;                    // the Display page gets this long to show an answer
const TReadSettingsChoice kFullEntire{1, true};       // "Full Setup Menu", "Read Entire Menu"
const QString kFullPasscode = QStringLiteral("1234"); // the simulator's delivered full passcode

struct Options
{
    int firstSeed = 1;
    int lastSeed = 20;
    int timeoutTicks = 20; // the program's default: 2 s
    int tickMs = TLinkEngine::kDefaultTickMs;
    QStringList simSwitches;
};

struct Outcome
{
    bool started = false;
    bool sameTree = false;
    double seconds = 0;
    int sends = 0;
    QStringList boxes; // the messages shown
    int notices = 0;
    QStringList tree;
};

std::optional<Options> ParseOptions(const QStringList& args)
{
    Options options;
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == "--") {
            options.simSwitches = args.mid(i + 1);
            break;
        }
        if (i + 1 >= args.size())
            return std::nullopt;
        const QString value = args.at(++i);
        if (arg == "--seeds") {
            const QStringList range = value.split('-');
            options.firstSeed = range.value(0).toInt();
            options.lastSeed = range.value(1, range.value(0)).toInt();
        } else if (arg == "--timeout-ticks") {
            options.timeoutTicks = value.toInt();
        } else if (arg == "--tick-ms") {
            options.tickMs = value.toInt();
        } else {
            return std::nullopt;
        }
    }
    if (options.firstSeed > options.lastSeed || options.timeoutTicks < 1 || options.tickMs < 1)
        return std::nullopt;
    return options;
}

QStringList TreeTexts(const TMenuTree& tree)
{
    QStringList texts;
    tree.ForEachNode([&](TMenuNode* node) { texts << QString(node->Depth(), u' ') + node->Text(); });
    return texts;
}

// Runs the event loop for `ticks` of the engine or until `done` holds.
template <class Done> void WaitTicks(TLinkEngine& link, int ticks, Done done)
{
    const qint64 until = link.TickCount() + ticks;
    while (link.TickCount() < until && !done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

std::optional<Outcome> StartOnce(const Options& options, int seed, const QStringList& simSwitches)
{
    QTemporaryDir folder;
    SimProcess sim;
    if (!folder.isValid() ||
        !sim.Start(folder.filePath("n7sim.tty"), QStringList{"--seed", QString::number(seed)} + simSwitches)) {
        std::fprintf(stderr, "bench_session_start: n7sim did not start (build the n7sim target)\n");
        return std::nullopt;
    }
    ScriptedPrompts prompts;
    prompts.errorBoxesChecked = false; // the boxes of a faulty link are counted below
    prompts.readSettings = {kFullEntire};
    prompts.passcodes = {kFullPasscode};
    TLinkEngine link(prompts, options.tickMs);
    link.SetReplyTimeoutTicks(options.timeoutTicks);
    TDevice device;
    device.SetOnExchange([&](const QString& request) { return link.TransactMessage(request); });
    TMenuTree tree;
    TInstrumentSession session(link, device, tree, prompts);
    Outcome outcome;
    QObject::connect(&session, &TInstrumentSession::Notice, [&] { ++outcome.notices; });
    QObject::connect(&link, &TLinkEngine::ConnectionSettled, [&](bool connected) {
        if (connected) { // as the main window does
            TLinkEngine::LossTolerance tolerant(link);
            device.ReadIdentity();
        }
    });

    TConnectionSettings settings;
    settings.portName = sim.DevicePath();
    if (!link.Connect(settings)) {
        std::fprintf(stderr, "bench_session_start: cannot open %s\n", qPrintable(settings.portName));
        return std::nullopt;
    }
    bool displayed = false;
    QObject::connect(&link, &TLinkEngine::DisplayData, [&] { displayed = true; });
    link.SetPollMode(TPollMode::Display);
    WaitTicks(link, kPollWaitTicks, [&] { return displayed; });

    QObject::connect(&link, &TLinkEngine::LineSent, [&] { ++outcome.sends; });
    QElapsedTimer timer;
    timer.start();
    outcome.started = session.StartSession();
    outcome.seconds = timer.nsecsElapsed() / 1e9;
    outcome.tree = TreeTexts(tree);
    // The dialogs are recorded among the messages: count only what was told.
    for (const ScriptedPrompts::Shown& shown : prompts.shown) {
        if (shown.kind != TPromptKind::Plain)
            outcome.boxes << shown.text;
    }
    link.Disconnect();
    return outcome;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::optional<Options> options = ParseOptions(app.arguments());
    if (!options) {
        std::fprintf(stderr, "usage: bench_session_start [--seeds FROM-TO] [--timeout-ticks N] [--tick-ms N] "
                             "[-- n7sim switches]\n");
        return 2;
    }
    const std::optional<Outcome> healthy = StartOnce(*options, options->firstSeed, {});
    if (!healthy || !healthy->started) {
        std::fprintf(stderr, "bench_session_start: no session starts on a healthy instrument\n");
        return 1;
    }
    std::printf("healthy: %.1f s, %d sends, %lld tree rows; n7sim %s, time-out %d ticks of %d ms\n", healthy->seconds,
                healthy->sends, static_cast<long long>(healthy->tree.size()),
                qPrintable(options->simSwitches.join(' ')), options->timeoutTicks, options->tickMs);

    int started = 0, seeds = 0, boxes = 0, notices = 0;
    double total = 0, longest = 0;
    for (int seed = options->firstSeed; seed <= options->lastSeed; ++seed) {
        const std::optional<Outcome> run = StartOnce(*options, seed, options->simSwitches);
        if (!run)
            return 1;
        const bool ok = run->started && run->tree == healthy->tree;
        std::printf("seed %d: %s, %.1f s, %d sends, %d notices, boxes [%s]\n", seed,
                    ok             ? "started"
                    : run->started ? "started with a different tree"
                                   : "not started",
                    run->seconds, run->sends, run->notices, qPrintable(run->boxes.join(" | ")));
        std::fflush(stdout);
        ++seeds;
        started += ok ? 1 : 0;
        boxes += static_cast<int>(run->boxes.size());
        notices += run->notices;
        total += run->seconds;
        longest = std::max(longest, run->seconds);
    }
    std::printf("RESULT started=%d/%d mean_s=%.1f max_s=%.1f boxes=%d notices=%d\n", started, seeds, total / seeds,
                longest, boxes, notices);
    return 0;
}
