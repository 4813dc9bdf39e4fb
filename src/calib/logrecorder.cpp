#include "calib/logrecorder.h"

#include <algorithm>
#include <cmath>

void TLogRecorder::ApplySetup(const TLogSetup& setup, TLogAxes& axes)
{
    m_setup = setup;
    m_interval = LogRates::Interval(setup.rate);
    axes = TLogAxes{0, kFullTimeRange, 0, 1};
    m_scrollStep = axes.timeMax / 2;
}

void TLogRecorder::Begin(int decimals)
{
    m_decimals = std::max(0, decimals);
    m_scale = std::pow(10.0, m_decimals);
    m_points = 0;
}

std::optional<TLogPoint> TLogRecorder::Accept(const QString& dataText, TLogAxes& axes, bool userView)
{
    const std::optional<TLogSample> sample = ParseLogSample(dataText);
    if (!sample)
        return std::nullopt;
    double time = 0;
    if (m_points == 0) {
        m_firstCount = m_lastCount = sample->counter;
    } else {
        if (sample->counter == m_lastCount)
            return std::nullopt;
        // The counter may wrap: the difference is taken as a signed 32-bit number.
        time = static_cast<int32_t>(sample->counter - m_firstCount) / kCountsPerSecond;
        m_lastCount = sample->counter;
        if (static_cast<double>(m_points) * m_interval > time)
            return std::nullopt; // at most one point per interval since the first sample
    }

    TLogPoint point;
    point.time = time;
    point.weight = sample->weight / m_scale;
    if (time > 1.0 / 30)
        GrowWeightAxis(point.weight, axes);
    for (int k = 0; k < LogSignals::kSeries; ++k) {
        const int entry = m_setup.signalEntries[k];
        point.signalStates[k] = entry == 0 ? -1 : LogSignals::IsOn(entry, *sample);
    }
    m_smallest = m_points == 0 ? point.weight : std::min(m_smallest, point.weight);
    m_largest = m_points == 0 ? point.weight : std::max(m_largest, point.weight);
    ++m_points;

    if (!userView && time > axes.timeMax) {
        axes.timeMin += m_scrollStep;
        axes.timeMax += m_scrollStep;
    }
    return point;
}

void TLogRecorder::GrowWeightAxis(double weight, TLogAxes& axes) const
{
    // A tenth of the weights' span either side; a record that has not moved yet gets one digit of
    // the display, so the axis never collapses to a single value and hides the weight.
    double step = (m_largest - m_smallest) / 10;
    if (step <= 0)
        step = 1 / m_scale;
    if (axes.weightMax < weight)
        axes = {axes.timeMin, axes.timeMax, m_smallest - step, weight + step};
    else if (axes.weightMin > weight)
        axes = {axes.timeMin, axes.timeMax, weight - step, m_largest + step};
}

TLogAxes WholeRecordAxes(double lastTime, double smallest, double largest)
{
    const double spare = largest > smallest ? (largest - smallest) / 10 : 1;
    return {0, lastTime > 0 ? lastTime : TLogRecorder::kFullTimeRange, smallest - spare, largest + spare};
}
