#include "calib/weightlogger.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "link/linkengine.h"
#include "link/prompts.h"
#include "link/protocol.h"
#include "link/safefile.h"
#include "link/texthelpers.h"

namespace {

constexpr int kSampleRegister = 0x004E;
const QString kNotConnected = QStringLiteral("Instrument not Connected");
const QString kNothingToSave = QStringLiteral("There is no weight log to save.");
const QString kNotRead = QStringLiteral("The log file \"%1\" cannot be read: %2");
const QString kRecoveryFound =
    QStringLiteral("A weight log that was not saved was found (%1 samples, last written %2).\r\n"
                   "Open it on the Log page? No discards it.");
const QString kRecoveryFailed = QStringLiteral("%1\r\nLogging goes on, but a crash would lose the log.");

} // namespace

TWeightLogger::TWeightLogger(TLinkEngine& link, TPrompts& prompts, TLogChartView& chart, const QString& recoveryPath,
                             QObject* parent)
    : QObject(parent), m_link(link), m_prompts(prompts), m_chart(chart), m_recovery(recoveryPath)
{
    connect(&m_link, &TLinkEngine::LoggingData, this, &TWeightLogger::HandleSample);
}

bool TWeightLogger::Start()
{
    if (m_logging)
        return false;
    if (!m_link.IsConnected()) {
        m_prompts.Message(TPromptKind::Error, kNotConnected);
        return false;
    }
    m_chart.SetUserView(false);
    TLogSetup setup = m_recorder.Setup();
    setup.rate = LogRates::IndexFor(m_recorder.Interval());
    if (!AskSetup || !AskSetup(setup))
        return false;

    m_logging = true; // no second Start while the weight's format is read
    ReadWeightFormat();
    BeginRecord(setup, m_record.decimals, m_record.unit);
    RunSampleLoop();
    EndRecord();
    return true;
}

void TWeightLogger::BeginRecord(const TLogSetup& setup, int decimals, const QString& unit)
{
    m_logging = true;
    m_record.live = true;
    m_record.decimals = decimals;
    m_record.unit = unit;
    m_recorder.Begin(decimals);
    m_chart.ClearRecord();
    m_chart.SetWeightFormat(decimals, unit);
    TLogAxes axes;
    m_recorder.ApplySetup(setup, axes);
    m_chart.SetAxes(axes);
    for (int k = 0; k < LogSignals::kSeries; ++k)
        m_record.labels[k] = setup.signalEntries[k] > 0 ? LogSignals::Names().value(setup.signalEntries[k]) : QString();
    emit RecordChanged();
    emit LoggingChanged(true);

    m_recoveryFailureTold = false;
    if (const QString error = m_recovery.Begin(LogFile::HeaderLines(m_record.comment, unit, Columns(), true));
        !error.isEmpty()) {
        m_recoveryFailureTold = true;
        m_prompts.Message(TPromptKind::Warning, kRecoveryFailed.arg(error));
    }
}

void TWeightLogger::EndRecord()
{
    m_logging = false;
    m_recovery.Close(); // the record stays recoverable until it is saved
    TellRecoveryFailure();
    emit LoggingChanged(false);
}

// The weight as the instrument shows it tells the decimals and the unit; when it cannot be read,
// the weight is logged in whole units under the unit of the last record.
void TWeightLogger::ReadWeightFormat()
{
    m_record.decimals = 0;
    if (!m_link.SendRegisterRequest(Command::ReadFormatted, Register::ShownWeight, {},
                                    TRequestFlag::WaitForReply | TRequestFlag::ReportErrors))
        return;
    const QString shown = m_link.ReplyMessage().DataText;
    m_record.decimals = CountDecimals(shown);
    if (shown.size() >= 3)
        m_record.unit = shown.mid(shown.size() - 3, 2);
}

// Samples as fast as the instrument answers; each reply reaches HandleSample through the link. A
// failed exchange is followed by the next request; Stop, or the link closing, ends the loop. A
// sample lost here and there is no outage to stop the user with a box for: the link tells only
// when requests in a row go unanswered.
void TWeightLogger::RunSampleLoop()
{
    TLinkEngine::LossTolerance tolerant(m_link);
    const QString data = LogSampleRequestData();
    while (m_logging && m_link.IsConnected())
        m_link.SendRegisterRequest(Command::Write, kSampleRegister, data, TRequestFlag::WaitForReply);
}

void TWeightLogger::Stop()
{
    m_logging = false;
}

void TWeightLogger::ApplySetup()
{
    TLogAxes axes;
    m_recorder.ApplySetup(m_recorder.Setup(), axes);
    m_chart.SetAxes(axes);
}

