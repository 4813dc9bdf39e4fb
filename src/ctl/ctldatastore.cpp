// datastore upload, verify and extract: the Data Store page's upload, loader and CSV extraction.

#include <QFileInfo>

#include "ctl/ctlcommands.h"
#include "ctl/ctldates.h"
#include "ctl/ctloutput.h"
#include "ctl/ctlprompts.h"
#include "datastore/dsdcsv.h"
#include "datastore/dsdfile.h"
#include "datastore/dsdfolder.h"
#include "datastore/dsdselection.h"
#include "datastore/dsdupload.h"

namespace {

// Reported both when the file has no records and when the bounds select none.
const QString kNoRecords = QStringLiteral("No records match the selection criteria.");
const QString kExtracting = QStringLiteral("Extracting records");

// Loads and verifies the file as the Data Store page does; its messages go to standard error.
bool LoadFile(const QString& path, bool scrambled, TDsdFile& file, TCtlPrompts& prompts)
{
    TDsdFile::Options options;
    options.scrambled = scrambled;
    const TDsdLoadReport report = file.Load(path, Dsd::ListedSerialNumber(QFileInfo(path).fileName()), options);
    // If the file loaded, its messages are warnings; otherwise they are errors.
    for (const QString& message : report.messages)
        prompts.Message(report.loaded ? TPromptKind::Warning : TPromptKind::Error, message);
    // A failed load with no messages still tells why, through the witness text, so a failure is
    // never silent.
    if (!report.loaded && report.messages.isEmpty())
        prompts.Message(TPromptKind::Error, report.witnessText);
    return report.loaded;
}

TDsdBounds Bounds(const CtlOptions& options)
{
    TDsdBounds bounds;
    // Record numbers take precedence: if either number is given, any dates are ignored. A missing
    // start becomes 0 and a missing end becomes 4294967295, the largest uint32_t.
    if (options.fromNumber || options.toNumber) {
        bounds.by = TDsdSelectBy::RecordNumber;
        bounds.fromNumber = options.fromNumber.value_or(0);
        bounds.toNumber = options.toNumber.value_or(4294967295u);
    } else if (!options.fromDate.isEmpty() || !options.toDate.isEmpty()) {
        bounds.by = TDsdSelectBy::DateTime;
        // A missing or unparsable date becomes the earliest (0001-01-01 00:00:00) or latest
        // (9999-12-31 23:59:59) bound.
        const QDateTime from =
            CtlDates::Parse(options.fromDate, false).value_or(QDateTime(QDate(1, 1, 1), QTime(0, 0)));
        const QDateTime to =
            CtlDates::Parse(options.toDate, true).value_or(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
        bounds.fromDate = TDsdBounds::Ymd(from.date());
        bounds.fromTime = TDsdBounds::Hms(from.time());
        bounds.toDate = TDsdBounds::Ymd(to.date());
        bounds.toTime = TDsdBounds::Hms(to.time());
    }
    // With no bounds given, the default TDsdBounds is returned unchanged.
    return bounds;
}

} // namespace

int TCtlCommands::DataStoreUpload()
{
    TCtlInstrument& instrument = *m_instrument;
    TDsdUpload upload(instrument.link, instrument.device, instrument.session, m_prompts);
    TDsdUpload::Options options;
    options.programDir = m_dataDir;
    options.scrambled = m_options.scrambled;
    const TDsdUploadResult result = upload.Run(options);
    // A run that did not refresh, or output that already failed, ends in failure; the upload has
    // reported its own errors.
    if (!result.refresh || m_output.Failed())
        return CtlExit::Failed;
    m_output.Line(m_output.Tr(QStringLiteral("Uploaded %1 new records into %2")).arg(result.newCount).arg(result.path));
    m_output.Set("serial", result.serialNumber.trimmed());
    m_output.Set("file", result.path);
    m_output.Set("new_records", qint64(result.newCount));
    return CtlExit::Done;
}

// The whole-file flags and the records that carry a flag, as the page shows them (in red).
int TCtlCommands::DataStoreVerify()
{
    TDsdFile file;
    if (!LoadFile(m_options.operands.first(), m_options.scrambled, file, m_prompts))
        return CtlExit::Failed;
    qint64 flagged = 0;
    // A record counts once however many flags it carries.
    for (uint32_t i = 0; i < file.Count(); ++i)
        flagged += file.Flags(i) != 0 ? 1 : 0;
    m_output.Line(m_output.Tr(QStringLiteral("Records: %1")).arg(file.Count()));
    m_output.Line(m_output.Tr(QStringLiteral("File flags: %1")).arg(file.FileFlags()));
    m_output.Line(m_output.Tr(QStringLiteral("Flagged records: %1")).arg(flagged));
    m_output.Set("records", qint64(file.Count()));
    m_output.Set("file_flags", int(file.FileFlags()));
    // The end flags go only to the structured output, not to the text lines.
    m_output.Set("end_flags", int(file.EndFlags()));
    m_output.Set("flagged", flagged);
    // Only the whole-file flags decide the exit code; flagged records alone still give Done.
    return file.FileFlags() == 0 ? CtlExit::Done : CtlExit::Differences;
}

int TCtlCommands::DataStoreExtract()
{
    TDsdFile file;
    if (!LoadFile(m_options.operands.at(0), m_options.scrambled, file, m_prompts))
        return CtlExit::Failed;
    TDsdSelection selection;
    selection.Parse(file, Bounds(m_options));
    // The file is checked for records before the selection's first and last indices are used.
    if (file.Count() == 0 || selection.Empty()) {
        m_prompts.Message(TPromptKind::Error, kNoRecords);
        return CtlExit::Failed;
    }
    const uint32_t first = selection.FirstIndex();
    const uint32_t last = selection.LastIndex();
    const TDsdCsvResult result = DsdExtractCsv(file, first, last, m_options.operands.at(1), [&](uint32_t index) {
        // The total is computed in uint64_t, so a selection from 0 to 4294967295 gives 4294967296
        // and does not wrap to 0. The callback returns true every time.
        m_output.Progress(kExtracting, index - first, uint64_t(last) - first + 1);
        return true;
    });
    // The progress display is ended before any error message, so the message is not written into
    // the progress line.
    m_output.EndProgress();
    if (!result.error.isEmpty()) {
        m_prompts.Message(TPromptKind::Error, result.error);
        return CtlExit::Failed;
    }
    m_output.Line(
        m_output.Tr(QStringLiteral("Extracted %1 records to %2")).arg(result.written).arg(m_options.operands.at(1)));
    m_output.Set("records", qint64(result.written));
    // FromId and ToId are the selection's bounds; written is the count of records actually put in
    // the CSV.
    m_output.Set("from", qint64(selection.FromId()));
    m_output.Set("to", qint64(selection.ToId()));
    m_output.Set("file", m_options.operands.at(1));
    return CtlExit::Done;
}
