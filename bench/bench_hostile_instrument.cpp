// A hostile instrument against the main window, through the real receive path (a pseudo-terminal
// opened by the program's serial port). A thread of its own writes, as fast as the line takes them:
// replies of 100 KB, bytes without any line end, frames for registers nobody asked for, and valid
// display frames; each for a few seconds on the Display page, then on the Test page (which shows
// the raw traffic). The window's own thread runs a 5 ms timer whose late firings are the longest
// gaps of its event loop: how long the window would keep a click waiting.
//
// Usage: bench_hostile_instrument [seconds per phase]   (default 3)
// Prints each phase's megabytes taken, its longest gap and the peak resident memory after it, and as
// its last line:
//   RESULT idle_kb=<peak before the hostile phases> peak_kb=<peak after them> ratio=<peak/idle>
//          worst_gap_ms=<longest gap of all phases>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <poll.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "app/main.h"
#include "bench/benchwindow.h"
#include "link/linkengine.h"
#include "sim/simdisplay.h"
#include "sim/siminstrument.h"
#include "tests/common/ptypeer.h"

namespace {

long PeakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss; // kilobytes on Linux
}

// The bytes of one phase, written over and over.
struct Phase
{
    const char* name;
    QByteArray bytes;
};

std::vector<Phase> Phases()
{
    QByteArray noLineEnd(1 << 20, 0);
    for (qsizetype i = 0; i < noLineEnd.size(); ++i)
        noLineEnd[i] = char(0x20 + (i * 7919) % 0x5F); // printable, never a terminator or start byte
    QByteArray unasked;
    for (int reg = 0x4000; reg < 0x4400; ++reg)
        unasked += PeerFrame("2011" + QByteArray::number(reg, 16).toUpper() + ":00001234");
    SimInstrument instrument(1);
    const QByteArray display = PeerFrame("20110009:" + instrument.Module<SimDisplay>()->RecordData().toLatin1());
    return {{"replies of 100 KB", PeerFrame("20110009:" + QByteArray(100 * 1024, '7'))},
            {"no line end", noLineEnd},
            {"registers never asked", unasked},
            {"valid display frames", display.repeated(64)}};
}

// The instrument: a thread that writes the phase's bytes into the line as fast as it takes them.
// What the program sends is read (and dropped) by the PtyPeer on the window's thread.
class HostilePeer
{
public:
    HostilePeer() : m_thread([this] { Run(); }) {}
    ~HostilePeer()
    {
        m_quit = true;
        m_thread.join();
    }
    QString SlavePath() const { return m_pty.SlavePath(); }
    // Starts writing `bytes` over and over; null stops.
    void Write(const QByteArray* bytes)
    {
        m_bytes = bytes;
        m_written = 0;
    }
    qint64 Written() const { return m_written; }

private:
    void Run()
    {
        qsizetype at = 0;
        const QByteArray* current = nullptr;
        while (!m_quit) {
            const QByteArray* bytes = m_bytes;
            if (bytes != current) {
                current = bytes;
                at = 0;
            }
            if (!current) {
                ::poll(nullptr, 0, 20); // nothing to send: look again soon
                continue;
            }
            pollfd fd{m_pty.MasterFd(), POLLOUT, 0};
            if (::poll(&fd, 1, 20) <= 0)
                continue; // the line is full
            const ssize_t n = ::write(fd.fd, current->constData() + at, size_t(current->size() - at));
            if (n > 0) {
                m_written += n;
                at = (at + n) % current->size();
            }
        }
    }

    PtyPeer m_pty;
    std::atomic<const QByteArray*> m_bytes{nullptr};
    std::atomic<qint64> m_written{0};
    std::atomic<bool> m_quit{false};
    std::thread m_thread; // last: it starts once the rest is in place
};

// Runs the event loop for `ms` and returns the longest gap between firings of a 5 ms timer, less
// its interval.
double LongestGapMs(int ms)
{
    constexpr int kTickMs = 5;
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start(kTickMs);
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return std::max(0.0, longest / 1e6 - kTickMs);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 3;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: bench_hostile_instrument [seconds per phase]\n");
        return 2;
    }
    const std::vector<Phase> phases = Phases();
    HostilePeer peer;
    BenchWindow bench;
    bench.prompts.errorBoxesChecked = false; // a hostile instrument may provoke any box
    if (!bench.Open("bench_hostile_instrument", peer.SlavePath(), QSize(1280, 800)))
        return 1;
    TFrmMain& window = bench.Window();
    QWidget* testPage = window.findChild<QWidget*>("TSTest");
    QWidget* displayPage = window.findChild<QWidget*>("TSDisplay");
    // Idle: the window connected, both pages shown once, the instrument silent.
    window.Pages()->setCurrentWidget(testPage);
    LongestGapMs(seconds * 500);
    window.Pages()->setCurrentWidget(displayPage);
    LongestGapMs(seconds * 500);
    const long idleKb = PeakKb();
    std::printf("bench_hostile_instrument: %d s a phase; idle peak %ld KB\n", seconds, idleKb);

    double worstGap = 0;
    for (QWidget* page : {displayPage, testPage}) {
        window.Pages()->setCurrentWidget(page);
        for (const Phase& phase : phases) {
            peer.Write(&phase.bytes);
            const double gap = LongestGapMs(seconds * 1000);
            const double megabytes = peer.Written() / 1e6;
            peer.Write(nullptr);
            worstGap = std::max(worstGap, gap);
            std::printf("%-13s %-22s %7.1f MB taken, longest gap %6.1f ms, peak %ld KB\n",
                        page == displayPage ? "Display page:" : "Test page:", phase.name, megabytes, gap, PeakKb());
            LongestGapMs(200); // the line drains
        }
    }
    window.Link().Disconnect();
    const long peakKb = PeakKb();
    std::printf("RESULT idle_kb=%ld peak_kb=%ld ratio=%.2f worst_gap_ms=%.1f\n", idleKb, peakKb,
                double(peakKb) / idleKb, worstGap);
    return 0;
}
