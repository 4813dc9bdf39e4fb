/*
 * Serves register 0x0023 and models the weighing channel as functions of the instrument's clock.
 * StepAt gives the load step in force, either a placed load or the demonstration cycle, and LoadAt
 * adds the damped swing. SignalMvV makes a noisy, clamped signal of the load at a sample's time,
 * and FilteredSignalMvV averages eight samples. WeightForSignal then applies the calibration, and
 * GrossUnitsAt applies the zero offset and the display scale. WeighingAt rounds the result and
 * sets the flags, and the front panel keys check it before they change the zero offset, the tare
 * or net mode.
 */
#include "sim/simloadcell.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "link/texthelpers.h"
#include "sim/simhash.h"
#include "sim/siminstrument.h"

namespace {

constexpr int kSignalRegister = 0x0023;

// A platform swings once or twice a second after a load change and settles within about a second.
constexpr double kSettleTauMs = 200;
constexpr double kSwingHz = 1.5;
constexpr qint64 kMotionWindowMs = 500;
constexpr qint64 kMotionStepMs = 100;
// The weight is the mean of the last eight samples, as an indicator's digital filter gives it.
constexpr int kFilterSamples = 8;
// The demonstration cycle: 10 s empty, then 10 s with a load between 10 % and 90 % of capacity.
constexpr qint64 kDemoPeriodMs = 20000;

qint64 Pow10(int exponent)
{
    qint64 p = 1;
    for (int i = 0; i < exponent; ++i)
        p *= 10;
    return p;
}

} // namespace

SimLoadCell::SimLoadCell(SimInstrument& instrument) : SimModule(instrument), m_calibration(FactoryCalibration())
{
    // Drawn from the instrument's seeded generator, so a seed gives the same noise every run.
    m_seed = instrument.Random().generate64();
}

// Other registers return false so that another module can answer them. A read gives the signal as
// 32-bit two's complement, so -0.5 mV/V is -5000, FFFFEC78.
bool SimLoadCell::Handle(const Tcommsobj& request, Tcommsobj& reply)
{
    if (request.Register != kSignalRegister)
        return false;
    const qint32 signal = SignalTenThousandths(m_instrument.NowMs());
    if (request.Command == SimCommand::Read)
        reply.DataText = SimInstrument::Hex(static_cast<quint32>(signal), 8);
    else if (request.Command == SimCommand::ReadFormatted)
        reply.DataText = FormatScaled(signal, 4);
    else
        SimInstrument::SetError(reply, SimError::IllegalOperation);
    return true;
}

void SimLoadCell::RestoreDefaults(bool factory)
{
    Q_UNUSED(factory);
    // Zero and tare are working values of the weighing, not settings: a restart of the weighing clears them.
    m_zeroOffset = 0;
    ClearTare();
}

// --- the platform --------------------------------------------------------------------------------

void SimLoadCell::PlaceLoad(SimMicroWeight load)
{
    // The new step starts from the load as it is now, swing included, so a load placed while the
    // platform still swings carries on from there. The load is read before the cycle is switched
    // off, so a load put on by the cycle counts too.
    const qint64 now = m_instrument.NowMs();
    m_loadFrom = std::llround(LoadAt(now));
    m_loadTo = load;
    m_loadAtMs = now;
    m_demoCycle = false;
}

void SimLoadCell::SetDemoCycle(bool on)
{
    if (on == m_demoCycle)
        return;
    // Leaving the cycle keeps whatever is on the platform at this moment.
    const LoadStep step = StepAt(m_instrument.NowMs());
    // With the cycle off, StepAt returns the fixed step itself, so switching the cycle on changes
    // nothing at once. Switching it off carries the cycle's current step on, settling included.
    m_loadFrom = step.from;
    m_loadTo = step.to;
    m_loadAtMs = step.atMs;
    m_demoCycle = on;
}

