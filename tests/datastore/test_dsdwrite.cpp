// Writing data store files: the lines an upload appends load clean in both forms, a line that
// could not be read back is refused, a full disk is reported; walking a file backwards, copying
// it, and extracting its records to CSV.

#include <QDir>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "datastore/dsdcsv.h"
#include "datastore/dsdfileio.h"
#include "link/tracesink.h"
#include "tests/datastore/dsdfiles.h"

#ifdef Q_OS_LINUX
#include "common/filesizelimit.h"
#endif

namespace {

// Records 1..count and the end marker appended as an upload does.
QString WriteRecords(QFile& file, uint32_t count, bool scrambled)
{
    // Each record is written through the same call an upload uses, and the first refusal or write
    // error stops the loop and is returned unchanged.
    for (uint32_t k = 1; k <= count; ++k)
        if (QString error = Dsd::DsdRecordWriteToFile(file, k, WeighingText(k), scrambled); !error.isEmpty())
            return error;
    // The end marker is built from the last record's number, so a file of count records closes
    // with a marker for count.
    return Dsd::DsdRecordWriteToFile(file, count, Dsd::EndMarkerText(count), scrambled);
}

} // namespace

TEST(DsdWrite, AppendedLinesLoadCleanInBothForms)
{
    for (const bool scrambled : {false, true}) {
        QTemporaryDir dir;
        const QString path = dir.filePath("records");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QStringList trace;
        {
            QLoggingCategory::setFilterRules("n7.datastore.debug=true");
            const TTraceSink sink("n7.datastore", [&trace](const QString& line) { trace << line; });
            EXPECT_EQ(Dsd::DsdRecordWriteToFile(file, 1, WeighingText(1), scrambled, true), "");
            QLoggingCategory::setFilterRules("n7.datastore.debug=false");
        }
        EXPECT_EQ(trace.size(), 1);
        // The traced text is the plain form of the line even when the stored bytes are scrambled.
        EXPECT_TRUE(trace.value(0).endsWith(">>>:\"" + Dsd::FormatLine(1, WeighingText(1), false).bytes + "\""));
        file.close();
        // Reopening with WriteOnly truncates the file, which drops the traced line before the
        // thirty records are written from the start.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(WriteRecords(file, 30, scrambled), "");
        file.close();
        EXPECT_EQ(ReadFile(path), Stored(CleanLines(30), scrambled));

        TDsdFile loaded;
        TDsdFile::Options options;
        // The loader has to be told which form the file holds; the bytes alone are not used to
        // decide.
        options.scrambled = scrambled;
        EXPECT_TRUE(loaded.Load(path, "1234", options).loaded);
        EXPECT_EQ(loaded.Count(), 30u);
        EXPECT_EQ(loaded.FileFlags(), 0);
        // Index 29 is the last of thirty records, and its number is 30.
        EXPECT_EQ(loaded.Number(29), 30u);
    }
}

TEST(DsdWrite, RefusalsAndAFullDiskAreReported)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("records"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(Dsd::DsdRecordWriteToFile(file, 1, WeighingText(1), true), "");
    const qint64 size = file.size();
    // Two characters plus 250 nines is well past the 199-byte limit, so the line is refused before
    // anything reaches the file.
    EXPECT_TRUE(Dsd::DsdRecordWriteToFile(file, 2, "2," + QString(250, '9'), true).startsWith("Record too long"));
    EXPECT_EQ(file.size(), size); // nothing of it written
#ifdef Q_OS_LINUX
    QString error;
    {
        // The size limit leaves room for only 10 more bytes, too few for a second line; it is
        // lifted when the block ends, before the message is checked.
        const FileSizeLimit fullDisk(rlim_t(size + 10));
        error = Dsd::DsdRecordWriteToFile(file, 2, WeighingText(2), true);
    }
    EXPECT_TRUE(error.startsWith("Could not write \"" + file.fileName() + "\"")) << error.toStdString();
#endif
}

