#include "link/linkengine.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>

#include "link/logcategories.h"
#include "link/prompts.h"
#include "link/protocol.h"

namespace {

const char kNotRespondingText[] = "Instrument not responding";
const char kBusyText[] = "The instrument is busy with another request. Please try again.";

} // namespace

// One waited request: its own message, reply and countdown, so a request started during its wait
// cannot disturb it.
struct TLinkEngine::PendingRequest
{
    Tcommsobj message;
    bool reportErrors = false;
    bool waiting = false;  // on the wire, reply awaited
    bool answered = false; // the reply for its register came
    Tcommsobj reply;
    int ticksLeft = 0;
};

// Counts the request calls under way: the poll stays off the wire while any is.
class TLinkEngine::RequestScope
{
public:
    explicit RequestScope(TLinkEngine& engine) : m_engine(engine) { ++m_engine.m_requestsUnderWay; }
    ~RequestScope() { --m_engine.m_requestsUnderWay; }
    RequestScope(const RequestScope&) = delete;
    RequestScope& operator=(const RequestScope&) = delete;

private:
    TLinkEngine& m_engine;
};

TLinkEngine::TLinkEngine(TPrompts& prompts, int tickMs, QObject* parent)
    : QObject(parent), m_prompts(prompts), m_tickMs(std::max(1, tickMs)), m_transport(new TIOIfaceNull(this)),
      m_assembler([this](const QString& line) { HandleReplyLine(line); }, [this] { FlushTrace(); },
                  [this](char c) { m_trace.append(QChar(static_cast<unsigned char>(c))); })
{
    m_assembler.SetRawFrameHandler([this](const QString& raw) { emit FrameReceived(raw); });
    // The tick is queued rather than run inside the timer's own event: a timer does not fire again
    // while its handler runs, so a wait started from something the tick set off would never end.
    m_tickTimer.setInterval(m_tickMs);
    connect(&m_tickTimer, &QTimer::timeout, this, &TLinkEngine::Tick, Qt::QueuedConnection);
    m_tickTimer.start();
    m_flushTimer.setInterval(m_tickMs * 5 / 2);
    connect(&m_flushTimer, &QTimer::timeout, this, &TLinkEngine::FlushTrace);
    m_flushTimer.start();
}

TLinkEngine::~TLinkEngine()
{
    // Closing at exit is no state change anybody listens for.
    m_transport->OnRead = nullptr;
    m_transport->OnConnect = nullptr;
    m_transport->OnDisconnect = nullptr;
    m_transport->OnError = nullptr;
    m_transport->Close();
}

// ---------------------------------------------------------------- connection

void TLinkEngine::ToggleConnection()
{
    RefreshReplyTimeout();
    if (IsConnected()) {
        Disconnect();
        return;
    }
    if (!AskConnectionSettings)
        return;
    const std::optional<TConnectionSettings> settings = AskConnectionSettings();
    RefreshReplyTimeout(); // the dialog may have changed the connection type
    if (settings)
        Connect(*settings);
}

bool TLinkEngine::Connect(const TConnectionSettings& settings)
{
    return Connect(CreateTransport(settings), settings.EffectiveAddress(), settings.cableType);
}

bool TLinkEngine::Connect(std::unique_ptr<TIOIface> transport, int instrumentAddress, TCableType cableType)
{
    if (!transport)
        return false;
    if (IsConnected())
        Disconnect();
    ReplaceTransport(transport.release());
    m_instrumentAddress = instrumentAddress;
    m_cableType = cableType;
    if (m_transport->Open())
        return true;
    m_prompts.Message(TPromptKind::Error, m_transport->ErrorString());
    return false;
}

void TLinkEngine::Disconnect()
{
    if (!IsConnected())
        return;
    if (BeforeDisconnect)
        BeforeDisconnect();
    m_transport->Close();
}

bool TLinkEngine::IsConnected() const
{
    return m_transport->IsOpen();
}

