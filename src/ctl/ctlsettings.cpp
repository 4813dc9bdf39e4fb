// backup, diff and restore: the settings file as n7viewer's File > Save writes it and File > Open
// sends it.

#include <QJsonArray>
#include <QJsonObject>

#include "ctl/ctlcommands.h"
#include "ctl/ctldiff.h"
#include "ctl/ctloutput.h"
#include "ctl/ctlprompts.h"
#include "device/session.h"
#include "device/settingsfile.h"
#include "device/settingsloader.h"
#include "device/settingspreview.h"
#include "device/settingswriter.h"
#include "link/protocol.h"

namespace {

const QString kReadingMenu = QStringLiteral("Reading the menu");
const QString kNotCompared =
    QStringLiteral("The instrument's values could not be read, so what changed is not known: nothing was written.");
const QString kNothingChanged = QStringLiteral("Nothing to write: the instrument holds every value of the file.");
const QString kNoCalibration = QStringLiteral("The file holds no calibration record: none is written.");
// %1 is every line sent; %2 is the value lines among them.
const QString kWriteQuestion = QStringLiteral("Write %1 lines (%2 of them values) to the instrument?");

// On failure, the load error is told as an error box, which also marks the run failed, and nullopt
// is returned.
std::optional<TSettingsFile> LoadFile(const QString& path, TCtlPrompts& prompts)
{
    QString error;
    std::optional<TSettingsFile> file = TSettingsFile::Load(path, error);
    if (!file)
        prompts.Message(TPromptKind::Error, error);
    return file;
}

// The file recreates the products: when the instrument's products are the file's already (its menu
// read afresh gives the same product lines), they are left alone, and so are their totals.
void LeaveOutSameProducts(TCtlInstrument& instrument, TSettingsPreview& preview)
{
    const QString root = preview.RootText().trimmed();
    // Only a file that recreates products under one of the two setup roots is checked, because
    // only those roots can be read afresh here.
    if (!preview.File().RecreatesProducts() ||
        (root != TInstrumentSession::kSafeSetupRoot && root != TInstrumentSession::kFullSetupRoot))
        return;
    TMenuTree present;
    // If the present menu cannot be read, the products stay in the send.
    if (!instrument.device.BuildMenuRoot(present, Register::SetupMenu, true, root))
        return;
    QString error;
    const std::optional<TSettingsFile> file =
        TSettingsFile::FromBytes(SettingsWriter::Encode(SettingsWriter::Lines(present, {})), root, error);
    if (!file)
        return;
    TSettingsPreview instrumentPreview;
    instrumentPreview.Load(*file);
    if (instrumentPreview.ProductLines() == preview.ProductLines())
        preview.LeaveOutProducts();
}

// The value lines that go out.
int ChosenValues(const TSettingsPreview& preview)
{
    int chosen = 0;
    for (const TSettingsPreview::Value& value : preview.Values())
        chosen += value.chosen && !(value.product && preview.ProductsLeftOut()) ? 1 : 0;
    return chosen;
}

} // namespace

int TCtlCommands::Backup()
{
    TCtlInstrument& instrument = *m_instrument;
    // Picks the menu ReadSettingsDialog answers with: 0 for the safe menu, 1 for the full one.
    m_prompts.menu = m_options.full ? 1 : 0;
    // The menu's size is not known in advance, so the progress line shows a bare item count.
    const auto progress =
        QObject::connect(&instrument.device, &TDevice::MenuReadProgress,
                         [this](const QString&, int items) { m_output.Progress(kReadingMenu, uint64_t(items), 0); });
    const bool started = instrument.session.StartSession();
    // Disconnected as soon as the session has started, so later menu reads draw no progress.
    QObject::disconnect(progress);
    m_output.EndProgress();
    if (!started)
        return CtlExit::Failed;
    // The saved and reported path is what SettingsWriter::FileName makes of the first operand.
    const QString path = SettingsWriter::FileName(m_options.operands.first());
    const QString error = SettingsWriter::Save(path, instrument.tree, instrument.device.CalibrationRecord());
    // The lines are counted again from the same tree and calibration record for the report.
    const int lines = int(SettingsWriter::Lines(instrument.tree, instrument.device.CalibrationRecord()).size());
    // The session is ended before the save error is checked, so it ends on failure too.
    instrument.session.EndSession();
    if (!error.isEmpty()) {
        m_prompts.Message(TPromptKind::Error, error);
        return CtlExit::Failed;
    }
    m_output.Line(m_output.Tr(QStringLiteral("Saved %1 lines to %2")).arg(lines).arg(path));
    m_output.Set("file", path);
    m_output.Set("lines", lines);
    m_output.Set("menu", m_options.full ? "full" : "safe");
    return CtlExit::Done;
}

