// The display record: segment states, the backlight colour, the once-per-run layout choice, and
// what a record that is too short or not hexadecimal does.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "mapfiles.h"
#include "mimic/displayrecord.h"
#include "mimic/mimicrenderer.h"
#include "panelgen/panelgeometry.h"

namespace {

using Outcome = TDisplayUpdate::Outcome;

// Each test gets a fresh temporary folder and its own TDisplayRecords. The once-per-run layout
// choice therefore starts unmade in every test.
class DisplayRecordTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Built on the folder the build's files sit in. The layout test makes its own per case
    // instead, since a choice made on this one would stick for the rest of that test.
    TDisplayRecords records{qEnvironmentVariable("N7_BIN_DIR")};

    // A mimic without a picture whose LCD has `count` segments.
    void LoadCount(TMimicRenderer& mimic, int count)
    {
        QList<quint16> cells;
        // Cells 0 to count-1 each mark one segment, and the last cell, equal to count, is
        // background. With count 8 the map is one row of 9 cells.
        for (int s = 0; s <= count; ++s)
            cells << quint16(s);
        const QString file = WriteFile(dir.filePath("row.kb2"), MapFileBytes(count + 1, 1, count, cells));
        ASSERT_EQ(mimic.Lcd().Load(count + 1, 1, file), QString());
    }

    // A mimic as the main window's Display page has it, rendered at 1000 x 430.
    void MakeDisplayMimic(TMimicRenderer& mimic)
    {
        mimic.SetPictureFile(BinFile("panel.jpg"));
        mimic.SetLcdMapFile(records.StartLcdMapFile());
        mimic.Lcd().SetUnlitColour(0xF0F0F0);
        ASSERT_EQ(mimic.Resize({1000, 430}), QStringList());
    }

    // Builds "00", then `digits` segment characters, then the eight-character trailer. Record(2,
    // "FF000001") is "0000FF000001", twelve characters.
    static QString Record(int digits, const char* trailer, QChar digit = '0')
    {
        return QString("00") + QString(digits, digit) + QString(trailer);
    }
};

// Trailers are RR GG BB then flags. Expected colours are written 0xBBGGRR: trailer "FF000001"
// gives 0x0000FF. The debug text is that value in hex without leading zeros. The case comments
// give the boosted green and blue, and 350 and 300 both end as FF, so each channel stops at FF.
TEST_F(DisplayRecordTest, BacklightColourBoostsGreenAndBlueAgainstRed)
{
    struct Case
    {
        const char* trailer; // R, G, B, flags
        quint32 colour;
        const char* label;
    } cases[] = {
        {"00000001", 0x646464, "646464"}, {"0A0A0A01", 0xFFFFFF, "FFFFFF"},
        {"FF000001", 0x0000FF, "FF"},     {"64321401", 0xFFFFFF, "FFFFFF"}, // green 350 and blue 300 limited
        {"C8140A01", 0x4B46FF, "4B46FF"},                                   // green 70, blue 75
    };
    for (const Case& c : cases) {
        TMimicRenderer mimic;
        LoadCount(mimic, 8);
        const TDisplayUpdate update = records.ShowDisplayData(mimic, Record(2, c.trailer));
        EXPECT_EQ(update.outcome, Outcome::Shown) << c.trailer;
        EXPECT_EQ(mimic.Lcd().UnlitColour(), c.colour) << c.trailer;
        EXPECT_EQ(update.debugText, QString(c.label)) << c.trailer;
        EXPECT_TRUE(update.backgroundDue) << "a new colour paints the LCD's background afresh";
        // The repeat uses the same records object, so backgroundDue compares with the colour the
        // previous call left and not with the start.
        EXPECT_FALSE(records.ShowDisplayData(mimic, Record(2, c.trailer)).backgroundDue) << "the same colour does not";
    }
}

