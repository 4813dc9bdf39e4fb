#pragma once
// One sample of weight logging as the instrument answers it, the signals a log can show beside the
// weight, the sample rates of the logging dialog and the number format of the weight axis.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include <QString>
#include <QStringList>

// The data of the sample request, a write of the sample register: the registers whose values each
// reply holds, in order (sample counter, weight shown, status, inputs and outputs).
QString LogSampleRequestData();

struct TLogSample
{
    uint32_t counter = 0; // 60 a second
    int32_t weight = 0;   // in units of the last displayed decimal
    uint32_t status = 0;
    uint32_t io = 0; // inputs in bits 0-7, outputs in bits 8-15
};

// The sample in a reply's data text: exactly 32 hexadecimal characters, eight for each value.
std::optional<TLogSample> ParseLogSample(const QString& dataText);

namespace LogSignals {

constexpr int kSeries = 4;   // signals logged beside the weight
constexpr int kEntries = 21; // "None" and the twenty signals that can be logged

// "None", "CofZ", "Zero", "Motion", "Net", "IN1" to "IN8", "OUT1" to "OUT8".
const QStringList& Names();
// Whether the signal of entry `index` (1 to 20) is on in the sample.
bool IsOn(int index, const TLogSample& sample);
// Signal series k (0 to 3) sits this far up the signal axis, so the four lie one above the other.
constexpr double Offset(int k)
{
    return 1.5 * k;
}

} // namespace LogSignals

namespace LogRates {

// "Auto", "10 Hz", "1 Hz", "1/10 secs".
const QStringList& Names();
// Seconds between points on the chart for entry `index`; no entry (-1) gives 0.001 s.
double Interval(int index);
// The entry that an interval selects.
int IndexFor(double interval);

} // namespace LogRates

// A number of the weight axis for a log of `decimals` decimals: at least that many decimals, and
// up to three (one more from three decimals on) when the value has them.
QString FormatWeightAxis(double value, int decimals);
// A weight as the log file and the read-out write it: exactly `decimals` decimals (rounded to a
// whole number with none).
QString FormatLogWeight(double value, int decimals);

// The read-out of the measurement marks A and B (time, weight): nothing without A; A's weight and
// time; with B too, the difference between them.
QString MarkReadout(const std::optional<std::pair<double, double>>& a,
                    const std::optional<std::pair<double, double>>& b, const QString& unit, int decimals);
