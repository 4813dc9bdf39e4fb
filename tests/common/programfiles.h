#pragma once
// The files the build puts beside the program (the panel picture, the LCD and key pixel maps, the
// language file), for a test's program folder: the main window then renders its mimics from a
// real installation. Test targets that use them depend on `panel_files` and `n7viewer_lang`.

#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

inline void CopyPanelFiles(const QString& programDir)
{
    const QDir built(qEnvironmentVariable("N7_BIN_DIR"));
    for (const char* name : {"panel.jpg", "N7_107.kb2", "N7_110.kb2", "p081_keys.kb2"}) {
        const QString target = QDir(programDir).filePath(name);
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(built.filePath(name), target)) << name;
    }
}

// The language file the build ships beside the program.
inline QString ShippedLanguageFile()
{
    return QDir(qEnvironmentVariable("N7_BIN_DIR")).filePath("n7viewer.lang");
}