TEST_F(DisplayRecordTest, RecordShorterThanTheLcdChangesNothing)
{
    TMimicRenderer mimic;
    // With 200 segments a record needs 50 characters after "00". Record(41, ...) has 41 + 8 = 49
    // and is ignored, while Record(42, ...) has 50 and is shown, so the trailer counts toward that
    // length.
    LoadCount(mimic, 200);
    for (const QString& data : {QString(), QString("0"), QString("00"), Record(41, "FF000001")}) {
        const TDisplayUpdate update = records.ShowDisplayData(mimic, data); // 49 characters after "00"
        EXPECT_EQ(update.outcome, Outcome::Ignored) << data.toStdString();
        EXPECT_TRUE(update.debugText.isEmpty());
        // Segment 0 is lit only because every segment starts lit, and the colour is still
        // kNoColour, so nothing from an ignored record reached the LCD.
        EXPECT_TRUE(mimic.Lcd().SegmentLit(0)) << "segments untouched";
        EXPECT_EQ(mimic.Lcd().UnlitColour(), kNoColour) << "colour untouched";
    }
    // Ignored records do not make the once-per-run layout choice either.
    EXPECT_FALSE(records.LayoutChosen());

    EXPECT_EQ(records.ShowDisplayData(mimic, Record(42, "FF000001")).outcome, Outcome::Shown);
    // The 42 '0' digits now put segment 0 out, and trailer FF0000 gives the same 0x0000FF as in
    // the backlight test.
    EXPECT_FALSE(mimic.Lcd().SegmentLit(0));
    EXPECT_EQ(mimic.Lcd().UnlitColour(), 0x0000FFu);
}

TEST_F(DisplayRecordTest, NonHexadecimalTrailerSetsSegmentsAndReportsOnce)
{
    TMimicRenderer mimic;
    LoadCount(mimic, 8);
    mimic.Lcd().SetUnlitColour(0x112233);
    // "00FFFF00G001": the two 'F' digits light segments 0 to 7, then the 'G' makes the trailer
    // unreadable.
    TDisplayUpdate update = records.ShowDisplayData(mimic, Record(2, "FF00G001", 'F'));
    EXPECT_EQ(update.outcome, Outcome::ConversionError);
    ASSERT_EQ(update.messages.size(), 1);
    EXPECT_TRUE(update.messages[0].contains("FF00G001")) << update.messages[0].toStdString();
    EXPECT_TRUE(mimic.Lcd().SegmentLit(7)) << "segments are set before the trailer is read";
    // The colour keeps its earlier value, and a failed record leaves the layout unchosen.
    EXPECT_EQ(mimic.Lcd().UnlitColour(), 0x112233u);
    EXPECT_FALSE(records.LayoutChosen());

    // "0000" gives the eight segments their two digits, so segment 7 goes out, yet the missing
    // trailer is still a conversion error.
    update = records.ShowDisplayData(mimic, QString("00") + "00"); // no room for a trailer at all
    EXPECT_EQ(update.outcome, Outcome::ConversionError);
    EXPECT_TRUE(update.messages.isEmpty()) << "the same outage is reported once";
    EXPECT_FALSE(mimic.Lcd().SegmentLit(7));

    // A good record ends the outage, so the next bad trailer, "xx" in the flags, produces a
    // message again.
    EXPECT_EQ(records.ShowDisplayData(mimic, Record(2, "0000FF02")).outcome, Outcome::Shown);
    EXPECT_EQ(records.ShowDisplayData(mimic, Record(2, "0000FFxx")).messages.size(), 1);
}

// Per the table, flags 0 choose N7_110.kb2 with 116 segments, and flags 1, 2 and 3 choose
// N7_107.kb2 with 60. Both mimics given to AddMimic follow, including the one without a picture.
TEST_F(DisplayRecordTest, FirstGoodRecordChoosesTheLayoutOfBothMimicsOnce)
{
    struct Case
    {
        int flags;
        const char* map;
        int count;
    } cases[] = {{2, "N7_107.kb2", 60}, {0, "N7_110.kb2", 116}, {1, "N7_107.kb2", 60}, {3, "N7_107.kb2", 60}};
    for (const Case& c : cases) {
        // A fresh object per case, because the choice is made once per TDisplayRecords and the
        // fixture's would be spent after the first case.
        TDisplayRecords perRun(qEnvironmentVariable("N7_BIN_DIR"));
        TMimicRenderer display;
        TMimicRenderer calibration; // no picture yet, as at start-up
        MakeDisplayMimic(display);
        calibration.SetLcdMapFile(perRun.StartLcdMapFile());
        perRun.AddMimic(&display);
        perRun.AddMimic(&calibration);

        // The record is 40 '0' characters, "00" plus 38 segment digits, then FFFFFF and the case's
        // flags in two hex digits.
        const QString trailer = QString::asprintf("FFFFFF%02X", c.flags);
        EXPECT_EQ(perRun.ShowDisplayData(display, QString(40, '0') + trailer).outcome, Outcome::Shown);
        EXPECT_TRUE(perRun.LayoutChosen());
        EXPECT_EQ(display.LcdMapFile(), BinFile(c.map)) << c.flags;
        EXPECT_EQ(calibration.LcdMapFile(), BinFile(c.map)) << c.flags;
        EXPECT_EQ(display.Lcd().SegmentCount(), c.count) << "a new layout shows at once";

        // XOR 1 turns flags 0 into 1 and 1 into 0, so two cases send a record that would pick the
        // other map if a second choice were allowed.
        const QString other = QString::asprintf("FFFFFF%02X", c.flags ^ 1);
        perRun.ShowDisplayData(display, QString(40, '0') + other);
        EXPECT_EQ(display.LcdMapFile(), BinFile(c.map)) << "a second record changes nothing";
        EXPECT_EQ(calibration.LcdMapFile(), BinFile(c.map));
    }
}

