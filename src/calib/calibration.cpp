#include "calib/calibration.h"

#include <QFileInfo>

#include "device/device.h"
#include "device/session.h"
#include "link/linkengine.h"
#include "link/protocol.h"
#include "link/texthelpers.h"

namespace {

// The instrument's result codes (status bits 0 to 3), in words.
const char* const kCodeTexts[] = {"",
                                  "Calibration Cancelled",
                                  "Calibration already in progress",
                                  "Instrument Error",
                                  "Overload/Underload",
                                  "Instrument Busy",
                                  "Stability not achieved",
                                  "Loadcell signal outside limits",
                                  "Resolution signal strength too low",
                                  "Unknown",
                                  "Linearization Point too close",
                                  "Hi resolution mode active",
                                  "Print ID has reached maximum",
                                  "Date/Time not available",
                                  "Invalid Parameter",
                                  "Operation invalid in Trade mode"};
constexpr int kCodeCount = static_cast<int>(std::size(kCodeTexts));

// Upper-case hexadecimal without leading zeros; a negative value as its 32-bit two's complement.
QString Hex(int32_t value)
{
    return QString::number(static_cast<uint32_t>(value), 16).toUpper();
}

} // namespace

// One step of the page: the window is held still while it runs.
class TCalibration::StepScope
{
public:
    explicit StepScope(TCalibration& owner) : m_owner(owner)
    {
        m_owner.m_running = true;
        emit m_owner.RunningChanged(true);
    }
    ~StepScope()
    {
        m_owner.m_running = false;
        emit m_owner.RunningChanged(false);
        emit m_owner.ValuesChanged();
    }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;

private:
    TCalibration& m_owner;
};

TCalibration::TCalibration(TLinkEngine& link, TDevice& device, TInstrumentSession& session,
                           TCalibrationPrompts& prompts, QObject* parent)
    : QObject(parent), m_link(link), m_device(device), m_session(session), m_prompts(prompts)
{
    // Read at the start of a full-setup session (cleared at the start of any other): the values as found.
    connect(&session, &TInstrumentSession::CalibrationInfoChanged, this, &TCalibration::SessionStarted);
    connect(&link, &TLinkEngine::ConnectionChanged, this, &TCalibration::SessionStarted);
}

QString TCalibration::ErrorText(int code)
{
    const QString text = code > 0 && code < kCodeCount ? QString::fromLatin1(kCodeTexts[code]) : QString();
    return QStringLiteral("Error: %1 - %2").arg(code).arg(text);
}

int32_t TCalibration::Scaled(const QString& text, int decimals)
{
    return StrToIntLoose(FixDecimals(text, decimals));
}

bool TCalibration::Request(int command, int reg, const QString& data)
{
    return m_link.SendRegisterRequest(command, reg, data, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors);
}

bool TCalibration::FullAccess()
{
    return m_session.CheckAccess(TAccessLevel::Full);
}

TAbsCalFields TCalibration::Fields(TAbsCalUse use) const
{
    TAbsCalFields fields;
    fields.use = use;
    fields.units = m_device.Units().trimmed();
    return fields;
}

// The budget of status reads is a fifth of the reply time-out (in ticks); a busy status renews it,
// so the job is followed for as long as the instrument works on it and for a budget beyond.
bool TCalibration::WaitForInstrument()
{
    const int fullBudget = m_link.ReplyTimeoutTicks() / kStatusPollTicks;
    TBusyScope busy(m_prompts);
    for (int budget = fullBudget; budget > 0;) {
        m_link.Delay(kStatusPollTicks);
        if (!Request(Command::Read, Register::CalibrationStatus))
            return false;
        const uint32_t status = m_link.ReplyMessage().DataValue;
        budget = (status & kBusyBit) != 0 ? fullBudget : budget - 1;
        if (const int code = static_cast<int>(status & kCodeMask); code != 0) {
            m_prompts.Message(TPromptKind::Error, ErrorText(code));
            return false;
        }
    }
    return true;
}

// A start refused with a result code names it; a start refused with an error reply (told by the
// link) counts as an invalid parameter. An instrument that did not answer has been reported as such.
void TCalibration::TellRefusedStart()
{
    if (!m_link.ReplyAnswered())
        return;
    const Tcommsobj& reply = m_link.ReplyMessage();
    const int code = reply.ErrorFlag || reply.DataValue >= static_cast<uint32_t>(kCodeCount)
                         ? kInvalidParameter
                         : static_cast<int>(reply.DataValue);
    m_prompts.Message(TPromptKind::Error, ErrorText(code));
}

bool TCalibration::WriteTestWeight(const QString& typed)
{
    const int32_t weight = Scaled(typed, m_device.Decimals());
    if (!Request(Command::Write, Register::TestWeight, Hex(weight)))
        return false;
    m_testWeight = FormatScaled(weight, m_device.Decimals()) + " " + m_device.Units().trimmed();
    return true;
}

