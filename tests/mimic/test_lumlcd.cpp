// The LCD: segment states from hexadecimal text, loading and clearing, and what a frame draws.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "mapfiles.h"
#include "mimic/lumlcd2.h"

namespace {

// Opaque black as QImage::pixel returns it; qRgb(0, 0, 0) is the same value.
constexpr QRgb kBlack = 0xFF000000;

class LumLcdTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    // A map of `count` segments, each one cell wide in a single row, plus a background cell.
    QString RowMap(int count)
    {
        // Cells 0 to count-1 are segments, and the last, equal to count, is background. The file
        // name carries the count so two maps can coexist in one test.
        QList<quint16> cells;
        for (int s = 0; s <= count; ++s)
            cells << quint16(s);
        return WriteFile(dir.filePath(QString("row%1.kb2").arg(count)), MapFileBytes(count + 1, 1, count, cells));
    }

    // 10 x 6: segment 0 in the left half of rows 2-3, segment 1 in the right half, background
    // elsewhere (count 2).
    QString TwoSegmentMap()
    {
        // Filled with 2, the count, so every cell not overwritten is background. Columns 1-4 of
        // rows 2-3 become 0 and columns 5-8 become 1.
        QList<quint16> cells = Uniform(10, 6, 2);
        for (int y = 2; y <= 3; ++y)
            for (int x = 1; x < 9; ++x)
                cells[y * 10 + x] = x < 5 ? 0 : 1;
        return WriteFile(dir.filePath("two.kb2"), MapFileBytes(10, 6, 2, cells));
    }

    // Lists SegmentLit for segments 0 to SegmentCount() - 1.
    static QList<bool> States(const TLumLCD& lcd)
    {
        QList<bool> states;
        for (int s = 0; s < lcd.SegmentCount(); ++s)
            states << lcd.SegmentLit(s);
        return states;
    }
};

TEST_F(LumLcdTest, StartsWithDefaultColoursAndEverySegmentLit)
{
    TLumLCD lcd;
    // 0x00FFFF in the 0xBBGGRR form: red FF, green FF, blue 00.
    EXPECT_EQ(lcd.LitColour(), 0x00FFFFu);
    EXPECT_EQ(lcd.UnlitColour(), kNoColour);
    EXPECT_EQ(lcd.SegmentCount(), 500);
    EXPECT_FALSE(lcd.Ready());
    EXPECT_TRUE(lcd.SegmentLit(0));
    EXPECT_TRUE(lcd.SegmentLit(499));
}

// Each character sets four segments, highest bit first: "8" is 1000 for segments 0-3, and segments
// after the text keep their state. 'G' is not hexadecimal and reads as 0000, lower case 'a' works,
// and digits past segment 7 are dropped.
TEST_F(LumLcdTest, HexTextSetsFourSegmentsPerCharacter)
{
    struct Case
    {
        const char* text;
        QList<bool> states; // segments 0-7 of a count-8 map, all lit before
    } cases[] = {
        {"8", {1, 0, 0, 0, 1, 1, 1, 1}},  {"F0", {1, 1, 1, 1, 0, 0, 0, 0}},
        {"G", {0, 0, 0, 0, 1, 1, 1, 1}},  {"", {1, 1, 1, 1, 1, 1, 1, 1}},
        {"5a", {0, 1, 0, 1, 1, 0, 1, 0}}, {"00FFFF", {0, 0, 0, 0, 0, 0, 0, 0}}, // beyond the count: ignored
    };
    for (const Case& c : cases) {
        TLumLCD lcd;
        ASSERT_EQ(lcd.Load(9, 1, RowMap(8)), QString());
        lcd.SetSegmentsFromHex(QString(c.text));
        EXPECT_EQ(States(lcd), c.states) << c.text;
    }
}

TEST_F(LumLcdTest, SegmentNumbersOutsideTheCountAreIgnored)
{
    TLumLCD lcd;
    ASSERT_EQ(lcd.Load(9, 1, RowMap(8)), QString());
    // 8 equals the count and -1 is below zero, so only segment 3 goes out.
    lcd.SetSegment(8, false);
    lcd.SetSegment(-1, false);
    lcd.SetSegment(3, false);
    EXPECT_EQ(States(lcd), (QList<bool>{1, 1, 1, 0, 1, 1, 1, 1}));
}

