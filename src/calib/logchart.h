#pragma once
// The log chart: the weight (red, left axis) and four digital signals (stairs on a hidden right axis
// fixed from -1 to 6, one above the other) over time. The whole record lives in QCustomPlot's own
// data containers, the signals stored only where they change; what is drawn is each series reduced
// to the pixel columns of the plot for the range in view, so an eight-hour record redraws as fast as
// a short one. The wheel zooms, dragging scrolls (both leave automatic scrolling off), a double
// click undoes that; Shift+left and Shift+right click set the measurement marks A and B.

#include <array>
#include <functional>
#include <optional>
#include <utility>

#include <QTimer>
#include <qcustomplot.h>

#include "calib/weightlogger.h"

class QPrinter;

class TLogChart : public QCustomPlot, public TLogChartView
{
    Q_OBJECT

public:
    static constexpr int kSeries = 1 + LogSignals::kSeries;
    static constexpr int kReplotMs = 40; // at most 25 redraws a second, however fast samples come
    static inline const QString kTimeTitle = QStringLiteral("Time (secs)");
    static inline const QString kWeightTitle = QStringLiteral("Weight (%1)");

    // The axis titles in the user's language (the page sets it); ShowTitles applies it again after
    // a change of language.
    std::function<QString(const QString&)> Translate = [](const QString& text) { return text; };
    void ShowTitles();

    explicit TLogChart(QWidget* parent = nullptr);

    // TLogChartView
    void ClearRecord() override;
    void SetWeightFormat(int decimals, const QString& unit) override;
    void AddWeight(double time, double weight) override;
    void AddSignal(int k, double time, double value) override;
    TLogAxes Axes() const override;
    void SetAxes(const TLogAxes& axes) override;
    bool UserView() const override { return m_userView; }
    void SetUserView(bool userView) override;
    qsizetype WeightCount() const override { return m_data[0]->size(); }
    LogFile::TRow Row(qsizetype index) const override;
    bool SignalHasPoints(int k) const override { return !m_data[1 + k]->isEmpty(); }
    void ShowWholeRecord() override;

    // The record of series 0 (weight) to 4 (signals 1 to 4), and what is drawn of it.
    const QCPGraphDataContainer& Data(int series) const { return *m_data[series]; }
    QCPGraph* Shown(int series) const { return m_graphs[series]; }

    // The arrow keys: the time axis moves by a tenth of its range per step, the weight axis too.
    void ScrollBy(int timeSteps, int weightSteps);
    // Undo of zoom and scroll: back to the axes before the user changed them, scrolling on again.
    void UndoZoom();
    // The axes as the chart set-up shows them, and set from it.
    int Decimals() const { return m_decimals; }
    QString Unit() const { return m_unit; }
    // The smallest and largest weight of the record, and its last time (nothing when empty).
    std::optional<TLogAxes> RecordExtent() const;

    // The measurement marks: a Shift+click at `pixel` (left for A, right for B), or a plain click.
    void MarkClick(const QPoint& pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    QString Readout() const { return m_readout; }
    bool MarkShown(int mark) const { return m_marks[mark].has_value(); }

    // A redraw soon (at most one each kReplotMs); ReplotNow draws at once.
    void RequestReplot();
    void ReplotNow();
    // The chart on a printer's page, or into the PDF file chosen in the print dialog (through the
    // safe writer). Empty text, or why it failed.
    QString Print(QPrinter& printer);

signals:
    void UserViewChanged(bool userView);
    void ReadoutChanged(const QString& readout);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ShowPointsInView();
    void AxisMovedByUser();
    void HideMarks();
    void DrawMark(int mark);
    bool PaintOn(QPaintDevice& device);

    std::array<QSharedPointer<QCPGraphDataContainer>, kSeries> m_data;
    std::array<QCPGraph*, kSeries> m_graphs{};
    QSharedPointer<class TWeightTicker> m_ticker;
    int m_decimals = 0;
    QString m_unit;
    bool m_userView = false;
    TLogAxes m_programAxes;    // as the program last set them
    TLogAxes m_axesBeforeUser; // what UndoZoom goes back to
    int m_settingAxes = 0;     // the program is moving the axes, not the user
    QTimer m_replotTimer;
    // What the graphs show: the record as of a version, for a range and a number of pixel columns.
    quint64 m_dataVersion = 0;
    quint64 m_shownVersion = ~quint64(0);
    QCPRange m_shownRange;
    int m_shownColumns = 0;

    // The marks A and B as (time, weight), each drawn as a cross of two lines on a layer of its own.
    std::array<std::optional<std::pair<double, double>>, 2> m_marks;
    std::array<std::array<QCPItemStraightLine*, 2>, 2> m_markLines{};
    QCPLayer* m_markLayer = nullptr;
    bool m_drawingMarks = false; // a redraw for the marks themselves keeps them
    QString m_readout;
};