void TLinkEngine::ReplaceTransport(TIOIface* transport)
{
    TIOIface* old = m_transport;
    old->OnRead = nullptr;
    old->OnConnect = nullptr;
    old->OnDisconnect = nullptr;
    old->OnError = nullptr;
    old->deleteLater(); // it may be the sender of an event still being handled

    transport->setParent(this);
    transport->OnRead = [this](const QByteArray& chunk) { ReceiveChars(chunk); };
    transport->OnConnect = [this](TIOIface*) { StateChanged(true); };
    transport->OnDisconnect = [this](TIOIface*) { StateChanged(false); };
    transport->OnError = [this](const QString& text) { m_prompts.Message(TPromptKind::Error, text); };
    m_transport = transport;
}

void TLinkEngine::StateChanged(bool connected)
{
    m_unansweredInARow = kGiveUpAfterUnanswered - 1;
    m_overdue.clear();
    m_trace.clear();
    m_assembler.Clear();
    if (!connected)
        EndWaits();
    emit ConnectionChanged(connected);
    if (connected)
        SwitchToFastLink();
    emit ConnectionSettled(connected);
}

// A closed link answers nothing: waits end at once (their callers get false or empty), and the
// poll no longer holds new requests back.
void TLinkEngine::EndWaits()
{
    if (m_onWire) {
        m_onWire->waiting = false;
        m_onWire = nullptr;
    }
    m_busyTicks = 0;
}

void TLinkEngine::SetReplyTimeoutTicks(int ticks)
{
    m_replyTimeoutTicks = std::max(1, ticks); // a time-out of 0 would never run out
}

void TLinkEngine::RefreshReplyTimeout()
{
    if (ConfiguredReplyTimeout)
        SetReplyTimeoutTicks(ConfiguredReplyTimeout());
}

// ---------------------------------------------------------------- fast optical link

void TLinkEngine::SwitchToFastLink()
{
    QPointer<TIOIfaceSerial> serial = dynamic_cast<TIOIfaceSerial*>(m_transport);
    if (!serial || m_cableType != TCableType::OpticalFast || serial->GetBaud() != kSlowLinkBaud)
        return;
    serial->Send(kFastLinkOnText);
    Delay(2);
    if (!serial || !serial->IsOpen())
        return;
    serial->SetBaud(kFastLinkBaud);
    Delay(2);
}

void TLinkEngine::FallBackFromFastLink()
{
    QPointer<TIOIfaceSerial> serial = dynamic_cast<TIOIfaceSerial*>(m_transport);
    if (!serial || !serial->IsOpen() || m_cableType != TCableType::OpticalFast || serial->GetBaud() != kFastLinkBaud)
        return;
    serial->Send(kFastLinkOffText);
    Delay(2);
    if (serial)
        serial->SetBaud(kSlowLinkBaud);
}

// ---------------------------------------------------------------- requests

bool TLinkEngine::SendRegisterRequest(int command, int reg, const QString& data, TRequestFlags flags)
{
    if (!IsConnected())
        return false;
    RequestScope scope(*this);
    if (!WaitForTurn())
        return false;

    PendingRequest request;
    request.message = Tcommsobj::NewRequest(command, reg, data, m_instrumentAddress);
    request.reportErrors = flags.testFlag(TRequestFlag::ReportErrors);
    m_requestMessage = request.message;
    if (!flags.testFlag(TRequestFlag::WaitForReply)) {
        SendUnwaited(request.message);
        return true;
    }

    const bool answered = Await(request);
    m_requestMessage = request.message;
    m_replyAnswered = answered;
    m_replyMessage = answered ? request.reply : Tcommsobj{};
    if (!answered || request.reply.ErrorFlag)
        return false;
    // Status registers: their reply data says whether the step worked (0 = it did).
    const bool statusRegister = request.reply.Register == Register::StartSpanCalibration ||
                                request.reply.Register == Register::SetLinearisationPoint;
    return !(statusRegister && request.reply.DataValue != 0);
}

