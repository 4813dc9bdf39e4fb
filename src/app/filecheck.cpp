/*
 * Builds the file check list and its text report. Each entry pairs a one-word kind with a native
 * path and whether it exists, as a file, or as a folder for the data folder. The paths come from
 * the configuration, and the report puts a mode line before one line per entry.
 */
#include "app/filecheck.h"

#include <QDir>
#include <QFileInfo>

#include "app/dmViewer.h"
#include "lang/LumsLang.h"
#include "mimic/displayrecord.h"

QString ProgramLanguageFile(const TdatViewer& config, const QString& programFile)
{
    // Only the program's bare file name is kept, e.g. /usr/bin/n7viewer looks up SharedDir plus
    // "n7viewer".
    return TLumsLanguageComp::LanguageFileFor(config.SharedDir() + QFileInfo(programFile).fileName());
}

QList<TCheckedFile> CheckProgramFiles(const TdatViewer& config, const QString& programFile)
{
    // Found means a regular file, so a folder of that name is listed as missing.
    const auto file = [](const QString& what, const QString& path) {
        return TCheckedFile{what, QDir::toNativeSeparators(path), QFileInfo(path).isFile()};
    };
    const QDir shared(config.SharedDir());
    QList<TCheckedFile> files{
        {"config.ini", QDir::toNativeSeparators(config.IniPath()), config.IniPresent()},
        {"data-folder", QDir::toNativeSeparators(config.DataDir()), QFileInfo(config.DataDir()).isDir()},
        file("panel-picture", config.InstrumentImageFile()),
        file("lcd-map", shared.filePath(TDisplayRecords::kSixDigitMap)),
        file("lcd-map", shared.filePath(TDisplayRecords::kFourteenSegmentMap)),
        file("key-map", shared.filePath(TDisplayRecords::kKeyMap)),
        file("language-file", ProgramLanguageFile(config, programFile)),
    };
    const QStringList tokens = shared.entryList({"token_*.tok"}, QDir::Files, QDir::Name);
    for (const QString& name : tokens)
        files << file("token-file", shared.filePath(name));
    // With no token file present, the pattern itself is listed as missing, so the report still
    // shows where they were sought.
    if (tokens.isEmpty())
        files << TCheckedFile{"token-file", QDir::toNativeSeparators(shared.filePath("token_*.tok")), false};
    return files;
}

QString FileCheckReport(const TdatViewer& config, const QList<TCheckedFile>& files)
{
    const QString line = QStringLiteral("%1 %2 %3\n");
    // "mode   ", "error  ", "found  " and "missing" are all seven characters, so the columns line
    // up.
    QString report = line.arg("mode   ", config.Installed() ? "installed" : "portable",
                              QDir::toNativeSeparators(config.SharedDir()));
    if (!config.LoadError().isEmpty())
        report += line.arg("error  ", "config.ini", config.LoadError());
    for (const TCheckedFile& file : files)
        report += line.arg(file.found ? "found  " : "missing", file.what, file.path);
    return report;
}
