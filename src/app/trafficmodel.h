#pragma once
// The rows of the decoded traffic as the Test page's table shows them: a copy of the capture's
// rows taken in when the view is brought up to date (once a frame, not while paused), so a paused
// view stays as it was while the capture goes on; and the filter in front of it.

#include <deque>

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include "link/trafficdecoder.h"

class TTrafficCapture;

class TTrafficModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // Drops the rows the capture no longer holds and takes in those it added since.
    void Follow(const TTrafficCapture& capture);
    void Clear();
    void SetWords(const TTrafficWords& words);
    const TTrafficRow& Row(int row) const { return m_rows.at(static_cast<size_t>(row)); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::deque<TTrafficRow> m_rows;
    qint64 m_endSerial = 0; // the serial of the next row to take in
    TTrafficWords m_words;
};

// Shows the rows that TrafficRowMatches the filter text.
class TTrafficFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit TTrafficFilter(TTrafficModel& model, QObject* parent = nullptr);
    void SetFilter(const QString& text);
    const QString& Filter() const { return m_filter; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    TTrafficModel& m_model;
    QString m_filter;
};
