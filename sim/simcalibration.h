#pragma once
// Calibration of the weighing channel. The instrument calibrates itself: an execute starts a job,
// the status register (0x0021, served with the weighing status) shows 0x2000 while the job averages
// the signal, and its bits 0 to 3 then hold the job's result code (0 = done).
//
//   0x0100 write/read  test weight, in units of the last displayed digit
//   0x0101 execute     cancel the running job (result 1)
//   0x0102 execute     zero calibration (2 s)
//   0x0103 execute     span calibration with the test weight (3 s)
//   0x0104 execute     set linearisation point 0..9 (decimal) with the test weight (3 s)
//   0x0105 execute     clear linearisation point 0..9 (0.5 s)
//   0x0106 execute     direct zero, mV/V x 10000 (32-bit two's complement), at once
//   0x0107 execute     direct span for the full scale (0x002F), mV/V x 10000, at once
//   0x0111 read        zero, mV/V x 10000        0x0112 read   calibration weight
//   0x0113 read        span, mV/V x 10000        0x0114 read   signal in A/D counts
//   0x0115 execute     point 0..9: its test weight in percent of the full scale, 0 when not set
//   0x0121 read        full scale of the weighing range, in units of the last digit
//   0x002F read        the instrument's full scale (capacity) in units of the last digit; its
//                      formatted read follows the display decimals
//   0x00F8 read/write  the calibration record (write needs the full setup level)
// Every execute needs the full setup level (" Access Denied " otherwise). An execute that starts a
// job or sets a value answers 0, or a result code when it is refused: 2 while a job runs,
// 7 signal outside limits, 8 span signal too small, 14 invalid test weight or point.

#include <functional>
#include <optional>

#include "sim/simloadcell.h"
#include "sim/simmodule.h"

class SimCalibration : public SimModule
{
public:
    static constexpr quint32 kBusyBit = 0x2000;
    static constexpr quint32 kCodeMask = 0x000F;

    // Result codes, as the status register's bits 0 to 3 carry them.
    enum Code : quint32 {
        Done = 0,
        Cancelled = 1,
        AlreadyInProgress = 2,
        OverloadUnderload = 4,
        NotStable = 6,
        SignalOutsideLimits = 7,
        SignalTooLow = 8,
        PointTooClose = 10,
        InvalidParameter = 14,
    };

    static constexpr qint64 kZeroJobMs = 2000;
    static constexpr qint64 kSpanJobMs = 3000;
    static constexpr qint64 kPointJobMs = 3000;
    static constexpr qint64 kClearJobMs = 500;
    static constexpr double kStableMvV = 0.0001;    // largest signal change during a stable job
    static constexpr double kZeroLimitMvV = 2.0;    // a zero beyond this is outside limits
    static constexpr double kSignalLimitMvV = 3.0;  // zero plus full scale must stay within this
    static constexpr double kMinFullScaleMvV = 0.1; // smaller full-scale signals resolve too coarsely
    static constexpr int kDirectLimit = 30000;      // direct values: -3.0000 to 3.0000 mV/V
    static constexpr int kPointSpacingPercent = 2;  // points closer than this to another are refused

    explicit SimCalibration(SimInstrument& instrument);

    bool Handle(const Tcommsobj& request, Tcommsobj& reply) override;
    void Advance(qint64 nowMs) override;
    void RestoreDefaults(bool factory) override;
    void SaveState(QJsonObject& state) const override;
    void LoadState(const QJsonObject& state) override;

    // Busy bit and result code, for the status register.
    quint32 StatusBits() const;
    bool Busy() const { return m_job.has_value(); }

    // The calibration record of register 0x00F8; Restore answers false for a damaged record.
    QString Record() const;
    bool RestoreRecord(const QString& record);

private:
    enum class JobKind { Zero, Span, SetPoint, ClearPoint };
    struct Job
    {
        JobKind kind;
        qint64 startMs;
        qint64 endMs;
        int point = 0;
        SimMicroWeight testWeight = 0;
    };

    using Handler = void (SimCalibration::*)(const Tcommsobj& request, Tcommsobj& reply);
    struct Entry
    {
        int reg;
        int command;
        bool fullLevel;
        Handler handler;
    };
    static const Entry kEntries[];

    SimLoadCell& LoadCell() const;
    void StartJob(JobKind kind, qint64 durationMs, Tcommsobj& reply, int point = 0);
    void FinishJob();
    quint32 Evaluate(const Job& job, double average, SimChannelCalibration& calibration) const;
    bool TooCloseToOthers(const SimChannelCalibration& calibration, int point, SimMicroWeight weight) const;
    SimMicroWeight Capacity() const;
    void Answer(Tcommsobj& reply, quint32 code);
    std::optional<int> PointIndex(const Tcommsobj& request, Tcommsobj& reply) const;
    // A direct calibration: the value (mV/V in ten-thousandths) is range-checked, then `apply` judges it
    // and, when it returns Done, has set it on the calibration, which the load cell then takes.
    void DirectCalibration(const Tcommsobj& request, Tcommsobj& reply,
                           const std::function<quint32(SimChannelCalibration&, double)>& apply);

    void WriteTestWeight(const Tcommsobj& request, Tcommsobj& reply);
    void ReadTestWeight(const Tcommsobj& request, Tcommsobj& reply);
    void Cancel(const Tcommsobj& request, Tcommsobj& reply);
    void StartZero(const Tcommsobj& request, Tcommsobj& reply);
    void StartSpan(const Tcommsobj& request, Tcommsobj& reply);
    void StartSetPoint(const Tcommsobj& request, Tcommsobj& reply);
    void StartClearPoint(const Tcommsobj& request, Tcommsobj& reply);
    void DirectZero(const Tcommsobj& request, Tcommsobj& reply);
    void DirectSpan(const Tcommsobj& request, Tcommsobj& reply);
    void ReadZero(const Tcommsobj& request, Tcommsobj& reply);
    void ReadCalWeight(const Tcommsobj& request, Tcommsobj& reply);
    void ReadSpan(const Tcommsobj& request, Tcommsobj& reply);
    void ReadCounts(const Tcommsobj& request, Tcommsobj& reply);
    void ReadPoint(const Tcommsobj& request, Tcommsobj& reply);
    void ReadCapacity(const Tcommsobj& request, Tcommsobj& reply);
    void ReadRecord(const Tcommsobj& request, Tcommsobj& reply);
    void WriteRecord(const Tcommsobj& request, Tcommsobj& reply);

    std::optional<Job> m_job;
    quint32 m_code = Done;
    SimMicroWeight m_testWeight = 0;
};
