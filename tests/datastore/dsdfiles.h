#pragma once
// Data store files for tests: the lines of a clean file as an upload writes them, and loading
// bytes as a file.

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/testfiles.h"
#include "datastore/dsdfile.h"
#include "datastore/dsdline.h"

// Record `k` of a small weighbridge, as stored: number, date, time, gross, tare, operator.
inline QString WeighingText(uint32_t k)
{
    return QString("%1,202403%2,%3,%4,kg,GROSS,%5,kg,TARE,%6,p")
        .arg(k)
        .arg(1 + k / 40, 2, 10, QChar('0'))
        .arg(70000 + k % 40 * 1007, 6, 10, QChar('0'))
        .arg(1000 + k * 37 % 9000)
        .arg(k * 13 % 500)
        .arg(k % 7 + 1);
}

// The plain lines (no LF) of a clean file of records 1..count: sequences 1..count, then the end
// marker repeating the last sequence and record number.
inline QList<QByteArray> CleanLines(uint32_t count)
{
    QList<QByteArray> lines;
    for (uint32_t k = 1; k <= count; ++k)
        lines << Dsd::FormatLine(k, WeighingText(k), false).bytes;
    lines << Dsd::FormatLine(count, Dsd::EndMarkerText(count), false).bytes;
    return lines;
}

// The file's bytes: each line with its LF, scrambled first when asked.
inline QByteArray Stored(const QList<QByteArray>& lines, bool scrambled)
{
    QByteArray bytes;
    for (QByteArray line : lines) {
        if (scrambled)
            Dsd::ScrambleLine(line.data(), size_t(line.size()));
        bytes += line + '\n';
    }
    return bytes;
}

// Writes bytes to a file in a folder of its own and loads them.
class LoadedBytes
{
public:
    explicit LoadedBytes(const QByteArray& bytes, bool scrambled = false, int ranges = 1)
    {
        QLoggingCategory::setFilterRules("n7.datastore.debug=false"); // the debug window's lines
        WriteFile(Path(), bytes);
        TDsdFile::Options options;
        options.scrambled = scrambled;
        options.ranges = ranges;
        report = file.Load(Path(), "      1234", options);
    }
    QString Path() const { return m_dir.filePath(".isn.bbbbbbdfgj"); }

    TDsdFile file;
    TDsdLoadReport report;

private:
    QTemporaryDir m_dir;
};
