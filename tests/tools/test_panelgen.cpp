// The generated panel picture and pixel maps, read back as the viewer reads them, and the display
// record the simulator builds from the same geometry.

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSet>
#include <QtEndian>
#include <gtest/gtest.h>

#include "panelgen/panelgeometry.h"

using namespace N7Panel;

namespace {

// A pixel map file: width, height and count as little-endian 32-bit numbers, then width columns of
// height 16-bit cells.
struct Map
{
    qint32 width = 0, height = 0, count = 0;
    QList<quint16> cells; // column by column, as in the file
    quint16 At(int x, int y) const { return cells[x * height + y]; }
};

QString BinFile(const QString& name)
{
    return QDir(qEnvironmentVariable("N7_BIN_DIR")).filePath(name);
}

Map ReadMap(const QString& name)
{
    QFile file(BinFile(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const QByteArray bytes = file.readAll();
    Map map;
    if (bytes.size() < 12)
        return map;
    map.width = qFromLittleEndian<qint32>(bytes.constData());
    map.height = qFromLittleEndian<qint32>(bytes.constData() + 4);
    map.count = qFromLittleEndian<qint32>(bytes.constData() + 8);
    EXPECT_EQ(bytes.size(), 12 + qint64(map.width) * map.height * 2) << name.toStdString();
    for (qsizetype at = 12; at + 1 < bytes.size(); at += 2)
        map.cells.append(qFromLittleEndian<quint16>(bytes.constData() + at));
    return map;
}

// The viewer's scaling: nearest cell with the first and last rows and columns kept.
Map ScaledTo(const Map& source, int width, int height)
{
    Map map{width, height, source.count, {}};
    for (int i = 0; i < width; ++i)
        for (int j = 0; j < height; ++j)
            map.cells.append(source.At(i * (source.width - 1) / (width - 1), j * (source.height - 1) / (height - 1)));
    return map;
}

QSet<int> DrawnNumbers(const Map& map)
{
    QSet<int> drawn;
    for (const quint16 cell : map.cells)
        if (cell < map.count)
            drawn.insert(cell);
    return drawn;
}

// The viewer's reading of the segment digits: digit p sets segments 4p to 4p+3 from bits 8, 4, 2, 1.
QList<bool> SegmentsFromHex(const QString& hex, int count)
{
    QList<bool> lit(count, false);
    for (int p = 0; p < hex.size(); ++p) {
        const int value = QString(hex[p]).toInt(nullptr, 16);
        for (int bit = 0; bit < 4; ++bit)
            if (4 * p + bit < count)
                lit[4 * p + bit] = value & (8 >> bit);
    }
    return lit;
}

QList<int> LitNumbers(const QList<bool>& lit)
{
    QList<int> numbers;
    for (int i = 0; i < lit.size(); ++i)
        if (lit[i])
            numbers.append(i);
    return numbers;
}

const LcdLayout kLayouts[] = {LcdLayout::N7_107, LcdLayout::N7_110};

} // namespace

TEST(PanelgenFiles, LcdMapsDrawEverySegmentAndSurviveScalingToThePicture)
{
    for (const LcdLayout layout : kLayouts) {
        SCOPED_TRACE(LayoutFileName(layout).toStdString());
        const Map map = ReadMap(LayoutFileName(layout));
        ASSERT_EQ(map.count, SegmentCount(layout));
        EXPECT_EQ(map.count % 4, 0) << "clearing the display must reach every segment";
        // At least the LCD's size in the picture, in the window's proportions.
        EXPECT_GE(map.width, 580);
        EXPECT_NEAR(double(map.width) / map.height, 580 / 180.6, 0.05);
        for (const quint16 cell : map.cells)
            ASSERT_LE(cell, map.count) << "a cell is a segment number or the background";

        QSet<int> all;
        for (int n = 0; n < map.count; ++n)
            all.insert(n);
        EXPECT_EQ(DrawnNumbers(map), all);
        // The LCD as it sits in the picture at its own size: no segment may vanish in the scaling.
        EXPECT_EQ(DrawnNumbers(ScaledTo(map, 580, 180)), all);
    }
}

TEST(PanelgenFiles, KeyMapHoldsEachKeyInItsRectangle)
{
    const Map map = ReadMap(QStringLiteral("p081_keys.kb2"));
    ASSERT_EQ(map.width, 1000);
    ASSERT_EQ(map.height, 430);
    ASSERT_EQ(map.count, 23);
    for (int x = 0; x < map.width; ++x) {
        for (int y = 0; y < map.height; ++y) {
            const quint16 cell = map.At(x, y);
            if (cell == map.count)
                continue;
            ASSERT_TRUE(cell >= 1 && cell <= 22) << x << "," << y << " holds " << cell;
            ASSERT_TRUE(Keys()[cell - 1].rect.contains(x, y)) << "key " << cell << " at " << x << "," << y;
        }
    }
    for (const PanelKey& key : Keys())
        EXPECT_EQ(map.At(key.rect.center().x(), key.rect.center().y()), key.number);
}

TEST(PanelgenFiles, PictureLoadsAtPanelSize)
{
    QImageReader reader(BinFile(QStringLiteral("panel.jpg")));
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), QSize(1000, 430));
}

