#pragma once
// The weighing channel: a strain-gauge load cell under a platform, its amplifier and the weight the
// instrument makes of it through the calibration (zero, span, linearisation points), with zero, tare
// and gross/net as the keys of the front panel use them.
//
// Everything is a function of the instrument's clock: the signal is sampled 60 times a second and the
// noise of sample n comes from the seed and n alone, so the same clock gives the same readings
// however often they are asked for. The weight is filtered (the mean of the last eight samples);
// a change of load settles like a real platform (a damped swing).
//
// Weights inside the model are kept in millionths of the weight unit, so a change of the display
// decimals never changes a stored weight; registers show them in units of the last displayed digit.
//
// Register served here: 0x0023 read, the sense signal in mV/V x 10000 (signed, 8 hex digits);
// formatted read: the signal with four decimals.

#include <array>
#include <optional>

#include <QString>

#include "sim/simmodule.h"

// One weight in millionths of the weight unit.
using SimMicroWeight = qint64;
inline constexpr SimMicroWeight kSimMicroPerUnit = 1000000;

struct SimLinPoint
{
    SimMicroWeight weight = 0; // the test weight the point was set with
    double signal = 0;         // its signal in mV/V above the zero signal
};

// The calibration of the weighing channel, as the calibration registers set it.
struct SimChannelCalibration
{
    double zeroMvV = 0;           // signal of the empty platform
    double spanMvV = 0;           // signal above zero for the calibration weight
    SimMicroWeight calWeight = 0; // the calibration weight
    std::array<std::optional<SimLinPoint>, 10> points;
};

// Display format of the weight: settings of the menu, pushed here by the menu module.
struct SimWeighingSetup
{
    int decimals = 1;                     // 0..6
    int increment = 1;                    // display step in units of the last digit (1, 2, 5, 10, ...)
    qint64 capacity = 30000;              // full scale in units of the last digit
    QString units = QStringLiteral("kg"); // two characters
};

// What the instrument makes of the signal at one moment, in units of the last displayed digit.
struct SimWeighing
{
    qint32 gross = 0; // rounded to the display step
    qint32 tare = 0;
    qint32 net = 0;
    qint32 shown = 0;          // net in net mode, gross otherwise
    bool netMode = false;      // a tare is in use and the display shows net
    bool motion = false;       // the weight moved more than one step in the last half second
    bool zero = false;         // the display shows zero
    bool centreOfZero = false; // gross within a quarter step of the zero point
    bool overload = false;
    bool underload = false;
};

class SimLoadCell : public SimModule
{
public:
    static constexpr int kSamplesPerSecond = 60;
    // The load cell itself: 2 mV/V at 5000 units, a dead load of 0.35 mV/V, a slight bow.
    static constexpr double kRatedOutputMvV = 2.0;
    static constexpr SimMicroWeight kRatedLoad = 5000 * kSimMicroPerUnit;
    static constexpr double kDeadLoadMvV = 0.35;
    static constexpr double kBowMvV = 0.0004;        // deviation from a straight line at half rated load
    static constexpr double kNoiseMvV = 0.000012;    // peak noise
    static constexpr double kAdcLimitMvV = 3.2;      // the amplifier saturates here
    static constexpr double kCountsPerMvV = 1000000; // A/D counts
    static constexpr int kZeroRangePercent = 2;      // zero key: within 2 % of capacity of the calibrated zero

    explicit SimLoadCell(SimInstrument& instrument);

    bool Handle(const Tcommsobj& request, Tcommsobj& reply) override;
    void RestoreDefaults(bool factory) override;

    // The platform: put a load on it now (it settles over about a second), or let a repeating
    // demonstration cycle put loads on and take them off.
    void PlaceLoad(SimMicroWeight load);
    SimMicroWeight Load() const { return m_loadTo; }
    void SetDemoCycle(bool on);
    bool DemoCycle() const { return m_demoCycle; }

    // Sampling: sample n is taken at n / 60 s of the instrument's clock.
    static qint64 SampleIndex(qint64 ms) { return ms * kSamplesPerSecond / 1000; }
    static qint64 SampleTimeMs(qint64 index) { return (index * 1000 + kSamplesPerSecond - 1) / kSamplesPerSecond; }
    double SignalMvV(qint64 ms) const;            // with noise, as sampled; saturates at the amplifier's limit
    qint32 SignalTenThousandths(qint64 ms) const; // mV/V x 10000, as register 0x0023 gives it
    qint32 Counts(qint64 ms) const;

    // Weighing now (or at any moment of the clock).
    SimWeighing Weighing() const;
    SimWeighing WeighingAt(qint64 ms) const;
    // The shown weight at the display decimals ("1234.5", "-0.3").
    QString WeightText() const;
    // The weight as the instrument formats it for a formatted read: the number right-aligned in
    // eight characters, the two-character unit, then "N" for net or a blank for gross.
    QString FormattedWeight() const;
    QString FormatDisplayUnits(qint64 value) const;

    // Front panel functions; each refuses (false) while the weight moves or out of its range.
    bool ZeroKey();     // gross mode only, within the zero range
    bool TareKey();     // tares a positive gross weight; a gross of zero or less clears the tare
    bool GrossNetKey(); // toggles gross and net while a tare is held
    void ClearTare();

    // The display format (menu settings) and the calibration.
    const SimWeighingSetup& Setup() const { return m_setup; }
    void SetSetup(const SimWeighingSetup& setup);
    const SimChannelCalibration& Calibration() const { return m_calibration; }
    void SetCalibration(const SimChannelCalibration& calibration) { m_calibration = calibration; }
    // The calibration an instrument leaves the factory with: zero and span measured on this load cell.
    static SimChannelCalibration FactoryCalibration();

    // Conversions between the model's weights and units of the last displayed digit.
    qint64 ToDisplayUnits(SimMicroWeight weight) const;
    SimMicroWeight FromDisplayUnits(qint64 value) const;
    // Weight for a signal through the calibration (zero, span and linearisation points).
    double WeightForSignal(double signalMvV) const;
    // The load cell's noise-free signal for a load.
    static double IdealSignalMvV(double load);

private:
    struct LoadStep
    {
        SimMicroWeight from = 0;
        SimMicroWeight to = 0;
        qint64 atMs = 0;
    };
    LoadStep StepAt(qint64 ms) const;
    double LoadAt(qint64 ms) const; // settling included
    double Noise(qint64 sample) const;
    double FilteredSignalMvV(qint64 ms) const;
    double GrossUnitsAt(qint64 ms) const; // unrounded, in units of the last digit, zero key applied
    qint64 RoundToStep(double units) const;

    SimWeighingSetup m_setup;
    SimChannelCalibration m_calibration;
    quint64 m_seed = 0;
    SimMicroWeight m_loadFrom = 0;
    SimMicroWeight m_loadTo = 0;
    qint64 m_loadAtMs = 0;
    bool m_demoCycle = false;
    double m_zeroOffset = 0; // set by the zero key, in weight units from the calibrated zero
    SimMicroWeight m_tare = 0;
    bool m_netMode = false;
};
