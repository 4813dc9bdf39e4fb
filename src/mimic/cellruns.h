#pragma once
// The pixels of each segment (or key) of a pixel map as horizontal runs, built once per scaled map
// so that drawing a frame only touches the pixels that belong to something.

#include <span>
#include <vector>

#include <QImage>
#include <QPoint>

class TLumBitmap;

struct TCellRun
{
    int y = 0;
    int x = 0;
    int length = 0;
};

class TCellRuns
{
public:
    // Gathers the runs of every cell value below the map's count.
    void Build(const TLumBitmap& map);
    void Clear();

    int ValueCount() const { return int(m_first.empty() ? 0 : m_first.size() - 1); }
    std::span<const TCellRun> Runs(int value) const;

    // Fills the runs of one value with a colour, the map's origin placed at `origin` in the image
    // (32 bits per pixel); pixels outside the image are skipped.
    void Fill(QImage& image, QPoint origin, int value, QRgb colour) const;
    // XORs the runs of one value with a mask (the alpha byte is left alone).
    void Xor(QImage& image, QPoint origin, int value, QRgb mask) const;

private:
    template <typename PixelOp> void ForEachPixelRow(QImage& image, QPoint origin, int value, PixelOp op) const;

    std::vector<int> m_first; // runs of value v are m_runs[m_first[v] .. m_first[v + 1])
    std::vector<TCellRun> m_runs;
};
