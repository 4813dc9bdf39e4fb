/*
 * Draws a segment LCD into a picture. Load scales a map file to the LCD's size and builds
 * per-segment pixel runs. PrepareBackground paints the unlit backdrop once per size. Draw copies
 * that backdrop and then fills each segment's runs in the lit or unlit colour. Segment states live
 * in a byte vector of count + 1 entries; they are set one at a time or four per hexadecimal digit,
 * and they survive a reload of the map.
 */
#include "mimic/lumlcd2.h"

#include <algorithm>
#include <cstring>

#include <QPainter>

#include "link/texthelpers.h"

QRgb ColourToRgb(quint32 colour)
{
    // Red comes from the low byte: the default lit colour 0x00FFFF gives red 255, green 255 and
    // blue 0.
    return qRgb(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

TLumLCD::TLumLCD()
{
    // The default map has count 500, so 501 states start lit.
    m_states.assign(m_scaledMap.Count() + 1, 1); // all lit until the first display data
}

QString TLumLCD::Load(int width, int height, const QString& mapFile)
{
    // The file and size are recorded before the load can fail, so Draw at the same size does not
    // retry a failing file on every frame.
    m_ready = false;
    m_mapFile = mapFile;
    m_loadedSize = QSize(width, height);
    TLumBitmap source;
    if (QString error = source.LoadFromFile(mapFile); !error.isEmpty())
        return error;
    m_scaledMap.ScaleFrom(source, width, height);
    m_segmentRuns.Build(m_scaledMap);
    // resize keeps the existing states and starts any added ones at 0, which is unlit.
    m_states.resize(m_scaledMap.Count() + 1, 0);
    m_ready = true;
    return {};
}

void TLumLCD::PrepareBackground(const QImage& under, int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0) {
        m_background = QImage();
        return;
    }
    m_background = QImage(width, height, QImage::Format_RGB32);
    if (m_unlitColour != kNoColour) {
        m_background.fill(ColourToRgb(m_unlitColour));
    } else {
        m_background.fill(Qt::white);
        if (!under.isNull()) {
            QPainter painter(&m_background);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            // Drawing under at (-x, -y) puts its pixel (x, y) at the backdrop's corner. Source
            // mode copies the pixels rather than blending them over the white.
            painter.drawImage(QPoint(-x, -y), under);
        }
    }
    const QRgb black = qRgb(0, 0, 0);
    for (int i = 0; i < width; ++i) {
        m_background.setPixel(i, 0, black);
        m_background.setPixel(i, height - 1, black);
    }
    for (int j = 0; j < height; ++j) {
        m_background.setPixel(0, j, black);
        m_background.setPixel(width - 1, j, black);
    }
}

bool TLumLCD::Draw(QImage& target, int x, int y, int width, int height)
{
    if (!m_loadedSize || *m_loadedSize != QSize(width, height)) {
        if (m_mapFile.isEmpty())
            return false;
        Load(width, height, m_mapFile); // a failure was reported by the re-render that set the file
    }
    if (!m_ready || target.isNull())
        return false;
    // CopyBackground copies four bytes per pixel, so the target must be 32-bit before it runs.
    if (target.depth() != 32)
        target.convertTo(QImage::Format_RGB32);
    if (m_background.size() != QSize(width, height))
        PrepareBackground(target, x, y, width, height);

    CopyBackground(target, x, y);
    const QPoint origin(x, y);
    const QRgb lit = ColourToRgb(m_litColour);
    const bool drawUnlit = m_unlitColour != kNoColour;
    const QRgb unlit = ColourToRgb(m_unlitColour);
    for (int segment = 0; segment < SegmentCount(); ++segment) {
        if (m_states[segment])
            m_segmentRuns.Fill(target, origin, segment, lit);
        else if (drawUnlit)
            m_segmentRuns.Fill(target, origin, segment, unlit);
    }
    return true;
}

void TLumLCD::CopyBackground(QImage& target, int x, int y) const
{
    const QRect area = QRect(x, y, m_background.width(), m_background.height()).intersected(target.rect());
    if (area.isEmpty())
        return;
    uchar* bits = target.bits();
    const qsizetype bytesPerLine = target.bytesPerLine();
    const size_t rowBytes = size_t(area.width()) * 4;
    for (int row = area.top(); row <= area.bottom(); ++row) {
        const uchar* from = m_background.constScanLine(row - y) + size_t(area.left() - x) * 4;
        std::memcpy(bits + row * bytesPerLine + size_t(area.left()) * 4, from, rowBytes);
    }
}

void TLumLCD::SetSegment(int index, bool lit)
{
    if (index >= 0 && index < SegmentCount())
        m_states[index] = lit;
}

bool TLumLCD::SegmentLit(int index) const
{
    return index >= 0 && index < int(m_states.size()) && m_states[index];
}

void TLumLCD::SetSegmentsFromHex(QStringView text)
{
    const int count = SegmentCount();
    for (qsizetype p = 0; p < text.size() && p * 4 < count; ++p) {
        // A negative digit value becomes 0. The digit A (1010) lights segments 4p and 4p+2 and
        // unlights 4p+1 and 4p+3. The loop stops at the first digit that starts past the segment
        // count.
        const int value = std::max(HexDigitValue(text[p]), 0);
        for (int bit = 0; bit < 4; ++bit) {
            const qsizetype segment = p * 4 + bit;
            if (segment < count)
                m_states[segment] = (value & (8 >> bit)) != 0;
        }
    }
}

void TLumLCD::ClearSegments()
{
    // With 30 segments, 28 are cleared; segments 28 and 29 keep their states.
    const int cleared = SegmentCount() / 4 * 4;
    std::fill(m_states.begin(), m_states.begin() + cleared, 0);
}
