#pragma once
// The keys of the front panel: a key map scaled over the panel picture, hit-testing, the pressed
// key's highlight, and the press bookkeeping (which key is down, for how long). The window that
// shows the mimic turns the returned events into its signals.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include "mimic/cellruns.h"
#include "mimic/lumbitmap2.h"

// The code the instrument expects for a key number, or -1 for a number that sends nothing
// (0 and numbers above 22).
int KeyCode(int keyNumber);
// Held this long or longer, a press is a long press: the instrument gets the code with 0x80 added.
inline constexpr qint64 kLongPressMs = 2000;
// The data text written to the key register for a press: the code, 0x80 added for a long press, as
// four upper-case hexadecimal digits; empty when the key sends nothing.
QString KeyPressData(int keyNumber, qint64 heldMs);

struct TKeyEvent
{
    enum class Kind { Down, Up, Press };
    Kind kind;
    int key;
    qint64 heldMs = 0; // for Press

    bool operator==(const TKeyEvent&) const = default;
};

class TMimicKeys
{
public:
    // A highlighted key's pixels are XORed with this.
    static constexpr QRgb kHighlightMask = 0x444444;

    // Loads the key map and scales it over `panel`, the place of the freshly drawn picture in the
    // image. A key that is down stays down and is highlighted again on the new picture, so a press
    // that spans a re-render still ends with its events; without a key map it is dropped. An empty
    // file name means no keys. Returns empty text or the file error.
    QString Attach(const QString& keyMapFile, const QRect& panel, QImage& picture);
    void Detach();
    bool Ready() const { return m_ready; }

    // The key number under an image point, or -1 for none.
    int KeyAt(QPoint point) const;
    int CurrentKey() const { return m_currentKey; }

    // A press starts: a key already down is released first (with its events). Returns the events
    // in the order they happen; nothing when not ready or the point is on no key.
    QList<TKeyEvent> MouseDown(QPoint point, qint64 nowMs, QImage& picture);
    // The mouse went up anywhere: the key that is down is released.
    QList<TKeyEvent> MouseUp(qint64 nowMs, QImage& picture);

    // XORs a key's pixels with the highlight mask (twice restores them).
    void ToggleHighlight(int key, QImage& picture) const;

private:
    TLumBitmap m_keyMap;
    TCellRuns m_keyRuns;
    QPoint m_origin;
    bool m_ready = false;
    int m_currentKey = -1;
    qint64 m_downMs = 0;
};
