// A peer floods the main window with valid display records, faster than a 9600 baud line could
// carry them, through the real receive path (a pseudo-terminal opened by the program's serial port).
// Meanwhile a second thread posts a call to the window's thread every few milliseconds, as a mouse
// or a key would; the delay until each is handled is how long the window takes to answer. Four
// floods: on the Display page with the segments changing in every record (a weight that will not
// settle), the same with the backlight colour changing too, on the Test page, which shows the
// records as traffic, and there with the decoded table shown and "Capture All" ticked, where every
// record also becomes a row.
//
// Usage: bench_display_flood [records per second] [seconds] [width]x[height]
//        (defaults 130, 5 and 1280x800: the window's size)
// Prints the figures of each flood and, as its last line:
//   RESULT worst_ms=<worst answer delay of all floods> ratio=<worst_ms / 100 ms>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/decodedtraffic.h"
#include "app/dmViewer.h"
#include "app/main.h"
#include "app/testpage.h"
#include "link/linkengine.h"
#include "sim/simdisplay.h"
#include "sim/siminstrument.h"
#include "tests/common/ptypeer.h"
#include "tests/common/scriptedprompts.h"

namespace {

constexpr double kLimitMs = 100;
constexpr int kProbeEveryMs = 5;
constexpr int kSettleMs = 1000; // flooded before the measurement starts
constexpr int kDrainLimitMs = 30000;

// Runs the event loop for `ms` (QTest::qWait would sleep between its rounds and delay the events).
void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

qint64 NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Display records of the simulated instrument's layout: its own record, then the same with other
// segment digits and, when asked, another backlight colour from the instrument's list each time.
std::vector<QByteArray> Records(bool coloursChange)
{
    SimInstrument instrument(1);
    const QString record = instrument.Module<SimDisplay>()->RecordData();
    const qsizetype digits = record.size() - 2 - 8; // leading characters, then the trailer
    std::vector<QByteArray> frames;
    QRandomGenerator random(7);
    for (int i = 0; i < 64; ++i) {
        QString data = record;
        for (qsizetype d = 0; d < digits; ++d)
            data[2 + d] = QChar("0123456789ABCDEF"[random.bounded(16)]);
        if (coloursChange) {
            const SimBacklight& light = SimDisplay::kBacklights[i % SimDisplay::kBacklights.size()];
            data.replace(record.size() - 8, 6, QString::asprintf("%02X%02X%02X", light.red, light.green, light.blue));
        }
        frames.push_back(PeerFrame("20110009:" + data.toLatin1()));
    }
    return frames;
}

// The flooding peer: a thread of its own writes to the pseudo-terminal's master side, so that it
// keeps its pace whatever the window does. What the program sends is read and dropped by the
// PtyPeer in the window's thread.
class FloodPeer
{
public:
    FloodPeer() : m_thread([this] { Run(); }) {}
    ~FloodPeer()
    {
        m_quit = true;
        m_thread.join();
    }
    FloodPeer(const FloodPeer&) = delete;
    FloodPeer& operator=(const FloodPeer&) = delete;

    QString SlavePath() const { return m_pty.SlavePath(); }
    // Starts sending `frames` in turn at `perSecond`; an empty list stops.
    void Flood(std::vector<QByteArray> frames, double perSecond)
    {
        std::lock_guard lock(m_mutex);
        m_frames = std::move(frames);
        m_perSecond = perSecond;
        m_startNs = NowNs();
        m_sent = 0;
    }
    qint64 Sent()
    {
        std::lock_guard lock(m_mutex);
        return m_sent;
    }

private:
    void Run()
    {
        QByteArray pending; // bytes of a frame the line did not take yet
        while (!m_quit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::lock_guard lock(m_mutex);
            if (m_frames.empty())
                continue;
            const qint64 due = qint64((NowNs() - m_startNs) / 1e9 * m_perSecond);
            while (pending.isEmpty() && m_sent < due)
                pending = m_frames[m_sent++ % m_frames.size()];
            const ssize_t written =
                pending.isEmpty() ? 0 : ::write(m_pty.MasterFd(), pending.constData(), pending.size());
            if (written > 0)
                pending.remove(0, written); // a full line waits for the program to read
        }
    }

