#pragma once
// "--check-files": the files the program reads and the folders it writes, where this run finds them,
// so a broken installation can be told apart from a broken instrument before a window opens.

#include <QList>
#include <QString>

class TdatViewer;

struct TCheckedFile
{
    QString what; // one word: "config.ini", "panel-picture", "lcd-map", ...
    QString path;
    bool found = false;
};

// The language file of the program file `programFile`, among the files the program ships.
QString ProgramLanguageFile(const TdatViewer& config, const QString& programFile);

// Each file and folder of the run configured by `config`, with whether it is there.
QList<TCheckedFile> CheckProgramFiles(const TdatViewer& config, const QString& programFile);

// One line a file: "found" or "missing", what it is, its path. First "mode" with "installed" or
// "portable" and the folder of the shipped files; when config.ini could not be read or placed,
// "error", "config.ini" and why.
QString FileCheckReport(const TdatViewer& config, const QList<TCheckedFile>& files);
