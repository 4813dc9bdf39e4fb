// Pixel maps: reading the file form, damaged and short files, and nearest-cell scaling.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "mapfiles.h"
#include "mimic/lumbitmap2.h"

namespace {

// One temporary folder per test holds the map files it writes.
class LumBitmapTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }
};

// An empty map reports count 500. Cells outside a map read as the count, so every cell of an empty
// map is background, as the empty-source scaling case shows.
TEST_F(LumBitmapTest, NewMapIsEmptyWithCount500)
{
    TLumBitmap map;
    EXPECT_EQ(map.Width(), 0);
    EXPECT_EQ(map.Height(), 0);
    EXPECT_EQ(map.Count(), 500);
}

TEST_F(LumBitmapTest, ReadsCellsColumnByColumn)
{
    // Row by row: 0 1 2 / 3 4 5. In the file: 0 3, 1 4, 2 5.
    const QString file = WriteFile(Path("m.kb2"), MapFileBytes(3, 2, 6, {0, 1, 2, 3, 4, 5}));
    TLumBitmap map;
    ASSERT_EQ(map.LoadFromFile(file), QString());
    EXPECT_EQ(map.Width(), 3);
    EXPECT_EQ(map.Height(), 2);
    EXPECT_EQ(map.Count(), 6);
    EXPECT_EQ(map.FileName(), file);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(map.CellAt(x, y), y * 3 + x) << x << "," << y;
    // Column 3 is one past the width, and the answer 6 is the file's count.
    EXPECT_EQ(map.CellAt(3, 0), 6) << "outside the map is background";
}

TEST_F(LumBitmapTest, ShortFileLoadsWithTheRestZero)
{
    // 12 header bytes plus six 2-byte cells make 24. In the file the cells lie as 7 7 8 8 9 9.
    QByteArray bytes = MapFileBytes(3, 2, 9, {7, 8, 9, 7, 8, 9});
    bytes.chop(5); // leaves column 0 and the first cell of column 1, plus half a cell
    TLumBitmap map;
    // Chopping 5 bytes leaves 7 data bytes: three whole cells, 7 7 8, and one stray byte.
    ASSERT_EQ(map.LoadFromFile(WriteFile(Path("short.kb2"), bytes)), QString());
    EXPECT_EQ(map.Width(), 3);
    EXPECT_EQ(map.Height(), 2);
    // The three whole cells fill (0,0), (0,1) and (1,0) in column order. The stray byte is
    // dropped, and every later cell reads 0, not the count.
    EXPECT_EQ(map.CellAt(0, 0), 7);
    EXPECT_EQ(map.CellAt(0, 1), 7);
    EXPECT_EQ(map.CellAt(1, 0), 8);
    EXPECT_EQ(map.CellAt(1, 1), 0);
    EXPECT_EQ(map.CellAt(2, 0), 0);
    EXPECT_EQ(map.CellAt(2, 1), 0);
}

TEST_F(LumBitmapTest, UnusableFilesReportTheirNameAndLeaveTheMapAlone)
{
    const QString good = WriteFile(Path("good.kb2"), MapFileBytes(2, 2, 3, {0, 1, 2, 0}));
    // A header only, then width and height overwritten with 30000 each while the count stays 10.
    QByteArray huge = MapFileBytes(0, 0, 10, {});
    qToLittleEndian<qint32>(30000, huge.data());
    qToLittleEndian<qint32>(30000, huge.data() + 4);
    // Each case pairs a file with words its error must contain. The files are a missing one, 0 and
    // 11 bytes (the header needs 12), width -1, a count of 70000 (above the largest 16-bit cell
    // value) and 30000 by 30000.
    struct Case
    {
        QString file;
        QString why;
    } cases[] = {
        {Path("missing.kb2"), "No such file"},
        {WriteFile(Path("empty.kb2"), {}), "too short"},
        {WriteFile(Path("header.kb2"), QByteArray(11, '\0')), "too short"},
        {WriteFile(Path("negative.kb2"), MapFileBytes(-1, 2, 3, {})), "impossible size"},
        {WriteFile(Path("count.kb2"), MapFileBytes(1, 1, 70000, {0})), "impossible size"},
        {WriteFile(Path("huge.kb2"), huge), "impossible size"},
    };
    // Each case loads the good 2 x 2 map first, so the checks after the failure show the old name,
    // size and cells kept.
    for (const Case& c : cases) {
        TLumBitmap map;
        ASSERT_EQ(map.LoadFromFile(good), QString());
        const QString error = map.LoadFromFile(c.file);
        EXPECT_TRUE(error.contains(c.file)) << error.toStdString();
        EXPECT_TRUE(error.contains(c.why)) << error.toStdString();
        EXPECT_EQ(map.FileName(), good);
        EXPECT_EQ(map.Width(), 2);
        EXPECT_EQ(map.CellAt(1, 0), 1);
    }
}

