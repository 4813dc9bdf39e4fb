#pragma once
// A pixel map: a grid of 16-bit cells naming the LCD segment (or the key) that each screen pixel
// belongs to. A cell of count or more belongs to nothing (background).
//
// File form (".kb2"), little-endian, no magic or checksum:
//   width (int32), height (int32), count (int32), then width columns of height uint16 cells.
// In memory the cells are kept row by row, which is the order images are drawn in.

#include <vector>

#include <QString>
#include <QtGlobal>

class TLumBitmap
{
public:
    // Largest maps we accept from a file: far beyond any screen, small enough that a damaged header
    // cannot make us allocate gigabytes.
    static constexpr int kMaxSide = 32767;
    static constexpr qint64 kMaxCells = qint64(1) << 26;
    static constexpr int kMaxCount = 65535; // cells are 16-bit

    TLumBitmap() = default; // 0 x 0, count 500

    // Reads a map file. Returns empty text on success, else a message naming the file; on failure
    // the map is left as it was. A file shorter than its header announces loads with the cells it
    // does not cover set to 0.
    QString LoadFromFile(const QString& fileName);

    // Discards the cells and makes a width x height grid of zero cells (negative sizes give 0).
    void SetSize(int width, int height, int count);

    // Makes this map a width x height copy of source (nearest cell, first and last rows and columns
    // aligned), with source's count and file name. A target side of 1 takes the source's first row
    // or column; a side of 0 or less gives an empty map. Any height is allowed. An empty source
    // gives a map of background cells.
    void ScaleFrom(const TLumBitmap& source, int width, int height);

    // The cell of column x, row y; count (background) outside the map.
    quint16 CellAt(int x, int y) const;
    const quint16* Row(int y) const { return m_cells.data() + qsizetype(y) * m_width; }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Count() const { return m_count; }
    QString FileName() const { return m_fileName; }
    bool IsEmpty() const { return m_width <= 0 || m_height <= 0; }

private:
    QString m_fileName;
    int m_width = 0;
    int m_height = 0;
    int m_count = 500;
    std::vector<quint16> m_cells; // row by row: m_cells[y * width + x]
};