QString TLinkEngine::TransactMessage(const QString& requestText)
{
    if (!IsConnected())
        return {};
    PendingRequest request;
    // A text that is no register message would go out with fields left over: send nothing.
    if (!request.message.Parse(requestText)) {
        qCWarning(lcLink) << "TransactMessage: not a register message:" << requestText;
        return {};
    }
    request.message.Address = m_instrumentAddress; // the text's flag bits are kept
    request.reportErrors = true;

    RequestScope scope(*this);
    if (!WaitForTurn())
        return {};
    m_requestMessage = request.message;
    const bool answered = Await(request);
    m_requestMessage = request.message;
    m_replyAnswered = answered;
    m_replyMessage = answered ? request.reply : Tcommsobj{};
    return answered ? request.reply.Format() : QString();
}

void TLinkEngine::SendUnwaited(const Tcommsobj& message)
{
    ForgetOverdue(message.Register); // a reply for the register may now answer this send
    SendLine(message.Format(), true);
}

// Waits until no other request is on the wire and the running poll is answered or timed out (on
// a link that has gone silent, the poll's answer is not waited for). At the top of the stack that
// takes at most one time-out; a request that only regains control later (others nested above it
// held the link) has waited past its bound and is refused.
bool TLinkEngine::WaitForTurn()
{
    const qint64 giveUpAt = m_ticks + 2 * static_cast<qint64>(m_replyTimeoutTicks) + 1;
    for (;;) {
        if (!IsConnected())
            return false;
        if (m_ticks > giveUpAt) {
            m_prompts.Message(TPromptKind::Error, QString::fromLatin1(kBusyText));
            return false;
        }
        if (!m_onWire && (m_busyTicks == 0 || m_unansweredInARow >= kGiveUpAfterUnanswered))
            return true;
        WaitForEvents();
    }
}

// Sends the request and waits for its reply, with one resend after a time-out; under a
// LossTolerance the pair is sent again while MayRetry holds. An error reply ends the wait like any
// other reply and is never resent.
bool TLinkEngine::Await(PendingRequest& request)
{
    struct OffWire
    {
        TLinkEngine& engine;
        PendingRequest& request;
        ~OffWire()
        {
            if (engine.m_onWire == &request)
                engine.m_onWire = nullptr;
        }
    } offWire{*this, request};

    // A long run of requests (a menu read) leaves no idle tick for the session refresh, and the
    // instrument drops a session that stays silent: the refresh goes out ahead of the request.
    if (SessionRefreshWanted() && request.message.Register != Register::SessionControl) {
        m_sessionRefreshDue = false;
        SendUnwaited(Tcommsobj::NewRequest(Command::Write, Register::SessionControl,
                                           QString::fromLatin1(kSessionRefreshData), m_instrumentAddress));
    }
    const bool tolerant = m_tolerateLoss;
    for (int attempts = 1;; ++attempts) {
        for (int retriesLeft = 1; retriesLeft >= 0; --retriesLeft) {
            request.ticksLeft = m_replyTimeoutTicks;
            request.waiting = true;
            m_onWire = &request;
            SendLine(request.message.Format(), true);
            while (request.waiting)
                WaitForEvents();
            if (request.answered) {
                m_notRespondingShown = false;
                return true;
            }
            if (!IsConnected()) // the link closed under the request: that was reported already
                return false;
        }
        ++m_unansweredInARow;
        if (!tolerant || !MayRetry(attempts))
            break;
    }
    ++m_unansweredCount;
    ReportNotResponding();
    return false;
}

// The link still shows it is alive, and the request has not had its share of sends.
bool TLinkEngine::MayRetry(int attempts) const
{
    return m_unansweredInARow < kGiveUpAfterUnanswered && attempts < kMaxAttemptsPerRequest;
}

void TLinkEngine::ReportNotResponding()
{
    if (!m_notRespondingShown) {
        m_notRespondingShown = true;
        m_prompts.Message(TPromptKind::Error, QString::fromLatin1(kNotRespondingText));
    }
    FallBackFromFastLink();
}

