#pragma once
// The settings tree printed as text pages in a fixed-pitch font: a header naming the instrument,
// then the tree depth first, three blanks of indent per depth. The printer side turns the lines
// into pages: a line holding only a form feed starts a new page.

#include <QString>
#include <QStringList>

class TMenuTree;

namespace SettingsPrint {

inline constexpr char kFontFamily[] = "Courier New";
inline constexpr int kFontPoints = 12;
inline constexpr char kFormFeed = '\f';
inline const QString kNothingToPrint =
    QStringLiteral("There are no settings to print. Read the instrument's settings first (start a setup session).");

struct Identity
{
    QString instrumentName;
    QString serialNumber;
    QString softwareVersion;
};

// The height of a line of the font in printer pixels: the font height (points x resolution / 72)
// plus an eighth.
int LineHeight(int pixelsPerInch, int fontPoints = kFontPoints);
// Lines of the font per page: the page height over the line height (the font height in printer
// pixels, points x resolution / 72, plus an eighth), in whole lines, at least one.
int LinesPerPage(int pageHeightPixels, int pixelsPerInch, int fontPoints = kFontPoints);

// Every line to print: a line of one blank and two empty ones (the top margin, not counted), the
// header " <name> SN:<serial> Version <version> ", an empty line, then one line per node. After
// `linesPerPage` counted lines a line holding a form feed and two empty lines (not counted) start
// the next page, unless nothing is left to print (no empty page at the end).
QStringList Lines(const TMenuTree& tree, const Identity& identity, int linesPerPage);

} // namespace SettingsPrint
