/*
 * Holds the panel's key placement and the rules that turn a display text into segment states. Keys
 * are built once from a fixed table of 22 codes and legends, placed in a six-key function row and
 * a 4 x 4 keypad. Each layout's table gives its character cells, its segments per cell and its
 * annunciator list, and every segment number is derived from it: cell segments first, then the
 * annunciators in list order. LitSegments lays the text over the cells and lights glyph segments
 * and annunciators; DisplayRecordHex packs the result into hex digits, and DisplayRecordData
 * frames them with "00" and the trailer.
 */
#include "panelgeometry.h"

#include "lcdglyphs.h"

namespace N7Panel {
namespace {

// Function keys in a row under the LCD window, a 4 x 4 keypad to its right.
constexpr int kFunctionTop = 282, kFunctionLeft = 160, kFunctionPitch = 99;
constexpr int kFunctionWidth = 84, kKeyHeight = 56;
constexpr int kPadLeft = 776, kPadTop = 78, kPadColumnPitch = 50, kPadRowPitch = 68;
constexpr int kPadWidth = 44;

struct KeySpec
{
    int code;
    const char* label;
};

// Key numbers 1 to 6 are the function row, 7 to 22 the keypad row by row.
// clang-format off
constexpr KeySpec kKeySpecs[22] = {
    {11, "ZERO"}, {12, "TARE"}, {13, "G/N"}, {14, "PRINT"}, {15, "FUNC"}, {16, "SETUP"},
    {1, "1"}, {2, "2"}, {3, "3"}, {19, "\u25B2"},
    {4, "4"}, {5, "5"}, {6, "6"}, {20, "\u25BC"},
    {7, "7"}, {8, "8"}, {9, "9"}, {21, "ESC"},
    {17, "."}, {0, "0"}, {18, "CLR"}, {22, "ENT"},
};
// clang-format on

QList<PanelKey> BuildKeys()
{
    QList<PanelKey> keys;
    // Index i becomes key number i + 1, so the list comes out in number order.
    for (int i = 0; i < 22; ++i) {
        PanelKey key;
        key.number = i + 1;
        key.code = kKeySpecs[i].code;
        key.label = QString::fromUtf8(kKeySpecs[i].label);
        if (i < 6) {
            // Function keys step 99 pixels from x 160, so key 6 starts at 655 and ends at 739.
            key.rect = QRect(kFunctionLeft + i * kFunctionPitch, kFunctionTop, kFunctionWidth, kKeyHeight);
        } else {
            // Keypad indices 6..21 fill the rows left to right; index 21, key 22, lands in row 3,
            // column 3, at (926, 282).
            const int row = (i - 6) / 4, column = (i - 6) % 4;
            key.rect = QRect(kPadLeft + column * kPadColumnPitch, kPadTop + row * kPadRowPitch, kPadWidth, kKeyHeight);
        }
        keys.append(key);
    }
    return keys;
}

struct LayoutTable
{
    int digits;
    int perDigit;
    QList<Annunciator> annunciators;
};

const LayoutTable& Table(LcdLayout layout)
{
    // Annunciators fill the segment count up to a multiple of 4, so clearing the display (count div 4
    // hexadecimal zeros) reaches every segment.
    static const LayoutTable n7_107{6,
                                    8,
                                    {AnnZero, AnnNet, AnnGross, AnnMotion, AnnHold, AnnKg, AnnLb, AnnTonne, AnnBattery,
                                     AnnRange1, AnnRange2, AnnPrint}};
    // N7_110 has 7 x 15 + 11 = 116 segments, which is 29 hex digits; N7_107 above has 6 x 8 + 12 =
    // 60, which is 15.
    static const LayoutTable n7_110{7,
                                    15,
                                    {AnnZero, AnnNet, AnnGross, AnnMotion, AnnKg, AnnLb, AnnGram, AnnTonne, AnnBattery,
                                     AnnSetpoint1, AnnSetpoint2}};
    // Any layout other than N7_107 selects N7_110.
    return layout == LcdLayout::N7_107 ? n7_107 : n7_110;
}

struct Cell
{
    QChar ch = u' ';
    bool point = false;
};

// Lays the text over the character cells: points join the character before them.
QList<Cell> LayOut(const QString& text, int digits)
{
    QList<Cell> cells;
    for (const QChar ch : text) {
        const bool isPoint = ch == u'.' || ch == u',';
        // A point at the start, or after a cell that already has its point, becomes a blank cell
        // of its own, so "1.." gives two cells.
        if (isPoint && !cells.isEmpty() && !cells.last().point)
            cells.last().point = true;
        else
            cells.append(isPoint ? Cell{u' ', true} : Cell{ch, false});
    }
    // Over-long text keeps its leftmost cells; short text is padded with blanks on the left, which
    // right-aligns it.
    if (cells.size() > digits)
        cells.resize(digits);
    while (cells.size() < digits)
        cells.prepend(Cell{});
    return cells;
}

} // namespace

QSize PanelSize()
{
    return QSize(kPanelWidth, kPanelHeight);
}

QRectF LcdWindow()
{
    // Floating-point division keeps fractions: 180 thousandths of 430 is 77.4, and 420 thousandths
    // is 180.6.
    return QRectF(kLcdLeftThousandths * kPanelWidth / 1000.0, kLcdTopThousandths * kPanelHeight / 1000.0,
                  kLcdWidthThousandths * kPanelWidth / 1000.0, kLcdHeightThousandths * kPanelHeight / 1000.0);
}

const QList<PanelKey>& Keys()
{
    // Built on the first call and shared afterwards.
    static const QList<PanelKey> keys = BuildKeys();
    return keys;
}

int KeyCode(int keyNumber)
{
    // Any number outside 1..22, including 0 and the no-key value 23, gives -1.
    return keyNumber >= 1 && keyNumber <= 22 ? kKeySpecs[keyNumber - 1].code : -1;
}

int KeyNumberForCode(int code)
{
    // The table's codes are all distinct, so at most one key matches; code 10 matches none.
    for (int i = 0; i < 22; ++i)
        if (kKeySpecs[i].code == code)
            return i + 1;
    return -1;
}

QString LayoutFileName(LcdLayout layout)
{
    return layout == LcdLayout::N7_107 ? QStringLiteral("N7_107.kb2") : QStringLiteral("N7_110.kb2");
}

int SegmentCount(LcdLayout layout)
{
    const LayoutTable& table = Table(layout);
    return table.digits * table.perDigit + int(table.annunciators.size());
}

int DigitCount(LcdLayout layout)
{
    return Table(layout).digits;
}

int SegmentsPerDigit(LcdLayout layout)
{
    return Table(layout).perDigit;
}

int DigitSegment(LcdLayout layout, int digit, int index)
{
    return digit * Table(layout).perDigit + index;
}

int DecimalPointSegment(LcdLayout layout, int digit)
{
    return DigitSegment(layout, digit, Table(layout).perDigit - 1);
}

QList<Annunciator> LayoutAnnunciators(LcdLayout layout)
{
    return Table(layout).annunciators;
}

int AnnunciatorSegment(LcdLayout layout, Annunciator annunciator)
{
    const LayoutTable& table = Table(layout);
    const qsizetype index = table.annunciators.indexOf(annunciator);
    // In N7_107 the annunciators follow segment 47, so AnnZero is 48 and AnnPrint 59.
    return index < 0 ? -1 : table.digits * table.perDigit + int(index);
}

QSizeF LcdDesignSize()
{
    // Integer division drops the fraction here, so the height is 180 rather than 180.6.
    return QSizeF(kLcdWidthThousandths * kPanelWidth / 1000, kLcdHeightThousandths * kPanelHeight / 1000);
}

QSize LcdMapSize()
{
    return (LcdDesignSize() * kLcdMapScale).toSize();
}

QList<bool> LitSegments(LcdLayout layout, const QString& displayText, quint32 annunciators)
{
    const LayoutTable& table = Table(layout);
    QList<bool> lit(SegmentCount(layout), false);
    const QList<Cell> cells = LayOut(displayText, table.digits);
    for (int digit = 0; digit < table.digits; ++digit) {
        const quint16 glyph =
            table.perDigit == 8 ? SevenSegmentGlyph(cells[digit].ch) : FourteenSegmentGlyph(cells[digit].ch);
        // Glyph bit n lights cell segment n for every segment but the last, the decimal point,
        // which comes from the laid-out cell instead.
        for (int index = 0; index < table.perDigit - 1; ++index)
            lit[DigitSegment(layout, digit, index)] = glyph & (1u << index);
        lit[DecimalPointSegment(layout, digit)] = cells[digit].point;
    }
    // Only the layout's own annunciators are looked at, so set bits that it lacks are ignored.
    for (const Annunciator annunciator : table.annunciators)
        if (annunciators & annunciator)
            lit[AnnunciatorSegment(layout, annunciator)] = true;
    return lit;
}

QString DisplayRecordHex(LcdLayout layout, const QString& displayText, quint32 annunciators)
{
    const QList<bool> lit = LitSegments(layout, displayText, annunciators);
    QString hex;
    // The first segment of each group of four goes in the high bit: segments 4p and 4p+3 lit give
    // 8 | 1 = 9. The bounds test also handles a count that is not a multiple of 4.
    for (qsizetype p = 0; p * 4 < lit.size(); ++p) {
        int value = 0;
        for (int bit = 0; bit < 4; ++bit)
            if (p * 4 + bit < lit.size() && lit[p * 4 + bit])
                value |= 8 >> bit;
        hex.append(QChar(u"0123456789ABCDEF"[value]));
    }
    return hex;
}

QString DisplayRecordTrailer(LcdLayout layout, int red, int green, int blue)
{
    const int flags = layout == LcdLayout::N7_107 ? 0x01 : 0x00;
    // Each colour is clamped first, so 300 is written as FF and -5 as 00; N7_107 with full white
    // gives "FFFFFF01".
    return QString::asprintf("%02X%02X%02X%02X", qBound(0, red, 255), qBound(0, green, 255), qBound(0, blue, 255),
                             flags);
}

QString DisplayRecordData(LcdLayout layout, const QString& displayText, quint32 annunciators, int red, int green,
                          int blue)
{
    return QStringLiteral("00") + DisplayRecordHex(layout, displayText, annunciators) +
           DisplayRecordTrailer(layout, red, green, blue);
}

} // namespace N7Panel