namespace {

int ReportDifferences(TCtlOutput& output, const std::vector<TSettingsDifference>& differences, const char* leftKey,
                      const char* rightKey)
{
    QJsonArray list;
    for (const TSettingsDifference& difference : differences) {
        output.Line(SettingsDiff::Line(difference));
        QJsonObject item{
            {"path", difference.path},
            {"register", QStringLiteral("%1").arg(difference.registerNumber, 4, 16, QChar('0')).toUpper()}};
        // A value missing on one side becomes JSON null.
        item.insert(QString::fromLatin1(leftKey), difference.left ? QJsonValue(*difference.left) : QJsonValue());
        item.insert(QString::fromLatin1(rightKey), difference.right ? QJsonValue(*difference.right) : QJsonValue());
        list.append(item);
    }
    output.Set("differences", list);
    output.Set("count", int(differences.size()));
    // Exit code 3 when there is any difference, 0 when there is none.
    return differences.empty() ? CtlExit::Done : CtlExit::Differences;
}

} // namespace

int TCtlCommands::Diff()
{
    std::optional<TSettingsFile> file = LoadFile(m_options.operands.first(), m_prompts);
    if (!file)
        return CtlExit::Failed;
    TCtlInstrument& instrument = *m_instrument;
    TSettingsPreview preview;
    preview.Load(std::move(*file));
    // Without the access level the file needs, nothing is read.
    if (!instrument.session.CheckAccess(preview.File().NeededAccessLevel()))
        return CtlExit::Failed;
    // Only the registers the file's values need are read from the instrument.
    preview.Compare(TSettingsPreview::ReadInstrumentValues(instrument.device, preview.RegistersToCompare()));
    // Access is locked again before the failure check, so it is locked on both paths.
    instrument.session.LockAccess();
    // A read error told along the way fails the command instead of reporting a partial diff.
    if (m_output.Failed())
        return CtlExit::Failed;
    return ReportDifferences(m_output, SettingsDiff::OfComparedPreview(preview), "file", "instrument");
}

int TCtlCommands::DiffFiles()
{
    const std::optional<TSettingsFile> a = LoadFile(m_options.operands.at(0), m_prompts);
    // The second file is loaded only when the first one loaded, so at most one load error is told.
    const std::optional<TSettingsFile> b = a ? LoadFile(m_options.operands.at(1), m_prompts) : std::nullopt;
    if (!a || !b)
        return CtlExit::Failed;
    return ReportDifferences(m_output, SettingsDiff::OfFiles(*a, *b), "a", "b");
}

// File > Open's flow, with "Settings to Send" answered from the command line: --only-changed
// leaves out every value the instrument already holds.
int TCtlCommands::Restore()
{
    TCtlInstrument& instrument = *m_instrument;
    bool nothingToWrite = false;
    int linesWritten = 0;
    int valuesWritten = 0;
    // The handler captures locals by reference; it is cleared once Load returns, before they go
    // out of scope.
    m_prompts.sendSettings = [&](TSettingsPreview& preview, const QString&, bool& includeCalibration) {
        if (m_options.onlyChanged) {
            // Without a comparison no value is marked Equal, so nothing could be left out.
            if (!preview.Compared()) {
                m_prompts.Message(TPromptKind::Error, kNotCompared);
                return false;
            }
            // Every value the instrument already holds is unchosen.
            for (int i = 0; i < int(preview.Values().size()); ++i) {
                if (preview.Values()[size_t(i)].state == TSettingsPreview::ValueState::Equal)
                    preview.SetChosen(i, false);
            }
            LeaveOutSameProducts(instrument, preview);
        }
        // Calibration is sent only when it was asked for and the file has a calibration line;
        // asking without one only warns.
        includeCalibration = m_options.includeCalibration && preview.File().HasCalibrationLine();
        if (m_options.includeCalibration && !includeCalibration)
            m_output.Warning(kNoCalibration);
        valuesWritten = ChosenValues(preview);
        // With no value lines and no product recreation to send, false is returned so the loader
        // sends nothing; nothingToWrite keeps this apart from a declined question.
        if (m_options.onlyChanged && valuesWritten == 0 &&
            (preview.ProductsLeftOut() || !preview.File().RecreatesProducts())) {
            nothingToWrite = true;
            m_output.Notice(kNothingChanged);
            return false;
        }
        // Counted before asking, so the question states the real numbers.
        linesWritten = int(preview.LinesToSend(includeCalibration).size());
        // Answered by --yes or by a typed yes; declining sends nothing.
        return m_prompts.Ask(TPromptKind::Plain, kWriteQuestion.arg(linesWritten).arg(valuesWritten),
                             {TPromptAnswer::Yes, TPromptAnswer::No}) == TPromptAnswer::Yes;
    };
    TSettingsLoader loader(instrument.link, instrument.device, instrument.tree, instrument.session, m_prompts);
    const bool written = loader.Load(m_options.operands.first());
    m_prompts.sendSettings = nullptr;
    // A skipped write ends as Done, unless an error was told along the way.
    if (nothingToWrite && !m_output.Failed()) {
        m_output.Set("lines_written", 0);
        return CtlExit::Done;
    }
    // Reached when the load failed or the question was declined; both end as Failed.
    if (!written)
        return CtlExit::Failed;
    m_output.Line(m_output.Tr(QStringLiteral("Wrote %1 lines (%2 of them values) to the instrument."))
                      .arg(linesWritten)
                      .arg(valuesWritten));
    m_output.Set("lines_written", linesWritten);
    m_output.Set("values_written", valuesWritten);
    return CtlExit::Done;
}
