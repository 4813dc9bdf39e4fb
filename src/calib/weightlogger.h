#pragma once
// Weight logging, widget-free: Start asks for the set-up, reads how the instrument shows the weight
// and then requests samples as fast as the instrument answers until Stop; every reply goes through
// the sample handler into the chart and the recovery file. It also saves the record to a log file,
// loads one, and offers a record that a crash left unsaved.

#include <array>
#include <functional>

#include <QObject>
#include <QString>

#include "calib/logfile.h"
#include "calib/logrecorder.h"
#include "calib/logrecovery.h"

class TLinkEngine;
class TPrompts;

// What the logger needs of the chart that shows the record.
class TLogChartView
{
public:
    virtual ~TLogChartView() = default;

    // All five series are emptied.
    virtual void ClearRecord() = 0;
    // The weight is shown with `decimals` decimals in `unit`.
    virtual void SetWeightFormat(int decimals, const QString& unit) = 0;
    virtual void AddWeight(double time, double weight) = 0;
    // Signal series k, the value with its place on the signal axis.
    virtual void AddSignal(int k, double time, double value) = 0;
    virtual TLogAxes Axes() const = 0;
    virtual void SetAxes(const TLogAxes& axes) = 0;
    // Set while the user has zoomed or scrolled: the time axis then stays where the user put it.
    virtual bool UserView() const = 0;
    virtual void SetUserView(bool userView) = 0;
    // The record, for saving: the weight points, each with the state of every signal that has points.
    virtual qsizetype WeightCount() const = 0;
    virtual LogFile::TRow Row(qsizetype index) const = 0;
    virtual bool SignalHasPoints(int k) const = 0;
    // After loading: the whole record in view.
    virtual void ShowWholeRecord() = 0;
};

// What the record is, besides its points.
struct TLogRecordInfo
{
    QString comment;
    QString unit;
    std::array<QString, LogSignals::kSeries> labels; // the names shown beside the chart
    bool live = false;                               // made in this run, not loaded
    int decimals = 0;
};

class TWeightLogger : public QObject
{
    Q_OBJECT

public:
    TWeightLogger(TLinkEngine& link, TPrompts& prompts, TLogChartView& chart, const QString& recoveryPath,
                  QObject* parent = nullptr);

    // The logging dialog, filled with the set-up in force; true for OK with the user's choice.
    std::function<bool(TLogSetup&)> AskSetup;

    // Runs the logging from the dialog to Stop (a nested event loop); false when it did not start.
    bool Start();
    void Stop();
    bool Logging() const { return m_logging; }
    // The parts of Start around the sample loop: a new live record of weights with `decimals`
    // decimals in `unit` begins (replies now become its points), and it ends.
    void BeginRecord(const TLogSetup& setup, int decimals, const QString& unit);
    void EndRecord();
    // The set-up in force applied again: the axes start over (the Log page was entered).
    void ApplySetup();
    // A reply that came while the Log page shows: a point of the record while logging.
    void HandleSample(const QString& dataText);

    const TLogRecordInfo& Record() const { return m_record; }
    const TLogRecorder& Recorder() const { return m_recorder; }
    void SetComment(const QString& comment);

    // File > Save and File > Open on the Log page. True when a file was written or loaded.
    bool SaveToFile();
    bool OpenFile();
    // The record as a log file's text.
    QByteArray FileText() const;
    // Loads the log file at `path`; the user is told when it cannot be read.
    bool Load(const QString& path);
    // At start: a record left unsaved by the last run is offered, to open or to discard. True when
    // it was opened.
    bool OfferRecovery();
    QString RecoveryPath() const { return m_recovery.Path(); }

signals:
    void LoggingChanged(bool logging);
    // The comment, the unit or the signal names changed.
    void RecordChanged();

private:
    // The log file `path` from its text: shown, or the user is told why it is no log.
    bool LoadText(const QString& path, const QByteArray& text);
    void TellRecoveryFailure();
    void ReadWeightFormat();
    void RunSampleLoop();
    LogFile::TColumns Columns() const;

    TLinkEngine& m_link;
    TPrompts& m_prompts;
    TLogChartView& m_chart;
    TLogRecorder m_recorder;
    TLogRecordInfo m_record;
    TLogRecoveryFile m_recovery;
    bool m_logging = false;
    bool m_recoveryFailureTold = false;
};
