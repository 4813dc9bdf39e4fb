#pragma once
// Pixel maps as the viewer reads them: a grid of 16-bit cells naming the segment or key under each
// pixel, written as a .kb2 file (little-endian width, height and count, then the cells column by
// column).

#include <QList>
#include <QString>
#include <QtGlobal>

#include "panelgen/panelgeometry.h"

namespace N7Panel {

struct CellMap
{
    int width = 0;
    int height = 0;
    int count = 0;        // a cell of count or more is background
    QList<quint16> cells; // row by row: cells[y * width + x]

    quint16 At(int x, int y) const { return cells[y * width + x]; }
};

// The layout's segments rasterised at the LCD map size; every pixel outside them holds the count.
CellMap LcdCellMap(LcdLayout layout);
// The keys over the whole panel; every pixel outside them holds the key map count.
CellMap KeyCellMap();

// Writes the map safely (temporary file, then rename); false with a message on failure.
bool WriteKb2(const CellMap& map, const QString& path, QString* error);

} // namespace N7Panel
