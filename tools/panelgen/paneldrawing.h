#pragma once
// Our own front-panel picture: the case, the LCD window and the labelled keys, all placed from the
// panel geometry.

#include <QImage>

#include "pixelmaps.h"

namespace N7Panel {

// The panel picture, PanelSize() large. Needs a QGuiApplication for the key legends.
QImage DrawPanel();

// The panel with an LCD map drawn into its window as the viewer draws it: the map scaled to the
// window by nearest cell, the segments marked in `lit` in black on the backlight colour. For
// looking at a layout, not shipped.
QImage DrawPreview(const QImage& panel, const CellMap& lcd, const QList<bool>& lit, QColor backlight);

} // namespace N7Panel
