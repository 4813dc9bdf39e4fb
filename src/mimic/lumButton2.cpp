#include "mimic/lumButton2.h"

#include <QApplication>
#include <QMouseEvent>

#include "mimic/lumMimic2.h"

TLumLCDButtons::TLumLCDButtons(TLumMimic& owner) : QObject(&owner), m_owner(owner)
{
    m_clock.start();
    tmrButton.setInterval(int(kLongPressMs));
    connect(&tmrButton, &QTimer::timeout, this, &TLumLCDButtons::tmrButtonTimer);
    // A re-render at a size that shows no keys drops the held key: its press is over.
    connect(&owner, &TLumMimic::Rendered, this, [this] {
        if (CurrentKey() < 0)
            EndLostPress();
    });
    owner.installEventFilter(this);
}

bool TLumLCDButtons::Ready() const
{
    return m_owner.Renderer().KeysReady();
}

int TLumLCDButtons::CurrentKey() const
{
    return m_owner.Renderer().CurrentKey();
}

bool TLumLCDButtons::eventFilter(QObject* watched, QEvent* event)
{
    // The release of a held key never comes when the mimic hides or a modal box (a link error, say)
    // blocks its window.
    if (event->type() == QEvent::Hide || event->type() == QEvent::WindowBlocked) {
        if (watched == &m_owner || watched == m_window)
            AbandonPress();
        return false;
    }
    if (watched != &m_owner)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: { // the second click of a quick double press is a press too
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            MouseDown(mouse->position().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            MouseUp();
        return true;
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

void TLumLCDButtons::MouseDown(QPoint point)
{
    // The mimic's window is known only once it is placed; it is watched for being blocked.
    if (QWidget* window = m_owner.window(); window != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window;
        window->installEventFilter(this);
    }
    const QList<TKeyEvent> events = m_owner.Renderer().MouseDown(point, m_clock.elapsed());
    m_owner.update();
    Deliver(events);
}

void TLumLCDButtons::MouseUp()
{
    const QList<TKeyEvent> events = m_owner.Renderer().MouseUp(m_clock.elapsed());
    m_owner.update();
    Deliver(events);
}

// A key held while the mimic hides (the page changed) or its window is blocked never sees its
// release. The press ends now without being sent: the user did not finish it, and a handler that
// waits for the instrument has no place inside a page change or a message box's opening.
void TLumLCDButtons::AbandonPress()
{
    if (CurrentKey() < 0)
        return;
    QList<TKeyEvent> events = m_owner.Renderer().MouseUp(m_clock.elapsed());
    events.removeIf([](const TKeyEvent& event) { return event.kind == TKeyEvent::Kind::Press; });
    m_longPressMarked = false;
    m_owner.update();
    Deliver(events);
}

// Handlers may wait for the instrument (a key press is a waited write), and mouse events are served
// meanwhile: each event is checked against the key state as it is when its turn comes.
void TLumLCDButtons::Deliver(const QList<TKeyEvent>& events)
{
    for (const TKeyEvent& event : events) {
        switch (event.kind) {
        case TKeyEvent::Kind::Down:
            if (CurrentKey() != event.key)
                break; // already released while an earlier handler waited
            m_longPressMarked = false;
            tmrButton.start();
            emit OnDown(event.key);
            break;
        case TKeyEvent::Kind::Up:
            tmrButton.stop();
            m_owner.unsetCursor();
            emit OnUp(event.key);
            break;
        case TKeyEvent::Kind::Press: {
            // The user was told by cursor and beep that the press is long: it is, whatever the clock says.
            const qint64 held = m_longPressMarked ? qMax(event.heldMs, kLongPressMs) : event.heldMs;
            m_longPressMarked = false;
            emit OnPress(event.key, held);
            break;
        }
        }
    }
}

void TLumLCDButtons::EndLostPress()
{
    if (!tmrButton.isActive())
        return;
    tmrButton.stop();
    m_longPressMarked = false;
    m_owner.unsetCursor();
}

void TLumLCDButtons::tmrButtonTimer()
{
    if (CurrentKey() < 0) {
        EndLostPress();
        return;
    }
    m_longPressMarked = true;
    m_owner.setCursor(Qt::DragMoveCursor);
    QApplication::beep();
}
