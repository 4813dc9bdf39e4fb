/*
 * Keeps the decoded traffic rows numbered and bounded, and writes the rows that match a filter out
 * as CSV.
 */
#include "app/trafficcapture.h"

void TTrafficCapture::Add(TTrafficRow row)
{
    // Serials keep rising across Clear, so a view can compare them with EndSerial to tell dropped
    // rows from new ones.
    row.serial = m_nextSerial++;
    m_rows.push_back(std::move(row));
    while (m_rows.size() > static_cast<size_t>(kMaxRows))
        m_rows.pop_front();
}

namespace {

QByteArray CsvField(const QString& text)
{
    QByteArray field = text.toUtf8();
    if (field.contains(',') || field.contains('"') || field.contains('\n') || field.contains('\r'))
        field = '"' + field.replace("\"", "\"\"") + '"';
    return field;
}

} // namespace

QByteArray TrafficCsv(const std::deque<TTrafficRow>& rows, const QString& filter, const TTrafficWords& words)
{
    QByteArray csv;
    // Writes one record, taking each column's text from `cell`: the titles for the header, then
    // TrafficCell for each matching row.
    const auto line = [&](auto cell) {
        for (int column = 0; column < kTrafficColumns; ++column) {
            if (column > 0)
                csv += ',';
            csv += CsvField(cell(static_cast<TTrafficColumn>(column)));
        }
        csv += "\r\n";
    };
    line([&](TTrafficColumn column) { return words.titles[static_cast<size_t>(column)]; });
    for (const TTrafficRow& row : rows)
        if (TrafficRowMatches(row, filter))
            line([&](TTrafficColumn column) { return TrafficCell(row, column, words); });
    return csv;
}
