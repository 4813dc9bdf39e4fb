// Which records the Data Store page shows and extracts: the bounds snap to stored records, empty
// and inverted ranges select nothing, paging stays inside the selection, and the rows and the
// printed pages carry the flags in red and the tamper texts.

#include <QStringList>
#include <gtest/gtest.h>

#include "datastore/dsdprintlayout.h"
#include "datastore/dsdselection.h"
#include "tests/datastore/dsdfiles.h"

namespace {

// Ten records numbered 1, 3, .. 19, three a day at 08:00, 12:00 and 16:00 from 1 March 2024.
QList<QByteArray> OddLines()
{
    // Record k gets the time kTimes[(k-1)%3] and the day 1+(k-1)/3. For example, k=7 is number 13
    // on 3 March at 08:00.
    static const char* const kTimes[] = {"080000", "120000", "160000"};
    QList<QByteArray> lines;
    for (uint32_t k = 1; k <= 10; ++k) {
        const QString text =
            QString("%1,2024030%2,%3,%4,kg").arg(2 * k - 1).arg(1 + (k - 1) / 3).arg(kTimes[(k - 1) % 3]).arg(1000 + k);
        lines << Dsd::FormatLine(k, text, false).bytes;
    }
    // The end marker repeats sequence 10 and the last record number, 19, not the record count.
    lines << Dsd::FormatLine(10, Dsd::EndMarkerText(19), false).bytes;
    return lines;
}

TDsdBounds Numbers(uint32_t from, uint32_t to)
{
    TDsdBounds bounds;
    bounds.by = TDsdSelectBy::RecordNumber;
    bounds.fromNumber = from;
    bounds.toNumber = to;
    return bounds;
}

// Dates are yyyymmdd and times hhmmss, each as one integer.
TDsdBounds Times(uint32_t fromDate, uint32_t fromTime, uint32_t toDate, uint32_t toTime)
{
    TDsdBounds bounds;
    bounds.by = TDsdSelectBy::DateTime;
    bounds.fromDate = fromDate;
    bounds.fromTime = fromTime;
    bounds.toDate = toDate;
    bounds.toTime = toTime;
    return bounds;
}

// Reduces a row to its first comma field. A flagged record's text starts with the "*****" prefix,
// so it shows as "red:*****".
QStringList Texts(const std::vector<TDsdRow>& rows)
{
    QStringList texts;
    for (const TDsdRow& row : rows)
        texts << (row.flagged ? "red:" : "") + row.text.section(',', 0, 0);
    return texts;
}

} // namespace

TEST(DsdSelection, BoundsSnapToStoredRecords)
{
    struct Case
    {
        const char* what;
        TDsdBounds bounds;
        uint32_t fromId, toId;
        // first and last are record indexes, 0 to 9, while fromId and toId are record numbers.
        int first, last; // -1, -1: nothing selected
    };
    // Worked case "dates and times": after 1 March 13:00 the next record is 16:00 that day (number
    // 5, index 2). The last at or before 3 March 10:00 is 08:00 that day (number 13, index 6).
    const Case cases[] = {
        {"all", TDsdBounds{}, 1, 19, 0, 9},
        {"the whole range of numbers", Numbers(0, 4294967295u), 1, 19, 0, 9},
        {"from a stored number", Numbers(5, 4294967295u), 5, 19, 2, 9},
        {"a From between two records snaps to the next", Numbers(4, 12), 5, 11, 2, 5},
        {"a To between two records snaps to the one before", Numbers(0, 6), 1, 5, 0, 2},
        {"From past the newest record", Numbers(20, 4294967295u), 20, 19, -1, -1},
        {"To before the oldest record", Numbers(0, 0), 1, 0, -1, -1},
        {"From after To", Numbers(9, 5), 9, 5, -1, -1},
        {"one record", Numbers(7, 7), 7, 7, 3, 3},
        {"dates and times", Times(20240301, 130000, 20240303, 100000), 5, 13, 2, 6},
        {"a From late in the day starts at the next morning", Times(20240301, 170000, 20240304, 235959), 7, 19, 3, 9},
        {"a To early in the day ends the evening before", Times(20240301, 0, 20240303, 70000), 1, 11, 0, 5},
        {"times outside the file", Times(20250101, 0, 20250102, 0), 0, 19, -1, -1},
    };
    const LoadedBytes loaded(Stored(OddLines(), false));
    ASSERT_EQ(loaded.file.Count(), 10u);
    TDsdSelection selection;
    for (const Case& c : cases) {
        // One selection is reused for every case, so each Parse must replace the result of the
        // case before it.
        selection.Parse(loaded.file, c.bounds);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(selection.Empty(), c.first < 0);
        if (c.first >= 0) {
            EXPECT_EQ(selection.FromId(), c.fromId);
            EXPECT_EQ(selection.ToId(), c.toId);
            EXPECT_EQ(selection.FirstIndex(), uint32_t(c.first));
            EXPECT_EQ(selection.LastIndex(), uint32_t(c.last));
        } else {
            EXPECT_EQ(selection.Size(), 0u);
            EXPECT_GT(selection.FirstIndex(), selection.LastIndex()); // an extract of the range writes nothing
            // Scrolling an empty selection must give no rows at all, not the nearest records.
            selection.Scroll(loaded.file, c.bounds, TDsdScroll::Oldest, 4);
            EXPECT_TRUE(selection.Rows(loaded.file, 4).empty());
        }
    }
}

