#pragma once
// The Test page's decoded traffic: a table with one row per message sent or received, beside the
// raw memo. Rows are decoded as they come and kept in the capture; the table takes them in once a
// frame (a flood of lines costs one update a frame) and not while "Pause" is ticked. "Capture All"
// asks for the link's own traffic too; the filter field narrows the rows shown; "Save..." writes
// the rows as CSV.

#include <functional>

#include <QObject>

#include "app/trafficcapture.h"
#include "app/trafficmodel.h"
#include "link/onceperframe.h"
#include "link/trafficdecoder.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;
class TPrompts;

class TDecodedTraffic : public QObject
{
    Q_OBJECT

public:
    // Builds its controls into `panel`.
    TDecodedTraffic(QWidget* panel, TPrompts& prompts, TTrafficDecoder::Clock clock = TTrafficDecoder::SystemClockUs);

    // A message that went or came, as its characters.
    void Add(const QString& raw, TTrafficDirection direction);
    void Clear();
    // Whether the link's own traffic is wanted too.
    bool CaptureAll() const;
    void SetItemName(TTrafficDecoder::ItemName itemName) { m_decoder.SetItemName(std::move(itemName)); }
    // The column titles and the words of the cells in the user's language.
    void Retranslate(const std::function<QString(const QString&)>& translate);

    const TTrafficCapture& Capture() const { return m_capture; }
    // The rows the table shows, after the filter.
    const QAbstractItemModel& Shown() const { return m_filter; }

private:
    void ShowNewRows();
    void SaveClick();

    TPrompts& m_prompts;
    TTrafficDecoder m_decoder;
    TTrafficCapture m_capture;
    TTrafficModel m_model;
    TTrafficFilter m_filter{m_model};
    TOncePerFrame m_newRows{[this] { ShowNewRows(); }};

    QCheckBox* CbCaptureAll = nullptr;
    QCheckBox* CbPause = nullptr;
    QLineEdit* EdtFilter = nullptr;
    QPushButton* BtnSaveCapture = nullptr;
    QTableView* TblDecoded = nullptr;
};
