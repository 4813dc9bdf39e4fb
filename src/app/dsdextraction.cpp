/*
 * Checks, extracts and reports the selected records of a data store file. ToCsv and ToPrinter each
 * ask for a target, point the public progress callback at the progress window through
 * ShowProgress, run the extraction, and end with Finished or an error message. Scope guards hide
 * the window and clear the callback on every return path. Printing formats each record into a text
 * buffer with a reader and formatter and hands it to a print layout. ExtractPainter then paints
 * the layout's lines onto the pages of the device the printer gives.
 */
#include "app/dsdextraction.h"

#include <algorithm>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QScopeGuard>

#include "app/dmViewer.h"
#include "datastore/dsdcsv.h"
#include "datastore/dsdfile.h"
#include "datastore/dsdprintlayout.h"
#include "datastore/dsdreader.h"
#include "datastore/dsdselection.h"
#include "datastore/dsdtext.h"
#include "device/sessionprompts.h"
#include "device/settingsprint.h"
#include "device/textpages.h"
#include "link/progresswindow.h"

namespace {

// The print loop asks the progress callback only when the count written is a multiple of this,
// e.g. after 10000 and 20000 records, so a Cancel takes effect only at those points.
constexpr uint32_t kPrintProgressEvery = 10000;
// A print estimated at more than this many pages needs the user's Yes; 50 pages or fewer start
// without asking.
constexpr uint32_t kPagesWithoutAsking = 50;

// Fills in the record count, the range text and the page count, in that order.
QString PagesWarning(uint32_t records, const QString& rangeText, uint32_t pages)
{
    return QStringLiteral(" WARNING: you have requested %1 records.\r\n\r\n %2\r\n\r\n >>>>> THIS WILL REQUIRE  %3 "
                          "PAGES. <<<<<\r\n\r\n Click \"Yes\" to start printing, else \"Cancel\" then select a "
                          "smaller range of records.")
        .arg(records)
        .arg(rangeText)
        .arg(pages);
}

// Paints the layout's lines one under the other, red where asked; a form feed starts a new page.
class ExtractPainter
{
public:
    // If begin fails, m_ok stays false, every later Line does nothing and End reports the failure.
    ExtractPainter(QPagedPaintDevice& device, const QFont& font, int linesOnFullPage) : m_device(device)
    {
        m_ok = m_painter.begin(&device);
        m_painter.setFont(font);
        // The first page holds one line more than the others (a blank line before its header):
        // lines close up a little rather than spill over.
        const int nominal = std::max(1, SettingsPrint::LineHeight(device.logicalDpiY(), font.pointSize()));
        // E.g. a nominal 50-unit step on a 6600-unit page told 132 lines gives 6600 / 133 = 49, so
        // the step shrinks to 49 and 133 lines fit (133 × 49 = 6517).
        m_step = std::max(1, std::min(nominal, device.height() / std::max(1, linesOnFullPage + 1)));
        // drawText takes the baseline, so the first line sits one ascent down and its letters are
        // not cut at the page's top edge.
        m_top = m_painter.fontMetrics().ascent();
        m_y = m_top;
    }
    void Line(const QString& line, bool red)
    {
        if (!m_ok)
            return;
        QString text = line;
        // Only a form feed as the line's first character starts a new page; it is stripped before
        // drawing, and a failed newPage stops all further painting.
        if (text.startsWith(QLatin1Char('\f'))) {
            m_ok = m_device.newPage();
            m_y = m_top;
            text.remove(0, 1);
        }
        m_painter.setPen(red ? Qt::red : Qt::black);
        m_painter.drawText(0, m_y, text);
        m_y += m_step;
    }
    // The painter is always ended; false when begin, a page break or the end failed.
    bool End() { return m_painter.end() && m_ok; }

private:
    QPagedPaintDevice& m_device;
    QPainter m_painter;
    bool m_ok = false;
    int m_step = 1;
    int m_top = 0;
    int m_y = 0;
};

} // namespace

// E.g. 1 and 10 give "Records 1 to 10".
QString TDsdExtraction::RecordsText(uint32_t fromId, uint32_t toId)
{
    return QStringLiteral("Records %1 to %2").arg(fromId).arg(toId);
}

