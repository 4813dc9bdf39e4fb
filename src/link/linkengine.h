#pragma once
// The link engine: the one road to the connected instrument. It connects and disconnects the
// transport, sends register requests (waiting for the matching reply when asked, with one resend),
// polls what the current page shows, cuts received characters into messages and hands each line to
// whoever wants it, keeps a fast optical link in use, and tells the user about instrument errors
// and silence.
//
// Everything runs on the one UI thread. A caller that waits for a reply runs a nested event loop,
// so windows, timers and received characters keep being handled while it waits.
//
// Requests started while another one waits (a button pressed during a long read, a handler that
// runs inside a wait): every request keeps its own request, reply and countdown, and only one is
// on the wire at a time. A later request waits its turn in its own nested loop until no other
// request is on the wire and the running poll has been answered or timed out (a poll on a link
// that has gone silent is not waited for), then goes out; the earlier one is never disturbed and
// reads its own reply when it resumes (a request whose wait ended meanwhile resends, if it must,
// once the later one has finished). A request at the top of the stack gets the link within one
// reply time-out. One that regains control only after requests nested above it held the link for
// longer than two reply time-outs (as long as one request holds it outside a LossTolerance) is
// refused with "The instrument is busy with another request. Please try again." and nothing is
// sent. The poll and the session refresh never go out while any request is under way.
//
// Sporadic loss: while a LossTolerance is held (a session start), a waited request that goes
// unanswered after its resend is sent again, as long as the link shows it is alive: any reply line
// (for whatever register) counts, and the link is taken as gone once kGiveUpAfterUnanswered
// requests and polls in a row went without one. A link that has not answered since it opened gets
// one request's chance, so a dead or silent instrument still ends a read after two time-outs.
//
// Late replies: a reply for the register of a send whose time-out ran out, arriving when no
// request for that register waits (or naming the command of that timed-out send while a request
// with another command on the same register waits), belongs to the timed-out send. It is not taken
// as anybody's answer; LateReplyCount() counts it, so commands can tell the user that the
// instrument answers later than the reply time-out.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QFlags>
#include <QObject>
#include <QString>
#include <QTimer>

#include "link/IOIface.h"
#include "link/comms.h"

class TPrompts;

// What the poll reads and where unsolicited replies go.
enum class TPollMode {
    None = 0,        // pages without live data, session start
    Display = 1,     // Display page: polls 0x0009 and 0x0023 for the mimic and the mV/V bar
    Log = 2,         // Log page: replies feed the logging stream decoder
    Test = 3,        // Test page: error replies shown when no request is under way
    Traffic = 4,     // handled like BulkWrite
    BulkWrite = 5,   // settings written from a file: lines go to the traffic window
    Calibration = 6, // Calibration page: as Display for its own mimic and bar
    Clock = 7,       // clock dialog: polls 0x0150
    StringTest = 8,  // string test of the settings editor: traffic goes to its memo
    DataStore = 9,
};

// How SendRegisterRequest treats a request.
enum class TRequestFlag {
    SendOnly = 0x0,     // sent, nothing waited for
    WaitForReply = 0x1, // the call waits for the reply to the same register, resending once
    ReportErrors = 0x2, // with WaitForReply: an error reply is shown in an error box
};
Q_DECLARE_FLAGS(TRequestFlags, TRequestFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRequestFlags)

// Whether a request is under way on the link.
enum class TWaitState {
    Idle,
    AwaitingReply, // a request waits for its reply
    UnderWay,      // a request is under way but not waiting for its reply (it waits its turn, or is sent)
};

