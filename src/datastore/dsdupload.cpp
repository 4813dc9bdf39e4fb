#include "datastore/dsdupload.h"

#include <filesystem>
#include <system_error>

#include <QFileInfo>

#include "datastore/dsdfileio.h"
#include "datastore/dsdfolder.h"
#include "datastore/dsdline.h"
#include "datastore/dsdtext.h"
#include "device/device.h"
#include "device/session.h"
#include "link/linkengine.h"
#include "link/logcategories.h"
#include "link/progresswindow.h"
#include "link/prompts.h"

namespace {

const QString kNoSerialNumber =
    QStringLiteral("The instrument did not give its serial number, so its records have no file to go into.");
const QString kNoEndMarker = QStringLiteral("The Data Store file does not end with an intact end marker, so it may "
                                            "have been altered or damaged: %1");
const QString kLeftAsItIs = QStringLiteral("The upload was stopped and the Data Store file left as it was: %1");
const QString kNoWorkFile = QStringLiteral("Unable to create temporary work file: %1");
const QString kNoBackupRemoval =
    QStringLiteral("Unable to remove the old Data Store file: %1\n\rLatest uploaded data saved in temporary file: %2");
const QString kNoBackup = QStringLiteral("Cannot rename the old Data Store file: %1\n\rto: %2");
const QString kNoReplace = QStringLiteral("Cannot rename the new temporary Data Store file: %1\n\rto: %2");
const QString kUploadedOne = QStringLiteral("Uploaded 1 new record.");
const QString kUploadedMany = QStringLiteral("Uploaded %1 new records.");
const QString kNothingNew = QStringLiteral("No new records to upload from instrument.");

constexpr int kMinRecordLine = 30; // a shorter line is no record (the empty line after the last LF)

// The leading decimal field of an instrument's record: its record number.
uint32_t LeadingNumber(const QString& text)
{
    const QByteArray bytes = text.toLatin1(); // ends in a NUL, which ends the field
    const char* cursor = bytes.constData();
    return Dsd::ReadNumberField(cursor, 10).value;
}

// Sets the link's silence on "Unknown Error" replies (the instrument's answer after its newest
// record) for as long as it lives.
class SilenceUnknownError
{
public:
    explicit SilenceUnknownError(TLinkEngine& link) : m_link(link) { m_link.SetSilenceUnknownError(true); }
    ~SilenceUnknownError() { m_link.SetSilenceUnknownError(false); }
    SilenceUnknownError(const SilenceUnknownError&) = delete;
    SilenceUnknownError& operator=(const SilenceUnknownError&) = delete;

private:
    TLinkEngine& m_link;
};

// The previous version becomes the backup without the live file ever going away: a second name
// for it where the file system has them, else a copy.
bool MakeBackup(const QString& path, const QString& backup)
{
    std::error_code error;
    std::filesystem::create_hard_link(path.toStdWString(), backup.toStdWString(), error);
    if (!error)
        return true;
    if (Dsd::CopyFileBlocks(path, backup))
        return true;
    QFile::remove(backup);
    return false;
}

// The new file takes the live file's place in one step: the live name never stands empty.
bool ReplaceFile(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(from.toStdWString(), to.toStdWString(), error);
    return !error;
}

} // namespace

// One upload's work file and where it stands.
class TDsdUpload::Work
{
public:
    Work(const QString& path, const Options& options)
        : path(path), temporary(Dsd::TemporaryName(path)), m_file(temporary), m_options(options)
    {
    }
    ~Work()
    {
        m_file.close();
        if (!m_keep)
            QFile::remove(temporary); // by name: a file whose last write failed refuses to remove itself
    }

    // A copy of the live file, to be written from its end marker on; false when the live file
    // does not end with an intact one (`reason` says so) or the copy cannot be made.
    bool Continue(QString& reason)
    {
        if (!Dsd::CopyFileBlocks(path, temporary)) {
            reason = kNoWorkFile.arg(temporary);
            return false;
        }
        const OldFileInfo old = DsdUploadGetOldFileInfo(temporary, m_options.scrambled, m_options.trace);
        if (!old.foundEndMarker) {
            reason = kNoEndMarker.arg(path) + QStringLiteral("\n\r") + kLeftAsItIs.arg(path);
            return false;
        }
        if (!m_file.open(QIODevice::ReadWrite) || !m_file.resize(old.markerStart) || !m_file.seek(old.markerStart)) {
            reason = kNoWorkFile.arg(temporary);
            return false;
        }
        lastSeq = old.lastSeq;
        lastNumber = old.lastNumber;
        return true;
    }
    bool Begin()
    {
        lastSeq = 0;
        lastNumber = 0;
        return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }

