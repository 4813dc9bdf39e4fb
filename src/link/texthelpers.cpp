/*
 * Converts numbers to and from text with "." as the decimal separator, whatever the locale. No
 * function reports failure: each parser turns any text into a number, and each formatter gives
 * empty text for a decimal count outside 0 to 9. The decimal parsers saturate or clamp rather than
 * overflow, while HexToInt wraps at 32 bits. The integer formatters split the value by integer
 * division, so every 32-bit value prints exactly.
 */
#include "link/texthelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QStringList>

namespace {

bool IsDigit(QChar c)
{
    // Only ASCII digits count; QChar::isDigit would also accept digits of other scripts.
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Magnitude in decimal with `decimals` fraction digits, exact for every 32-bit value.
QString ScaledMagnitude(uint64_t magnitude, int decimals)
{
    // With at most 9 decimals, the scale tops out at 10^9, far inside 64 bits.
    uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    QString text = QString::number(magnitude / scale);
    // Example: 5 with 3 decimals gives "0", then the fraction "5" padded to "005", so "0.005".
    if (decimals > 0)
        text += u'.' + QString::number(magnitude % scale).rightJustified(decimals, u'0');
    return text;
}

bool ValidDecimals(int decimals)
{
    return decimals >= 0 && decimals <= 9;
}

} // namespace

int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

uint32_t HexToInt(QStringView text)
{
    uint32_t value = 0;
    for (const QChar c : text) {
        if (c == u' ')
            continue;
        const int digit = HexDigitValue(c);
        // Example: "1G2" gives 1, then 0 at the "G", then 2.
        value = digit < 0 ? 0 : value * 16 + static_cast<uint32_t>(digit); // unsigned: wraps at 32 bits
    }
    return value;
}

int64_t StrToInt64Loose(const QString& text)
{
    // Accumulate the magnitude and saturate, so an over-long number cannot wrap into a plausible small one.
    constexpr int64_t kLimit = 100'000'000'000'000'000; // far beyond 32 bits; times 10 stays within 64
    int64_t magnitude = 0;
    bool negative = false;
    for (const QChar c : text) {
        // Example: "5-3" gives the magnitude 53, made negative: -53.
        if (c == u'-')
            negative = true;
        else if (IsDigit(c))
            magnitude = std::min(kLimit, magnitude * 10 + (c.unicode() - '0'));
    }
    return negative ? -magnitude : magnitude;
}

int32_t StrToIntLoose(const QString& text)
{
    // Example: "99999999999" clamps to 2147483647 instead of wrapping.
    return static_cast<int32_t>(std::clamp<int64_t>(StrToInt64Loose(text), std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int64_t LeadingDecimal(const QString& text)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t'))
        ++i;
    int64_t value = 0;
    for (; i < text.size() && IsDigit(text.at(i)); ++i) {
        const int digit = text.at(i).unicode() - '0';
        // The test is value * 10 + digit > kMax, rearranged so that it cannot overflow itself;
        // once saturated, further digits keep the value at kMax.
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return value;
}

QString FormatScaled(int32_t value, int decimals)
{
    if (!ValidDecimals(decimals))
        return {};
    // Sign and magnitude apart, so values between -1 and 0 keep their "-".
    const int64_t wide = value;
    // Negating in 64 bits keeps the magnitude of INT32_MIN representable; example: -5 with 2
    // decimals gives "0.05", then "-0.05".
    const QString magnitude = ScaledMagnitude(static_cast<uint64_t>(wide < 0 ? -wide : wide), decimals);
    return value < 0 ? u'-' + magnitude : magnitude;
}

QString FormatScaledUnsigned(uint32_t value, int decimals)
{
    if (!ValidDecimals(decimals))
        return {};
    return ScaledMagnitude(value, decimals);
}

QString FormatScaledFloat(double value, int decimals)
{
    if (!ValidDecimals(decimals))
        return {};
    // Example: 12345 with 2 decimals divides to 123.45 and prints "123.45".
    QString text = QString::number(value / std::pow(10.0, decimals), 'f', decimals);
    // A small negative value that rounds to zero is shown as zero, not "-0.00".
    if (text.startsWith(u'-') && text.toDouble() == 0.0)
        text.remove(0, 1);
    return text;
}

QString FixDecimals(const QString& text, int places)
{
    const qsizetype point = text.indexOf(u'.');
    // Extra fraction digits are cut, not rounded: "3.149" with 2 places gives "3.14", and ".5"
    // with 3 gives "0.500".
    QString result = point < 0 ? text : text.left(point);
    if (result.isEmpty())
        result = QStringLiteral("0");
    if (places > 0) {
        const QString fraction = point < 0 ? QString() : text.mid(point + 1, places);
        result += u'.' + fraction.leftJustified(places, u'0');
    }
    return result;
}

double ParseDecimal(const QString& text)
{
    bool negative = false;
    bool seenPoint = false;
    QString digits; // the number without its sign, as "123.45"
    for (const QChar c : text) {
        if (c == u'-') {
            negative = true;
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
            digits += c;
        } else if (IsDigit(c)) {
            digits += c;
        } else {
            // A space, a "+" or a second "." makes the whole text 0.0.
            return 0.0;
        }
    }
    bool ok = false;
    const double magnitude = QStringView(digits).toDouble(&ok); // always "." whatever the locale
    // Empty digits fail the conversion, and a zero magnitude returns early, so "-0" gives 0.0
    // rather than -0.0.
    if (!ok || magnitude == 0.0)
        return 0.0;
    return negative ? -magnitude : magnitude;
}

QString ExtractField(const QString& text, int n, QChar separator)
{
    if (n < 1)
        return {};
    // Empty fields are kept: field 2 of "a,,b" is empty and field 3 is "b".
    const QStringList fields = text.split(separator);
    return n <= fields.size() ? fields.at(n - 1) : QString();
}

int CountDecimals(const QString& text)
{
    // Trailing non-digits (units, blanks) are passed over, keeping at least the first character.
    qsizetype end = text.size();
    // Example: "12.345 kg" trims back to an end of 6, finds the point at 2 and gives 3.
    while (end > 1 && !IsDigit(text.at(end - 1)))
        --end;
    const qsizetype point = text.lastIndexOf(u'.', end - 1);
    return point < 0 ? 0 : static_cast<int>(end - point - 1);
}

QString PadRight(const QString& text, int width)
{
    // Text longer than `width` comes back whole, not cut to it.
    return text.leftJustified(width, u' ');
}
