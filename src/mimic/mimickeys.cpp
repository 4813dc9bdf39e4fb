/*
 * Turns mouse presses on the panel into key events. Attach loads a key map and scales it to the
 * panel rectangle, and KeyAt looks up a point in it. MouseDown and MouseUp keep the one held key,
 * its down time and its highlight. The highlight is XOR-ed into the picture, so toggling it twice
 * restores the picture.
 */
#include "mimic/mimickeys.h"

#include <array>

int KeyCode(int keyNumber)
{
    // Key numbers 0 to 22 of the key map; 0 is a key that sends nothing.
    static constexpr std::array<int, 23> kCodes{-1, 11, 12, 13, 14, 15, 16, 1,  2, 3,  19, 4,
                                                5,  6,  20, 7,  8,  9,  21, 17, 0, 18, 22};
    if (keyNumber < 0 || keyNumber >= int(kCodes.size()))
        return -1;
    return kCodes[keyNumber];
}

QString KeyPressData(int keyNumber, qint64 heldMs)
{
    int code = KeyCode(keyNumber);
    if (code < 0)
        return {};
    // A press held at least the long-press time sets bit 0x80: a code of 0x0B held that long
    // becomes 0x8B, written as 008B.
    if (heldMs >= kLongPressMs)
        code |= 0x80;
    return QString::asprintf("%04X", code);
}

QString TMimicKeys::Attach(const QString& keyMapFile, const QRect& panel, QImage& picture)
{
    // Detach forgets the held key but not its down time. A key that still fits the new map
    // therefore stays held and is highlighted again in the new picture.
    const int keyDown = m_currentKey;
    Detach();
    if (keyMapFile.isEmpty())
        return {};
    TLumBitmap source;
    if (QString error = source.LoadFromFile(keyMapFile); !error.isEmpty())
        return error;
    m_keyMap.ScaleFrom(source, panel.width(), panel.height());
    m_keyRuns.Build(m_keyMap);
    m_origin = panel.topLeft();
    m_ready = true;
    if (keyDown >= 0 && keyDown < m_keyMap.Count()) {
        m_currentKey = keyDown; // the down time is kept too
        ToggleHighlight(keyDown, picture);
    }
    return {};
}

void TMimicKeys::Detach()
{
    m_ready = false;
    m_currentKey = -1;
    m_keyRuns.Clear();
    m_keyMap = TLumBitmap();
}

int TMimicKeys::KeyAt(QPoint point) const
{
    if (!m_ready)
        return -1;
    const int cell = m_keyMap.CellAt(point.x() - m_origin.x(), point.y() - m_origin.y());
    return cell < m_keyMap.Count() ? cell : -1;
}

QList<TKeyEvent> TMimicKeys::MouseDown(QPoint point, qint64 nowMs, QImage& picture)
{
    if (!m_ready)
        return {};
    // A down while a key is held first ends that press, so the events can be Up, Press and then
    // Down.
    QList<TKeyEvent> events = MouseUp(nowMs, picture);
    const int key = KeyAt(point);
    if (key < 0)
        return events;
    m_currentKey = key;
    m_downMs = nowMs;
    ToggleHighlight(key, picture);
    events.append({TKeyEvent::Kind::Down, key});
    return events;
}

QList<TKeyEvent> TMimicKeys::MouseUp(qint64 nowMs, QImage& picture)
{
    if (!m_ready || m_currentKey < 0)
        return {};
    const int key = m_currentKey;
    ToggleHighlight(key, picture);
    m_currentKey = -1;
    return {{TKeyEvent::Kind::Up, key}, {TKeyEvent::Kind::Press, key, nowMs - m_downMs}};
}

void TMimicKeys::ToggleHighlight(int key, QImage& picture) const
{
    m_keyRuns.Xor(picture, m_origin, key, kHighlightMask);
}
