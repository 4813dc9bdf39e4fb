#pragma once
// The sample handler of weight logging: which replies become points of the record, at what time,
// and how the chart's axes follow them. Widget-free; the chart shows what it hands out.

#include <array>
#include <cstdint>
#include <optional>

#include <QString>

#include "calib/logsample.h"

// The visible ranges of the chart: time in seconds, weight in display units.
struct TLogAxes
{
    double timeMin = 0;
    double timeMax = 30;
    double weightMin = 0;
    double weightMax = 1;

    bool operator==(const TLogAxes&) const = default;
};

// The choices of the logging dialog: a sample rate (an index of LogRates, -1 for none) and, for each
// of the four signal series, an entry of LogSignals (0: not logged).
struct TLogSetup
{
    int rate = 0;
    std::array<int, LogSignals::kSeries> signalEntries{};

    bool operator==(const TLogSetup&) const = default;
};

// One accepted sample: its time from the first sample, its weight, and the state of each logged
// signal (-1 where no signal is logged).
struct TLogPoint
{
    double time = 0;
    double weight = 0;
    std::array<int, LogSignals::kSeries> signalStates{-1, -1, -1, -1};
};

class TLogRecorder
{
public:
    static constexpr double kCountsPerSecond = 60;
    static constexpr double kFullTimeRange = 30; // seconds on show when the set-up is applied

    // The dialog's choices take effect; the axes start over (the weight from 0 to 1, the time from 0
    // to 30 s) and automatic scrolling moves by half the time shown.
    void ApplySetup(const TLogSetup& setup, TLogAxes& axes);
    const TLogSetup& Setup() const { return m_setup; }
    double Interval() const { return m_interval; }

    // A new record of weights with `decimals` decimals: no points yet.
    void Begin(int decimals);
    int Decimals() const { return m_decimals; }
    double Scale() const { return m_scale; }
    qint64 PointCount() const { return m_points; }

    // The point that a reply's data text adds to the record, or nothing: not a sample, a sample
    // already taken, or one too soon for the sample interval. The weight axis grows to show the
    // point; the time axis moves on by the scroll step when the point passes its end, unless the
    // user has zoomed or scrolled (`userView`).
    std::optional<TLogPoint> Accept(const QString& dataText, TLogAxes& axes, bool userView);

private:
    void GrowWeightAxis(double weight, TLogAxes& axes) const;

    TLogSetup m_setup;
    double m_interval = LogRates::Interval(0);
    double m_scrollStep = kFullTimeRange / 2;
    int m_decimals = 0;
    double m_scale = 1;
    qint64 m_points = 0;
    uint32_t m_firstCount = 0;
    uint32_t m_lastCount = 0;
    double m_smallest = 0; // the weights of the record so far
    double m_largest = 0;
};

// The axes that show a whole record: from 0 to its last time, and the weights with a tenth of their
// span to spare either side (a record that never moved gets one unit either side).
TLogAxes WholeRecordAxes(double lastTime, double smallest, double largest);
