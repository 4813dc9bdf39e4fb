#pragma once
// The rows of the Test page's decoded traffic: the last kMaxRows kept, the oldest dropped, each
// numbered as it came so a view can follow what was added and dropped; and the capture saved as CSV.

#include <deque>

#include <QByteArray>
#include <QString>

#include "link/trafficdecoder.h"

class TTrafficCapture
{
public:
    static constexpr int kMaxRows = 10000;

    // Numbers the row and keeps it; the oldest goes beyond kMaxRows.
    void Add(TTrafficRow row);
    void Clear() { m_rows.clear(); }
    const std::deque<TTrafficRow>& Rows() const { return m_rows; }
    // The number the next row gets; the rows kept are those from EndSerial() - Rows().size() on.
    qint64 EndSerial() const { return m_nextSerial; }

private:
    std::deque<TTrafficRow> m_rows;
    qint64 m_nextSerial = 0;
};

// The rows that match `filter` as CSV: a header row of the column titles, then one line per row,
// fields quoted where they hold a comma, a quote or a line break; UTF-8, CR LF.
QByteArray TrafficCsv(const std::deque<TTrafficRow>& rows, const QString& filter,
                      const TTrafficWords& words = TTrafficWords());
