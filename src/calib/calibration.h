#pragma once
// Calibration of the instrument's weighing channel: zero, span (with a test weight, or directly in
// mV/V) and the linearisation points. The instrument calibrates itself: this flow sends the command,
// follows the instrument's calibration status until the job is over, tells the instrument's result
// code in words, has the instrument save the result (saving closes the access, so the passcode goes
// again) and reads the calibration values back. After a calibration was saved it writes the
// calibration report: the values as the session found them and as they were left.
//
// Widget-free: the dialog is reached through TCalibrationPrompts; the window follows the signals.

#include <cstdint>
#include <functional>

#include <QObject>
#include <QString>

#include "calib/calibrationprompts.h"
#include "calib/calibrationreport.h"

class TCalibrationPrompts;
class TDevice;
class TInstrumentSession;
class TLinkEngine;

class TCalibration : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMvPerVoltDecimals = 4;
    static constexpr int32_t kDirectLimit = 30000; // direct values: -3.0000 to 3.0000 mV/V
    static constexpr int kStatusPollTicks = 5;     // the status is read every half second
    static constexpr uint32_t kBusyBit = 0x2000;
    static constexpr uint32_t kCodeMask = 0x000F;
    static constexpr int kInvalidParameter = 14;
    inline static const QString kReportCaption = QStringLiteral("Calibration Report");
    inline static const QString kReportFilter = QStringLiteral("PDF files (*.pdf)");

    TCalibration(TLinkEngine& link, TDevice& device, TInstrumentSession& session, TCalibrationPrompts& prompts,
                 QObject* parent = nullptr);

    // The report's texts in the user's language.
    std::function<QString(const QString&)> Translate = [](const QString& text) { return text; };

    // The steps of the Calibration page; `direct`: in mV/V rather than with a test weight.
    void Zero(bool direct);
    void Span(bool direct);
    // The linearisation point `point` (0 to 9); -1, no point chosen, does nothing.
    void SetPoint(int point);
    void ClearPoint(int point);
    // Follows the calibration status of a job the instrument took. True when the job ended without
    // a result code; false after an error code (told to the user) or a status that could not be read.
    bool WaitForInstrument();
    bool Running() const { return m_running; }

    // "Error: 6 - Stability not achieved".
    static QString ErrorText(int code);
    // A typed value cut to `decimals` (no rounding) and read in units of the last decimal.
    static int32_t Scaled(const QString& text, int decimals);

    // A calibration was saved in the instrument since the session started.
    bool ReportReady() const { return m_reportReady; }
    // Asks for the file and writes the report. False when the user cancelled or the write failed
    // (the user was told why).
    bool WriteReport();
    const TCalibrationValues& AsFound() const { return m_asFound; }

signals:
    // A step runs or has ended: meanwhile the user can neither leave the page nor start anything else.
    void RunningChanged(bool running);
    // The calibration values were read (or cleared): the page shows them.
    void ValuesChanged();
    void ReportReadyChanged(bool ready);

private:
    class StepScope;
    bool Request(int command, int reg, const QString& data = {});
    bool FullAccess();
    bool WriteTestWeight(const QString& typed);
    void TellRefusedStart();
    void SaveAndReadBack();
    void SessionStarted();
    void SetReportReady(bool ready);
    TAbsCalFields Fields(TAbsCalUse use) const;

    TLinkEngine& m_link;
    TDevice& m_device;
    TInstrumentSession& m_session;
    TCalibrationPrompts& m_prompts;
    bool m_running = false;
    bool m_calibrated = false; // a step changed the calibration since the session started
    bool m_reportReady = false;
    TCalibrationValues m_asFound;
    QString m_testWeight; // the last test weight sent, with its unit
};
