#include "device/textpages.h"

#include <algorithm>

#include <QBuffer>
#include <QCoreApplication>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "device/settingsprint.h"
#include "link/safefile.h"

namespace TextPages {

namespace {

const QString kNotPrinted = QStringLiteral("Could not print to \"%1\".");

// The lines of each page: a line that begins with a form feed starts the next one.
QList<QStringList> SplitPages(const QStringList& lines)
{
    QList<QStringList> pages{{}};
    for (const QString& line : lines) {
        if (line.startsWith(QChar(SettingsPrint::kFormFeed))) {
            pages.append(QStringList());
            if (line.size() > 1)
                pages.last() << line.mid(1);
        } else {
            pages.last() << line;
        }
    }
    return pages;
}

int LinesPerPage(const QPagedPaintDevice& device, const QFont& font)
{
    return SettingsPrint::LinesPerPage(device.height(), device.logicalDpiY(), font.pointSize());
}

// Each page's lines one under the other at the font's line height. The lines above a page's count
// (its top margin) would not fit at that height: a full page closes its lines up a little instead
// of spilling its last lines onto a page of their own.
bool Paint(QPagedPaintDevice& device, const QFont& font, const QList<QStringList>& pages)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setFont(font);
    const int nominalStep = std::max(1, SettingsPrint::LineHeight(device.logicalDpiY(), font.pointSize()));
    qsizetype fullest = 1;
    for (const QStringList& page : pages)
        fullest = std::max(fullest, page.size());
    const int step = std::min<int>(nominalStep, static_cast<int>(device.height() / fullest));
    const int ascent = painter.fontMetrics().ascent();
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0 && !device.newPage())
            return false;
        int y = ascent;
        for (const QString& line : pages.at(i)) {
            painter.drawText(0, y, line);
            y += step;
        }
    }
    return painter.end();
}

} // namespace

QString PrintPaged(QPrinter& printer, const PaintPages& paint)
{
    const QString pdfFile = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    if (pdfFile.isEmpty())
        return paint(printer) ? QString() : kNotPrinted.arg(printer.printerName());
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&bytes);
        pdf.setResolution(printer.resolution());
        pdf.setPageLayout(printer.pageLayout());
        pdf.setCreator(QCoreApplication::applicationName());
        pdf.setTitle(printer.docName());
        if (!paint(pdf))
            return kNotPrinted.arg(pdfFile);
    }
    return SafeFile::Write(pdfFile, bytes.data());
}

QString Print(QPrinter& printer, const QFont& font, const Compose& compose)
{
    return PrintPaged(printer, [&](QPagedPaintDevice& device) {
        return Paint(device, font, SplitPages(compose(LinesPerPage(device, font))));
    });
}

} // namespace TextPages