    // Appends one record; false (with `reason`) when it could not be stored whole.
    bool Append(const QString& recordText, QString& reason)
    {
        if (!Write(lastSeq + 1, recordText, reason))
            return false;
        ++lastSeq;
        ++newCount;
        return true;
    }
    bool AppendEndMarker(uint32_t lastRecordNumber, QString& reason)
    {
        return Write(lastSeq, Dsd::EndMarkerText(lastRecordNumber), reason);
    }
    void Close() { m_file.close(); }
    // The work file is the live file's new version (or, when the swap failed, the user's copy).
    void Keep() { m_keep = true; }

    const QString path;
    const QString temporary;
    uint32_t lastSeq = 0;
    uint32_t lastNumber = 0; // the resume point: the newest record the file held
    uint32_t newCount = 0;

private:
    bool Write(uint32_t sequence, const QString& recordText, QString& reason)
    {
        reason = Dsd::DsdRecordWriteToFile(m_file, sequence, recordText, m_options.scrambled, m_options.trace);
        if (reason.isEmpty())
            return true;
        reason += QStringLiteral("\n\r") + kLeftAsItIs.arg(path);
        return false;
    }

    QFile m_file;
    const Options& m_options;
    bool m_keep = false;
};

TDsdUpload::TDsdUpload(TLinkEngine& link, TDevice& device, TInstrumentSession& session, TPrompts& prompts)
    : m_link(link), m_device(device), m_session(session), m_prompts(prompts)
{
}

TDsdUploadResult TDsdUpload::Run(const Options& options)
{
    if (m_running)
        return {};
    m_running = true;
    TDsdUploadResult result;
    {
        TProgressWindow& progress = m_prompts.ProgressWindow();
        TProgressScope hidden(progress);
        progress.SetRange(0, 100000);
        progress.ShowProgress(QStringLiteral("Initialising..."), {}, {});
        if (CheckLink() && PrepareFolder(options))
            result = Upload(options);
    }
    m_running = false;
    return result;
}

bool TDsdUpload::CheckLink()
{
    if (!m_link.IsConnected()) {
        m_prompts.ProgressWindow().HideProgress();
        m_prompts.Message(TPromptKind::Error, TDsdUpload::kNotOpen);
        return false;
    }
    if (!m_session.CheckInstrument()) {
        m_prompts.ProgressWindow().HideProgress();
        m_prompts.Message(TPromptKind::Error, TDsdUpload::kUnknownType);
        return false;
    }
    return true;
}

bool TDsdUpload::PrepareFolder(const Options& options)
{
    const QString folder = Dsd::DataStoreFolder(options.programDir);
    qCDebug(lcDataStore).noquote() << folder;
    m_prompts.ProgressWindow().ShowProgress(QStringLiteral("Checking Data Store..."), {}, {});
    if (!Dsd::CreateDataStoreFolder(options.programDir)) {
        m_prompts.ProgressWindow().HideProgress();
        m_prompts.Message(TPromptKind::Error, TDsdUpload::kNoFolder.arg(options.programDir));
        return false;
    }
    qCDebug(lcDataStore).noquote() << folder + QStringLiteral(" ..... setup OK"); // hidden by its leading dot
    return true;
}

// "Next record" moves the instrument's cursor on. When its reply is lost (dropped, damaged or
// late) the link asks again and the cursor moves twice: the record in between would be missing
// from the file without a word. A record that does not follow `lastRead` is therefore read by its
// number instead, which leaves the cursor on it. A true gap in the instrument's numbers is taken
// as it is; a record at or before `lastRead` (the cursor somewhere else) ends the upload.
bool TDsdUpload::FollowsOn(uint32_t lastRead, QString& text)
{
    const uint32_t number = LeadingNumber(text);
    if (lastRead == 0 || number == lastRead + 1)
        return true;
    QString missed;
    if (m_device.SelectRecord(lastRead + 1, missed) && LeadingNumber(missed) == lastRead + 1) {
        text = missed;
        return true;
    }
    return number > lastRead && m_device.SelectRecord(number, missed) && LeadingNumber(missed) == number;
}

