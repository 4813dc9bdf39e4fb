/*
 * Simulates the calibration of a load cell channel over the register protocol. It covers setting a
 * test weight, measuring zero, span and linearisation points 0 to 9 as timed jobs, entering zero
 * and span directly, and reading or writing the whole calibration as a checksummed text record.
 * Handle looks each request up in kEntries by register and command and demands the full access
 * level where an entry is flagged. A started job answers at once; Advance, fed with the current
 * time, finishes it. FinishJob samples the load cell signal over the job's time, rejects overload
 * or movement, and lets Evaluate change a copy of the calibration that is stored only on success.
 * The outcome stays readable through StatusBits until the next job, cancel or direct entry.
 */
#include "sim/simcalibration.h"

#include <algorithm>
#include <cmath>

#include <QRegularExpression>

#include "link/texthelpers.h"
#include "sim/siminstrument.h"

namespace {

// Every flagged entry in kEntries needs this level, the highest of the three passcode levels.
constexpr int kFullLevel = 2;
constexpr int kWeightDigits = 4;           // weights read like the menu's numbers: at least four digits
// For example, 2 mV/V is stored as 20000000, which is written 1312D00.
constexpr double kRecordSignalUnit = 1e-7; // the record keeps signals in 0.1 nV/V
constexpr auto kRecordKey = "calibration";

// Signed values in a record: an optional "-" and upper-case hexadecimal digits.
QString SignedHex(qint64 value)
{
    // For example, -255 gives "-FF": the magnitude is formatted, not the two's complement.
    const QString digits = QString::number(value < 0 ? -value : value, 16).toUpper();
    return value < 0 ? u'-' + digits : digits;
}

qint64 ParseSignedHex(const QString& text)
{
    // The inverse of SignedHex. Text that is not valid hexadecimal yields 0, as
    // QString::toLongLong returns on failure.
    return text.startsWith(u'-') ? -text.mid(1).toLongLong(nullptr, 16) : text.toLongLong(nullptr, 16);
}

qint64 RecordSignal(double mvv)
{
    // Rounds to the nearest record unit, so finer detail of a signal is lost in a saved record.
    return std::llround(mvv / kRecordSignalUnit);
}

qint32 TenThousandths(double mvv)
{
    // Register unit for signals: 1.2345 mV/V becomes 12345.
    return static_cast<qint32>(std::lround(mvv * 10000));
}

QString SignedRegisterValue(qint32 value, int command)
{
    // Raw reads send the value's 32-bit two's-complement pattern in hexadecimal, so a negative
    // value shows with its top bit set.
    return command == SimCommand::ReadFormatted ? FormatScaled(value, 4)
                                                : SimInstrument::Hex(static_cast<quint32>(value), 8);
}

} // namespace

// clang-format off
const SimCalibration::Entry SimCalibration::kEntries[] = {
    {0x0100, SimCommand::Write,         true,  &SimCalibration::WriteTestWeight},
    {0x0100, SimCommand::Read,          false, &SimCalibration::ReadTestWeight},
    {0x0100, SimCommand::ReadFormatted, false, &SimCalibration::ReadTestWeight},
    {0x0101, SimCommand::Execute,       true,  &SimCalibration::Cancel},
    {0x0102, SimCommand::Execute,       true,  &SimCalibration::StartZero},
    {0x0103, SimCommand::Execute,       true,  &SimCalibration::StartSpan},
    {0x0104, SimCommand::Execute,       true,  &SimCalibration::StartSetPoint},
    {0x0105, SimCommand::Execute,       true,  &SimCalibration::StartClearPoint},
    {0x0106, SimCommand::Execute,       true,  &SimCalibration::DirectZero},
    {0x0107, SimCommand::Execute,       true,  &SimCalibration::DirectSpan},
    {0x0111, SimCommand::Read,          false, &SimCalibration::ReadZero},
    {0x0111, SimCommand::ReadFormatted, false, &SimCalibration::ReadZero},
    {0x0112, SimCommand::Read,          false, &SimCalibration::ReadCalWeight},
    {0x0112, SimCommand::ReadFormatted, false, &SimCalibration::ReadCalWeight},
    {0x0113, SimCommand::Read,          false, &SimCalibration::ReadSpan},
    {0x0113, SimCommand::ReadFormatted, false, &SimCalibration::ReadSpan},
    {0x0114, SimCommand::Read,          false, &SimCalibration::ReadCounts},
    {0x0115, SimCommand::Execute,       false, &SimCalibration::ReadPoint},
    {0x0121, SimCommand::Read,          false, &SimCalibration::ReadCapacity},
    {0x0121, SimCommand::ReadFormatted, false, &SimCalibration::ReadCapacity},
    {0x002F, SimCommand::Read,          false, &SimCalibration::ReadCapacity},
    {0x002F, SimCommand::ReadFormatted, false, &SimCalibration::ReadCapacity},
    {0x00F8, SimCommand::Read,          false, &SimCalibration::ReadRecord},
    {0x00F8, SimCommand::Write,         true,  &SimCalibration::WriteRecord},
};
// clang-format on

