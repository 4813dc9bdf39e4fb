/*
 * Collects the horizontal pixel runs of each cell value of a map into one array grouped by value,
 * with m_first giving each group's bounds. Build scans the map twice and Runs returns one value's
 * group. Fill and Xor draw a group into a 32-bit image through ForEachPixelRow, which clips each
 * run to the image.
 */
#include "mimic/cellruns.h"

#include <algorithm>

#include "mimic/lumbitmap2.h"

namespace {

// Calls visit(value, y, x, length) for every horizontal run of one value below count.
template <typename Visit> void ScanRuns(const TLumBitmap& map, Visit visit)
{
    const int count = map.Count();
    for (int y = 0; y < map.Height(); ++y) {
        const quint16* row = map.Row(y);
        int x = 0;
        while (x < map.Width()) {
            const quint16 value = row[x];
            int end = x + 1;
            while (end < map.Width() && row[end] == value)
                ++end;
            if (value < count)
                visit(value, y, x, end - x);
            x = end;
        }
    }
}

} // namespace

void TCellRuns::Build(const TLumBitmap& map)
{
    const int count = map.Count();
    m_first.assign(count + 1, 0);
    m_runs.clear();
    // Two passes: count the runs of each value, then place them.
    std::vector<int> perValue(count, 0);
    ScanRuns(map, [&](int value, int, int, int) { ++perValue[value]; });
    // These are prefix sums: 2 runs of value 0 and 3 of value 1 give m_first {0, 2, 5}, so the
    // runs of value 1 sit at 2 to 4.
    for (int v = 0; v < count; ++v)
        m_first[v + 1] = m_first[v] + perValue[v];
    m_runs.resize(m_first[count]);
    // Each next starts at its value's first slot. The second pass meets the runs in the order the
    // first pass counted them, so each slot is filled exactly once.
    std::vector<int> next(m_first.begin(), m_first.end() - 1);
    ScanRuns(map, [&](int value, int y, int x, int length) { m_runs[next[value]++] = {y, x, length}; });
}

void TCellRuns::Clear()
{
    m_first.clear();
    m_runs.clear();
}

std::span<const TCellRun> TCellRuns::Runs(int value) const
{
    // An unknown value, or any value after Clear, gives an empty span.
    if (value < 0 || value >= ValueCount())
        return {};
    return std::span<const TCellRun>(m_runs.data() + m_first[value], m_runs.data() + m_first[value + 1]);
}

template <typename PixelOp> void TCellRuns::ForEachPixelRow(QImage& image, QPoint origin, int value, PixelOp op) const
{
    if (image.depth() != 32)
        return;
    const int width = image.width();
    const int height = image.height();
    uchar* bits = image.bits(); // detaches once, not once per run
    const qsizetype bytesPerLine = image.bytesPerLine();
    for (const TCellRun& run : Runs(value)) {
        const int y = origin.y() + run.y;
        const int from = std::max(origin.x() + run.x, 0);
        // A run from x -3 with length 5 at origin 0 draws only columns 0 and 1; a run on a row
        // outside the image is skipped.
        const int to = std::min(origin.x() + run.x + run.length, width);
        if (y < 0 || y >= height || from >= to)
            continue;
        QRgb* line = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
        op(line + from, line + to);
    }
}

void TCellRuns::Fill(QImage& image, QPoint origin, int value, QRgb colour) const
{
    ForEachPixelRow(image, origin, value, [colour](QRgb* from, QRgb* to) { std::fill(from, to, colour); });
}

void TCellRuns::Xor(QImage& image, QPoint origin, int value, QRgb mask) const
{
    // Clearing the top byte leaves each pixel's alpha unchanged.
    mask &= 0x00FFFFFF;
    ForEachPixelRow(image, origin, value, [mask](QRgb* from, QRgb* to) {
        for (QRgb* p = from; p != to; ++p)
            *p ^= mask;
    });
}