    PtyPeer m_pty;
    std::atomic<bool> m_quit{false};
    std::mutex m_mutex;
    std::vector<QByteArray> m_frames;
    double m_perSecond = 0;
    qint64 m_startNs = 0;
    qint64 m_sent = 0;
    std::thread m_thread; // last: it starts once the rest is in place
};

// Posts a stamped call to the window's thread every few milliseconds and keeps the delays.
class AnswerProbe
{
public:
    explicit AnswerProbe(QObject* receiver) : m_receiver(receiver) {}
    void Start()
    {
        m_delaysMs.clear();
        m_quit = false;
        m_thread = std::thread([this] {
            while (!m_quit) {
                const qint64 posted = NowNs();
                QMetaObject::invokeMethod(
                    m_receiver, [this, posted] { m_delaysMs.push_back((NowNs() - posted) / 1e6); },
                    Qt::QueuedConnection);
                std::this_thread::sleep_for(std::chrono::milliseconds(kProbeEveryMs));
            }
        });
    }
    // Stops posting; the delays of the calls handled so far.
    std::vector<double> Stop()
    {
        m_quit = true;
        m_thread.join();
        QCoreApplication::processEvents();
        return m_delaysMs;
    }

private:
    QObject* m_receiver;
    std::thread m_thread;
    std::atomic<bool> m_quit{false};
    std::vector<double> m_delaysMs; // written in the window's thread only
};

struct Figures
{
    qint64 sent = 0;
    qint64 shown = 0; // lines handled
    double cpuPercent = 0;
    double drainMs = 0; // -1: not within kDrainLimitMs
    double worstMs = 0;
    double p99Ms = 0;
    double medianMs = 0;
};

Figures Measure(TFrmMain& window, FloodPeer& peer, AnswerProbe& probe, bool coloursChange, double perSecond,
                int seconds)
{
    qint64 shown = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&window.Link(), &TLinkEngine::LineReceived, [&] { ++shown; });
    peer.Flood(Records(coloursChange), perSecond);
    RunFor(kSettleMs);
    const qint64 sentBefore = peer.Sent();
    const qint64 shownBefore = shown;
    const double cpuBefore = CpuSeconds();
    QElapsedTimer clock;
    clock.start();
    probe.Start();
    RunFor(seconds * 1000);
    std::vector<double> delays = probe.Stop();
    Figures f;
    f.cpuPercent = (CpuSeconds() - cpuBefore) * 100 / (clock.nsecsElapsed() / 1e9);
    f.sent = peer.Sent() - sentBefore;
    f.shown = shown - shownBefore;
    // Every record sent is shown in the end: the time the window needs to catch up.
    const qint64 total = peer.Sent();
    peer.Flood({}, 0);
    QElapsedTimer drain;
    drain.start();
    const bool caughtUp = WaitUntil([&] { return shown >= total; }, kDrainLimitMs);
    f.drainMs = caughtUp ? double(drain.elapsed()) : -1;
    std::sort(delays.begin(), delays.end());
    if (!delays.empty()) {
        f.worstMs = delays.back();
        f.p99Ms = delays[delays.size() * 99 / 100];
        f.medianMs = delays[delays.size() / 2];
    }
    QObject::disconnect(counting);
    return f;
}