SimCalibration::SimCalibration(SimInstrument& instrument) : SimModule(instrument) {}

SimLoadCell& SimCalibration::LoadCell() const
{
    // The calibration values themselves live in the load cell module. This module keeps only the
    // job, its outcome code and the test weight.
    return *m_instrument.Module<SimLoadCell>();
}

bool SimCalibration::Handle(const Tcommsobj& request, Tcommsobj& reply)
{
    // known tells an unsupported command on one of these registers apart from a register that
    // belongs to another module.
    bool known = false;
    for (const Entry& entry : kEntries) {
        if (entry.reg != request.Register)
            continue;
        known = true;
        if (entry.command != request.Command)
            continue;
        // When the full level is closed, the request still counts as handled, and the reply keeps
        // what RequireLevel put in it.
        if (entry.fullLevel && !m_instrument.RequireLevel(kFullLevel, reply))
            return true;
        (this->*entry.handler)(request, reply);
        return true;
    }
    // 0x002F is also an item of the settings menu: its descriptions belong to the menu module.
    if (!known || request.Register == 0x002F)
        return false;
    // A known register with an unlisted command, such as a Write to 0x0111, is answered here with
    // IllegalOperation rather than passed on.
    SimInstrument::SetError(reply, SimError::IllegalOperation);
    return true;
}

quint32 SimCalibration::StatusBits() const
{
    // The busy bit is set while a job waits to finish; the masked low bits carry the last outcome
    // code.
    return (m_job ? kBusyBit : 0) | (m_code & kCodeMask);
}

SimMicroWeight SimCalibration::Capacity() const
{
    // The setup holds the capacity in display units, while jobs and points work in SimMicroWeight.
    return LoadCell().FromDisplayUnits(LoadCell().Setup().capacity);
}

void SimCalibration::Answer(Tcommsobj& reply, quint32 code)
{
    reply.DataText = SimInstrument::Hex(code);
}

// --- jobs ----------------------------------------------------------------------------------------

void SimCalibration::StartJob(JobKind kind, qint64 durationMs, Tcommsobj& reply, int point)
{
    const qint64 now = m_instrument.NowMs();
    // The test weight is copied into the job, so rewriting register 0x0100 while the job runs does
    // not change its result.
    m_job = Job{kind, now, now + durationMs, point, m_testWeight};
    // The code reads Done while the job runs; the busy bit tells it apart from a finished job.
    m_code = Done;
    Answer(reply, Done);
}

void SimCalibration::Advance(qint64 nowMs)
{
    // A job finishes only when this is called with a time at or past its end; the request handlers
    // never complete one.
    if (m_job && nowMs >= m_job->endMs)
        FinishJob();
}

void SimCalibration::FinishJob()
{
    const Job job = *m_job;
    // The job is cleared before evaluating, so StatusBits drops the busy bit whatever the outcome.
    m_job.reset();
    // Clearing a point takes no measurement; it only waits out its job time.
    if (job.kind == JobKind::ClearPoint) {
        SimChannelCalibration calibration = LoadCell().Calibration();
        calibration.points.at(job.point).reset();
        LoadCell().SetCalibration(calibration);
        m_code = Done;
        m_instrument.MarkChanged();
        return;
    }
    // The job averages the signal over its whole time and watches it for movement and overload.
    const SimLoadCell& cell = LoadCell();
    double sum = 0;
    // The extremes start from the signal at the start time, which is not itself part of the
    // average.
    double low = cell.SignalMvV(job.startMs);
    double high = low;
    int count = 0;
    // Samples are taken from just after the start's sample up to the end's sample. If there are
    // none between them, the start signal stands in for the average.
    for (qint64 n = SimLoadCell::SampleIndex(job.startMs) + 1; n <= SimLoadCell::SampleIndex(job.endMs); ++n) {
        const double signal = cell.SignalMvV(SimLoadCell::SampleTimeMs(n));
        sum += signal;
        low = std::min(low, signal);
        high = std::max(high, signal);
        ++count;
    }
    const double average = count > 0 ? sum / count : low;
    // Overload is checked before stability, and both before Evaluate's limits, so a failed
    // measurement never touches the calibration.
    if (std::max(std::abs(low), std::abs(high)) >= SimLoadCell::kAdcLimitMvV)
        m_code = OverloadUnderload;
    else if (high - low > kStableMvV)
        m_code = NotStable;
    else {
        // Evaluate works on a copy, which is stored and marked changed only when the code is Done.
        SimChannelCalibration calibration = cell.Calibration();
        m_code = Evaluate(job, average, calibration);
        if (m_code == Done) {
            LoadCell().SetCalibration(calibration);
            m_instrument.MarkChanged();
        }
    }
}

