/*
 * Describes one logging sample and turns it into what a log shows. The request data names the
 * registers, and ParseLogSample splits each 32-character reply into four 8-character hex fields in
 * that order. LogSignals maps the 21 list entries to status bits or input/output bits of a sample.
 * LogRates maps the dialog's rate entries to chart intervals and back. The three formatters write
 * numbers with a "." whatever the user's locale.
 */
#include "calib/logsample.h"

#include <algorithm>
#include <cmath>

#include <QLocale>

#include "link/texthelpers.h"

namespace {

// Four values of kValueChars hex characters each make up a reply's data text.
constexpr int kSampleChars = 32;
constexpr int kValueChars = 8;
// With decimals 0 to 2 the axis shows up to 3 decimals; from 3 decimals on, one more than the log.
constexpr int kSignalAxisDigits = 3; // decimals the weight axis may show beyond the log's own

namespace StatusBit {
constexpr uint32_t Net = 0x0200;
constexpr uint32_t Zero = 0x0400;
constexpr uint32_t CentreOfZero = 0x0800;
constexpr uint32_t Motion = 0x1000;
} // namespace StatusBit

constexpr int kFirstInput = 5;   // "IN1"
constexpr int kFirstOutput = 13; // "OUT1"

} // namespace

QString LogSampleRequestData()
{
    return QStringLiteral("0020002500210051");
}

std::optional<TLogSample> ParseLogSample(const QString& dataText)
{
    // Any other length, short or long, is no sample.
    if (dataText.size() != kSampleChars)
        return std::nullopt;
    const QStringView text(dataText);
    auto value = [&](int n) { return HexToInt(text.mid(n * kValueChars, kValueChars)); };
    // Only the weight is cast to int32_t, so it is read as signed; the counter, status and io stay
    // unsigned.
    return TLogSample{value(0), static_cast<int32_t>(value(1)), value(2), value(3)};
}

namespace LogSignals {

const QStringList& Names()
{
    // Built once on first call and shared afterwards. It has 1 + 4 + 8 + 8 = 21 entries, matching
    // kEntries, so IN1 is entry 5 and OUT1 is entry 13.
    static const QStringList names = [] {
        QStringList list{"None", "CofZ", "Zero", "Motion", "Net"};
        for (int i = 1; i <= 8; ++i)
            list << QStringLiteral("IN%1").arg(i);
        for (int i = 1; i <= 8; ++i)
            list << QStringLiteral("OUT%1").arg(i);
        return list;
    }();
    return names;
}

bool IsOn(int index, const TLogSample& sample)
{
    switch (index) {
    case 1:
        return sample.status & StatusBit::CentreOfZero;
    case 2:
        return sample.status & StatusBit::Zero;
    case 3:
        return sample.status & StatusBit::Motion;
    case 4:
        return sample.status & StatusBit::Net;
    default:
        // Entry 5 (IN1) tests bit 0 and entry 20 (OUT8) tests bit 15. Entry 0 ("None"), negative
        // entries and entries from 21 up are never on.
        if (index >= kFirstInput && index < kEntries)
            return sample.io & (1u << (index - kFirstInput)); // outputs follow the inputs in bits 8-15
        return false;
    }
}

} // namespace LogSignals

namespace LogRates {

const QStringList& Names()
{
    static const QStringList names{"Auto", "10 Hz", "1 Hz", "1/10 secs"};
    return names;
}

double Interval(int index)
{
    switch (index) {
    case 0:
        return 1.0 / 60;
    case 1:
        return 0.1;
    case 2:
        return 1;
    case 3:
        return 10;
    default:
        // Any index outside 0 to 3, the -1 of no selection included.
        return 0.001;
    }
}

int IndexFor(double interval)
{
    // The thresholds sit between the stored intervals: 1/60 s gives 0, 0.1 gives 1, 1 gives 2 and
    // 10 gives 3.
    if (interval < 0.099) // "10 Hz" is stored as 0.1: it must not select "Auto"
        return 0;
    if (interval < 0.5)
        return 1;
    if (interval < 5)
        return 2;
    return 3;
}

} // namespace LogRates

QString FormatWeightAxis(double value, int decimals)
{
    const int least = std::max(0, decimals);
    // For example, decimals 1 gives least 1 and most 3, so 2.5 is first written "2.500".
    const int most = least < kSignalAxisDigits ? kSignalAxisDigits : least + 1;
    QString text = QLocale::c().toString(value, 'f', most);
    const int cut = most - least;
    // At most `cut` trailing zeros go, so the log's own decimals stay. With decimals 1, "2.500"
    // becomes "2.5" but "2.000" only becomes "2.0". With decimals 0, "2.000" loses all three zeros
    // and becomes "2.".
    for (int i = 0; i < cut && text.endsWith(QLatin1Char('0')); ++i)
        text.chop(1);
    // With no decimals left, "2." becomes "2".
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text.startsWith(QLatin1Char('-')) && text.toDouble() == 0)
        text.remove(0, 1); // no "-0"
    return text;
}

QString FormatLogWeight(double value, int decimals)
{
    return QString::number(value, 'f', std::max(0, decimals)); // always with "."
}

QString MarkReadout(const std::optional<std::pair<double, double>>& a,
                    const std::optional<std::pair<double, double>>& b, const QString& unit, int decimals)
{
    if (!a)
        return {};
    const QLocale c = QLocale::c();
    if (!b)
        return QStringLiteral("%1 %2   at   %3 sec")
            .arg(FormatLogWeight(a->second, decimals), unit, c.toString(a->first, 'f', 2));
    // The differences are taken as absolute values, so B may lie before A or below it.
    return QStringLiteral("%1 %2   over   %3 secs")
        .arg(FormatLogWeight(std::abs(b->second - a->second), decimals), unit,
             c.toString(std::abs(b->first - a->first), 'f', 2));
}