void Print(const char* name, const Figures& f, int seconds)
{
    const QByteArray caughtUp =
        f.drainMs < 0 ? QByteArray("still behind after 30 s") : QByteArray::number(f.drainMs, 'f', 0) + " ms after it";
    std::printf("%-28s sent %4.0f/s, handled %4.0f/s, caught up %s; CPU %3.0f %% of one core; "
                "answer delay median %.1f ms, 99 %% %.1f ms, worst %.1f ms\n",
                name, double(f.sent) / seconds, double(f.shown) / seconds, caughtUp.constData(), f.cpuPercent,
                f.medianMs, f.p99Ms, f.worstMs);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double perSecond = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 130;
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;
    const QStringList size = QString::fromLocal8Bit(argc > 3 ? argv[3] : "1280x800").split('x');
    if (perSecond <= 0 || seconds <= 0 || size.size() != 2 || size[0].toInt() <= 0 || size[1].toInt() <= 0) {
        std::fprintf(stderr, "usage: bench_display_flood [records per second] [seconds] [width]x[height]\n");
        return 2;
    }

    // A program folder with our panel files beside the program, and a short reply time-out: the
    // flooding peer answers nothing else, so the identity read after connecting ends soon.
    QTemporaryDir dir;
    const QDir built(QCoreApplication::applicationDirPath());
    for (const char* name : {"panel.jpg", "N7_107.kb2", "N7_110.kb2", "p081_keys.kb2"})
        if (!QFile::copy(built.filePath(name), dir.filePath(name))) {
            std::fprintf(stderr, "bench_display_flood: %s is missing beside the program\n", name);
            return 1;
        }
    QFile ini(dir.filePath("config.ini"));
    if (!ini.open(QIODevice::WriteOnly) ||
        ini.write("[Options]\nFirstRun=0\n[Comms]\nSerTimeout=3\n[Images]\nInstrument=panel.jpg\n") < 0)
        return 1;
    ini.close();

    FloodPeer peer;
    ScriptedPrompts prompts;
    TdatViewer config(dir.path());
    TFrmMain window(config, prompts);
    window.resize(size[0].toInt(), size[1].toInt());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    TConnectionSettings settings;
    settings.portName = peer.SlavePath();
    prompts.connections.push_back(settings);
    window.findChild<QAction*>("ToolButton4")->trigger();
    if (!window.Link().IsConnected() || !WaitUntil([&] { return window.Link().WaitState() == TWaitState::Idle; })) {
        std::fprintf(stderr, "bench_display_flood: no connection: %s\n", qPrintable(prompts.texts().join("; ")));
        return 1;
    }

    AnswerProbe probe(&window);
    std::printf("bench_display_flood: %.0f display records/s for %d s into a %dx%d main window (a 9600 baud line "
                "carries about %.0f of them a second)\n",
                perSecond, seconds, window.width(), window.height(), 960.0 / Records(false).front().size());
    const Figures segments = Measure(window, peer, probe, false, perSecond, seconds);
    Print("segments change:", segments, seconds);
    const Figures colours = Measure(window, peer, probe, true, perSecond, seconds);
    Print("segments and colour change:", colours, seconds);
    // The Test page shows the same records as traffic.
    window.Pages()->setCurrentWidget(window.findChild<QWidget*>("TSTest"));
    const Figures traffic = Measure(window, peer, probe, false, perSecond, seconds);
    Print("traffic on the Test page:", traffic, seconds);
    // The decoded table beside the memo, with the link's own traffic captured too.
    window.findChild<QCheckBox*>("CbShowDecoded")->click();
    window.findChild<QCheckBox*>("CbCaptureAll")->click();
    const TDecodedTraffic& decodedView = window.TestPage()->Decoded();
    const qint64 rowsBefore = decodedView.Capture().EndSerial();
    QElapsedTimer decodedClock;
    decodedClock.start();
    const Figures decoded = Measure(window, peer, probe, false, perSecond, seconds);
    Print("decoded table, Capture All:", decoded, seconds);
    std::printf("%-28s %.0f rows appended a second, the table holds %d rows\n", "",
                (decodedView.Capture().EndSerial() - rowsBefore) / (decodedClock.nsecsElapsed() / 1e9),
                decodedView.Shown().rowCount());
    window.Link().Disconnect();
    const double worst = std::max({segments.worstMs, colours.worstMs, traffic.worstMs, decoded.worstMs});
    std::printf("RESULT worst_ms=%.1f ratio=%.3f\n", worst, worst / kLimitMs);
    return 0;
}
