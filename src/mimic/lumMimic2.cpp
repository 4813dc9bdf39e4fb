#include "mimic/lumMimic2.h"

#include <utility>

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>

#include "link/prompts.h"

TLumMimic::TLumMimic(TPrompts& prompts, QWidget* parent) : QWidget(parent), m_prompts(prompts)
{
    resize(100, 100);
    // The whole area is painted from the renderer's image: no background fill underneath.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TLumMimic::ScheduleFrame(bool newBackground)
{
    m_backgroundDue = m_backgroundDue || newBackground;
    m_frame.Request();
}

void TLumMimic::DrawScheduledFrame()
{
    if (std::exchange(m_backgroundDue, false))
        m_renderer.PrepareLcdBackground();
    DrawLCD();
}

void TLumMimic::Rerender()
{
    Report(m_renderer.Render());
    update();
    emit Rendered();
}

void TLumMimic::Report(const QStringList& messages)
{
    if (messages.isEmpty())
        return;
    m_unreported << messages;
    if (!m_tellingScheduled) {
        m_tellingScheduled = true;
        QMetaObject::invokeMethod(this, &TLumMimic::TellUnreported, Qt::QueuedConnection);
    }
}

void TLumMimic::TellUnreported()
{
    m_tellingScheduled = false;
    if (m_telling)
        return; // the open box's loop goes on with them
    m_telling = true;
    const QPointer<TLumMimic> alive(this);
    while (!m_unreported.isEmpty()) {
        m_prompts.Message(TPromptKind::Error, m_unreported.takeFirst());
        if (!alive)
            return;
    }
    m_telling = false;
}

void TLumMimic::paintEvent(QPaintEvent* event)
{
    m_frame.RunIfDue(); // what is painted is never older than the last record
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
