#pragma once
// The one description of our instrument's front panel: the panel picture's size, the LCD window,
// the keys, and the two LCD layouts with their numbered segments. panelgen draws the panel picture
// and writes the pixel maps from it; the simulator turns its display text into the display record
// with it. Changing a shape here changes both the maps and what the simulator lights.

#include <QList>
#include <QPainterPath>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

namespace N7Panel {

// ---- The panel picture ----------------------------------------------------------------------

inline constexpr int kPanelWidth = 1000;
inline constexpr int kPanelHeight = 430;

// Where the viewer puts the LCD on the picture, in thousandths of the picture's width and height.
inline constexpr int kLcdLeftThousandths = 160;
inline constexpr int kLcdTopThousandths = 180;
inline constexpr int kLcdWidthThousandths = 580;
inline constexpr int kLcdHeightThousandths = 420;

QSize PanelSize();
// The LCD window in panel pixels (160, 77.4, 580, 180.6): the viewer paints its LCD over it.
QRectF LcdWindow();

// ---- Keys -----------------------------------------------------------------------------------

struct PanelKey
{
    int number = 0; // the key map's cell value; the viewer turns it into the key code
    int code = 0;   // short-press code the instrument receives (0x80 is added for a long press)
    QString label;  // the legend printed on the key
    QRect rect;     // in panel pixels
};

// The 22 keys, numbers 1 to 22, in number order.
const QList<PanelKey>& Keys();
// Key map cell value for "no key": one more than the highest key number.
inline constexpr int kKeyMapCount = 23;
// The short-press code of a key number, or -1 for a number that sends nothing (0, above 22).
int KeyCode(int keyNumber);
// The key number whose short-press code is `code`, or -1.
int KeyNumberForCode(int code);

// ---- LCD layouts ----------------------------------------------------------------------------

// N7_107: six large seven-segment digits, status legends on the left, units on the right.
// N7_110: seven fourteen-segment characters under a row of legends, units and a battery icon.
enum class LcdLayout { N7_107, N7_110 };

// Annunciators as bits of one quint32 (the simulator keeps them that way). A layout that lacks one
// simply does not show it.
enum Annunciator : quint32 {
    AnnZero = 1u << 0, // centre of zero
    AnnNet = 1u << 1,
    AnnGross = 1u << 2,
    AnnMotion = 1u << 3, // weight not stable
    AnnHold = 1u << 4,
    AnnKg = 1u << 5,
    AnnLb = 1u << 6,
    AnnTonne = 1u << 7,
    AnnGram = 1u << 8,
    AnnBattery = 1u << 9, // battery low
    AnnRange1 = 1u << 10,
    AnnRange2 = 1u << 11,
    AnnSetpoint1 = 1u << 12,
    AnnSetpoint2 = 1u << 13,
    AnnPrint = 1u << 14, // a ticket is being printed
};
inline constexpr int kAnnunciatorKinds = 15;

// Segments inside one character cell.
// Seven-segment: 0 a (top), 1 b (upper right), 2 c (lower right), 3 d (bottom), 4 e (lower left),
// 5 f (upper left), 6 g (middle), 7 decimal point.
// Fourteen-segment: 0 to 5 as above, 6 g1 (middle left), 7 g2 (middle right), 8 h (upper-left
// diagonal), 9 i (upper centre), 10 j (upper-right diagonal), 11 k (lower-left diagonal),
// 12 l (lower centre), 13 m (lower-right diagonal), 14 decimal point.

QString LayoutFileName(LcdLayout layout);                 // "N7_107.kb2", "N7_110.kb2"
int SegmentCount(LcdLayout layout);                       // the map's count; a multiple of 4
int DigitCount(LcdLayout layout);                         // character cells, left to right
int SegmentsPerDigit(LcdLayout layout);                   // 8 or 15, the decimal point last
int DigitSegment(LcdLayout layout, int digit, int index); // digit * per-digit + index
int DecimalPointSegment(LcdLayout layout, int digit);
// The annunciators a layout shows, in segment order after the last character cell.
QList<Annunciator> LayoutAnnunciators(LcdLayout layout);
// Segment of an annunciator (one bit of Annunciator), or -1 when the layout lacks it.
int AnnunciatorSegment(LcdLayout layout, Annunciator annunciator);

// Size of the LCD in design units (the same as panel pixels) and of its pixel map (twice that, so
// the viewer's nearest-cell scaling stays smooth up to twice the picture's size).
QSizeF LcdDesignSize(); // 580 x 180
QSize LcdMapSize();     // 1160 x 360
inline constexpr int kLcdMapScale = 2;

struct LcdSegment
{
    int number = 0;
    QString name;       // "d3.a", "d0.dp", "NET", ...
    QPainterPath shape; // in LCD design units, origin at the LCD's top-left corner
};
// Every segment of a layout, numbers 0 to SegmentCount - 1 in order. Legends are text outlines,
// so this needs a QGuiApplication (the offscreen platform will do).
QList<LcdSegment> LcdSegments(LcdLayout layout);

// ---- The display record ---------------------------------------------------------------------

// Segment states for a display text and lit annunciators, as hexadecimal digits: digit p gives
// segments 4p (bit 8), 4p+1 (4), 4p+2 (2) and 4p+3 (1). SegmentCount / 4 digits long.
// The text is laid out over the character cells: a "." or "," lights the decimal point of the
// character before it; a text shorter than the row is right-aligned (as a weight reads), a longer
// one is cut at the right. Characters a cell cannot show are blank.
QString DisplayRecordHex(LcdLayout layout, const QString& displayText, quint32 annunciators);
// The record's trailer: backlight red, green, blue and the flags byte (bit 0 set for N7_107, all
// clear for N7_110), two upper-case hexadecimal digits each.
QString DisplayRecordTrailer(LcdLayout layout, int red, int green, int blue);
// The whole data text of the display register's reply: "00", the segment digits, the trailer.
QString DisplayRecordData(LcdLayout layout, const QString& displayText, quint32 annunciators, int red, int green,
                          int blue);
// Which segments a text lights, as DisplayRecordHex reads them (for tests and the generator).
QList<bool> LitSegments(LcdLayout layout, const QString& displayText, quint32 annunciators);

} // namespace N7Panel
