/*
 * Applies the chart set-up's input rules to plain text and numbers: which keys a number field
 * takes, how a value is cut to its decimals and shown, the range each field must lie in, and what
 * Auto proposes from a record.
 */
#include "calib/ChartSetupValues.h"

#include <cmath>

#include <QLocale>

#include "link/texthelpers.h"

namespace ChartSetupRules {

namespace {

const QString kOutOfRange = QStringLiteral("Out of Range: (%1 to %2)");

} // namespace

bool AcceptsKey(QChar key)
{
    return key.unicode() < 0x20 || key == QLatin1Char(' ') || key == QLatin1Char('+') || key == QLatin1Char(',') ||
           key == QLatin1Char('-') || key == QLatin1Char('.') || key.isDigit();
}

QString Cut(const QString& text, int decimals)
{
    const QString fixed = FixDecimals(text, std::max(decimals, 1));
    // With no decimals, the text is cut at its point and the whole part is kept. When there is no
    // point, indexOf gives -1 and left(-1) keeps the whole text.
    return decimals > 0 ? fixed : fixed.left(fixed.indexOf(QLatin1Char('.')));
}

QString Show(double value, int decimals)
{
    return QLocale::c().toString(value, 'f', std::max(0, decimals));
}

QString RangeError(const QString& text, bool time, int decimals, double recordEnd)
{
    const double value = ParseDecimal(text);
    // With 2 decimals, the weight limit is 999999 / 100 = 9999.99, so -9999.99 to 9999.99. A
    // 1500.3 s record raises the time limit to ceil = 1501.
    const double high =
        time ? std::max(kLeastTimeLimit, std::ceil(recordEnd)) : kWeightLimitUnits / std::pow(10.0, decimals);
    const double low = time ? 0 : -high;
    if (value >= low && value <= high)
        return {};
    const int shown = time ? 0 : decimals;
    return kOutOfRange.arg(Show(low, shown), Show(high, shown));
}

TLogAxes AutoAxes(const TLogAxes& record)
{
    return WholeRecordAxes(record.timeMax, record.weightMin, record.weightMax);
}

} // namespace ChartSetupRules