TEST(PanelGeometry, KeysAreOnThePanelApartFromTheLcdAndEachOther)
{
    // Key number -> code the instrument receives, as the viewer sends them.
    const int codes[23] = {-1, 11, 12, 13, 14, 15, 16, 1, 2, 3, 19, 4, 5, 6, 20, 7, 8, 9, 21, 17, 0, 18, 22};
    const QRectF panel(0, 0, 1000, 430);
    const QRectF lcd(160, 77.4, 580, 180.6);
    EXPECT_EQ(LcdWindow(), lcd);
    ASSERT_EQ(Keys().size(), 22);
    QSet<QString> labels;
    for (const PanelKey& key : Keys()) {
        SCOPED_TRACE(key.number);
        EXPECT_EQ(key.number, &key - Keys().data() + 1);
        EXPECT_EQ(key.code, codes[key.number]);
        EXPECT_EQ(KeyCode(key.number), codes[key.number]);
        EXPECT_EQ(KeyNumberForCode(key.code), key.number);
        EXPECT_TRUE(panel.contains(QRectF(key.rect)));
        EXPECT_FALSE(lcd.intersects(QRectF(key.rect)));
        EXPECT_GE(key.rect.width(), 30);
        EXPECT_GE(key.rect.height(), 30);
        EXPECT_FALSE(key.label.isEmpty());
        labels.insert(key.label);
        for (const PanelKey& other : Keys()) {
            if (other.number != key.number) {
                EXPECT_FALSE(key.rect.intersects(other.rect)) << "overlaps key " << other.number;
            }
        }
    }
    EXPECT_EQ(labels.size(), 22);
    EXPECT_EQ(KeyCode(0), -1);
    EXPECT_EQ(KeyCode(23), -1);
}

TEST(PanelDisplayRecord, SegmentDigitsForTextsAndAnnunciators)
{
    struct Case
    {
        const char* text;
        quint32 annunciators;
        const char* hex;
    };
    // N7_107: six seven-segment cells of eight segments (a to g, point), then the annunciators from
    // segment 48 (zero 48, kg 53).
    const Case cases[] = {
        {"", 0, "000000000000000"},
        {"8", 0, "0000000000FE000"},
        {"8.", 0, "0000000000FF000"},
        {"  12.34", 0, "000060DBF266000"},
        {"12.34", 0, "000060DBF266000"}, // right-aligned like a weight
        {"888888", 0, "FEFEFEFEFEFE000"},
        {"8888889", 0, "FEFEFEFEFEFE000"}, // too long: cut at the right
        {".5", 0, "0000000001B6000"},      // a lone point takes a cell of its own
        {"", AnnZero | AnnKg, "000000000000840"},
        {"", AnnGram | AnnSetpoint1, "000000000000000"}, // not on this layout
        {"\x7f~", 0, "000000000000000"},                 // nothing to show
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString hex = DisplayRecordHex(LcdLayout::N7_107, QString::fromLatin1(c.text), c.annunciators);
        EXPECT_EQ(hex, QLatin1String(c.hex));
    }
}