void TWeightLogger::HandleSample(const QString& dataText)
{
    if (!m_logging)
        return;
    TLogAxes axes = m_chart.Axes();
    const TLogAxes before = axes;
    const std::optional<TLogPoint> point = m_recorder.Accept(dataText, axes, m_chart.UserView());
    if (!point)
        return;
    LogFile::TRow row{point->time, point->weight, {}};
    m_chart.AddWeight(point->time, point->weight);
    for (int k = 0; k < LogSignals::kSeries; ++k) {
        if (point->signalStates[k] < 0)
            continue;
        row.signalStates[k] = point->signalStates[k];
        m_chart.AddSignal(k, point->time, point->signalStates[k] + LogSignals::Offset(k));
    }
    if (!(axes == before))
        m_chart.SetAxes(axes);
    m_recovery.Append(LogFile::DataLine(row, m_record.decimals));
    TellRecoveryFailure();
}

// Once per record: the recovery file failed (a flush at a timer, or the last one at the end).
void TWeightLogger::TellRecoveryFailure()
{
    if (!m_recovery.Error().isEmpty() && !m_recoveryFailureTold) {
        m_recoveryFailureTold = true;
        m_prompts.Message(TPromptKind::Warning, kRecoveryFailed.arg(m_recovery.Error()));
    }
}

void TWeightLogger::SetComment(const QString& comment)
{
    m_record.comment = comment;
    emit RecordChanged();
}

// A live record names the signals chosen; a loaded one the labels of the signals it has points of.
LogFile::TColumns TWeightLogger::Columns() const
{
    LogFile::TColumns columns;
    for (int k = 0; k < LogSignals::kSeries; ++k) {
        const bool present = m_record.live ? m_recorder.Setup().signalEntries[k] > 0 : m_chart.SignalHasPoints(k);
        if (present)
            columns[k] = m_record.labels[k];
    }
    return columns;
}

QByteArray TWeightLogger::FileText() const
{
    QByteArray text = LogFile::HeaderLines(m_record.comment, m_record.unit, Columns(), m_record.live);
    const qsizetype count = m_chart.WeightCount();
    text.reserve(text.size() + count * 24);
    for (qsizetype i = 0; i < count; ++i)
        text += LogFile::DataLine(m_chart.Row(i), m_record.decimals);
    return text;
}

bool TWeightLogger::SaveToFile()
{
    if (m_chart.WeightCount() == 0) {
        m_prompts.Message(TPromptKind::Information, kNothingToSave);
        return false;
    }
    const QString chosen = m_prompts.SaveFileName(LogFile::kSaveCaption, {}, LogFile::kFilter);
    if (chosen.isEmpty())
        return false;
    if (const QString error = SafeFile::Write(LogFile::WithExtension(chosen), FileText()); !error.isEmpty()) {
        m_prompts.Message(TPromptKind::Error, error);
        return false;
    }
    if (!m_logging)
        m_recovery.Remove(); // saved: nothing left to recover
    return true;
}

bool TWeightLogger::OpenFile()
{
    if (m_logging)
        return false;
    const QString chosen = m_prompts.OpenFileName(LogFile::kOpenCaption, {}, LogFile::kFilter);
    if (chosen.isEmpty() || !Load(chosen))
        return false;
    if (QFileInfo(chosen) != QFileInfo(m_recovery.Path()))
        m_recovery.Remove(); // the unsaved record it kept is no longer shown
    return true;
}

bool TWeightLogger::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_prompts.Message(TPromptKind::Error, kNotRead.arg(path, file.errorString()));
        return false;
    }
    return LoadText(path, file.readAll());
}

bool TWeightLogger::LoadText(const QString& path, const QByteArray& text)
{
    const LogFile::TSink sink{
        [&] { m_chart.ClearRecord(); },
        [&](double time, double weight) { m_chart.AddWeight(time, weight); },
        [&](int k, double time, double value) { m_chart.AddSignal(k, time, value); },
    };
    QString error;
    const std::optional<LogFile::THeader> header = LogFile::Read(text, sink, error);
    if (!header) {
        m_prompts.Message(TPromptKind::Error, kNotRead.arg(path, error));
        return false;
    }
    m_record = {header->comment, header->unit, header->labels, false, header->decimals};
    m_chart.SetWeightFormat(m_record.decimals, m_record.unit);
    m_chart.ShowWholeRecord();
    emit RecordChanged();
    return true;
}

bool TWeightLogger::OfferRecovery()
{
    if (!m_recovery.Exists())
        return false;
    QFile file(m_recovery.Path());
    QByteArray text;
    if (file.open(QIODevice::ReadOnly))
        text = TLogRecoveryFile::WholeLines(file.readAll());
    file.close();
    const qsizetype lines = text.count('\n');
    if (lines < 3) { // nothing was logged before it ended
        m_recovery.Remove();
        return false;
    }
    const QString written = QLocale::system().toString(QFileInfo(file).lastModified(), QLocale::ShortFormat);
    if (m_prompts.Ask(TPromptKind::Warning, kRecoveryFound.arg(lines - 2).arg(written)) == TPromptAnswer::Yes)
        return LoadText(m_recovery.Path(), text);
    m_recovery.Remove();
    return false;
}