quint32 SimCalibration::Evaluate(const Job& job, double average, SimChannelCalibration& calibration) const
{
    const double capacity = static_cast<double>(Capacity());
    // This is the signal the capacity would give. For example, a span of 1.0 mV/V at a calibration
    // weight of half the capacity gives 2.0 mV/V. Without a calibration weight it counts as 0.
    const double fullScale =
        calibration.calWeight > 0 ? calibration.spanMvV * capacity / static_cast<double>(calibration.calWeight) : 0;
    switch (job.kind) {
    case JobKind::Zero:
        // A new zero must stay within kZeroLimitMvV and keep zero plus full scale within
        // kSignalLimitMvV.
        if (std::abs(average) > kZeroLimitMvV || std::abs(average + fullScale) > kSignalLimitMvV)
            return SignalOutsideLimits;
        calibration.zeroMvV = average; // linearisation points sit above the zero and move with it
        return Done;
    case JobKind::Span: {
        // The span is taken above the zero in place when the job finishes.
        const double span = average - calibration.zeroMvV;
        // The test weight scales the span to the capacity: 0.5 mV/V above zero at a quarter of the
        // capacity gives 2.0 mV/V. StartSpan has already required a positive weight.
        const double newFullScale = span * capacity / static_cast<double>(job.testWeight);
        if (std::abs(newFullScale) < kMinFullScaleMvV)
            return SignalTooLow;
        if (std::abs(calibration.zeroMvV + newFullScale) > kSignalLimitMvV)
            return SignalOutsideLimits;
        calibration.spanMvV = span;
        calibration.calWeight = job.testWeight;
        return Done;
    }
    case JobKind::SetPoint:
        if (TooCloseToOthers(calibration, job.point, job.testWeight))
            return PointTooClose;
        // A point stores its weight and its signal above the current zero.
        calibration.points.at(job.point) = SimLinPoint{job.testWeight, average - calibration.zeroMvV};
        return Done;
    case JobKind::ClearPoint:
        break;
    }
    return Done;
}

bool SimCalibration::TooCloseToOthers(const SimChannelCalibration& calibration, int point, SimMicroWeight weight) const
{
    // Integer division gives the minimum distance between points in SimMicroWeight.
    const SimMicroWeight spacing = Capacity() * kPointSpacingPercent / 100;
    // The zero (weight 0) and the calibration weight count as occupied too. The point being
    // replaced does not.
    std::vector<SimMicroWeight> others{0, calibration.calWeight};
    for (int i = 0; i < static_cast<int>(calibration.points.size()); ++i) {
        if (i != point && calibration.points.at(i))
            others.push_back(calibration.points.at(i)->weight);
    }
    return std::any_of(others.begin(), others.end(),
                       [&](SimMicroWeight other) { return std::abs(other - weight) < spacing; });
}

// --- requests ------------------------------------------------------------------------------------

void SimCalibration::WriteTestWeight(const Tcommsobj& request, Tcommsobj& reply)
{
    // The value is in display units; it is converted to the micro weight that the jobs use.
    const std::optional<quint32> value = SimInstrument::HexDataInRange(request, reply, 0, 0x7FFFFFFF);
    if (!value)
        return;
    m_testWeight = LoadCell().FromDisplayUnits(*value);
    // Writes echo the request's data.
    reply.DataText = request.DataText;
}

