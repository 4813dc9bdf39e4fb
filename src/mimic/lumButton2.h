#pragma once
// TLumLCDButtons: the keys of a mimic. It takes its owner's mouse presses, turns them into key
// events through the renderer's key map (which also lights the pressed key), and marks a long
// press: while a key is held the long-press timer fires every two seconds, and each time the cursor
// becomes the drag cursor and the system beeps. A press during which the timer fired is long. A key
// held when the mimic hides or a modal box blocks its window goes up without a press being sent.

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "mimic/mimickeys.h"

class TLumMimic;

class TLumLCDButtons : public QObject
{
    Q_OBJECT

public:
    explicit TLumLCDButtons(TLumMimic& owner);

    bool Ready() const;
    // The key held down, or -1.
    int CurrentKey() const;
    // Runs while a key is held; its interval is the long-press time (tests shorten it).
    QTimer& ButtonTimer() { return tmrButton; }
    // The long-press timer has fired during the current press.
    bool LongPressMarked() const { return m_longPressMarked; }

signals:
    void OnDown(int key);
    void OnUp(int key);
    // A key was pressed and released; heldMs is at least the long-press time once the timer fired.
    void OnPress(int key, qint64 heldMs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MouseDown(QPoint point);
    void MouseUp();
    void AbandonPress();
    // The key map let go of the held key: the timer, the mark and the cursor follow.
    void EndLostPress();
    void Deliver(const QList<TKeyEvent>& events);
    void tmrButtonTimer();

    TLumMimic& m_owner;
    QPointer<QWidget> m_window; // the owner's window, watched while it is known
    QTimer tmrButton;
    QElapsedTimer m_clock;
    bool m_longPressMarked = false;
};