TDsdUploadResult TDsdUpload::Upload(const Options& options)
{
    TProgressWindow& progress = m_prompts.ProgressWindow();
    m_device.ReadDataStoreInfo();
    if (InfoRead)
        InfoRead();
    const QString serialNumber = m_device.SerialNumber();
    auto stop = [&](const QString& reason) {
        progress.HideProgress();
        m_prompts.Message(TPromptKind::Error, reason);
        return TDsdUploadResult{};
    };
    if (serialNumber.isEmpty())
        return stop(kNoSerialNumber);

    Work work(Dsd::DsdIsnToDataStoreName(Dsd::DataStoreFolder(options.programDir), serialNumber), options);
    qCDebug(lcDataStore).noquote() << QStringLiteral("Checking:\"%1\"").arg(work.temporary);
    const bool existed = QFileInfo::exists(work.path);
    QString reason;
    if (existed ? !work.Continue(reason) : !work.Begin())
        return stop(existed ? reason : kNoWorkFile.arg(work.temporary));
    if (options.trace && work.lastSeq == Dsd::kAnySequence)
        work.lastSeq = 0;

    SilenceUnknownError silenced(m_link);
    uint32_t newest = 0xFFFFFFFF;
    QString text;
    if (m_device.ReadNewestRecord(text))
        newest = LeadingNumber(text);
    if (existed) {
        m_device.SelectRecord(work.lastNumber, text); // the next read gives the record after it
    } else if (m_device.ReadOldestRecord(text)) {
        if (!work.Append(DsdRecordFixFormatting(text), reason))
            return stop(reason);
        work.lastNumber = LeadingNumber(text);
    }
    // The end marker names the newest record stored, so that the next upload resumes after it.
    uint32_t lastRead = work.lastNumber;

    progress.ClearCancelled();
    progress.SetRange(work.lastNumber, newest);
    progress.ShowProgress(QStringLiteral("Instrument Serial Number: %1").arg(serialNumber),
                          QStringLiteral("Uploading Records from %1 to %2").arg(work.lastNumber).arg(newest), {});
    while (m_device.ReadNextRecord(text)) {
        if (!FollowsOn(lastRead, text))
            break; // the instrument's cursor was lost: what was read is kept, and the next upload resumes
        lastRead = LeadingNumber(text);
        const QString record = DsdRecordFixFormatting(text);
        progress.UpdateProgress(record, lastRead);
        if (!work.Append(record, reason))
            return stop(reason);
        if (progress.Cancelled())
            break;
    }

    TDsdUploadResult result;
    result.refresh = true;
    result.serialNumber = serialNumber;
    result.path = work.path;
    result.newCount = work.newCount;
    if (work.newCount == 0) {
        progress.HideProgress();
        m_prompts.Message(TPromptKind::Information, kNothingNew);
        return result;
    }
    if (!work.AppendEndMarker(lastRead, reason))
        return stop(reason);
    work.Close();

    const QString backup = Dsd::BackupName(work.path);
    if (QFileInfo::exists(backup) && !QFile::remove(backup)) {
        work.Keep();
        return stop(kNoBackupRemoval.arg(backup, work.temporary));
    }
    if (existed && !MakeBackup(work.path, backup)) {
        work.Keep();
        return stop(kNoBackup.arg(work.path, backup));
    }
    if (!ReplaceFile(work.temporary, work.path)) {
        work.Keep();
        return stop(kNoReplace.arg(work.temporary, work.path));
    }
    work.Keep();
    result.statusText = work.newCount == 1 ? kUploadedOne : kUploadedMany.arg(work.newCount);
    progress.HideProgress();
    m_prompts.Message(TPromptKind::Information, result.statusText);
    return result;
}

QString TDsdUpload::DsdRecordFixFormatting(const QString& text)
{
    QString fixed;
    fixed.reserve(text.size());
    bool afterSeparator = false;
    for (const QChar c : text) {
        if (afterSeparator && c == u' ')
            continue;
        fixed += c;
        if (c == u',')
            afterSeparator = true;
        else if (c != u'-')
            afterSeparator = false;
    }
    const QString date = Dsd::FieldAt(fixed, 2);
    const QString time = Dsd::FieldAt(fixed, 3);
    fixed = Dsd::ReplaceFieldAt(fixed, 2, date.mid(0, 4) + date.mid(5, 2) + date.mid(8, 2));
    return Dsd::ReplaceFieldAt(fixed, 3, time.mid(0, 2) + time.mid(3, 2) + time.mid(6, 2));
}

TDsdUpload::OldFileInfo TDsdUpload::DsdUploadGetOldFileInfo(const QString& path, bool scrambled, bool trace)
{
    OldFileInfo info;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(file.size()))
        return info;
    // The file ends with an LF, so the first line back is empty; the one before it must be the
    // end marker: anything after a marker, or a last record without one, is left for the user to see.
    const Dsd::LastLine empty = Dsd::ReadLastLine(file);
    if (!empty.line.isEmpty() || empty.atStart)
        return info;
    const Dsd::LastLine last = Dsd::ReadLastLine(file);
    if (last.line.size() < kMinRecordLine)
        return info;
    const Dsd::LineFields fields = Dsd::ParseStoredLine(last.line.constData(), size_t(last.line.size()), scrambled);
    if (trace)
        qCDebug(lcDataStore).noquote() << QStringLiteral("OK?:0x%1 clen:%2 seq:%3 ID:%4 YMD:%5 HMS:%6")
                                              .arg(QString::number(fields.flags, 16).toUpper(), 2, QChar(u'0'))
                                              .arg(last.line.size())
                                              .arg(fields.sequence)
                                              .arg(fields.number)
                                              .arg(fields.date)
                                              .arg(fields.time);
    if (fields.flags != 0 || !fields.IsEndMarker())
        return info;
    info.foundEndMarker = true;
    info.lastSeq = fields.sequence;
    info.lastNumber = fields.number;
    info.markerStart = last.atStart ? 0 : file.pos() + 1;
    return info;
}
