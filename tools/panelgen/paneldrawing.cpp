/*
 * Paints the instrument's front-panel picture and a preview of an LCD cell map inside it.
 * DrawPanel layers the case, the LCD window, the branding, a dark keypad backdrop and then every
 * key on one antialiased painter, so each layer paints over the ones before it. Positions come
 * from the panel geometry, chiefly the LCD window rectangle and each key's rectangle. DrawPreview
 * starts from a finished panel and overwrites only the LCD window's pixels, sampling the cell map
 * by nearest cell.
 */
#include "paneldrawing.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace N7Panel {
namespace {

const QColor kFrameLight(0xd4, 0xd7, 0xda), kFrameDark(0x8c, 0x92, 0x98);
const QColor kFaceTop(0x3a, 0x44, 0x4e), kFaceBottom(0x26, 0x2d, 0x34);
const QColor kAccent(0xe8, 0x8a, 0x1e);
const QColor kPrint(0xc8, 0xd0, 0xd8);

QFont PanelFont(int pixelSize, bool bold)
{
    // The style hint lets Qt fall back to another sans-serif face when this family is not
    // installed, which can change legend widths.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void DrawCase(QPainter& p, const QRectF& all)
{
    QLinearGradient frame(all.topLeft(), all.bottomLeft());
    frame.setColorAt(0, kFrameLight);
    frame.setColorAt(1, kFrameDark);
    p.setPen(QPen(QColor(0x55, 0x5a, 0x60), 2));
    p.setBrush(frame);
    // Inset by one pixel so the 2-pixel outline stays inside the image.
    p.drawRoundedRect(all.adjusted(1, 1, -1, -1), 18, 18);

    // The membrane face sits 14 pixels inside the frame, leaving the border that the screw heads
    // are drawn in.
    const QRectF face = all.adjusted(14, 14, -14, -14);
    QLinearGradient membrane(face.topLeft(), face.bottomLeft());
    membrane.setColorAt(0, kFaceTop);
    membrane.setColorAt(1, kFaceBottom);
    p.setPen(QPen(QColor(0x1a, 0x1e, 0x22), 2));
    p.setBrush(membrane);
    p.drawRoundedRect(face, 10, 10);

    // Screw heads in the frame's corners.
    for (const QPointF& c :
         {QPointF(all.left() + 7.5, all.top() + 7.5), QPointF(all.right() - 7.5, all.top() + 7.5),
          QPointF(all.left() + 7.5, all.bottom() - 7.5), QPointF(all.right() - 7.5, all.bottom() - 7.5)}) {
        // The highlight centre is offset 1.5 pixels up and left of the head's centre; the diagonal
        // line drawn after it is the slot.
        QRadialGradient head(c - QPointF(1.5, 1.5), 5);
        head.setColorAt(0, QColor(0xf0, 0xf0, 0xf0));
        head.setColorAt(1, QColor(0x70, 0x76, 0x7c));
        p.setPen(QPen(QColor(0x44, 0x48, 0x4c), 1));
        p.setBrush(head);
        p.drawEllipse(c, 5, 5);
        p.drawLine(c - QPointF(3, 3), c + QPointF(3, 3));
    }
}

void DrawLcdWindow(QPainter& p)
{
    const QRectF window = LcdWindow();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0e, 0x10, 0x12));
    // A dark bezel 12 pixels wider than the window on each side, then an outline half a pixel
    // further out; the glass is drawn last, so it covers the bezel's centre.
    p.drawRoundedRect(window.adjusted(-12, -12, 12, 12), 8, 8);
    p.setPen(QPen(QColor(0x5a, 0x64, 0x6e), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(window.adjusted(-12.5, -12.5, 12.5, 12.5), 8, 8);

    // The glass as it looks with the backlight off; the viewer paints its live LCD over it.
    QLinearGradient glass(window.topLeft(), window.bottomRight());
    glass.setColorAt(0, QColor(0x9a, 0xa6, 0x8e));
    glass.setColorAt(1, QColor(0x7c, 0x88, 0x72));
    p.setPen(Qt::NoPen);
    p.setBrush(glass);
    p.drawRect(window);
}

void DrawBranding(QPainter& p)
{
    const QRectF window = LcdWindow();
    p.setPen(Qt::white);
    QFont brand = PanelFont(46, true);
    brand.setItalic(true);
    p.setFont(brand);
    p.drawText(QRectF(30, 18, 110, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("N7"));
    p.setPen(kAccent);
    p.setFont(PanelFont(13, true));
    // The subtitle starts at the LCD window's left edge, to the right of the brand text.
    p.drawText(QRectF(window.left(), 26, 400, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("DIGITAL WEIGHING INDICATOR"));

    // A power lamp and a link lamp under the brand.
    p.setFont(PanelFont(11, true));
    const struct
    {
        const char* name;
        QColor colour;
        double y;
    } lamps[] = {{"POWER", QColor(0x4c, 0xd9, 0x64), 110}, {"LINK", QColor(0xf0, 0xb4, 0x28), 146}};
    for (const auto& lamp : lamps) {
        QRadialGradient glow(QPointF(44, lamp.y), 7);
        glow.setColorAt(0, lamp.colour.lighter(150));
        glow.setColorAt(1, lamp.colour.darker(180));
        p.setPen(QPen(QColor(0x10, 0x12, 0x14), 1));
        p.setBrush(glow);
        p.drawEllipse(QPointF(44, lamp.y), 6, 6);
        p.setPen(kPrint);
        p.drawText(QRectF(58, lamp.y - 10, 90, 20), Qt::AlignLeft | Qt::AlignVCenter, QLatin1String(lamp.name));
    }

    // An accent line under the function keys and the model line at the bottom.
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    // At y 352, below the function keys, which end at 282 + 56 = 338, and below the keypad
    // backdrop, which ends at 348.
    p.drawRect(QRectF(window.left(), 352, window.width(), 3));
    p.setPen(kPrint);
    p.setFont(PanelFont(12, false));
    p.drawText(QRectF(window.left(), 362, window.width(), 40), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("N7 series  \u00B7  IP65 front"));
}

// Unites only keys numbered 7 and up, the keypad, starting from a null rectangle; with the shown
// key table this spans 776..970 by 78..338, padded by 10 to 766..980 by 68..348.
QRectF KeypadArea()
{
    QRectF area;
    for (const PanelKey& key : Keys())
        if (key.number >= 7)
            area = area.isNull() ? QRectF(key.rect) : area.united(QRectF(key.rect));
    return area.adjusted(-10, -10, 10, 10);
}

// Digits are light keys, the rest dark; zero and tare carry the accent colour.
void DrawKey(QPainter& p, const PanelKey& key)
{
    const QRectF r = QRectF(key.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    // Only a one-character digit label counts, so ".", the arrows and the word keys get the dark
    // style.
    const bool digit = key.label.size() == 1 && key.label[0].isDigit();
    // Key numbers 1 and 2 are ZERO and TARE; the accent colour takes precedence over the digit
    // colour.
    const bool accent = key.number == 1 || key.number == 2;
    const QColor base = accent ? kAccent : digit ? QColor(0xdf, 0xe3, 0xe7) : QColor(0x55, 0x60, 0x6c);
    const QColor text = digit || accent ? QColor(0x1c, 0x20, 0x24) : Qt::white;

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    // The shadow goes first, 2.5 pixels lower, so the key face covers all of it but the lower
    // edge.
    p.drawRoundedRect(r.translated(0, 2.5), 7, 7);
    QLinearGradient face(r.topLeft(), r.bottomLeft());
    face.setColorAt(0, base.lighter(118));
    face.setColorAt(1, base.darker(112));
    p.setPen(QPen(base.darker(160), 1));
    p.setBrush(face);
    p.drawRoundedRect(r, 7, 7);

    p.setPen(text);
    // One-character legends, arrows included, get 24 px; up to three characters, such as "G/N" or
    // "ESC", 15 px; longer words such as "SETUP" 14 px.
    const int size = key.label.size() <= 1 ? 24 : key.label.size() <= 3 ? 15 : 14;
    p.setFont(PanelFont(size, true));
    p.drawText(r, Qt::AlignCenter, key.label);
}

} // namespace

QImage DrawPanel()
{
    QImage image(PanelSize(), QImage::Format_RGB32);
    // This light grey shows only outside the case's rounded corners.
    image.fill(QColor(0xf2, 0xf2, 0xf2));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawCase(p, QRectF(QPointF(0, 0), QSizeF(PanelSize())));
    DrawLcdWindow(p);
    DrawBranding(p);

    p.setPen(QPen(QColor(0x14, 0x18, 0x1c), 1));
    p.setBrush(QColor(0x1f, 0x25, 0x2b));
    p.drawRoundedRect(KeypadArea(), 10, 10);
    for (const PanelKey& key : Keys())
        DrawKey(p, key);
    return image;
}

QImage DrawPreview(const QImage& panel, const CellMap& lcd, const QList<bool>& lit, QColor backlight)
{
    // Works on an RGB32 copy, so setPixel takes plain RGB values and the caller's panel is left as
    // it was.
    QImage image = panel.convertToFormat(QImage::Format_RGB32);
    // Truncated to whole pixels: (160, 77.4, 580, 180.6) becomes (160, 77, 580, 180).
    const QRect window(int(LcdWindow().left()), int(LcdWindow().top()), int(LcdWindow().width()),
                       int(LcdWindow().height()));
    for (int i = 0; i < window.width(); ++i) {
        // Maps the first pixel to the first cell and the last to the last: for a 1160-wide map in
        // a 580-wide window, i = 1 gives 1159 / 579 = 2, and i = 579 gives 1159.
        const int sx = i * (lcd.width - 1) / (window.width() - 1);
        for (int j = 0; j < window.height(); ++j) {
            const int sy = j * (lcd.height - 1) / (window.height() - 1);
            const quint16 cell = lcd.At(sx, sy);
            // Background cells hold the count, so they fail the first test and show the backlight;
            // a cell beyond the end of lit also stays backlit.
            const bool black = cell < lcd.count && cell < lit.size() && lit[cell];
            image.setPixel(window.left() + i, window.top() + j, black ? qRgb(0, 0, 0) : backlight.rgb());
        }
    }
    return image;
}

} // namespace N7Panel