bool TDsdExtraction::CanExtract(const QString& serial, const TDsdFile& file, const TDsdSelection* printed) const
{
    // A serial made only of blanks counts as none, since the list shows it right-aligned.
    if (serial.trimmed().isEmpty()) {
        m_prompts.Message(TPromptKind::Information, QStringLiteral("No Instrument Serial Number has been selected."));
        return false;
    }
    // `printed` is null except when printing; a selection that is given but empty stops the print
    // even when the file has records.
    if (file.Count() < 1 || (printed && printed->Empty())) {
        m_prompts.Message(TPromptKind::Information, QStringLiteral("No records match the selection criteria."));
        return false;
    }
    return true;
}

void TDsdExtraction::Finished(bool cancelled, uint32_t written, const QString& csvPath)
{
    const QString plural = Dsd::PluralSuffix(written, "s", "", "s");
    // A cancel is reported instead of the count; an empty `csvPath` marks the printer, whose
    // message names no file.
    if (cancelled)
        m_prompts.Message(TPromptKind::Information, QStringLiteral("Extraction of records cancelled by request."));
    else if (csvPath.isEmpty())
        m_prompts.Message(TPromptKind::Information,
                          QStringLiteral("Succesfully extracted %1 record%2.").arg(written).arg(plural));
    else
        m_prompts.Message(TPromptKind::Information,
                          QStringLiteral("Succesfully extracted %1 record%2 to").arg(written).arg(plural) + "\r\n" +
                              QDir::toNativeSeparators(csvPath));
}

void TDsdExtraction::ShowProgress(const TDsdFile& file, const TDsdSelection& selection, const QString& serial)
{
    TProgressWindow& window = m_prompts.ProgressWindow();
    // The bar runs over file indexes, while the texts show record ids; UpdateProgress below labels
    // each index with its record number.
    window.SetRange(selection.FirstIndex(), selection.LastIndex());
    window.ShowProgress(
        QStringLiteral("Instrument Serial Number: %1").arg(serial.trimmed()),
        QStringLiteral("Extracting Records from %1 to %2").arg(selection.FromId()).arg(selection.ToId()),
        QString::number(selection.FromId()));
    // Only for this extraction: the window and the file are the caller's.
    progress = [&window, &file](uint32_t index) {
        // Returning false once the user pressed Cancel is what stops the extraction at the
        // caller's next check.
        window.UpdateProgress(QString::number(file.Number(index)), index);
        return !window.Cancelled();
    };
}

void TDsdExtraction::ToCsv(const TDsdFile& file, const TDsdSelection& selection, const QString& serial)
{
    // Proposes Instrument_<serial>.csv in the last folder used, e.g. serial "  123" gives
    // Instrument_123.csv.
    const QString proposed =
        QDir(m_config.CsvDir()).filePath(QStringLiteral("Instrument_%1.csv").arg(serial.trimmed()));
    const QString path = m_prompts.SaveFileName(QStringLiteral("Extract to CSV file"), proposed,
                                                QStringLiteral("CSV files (*.csv);;All files (*)"));
    // An empty path is the user's Cancel in the dialog: nothing is written and no message is
    // shown.
    if (path.isEmpty())
        return;
    // The folder is remembered as soon as a file is chosen, before extracting, so it is kept even
    // when the write fails.
    m_config.SetCsvDir(QFileInfo(path).absolutePath());
    ShowProgress(file, selection, serial);
    // `hide` is tied to the progress window and `forget` clears `progress` when the method returns
    // by any path, so the callback, which holds references to the caller's window and file, is not
    // left set after this call.
    const TProgressScope hide(m_prompts.ProgressWindow());
    const auto forget = qScopeGuard([this] { progress = {}; });
    const TDsdCsvResult result = DsdExtractCsv(file, selection.FirstIndex(), selection.LastIndex(), path, progress);
    // An error from the CSV write is shown instead of the success or cancel message.
    if (!result.error.isEmpty()) {
        m_prompts.Message(TPromptKind::Error, result.error);
        return;
    }
    Finished(result.cancelled, result.written, path);
}

