#pragma once
// Which segments of one character cell show a character, for seven- and fourteen-segment cells.
// Bit n of the result is segment index n of the cell (see panelgeometry.h); the decimal point is
// not part of a glyph.

#include <QChar>
#include <QtGlobal>

namespace N7Panel {

quint16 SevenSegmentGlyph(QChar ch);
quint16 FourteenSegmentGlyph(QChar ch);

} // namespace N7Panel