TEST(PanelDisplayRecord, ReadBackByTheViewerGivesTheLitSegments)
{
    for (const LcdLayout layout : kLayouts) {
        SCOPED_TRACE(LayoutFileName(layout).toStdString());
        const int count = SegmentCount(layout), perDigit = SegmentsPerDigit(layout);
        const int last = DigitCount(layout) - 1;
        for (const QString& text :
             {QStringLiteral(" -12.5"), QStringLiteral("SEtUP"), QStringLiteral("8.8.8.8.8.8.8.")}) {
            const QString hex = DisplayRecordHex(layout, text, AnnNet | AnnMotion);
            EXPECT_EQ(hex.size() * 4, count) << "exactly count div 4 digits, count being a multiple of 4";
            EXPECT_EQ(SegmentsFromHex(hex, count), LitSegments(layout, text, AnnNet | AnnMotion));
        }
        // A blank display lights nothing; an annunciator lights its one segment.
        EXPECT_TRUE(LitNumbers(LitSegments(layout, QString(), 0)).isEmpty());
        EXPECT_EQ(LitNumbers(LitSegments(layout, QString(), AnnNet)), QList<int>{AnnunciatorSegment(layout, AnnNet)});
        // "8." in the last cell: the outer six bars, the middle bar (two halves on fourteen
        // segments) and the point; no diagonal or centre bar.
        QList<int> eight;
        for (int index : perDigit == 8 ? QList<int>{0, 1, 2, 3, 4, 5, 6, 7} : QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 14})
            eight.append(last * perDigit + index);
        EXPECT_EQ(LitNumbers(LitSegments(layout, QStringLiteral("8."), 0)), eight);
    }
    // Letters only the fourteen-segment cells can draw: "X" is the four diagonals.
    const int last = DigitCount(LcdLayout::N7_110) - 1;
    EXPECT_EQ(LitNumbers(LitSegments(LcdLayout::N7_110, QStringLiteral("X"), 0)),
              (QList<int>{last * 15 + 8, last * 15 + 10, last * 15 + 11, last * 15 + 13}));
}

TEST(PanelDisplayRecord, TrailerCarriesBacklightAndTheLayoutTheViewerPicks)
{
    EXPECT_EQ(DisplayRecordTrailer(LcdLayout::N7_107, 255, 128, 0), QStringLiteral("FF800001"));
    EXPECT_EQ(DisplayRecordTrailer(LcdLayout::N7_110, 10, 20, 300), QStringLiteral("0A14FF00"));
    EXPECT_EQ(DisplayRecordTrailer(LcdLayout::N7_110, -5, 0, 0), QStringLiteral("00000000"));
    for (const LcdLayout layout : kLayouts) {
        const QString data = DisplayRecordData(layout, QStringLiteral("  0.00"), AnnZero, 1, 2, 3);
        EXPECT_TRUE(data.startsWith(QStringLiteral("00")));
        const QString segments = data.mid(2); // the viewer drops the first two characters
        EXPECT_GE(segments.size(), SegmentCount(layout) / 4);
        EXPECT_EQ(segments.chopped(8), DisplayRecordHex(layout, QStringLiteral("  0.00"), AnnZero));
        // The viewer's choice: flags bit 0 selects N7_107; bits 0 and 1 clear select N7_110.
        const int flags = segments.right(2).toInt(nullptr, 16);
        const QString chosen = (flags & 1)    ? QStringLiteral("N7_107.kb2")
                               : !(flags & 2) ? QStringLiteral("N7_110.kb2")
                                              : QString();
        EXPECT_EQ(chosen, LayoutFileName(layout));
    }
}