// Period n lasts 20 s: for its first 10 s the load of period n-1 is taken off, then the load of
// period n goes on. Period 0 starts empty because period -1 gives 0. At 25 s the step runs from
// period 0's load to 0, starting at 20 s.
SimLoadCell::LoadStep SimLoadCell::StepAt(qint64 ms) const
{
    if (!m_demoCycle)
        return {m_loadFrom, m_loadTo, m_loadAtMs};
    const SimMicroWeight capacity = FromDisplayUnits(m_setup.capacity);
    const auto demoLoad = [&](qint64 cycle) -> SimMicroWeight {
        if (cycle < 0)
            return 0;
        // The load depends only on the seed and the period, and it is rounded to whole units. At
        // the default capacity of 3000 units, a share of 0.5 gives 1500 units.
        const double share = 0.1 + 0.8 * SimUnitInterval(SimHash(m_seed ^ SimHash(static_cast<quint64>(cycle))));
        return std::llround(share * static_cast<double>(capacity) / kSimMicroPerUnit) * kSimMicroPerUnit;
    };
    const qint64 cycle = ms / kDemoPeriodMs;
    const qint64 start = cycle * kDemoPeriodMs;
    if (ms - start < kDemoPeriodMs / 2)
        return {demoLoad(cycle - 1), 0, start};
    return {0, demoLoad(cycle), start + kDemoPeriodMs / 2};
}

double SimLoadCell::LoadAt(qint64 ms) const
{
    const LoadStep step = StepAt(ms);
    // Before the step's time, dt is held at 0, which gives `from`. For a step from 0 to 1000
    // units, 333 ms later cos gives -1 and exp(-1.665) is about 0.19, so the load is about 1189
    // units: an overshoot.
    const double dt = static_cast<double>(std::max<qint64>(0, ms - step.atMs));
    const double swing = std::exp(-dt / kSettleTauMs) * std::cos(2 * std::numbers::pi * kSwingHz * dt / 1000);
    return static_cast<double>(step.to) + static_cast<double>(step.from - step.to) * swing;
}

// --- the signal ----------------------------------------------------------------------------------

double SimLoadCell::IdealSignalMvV(double load)
{
    // x is the share of the rated load. The bow term vanishes at 0 and at 1, and at 2500 units it
    // adds 0.0004, giving 1.3504 mV/V.
    const double x = load / static_cast<double>(kRatedLoad);
    return kDeadLoadMvV + kRatedOutputMvV * x + kBowMvV * 4 * x * (1 - x);
}

double SimLoadCell::Noise(qint64 sample) const
{
    // The sum of two uniform draws: small deviations are common, the peak is rare.
    const quint64 h1 = SimHash(m_seed ^ static_cast<quint64>(sample));
    // The noise of a sample depends only on the seed and the sample number, so asking for the same
    // sample again gives the same value.
    const quint64 h2 = SimHash(h1);
    return (SimUnitInterval(h1) + SimUnitInterval(h2) - 1) * kNoiseMvV;
}

double SimLoadCell::SignalMvV(qint64 ms) const
{
    const qint64 sample = SampleIndex(ms);
    // The load is taken at the sample's time, not at `ms`: 25 ms falls in sample 1, which is taken
    // at 17 ms.
    const double signal = IdealSignalMvV(LoadAt(SampleTimeMs(sample))) + Noise(sample);
    return std::clamp(signal, -kAdcLimitMvV, kAdcLimitMvV);
}

qint32 SimLoadCell::SignalTenThousandths(qint64 ms) const
{
    return static_cast<qint32>(std::lround(SignalMvV(ms) * 10000));
}

qint32 SimLoadCell::Counts(qint64 ms) const
{
    return static_cast<qint32>(std::lround(SignalMvV(ms) * kCountsPerMvV));
}

// --- calibration and conversions -----------------------------------------------------------------