void TDsdExtraction::ToPrinter(const TDsdFile& file, const TDsdSelection& selection, const QString& serial,
                               const QString& rangeText)
{
    // Stored values out of range are clamped, e.g. a font size of 20 prints at 16 and a margin of
    // -3 at 0; they are written back only once the print dialog is accepted.
    const int margin = std::clamp(m_config.LeftMargin(), 0, 50);
    const int points = std::clamp(m_config.FontSize(), 6, 16);
    QPrinter printer;
    printer.setDocName(QStringLiteral("ISN %1 %2").arg(serial.trimmed(), rangeText));
    if (!m_prompts.PrintDialog(printer))
        return;
    m_config.SetLeftMargin(margin);
    m_config.SetFontSize(points);

    // A fixed-pitch face keeps the layout's columns aligned; the style hint lets another
    // typewriter face stand in where Courier New is not installed.
    QFont font(QStringLiteral("Courier New"), points);
    font.setStyleHint(QFont::TypeWriter);
    const int lineHeight = std::max(1, SettingsPrint::LineHeight(printer.logicalDpiY(), points));
    TDsdPrintHeader header;
    header.margin = QString(margin, QLatin1Char(' '));
    header.serialLine = "Instrument Serial Number:" + serial.trimmed();
    header.rangeText = rangeText;
    const QLocale locale = QLocale::system();
    header.dateLine = "Report Date:" + locale.toString(QDate::currentDate(), QLocale::ShortFormat) + " " +
                      locale.toString(QTime::currentTime(), QLocale::LongFormat);
    header.tampered = file.FileFlags() != 0;
    // E.g. a 6600-unit page with 50-unit lines holds 132 lines and linesPerPage becomes 128; the
    // painter is later told 128 + 4 = 132.
    header.linesPerPage = std::max(1, std::abs(printer.height() / lineHeight) - 4);
    header.pages = DsdPrintPages(selection.Size(), header.linesPerPage);
    // Any answer other than Yes ends here with a hint, before anything is sent to the printer.
    if (header.pages > kPagesWithoutAsking &&
        m_prompts.Ask(TPromptKind::Warning, PagesWarning(selection.Size(), rangeText, header.pages),
                      {TPromptAnswer::Yes, TPromptAnswer::Cancel}) != TPromptAnswer::Yes) {
        m_prompts.Message(TPromptKind::Information,
                          QStringLiteral("Use the \"From/To Record Nº\" or \"From/To Date/Time\" fields to restrict "
                                         "the range of records."));
        return;
    }

    ShowProgress(file, selection, serial);
    const TProgressScope hide(m_prompts.ProgressWindow());
    const auto forget = qScopeGuard([this] { progress = {}; });
    uint32_t written = 0;
    bool cancelled = false;
    QString readError;
    // The callback paints the whole extraction onto the device it is given; `written` is reset at
    // its start so each run counts from zero, and a read failure is carried out through
    // `readError`.
    const QString printError = TextPages::PrintPaged(printer, [&](QPagedPaintDevice& device) {
        written = 0;
        ExtractPainter painter(device, font, header.linesPerPage + 4);
        TDsdPrintLayout layout(header, [&](const QString& line, bool red) { painter.Line(line, red); });
        TDsdRecordReader reader(file);
        TDsdRecordFormatter formatter;
        TDsdTextBuffer text;
        // The Empty test means an empty selection prints no record, whatever its first and last
        // indexes are.
        for (uint32_t i = selection.FirstIndex(); i <= selection.LastIndex() && !selection.Empty(); ++i) {
            text.Clear();
            // A read failure stops the loop; its message is kept for after printing, and the
            // records already laid out are still finished below.
            if (!reader.AppendText(i, formatter, text)) {
                readError = reader.Error();
                break;
            }
            // The buffer holds UTF-8 bytes and is converted with its explicit size.
            layout.Record(QString::fromUtf8(text.Data(), qsizetype(text.Size())), file.Flags(i) != 0);
            ++written;
            // When `progress` is unset, the print cannot be cancelled from here.
            if (written % kPrintProgressEvery == 0 && progress && !progress(i)) {
                cancelled = true;
                break;
            }
        }
        // The file's closing line, when it has one, is laid out last and marked, even after a
        // cancel or a read error.
        if (const QString closing = file.ClosingLine(); !closing.isEmpty())
            layout.Record(closing, true);
        layout.Finish();
        return painter.End();
    });
    // A print error is shown in preference to a read error; either one replaces the success
    // message.
    if (!printError.isEmpty() || !readError.isEmpty()) {
        m_prompts.Message(TPromptKind::Error, printError.isEmpty() ? readError : printError);
        return;
    }
    // The empty path selects the printer's wording of the count.
    Finished(cancelled, written, {});
}