class TLinkEngine : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultTickMs = 100;
    static constexpr int kKeepAliveIdleTicks = 120; // a fast optical link idle for this long gets kKeepAliveText
    static constexpr int kFastLinkBaud = 57600;
    static constexpr int kSlowLinkBaud = 9600;
    // Requests (each sent twice) and polls in a row without any reply line: the link is gone.
    static constexpr int kGiveUpAfterUnanswered = 4;
    // Tries of one request, each a send and its resend, while the link answers only other things.
    static constexpr int kMaxAttemptsPerRequest = 6;
    // A reply this many time-outs after the send's time-out ran out is no longer looked for.
    static constexpr int kLateReplyWindowTimeouts = 5;

    // While one is held, waited requests ride out sporadic loss (see the top of this file). A
    // scope made with `tolerate` false suspends that for what it encloses. Scopes nest.
    class LossTolerance
    {
    public:
        explicit LossTolerance(TLinkEngine& engine, bool tolerate = true)
            : m_engine(engine), m_before(engine.m_tolerateLoss)
        {
            m_engine.m_tolerateLoss = tolerate;
        }
        ~LossTolerance() { m_engine.m_tolerateLoss = m_before; }
        LossTolerance(const LossTolerance&) = delete;
        LossTolerance& operator=(const LossTolerance&) = delete;

    private:
        TLinkEngine& m_engine;
        bool m_before;
    };

    // `tickMs` is the period of the poll and time-out tick (100 ms in the program; tests use
    // short ticks); the traffic flush runs every two and a half ticks.
    explicit TLinkEngine(TPrompts& prompts, int tickMs = kDefaultTickMs, QObject* parent = nullptr);
    ~TLinkEngine() override;

    // ---- hooks set by the owner (all optional)
    // The connection dialog: the settings to connect with, or nothing on Cancel. It stores the
    // user's choice in the configuration itself.
    std::function<std::optional<TConnectionSettings>()> AskConnectionSettings;
    // The configured reply time-out in ticks; read on every ToggleConnection.
    std::function<int()> ConfiguredReplyTimeout;
    // Runs before the transport is closed by ToggleConnection/Disconnect (a pending save block is
    // released there). It may send requests.
    std::function<void()> BeforeDisconnect;

    // ---- connection
    // Connects when the transport is closed (asking AskConnectionSettings), else disconnects.
    void ToggleConnection();
    // Builds the transport for `settings` and opens it; a port that cannot be opened is reported
    // and leaves the link disconnected. True when the transport opened (a socket: started connecting).
    bool Connect(const TConnectionSettings& settings);
    // The same with a ready-made transport (in-process links to the simulator, tools).
    bool Connect(std::unique_ptr<TIOIface> transport, int instrumentAddress, TCableType cableType);
    void Disconnect();
    bool IsConnected() const;
    TIOIface& Transport() const { return *m_transport; }
    int InstrumentAddress() const { return m_instrumentAddress; }
    TCableType CableType() const { return m_cableType; }

    // ---- requests
    // One register request, framed with CRC. Without WaitForReply it is only sent. With it, the
    // call waits for the reply to the same register (resending once after a time-out) and is true
    // when a reply without error came; false after an error reply (shown as "Error :- Register
    // %.04X: ..." with ReportErrors), after two time-outs, or when not connected. A reply of
    // register 0x0103 or 0x0104 with data other than 0 is false too. ReplyMessage() holds the reply.
    bool SendRegisterRequest(int command, int reg, const QString& data, TRequestFlags flags);
    // The device model's channel: a request text it formatted itself (the unit address is put
    // in), sent and waited for as above with error boxes on. The reply text (an error reply
    // included, recognisable by its flag), or empty after two time-outs, when not connected, or
    // when the text is not a register message.
    QString TransactMessage(const QString& requestText);
    // A raw line: framed with CRC, or plain (CR LF appended unless it ends in ';'). Only while
    // connected; empty text is not sent.
    void SendLine(const QString& text, bool useCrc);
    // Waits `ticks` ticks while events keep being handled. Nested delays each last their own time.
    void Delay(int ticks);
    // "Error :- Register %.04X: <error text>" in an error box.
    void ShowRegisterError(const Tcommsobj& message);

    // The request last sent by SendRegisterRequest or TransactMessage.
    const Tcommsobj& RequestMessage() const { return m_requestMessage; }
    // The reply to the last waited request; empty when it was not answered (see ReplyAnswered).
    const Tcommsobj& ReplyMessage() const { return m_replyMessage; }
    bool ReplyAnswered() const { return m_replyAnswered; }
    // The last line received and parsed (whatever it answered).
    Tcommsobj& ReceivedMessage() { return m_receivedMessage; }
    QString LastSentText() const { return m_lastSentText; }

    // ---- receiving (the transport's OnRead; public so in-process links and tests can feed it)
    void ReceiveChars(const QByteArray& chunk);
    void HandleReplyLine(const QString& line);

    // ---- state
    TPollMode PollMode() const { return m_pollMode; }
    void SetPollMode(TPollMode mode) { m_pollMode = mode; }
    int ReplyTimeoutTicks() const { return m_replyTimeoutTicks; }
    void SetReplyTimeoutTicks(int ticks);
    TWaitState WaitState() const;
    bool NotRespondingShown() const { return m_notRespondingShown; }
    // The save of a session sets it so the reads while the instrument stores raise no box.
    void SetNotRespondingShown(bool shown) { m_notRespondingShown = shown; }
    // Set during the data store upload: error replies with bit 0x4000 are not shown.
    void SetSilenceUnknownError(bool silence) { m_silenceUnknownError = silence; }
    // Set every 5 s while a setup session is open or its menu is read: the next idle tick, or
    // else the next waited request ahead of itself, writes "FF" to 0x00EF.
    void SetSessionRefreshDue(bool due) { m_sessionRefreshDue = due; }
    bool SessionRefreshDue() const { return m_sessionRefreshDue; }
    int BusyTicks() const { return m_busyTicks; }
    int TickMs() const { return m_tickMs; }
    // Ticks since the engine started.
    qint64 TickCount() const { return m_ticks; }
    // Waited requests given up on for want of a reply, since the engine started.
    qint64 UnansweredCount() const { return m_unansweredCount; }
    // Replies that came after their send's time-out (see the top of this file), since the engine started.
    qint64 LateReplyCount() const { return m_lateReplyCount; }

