/*
 * Draws the weight log on a QCustomPlot. The weight goes on the left axis and the signals go as
 * step lines on a hidden second axis. The full data stays in m_data, and before each redraw only a
 * per-pixel-column reduction of the range in view is handed to the graphs. Adding points or
 * changing formats only starts a single-shot timer, so a burst of samples costs one redraw.
 * Program-set axes are told apart from mouse drags and zooms, and the last program range is kept
 * so undoing a zoom can return to it. Shift-clicks set two crosshair marks on their own layer; any
 * full redraw clears them.
 */
#include "calib/logchart.h"

#include <algorithm>

#include <QPrinter>

#include "calib/chartdecimation.h"
#include "device/textpages.h"

// The weight axis's numbers in the log's decimals.
class TWeightTicker : public QCPAxisTicker
{
public:
    // Set by SetWeightFormat. Each tick label uses it and ignores the locale and format arguments.
    int decimals = 0;

protected:
    QString getTickLabel(double tick, const QLocale&, QChar, int) override { return FormatWeightAxis(tick, decimals); }
};

namespace {

constexpr double kSignalAxisMin = -1;
constexpr double kSignalAxisMax = 6;
constexpr int kSeriesColours[TLogChart::kSeries] = {0x0000FF, 0x008000, 0xFF0000, 0x000080, 0x800080}; // 0xBBGGRR
const char* const kSeriesNames[TLogChart::kSeries] = {"SeriesWeight", "SeriesDig1", "SeriesDig2", "SeriesDig3",
                                                      "SeriesDig4"};

QColor FromBgr(int bgr)
{
    // The low byte becomes red and the top byte blue. For example, 0x800080 gives red 0x80, green
    // 0 and blue 0x80.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

} // namespace

TLogChart::TLogChart(QWidget* parent) : QCustomPlot(parent), m_ticker(new TWeightTicker)
{
    for (int i = 0; i < kSeries; ++i) {
        m_data[i] = QSharedPointer<QCPGraphDataContainer>::create();
        // The signals go on yAxis2, which stays hidden and is kept at -1 to 6 by SetAxes, so they
        // stay at one height however the weight axis moves.
        m_graphs[i] = addGraph(xAxis, i == 0 ? yAxis : yAxis2);
        m_graphs[i]->setName(kSeriesNames[i]);
        m_graphs[i]->setPen(QPen(FromBgr(kSeriesColours[i])));
        // Step-left keeps a signal at its value until the next change, which is what lets
        // AddSignal store only the changes.
        if (i > 0)
            m_graphs[i]->setLineStyle(QCPGraph::lsStepLeft);
    }
    yAxis->setTicker(m_ticker);
    yAxis2->setVisible(false);
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    // Dragging and zooming move only time and weight, never the signal axis.
    axisRect()->setRangeDragAxes(xAxis, yAxis);
    axisRect()->setRangeZoomAxes(xAxis, yAxis);
    // Both the program's and the user's range changes arrive here. AxisMovedByUser tells them
    // apart by m_settingAxes.
    for (QCPAxis* axis : {xAxis, yAxis})
        connect(axis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, &TLogChart::AxisMovedByUser);

    addLayer("marks");
    m_markLayer = layer("marks");
    // A buffered layer of its own lets MarkClick redraw the marks alone without redrawing the data
    // layers.
    m_markLayer->setMode(QCPLayer::lmBuffered);
    for (auto& cross : m_markLines) {
        for (QCPItemStraightLine*& line : cross) {
            line = new QCPItemStraightLine(this);
            line->setLayer(m_markLayer);
            line->setPen(QPen(Qt::yellow));
            line->setClipToAxisRect(true);
            line->setVisible(false);
        }
    }
    // Whatever a redraw shows, it shows the points of the range in view; it takes the marks away.
    connect(this, &QCustomPlot::beforeReplot, this, [this] {
        HideMarks();
        ShowPointsInView();
    });

    // RequestReplot starts the timer only when it is idle, so all samples added within kReplotMs
    // share one redraw.
    m_replotTimer.setSingleShot(true);
    m_replotTimer.setInterval(kReplotMs);
    connect(&m_replotTimer, &QTimer::timeout, this, [this] { replot(); });
    SetWeightFormat(0, QString());
    SetAxes(TLogAxes{});
}

void TLogChart::ClearRecord()
{
    for (auto& data : m_data)
        data->clear();
    // A new data version makes ShowPointsInView rebuild the shown points even when the range and
    // width are unchanged.
    ++m_dataVersion;
    RequestReplot();
}

void TLogChart::SetWeightFormat(int decimals, const QString& unit)
{
    m_decimals = decimals;
    m_unit = unit;
    m_ticker->decimals = decimals;
    ShowTitles();
}

void TLogChart::ShowTitles()
{
    xAxis->setLabel(Translate(kTimeTitle));
    yAxis->setLabel(Translate(kWeightTitle).arg(m_unit));
    RequestReplot();
}

void TLogChart::AddWeight(double time, double weight)
{
    m_data[0]->add(QCPGraphData(time, weight));
    ++m_dataVersion;
    RequestReplot();
}

// Stairs are kept where they change: a change, and behind the latest change one point that moves
// on with time, so the step reaches the latest sample.
void TLogChart::AddSignal(int k, double time, double value)
{
    QCPGraphDataContainer& data = *m_data[1 + k];
    const int size = data.size();
    // Equal samples at t=1, 2 and 3 are handled this way: t=1 and t=2 are added, and t=3 moves the
    // second point to 3. A new value, or a time earlier than the last point, is added as its own
    // point.
    if (size > 0 && (data.end() - 1)->value == value && size >= 2 && (data.end() - 2)->value == value &&
        (data.end() - 1)->key <= time)
        (data.end() - 1)->key = time;
    else
        data.add(QCPGraphData(time, value));
    ++m_dataVersion;
    RequestReplot();
}

TLogAxes TLogChart::Axes() const
{
    return {xAxis->range().lower, xAxis->range().upper, yAxis->range().lower, yAxis->range().upper};
}

void TLogChart::SetAxes(const TLogAxes& axes)
{
    // m_programAxes is what AxisMovedByUser restores later. The counter around the setRange calls
    // makes the rangeChanged signals they emit not count as the user's.
    m_programAxes = axes;
    ++m_settingAxes;
    xAxis->setRange(axes.timeMin, axes.timeMax);
    yAxis->setRange(axes.weightMin, axes.weightMax);
    yAxis2->setRange(kSignalAxisMin, kSignalAxisMax);
    --m_settingAxes;
    RequestReplot();
}

void TLogChart::SetUserView(bool userView)
{
    if (userView == m_userView)
        return;
    // The range on entering the user view is the one UndoZoom returns to.
    if (userView)
        m_axesBeforeUser = Axes();
    m_userView = userView;
    emit UserViewChanged(userView);
}

// Zoom and scroll with the mouse: the axes stay where the user puts them.
void TLogChart::AxisMovedByUser()
{
    if (m_settingAxes > 0 || m_userView)
        return;
    // The range has already moved: what was shown before is the last range the program set.
    m_axesBeforeUser = m_programAxes;
    m_userView = true;
    emit UserViewChanged(true);
}

void TLogChart::UndoZoom()
{
    // Only a user view has a range to go back to; otherwise this just redraws at once.
    const bool wasUser = m_userView;
    m_userView = false;
    if (wasUser) {
        SetAxes(m_axesBeforeUser);
        emit UserViewChanged(false);
    }
    ReplotNow();
}

void TLogChart::ScrollBy(int timeSteps, int weightSteps)
{
    TLogAxes axes = Axes();
    // A step is a tenth of the range in view: for 0 to 100 s and timeSteps -2, the range becomes
    // -20 to 80.
    const double timeStep = (axes.timeMax - axes.timeMin) / 10 * timeSteps;
    const double weightStep = (axes.weightMax - axes.weightMin) / 10 * weightSteps;
    axes = {axes.timeMin + timeStep, axes.timeMax + timeStep, axes.weightMin + weightStep, axes.weightMax + weightStep};
    // Going through SetAxes makes the scroll a program move, so it does not switch to the user
    // view.
    SetAxes(axes);
    ReplotNow();
}

LogFile::TRow TLogChart::Row(qsizetype index) const
{
    // index must lie within the weight series; it is not checked.
    const QCPGraphData& point = *(m_data[0]->constBegin() + index);
    LogFile::TRow row{point.key, point.value, {}};
    for (int k = 0; k < LogSignals::kSeries; ++k) {
        const QCPGraphDataContainer& data = *m_data[1 + k];
        if (data.isEmpty())
            continue;
        // The step that holds at the weight's time (before its first change: the first).
        auto at = std::upper_bound(data.constBegin(), data.constEnd(), point.key,
                                   [](double key, const QCPGraphData& step) { return key < step.key; });
        // upper_bound finds the first step after the weight's time; one back is the step in force.
        // With no earlier step, the first one stays.
        if (at != data.constBegin())
            --at;
        // Each signal is drawn raised by its offset; subtracting it gives the state back.
        row.signalStates[k] = at->value - LogSignals::Offset(k);
    }
    return row;
}

std::optional<TLogAxes> TLogChart::RecordExtent() const
{
    const QCPGraphDataContainer& weights = *m_data[0];
    if (weights.isEmpty())
        return std::nullopt;
    const auto [low, high] =
        std::minmax_element(weights.constBegin(), weights.constEnd(),
                            [](const QCPGraphData& a, const QCPGraphData& b) { return a.value < b.value; });
    // The extent starts at time 0 and ends at the last weight's time, the largest since the
    // container is sorted by key.
    return TLogAxes{0, (weights.constEnd() - 1)->key, low->value, high->value};
}

void TLogChart::ShowWholeRecord()
{
    // The user view ends first. With an empty record the axes stay as they are, but the chart is
    // still redrawn.
    SetUserView(false);
    if (const std::optional<TLogAxes> extent = RecordExtent())
        SetAxes(WholeRecordAxes(extent->timeMax, extent->weightMin, extent->weightMax));
    ReplotNow();
}

void TLogChart::RequestReplot()
{
    // Not restarting a running timer keeps the first request's deadline, so a steady stream of
    // samples still redraws every kReplotMs instead of being put off.
    if (!m_replotTimer.isActive())
        m_replotTimer.start();
}

void TLogChart::ReplotNow()
{
    // Stopping the timer keeps a pending request from drawing a second time.
    m_replotTimer.stop();
    replot();
}

// Each series reduced to the pixel columns of the range in view, into the graphs that draw them.
void TLogChart::ShowPointsInView()
{
    const QCPRange range = xAxis->range();
    // A hidden widget can have width 0, but decimation needs at least one column.
    const int columns = std::max(1, width());
    // Nothing changed since the last reduction, so the graphs already hold the right points.
    if (m_shownVersion == m_dataVersion && m_shownRange == range && m_shownColumns == columns)
        return;
    m_shownVersion = m_dataVersion;
    m_shownRange = range;
    m_shownColumns = columns;
    QVector<QCPGraphData> shown;
    for (int i = 0; i < kSeries; ++i) {
        const QCPGraphDataContainer& data = *m_data[i];
        shown.clear();
        // findBegin and findEnd take one point beyond each edge. PerColumn passes those through as
        // they are, so lines reach the plot's borders.
        ChartDecimation::PerColumn(data.findBegin(range.lower), data.findEnd(range.upper), range.lower, range.upper,
                                   columns, [&](const QCPGraphData& point) { shown.append(point); });
        // PerColumn hands points out in key order, so the data is marked as already sorted.
        m_graphs[i]->data()->set(shown, true);
    }
}

void TLogChart::mousePressEvent(QMouseEvent* event)
{
    MarkClick(event->pos(), event->button(), event->modifiers());
    // With Shift the base class never sees the press, so setting a mark does not start a drag.
    if (!(event->modifiers() & Qt::ShiftModifier))
        QCustomPlot::mousePressEvent(event); // dragging scrolls
}

void TLogChart::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only a plain left double click undoes the zoom; the base class still gets every double
    // click.
    if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ShiftModifier))
        UndoZoom();
    QCustomPlot::mouseDoubleClickEvent(event);
}

