// Loading and verifying a data store file: every alteration of records, their order or count, and
// of the end marker is flagged, a file the program writes loads clean, and each record reads back
// as the page and the extracts show it.

#include <functional>

#include <QLocale>
#include <gtest/gtest.h>

#include "datastore/dsdcrc.h"
#include "datastore/dsdreader.h"
#include "datastore/dsdtext.h"
#include "tests/datastore/dsdedgecases.h"
#include "tests/datastore/dsdfiles.h"

namespace {

using namespace DsdEdgeCases;

// Collects the loader's flags for each record in index order, so a test can compare them with an
// edge case's recordFlags as one vector. The vector's length is Count(), so a record lost or added
// shows up as a size mismatch.
std::vector<uint8_t> RecordFlags(const TDsdFile& file)
{
    std::vector<uint8_t> flags;
    for (uint32_t i = 0; i < file.Count(); ++i)
        flags.push_back(file.Flags(i));
    return flags;
}

} // namespace

// Each case in both stored forms, verified whole and cut into four ranges that the cores share.
TEST(DsdFileLoad, FlagsEveryEdgeCaseAsSpecified)
{
    // Each edge case runs four times: plain and scrambled, in one range and in four. The table
    // gives one set of expected flags for all four runs, so neither the stored form nor the range
    // count may change any flag.
    for (const EdgeCase& c : EdgeCases())
        for (const bool scrambled : {false, true})
            for (const int ranges : {1, 4}) {
                SCOPED_TRACE(std::string(c.what) + (scrambled ? ", scrambled" : ", plain") + ", ranges " +
                             std::to_string(ranges));
                // Each run starts from a fresh five-record clean file, because alter edits the
                // list in place.
                Lines lines = CleanLines(5);
                c.alter(lines);
                const LoadedBytes loaded(Stored(lines, scrambled), scrambled, ranges);
                // A tampered, cut or empty file still loads. What it shows is reported through the
                // flags, not by refusing the file.
                EXPECT_TRUE(loaded.report.loaded);
                EXPECT_EQ(RecordFlags(loaded.file), c.recordFlags);
                EXPECT_EQ(loaded.file.EndFlags(), c.endFlags);
                EXPECT_EQ(loaded.file.FileFlags(), c.fileFlags);
            }
}

TEST(DsdFileLoad, TellsTheUserWhatItFound)
{
    // Three clean scrambled records: no alert, no messages and an empty closing line.
    const LoadedBytes clean(Stored(CleanLines(3), true), true);
    EXPECT_EQ(clean.report.statusText, "Found 3 records");
    EXPECT_FALSE(clean.report.statusAlert);
    EXPECT_EQ(clean.report.messages, QStringList{});
    EXPECT_EQ(clean.file.ClosingLine(), "");

    // An empty file loads with no records. The report raises the tampering alert with a count of
    // 0, and the closing line carries the incomplete-file text.
    const LoadedBytes empty("", true);
    EXPECT_EQ(empty.report.statusText, "***** FILE SHOWS EVIDENCE OF TAMPERING *****");
    EXPECT_TRUE(empty.report.statusAlert);
    EXPECT_EQ(empty.report.messages, QStringList{"***** FILE SHOWS EVIDENCE OF TAMPERING *****\r\n found 0 records"});
    EXPECT_EQ(empty.file.ClosingLine(), "*****,TAMPER: FILE INCOMPLETE");

    // Removing index 2 of three records deletes the newest record, so the end marker repeats a
    // sequence the file no longer ends on.
    Lines lines = CleanLines(3);
    lines.removeAt(2);
    EXPECT_EQ(LoadedBytes(Stored(lines, true), true).file.ClosingLine(), "*****,TAMPER: END MARKER");

    // Read with the other setting, every line of either form is flagged.
    for (const bool scrambled : {false, true}) {
        // Lines written in one form and read as the other must flag every record and the file.
        const LoadedBytes misread(Stored(CleanLines(20), scrambled), !scrambled);
        for (uint32_t i = 0; i < misread.file.Count(); ++i)
            EXPECT_NE(misread.file.Flags(i), 0) << i;
        EXPECT_NE(misread.file.FileFlags(), 0);
    }
}

TEST(DsdFileLoad, RefusesWhatItCannotLoad)
{
    QTemporaryDir dir;
    TDsdFile file;
    // For a path that does not exist, the witness text names the path and is the only message.
    TDsdLoadReport report = file.Load(dir.filePath("missing"), "1234", {});
    EXPECT_FALSE(report.loaded);
    EXPECT_EQ(report.witnessText, "Error: file did not open properly: " + dir.filePath("missing"));
    EXPECT_EQ(report.messages, QStringList{report.witnessText});

    const QString big = dir.filePath("big");
    WriteFile(big, Stored(CleanLines(3), true));
    TDsdFile::Options small;
    // Three stored records and their end marker exceed 100 bytes, so the load is refused and no
    // records are kept.
    small.maxSize = 100;
    report = file.Load(big, "1234", small);
    EXPECT_FALSE(report.loaded);
    EXPECT_EQ(report.messages, QStringList{"file size exceeds max allowed (100)"});
    EXPECT_EQ(file.Count(), 0u);
    small.maxSize = QFileInfo(big).size();
    EXPECT_TRUE(file.Load(big, "1234", small).loaded); // the limit itself is allowed
    EXPECT_EQ(file.Count(), 3u);
}

