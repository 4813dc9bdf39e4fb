#pragma once
// TLumMimic: the window of a mimic, an image control that paints what its renderer drew (the panel
// picture with the live LCD and the keys) and re-renders whenever its size changes. What goes wrong
// while rendering (a missing map, an unknown picture format) is told through the prompts, each
// problem once until it goes away, and only after the event that found it has returned: a box's
// own event loop run inside a resize (while the window is being shown or laid out) would delete
// widgets that Qt is still walking. Derived windows say how the LCD is drawn.

#include <QStringList>
#include <QWidget>

#include "link/onceperframe.h"
#include "mimic/mimicrenderer.h"

class TPrompts;

class TLumMimic : public QWidget
{
    Q_OBJECT

public:
    explicit TLumMimic(TPrompts& prompts, QWidget* parent = nullptr);

    TMimicRenderer& Renderer() { return m_renderer; }
    const TMimicRenderer& Renderer() const { return m_renderer; }

    // Re-renders at the current size: picture, LCD background, key map, LCD.
    void Rerender();
    // Draws the LCD with its current segment states and shows it.
    virtual void DrawLCD() = 0;
    // The same at the next screen frame, however often it is asked for meanwhile (a flood of display
    // records draws once a frame), and at the latest when the window paints. `newBackground`: the
    // LCD's background is painted afresh first (a new backlight colour).
    void ScheduleFrame(bool newBackground);
    // Shows each message in an error box, once the event under way has returned.
    void Report(const QStringList& messages);

signals:
    // The picture was drawn afresh (a resize, a new picture).
    void Rendered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    TPrompts& m_prompts;
    TMimicRenderer m_renderer;

private:
    void TellUnreported();
    void DrawScheduledFrame();

    QStringList m_unreported; // messages waiting for their box
    bool m_tellingScheduled = false;
    bool m_telling = false; // a box is open: later messages follow it
    bool m_backgroundDue = false;
    TOncePerFrame m_frame{[this] { DrawScheduledFrame(); }};
};