// Saving closes the instrument's access: the passcode goes again. Then the values are read back.
void TCalibration::SaveAndReadBack()
{
    m_session.SaveInstrumentSettings(true);
    {
        TBusyScope busy(m_prompts);
        m_device.ReadCalibrationInfo();
    }
    SetReportReady(m_calibrated && m_session.SettingsSaved());
}

void TCalibration::Zero(bool direct)
{
    StepScope step(*this);
    if (!direct) {
        if (FullAccess() && Request(Command::Execute, Register::StartZeroCalibration))
            m_calibrated |= WaitForInstrument();
        SaveAndReadBack();
        return;
    }
    TAbsCalFields fields = Fields(TAbsCalUse::DirectZero);
    fields.mvPerVolt = FormatScaled(static_cast<int32_t>(m_device.ZeroValue()), kMvPerVoltDecimals);
    if (!m_prompts.AbsCalDialog(fields))
        return;
    const int32_t zero = Scaled(fields.mvPerVolt, kMvPerVoltDecimals);
    if (!FullAccess() || !Request(Command::Execute, Register::DirectZero, Hex(zero)))
        return;
    // A value other than 0 is the instrument's refusal: it keeps its zero, which the read shows.
    if (m_link.ReplyMessage().DataValue == 0) {
        m_device.SetZeroValue(static_cast<uint32_t>(zero));
        m_calibrated = true;
    }
    SaveAndReadBack();
}

void TCalibration::Span(bool direct)
{
    StepScope step(*this);
    if (!direct) {
        TAbsCalFields fields = Fields(TAbsCalUse::TestWeight);
        // The instrument proposes the weight of its last span; without it there is no dialog.
        if (Request(Command::Read, Register::FullScale)) {
            fields.weight = FormatScaled(static_cast<int32_t>(m_link.ReplyMessage().DataValue), m_device.Decimals());
            if (m_prompts.AbsCalDialog(fields) && FullAccess() && WriteTestWeight(fields.weight)) {
                if (Request(Command::Execute, Register::StartSpanCalibration))
                    m_calibrated |= WaitForInstrument();
                else
                    TellRefusedStart();
            }
        }
        SaveAndReadBack();
        return;
    }
    TAbsCalFields fields = Fields(TAbsCalUse::DirectSpan);
    fields.mvPerVolt = FormatScaled(static_cast<int32_t>(m_device.SpanValue()), kMvPerVoltDecimals);
    fields.weight = FormatScaledUnsigned(m_device.Value002F(), m_device.Decimals());
    if (!m_prompts.AbsCalDialog(fields) || !FullAccess())
        return;
    const int32_t span = Scaled(fields.mvPerVolt, kMvPerVoltDecimals);
    if (Request(Command::Execute, Register::DirectSpan, Hex(span)) && m_link.ReplyMessage().DataValue == 0) {
        m_device.SetSpanValue(static_cast<uint32_t>(span)); // the full-scale signal follows
        m_calibrated = true;
    }
    SaveAndReadBack();
}

void TCalibration::SetPoint(int point)
{
    if (point < 0 || point >= TCalibrationValues::kPoints)
        return;
    StepScope step(*this);
    TAbsCalFields fields = Fields(TAbsCalUse::Linearisation);
    if (!m_prompts.AbsCalDialog(fields) || !FullAccess() || !WriteTestWeight(fields.weight))
        return;
    if (Request(Command::Execute, Register::SetLinearisationPoint, QString::number(point)))
        m_calibrated |= WaitForInstrument();
    else
        TellRefusedStart();
    SaveAndReadBack();
}

void TCalibration::ClearPoint(int point)
{
    if (point < 0 || point >= TCalibrationValues::kPoints || !m_link.IsConnected())
        return;
    StepScope step(*this);
    if (FullAccess() && Request(Command::Execute, Register::ClearLinearisationPoint, QString::number(point)))
        m_calibrated |= WaitForInstrument();
    SaveAndReadBack();
}

// ---------------------------------------------------------------- report

void TCalibration::SessionStarted()
{
    m_asFound = TCalibrationValues::Of(m_device);
    m_calibrated = false;
    m_testWeight.clear();
    SetReportReady(false);
    emit ValuesChanged();
}

void TCalibration::SetReportReady(bool ready)
{
    if (ready == m_reportReady)
        return;
    m_reportReady = ready;
    emit ReportReadyChanged(ready);
}

bool TCalibration::WriteReport()
{
    if (!m_reportReady)
        return false;
    QString path = m_prompts.SaveFileName(kReportCaption, {}, kReportFilter);
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += ".pdf";
    TCalibrationReportFacts facts;
    facts.instrumentName = m_device.InstrumentName();
    facts.serialNumber = m_device.SerialNumber();
    facts.softwareVersion = m_device.SoftwareVersion();
    facts.when = m_session.Now();
    facts.asFound = m_asFound;
    facts.asLeft = TCalibrationValues::Of(m_device);
    facts.testWeight = m_testWeight;
    const QString error = CalibrationReport::WritePdf(path, CalibrationReport::Lines(facts, Translate));
    if (!error.isEmpty())
        m_prompts.Message(TPromptKind::Error, error);
    return error.isEmpty();
}