TEST_F(DisplayRecordTest, InstrumentRecordLightsItsSegmentsInTheBacklight)
{
    using namespace N7Panel;
    TMimicRenderer mimic;
    MakeDisplayMimic(mimic);
    records.AddMimic(&mimic);
    // A N7_110 record for "AB 12" with AnnKg and colour bytes 00, FF, 00. The record itself moves
    // the mimic from its start map to the 116-segment one.
    const QString data = DisplayRecordData(LcdLayout::N7_110, "AB 12", AnnKg, 0x00, 0xFF, 0x00);
    const TDisplayUpdate update = records.ShowDisplayData(mimic, data);
    ASSERT_EQ(update.outcome, Outcome::Shown);
    EXPECT_TRUE(update.messages.isEmpty()) << update.messages.join("; ").toStdString();
    // 0x00FF00 in the 0xBBGGRR form, written without leading zeros.
    EXPECT_EQ(update.debugText, "FF00"); // green
    ASSERT_EQ(mimic.Lcd().SegmentCount(), 116);
    mimic.DrawLCD();

    const QList<bool> lit = LitSegments(LcdLayout::N7_110, "AB 12", AnnKg);
    const TLumBitmap& map = mimic.Lcd().ScaledMap();
    const QPoint at = mimic.LcdRect().topLeft();
    QList<bool> shown(116, false);
    QList<bool> drawn(116, false);
    // Walks the scaled map in row order and samples each segment once, at its first pixel. Cells
    // of 116 and above are background.
    for (int y = 0; y < map.Height(); ++y)
        for (int x = 0; x < map.Width(); ++x) {
            const int segment = map.CellAt(x, y);
            if (segment >= 116 || drawn[segment])
                continue;
            drawn[segment] = true;
            // The test takes black as lit. Any other colour must be the green backlight showing
            // through an unlit segment.
            shown[segment] = mimic.Image().pixel(at + QPoint(x, y)) == qRgb(0, 0, 0);
            if (!shown[segment]) {
                EXPECT_EQ(mimic.Image().pixel(at + QPoint(x, y)), qRgb(0, 255, 0)) << segment;
            }
        }
    // The LCD is drawn at 580 x 180, half of the 1160 x 360 map, and every segment must still own
    // at least one pixel there.
    EXPECT_EQ(drawn.count(true), 116) << "every segment keeps pixels at half the map's size";
    for (int s = 0; s < 116; ++s) {
        // SegmentLit is checked for every segment, and the drawn pixel only where one was found.
        EXPECT_EQ(mimic.Lcd().SegmentLit(s), lit[s]) << s;
        if (drawn[s]) {
            EXPECT_EQ(shown[s], lit[s]) << s;
        }
    }
}

TEST_F(DisplayRecordTest, ClearingBlanksTheSegmentsWithoutDrawing)
{
    TMimicRenderer mimic;
    // The start map's segments all begin lit. The loop checks the first 60 of them.
    MakeDisplayMimic(mimic); // every segment lit
    const QImage before = mimic.Image();
    // ClearDisplay changes only segment states; the image changes at the next DrawLCD.
    records.ClearDisplay(mimic);
    for (int s = 0; s < 60; ++s)
        EXPECT_FALSE(mimic.Lcd().SegmentLit(s)) << s;
    EXPECT_EQ(mimic.Image(), before);
    mimic.DrawLCD();
    EXPECT_NE(mimic.Image(), before);
}

} // namespace
