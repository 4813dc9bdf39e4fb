/*
 * Builds the calibration report as fixed-width text lines and prints them to a PDF.
 * TCalibrationValues::Of takes a snapshot of the device model. Lines sets the identity facts, an
 * as-found and as-left table, the linearisation points, the test weight and the signature lines in
 * that order. WritePdf hands those lines to the shared page printer in a fixed-pitch font with
 * equal margins.
 */
#include "calib/calibrationreport.h"

#include <QFont>
#include <QLocale>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrinter>

#include "device/device.h"
#include "device/settingsprint.h"
#include "device/textpages.h"
#include "link/texthelpers.h"

namespace {

constexpr int kMvPerVoltDecimals = 4;
constexpr int kLabelWidth = 30;
constexpr int kColumnWidth = 16;
constexpr double kMarginMm = 20;
const QString kSignatureLine = QStringLiteral("______________________________");

// Each column uses its own snapshot's decimals and unit, so as-found and as-left are each shown as
// they were.
QString Weight(uint32_t value, const TCalibrationValues& values)
{
    return FormatScaledUnsigned(value, values.decimals) + " " + values.units.trimmed();
}

QString Point(int32_t percent)
{
    // A point of 0 percent is an unset point, so it prints as a dash rather than "0%".
    return percent != 0 ? QString::number(percent) + "%" : QStringLiteral("-");
}

} // namespace

TCalibrationValues TCalibrationValues::Of(const TDevice& device)
{
    TCalibrationValues values;
    values.zero = static_cast<int32_t>(device.ZeroValue());
    values.span = static_cast<int32_t>(device.SpanValue());
    values.fullScaleSignal = device.SpanScaled();
    values.calibrationWeight = device.FullScale();
    values.capacity = device.Value002F();
    values.decimals = device.Decimals();
    values.units = device.Units();
    values.points = device.LinPoints();
    return values;
}

namespace CalibrationReport {

QStringList Lines(const TCalibrationReportFacts& facts, const Translate& translate)
{
    // The date and time follow the system locale. Labels are padded to 30 characters and each
    // value column is right-justified to 16, so the table lines up only in the fixed-pitch font
    // WritePdf sets.
    const QLocale locale = QLocale::system();
    auto fact = [&](const QString& label, const QString& value) {
        return PadRight(translate(label), kLabelWidth) + value;
    };
    // Unlike fact, row does not translate its label: callers pass it translated, and the header
    // row passes an empty one.
    auto row = [](const QString& label, const QString& found, const QString& left) {
        return PadRight(label, kLabelWidth) + found.rightJustified(kColumnWidth) + left.rightJustified(kColumnWidth);
    };
    auto mvPerVolt = [](int32_t value) { return FormatScaled(value, kMvPerVoltDecimals); };
    const TCalibrationValues& found = facts.asFound;
    const TCalibrationValues& left = facts.asLeft;

    QStringList lines{translate("Calibration Report"), QString()};
    lines << fact("Instrument:", facts.instrumentName) << fact("Serial number:", facts.serialNumber)
          << fact("Software version:", facts.softwareVersion)
          << fact("Date and time:", locale.toString(facts.when.date(), QLocale::ShortFormat) + " " +
                                        locale.toString(facts.when.time(), QLocale::LongFormat))
          << QString();
    lines << row(QString(), translate("As found"), translate("As left"))
          << row(translate("Zero (mV/V)"), mvPerVolt(found.zero), mvPerVolt(left.zero))
          << row(translate("Span (mV/V)"), mvPerVolt(found.span), mvPerVolt(left.span))
          << row(translate("Full-scale signal (mV/V)"), mvPerVolt(found.fullScaleSignal),
                 mvPerVolt(left.fullScaleSignal))
          << row(translate("Calibration weight"), Weight(found.calibrationWeight, found),
                 Weight(left.calibrationWeight, left))
          << row(translate("Full scale"), Weight(found.capacity, found), Weight(left.capacity, left))
          << row(translate("Decimals"), QString::number(found.decimals), QString::number(left.decimals))
          << row(translate("Units"), found.units.trimmed(), left.units.trimmed());
    for (int i = 0; i < TCalibrationValues::kPoints; ++i) {
        const auto at = static_cast<size_t>(i);
        // Points are stored from index 0 but numbered from 1 in the report.
        lines << row(translate("Linearisation point %1").arg(i + 1), Point(found.points[at]), Point(left.points[at]));
    }
    lines << QString() << fact("Test weight used:", facts.testWeight.isEmpty() ? translate("none") : facts.testWeight)
          << QString() << QString() << fact("Technician's name:", kSignatureLine) << QString() << QString()
          << fact("Signature:", kSignatureLine);
    return lines;
}

QString WritePdf(const QString& path, const QStringList& lines)
{
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(path);
    // The first line, the translated title, names the document. value() gives an empty name when
    // there are no lines.
    pdf.setDocName(lines.value(0));
    pdf.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    QFont font(QString::fromLatin1(SettingsPrint::kFontFamily), SettingsPrint::kFontPoints);
    font.setStyleHint(QFont::TypeWriter); // where Courier New is missing, another fixed-pitch font
    // The same lines are handed back for whatever page number is asked for.
    return TextPages::Print(pdf, font, [&](int) { return lines; });
}

} // namespace CalibrationReport