// Any click but a Shift+right click takes mark A away, and every click mark B; with Shift, inside
// the plot, the left button sets A and the right button B at the (time, weight) under the mouse.
void TLogChart::MarkClick(const QPoint& pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers & Qt::ShiftModifier;
    if (!(shift && button == Qt::RightButton))
        m_marks[0].reset();
    m_marks[1].reset();
    // Marks are set only inside the axis rect. A Shift click with another button, or outside, just
    // clears them.
    if (shift && axisRect()->rect().contains(pixel) && (button == Qt::LeftButton || button == Qt::RightButton))
        m_marks[button == Qt::LeftButton ? 0 : 1] =
            std::pair{xAxis->pixelToCoord(pixel.x()), yAxis->pixelToCoord(pixel.y())};
    for (int mark = 0; mark < 2; ++mark)
        DrawMark(mark);
    // The flag keeps HideMarks from clearing the marks while their own layer is redrawn.
    m_drawingMarks = true;
    m_markLayer->replot();
    m_drawingMarks = false;
    const QString readout = MarkReadout(m_marks[0], m_marks[1], m_unit, m_decimals);
    // The signal fires only when the read-out text actually changes.
    if (readout != m_readout) {
        m_readout = readout;
        emit ReadoutChanged(readout);
    }
}