TEST_F(LumLcdTest, LoadKeepsExistingStatesAndAddsUnlitOnes)
{
    TLumLCD lcd;
    ASSERT_EQ(lcd.Load(9, 1, RowMap(8)), QString());
    // "A5" is 1010 0101 for segments 0 to 7.
    lcd.SetSegmentsFromHex(u"A5");
    ASSERT_EQ(lcd.Load(13, 1, RowMap(12)), QString());
    EXPECT_EQ(lcd.SegmentCount(), 12);
    EXPECT_EQ(States(lcd), (QList<bool>{1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 0, 0}))
        << "8 was set by the first load's count + 1 entries; 9 to 11 are new";
}

TEST_F(LumLcdTest, ClearingLeavesSegmentsPastTheLastWholeDigit)
{
    TLumLCD lcd;
    // With 201 segments, 50 whole hex digits cover 0 to 199. ClearSegments stops there, so 200
    // stays lit.
    ASSERT_EQ(lcd.Load(202, 1, RowMap(201)), QString());
    lcd.ClearSegments();
    EXPECT_FALSE(lcd.SegmentLit(0));
    EXPECT_FALSE(lcd.SegmentLit(199));
    EXPECT_TRUE(lcd.SegmentLit(200));
}

TEST_F(LumLcdTest, FrameDrawsLitUnlitAndBackground)
{
    TLumLCD lcd;
    // Colours are 0xBBGGRR, so 0x0000FF is red and 0xFF0000 is blue, as the qRgb checks below
    // confirm.
    lcd.SetLitColour(0x0000FF);   // red
    lcd.SetUnlitColour(0xFF0000); // blue
    QImage target(30, 20, QImage::Format_RGB32);
    target.fill(Qt::green);
    ASSERT_EQ(lcd.Load(10, 6, TwoSegmentMap()), QString());
    // The background is prepared while the unlit colour is blue, and that prepared picture is what
    // later shows through.
    lcd.PrepareBackground(target, 5, 4, 10, 6);
    lcd.SetSegmentsFromHex(u"8"); // 0 lit, 1 unlit
    // The LCD sits at (5, 4) at the map's own size, so target (5 + x, 4 + y) shows map cell (x,
    // y). Cell (2, 2) is segment 0 and (7, 3) is segment 1.
    ASSERT_TRUE(lcd.Draw(target, 5, 4, 10, 6));

    EXPECT_EQ(target.pixel(5 + 2, 4 + 2), qRgb(255, 0, 0)) << "lit segment";
    EXPECT_EQ(target.pixel(5 + 7, 4 + 3), qRgb(0, 0, 255)) << "unlit segment";
    EXPECT_EQ(target.pixel(5 + 4, 4 + 1), qRgb(0, 0, 255)) << "background in the unlit colour";
    // Map cells (0, 0) and (9, 5) are the LCD's corners and come out black.
    EXPECT_EQ(target.pixel(5, 4), kBlack) << "outline";
    EXPECT_EQ(target.pixel(5 + 9, 4 + 5), kBlack) << "outline";
    EXPECT_EQ(target.pixel(4, 4), qRgb(0, 255, 0)) << "outside the LCD";
    EXPECT_EQ(target.pixel(15, 10), qRgb(0, 255, 0)) << "outside the LCD";

    lcd.SetUnlitColour(kNoColour); // unlit segments now show the background as prepared
    // "4" is 0100: segment 0 unlit, segment 1 lit. Segment 0 now shows the blue the background was
    // prepared with.
    lcd.SetSegmentsFromHex(u"4");
    ASSERT_TRUE(lcd.Draw(target, 5, 4, 10, 6));
    EXPECT_EQ(target.pixel(5 + 2, 4 + 2), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(5 + 7, 4 + 3), qRgb(255, 0, 0));
}

