// Loading and verifying a data store file: every alteration of records, their order or count, and
// of the end marker is flagged, a file the program writes loads clean, and each record reads back
// as the page and the extracts show it.

#include <functional>

#include <QLocale>
#include <gtest/gtest.h>

#include "datastore/dsdcrc.h"
#include "datastore/dsdreader.h"
#include "datastore/dsdtext.h"
#include "tests/datastore/dsdfiles.h"

namespace {

using Lines = QList<QByteArray>;

constexpr uint8_t kFormat = 1, kRecordTamper = 2, kFileTamper = 4, kIncomplete = 16;

// A clean file of five records with one alteration; lines[5] is the end marker.
struct EdgeCase
{
    const char* what;
    std::function<void(Lines&)> alter;
    std::vector<uint8_t> recordFlags; // one per record loaded
    uint8_t endFlags;
    uint8_t fileFlags;
};

QByteArray WithChecksum(const QByteArray& line, const QByteArray& checksum)
{
    return checksum + line.mid(line.indexOf(','));
}

// A record line of exactly `length` bytes whose checksum covers all of it.
QByteArray LongLine(uint32_t sequence, uint32_t number, int length)
{
    QByteArray rest = "," + Dsd::IntToBase(sequence, 36).toLatin1() + "," + WeighingText(number).toLatin1() + ",";
    // Filler that no scrambling turns into a line end: place p (from 1) holds b + 7 + p.
    for (qsizetype p = 4 + rest.size() + 1; p <= length; ++p)
        rest += (('x' + 7 + p) % 256 == '\n') ? 'y' : 'x';
    QByteArray checksum = Dsd::IntToBase(Dsd::DsdCrc16(0x7C19, rest), 36).toLatin1();
    return checksum.rightJustified(4, '0') + rest; // a leading zero keeps the length
}

const std::vector<EdgeCase>& EdgeCases()
{
    static const std::vector<EdgeCase> cases = {
        {"a clean file", [](Lines&) {}, {0, 0, 0, 0, 0}, 0, 0},
        {"a deleted line", [](Lines& l) { l.removeAt(2); }, {0, 0, kFileTamper, 0}, 0, kFileTamper},
        {"two records swapped: the one after them no longer follows either",
         [](Lines& l) { l.swapItemsAt(1, 2); },
         {0, kFileTamper, kFileTamper, kFileTamper, 0},
         0,
         kFileTamper},
        {"the last two records swapped: the end marker no longer repeats the last sequence",
         [](Lines& l) { l.swapItemsAt(3, 4); },
         {0, 0, 0, kFileTamper, kFileTamper},
         kFileTamper,
         kFileTamper},
        {"an edited payload",
         [](Lines& l) { l[1].replace(",kg,GROSS", ",lb,GROSS"); },
         {0, kRecordTamper, 0, 0, 0},
         0,
         kRecordTamper},
        {"a missing end marker", [](Lines& l) { l.removeLast(); }, {0, 0, 0, 0, 0}, kIncomplete, kIncomplete},
        {"an edited payload under the checksum 0x9D4B",
         [](Lines& l) { l[1] = WithChecksum(l[1].replace(",kg,GROSS", ",lb,GROSS"), "V2J"); },
         {0, 0, 0, 0, 0},
         0,
         0},
        {"the sequence 0xFFFFFFF3: the next line no longer follows",
         [](Lines& l) { l[2] = Dsd::FormatLine(0xFFFFFFF3, WeighingText(3), false).bytes; },
         {0, 0, 0, kFileTamper, 0},
         0,
         kFileTamper},
        {"a line of 250 characters: read as its first 199, whose checksum differs",
         [](Lines& l) { l[2] = LongLine(3, 3, 250); },
         {0, 0, kRecordTamper, 0, 0},
         0,
         kRecordTamper},
        {"a line longer than a read",
         [](Lines& l) { l[2] = LongLine(3, 3, 300000); },
         {0, 0, kRecordTamper, 0, 0},
         0,
         kRecordTamper},
        {"a line of 199 characters is read whole", [](Lines& l) { l[2] = LongLine(3, 3, 199); }, {0, 0, 0, 0, 0}, 0, 0},
        {"an empty file", [](Lines& l) { l.clear(); }, {}, kIncomplete, kIncomplete},
        {"the newest record deleted", [](Lines& l) { l.removeAt(4); }, {0, 0, 0, 0}, kFileTamper, kFileTamper},
        {"an altered end marker",
         [](Lines& l) { l[5].replace("1321", "1322"); },
         {0, 0, 0, 0, 0},
         kFileTamper,
         kFileTamper},
        {"an end marker with a later sequence",
         [](Lines& l) { l[5] = Dsd::FormatLine(6, Dsd::EndMarkerText(5), false).bytes; },
         {0, 0, 0, 0, 0},
         kFileTamper,
         kFileTamper},
        {"a line after the end marker", [](Lines& l) { l << l[4]; }, {0, 0, 0, 0, 0}, kFileTamper, kFileTamper},
        {"a malformed date field: the later fields read 0",
         [](Lines& l) { l[3].replace(",202403", ",2024/03"); },
         {0, 0, 0, kFormat | kRecordTamper, 0},
         0,
         kFormat | kRecordTamper},
        {"a malformed checksum field is compared as 77 over the whole line",
         [](Lines& l) { l[0] = WithChecksum(l[0], "3R;"); },
         {kFormat | kRecordTamper | kFileTamper, kFileTamper, 0, 0, 0},
         0,
         kFormat | kRecordTamper | kFileTamper}, // its sequence stays 0 unread
        {"an end marker cut short", [](Lines& l) { l[5].chop(3); }, {0, 0, 0, 0, 0}, kFileTamper, kFileTamper},
    };
    return cases;
}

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
    for (const EdgeCase& c : EdgeCases())
        for (const bool scrambled : {false, true})
            for (const int ranges : {1, 4}) {
                SCOPED_TRACE(std::string(c.what) + (scrambled ? ", scrambled" : ", plain") + ", ranges " +
                             std::to_string(ranges));
                Lines lines = CleanLines(5);
                c.alter(lines);
                const LoadedBytes loaded(Stored(lines, scrambled), scrambled, ranges);
                EXPECT_TRUE(loaded.report.loaded);
                EXPECT_EQ(RecordFlags(loaded.file), c.recordFlags);
                EXPECT_EQ(loaded.file.EndFlags(), c.endFlags);
                EXPECT_EQ(loaded.file.FileFlags(), c.fileFlags);
            }
}

