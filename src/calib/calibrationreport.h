#pragma once
// The calibration report: one page with the instrument's identity, its calibration as the session
// found it and as the technician left it, the test weight used, and lines for the technician's name
// and signature. Written as a PDF file through the safe writer.

#include <array>
#include <cstdint>
#include <functional>

#include <QDateTime>
#include <QString>
#include <QStringList>

class TDevice;

// The calibration values of the device model at one moment.
struct TCalibrationValues
{
    static constexpr int kPoints = 10;

    int32_t zero = 0;               // mV/V x 10000
    int32_t span = 0;               // mV/V x 10000
    int32_t fullScaleSignal = 0;    // mV/V x 10000
    uint32_t calibrationWeight = 0; // in units of the last digit
    uint32_t capacity = 0;          // in units of the last digit
    int decimals = 0;
    QString units;
    std::array<int32_t, kPoints> points{}; // percent of the full scale; 0 when not set

    static TCalibrationValues Of(const TDevice& device);
    bool operator==(const TCalibrationValues&) const = default;
};

struct TCalibrationReportFacts
{
    QString instrumentName;
    QString serialNumber;
    QString softwareVersion;
    QDateTime when;
    TCalibrationValues asFound;
    TCalibrationValues asLeft;
    QString testWeight; // with its unit; empty when none was used
};

namespace CalibrationReport {

// The report's own texts go through `translate` (the user's language).
using Translate = std::function<QString(const QString&)>;

QStringList Lines(const TCalibrationReportFacts& facts, const Translate& translate);
// The lines on one page of a PDF file at `path`. Empty text on success, else a sentence for the user.
QString WritePdf(const QString& path, const QStringList& lines);

} // namespace CalibrationReport
