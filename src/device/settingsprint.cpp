/*
 * Sizes text pages from the font and resolution and lays the header and indented tree out as
 * lines, with page breaks after a fixed count.
 */
#include "device/settingsprint.h"

#include <algorithm>
#include <cstdlib>

#include "device/menutree.h"

namespace SettingsPrint {

namespace {

constexpr int kIndentPerDepth = 3;
constexpr int kPointsPerInch = 72;

} // namespace

int LineHeight(int pixelsPerInch, int fontPoints)
{
    // Integer division truncates: 12 points at 600 pixels per inch give 100, and 100 * 9 / 8 gives
    // 112.
    const int fontHeight = fontPoints * pixelsPerInch / kPointsPerInch;
    return fontHeight * 9 / 8;
}

int LinesPerPage(int pageHeightPixels, int pixelsPerInch, int fontPoints)
{
    const int lineHeight = LineHeight(pixelsPerInch, fontPoints);
    // A low resolution can truncate the height to 0; one line per page avoids dividing by zero.
    if (lineHeight == 0)
        return 1;
    return std::max(1, std::abs(pageHeightPixels / lineHeight));
}

QStringList Lines(const TMenuTree& tree, const Identity& identity, int linesPerPage)
{
    QStringList body;
    body << QStringLiteral(" %1 SN:%2 Version %3 ")
                .arg(identity.instrumentName, identity.serialNumber, identity.softwareVersion)
         << QString();
    tree.ForEachNode([&](TMenuNode* node) { body << QString(kIndentPerDepth * node->Depth(), u' ') + node->Text(); });

    const QStringList topMargin{QStringLiteral(" "), QString(), QString()};
    QStringList lines = topMargin;
    int counted = 0;
    for (int i = 0; i < body.size(); ++i) {
        lines << body.at(i);
        // The top margin is not counted, and no break follows the last body line, so no empty page
        // ends the print.
        if (++counted < linesPerPage || i + 1 == body.size())
            continue;
        lines << QString(QChar(kFormFeed)) << QString() << QString();
        counted = 0;
    }
    return lines;
}

} // namespace SettingsPrint
