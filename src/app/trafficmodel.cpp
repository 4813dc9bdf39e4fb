/*
 * A table model over a copy of the capture's rows, and a proxy that filters them by text. Follow
 * compares the serials it holds with the capture's EndSerial. It removes rows dropped from the
 * front, appends the new ones at the end and tells the views about each change. SetWords repaints
 * the headers and cells in another language. TTrafficFilter asks TrafficRowMatches about each
 * source row.
 */
#include "app/trafficmodel.h"

#include <QBrush>
#include <QColor>

#include "app/trafficcapture.h"

void TTrafficModel::Follow(const TTrafficCapture& capture)
{
    const std::deque<TTrafficRow>& rows = capture.Rows();
    // For example, 10000 rows kept with EndSerial 10500 give firstKept 500.
    const qint64 firstKept = capture.EndSerial() - static_cast<qint64>(rows.size());
    int dropped = 0;
    // The rows are in serial order, so the dropped ones form a run at the front.
    while (dropped < static_cast<int>(m_rows.size()) && m_rows[static_cast<size_t>(dropped)].serial < firstKept)
        ++dropped;
    if (dropped > 0) {
        beginRemoveRows({}, 0, dropped - 1);
        m_rows.erase(m_rows.begin(), m_rows.begin() + dropped);
        endRemoveRows();
    }
    // After a long pause m_endSerial can lag behind firstKept. With the model at 200 and the
    // capture holding 500 to 10499, `from` is 500 and all 10000 kept rows are taken.
    const qint64 from = std::max(m_endSerial, firstKept);
    const qint64 added = capture.EndSerial() - from;
    if (added > 0) {
        const int first = static_cast<int>(m_rows.size());
        beginInsertRows({}, first, first + static_cast<int>(added) - 1);
        // The new rows are the last `added` rows of the capture, which holds them in serial order.
        m_rows.insert(m_rows.end(), rows.end() - added, rows.end());
        endInsertRows();
    }
    m_endSerial = capture.EndSerial();
}

// m_endSerial is left as it is, so Follow afterwards takes in only rows added after this point.
void TTrafficModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void TTrafficModel::SetWords(const TTrafficWords& words)
{
    m_words = words;
    // Both the header titles and every cell's text come from m_words, so both are announced.
    emit headerDataChanged(Qt::Horizontal, 0, kTrafficColumns - 1);
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, kTrafficColumns - 1));
}

int TTrafficModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TTrafficModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kTrafficColumns;
}

// A line that is no message, a wrong CRC and an error reply stand out.
QVariant TTrafficModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TTrafficRow& row = Row(index.row());
    if (role == Qt::DisplayRole)
        return TrafficCell(row, static_cast<TTrafficColumn>(index.column()), m_words);
    if (role == Qt::ForegroundRole && (!row.parsed || row.crc == TCrcCheck::Wrong || row.message.ErrorFlag))
        return QBrush(QColor(Qt::darkRed));
    return {};
}

QVariant TTrafficModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Any other request, such as vertical headers, goes to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kTrafficColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_words.titles[static_cast<size_t>(section)];
}

TTrafficFilter::TTrafficFilter(TTrafficModel& model, QObject* parent) : QSortFilterProxyModel(parent), m_model(model)
{
    setSourceModel(&model);
}

void TTrafficFilter::SetFilter(const QString& text)
{
    // The same text starts no new filter pass over up to kMaxRows rows.
    if (text == m_filter)
        return;
    m_filter = text;
    invalidateFilter();
}

bool TTrafficFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    // The table is flat, so the source row indexes m_model directly and the parent is unused.
    return TrafficRowMatches(m_model.Row(sourceRow), m_filter);
}
