/*
 * Draws two folders along the bottom of the widget and, while the timer runs, a sheet moving
 * between them along a parabola. The timer steps a frame counter every 60 ms and asks for a
 * repaint. paintEvent turns the current frame into a position. Stop keeps the frame number, so
 * Start resumes mid-flight.
 */
#include "app/copyanimation.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kFrames = 24;

void DrawFolder(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(QColor(150, 110, 20), 1));
    p.setBrush(QColor(240, 200, 90));
    QPainterPath tab;
    tab.addRoundedRect(QRectF(r.left(), r.top() - 5, r.width() * 0.4, 8), 2, 2);
    p.drawPath(tab);
    p.drawRoundedRect(r, 3, 3);
}

void DrawSheet(QPainter& p, const QPointF& centre)
{
    const QRectF sheet(centre.x() - 7, centre.y() - 9, 14, 18);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawRect(sheet);
    for (int line = 0; line < 3; ++line)
        p.drawLine(QPointF(sheet.left() + 3, sheet.top() + 5 + 4 * line),
                   QPointF(sheet.right() - 3, sheet.top() + 5 + 4 * line));
}

} // namespace

TCopyAnimation::TCopyAnimation(QWidget* parent) : QWidget(parent)
{
    m_timer.setInterval(60);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Frames wrap from 0 to 23, so one flight takes 24 × 60 ms = 1.44 s.
        m_frame = (m_frame + 1) % kFrames;
        update();
    });
}

void TCopyAnimation::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const qreal h = height();
    const QRectF from(8, h - 34, 56, 28);
    const QRectF to(w - 64, h - 34, 56, 28);
    DrawFolder(p, from);
    DrawFolder(p, to);
    if (!Running())
        return;
    // The sheet rises out of the first folder, arcs over and drops into the second.
    const qreal t = qreal(m_frame) / (kFrames - 1);
    const qreal x = from.center().x() + t * (to.center().x() - from.center().x());
    // The factor 4·t·(1−t) is 0 at both ends and near 1 mid-flight. With the hinted height of 60,
    // the folders' top is at 26 and the sheet's centre peaks about 30 px above it.
    const qreal y = from.top() - 4 * (h - 30) * t * (1 - t);
    DrawSheet(p, QPointF(x, y));
}
