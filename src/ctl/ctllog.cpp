// log: the Log page's weight logging for a set time, saved as its CSV file. While it runs, what was
// logged is also kept in a recovery file beside the output, so a killed n7ctl loses at most a
// second of it; the recovery file goes once the output is written.

#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include "calib/weightlogger.h"
#include "ctl/ctlcommands.h"
#include "ctl/ctloutput.h"
#include "ctl/ctlprompts.h"

namespace {

const QString kLogging = QStringLiteral("Logging");
constexpr int kProgressMs = 200;

// The record without a chart: every weight point with the signal states that came with it.
class TLogRecord : public TLogChartView
{
public:
    void ClearRecord() override
    {
        m_rows.clear();
        m_hasPoints.fill(false);
    }
    void SetWeightFormat(int, const QString&) override {}
    void AddWeight(double time, double weight) override { m_rows.push_back({time, weight, {}}); }
    void AddSignal(int k, double, double value) override
    {
        if (m_rows.empty())
            return;
        m_rows.back().signalStates[size_t(k)] = value - LogSignals::Offset(k);
        m_hasPoints[size_t(k)] = true;
    }
    TLogAxes Axes() const override { return m_axes; }
    void SetAxes(const TLogAxes& axes) override { m_axes = axes; }
    bool UserView() const override { return false; }
    void SetUserView(bool) override {}
    qsizetype WeightCount() const override { return qsizetype(m_rows.size()); }
    LogFile::TRow Row(qsizetype index) const override { return m_rows[size_t(index)]; }
    bool SignalHasPoints(int k) const override { return m_hasPoints[size_t(k)]; }
    void ShowWholeRecord() override {}

private:
    std::vector<LogFile::TRow> m_rows;
    std::array<bool, LogSignals::kSeries> m_hasPoints{};
    TLogAxes m_axes;
};

int RateIndex(const QString& rate)
{
    static const QStringList rates{"60hz", "10hz", "1hz", "10s"}; // in the order of LogRates::Names()
    return std::max(0, int(rates.indexOf(rate)));
}

TLogSetup Setup(const CtlOptions& options)
{
    TLogSetup setup;
    setup.rate = RateIndex(options.rate);
    for (int k = 0; k < options.signalNames.size() && k < LogSignals::kSeries; ++k) {
        for (int entry = 1; entry < LogSignals::kEntries; ++entry) {
            if (LogSignals::Names().at(entry).compare(options.signalNames.at(k), Qt::CaseInsensitive) == 0)
                setup.signalEntries[size_t(k)] = entry;
        }
    }
    return setup;
}

} // namespace

int TCtlCommands::Log()
{
    TCtlInstrument& instrument = *m_instrument;
    const QString out = LogFile::WithExtension(m_options.operands.first());
    const QFileInfo outInfo(out);
    const QString recovery = outInfo.dir().filePath(outInfo.completeBaseName() + QStringLiteral(".unsaved.CSV"));
    TLogRecord record;
    TWeightLogger logger(instrument.link, m_prompts, record, recovery);
    logger.AskSetup = [this](TLogSetup& setup) {
        setup = Setup(m_options);
        return true;
    };
    const qint64 durationMs = qint64(*m_options.seconds * 1000);
    QTimer stop;
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, [&logger] { logger.Stop(); });
    QTimer progress;
    QElapsedTimer elapsed;
    QObject::connect(&progress, &QTimer::timeout, [&] {
        m_output.Progress(kLogging, uint64_t(std::min(elapsed.elapsed(), durationMs) / 1000),
                          uint64_t(durationMs / 1000));
    });
    QObject::connect(&logger, &TWeightLogger::LoggingChanged, [&](bool logging) {
        if (!logging)
            return;
        elapsed.start(); // the weight's format is read: the samples start now
        stop.start(int(durationMs));
        progress.start(kProgressMs);
    });
    instrument.link.SetPollMode(TPollMode::Log);
    const bool started = logger.Start();
    instrument.link.SetPollMode(TPollMode::None);
    progress.stop();
    m_output.EndProgress();
    if (!started || !instrument.link.IsConnected())
        return CtlExit::Failed;
    m_prompts.saveFileName = out;
    const bool saved = logger.SaveToFile();
    m_prompts.saveFileName.clear();
    if (!saved)
        return CtlExit::Failed;
    m_output.Line(m_output.Tr(QStringLiteral("Logged %1 samples to %2")).arg(record.WeightCount()).arg(out));
    m_output.Set("samples", qint64(record.WeightCount()));
    m_output.Set("file", out);
    return CtlExit::Done;
}