void SimCalibration::ReadTestWeight(const Tcommsobj& request, Tcommsobj& reply)
{
    const qint64 units = LoadCell().ToDisplayUnits(m_testWeight);
    // Raw reads give at least kWeightDigits hexadecimal digits.
    reply.DataText = request.Command == SimCommand::ReadFormatted
                         ? LoadCell().FormatDisplayUnits(units)
                         : SimInstrument::Hex(static_cast<quint32>(units), kWeightDigits);
}

void SimCalibration::Cancel(const Tcommsobj&, Tcommsobj& reply)
{
    // Cancelling with no job running keeps the last outcome code. The answer is Done in both
    // cases.
    if (m_job) {
        m_job.reset();
        m_code = Cancelled;
    }
    Answer(reply, Done);
}

void SimCalibration::StartZero(const Tcommsobj&, Tcommsobj& reply)
{
    // A running job is reported in the answer code, not as a protocol error, and keeps running.
    if (m_job)
        return Answer(reply, AlreadyInProgress);
    StartJob(JobKind::Zero, kZeroJobMs, reply);
}

void SimCalibration::StartSpan(const Tcommsobj&, Tcommsobj& reply)
{
    if (m_job)
        return Answer(reply, AlreadyInProgress);
    // The test weight must lie in (0, capacity]. Since it starts at 0, it has to be written first.
    if (m_testWeight <= 0 || m_testWeight > Capacity())
        return Answer(reply, InvalidParameter);
    StartJob(JobKind::Span, kSpanJobMs, reply);
}

void SimCalibration::StartSetPoint(const Tcommsobj& request, Tcommsobj& reply)
{
    // The index is checked before the busy test, so a bad index reports a protocol error even
    // while a job runs.
    const std::optional<int> point = PointIndex(request, reply);
    if (!point)
        return;
    if (m_job)
        return Answer(reply, AlreadyInProgress);
    // A point needs a calibrated span to sit on and a test weight within the range.
    if (LoadCell().Calibration().spanMvV == 0 || m_testWeight <= 0 || m_testWeight > Capacity())
        return Answer(reply, InvalidParameter);
    StartJob(JobKind::SetPoint, kPointJobMs, reply, *point);
}

void SimCalibration::StartClearPoint(const Tcommsobj& request, Tcommsobj& reply)
{
    const std::optional<int> point = PointIndex(request, reply);
    if (!point)
        return;
    if (m_job)
        return Answer(reply, AlreadyInProgress);
    // Clearing needs no test weight and also works on a point that is already empty.
    StartJob(JobKind::ClearPoint, kClearJobMs, reply, *point);
}

std::optional<int> SimCalibration::PointIndex(const Tcommsobj& request, Tcommsobj& reply) const
{
    // The point index comes as decimal text.
    const QString data = request.DataText.trimmed();
    bool ok = false;
    // toInt accepts a leading sign, so signs are rejected separately. Empty text fails with
    // BadParameter.
    const int index = data.toInt(&ok, 10);
    if (!ok || data.startsWith(u'-') || data.startsWith(u'+')) {
        SimInstrument::SetError(reply, SimError::BadParameter);
        return std::nullopt;
    }
    // Only indices 0 to 9 pass, matching the single digit the record uses for a point index; "10"
    // gives OverRange.
    if (index > 9) {
        SimInstrument::SetError(reply, SimError::OverRange);
        return std::nullopt;
    }
    return index;
}

void SimCalibration::DirectCalibration(const Tcommsobj& request, Tcommsobj& reply,
                                       const std::function<quint32(SimChannelCalibration&, double)>& apply)
{
    const std::optional<quint32> raw = SimInstrument::HexData(request, reply);
    if (!raw)
        return;
    // The data is a 32-bit two's-complement value in ten-thousandths of mV/V: FFFFD8F0 is -10000,
    // or -1.0 mV/V.
    const qint32 value = static_cast<qint32>(*raw);
    // Range errors are reported before the busy check and never reach the calibration.
    if (value < -kDirectLimit || value > kDirectLimit)
        return SimInstrument::SetError(reply, value < 0 ? SimError::UnderRange : SimError::OverRange);
    if (m_job)
        return Answer(reply, AlreadyInProgress);
    SimChannelCalibration calibration = LoadCell().Calibration();
    // A direct entry's outcome replaces the status code, just as a finished job's would.
    m_code = apply(calibration, value / 10000.0);
    if (m_code == Done) {
        LoadCell().SetCalibration(calibration);
        m_instrument.MarkChanged();
    }
    Answer(reply, m_code);
}