TEST(DsdFileIo, ReadsLinesBackwardsFromTheEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lines");
    // 311 bytes in all: two short lines, one CRLF, a 300-byte run with no line end, and a final
    // LF.
    WriteFile(path, "a\nbb\r\n" + QByteArray(300, 'c') + "\nddd\n");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.seek(file.size()));
    const QList<std::pair<QByteArray, bool>> expected{
        {"", false}, {"ddd", false}, {QByteArray(256, 'c'), true}, // no LF among the 256 bytes before
    };
    for (const auto& [line, atStart] : expected) {
        const Dsd::LastLine last = Dsd::ReadLastLine(file);
        EXPECT_EQ(last.line, line);
        EXPECT_EQ(last.atStart, atStart);
    }
    EXPECT_EQ(file.pos(), 0);

    // Offset 6 lies just past the LF of "bb\r\n", so the first read from there is the empty line
    // that follows it.
    ASSERT_TRUE(file.seek(6)); // after "bb\r\n"
    EXPECT_EQ(Dsd::ReadLastLine(file).line, "");
    const Dsd::LastLine bb = Dsd::ReadLastLine(file);
    EXPECT_EQ(bb.line, "bb"); // the CR dropped
    const Dsd::LastLine a = Dsd::ReadLastLine(file);
    EXPECT_EQ(a.line, "a");
    // The read that reaches offset 0 reports atStart.
    EXPECT_TRUE(a.atStart);
}

TEST(DsdFileIo, CopiesFilesInBlocks)
{
    QTemporaryDir dir;
    QByteArray bytes(600000, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 % 251);
    WriteFile(dir.filePath("from"), bytes);
    // The destination already holds other bytes; after the copy it must equal the source exactly.
    WriteFile(dir.filePath("to"), "older and longer than nothing");
    EXPECT_TRUE(Dsd::CopyFileBlocks(dir.filePath("from"), dir.filePath("to")));
    EXPECT_EQ(ReadFile(dir.filePath("to")), bytes);
    EXPECT_FALSE(Dsd::CopyFileBlocks(dir.filePath("missing"), dir.filePath("to2")));
    EXPECT_FALSE(Dsd::CopyFileBlocks(dir.filePath("from"), dir.filePath("no/such/folder")));
}

TEST(DsdCsv, ExtractsTheSelectionWithTheClosingLine)
{
    QList<QByteArray> lines = CleanLines(5);
    // Record 3's bytes change but its stored checksum does not, so its CSV line is marked RECORD
    // TAMPER.
    lines[2].replace(",kg,", ",lb,");
    // Without the end marker the extract closes with the FILE INCOMPLETE line.
    lines.removeLast(); // no end marker
    const LoadedBytes loaded(Stored(lines, true), true);
    QTemporaryDir dir;
    const QString csv = dir.filePath("Instrument_1234.csv");
    // Indices 1 to 3 inclusive select records 2, 3 and 4, so three lines are written.
    const TDsdCsvResult result = DsdExtractCsv(loaded.file, 1, 3, csv);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.written, 3u);
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(ReadFile(csv), "2,1 Mar 2024,07:20:14,1074,kg,GROSS,26,kg,TARE,3,p\r\n"
                             "*****,RECORD TAMPER,3,1 Mar 2024,07:30:21,1111,lb,GROSS,39,lb,TARE,4,p\r\n"
                             "4,1 Mar 2024,07:40:28,1148,kg,GROSS,52,kg,TARE,5,p\r\n"
                             "*****,TAMPER: FILE INCOMPLETE\r\n"); // the C locale's formats

    // A first index past the last selects nothing, yet the file is rewritten and holds the closing
    // line alone.
    EXPECT_EQ(DsdExtractCsv(loaded.file, 4, 2, csv).written, 0u); // nothing selected: the closing line alone
    EXPECT_EQ(ReadFile(csv), "*****,TAMPER: FILE INCOMPLETE\r\n");

    const TDsdCsvResult refused = DsdExtractCsv(loaded.file, 0, 4, dir.filePath("no/such/folder.csv"));
    EXPECT_TRUE(refused.error.startsWith("Could not write")) << refused.error.toStdString();
}

TEST(DsdCsv, CancelKeepsWhatWasExtracted)
{
    const LoadedBytes loaded(Stored(CleanLines(45000), false), false);
    QTemporaryDir dir;
    const QString csv = dir.filePath("all.csv");
    QList<uint32_t> reached;
    // The callback runs after each 20000 records, at indices 19999 and 39999; returning false on
    // the second call cancels the extract.
    const TDsdCsvResult result = DsdExtractCsv(loaded.file, 0, loaded.file.Count() - 1, csv, [&](uint32_t index) {
        reached << index;
        return reached.size() < 2;
    });
    EXPECT_EQ(reached, (QList<uint32_t>{19999, 39999}));
    EXPECT_TRUE(result.cancelled);
    // The 40000 lines written before the cancel stay in the file.
    EXPECT_EQ(result.written, 40000u);
    EXPECT_EQ(ReadFile(csv).count("\r\n"), 40000);
}
