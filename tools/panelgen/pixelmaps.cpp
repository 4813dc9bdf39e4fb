/*
 * Rasterises LCD segment shapes and key rectangles into cell maps and writes them as .kb2 files.
 * Each map is painted into an RGB32 image pre-filled with the background value, with every cell
 * number encoded as a colour, then read back pixel by pixel into a CellMap that WriteKb2
 * serialises.
 */
#include "pixelmaps.h"

#include <QImage>
#include <QPainter>
#include <QtEndian>

#include "link/safefile.h"

namespace N7Panel {
namespace {

// Cells are painted as colours, so QPainter's own rasteriser decides which pixel a shape covers.
QColor CellColour(int value)
{
    // The high byte goes into red and the low byte into green, which ReadCells reverses; for
    // example, 300 becomes red 1, green 44.
    return QColor(qRgb((value >> 8) & 0xFF, value & 0xFF, 0));
}

CellMap ReadCells(const QImage& image, int count)
{
    CellMap map{image.width(), image.height(), count, {}};
    map.cells.resize(qsizetype(map.width) * map.height);
    for (int y = 0; y < map.height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < map.width; ++x)
            map.cells[y * map.width + x] = quint16((qRed(line[x]) << 8) | qGreen(line[x]));
    }
    return map;
}

QImage BlankCells(const QSize& size, int count)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(CellColour(count));
    return image;
}

void AppendInt32(QByteArray& bytes, qint32 value)
{
    char buffer[4];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 4);
}

} // namespace

CellMap LcdCellMap(LcdLayout layout)
{
    const int count = SegmentCount(layout);
    QImage image = BlankCells(LcdMapSize(), count);
    QPainter painter(&image);
    // Without antialiasing each pixel takes exactly one segment's colour, never a blend that would
    // decode to a wrong number; where shapes overlap, the later segment wins.
    painter.setRenderHint(QPainter::Antialiasing, false); // every pixel belongs to one segment
    // Segment shapes are in design units; scaling by 2 fills the 1160 x 360 map.
    painter.scale(kLcdMapScale, kLcdMapScale);
    for (const LcdSegment& segment : LcdSegments(layout))
        painter.fillPath(segment.shape, CellColour(segment.number));
    painter.end();
    return ReadCells(image, count);
}

CellMap KeyCellMap()
{
    QImage image = BlankCells(PanelSize(), kKeyMapCount);
    QPainter painter(&image);
    for (const PanelKey& key : Keys())
        painter.fillRect(key.rect, CellColour(key.number));
    painter.end();
    return ReadCells(image, kKeyMapCount);
}

bool WriteKb2(const CellMap& map, const QString& path, QString* error)
{
    QByteArray bytes;
    bytes.reserve(12 + map.cells.size() * 2);
    AppendInt32(bytes, map.width);
    AppendInt32(bytes, map.height);
    AppendInt32(bytes, map.count);
    // x is the outer loop, so the cells are written column by column even though CellMap holds
    // them row by row; the file is 12 header bytes plus two bytes per cell.
    for (int x = 0; x < map.width; ++x) {
        for (int y = 0; y < map.height; ++y) {
            char cell[2];
            qToLittleEndian(map.At(x, y), cell);
            bytes.append(cell, 2);
        }
    }
    *error = SafeFile::Write(path, bytes);
    return error->isEmpty();
}

} // namespace N7Panel