void SimCalibration::DirectZero(const Tcommsobj& request, Tcommsobj& reply)
{
    DirectCalibration(request, reply, [this](SimChannelCalibration& calibration, double zero) -> quint32 {
        // This is the same full scale a measured zero uses. Unlike a measured zero, a direct zero
        // is not held to kZeroLimitMvV.
        const double fullScale = calibration.calWeight > 0 ? calibration.spanMvV * static_cast<double>(Capacity()) /
                                                                 static_cast<double>(calibration.calWeight)
                                                           : 0;
        if (std::abs(zero + fullScale) > kSignalLimitMvV)
            return SignalOutsideLimits;
        calibration.zeroMvV = zero;
        return Done;
    });
}

void SimCalibration::DirectSpan(const Tcommsobj& request, Tcommsobj& reply)
{
    // The value is the signal of the full scale, the weight register 0x002F shows beside it.
    DirectCalibration(request, reply, [this](SimChannelCalibration& calibration, double span) -> quint32 {
        if (std::abs(span) < kMinFullScaleMvV)
            return SignalTooLow;
        if (std::abs(calibration.zeroMvV + span) > kSignalLimitMvV)
            return SignalOutsideLimits;
        calibration.spanMvV = span;
        // Setting the calibration weight to the capacity makes spanMvV itself the full-scale
        // signal, so the full scale computed elsewhere equals the entered value.
        calibration.calWeight = Capacity();
        return Done;
    });
}

void SimCalibration::ReadZero(const Tcommsobj& request, Tcommsobj& reply)
{
    // For example, a zero of 0.0125 mV/V reads 125 raw, or FormatScaled's text with four decimals.
    reply.DataText = SignedRegisterValue(TenThousandths(LoadCell().Calibration().zeroMvV), request.Command);
}

void SimCalibration::ReadSpan(const Tcommsobj& request, Tcommsobj& reply)
{
    reply.DataText = SignedRegisterValue(TenThousandths(LoadCell().Calibration().spanMvV), request.Command);
}

void SimCalibration::ReadCalWeight(const Tcommsobj& request, Tcommsobj& reply)
{
    const qint64 units = LoadCell().ToDisplayUnits(LoadCell().Calibration().calWeight);
    reply.DataText = request.Command == SimCommand::ReadFormatted
                         ? LoadCell().FormatDisplayUnits(units)
                         : SimInstrument::Hex(static_cast<quint32>(units), kWeightDigits);
}

void SimCalibration::ReadCounts(const Tcommsobj&, Tcommsobj& reply)
{
    // Counts are taken at the current simulated time; a negative count goes out as its 32-bit
    // pattern.
    reply.DataText = SimInstrument::Hex(static_cast<quint32>(LoadCell().Counts(m_instrument.NowMs())), 8);
}

void SimCalibration::ReadPoint(const Tcommsobj& request, Tcommsobj& reply)
{
    const std::optional<int> point = PointIndex(request, reply);
    if (!point)
        return;
    const auto& lin = LoadCell().Calibration().points.at(*point);
    const SimMicroWeight capacity = Capacity();
    // The result is a rounded percent of capacity: a point at 250 of a 1000 capacity reads 25. An
    // empty point, or a capacity of 0, reads 0.
    const qint64 percent = lin && capacity > 0
                               ? std::llround(100.0 * static_cast<double>(lin->weight) / static_cast<double>(capacity))
                               : 0;
    reply.DataText = SimInstrument::Hex(static_cast<quint32>(percent));
}

void SimCalibration::ReadCapacity(const Tcommsobj& request, Tcommsobj& reply)
{
    // With a single weighing range, its full scale is the instrument's capacity.
    const qint64 units = LoadCell().Setup().capacity;
    reply.DataText = request.Command == SimCommand::ReadFormatted
                         ? LoadCell().FormatDisplayUnits(units)
                         : SimInstrument::Hex(static_cast<quint32>(units), kWeightDigits);
}

void SimCalibration::ReadRecord(const Tcommsobj&, Tcommsobj& reply)
{
    reply.DataText = Record();
}

void SimCalibration::WriteRecord(const Tcommsobj& request, Tcommsobj& reply)
{
    // A record cannot replace the calibration while a job runs.
    if (m_job) {
        SimInstrument::SetError(reply, SimError::IllegalOperation);
        return;
    }
    // Surrounding whitespace is dropped before the layout and CRC checks. A failed check leaves
    // the calibration unchanged.
    if (!RestoreRecord(request.DataText.trimmed())) {
        SimInstrument::SetError(reply, SimError::IllegalValue);
        return;
    }
    m_instrument.MarkChanged();
    reply.DataText = request.DataText;
}