TEST(DsdRecordText, ReadsAsThePageShowsIt)
{
    Lines lines = CleanLines(3);
    // Record 2's payload is changed after FormatLine computed its checksum, so it reads back with
    // the RECORD TAMPER prefix.
    lines[0] = Dsd::FormatLine(1, "1,20080218,152521,2975,kg,GROSS,0,kg,TARE,19,p", false).bytes;
    lines[1] =
        Dsd::FormatLine(2, "2,20080218,152600,2975,kg,GROSS,0,kg,TARE,19,p", false).bytes.replace("2975", "2976");
    // The expected text shows this payload exactly as stored: the invalid date and time are not
    // reformatted, and the blanks around 17 are kept.
    lines[2] = Dsd::FormatLine(3, "3,20081345,256100,  17 ,kg", false).bytes; // no day, no time of day
    const LoadedBytes loaded(Stored(lines, true), true);
    TDsdRecordReader reader(loaded.file);
    // A British locale gives dates as day/month/year and times as hh:mm:ss, as in the expected
    // texts.
    TDsdRecordFormatter british(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QStringList texts;
    for (uint32_t i = 0; i < loaded.file.Count(); ++i) {
        TDsdTextBuffer text;
        // ASSERT stops at the first record that fails to read and prints the reader's error.
        ASSERT_TRUE(reader.AppendText(i, british, text)) << reader.Error().toStdString();
        texts << QString::fromUtf8(text.ToByteArray());
    }
    EXPECT_EQ(texts, (QStringList{"1,18/02/2008,15:25:21,2975,kg,GROSS,0,kg,TARE,19,p",
                                  "*****,RECORD TAMPER,2,18/02/2008,15:26:00,2976,kg,GROSS,0,kg,TARE,19,p",
                                  "3,20081345,256100,  17 ,kg"}));

    // The flags are named in the order file, record, format, each followed by a comma. 16 alone
    // gives the incomplete-file text with no comma.
    EXPECT_EQ(TDsdRecordFormatter::FlagsPrefix(1 | 2 | 4), "*****,FILE TAMPER,RECORD TAMPER,RECORD FORMAT,");
    EXPECT_EQ(TDsdRecordFormatter::FlagsPrefix(16), "*****,TAMPER: FILE INCOMPLETE");
    EXPECT_EQ(loaded.file.RecordText(3), ""); // beyond the last record
    EXPECT_FALSE(loaded.file.RecordText(0).isEmpty());
}

TEST(DsdRecordText, RefusesAFileThatChangedSinceItWasLoaded)
{
    const LoadedBytes loaded(Stored(CleanLines(3), true), true);
    // Overwrites the loaded file with four records, so its bytes no longer match what was indexed.
    WriteFile(loaded.Path(), Stored(CleanLines(4), true));
    TDsdRecordReader reader(loaded.file);
    QByteArray line;
    EXPECT_FALSE(reader.Line(0, line));
    EXPECT_TRUE(reader.Error().startsWith("The data store file has changed since it was loaded"));
    EXPECT_EQ(loaded.file.RecordText(0), "");
}

// Ranges cut anywhere, down to one line each and ranges with none, give the same index.
TEST(DsdFileLoad, ManyRangesGiveTheSameIndexAsOne)
{
    // Removing index 17 (record 18) breaks the sequence chain. Index 30 is then record 32, whose
    // payload is edited.
    Lines lines = CleanLines(60);
    lines.removeAt(17);
    lines[30].replace(",kg,", ",lb,");
    const QByteArray bytes = Stored(lines, true);
    const LoadedBytes one(bytes, true, 1);
    for (const int ranges : {2, 3, 7, 16}) {
        const LoadedBytes many(bytes, true, ranges);
        ASSERT_EQ(many.file.Count(), one.file.Count()) << ranges;
        // Compares Count()+1 line starts, so the offset just past the last record must also agree.
        for (uint32_t i = 0; i <= one.file.Count(); ++i)
            ASSERT_EQ(many.file.LineStart(i), one.file.LineStart(i)) << ranges << " " << i;
        for (uint32_t i = 0; i < one.file.Count(); ++i) {
            ASSERT_EQ(many.file.Flags(i), one.file.Flags(i)) << ranges << " " << i;
            ASSERT_EQ(many.file.Number(i), one.file.Number(i));
            ASSERT_EQ(many.file.Date(i), one.file.Date(i));
            ASSERT_EQ(many.file.Time(i), one.file.Time(i));
        }
        EXPECT_EQ(many.file.FileFlags(), one.file.FileFlags());
    }
}