TEST_F(LumLcdTest, WithoutAColourTheBackgroundIsThePictureUnderneath)
{
    QImage under(30, 20, QImage::Format_RGB32);
    under.fill(qRgb(10, 20, 30));
    TLumLCD lcd;
    ASSERT_EQ(lcd.Load(10, 6, TwoSegmentMap()), QString());
    // Only picture columns 25-29 lie under the LCD. LCD column 3 takes the picture, column 7 lies
    // beyond it and is white, and the corner is black.
    lcd.PrepareBackground(under, 25, 4, 10, 6); // half of it lies beyond the picture
    EXPECT_EQ(lcd.Background().pixel(3, 1), qRgb(10, 20, 30));
    EXPECT_EQ(lcd.Background().pixel(7, 1), qRgb(255, 255, 255));
    EXPECT_EQ(lcd.Background().pixel(0, 0), kBlack);
}

TEST_F(LumLcdTest, AllBackgroundMapDrawsOnlyTheBackground)
{
    TLumLCD lcd;
    lcd.SetUnlitColour(0x123456);
    // Loaded at 8 x 8 from a 4 x 4 map whose every cell is 3, the count, so no cell names a
    // segment.
    ASSERT_EQ(lcd.Load(8, 8, WriteFile(dir.filePath("bg.kb2"), MapFileBytes(4, 4, 3, Uniform(4, 4, 3)))), QString());
    QImage target(8, 8, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::red);
    lcd.PrepareBackground(target, 0, 0, 8, 8);
    ASSERT_TRUE(lcd.Draw(target, 0, 0, 8, 8)); // every segment is lit, yet none has a pixel
    // The target is compared with the background converted to its format, so the draw copied the
    // background and nothing else.
    EXPECT_EQ(target, lcd.Background().convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

TEST_F(LumLcdTest, DrawingAtANewSizeRescalesAndClipsAtTheTargetEdges)
{
    TLumLCD lcd;
    lcd.SetLitColour(0x0000FF);
    ASSERT_EQ(lcd.Load(10, 6, TwoSegmentMap()), QString());
    QImage target(12, 10, QImage::Format_RGB32);
    target.fill(Qt::green);
    // The LCD spans x -5 to 13 and y 5 to 15 on a 12 x 10 target. Each map cell (x', y') reads
    // source (x' * 9 / 18, y' * 5 / 10).
    ASSERT_TRUE(lcd.Draw(target, -5, 5, 19, 11)); // twice as large (corners aligned), partly outside
    EXPECT_EQ(lcd.ScaledMap().Width(), 19);
    EXPECT_EQ(lcd.ScaledMap().Height(), 11);
    // Target (0, 9) is map cell (5, 4), which is source (2, 2) after rounding down: segment 0. It
    // starts lit, so it is drawn red.
    EXPECT_EQ(target.pixel(0, 9), qRgb(255, 0, 0)) << "segment 0 at map cell (5, 4)";
    // Target (11, 9) is map cell (16, 4), which is source (8, 2): segment 1.
    EXPECT_EQ(target.pixel(11, 9), qRgb(255, 0, 0)) << "segment 1 at map cell (16, 4)";
    EXPECT_EQ(target.pixel(0, 4), qRgb(0, 255, 0)) << "above the LCD";
}

TEST_F(LumLcdTest, WithoutAMapNothingIsDrawn)
{
    TLumLCD lcd;
    QImage target(10, 10, QImage::Format_RGB32);
    target.fill(Qt::green);
    const QImage before = target;
    EXPECT_FALSE(lcd.Draw(target, 0, 0, 10, 10)) << "never loaded";
    const QString missing = dir.filePath("missing.kb2");
    EXPECT_TRUE(lcd.Load(10, 10, missing).contains(missing));
    EXPECT_FALSE(lcd.Ready());
    EXPECT_FALSE(lcd.Draw(target, 0, 0, 10, 10));
    // Draw returns false while no map is loaded, even after a retry at a new size fails again.
    EXPECT_FALSE(lcd.Draw(target, 0, 0, 8, 8)) << "a new size tries the file again";
    // No failed draw touched the target.
    EXPECT_EQ(target, before);
}

} // namespace