SimChannelCalibration SimLoadCell::FactoryCalibration()
{
    // Calibrated at the factory with the full capacity of the default setup.
    SimChannelCalibration calibration;
    // The default capacity, 30000 at one decimal, is 3000 units, with a zero of 0.35 mV/V and a
    // span of 1.200384 mV/V, bow included. Without linearisation points the bow stays, so a load
    // of 1500 units reads about 1500.36.
    calibration.calWeight = SimWeighingSetup{}.capacity * kSimMicroPerUnit / Pow10(SimWeighingSetup{}.decimals);
    calibration.zeroMvV = IdealSignalMvV(0);
    calibration.spanMvV = IdealSignalMvV(static_cast<double>(calibration.calWeight)) - calibration.zeroMvV;
    return calibration;
}

void SimLoadCell::SetSetup(const SimWeighingSetup& setup)
{
    m_setup = setup;
    // The clamps keep Pow10's exponent within 0..6 and the increment at least 1, so RoundToStep
    // never divides by zero.
    m_setup.decimals = std::clamp(m_setup.decimals, 0, 6);
    m_setup.increment = std::max(1, m_setup.increment);
}

qint64 SimLoadCell::ToDisplayUnits(SimMicroWeight weight) const
{
    const qint64 divisor = Pow10(6 - m_setup.decimals);
    return std::llround(static_cast<double>(weight) / static_cast<double>(divisor));
}

SimMicroWeight SimLoadCell::FromDisplayUnits(qint64 value) const
{
    return value * Pow10(6 - m_setup.decimals);
}

double SimLoadCell::WeightForSignal(double signalMvV) const
{
    // Piecewise linear through the zero point, the span point and the linearisation points, in
    // order of their signals; beyond the outermost points the nearest segment goes on.
    struct Point
    {
        double signal;
        double weight;
    };
    // Signals here are measured above zeroMvV, so the zero point is (0, 0). A span of 0 is left
    // out, and with no second point there is no calibration.
    std::vector<Point> points{{0, 0}};
    if (m_calibration.spanMvV != 0)
        points.push_back({m_calibration.spanMvV, static_cast<double>(m_calibration.calWeight)});
    for (const auto& point : m_calibration.points) {
        if (point)
            points.push_back({point->signal, static_cast<double>(point->weight)});
    }
    if (points.size() < 2)
        return 0; // no span: the channel is not calibrated
    std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.signal < b.signal; });

    const double x = signalMvV - m_calibration.zeroMvV;
    size_t i = 0;
    // The search stops at the last segment, which goes on beyond the outermost point. Signals
    // below the lowest point stay on the first segment.
    while (i + 2 < points.size() && x > points[i + 1].signal)
        ++i;
    const Point& a = points[i];
    const Point& b = points[i + 1];
    if (b.signal == a.signal)
        return b.weight / kSimMicroPerUnit;
    const double weight = a.weight + (x - a.signal) * (b.weight - a.weight) / (b.signal - a.signal);
    return weight / kSimMicroPerUnit;
}

// --- weighing ------------------------------------------------------------------------------------

double SimLoadCell::FilteredSignalMvV(qint64 ms) const
{
    const qint64 last = SampleIndex(ms);
    double sum = 0;
    // Samples before 0 count as sample 0, and the divisor stays eight: at sample 3, sample 0 is
    // counted five times.
    for (qint64 n = last - kFilterSamples + 1; n <= last; ++n)
        sum += SignalMvV(SampleTimeMs(std::max<qint64>(0, n)));
    return sum / kFilterSamples;
}

double SimLoadCell::GrossUnitsAt(qint64 ms) const
{
    const double weight = WeightForSignal(FilteredSignalMvV(ms)) - m_zeroOffset;
    return weight * static_cast<double>(Pow10(m_setup.decimals));
}

qint64 SimLoadCell::RoundToStep(double units) const
{
    // With increment 5, 12347.6 is 2469.52 steps, which rounds to 2470, giving 12350.
    return std::llround(units / m_setup.increment) * m_setup.increment;
}

SimWeighing SimLoadCell::Weighing() const
{
    return WeighingAt(m_instrument.NowMs());
}