TEST(DsdFileLoad, TellsTheUserWhatItFound)
{
    const LoadedBytes clean(Stored(CleanLines(3), true), true);
    EXPECT_EQ(clean.report.statusText, "Found 3 records");
    EXPECT_FALSE(clean.report.statusAlert);
    EXPECT_EQ(clean.report.messages, QStringList{});
    EXPECT_EQ(clean.file.ClosingLine(), "");

    const LoadedBytes empty("", true);
    EXPECT_EQ(empty.report.statusText, "***** FILE SHOWS EVIDENCE OF TAMPERING *****");
    EXPECT_TRUE(empty.report.statusAlert);
    EXPECT_EQ(empty.report.messages, QStringList{"***** FILE SHOWS EVIDENCE OF TAMPERING *****\r\n found 0 records"});
    EXPECT_EQ(empty.file.ClosingLine(), "*****,TAMPER: FILE INCOMPLETE");

    Lines lines = CleanLines(3);
    lines.removeAt(2);
    EXPECT_EQ(LoadedBytes(Stored(lines, true), true).file.ClosingLine(), "*****,TAMPER: END MARKER");

    // Read with the other setting, every line of either form is flagged.
    for (const bool scrambled : {false, true}) {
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
    TDsdLoadReport report = file.Load(dir.filePath("missing"), "1234", {});
    EXPECT_FALSE(report.loaded);
    EXPECT_EQ(report.witnessText, "Error: file did not open properly: " + dir.filePath("missing"));
    EXPECT_EQ(report.messages, QStringList{report.witnessText});

    const QString big = dir.filePath("big");
    WriteFile(big, Stored(CleanLines(3), true));
    TDsdFile::Options small;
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
    lines[0] = Dsd::FormatLine(1, "1,20080218,152521,2975,kg,GROSS,0,kg,TARE,19,p", false).bytes;
    lines[1] =
        Dsd::FormatLine(2, "2,20080218,152600,2975,kg,GROSS,0,kg,TARE,19,p", false).bytes.replace("2975", "2976");
    lines[2] = Dsd::FormatLine(3, "3,20081345,256100,  17 ,kg", false).bytes; // no day, no time of day
    const LoadedBytes loaded(Stored(lines, true), true);
    TDsdRecordReader reader(loaded.file);
    TDsdRecordFormatter british(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QStringList texts;
    for (uint32_t i = 0; i < loaded.file.Count(); ++i) {
        TDsdTextBuffer text;
        ASSERT_TRUE(reader.AppendText(i, british, text)) << reader.Error().toStdString();
        texts << QString::fromUtf8(text.ToByteArray());
    }
    EXPECT_EQ(texts, (QStringList{"1,18/02/2008,15:25:21,2975,kg,GROSS,0,kg,TARE,19,p",
                                  "*****,RECORD TAMPER,2,18/02/2008,15:26:00,2976,kg,GROSS,0,kg,TARE,19,p",
                                  "3,20081345,256100,  17 ,kg"}));

    EXPECT_EQ(TDsdRecordFormatter::FlagsPrefix(1 | 2 | 4), "*****,FILE TAMPER,RECORD TAMPER,RECORD FORMAT,");
    EXPECT_EQ(TDsdRecordFormatter::FlagsPrefix(16), "*****,TAMPER: FILE INCOMPLETE");
    EXPECT_EQ(loaded.file.RecordText(3), ""); // beyond the last record
    EXPECT_FALSE(loaded.file.RecordText(0).isEmpty());
}

TEST(DsdRecordText, RefusesAFileThatChangedSinceItWasLoaded)
{
    const LoadedBytes loaded(Stored(CleanLines(3), true), true);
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
    Lines lines = CleanLines(60);
    lines.removeAt(17);
    lines[30].replace(",kg,", ",lb,");
    const QByteArray bytes = Stored(lines, true);
    const LoadedBytes one(bytes, true, 1);
    for (const int ranges : {2, 3, 7, 16}) {
        const LoadedBytes many(bytes, true, ranges);
        ASSERT_EQ(many.file.Count(), one.file.Count()) << ranges;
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