void TLogChart::DrawMark(int mark)
{
    const auto& at = m_marks[mark];
    auto& [vertical, horizontal] = m_markLines[mark];
    vertical->setVisible(at.has_value());
    horizontal->setVisible(at.has_value());
    if (!at)
        return;
    // A straight line runs through two points without end, so y 0 and 1 only fix its direction;
    // the time alone places it.
    vertical->point1->setCoords(at->first, 0);
    vertical->point2->setCoords(at->first, 1);
    horizontal->point1->setCoords(0, at->second);
    horizontal->point2->setCoords(1, at->second);
}

// A redraw takes the marks away; the read-out stays as it was.
void TLogChart::HideMarks()
{
    // Only a full redraw clears the marks; the marks layer's own redraw keeps them.
    if (m_drawingMarks)
        return;
    for (int mark = 0; mark < 2; ++mark) {
        m_marks[mark].reset();
        DrawMark(mark);
    }
}

bool TLogChart::PaintOn(QPaintDevice& device)
{
    // The chart is laid out at least 600 by 300, then scaled evenly to fit. An 800 by 400 chart on
    // a 4000 by 3000 device gets scale min(5, 7.5) = 5.
    const int w = std::max(width(), 600);
    const int h = std::max(height(), 300);
    QCPPainter painter;
    if (!painter.begin(&device))
        return false;
    const double scale = std::min(device.width() / double(w), device.height() / double(h));
    painter.scale(scale, scale);
    toPainter(&painter, w, h);
    return painter.end();
}

QString TLogChart::Print(QPrinter& printer)
{
    // PaintOn gives false when no painter can be opened on the page device.
    return TextPages::PrintPaged(printer, [this](QPagedPaintDevice& device) { return PaintOn(device); });
}
