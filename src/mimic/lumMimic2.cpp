#include "mimic/lumMimic2.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include "link/prompts.h"

TLumMimic::TLumMimic(TPrompts& prompts, QWidget* parent) : QWidget(parent), m_prompts(prompts)
{
    resize(100, 100);
    // The whole area is painted from the renderer's image: no background fill underneath.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TLumMimic::Rerender()
{
    Report(m_renderer.Render());
    update();
    emit Rendered();
}

void TLumMimic::Report(const QStringList& messages)
{
    for (const QString& message : messages)
        m_prompts.Message(TPromptKind::Error, message);
}

void TLumMimic::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QImage& image = m_renderer.Image();
    if (image.isNull()) {
        painter.fillRect(event->rect(), palette().window());
        return;
    }
    painter.drawImage(event->rect(), image, event->rect());
    // A size the renderer has not caught up with yet: the rest is plain.
    const QRegion outside = QRegion(event->rect()) - QRegion(image.rect());
    for (const QRect& part : outside)
        painter.fillRect(part, palette().window());
}

void TLumMimic::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Report(m_renderer.Resize(event->size()));
    update();
    emit Rendered();
}
