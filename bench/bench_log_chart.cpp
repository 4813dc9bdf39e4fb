// The log chart with an eight-hour record: 1.7 million samples (60 a second, four digital signals
// changing now and then) go through the sample handler into the chart, offscreen at 1200 x 600.
// Prints the time to accept 60 samples, a redraw of the whole record and of a 5-minute window, and
// the peak resident memory. Targets: append_ms_per_60 <= 0.1, full_replot_ms <= 25,
// window_replot_ms <= 5, rss_mb <= 150.

#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "calib/logchart.h"
#include "calib/weightlogger.h"
#include "common/scriptedprompts.h"
#include "link/linkengine.h"

namespace {

constexpr qint64 kSamples = 8LL * 3600 * 60;
constexpr int kReplots = 20;

// The sample reply of counter n: a weight that rises and falls with noise, a spike now and then,
// and four status and input bits that change every few hundred samples.
QString SampleText(uint32_t n)
{
    const int32_t weight =
        static_cast<int32_t>(50000 + 20000 * ((n / 600) % 7) + (n * 7919) % 37 + (n % 100000 == 0 ? 90000 : 0));
    const uint32_t status = ((n / 250) % 2 ? 0x0800 : 0) | ((n / 400) % 3 == 0 ? 0x1000 : 0);
    const uint32_t io = ((n / 900) % 2) | (((n / 1300) % 2) << 8);
    return QString::asprintf("%08X%08X%08X%08X", n, static_cast<uint32_t>(weight), status, io);
}

double PeakRssMb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

double ReplotMs(TLogChart& chart, double from, double to)
{
    QElapsedTimer timer;
    double total = 0;
    for (int i = 0; i < kReplots; ++i) {
        // A slightly different range each time, as zooming and scrolling give: nothing is reused.
        const double shift = i * 1e-3;
        chart.SetAxes({from + shift, to + shift, 0, 200000});
        timer.start();
        chart.ReplotNow();
        total += timer.nsecsElapsed() / 1e6;
    }
    return total / kReplots;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ScriptedPrompts prompts;
    prompts.errorBoxesChecked = false;
    TLinkEngine link(prompts);
    TLogChart chart;
    chart.resize(1200, 600);
    chart.show();
    QTemporaryDir dir;
    TWeightLogger logger(link, prompts, chart, dir.filePath("unused.CSV"));
    logger.BeginRecord({0, {1, 3, 5, 13}}, 2, "kg");

    // Texts made first: the figure is the handler's and the chart's, not the making of replies.
    constexpr int kBatch = 60;
    QElapsedTimer timer;
    qint64 appendNs = 0;
    QStringList batch;
    for (qint64 n = 0; n < kSamples; n += kBatch) {
        batch.clear();
        for (int i = 0; i < kBatch; ++i)
            batch << SampleText(static_cast<uint32_t>(n + i));
        timer.start();
        for (const QString& text : batch)
            logger.HandleSample(text);
        appendNs += timer.nsecsElapsed();
    }
    logger.EndRecord();
    const double appendMsPer60 = appendNs / 1e6 / (kSamples / kBatch);
    const double last = (chart.Data(0).constEnd() - 1)->key;
    const double fullMs = ReplotMs(chart, 0, last);
    const double windowMs = ReplotMs(chart, last / 2, last / 2 + 300);
    std::printf("points: weight %d, signals %d %d %d %d; shown at full view: %d\n", chart.Data(0).size(),
                chart.Data(1).size(), chart.Data(2).size(), chart.Data(3).size(), chart.Data(4).size(),
                chart.Shown(0)->data()->size());
    std::printf("RESULT append_ms_per_60=%.4f full_replot_ms=%.2f window_replot_ms=%.2f rss_mb=%.1f\n", appendMsPer60,
                fullMs, windowMs, PeakRssMb());
    return 0;
}