void TLinkEngine::SendLine(const QString& text, bool useCrc)
{
    if (!IsConnected() || text.isEmpty())
        return;
    const QByteArray bytes = FrameMessage(text, useCrc);
    m_lastSentText = QString::fromLatin1(bytes);
    m_transport->Send(bytes);
    emit LineSent(m_lastSentText);
}

void TLinkEngine::Delay(int ticks)
{
    // Each call waits for its own count, so a delay nested in another does not end it early.
    const qint64 until = m_ticks + ticks;
    while (m_ticks < until)
        WaitForEvents();
}

void TLinkEngine::WaitForEvents()
{
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TLinkEngine::ShowRegisterError(const Tcommsobj& message)
{
    m_prompts.Message(TPromptKind::Error, QStringLiteral("Error :- Register %1: %2")
                                              .arg(QString::asprintf("%04X", static_cast<unsigned>(message.Register)),
                                                   message.ErrorText()));
}

TWaitState TLinkEngine::WaitState() const
{
    if (m_onWire)
        return TWaitState::AwaitingReply;
    return m_requestsUnderWay > 0 ? TWaitState::UnderWay : TWaitState::Idle;
}

// ---------------------------------------------------------------- receiving

void TLinkEngine::ReceiveChars(const QByteArray& chunk)
{
    // A line handler may wait, and characters received meanwhile come in here again: the
    // assembler queues them behind the rest of the chunk, so they are handled in arrival order.
    m_assembler.Feed(chunk);
}

void TLinkEngine::HandleReplyLine(const QString& line)
{
    if (m_receivedMessage.Parse(line)) {
        m_unansweredInARow = 0;                      // the link is alive, whatever the line answers
        const Tcommsobj message = m_receivedMessage; // handlers may receive further lines
        RouteUnsolicited(message, line);
        m_busyTicks = 0; // the poll is answered
    }
    emit LineReceived(line);
    MatchReply(line);
}

void TLinkEngine::RouteUnsolicited(const Tcommsobj& message, const QString& line)
{
    switch (m_pollMode) {
    case TPollMode::Display:
    case TPollMode::Calibration:
        if (message.Register == Register::Display)
            emit DisplayData(m_pollMode, message.DataText);
        else if (message.Register == Register::MvPerVolt)
            emit MvPerVolt(m_pollMode, static_cast<int32_t>(message.DataValue) / 10000.0);
        break;
    case TPollMode::Log:
        emit LoggingData(message.DataText);
        break;
    case TPollMode::Test:
        if (WaitState() == TWaitState::Idle && message.ErrorFlag)
            ShowRegisterError(message);
        break;
    case TPollMode::Traffic:
    case TPollMode::BulkWrite:
        emit TrafficLine(line);
        break;
    case TPollMode::Clock:
        if (message.ErrorFlag)
            emit ClockText({});
        else if (message.Register == Register::Clock)
            emit ClockText(message.DataText);
        break;
    default:
        break;
    }
}

// The reply for the register on the wire ends its wait; replies for other registers do not, nor
// does the late reply of an earlier send.
void TLinkEngine::MatchReply(const QString& line)
{
    Tcommsobj reply;
    if (!reply.Parse(line))
        return;
    PendingRequest* request = m_onWire;
    if (!request || reply.Register != request->message.Register || IsOverdueReply(reply, *request)) {
        TakeLateReply(reply);
        return;
    }
    request->reply = reply;
    request->answered = true;
    request->waiting = false;
    m_onWire = nullptr;
    if (request->reportErrors && reply.ErrorFlag &&
        !(m_silenceUnknownError && reply.HasErrorBits(ErrorBit::UnknownError)))
        ShowRegisterError(reply);
}

// A reply for the waiting request's register that names the command of an earlier send to that
// register, whose time-out ran out, rather than the request's own: that send's late reply (a slow
// instrument's refusal of a level read must not pass for the refusal of the passcode that follows).
bool TLinkEngine::IsOverdueReply(const Tcommsobj& reply, const PendingRequest& request) const
{
    if (reply.Command == request.message.Command)
        return false;
    return std::any_of(m_overdue.begin(), m_overdue.end(), [&](const OverdueSend& send) {
        return send.reg == reply.Register && send.command == reply.Command && send.forgetAt >= m_ticks;
    });
}

// A reply that answers nobody: counted as late when a send to its register timed out lately.
void TLinkEngine::TakeLateReply(const Tcommsobj& reply)
{
    ForgetExpiredOverdue();
    auto send = std::find_if(m_overdue.begin(), m_overdue.end(), [&](const OverdueSend& s) {
        return s.reg == reply.Register && s.command == reply.Command;
    });
    if (send == m_overdue.end())
        send = std::find_if(m_overdue.begin(), m_overdue.end(),
                            [&](const OverdueSend& s) { return s.reg == reply.Register; });
    if (send == m_overdue.end())
        return;
    m_overdue.erase(send);
    ++m_lateReplyCount;
}

void TLinkEngine::RememberOverdue(const Tcommsobj& sent)
{
    ForgetExpiredOverdue();
    m_overdue.push_back({sent.Register, sent.Command, m_ticks + kLateReplyWindowTimeouts * m_replyTimeoutTicks});
}

void TLinkEngine::ForgetExpiredOverdue()
{
    std::erase_if(m_overdue, [this](const OverdueSend& send) { return send.forgetAt < m_ticks; });
}

// A send that expects no waited answer (the poll, the session refresh) makes a reply for its
// register no sign of lateness.
void TLinkEngine::ForgetOverdue(int reg)
{
    std::erase_if(m_overdue, [reg](const OverdueSend& send) { return send.reg == reg; });
}

void TLinkEngine::FlushTrace()
{
    if (m_trace.isEmpty())
        return;
    const QString text = std::move(m_trace);
    m_trace.clear();
    emit TraceFlushed(text);
}

// ---------------------------------------------------------------- the tick

void TLinkEngine::Tick()
{
    ++m_ticks;
    if (!IsConnected())
        return;
    if (m_requestsUnderWay == 0 && m_busyTicks == 0)
        PollOrRefreshSession();
    if (m_busyTicks > 0 && --m_busyTicks == 0) {
        ++m_unansweredInARow;
        emit PollUnanswered();
    }
    if (m_onWire && m_onWire->ticksLeft > 0 && --m_onWire->ticksLeft == 0) {
        RememberOverdue(m_onWire->message);
        m_onWire->waiting = false; // Await resends or reports
        m_onWire = nullptr;
    }
    if (!IsConnected())
        return;
    TIOIface& transport = *m_transport;
    if (++transport.IdleTicks > kKeepAliveIdleTicks && m_cableType == TCableType::OpticalFast)
        transport.Send(kKeepAliveText);
}

// Not on the Test page or in the string test, whose traffic is the user's own.
bool TLinkEngine::SessionRefreshWanted() const
{
    return m_sessionRefreshDue && m_pollMode != TPollMode::Test && m_pollMode != TPollMode::StringTest;
}

void TLinkEngine::PollOrRefreshSession()
{
    if (SessionRefreshWanted()) {
        SendRegisterRequest(Command::Write, Register::SessionControl, QString::fromLatin1(kSessionRefreshData),
                            TRequestFlag::SendOnly);
        m_sessionRefreshDue = false;
        m_busyTicks = m_replyTimeoutTicks;
        return;
    }
    switch (m_pollMode) {
    case TPollMode::Display:
    case TPollMode::Calibration:
        SendRegisterRequest(Command::Read, Register::Display, {}, TRequestFlag::SendOnly);
        SendRegisterRequest(Command::Read, Register::MvPerVolt, {}, TRequestFlag::SendOnly);
        m_busyTicks = m_replyTimeoutTicks;
        break;
    case TPollMode::Clock:
        SendRegisterRequest(Command::Read, Register::Clock, {}, TRequestFlag::SendOnly);
        m_busyTicks = m_replyTimeoutTicks;
        break;
    default:
        break;
    }
}
