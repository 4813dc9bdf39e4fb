/*
 * Feeds lines to the emit callback while counting pages and the records on the current one; Record
 * opens and closes pages as they fill, and Finish closes the last.
 */
#include "datastore/dsdprintlayout.h"

#include <utility>

TDsdPrintLayout::TDsdPrintLayout(const TDsdPrintHeader& header, EmitLine emitLine)
    : m_header(header), m_emit(std::move(emitLine))
{
}

void TDsdPrintLayout::Banner()
{
    // An empty line keeps untampered pages as long as tampered ones.
    if (m_header.tampered)
        m_emit(m_header.margin + kDsdTamperBanner, true);
    else
        m_emit(QString(), false);
}

// `start` is a form feed on every page but the first.
void TDsdPrintLayout::PageTop(const QString& start)
{
    m_emit(start + m_header.margin + m_header.serialLine + "  " + m_header.rangeText, false);
    Banner();
}

QString TDsdPrintLayout::Footer() const
{
    return m_header.margin + m_header.dateLine + "  Page:" + QString::number(m_page) + " of " +
           QString::number(m_header.pages);
}

void TDsdPrintLayout::Record(const QString& text, bool red)
{
    if (m_page == 0) {
        m_emit(" ", false);
        m_page = 1;
        PageTop(QString());
    } else if (m_linesOnPage >= m_header.linesPerPage) {
        Banner();
        m_emit(Footer(), false);
        ++m_page;
        m_linesOnPage = 0;
        PageTop(QStringLiteral("\f"));
    }
    m_emit(m_header.margin + text, red);
    ++m_linesOnPage;
}

void TDsdPrintLayout::Finish()
{
    if (m_page == 0)
        return;
    // Padding to linesPerPage + 1 lines puts the footer where a full page has it, after its
    // records and banner: with 3 per page and 1 record, three blank lines follow.
    do {
        m_emit(QString(), false);
        ++m_linesOnPage;
    } while (m_linesOnPage < m_header.linesPerPage + 1);
    m_emit(Footer(), false);
}