// The steps run in order on one selection, so Next and Previous move from the page the step before
// left.
TEST(DsdSelection, PagesStayInsideTheSelection)
{
    struct Step
    {
        TDsdScroll button;
        TDsdBounds bounds;
        QStringList rows; // record numbers shown
    };
    const TDsdBounds all;
    const Step steps[] = {
        {TDsdScroll::Oldest, all, {"1", "3", "5", "7"}},
        {TDsdScroll::Next, all, {"9", "11", "13", "15"}},
        // The last page leaves a row free for the file's closing line.
        {TDsdScroll::Next, all, {"15", "17", "19"}},
        {TDsdScroll::Previous, all, {"7", "9", "11", "13"}},
        {TDsdScroll::Newest, all, {"15", "17", "19"}},
        {TDsdScroll::Previous, Numbers(5, 9), {"5", "7", "9"}},
        {TDsdScroll::Next, Numbers(5, 9), {"5", "7", "9"}},
        {TDsdScroll::Newest, Numbers(3, 15), {"11", "13", "15"}},
    };
    const LoadedBytes loaded(Stored(OddLines(), false));
    TDsdSelection selection;
    // With four rows and all ten records, Oldest shows indexes 0 to 3. The second Next then
    // reaches the end, where the last page shows 15, 17 and 19 and overlaps the page before it.
    for (const Step& step : steps) {
        selection.Scroll(loaded.file, step.bounds, step.button, 4);
        EXPECT_EQ(Texts(selection.Rows(loaded.file, 4)), step.rows) << int(step.button);
    }
}

TEST(DsdSelection, RowsShowFlagsAndTheMissingEndMarkerInRed)
{
    QList<QByteArray> lines = OddLines();
    // lines[8] is record k=9, number 17, whose weight is 1009. The edit breaks its checksum.
    lines[8].replace("1009", "9009"); // record 17's payload edited
    lines.removeLast();               // no end marker
    const LoadedBytes loaded(Stored(lines, false));
    TDsdSelection selection;
    selection.Scroll(loaded.file, TDsdBounds{}, TDsdScroll::Newest, 4);
    // The newest page holds 15, the flagged 17, 19, and the red closing line for the missing end
    // marker in the fourth row.
    EXPECT_EQ(Texts(selection.Rows(loaded.file, 4)), (QStringList{"15", "red:*****", "19", "red:*****"}));
    EXPECT_EQ(selection.Rows(loaded.file, 4).back().text, "*****,TAMPER: FILE INCOMPLETE");
    // A selection that stops short of the newest record has no closing line.
    selection.Scroll(loaded.file, Numbers(0, 17), TDsdScroll::Newest, 4);
    EXPECT_EQ(Texts(selection.Rows(loaded.file, 4)), (QStringList{"13", "15", "red:*****"}));
}

TEST(DsdPrintLayout, PagesCarryHeaderBannerAndFooter)
{
    TDsdPrintHeader header;
    header.margin = "  ";
    header.serialLine = "Instrument Serial Number:1234";
    header.rangeText = "Records 1 to 5";
    header.dateLine = "Report Date:now";
    header.linesPerPage = 2;
    // Five records at two lines a page give three pages.
    header.pages = DsdPrintPages(5, 2);
    EXPECT_EQ(header.pages, 3u);
    for (const bool tampered : {false, true}) {
        header.tampered = tampered;
        const QString banner = tampered ? "  ***** FILE SHOWS EVIDENCE OF TAMPERING *****" : "";
        const QString red = tampered ? "red:" : "";
        QStringList printed;
        // The layout passes each printed line and whether it is red to this callback.
        TDsdPrintLayout layout(header,
                               [&](const QString& line, bool isRed) { printed << (isRed ? "red:" : "") + line; });
        for (int k = 1; k <= 5; ++k)
            layout.Record(QString("r%1").arg(k), k == 4);
        layout.Record("*****,TAMPER: FILE INCOMPLETE", true);
        layout.Finish();
        const QString top = "  Instrument Serial Number:1234  Records 1 to 5";
        // Each page opens with the header and a banner line, and pages after the first start with
        // a form feed. A flagged record prints red with the margin, and when tampered the banners
        // are red. The last page ends with an empty line in place of the banner, before its
        // footer.
        EXPECT_EQ(printed,
                  (QStringList{" ", top, red + banner, "  r1", "  r2", red + banner, "  Report Date:now  Page:1 of 3",
                               "\f" + top, red + banner, "  r3", "red:  r4", red + banner,
                               "  Report Date:now  Page:2 of 3", "\f" + top, red + banner, "  r5",
                               "red:  *****,TAMPER: FILE INCOMPLETE", "", "  Report Date:now  Page:3 of 3"}));
    }
    // 99 records at two lines a page give 50 pages.
    EXPECT_EQ(DsdPrintPages(2 * 50 - 1, 2), 50u); // up to 50 pages print without asking
}