// --- the calibration record ----------------------------------------------------------------------
// "Z" zero, "S" span (both in 0.1 nV/V), "W" calibration weight (millionths of the unit), then for each
// set point "P" its index, its weight, "L" its signal, and "K" the CRC of everything before it.
// Numbers are upper-case hexadecimal with a "-" for negative values.

QString SimCalibration::Record() const
{
    const SimChannelCalibration& calibration = LoadCell().Calibration();
    // For example, zero 0 mV/V, span 2 mV/V and weight 255 give "Z0S1312D00WFF", followed by any
    // points and the checksum.
    QString record = u'Z' + SignedHex(RecordSignal(calibration.zeroMvV)) + u'S' +
                     SignedHex(RecordSignal(calibration.spanMvV)) + u'W' + SignedHex(calibration.calWeight);
    for (int i = 0; i < static_cast<int>(calibration.points.size()); ++i) {
        // Empty points are skipped. Each stored point writes its index digit directly before its
        // weight, with no separator.
        if (const auto& point = calibration.points.at(i))
            record +=
                u'P' + QString::number(i) + SignedHex(point->weight) + u'L' + SignedHex(RecordSignal(point->signal));
    }
    // The CRC covers everything before the K; RestoreRecord relies on this by cutting off the last
    // five characters.
    return record + u'K' + CrcText(record);
}

bool SimCalibration::RestoreRecord(const QString& record)
{
    // Being static, the patterns compile once. The layout pattern alone decides validity; the
    // point pattern then splits the point group.
    static const QRegularExpression kLayout(QStringLiteral(
        "^Z(-?[0-9A-F]+)S(-?[0-9A-F]+)W(-?[0-9A-F]+)((?:P[0-9]-?[0-9A-F]+L-?[0-9A-F]+)*)K([0-9A-F]{4})$"));
    static const QRegularExpression kPoint(QStringLiteral("P([0-9])(-?[0-9A-F]+)L(-?[0-9A-F]+)"));
    const QRegularExpressionMatch match = kLayout.match(record);
    // The checksum part is K plus four digits, hence the five characters removed before
    // recomputing it.
    if (!match.hasMatch() || CrcText(record.left(record.size() - 5)) != match.captured(5))
        return false;
    // A fresh calibration is built, so points not named in the record are not carried over from
    // the current one.
    SimChannelCalibration calibration;
    calibration.zeroMvV = ParseSignedHex(match.captured(1)) * kRecordSignalUnit;
    calibration.spanMvV = ParseSignedHex(match.captured(2)) * kRecordSignalUnit;
    calibration.calWeight = ParseSignedHex(match.captured(3));
    auto points = kPoint.globalMatch(match.captured(4));
    while (points.hasNext()) {
        const QRegularExpressionMatch p = points.next();
        // If a point index repeats in the record, the last value wins.
        calibration.points.at(p.captured(1).toInt()) =
            SimLinPoint{ParseSignedHex(p.captured(2)), ParseSignedHex(p.captured(3)) * kRecordSignalUnit};
    }
    // Checked after parsing but before storing: a weight of 0 or less rejects the whole record, as
    // it would leave nothing to scale the span by.
    if (calibration.calWeight <= 0)
        return false;
    LoadCell().SetCalibration(calibration);
    return true;
}

// --- settings ------------------------------------------------------------------------------------

void SimCalibration::RestoreDefaults(bool factory)
{
    // Default settings keep the calibration; only factory settings bring back the delivered one.
    if (!factory)
        return;
    // A running job is dropped without being reported as cancelled.
    m_job.reset();
    m_code = Done;
    m_testWeight = 0;
    // The factory calibration is stored without calling MarkChanged.
    LoadCell().SetCalibration(SimLoadCell::FactoryCalibration());
}

void SimCalibration::SaveState(QJsonObject& state) const
{
    // The calibration is saved in the same text form as register 0x00F8, CRC included.
    state[QLatin1String(kRecordKey)] = Record();
}

void SimCalibration::LoadState(const QJsonObject& state)
{
    const QString record = state.value(QLatin1String(kRecordKey)).toString();
    // A record that fails its checks is ignored, leaving the calibration as it was.
    if (!record.isEmpty())
        RestoreRecord(record);
}
