/*
 * Keeps as-found copies of a read menu tree as settings files, one subfolder per instrument. Write
 * turns the serial number into a folder name, picks a time-stamped file name that is not taken
 * yet, and hands the tree and calibration record to SettingsWriter. Only after that write succeeds
 * does it call Prune. Prune lists the folder's files by name, which for these names is their time
 * order, and deletes the oldest beyond kKeptFiles.
 */
#include "device/asfoundbackup.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "device/menutree.h"
#include "device/settingswriter.h"

namespace {

const QString kUnknownSerial = QStringLiteral("unknown");

const QRegularExpression& BackupName()
{
    // Only names of exactly this shape count as backups, so other files in the folder are never
    // pruned.
    static const QRegularExpression pattern(QStringLiteral(R"(^\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.RIS$)"));
    return pattern;
}

} // namespace

TAsFoundBackup::TAsFoundBackup(QString folder) : m_folder(std::move(folder)) {}

QString TAsFoundBackup::InstrumentFolder(const QString& serialNumber) const
{
    QString name = serialNumber.trimmed();
    // " AB/12 " is trimmed to "AB/12" and becomes the folder "AB_12"; non-ASCII letters are
    // replaced as well.
    for (QChar& c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'-' && c != u'_')
            c = u'_';
    }
    return QDir(m_folder).filePath(name.isEmpty() ? kUnknownSerial : name);
}

QString TAsFoundBackup::FileName(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + SettingsWriter::kExtension;
}

QString TAsFoundBackup::Write(const TMenuTree& tree, const QString& calibrationRecord, const QString& serialNumber,
                              const QDateTime& when, QString* writtenPath) const
{
    if (tree.IsEmpty())
        return kNothingRead;
    const QString folder = InstrumentFolder(serialNumber);
    if (!QDir().mkpath(folder))
        return QStringLiteral("Could not create the backup folder \"%1\".").arg(folder);
    // Two backups within one second keep both: the later one takes the next free second.
    QDateTime stamp = when;
    QString path = QDir(folder).filePath(FileName(stamp));
    // This is a loop because the next second may be taken too.
    while (QFileInfo::exists(path)) {
        stamp = stamp.addSecs(1);
        path = QDir(folder).filePath(FileName(stamp));
    }
    if (const QString error = SettingsWriter::Write(path, SettingsWriter::Lines(tree, calibrationRecord));
        !error.isEmpty())
        return error;
    if (writtenPath)
        *writtenPath = path;
    Prune(folder);
    return {};
}

void TAsFoundBackup::Prune(const QString& instrumentFolder)
{
    QDir dir(instrumentFolder);
    QStringList backups;
    for (const QString& name :
         dir.entryList({QStringLiteral("*") + SettingsWriter::kExtension}, QDir::Files, QDir::Name)) {
        if (BackupName().match(name).hasMatch())
            backups << name;
    }
    // The names sort oldest first, so with 53 backups i runs from 0 to 2 and the three oldest are
    // removed.
    for (qsizetype i = 0; i + kKeptFiles < backups.size(); ++i)
        dir.remove(backups.at(i));
}
