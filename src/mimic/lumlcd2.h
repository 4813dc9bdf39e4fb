#pragma once
// The instrument's segment LCD: numbered segments of arbitrary shape, given by a pixel map, each lit
// or unlit, drawn in the lit colour or the unlit (backlight) colour.
//
// Colours are 0xBBGGRR (red in the low byte); kNoColour means "no colour": unlit segments then show
// the LCD background, which is the picture under the LCD.
//
// Drawing is built for ten frames a second on a full-screen window: the map is scaled and cut into
// per-segment pixel runs once per size, the background is painted once per re-render or backlight
// colour, and a frame is one copy of the background plus a fill of each segment's runs.

#include <optional>
#include <vector>

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringView>

#include "mimic/cellruns.h"
#include "mimic/lumbitmap2.h"

inline constexpr quint32 kNoColour = 0x1FFFFFFF;

// 0xBBGGRR to an opaque Qt pixel value.
QRgb ColourToRgb(quint32 colour);

class TLumLCD
{
public:
    TLumLCD();

    quint32 LitColour() const { return m_litColour; }
    void SetLitColour(quint32 colour) { m_litColour = colour; }
    quint32 UnlitColour() const { return m_unlitColour; }
    void SetUnlitColour(quint32 colour) { m_unlitColour = colour; }

    // Loads a map file and scales it to width x height. Segment states that exist keep their value,
    // new ones start unlit. Returns empty text, or the file error (the LCD is then not ready and
    // draws nothing).
    QString Load(int width, int height, const QString& mapFile);

    // Sizes and paints the LCD background: the unlit colour (or, with no colour, the pixels of
    // `under` at the LCD's place; white where there are none) inside a one-pixel black outline.
    void PrepareBackground(const QImage& under, int x, int y, int width, int height);

    // Draws the LCD into target (32 bits per pixel; other formats are converted) with its top-left
    // corner at (x, y), re-loading the map first when the size changed. Parts outside the target are
    // clipped. Returns false when there is nothing to draw (no map).
    bool Draw(QImage& target, int x, int y, int width, int height);

    // Segment states. Numbers of count or more are ignored.
    void SetSegment(int index, bool lit);
    bool SegmentLit(int index) const;
    // Each character sets four segments: digit p lights 4p, 4p+1, 4p+2, 4p+3 for bits 8, 4, 2, 1;
    // a character that is not a hexadecimal digit counts as 0.
    void SetSegmentsFromHex(QStringView text);
    // Unlights segments 0 to 4 * (count div 4) - 1, as a text of count div 4 zeros would.
    void ClearSegments();

    int SegmentCount() const { return m_scaledMap.Count(); }
    bool Ready() const { return m_ready; }
    QString MapFile() const { return m_mapFile; }
    const TLumBitmap& ScaledMap() const { return m_scaledMap; }
    const QImage& Background() const { return m_background; }

private:
    void CopyBackground(QImage& target, int x, int y) const;

    quint32 m_litColour = 0x00FFFF;
    quint32 m_unlitColour = kNoColour;
    std::vector<quint8> m_states; // count + 1 entries
    TLumBitmap m_scaledMap;
    TCellRuns m_segmentRuns;
    QString m_mapFile;                 // the file of the last load, kept even when it failed
    std::optional<QSize> m_loadedSize; // the size of the last load, so a failure is not retried per frame
    QImage m_background;
    bool m_ready = false;
};
