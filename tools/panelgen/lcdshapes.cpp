// The shapes of the LCD segments, in LCD design units (580 x 180, origin top-left).

#include <cmath>

#include <QFont>
#include <QPainterPathStroker>
#include <QTransform>

#include "panelgeometry.h"

namespace N7Panel {
namespace {

// How the character cells of a layout are drawn.
struct CellStyle
{
    double left, top, pitch, width, height;
    double thickness; // bar thickness
    double gap;       // clearance between neighbouring bars
    double slant;     // horizontal lean per unit of height (0 is upright)
};

constexpr CellStyle kCells107{104, 38, 64, 46, 118, 10, 1.6, 0.07};
constexpr CellStyle kCells110{14, 46, 64, 46, 114, 8, 1.4, 0.0};

// A horizontal bar with pointed ends, centred on y, ends at x0 and x1.
QPainterPath HorizontalBar(double x0, double x1, double y, double t)
{
    const double h = t / 2;
    QPainterPath path;
    path.addPolygon(
        QPolygonF{{x0, y}, {x0 + h, y - h}, {x1 - h, y - h}, {x1, y}, {x1 - h, y + h}, {x0 + h, y + h}, {x0, y}});
    return path;
}

QPainterPath VerticalBar(double x, double y0, double y1, double t)
{
    const double h = t / 2;
    QPainterPath path;
    path.addPolygon(
        QPolygonF{{x, y0}, {x + h, y0 + h}, {x + h, y1 - h}, {x, y1}, {x - h, y1 - h}, {x - h, y0 + h}, {x, y0}});
    return path;
}

// A diagonal stroke of thickness t from one corner of `box` to the opposite one, kept inside it.
QPainterPath DiagonalBar(const QRectF& box, bool falling, double t)
{
    const QPointF from = falling ? box.topLeft() : box.bottomLeft();
    const QPointF to = falling ? box.bottomRight() : box.topRight();
    const QPointF along = to - from;
    const double length = std::hypot(along.x(), along.y());
    const QPointF normal(-along.y() / length * t / 2, along.x() / length * t / 2);
    QPainterPath stroke;
    stroke.addPolygon(QPolygonF{from + normal, to + normal, to - normal, from - normal, from + normal});
    QPainterPath clip;
    clip.addRect(box);
    return stroke.intersected(clip);
}

// The segments of one character cell, index order as in panelgeometry.h, decimal point last.
QList<QPainterPath> CellSegments(const CellStyle& s, int digit, bool fourteen)
{
    const double x = s.left + digit * s.pitch, y = s.top, t = s.thickness, g = s.gap;
    const double xl = x + t / 2, xr = x + s.width - t / 2, xc = x + s.width / 2;
    const double yt = y + t / 2, ym = y + s.height / 2, yb = y + s.height - t / 2;
    QList<QPainterPath> segments{
        HorizontalBar(xl + g, xr - g, yt, t), // a
        VerticalBar(xr, yt + g, ym - g, t),   // b
        VerticalBar(xr, ym + g, yb - g, t),   // c
        HorizontalBar(xl + g, xr - g, yb, t), // d
        VerticalBar(xl, ym + g, yb - g, t),   // e
        VerticalBar(xl, yt + g, ym - g, t),   // f
    };
    if (!fourteen) {
        segments.append(HorizontalBar(xl + g, xr - g, ym, t)); // g
    } else {
        const double inner = t / 2 + 1.5 * g;
        const QRectF upperLeft(QPointF(xl + inner, yt + inner), QPointF(xc - inner, ym - inner));
        const QRectF upperRight(QPointF(xc + inner, yt + inner), QPointF(xr - inner, ym - inner));
        const QRectF lowerLeft(QPointF(xl + inner, ym + inner), QPointF(xc - inner, yb - inner));
        const QRectF lowerRight(QPointF(xc + inner, ym + inner), QPointF(xr - inner, yb - inner));
        const double diagonal = t * 0.8;
        segments << HorizontalBar(xl + g, xc - g, ym, t)     // g1
                 << HorizontalBar(xc + g, xr - g, ym, t)     // g2
                 << DiagonalBar(upperLeft, true, diagonal)   // h
                 << VerticalBar(xc, yt + g, ym - g, t)       // i
                 << DiagonalBar(upperRight, false, diagonal) // j
                 << DiagonalBar(lowerLeft, false, diagonal)  // k
                 << VerticalBar(xc, ym + g, yb - g, t)       // l
                 << DiagonalBar(lowerRight, true, diagonal); // m
    }
    QPainterPath point;
    point.addEllipse(QRectF(x + s.width + t * 0.35, y + s.height - t * 1.05, t * 1.05, t * 1.05));
    segments.append(point);

    // Lean the cell about its baseline.
    const double base = y + s.height;
    const QTransform lean(1, 0, -s.slant, 1, s.slant * base, 0);
    for (QPainterPath& segment : segments)
        segment = lean.map(segment);
    return segments;
}

QString SegmentName(int digit, int index, bool fourteen)
{
    static const char* const seven[] = {"a", "b", "c", "d", "e", "f", "g", "dp"};
    static const char* const fourteenNames[] = {"a", "b", "c", "d", "e", "f", "g1", "g2",
                                                "h", "i", "j", "k", "l", "m", "dp"};
    return QStringLiteral("d%1.%2").arg(digit).arg(QLatin1String(fourteen ? fourteenNames[index] : seven[index]));
}

// A legend's outline centred in its box, shrunk to fit when the text is wider than the box.
QPainterPath Legend(const QString& text, const QRectF& box, double pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(qRound(pixelSize * 4)); // outlines at 4x, scaled down: finer hinting-free shapes
    QPainterPath path;
    path.addText(0, 0, font, text);
    QRectF bounds = path.boundingRect();
    double scale = 0.25;
    if (bounds.width() * scale > box.width())
        scale = box.width() / bounds.width();
    path = QTransform::fromScale(scale, scale).map(path);
    bounds = path.boundingRect();
    return path.translated(box.center() - bounds.center());
}

// The motion annunciator: a small wave.
QPainterPath WaveIcon(const QRectF& box)
{
    QPainterPath wave;
    const int steps = 32;
    for (int i = 0; i <= steps; ++i) {
        const double u = double(i) / steps;
        const QPointF p(box.left() + u * box.width(), box.center().y() - std::sin(u * 2 * M_PI) * box.height() * 0.3);
        i == 0 ? wave.moveTo(p) : wave.lineTo(p);
    }
    QPainterPathStroker stroker;
    stroker.setWidth(box.height() * 0.22);
    stroker.setCapStyle(Qt::RoundCap);
    return stroker.createStroke(wave).simplified();
}

// The low-battery annunciator: a battery outline with one short bar inside.
QPainterPath BatteryIcon(const QRectF& box)
{
    const double tip = box.width() * 0.1, line = box.height() * 0.14;
    const QRectF body(box.left(), box.top(), box.width() - tip, box.height());
    QPainterPath outline;
    outline.addRect(body.adjusted(line / 2, line / 2, -line / 2, -line / 2));
    QPainterPathStroker stroker;
    stroker.setWidth(line);
    stroker.setJoinStyle(Qt::MiterJoin);
    QPainterPath icon = stroker.createStroke(outline);
    icon.addRect(QRectF(body.right(), box.top() + box.height() * 0.3, tip, box.height() * 0.4));
    icon.addRect(
        QRectF(body.left() + 2.2 * line, body.top() + 2.2 * line, body.width() * 0.22, body.height() - 4.4 * line));
    return icon.simplified();
}

struct AnnunciatorPlace
{
    Annunciator annunciator;
    QRectF box;
    double pixelSize; // legend text size; icons fill their box
};

QString AnnunciatorLegend(Annunciator annunciator)
{
    switch (annunciator) {
    case AnnZero:
        return QStringLiteral("\u2192"
                              "0"
                              "\u2190");
    case AnnNet:
        return QStringLiteral("NET");
    case AnnGross:
        return QStringLiteral("GROSS");
    case AnnHold:
        return QStringLiteral("HOLD");
    case AnnKg:
        return QStringLiteral("kg");
    case AnnLb:
        return QStringLiteral("lb");
    case AnnTonne:
        return QStringLiteral("t");
    case AnnGram:
        return QStringLiteral("g");
    case AnnRange1:
        return QStringLiteral("R1");
    case AnnRange2:
        return QStringLiteral("R2");
    case AnnSetpoint1:
        return QStringLiteral("SP1");
    case AnnSetpoint2:
        return QStringLiteral("SP2");
    case AnnPrint:
        return QStringLiteral("PRINT");
    case AnnMotion:
        return QStringLiteral("MOTION");
    case AnnBattery:
        return QStringLiteral("BATTERY");
    }
    return QString();
}

QPainterPath AnnunciatorShape(const AnnunciatorPlace& place)
{
    if (place.annunciator == AnnMotion)
        return WaveIcon(place.box);
    if (place.annunciator == AnnBattery)
        return BatteryIcon(place.box);
    return Legend(AnnunciatorLegend(place.annunciator), place.box, place.pixelSize);
}

// N7_107: status legends down the left, a strip of small legends over the digits, units and the
// battery on the right.
QList<AnnunciatorPlace> Places107()
{
    return {
        {AnnZero, QRectF(8, 22, 80, 26), 22},     {AnnNet, QRectF(8, 60, 80, 26), 22},
        {AnnGross, QRectF(8, 98, 80, 26), 20},    {AnnMotion, QRectF(22, 136, 52, 24), 0},
        {AnnHold, QRectF(110, 8, 64, 20), 15},    {AnnKg, QRectF(500, 46, 70, 40), 36},
        {AnnLb, QRectF(500, 94, 70, 32), 28},     {AnnTonne, QRectF(500, 130, 70, 32), 30},
        {AnnBattery, QRectF(516, 10, 44, 20), 0}, {AnnRange1, QRectF(214, 8, 34, 20), 15},
        {AnnRange2, QRectF(260, 8, 34, 20), 15},  {AnnPrint, QRectF(340, 8, 76, 20), 15},
    };
}

// N7_110: a row of legends across the top, units stacked on the right.
QList<AnnunciatorPlace> Places110()
{
    return {
        {AnnZero, QRectF(14, 8, 62, 26), 20},       {AnnNet, QRectF(92, 8, 58, 26), 20},
        {AnnGross, QRectF(164, 8, 84, 26), 20},     {AnnMotion, QRectF(266, 10, 46, 22), 0},
        {AnnKg, QRectF(496, 44, 74, 30), 28},       {AnnLb, QRectF(496, 78, 74, 30), 28},
        {AnnGram, QRectF(496, 112, 74, 30), 28},    {AnnTonne, QRectF(496, 144, 74, 30), 28},
        {AnnBattery, QRectF(510, 10, 52, 22), 0},   {AnnSetpoint1, QRectF(334, 8, 66, 26), 18},
        {AnnSetpoint2, QRectF(414, 8, 66, 26), 18},
    };
}

} // namespace

QList<LcdSegment> LcdSegments(LcdLayout layout)
{
    const bool fourteen = SegmentsPerDigit(layout) == 15;
    const CellStyle& style = layout == LcdLayout::N7_107 ? kCells107 : kCells110;
    QList<LcdSegment> segments;
    for (int digit = 0; digit < DigitCount(layout); ++digit) {
        const QList<QPainterPath> shapes = CellSegments(style, digit, fourteen);
        for (int index = 0; index < shapes.size(); ++index)
            segments.append({DigitSegment(layout, digit, index), SegmentName(digit, index, fourteen), shapes[index]});
    }
    const QList<AnnunciatorPlace> places = layout == LcdLayout::N7_107 ? Places107() : Places110();
    for (const Annunciator annunciator : LayoutAnnunciators(layout)) {
        for (const AnnunciatorPlace& place : places)
            if (place.annunciator == annunciator)
                segments.append(
                    {AnnunciatorSegment(layout, annunciator), AnnunciatorLegend(annunciator), AnnunciatorShape(place)});
    }
    return segments;
}

} // namespace N7Panel
