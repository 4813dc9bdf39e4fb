#pragma once
// Text printed as pages, the way a text printer prints it: one line under the other in one
// fixed-pitch font, a line that begins with a form feed starting a new page. To the printer, or,
// when the user chose a PDF file in the print dialog, into that file through the safe writer, so a
// failed print never leaves a damaged file behind.

#include <functional>

#include <QString>
#include <QStringList>

class QFont;
class QPagedPaintDevice;
class QPrinter;

namespace TextPages {

// The lines to print, made for pages of `linesPerPage` lines of the font.
using Compose = std::function<QStringList(int linesPerPage)>;

// Prints the lines that `compose` makes for the printer's pages. Empty text on success, else a
// sentence for the user.
QString Print(QPrinter& printer, const QFont& font, const Compose& compose);

// Paints whatever `paint` paints on the printer's pages, or into the PDF file chosen for it through
// the safe writer; `paint` is false when it could not paint. Empty text on success, else a
// sentence for the user.
using PaintPages = std::function<bool(QPagedPaintDevice& device)>;
QString PrintPaged(QPrinter& printer, const PaintPages& paint);

} // namespace TextPages