SimWeighing SimLoadCell::WeighingAt(qint64 ms) const
{
    ms = SampleTimeMs(SampleIndex(ms)); // a weighing belongs to its sample
    SimWeighing w;
    const double gross = GrossUnitsAt(ms);
    w.gross = static_cast<qint32>(RoundToStep(gross));
    w.tare = static_cast<qint32>(ToDisplayUnits(m_tare));
    w.net = w.gross - w.tare;
    w.netMode = m_netMode && m_tare != 0;
    w.shown = w.netMode ? w.net : w.gross;
    w.zero = w.shown == 0;
    w.centreOfZero = std::abs(gross) <= m_setup.increment / 4.0;

    double low = gross;
    double high = gross;
    // Five earlier points are checked, clamped at time 0. Motion is set when their spread,
    // together with the current gross, exceeds one step.
    for (qint64 back = kMotionStepMs; back <= kMotionWindowMs; back += kMotionStepMs) {
        const double earlier = GrossUnitsAt(std::max<qint64>(0, ms - back));
        low = std::min(low, earlier);
        high = std::max(high, earlier);
    }
    w.motion = high - low > m_setup.increment;

    const double signal = SignalMvV(ms);
    // With capacity 30000 and increment 1, overload is above 30009 and underload below -20. Either
    // also holds while the unfiltered signal is at the amplifier's limit.
    w.overload = gross > static_cast<double>(m_setup.capacity + 9 * m_setup.increment) || signal >= kAdcLimitMvV;
    w.underload = gross < -20.0 * m_setup.increment || signal <= -kAdcLimitMvV;
    return w;
}

QString SimLoadCell::FormatDisplayUnits(qint64 value) const
{
    // Padding to decimals + 1 digits keeps a digit before the point: 3 at one decimal becomes
    // "03", then "0.3".
    const QString magnitude = QString::number(std::abs(value)).rightJustified(m_setup.decimals + 1, u'0');
    QString text = m_setup.decimals == 0
                       ? magnitude
                       : magnitude.left(magnitude.size() - m_setup.decimals) + u'.' + magnitude.right(m_setup.decimals);
    return value < 0 ? u'-' + text : text;
}

QString SimLoadCell::WeightText() const
{
    return FormatDisplayUnits(Weighing().shown);
}

QString SimLoadCell::FormattedWeight() const
{
    const SimWeighing w = Weighing();
    const QString units = m_setup.units.leftJustified(2, u' ', true);
    return FormatDisplayUnits(w.shown).rightJustified(8) + units + (w.netMode ? u'N' : u' ');
}

// --- front panel functions -----------------------------------------------------------------------

bool SimLoadCell::ZeroKey()
{
    const qint64 now = m_instrument.NowMs();
    const SimWeighing w = WeighingAt(now);
    if (w.motion || w.netMode || w.overload)
        return false;
    // GrossUnitsAt has the old offset taken off, so adding it back gives the offset from the
    // calibrated zero. At a capacity of 3000 units the range is 60 units either side.
    const double offset = m_zeroOffset + GrossUnitsAt(now) / static_cast<double>(Pow10(m_setup.decimals));
    const double range = static_cast<double>(m_setup.capacity) / static_cast<double>(Pow10(m_setup.decimals)) *
                         kZeroRangePercent / 100.0;
    if (std::abs(offset) > range)
        return false;
    m_zeroOffset = offset;
    return true;
}

bool SimLoadCell::TareKey()
{
    const SimWeighing w = Weighing();
    if (w.motion || w.overload || w.underload)
        return false;
    // A positive gross, rounded to the step, becomes the tare. It is kept in micro-units, so a
    // change of decimals keeps its weight.
    if (w.gross <= 0) {
        ClearTare();
        return true;
    }
    m_tare = FromDisplayUnits(w.gross);
    m_netMode = true;
    return true;
}

bool SimLoadCell::GrossNetKey()
{
    if (m_tare == 0)
        return false;
    m_netMode = !m_netMode;
    return true;
}

void SimLoadCell::ClearTare()
{
    m_tare = 0;
    m_netMode = false;
}