// A source whose cell tells where it came from: column + 10 * row.
TLumBitmap Numbered(QTemporaryDir& dir, int width, int height)
{
    // Each cell is `x + 10 * y`, so a scaled cell's value names its source column and row. Count
    // 99 lies above every cell used here.
    QList<quint16> cells;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            cells << quint16(x + 10 * y);
    TLumBitmap map;
    map.LoadFromFile(WriteFile(dir.filePath("numbered.kb2"), MapFileBytes(width, height, 99, cells)));
    return map;
}

TEST_F(LumBitmapTest, ScalingTakesTheNearestCellWithCornersAligned)
{
    const TLumBitmap source = Numbered(dir, 3, 3);
    TLumBitmap scaled;
    scaled.ScaleFrom(source, 5, 5);
    EXPECT_EQ(scaled.Width(), 5);
    EXPECT_EQ(scaled.Height(), 5);
    // Count and file name are taken from the source.
    EXPECT_EQ(scaled.Count(), 99);
    EXPECT_EQ(scaled.FileName(), source.FileName());
    const int from[5] = {0, 0, 1, 1, 2};
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(scaled.CellAt(i, j), from[i] + 10 * from[j]) << i << "," << j;

    scaled.ScaleFrom(source, 2, 2); // shrinking keeps the corners
    EXPECT_EQ(scaled.CellAt(0, 0), 0);
    // 1 * (3 - 1) / (2 - 1) = 2 in both directions, so the last cell is the source corner 22.
    EXPECT_EQ(scaled.CellAt(1, 1), 22);
}

TEST_F(LumBitmapTest, ScalingToOddSizes)
{
    const TLumBitmap source = Numbered(dir, 4, 3);
    TLumBitmap scaled;

    scaled.ScaleFrom(source, 1, 1); // a single row or column takes the first
    EXPECT_EQ(scaled.Width(), 1);
    EXPECT_EQ(scaled.CellAt(0, 0), 0);
    // 3 * (4 - 1) / (4 - 1) = 3, the last source column.
    scaled.ScaleFrom(source, 4, 1);
    EXPECT_EQ(scaled.CellAt(3, 0), 3);

    // A zero or negative side leaves an empty map, and the count stays that of the source.
    scaled.ScaleFrom(source, 0, 5);
    EXPECT_TRUE(scaled.IsEmpty());
    scaled.ScaleFrom(source, -3, -3);
    EXPECT_TRUE(scaled.IsEmpty());
    EXPECT_EQ(scaled.Count(), 99);

    scaled.ScaleFrom(source, 4, 4000); // taller than any fixed row table
    EXPECT_EQ(scaled.CellAt(3, 0), 3);
    // Row 3999 maps to row 2, giving 23. Row 2000 gives 2000 * 2 / 3999, just over 1, so row 1 and
    // cell 10.
    EXPECT_EQ(scaled.CellAt(3, 3999), 23);
    EXPECT_EQ(scaled.CellAt(0, 2000), 10);

    scaled.ScaleFrom(TLumBitmap(), 3, 2); // nothing to scale: all background
    // 500 is the count an empty map reports, so every cell is background.
    EXPECT_EQ(scaled.CellAt(2, 1), 500);

    scaled = source;
    scaled.ScaleFrom(scaled, 7, 5); // in place
    // (6, 4) still reads source (3, 2), the same result as scaling a separate copy.
    EXPECT_EQ(scaled.CellAt(6, 4), 23);
}

TEST_F(LumBitmapTest, ReadsTheGeneratedLcdMaps)
{
    struct Case
    {
        const char* name;
        int count;
    } cases[] = {{"N7_107.kb2", 60}, {"N7_110.kb2", 116}};
    for (const Case& c : cases) {
        TLumBitmap map;
        ASSERT_EQ(map.LoadFromFile(BinFile(c.name)), QString());
        // Both generated maps are 1160 x 360; only the count differs.
        EXPECT_EQ(map.Width(), 1160);
        EXPECT_EQ(map.Height(), 360);
        EXPECT_EQ(map.Count(), c.count);
    }
}

} // namespace