signals:
    // The transport opened or closed. Emitted with the receive buffers already cleared; the main
    // window updates its frame, sets PollMode, resets the device model, ends the session view and
    // clears the mimics here.
    void ConnectionChanged(bool connected);
    // After ConnectionChanged and, when connecting, after the fast optical link switch: the place
    // to identify the instrument and refresh the status bar.
    void ConnectionSettled(bool connected);

    // Lines routed by PollMode (see TPollMode).
    void DisplayData(TPollMode pollMode,
                     const QString& dataText); // register 0x0009; TPollMode::Display or TPollMode::Calibration
    void MvPerVolt(TPollMode pollMode,
                   double mvPerVolt);          // register 0x0023; TPollMode::Display or TPollMode::Calibration
    void LoggingData(const QString& dataText); // TPollMode::Log
    void TrafficLine(const QString& line);     // TPollMode::Traffic, TPollMode::BulkWrite
    void ClockText(const QString& text);       // TPollMode::Clock; empty text clears the field
    // A poll went unanswered for a time-out: the mimic displays are cleared.
    void PollUnanswered();

    // Raw received characters for the traffic displays (Test page memo, or the string-test memo
    // in TPollMode::StringTest) and the ticket editor: every 2.5 ticks and before each complete message.
    void TraceFlushed(const QString& received);
    // Every line handed to the transport by SendLine, exactly as sent (frame included): status
    // panel 0, and ">>>" + it in the traffic display.
    void LineSent(const QString& sent);
    // Every complete line received: status panel 1.
    void LineReceived(const QString& line);
    // Every message received as its characters came (frame and terminator included), a damaged
    // one too, and characters thrown away before a new message began: the Test page's decoded
    // traffic. Emitted before the message is handled.
    void FrameReceived(const QString& raw);

private:
    struct PendingRequest;
    class RequestScope;
    // A send whose time-out ran out: its reply may still come.
    struct OverdueSend
    {
        int reg;
        int command;
        qint64 forgetAt; // tick
    };

    void Tick();
    void PollOrRefreshSession();
    void FlushTrace();
    void StateChanged(bool connected);
    void ReplaceTransport(TIOIface* transport);
    void RefreshReplyTimeout();

    void SendUnwaited(const Tcommsobj& message);
    bool SessionRefreshWanted() const;
    bool WaitForTurn();
    bool Await(PendingRequest& request);
    bool MayRetry(int attempts) const;
    void MatchReply(const QString& line);
    bool IsOverdueReply(const Tcommsobj& reply, const PendingRequest& request) const;
    void TakeLateReply(const Tcommsobj& reply);
    void RememberOverdue(const Tcommsobj& sent);
    void ForgetExpiredOverdue();
    void ForgetOverdue(int reg);
    void EndWaits();
    void RouteUnsolicited(const Tcommsobj& message, const QString& line);
    void ReportNotResponding();
    void SwitchToFastLink();
    void FallBackFromFastLink();
    void WaitForEvents();

    TPrompts& m_prompts;
    const int m_tickMs;
    QTimer m_tickTimer;
    QTimer m_flushTimer;
    qint64 m_ticks = 0;

    TIOIface* m_transport; // owned; a TIOIfaceNull until the first connection
    int m_instrumentAddress = 0;
    TCableType m_cableType = TCableType::RS232;
    int m_replyTimeoutTicks = 20;

    Tcommsobj m_requestMessage;
    Tcommsobj m_replyMessage;
    Tcommsobj m_receivedMessage;
    bool m_replyAnswered = false;
    PendingRequest* m_onWire = nullptr; // the request whose reply is awaited
    int m_requestsUnderWay = 0;         // request calls on the stack, waiting or not
    bool m_notRespondingShown = false;
    bool m_tolerateLoss = false;
    // Requests and polls without any reply line since the last one. A link that has not answered
    // since it opened starts one short of giving up.
    int m_unansweredInARow = kGiveUpAfterUnanswered - 1;
    qint64 m_unansweredCount = 0;
    qint64 m_lateReplyCount = 0;
    std::deque<OverdueSend> m_overdue;
    bool m_silenceUnknownError = false;
    int m_busyTicks = 0;
    TPollMode m_pollMode = TPollMode::None;
    bool m_sessionRefreshDue = false;

    QString m_trace; // received characters not yet shown
    MessageAssembler m_assembler;
    QString m_lastSentText;
};
