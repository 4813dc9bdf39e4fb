#pragma once
// The as-found backup: when a session has read the instrument's whole menu, the tree is kept as an
// ordinary settings file in a folder of that instrument, so the settings as they were before any
// change are never lost. Files are named by the date and time; the last 50 are kept.
// The program turns the backup off with a configuration key (the caller asks it before writing).

#include <QDateTime>
#include <QString>

class TMenuTree;

class TAsFoundBackup
{
public:
    static constexpr int kKeptFiles = 50;
    // The backups' folder beside config.ini; one folder per instrument below it.
    inline static const QString kFolderName = QStringLiteral("AsFound");
    inline static const QString kNothingRead = QStringLiteral("No settings were read: there is nothing to back up.");

    // `folder`: where the instruments' folders go.
    explicit TAsFoundBackup(QString folder);

    // Writes the tree (and the calibration record, when known) as "<folder>/<serial>/<date>_<time>.RIS",
    // then removes the oldest backups of the instrument beyond the last 50. Empty text on success
    // (with the file's path in `writtenPath`), else the reason; a failed write leaves every older
    // backup as it was.
    QString Write(const TMenuTree& tree, const QString& calibrationRecord, const QString& serialNumber,
                  const QDateTime& when, QString* writtenPath = nullptr) const;

    // The instrument's folder: the serial number, with anything but letters, digits, "-" and "_" made "_".
    QString InstrumentFolder(const QString& serialNumber) const;
    // "yyyy-MM-dd_HH-mm-ss.RIS": names sort as their times do.
    static QString FileName(const QDateTime& when);

private:
    static void Prune(const QString& instrumentFolder);

    QString m_folder;
};
