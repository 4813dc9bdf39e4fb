/*
 * Reads, holds and resizes a grid of 16-bit cells. LoadFromFile checks the header against the size
 * limits, then reorders the file's column-by-column cells into row-by-row memory. ScaleFrom
 * resamples another map by nearest cell through two index tables. CellAt reads one cell and
 * answers with count, the background value, outside the grid.
 */
#include "mimic/lumbitmap2.h"

#include <algorithm>

#include <QFile>
#include <QtEndian>

namespace {

// Index table of a nearest-cell scaling with the first and last entries aligned.
std::vector<int> ScaleTable(int sourceSize, int targetSize)
{
    // For source 10 and target 4 each entry is i * 9 / 3, giving 0, 3, 6, 9, so both ends of the
    // target land on both ends of the source.
    std::vector<int> table(std::max(targetSize, 0), 0);
    if (targetSize < 2)
        return table; // a single row or column takes the first one
    for (int i = 0; i < targetSize; ++i)
        table[i] = int(qint64(i) * (sourceSize - 1) / (targetSize - 1));
    return table;
}

} // namespace

QString TLumBitmap::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString("Cannot read the pixel map file \"%1\": %2").arg(fileName, file.errorString());
    const QByteArray header = file.read(12);
    // No member is assigned until every check has passed, so a file that fails leaves the map as
    // it was.
    if (header.size() < 12)
        return QString("The pixel map file \"%1\" is too short to be a pixel map.").arg(fileName);
    const qint32 width = qFromLittleEndian<qint32>(header.constData());
    const qint32 height = qFromLittleEndian<qint32>(header.constData() + 4);
    const qint32 count = qFromLittleEndian<qint32>(header.constData() + 8);
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide || qint64(width) * height > kMaxCells ||
        count < 0 || count > kMaxCount)
        return QString("The pixel map file \"%1\" has an impossible size (width %2, height %3, count %4).")
            .arg(fileName)
            .arg(width)
            .arg(height)
            .arg(count);

    // The file holds the cells column by column; a short file leaves the rest at 0.
    const qsizetype cellCount = qsizetype(width) * height;
    // File cell k is column k / height, row k % height: with height 3, k = 4 is x 1, y 1. An odd
    // trailing byte is dropped by the halving. With a zero side cellCount is 0, so the loop never
    // runs and never divides.
    const QByteArray body = file.read(cellCount * 2);
    std::vector<quint16> cells(cellCount, 0);
    const qsizetype present = body.size() / 2;
    for (qsizetype k = 0; k < present; ++k) {
        const qsizetype x = k / height;
        const qsizetype y = k % height;
        cells[y * width + x] = qFromLittleEndian<quint16>(body.constData() + 2 * k);
    }

    m_fileName = fileName;
    m_width = width;
    m_height = height;
    m_count = count;
    m_cells = std::move(cells);
    return {};
}

void TLumBitmap::SetSize(int width, int height, int count)
{
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_count = std::clamp(count, 0, kMaxCount);
    m_cells.assign(qsizetype(m_width) * m_height, 0);
}

void TLumBitmap::ScaleFrom(const TLumBitmap& source, int width, int height)
{
    // SetSize below discards this map's cells before they would be read, so scaling a map into
    // itself works from a copy.
    if (&source == this) {
        const TLumBitmap copy = source;
        ScaleFrom(copy, width, height);
        return;
    }
    SetSize(width, height, source.m_count);
    m_fileName = source.m_fileName;
    if (IsEmpty())
        return;
    if (source.IsEmpty()) {
        // Every cell is set to count, which CellAt and the run builders read as background.
        std::fill(m_cells.begin(), m_cells.end(), quint16(m_count));
        return;
    }
    const std::vector<int> columns = ScaleTable(source.m_width, m_width);
    const std::vector<int> rows = ScaleTable(source.m_height, m_height);
    for (int j = 0; j < m_height; ++j) {
        const quint16* from = source.Row(rows[j]);
        quint16* to = m_cells.data() + qsizetype(j) * m_width;
        for (int i = 0; i < m_width; ++i)
            to[i] = from[columns[i]];
    }
}

quint16 TLumBitmap::CellAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return quint16(m_count);
    return m_cells[qsizetype(y) * m_width + x];
}
