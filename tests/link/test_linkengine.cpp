// The link engine against a scripted peer on a real pseudo-terminal, with 5 ms ticks: waited
// requests, time-outs and resends, error replies, replies that do not end a wait, the fast
// optical link, requests started during another one's wait, Delay, the poll, and routing.

#include <algorithm>
#include <optional>

#include <QTimer>
#include <gtest/gtest.h>

#include "common/ptyflood.h"
#include "common/ptypeer.h"
#include "common/qtprinters.h"
#include "common/scriptedprompts.h"
#include "link/linkengine.h"
#include "link/tracesink.h"

// Readable failure output.
namespace {

// Every tick count below is turned into wall time by multiplying by these 5 ms.
constexpr int kTickMs = 5;
constexpr int kTimeout = 10; // reply time-out in ticks
const QString kNotResponding = "Instrument not responding";

// Each test gets a fresh pseudo-terminal peer, scripted prompts and an engine whose reply time-out
// is kTimeout ticks.
class LinkOnPty : public testing::Test
{
protected:
    LinkOnPty() { engine.SetReplyTimeoutTicks(kTimeout); }

    // The engine opens the peer's slave side; a false result means Connect refused the settings or
    // could not open the port.
    bool ConnectPeer(TCableType cableType = TCableType::RS232, int baud = 9600, int address = 0)
    {
        TConnectionSettings settings;
        settings.portName = peer.SlavePath();
        settings.baud = baud;
        settings.cableType = cableType;
        settings.unitAddress = address;
        return engine.Connect(settings);
    }

    // The peer answers requests with exactly this text, framed; others stay unanswered.
    void Answer(const QByteArray& request, const QByteArray& reply)
    {
        // Only a request whose text matches exactly is answered, so resends and other registers
        // stay silent.
        peer.onRequest = [this, request, reply](const PtyPeer::Request& r) {
            if (r.text == request)
                peer.Reply(reply);
        };
    }

    PtyPeer peer;
    ScriptedPrompts prompts;
    // Declared after prompts, which it holds by reference: members are built in declaration order,
    // so prompts exists first.
    TLinkEngine engine{prompts, kTickMs};
};

// ---------------------------------------------------------------- time-outs and resends

TEST_F(LinkOnPty, UnansweredRequestIsSentTwiceAndNotRespondingIsShownOncePerOutage)
{
    prompts.ExpectError(kNotResponding);
    ASSERT_TRUE(ConnectPeer());
    qint64 start = engine.TickCount();
    EXPECT_FALSE(engine.SendRegisterRequest(0x11, 0x0100, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors));
    const qint64 took = engine.TickCount() - start;
    // Two sends, each waiting kTimeout ticks, give at least 20 ticks, with 2 ticks of slack for
    // scheduling.
    EXPECT_GE(took, 2 * kTimeout);
    EXPECT_LE(took, 2 * kTimeout + 2);
    // The request goes out twice, once plus one resend, and only a single box is shown.
    EXPECT_EQ(peer.CountText("20110100:"), 2);
    EXPECT_EQ(prompts.texts(), QStringList{kNotResponding});
    EXPECT_FALSE(engine.ReplyAnswered());

    // The outage goes on: the device model's channel gets empty text, and no second box.
    EXPECT_EQ(engine.TransactMessage("20110100:"), QString());
    // TransactMessage also sends twice, bringing the count to 4, yet the box list stays at one.
    EXPECT_EQ(peer.CountText("20110100:"), 4);
    EXPECT_EQ(prompts.texts(), QStringList{kNotResponding});

    // An answer ends the outage; the next silence is a new one.
    Answer("20110101:", "20110101:1234");
    start = engine.TickCount();
    EXPECT_TRUE(engine.SendRegisterRequest(0x11, 0x0101, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors));
    // Answered within one time-out, and sent only once.
    EXPECT_LT(engine.TickCount() - start, kTimeout);
    EXPECT_EQ(engine.ReplyMessage().DataText, "1234");
    EXPECT_EQ(peer.CountText("20110101:"), 1);
    // This request has no ReportErrors flag, yet a second box appears because the silence starts a
    // new outage.
    EXPECT_FALSE(engine.SendRegisterRequest(0x11, 0x0100, {}, TRequestFlag::WaitForReply));
    EXPECT_EQ(prompts.texts(), QStringList({kNotResponding, kNotResponding}));
}

TEST_F(LinkOnPty, ErrorReplyEndsTheWaitAtOnceAndIsNotResent)
{
    ASSERT_TRUE(ConnectPeer());
    // Writes to 001A get an error reply, and 0200 gets one too, for the silenced check at the end.
    peer.onRequest = [this](const PtyPeer::Request& r) {
        if (r.text.startsWith("2012001A:"))
            peer.Reply("6012001A:1000");
        else if (r.text == "20110200:")
            peer.Reply("60110200:4000");
    };
    // The message text must match exactly, trailing space included.
    const QString accessDenied = "Error :- Register 001A:  Access Denied ";
    prompts.ExpectError(accessDenied);

    const qint64 start = engine.TickCount();
    EXPECT_FALSE(
        engine.SendRegisterRequest(0x12, 0x001A, "4D2", TRequestFlag::WaitForReply | TRequestFlag::ReportErrors));
    // An error reply counts as an answer, so the wait ends before the time-out and there is no
    // resend.
    EXPECT_LT(engine.TickCount() - start, kTimeout);
    EXPECT_EQ(peer.CountText("2012001A:4D2"), 1);
    EXPECT_TRUE(engine.ReplyMessage().ErrorFlag);
    // The error reply's data 1000 is parsed as hex into DataValue.
    EXPECT_EQ(engine.ReplyMessage().DataValue, 0x1000u);
    EXPECT_EQ(prompts.texts(), QStringList{accessDenied});

    // Not asked to report: the same refusal, no box.
    EXPECT_FALSE(engine.SendRegisterRequest(0x12, 0x001A, "4D2", TRequestFlag::WaitForReply));
    EXPECT_EQ(peer.CountText("2012001A:4D2"), 2);
    EXPECT_EQ(prompts.texts(), QStringList{accessDenied});

    // The device model's channel reports and returns the error reply itself.
    EXPECT_EQ(engine.TransactMessage("2012001A:4D2"), "6012001A:1000");
    EXPECT_EQ(prompts.texts(), QStringList({accessDenied, accessDenied}));

    // During the data store upload an unknown error is not shown.
    engine.SetSilenceUnknownError(true);
    // With unknown errors silenced, the 4000 reply is returned and sent once, with no box added.
    EXPECT_EQ(engine.TransactMessage("20110200:"), "60110200:4000");
    EXPECT_EQ(peer.CountText("20110200:"), 1);
    EXPECT_EQ(prompts.texts(), QStringList({accessDenied, accessDenied}));
}

// A first answer that must not end the wait; the resend is answered properly.
struct StrayReplyCase
{
    const char* name;
    QByteArray bytes;
};

// Reuses the pty fixture, with one stray reply per parameter.
class StrayReply : public LinkOnPty, public testing::WithParamInterface<StrayReplyCase>
{
};

TEST_P(StrayReply, DoesNotEndTheWait)
{
    ASSERT_TRUE(ConnectPeer());
    // The first send gets the parameter's bytes and the resend the proper reply, so the result
    // depends on the stray bytes being ignored.
    peer.onRequest = [this](const PtyPeer::Request& r) {
        if (r.text != "20110100:")
            return;
        if (peer.CountText("20110100:") == 1)
            peer.Write(GetParam().bytes);
        else
            peer.Reply("20110100:1234");
    };
    const qint64 start = engine.TickCount();
    EXPECT_TRUE(engine.SendRegisterRequest(0x11, 0x0100, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors));
    // At least one full time-out passes, proving the stray bytes did not end the first wait.
    EXPECT_GE(engine.TickCount() - start, kTimeout);
    EXPECT_EQ(peer.CountText("20110100:"), 2);
    EXPECT_EQ(engine.ReplyMessage().DataText, "1234");
    EXPECT_TRUE(prompts.shown.isEmpty());
}

// Each stray is either a valid frame for another register, an error frame for another register, a
// frame whose check field does not fit, or a bare line without the ':' that parses a register
// message.
INSTANTIATE_TEST_SUITE_P(Replies, StrayReply,
                         testing::Values(StrayReplyCase{"AnotherRegister", PeerFrame("20110023:0")},
                                         StrayReplyCase{"AnotherRegistersError", PeerFrame("60110023:1000")},
                                         StrayReplyCase{"BadCrc", QByteArray("\x01"
                                                                             "20110100:1234"
                                                                             "0000"
                                                                             "\x04")},
                                         StrayReplyCase{"NoRegisterMessage", QByteArray("20110100\n")}),
                         [](const testing::TestParamInfo<StrayReplyCase>& info) {
                             // The case name becomes the suffix of the generated test name.
                             return std::string(info.param.name);
                         });

TEST_F(LinkOnPty, StatusRegistersFailOnNonZeroData)
{
    ASSERT_TRUE(ConnectPeer());
    struct Case
    {
        int reg;
        QByteArray data;
        bool result;
    };
    for (const Case& c :
         {Case{0x0103, "1", false}, Case{0x0103, "0", true}, Case{0x0104, "2", false}, Case{0x0102, "1", true}}) {
        // For reg 0x0103 this builds "2010" + "0103" + ':' = "20100103:", because the hex digits
        // are upper-cased and zero-padded to four.
        const QByteArray head =
            QByteArray("2010") + QByteArray::number(c.reg, 16).toUpper().rightJustified(4, '0') + ':';
        Answer(head, head + c.data);
        EXPECT_EQ(engine.SendRegisterRequest(0x10, c.reg, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors),
                  c.result)
            << c.reg << " " << c.data.constData();
    }
    EXPECT_TRUE(prompts.shown.isEmpty());
}

// ---------------------------------------------------------------- sporadic loss and late replies

// How a waited read of register 0x0100 fares when the peer leaves sends unanswered.
struct LossCase
{
    const char* name;
    bool tolerant;       // under a LossTolerance
    bool answeredBefore; // the link answered an earlier request
    int answeredSend;    // the send of the read that is answered; 0: none
    bool otherRegisters; // every unanswered send gets a reply for another register instead
    bool result;
    int sends;
    int boxes;
};

class SporadicLoss : public LinkOnPty, public testing::WithParamInterface<LossCase>
{
};

TEST_P(SporadicLoss, UnansweredReadIsRetriedOnlyWhileTheLinkShowsItIsAlive)
{
    // The lambda below captures c by reference; the parameter outlives the test body.
    const LossCase& c = GetParam();
    if (c.boxes > 0)
        prompts.ExpectError(kNotResponding);
    ASSERT_TRUE(ConnectPeer());
    peer.onRequest = [&](const PtyPeer::Request& r) {
        if (r.text == "20110001:")
            peer.Reply("20110001:00");
        if (r.text != "20110100:")
            return;
        // CountText already includes the current send, so it is at least 1 and an answeredSend of
        // 0 never matches.
        if (peer.CountText("20110100:") == c.answeredSend)
            peer.Reply("20110100:1234");
        else if (c.otherRegisters)
            peer.Reply("20110023:0");
    };
    if (c.answeredBefore) {
        ASSERT_TRUE(
            engine.SendRegisterRequest(0x11, 0x0001, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors));
    }
    // Held in an optional so that only tolerant cases construct a LossTolerance on the engine, for
    // the rest of the test body.
    std::optional<TLinkEngine::LossTolerance> tolerance;
    if (c.tolerant)
        tolerance.emplace(engine);
    const qint64 start = engine.TickCount();
    EXPECT_EQ(engine.SendRegisterRequest(0x11, 0x0100, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors),
              c.result);
    EXPECT_EQ(peer.CountText("20110100:"), c.sends);
    EXPECT_EQ(prompts.shown.size(), c.boxes) << prompts.texts().join("|").toStdString();
    if (!c.result) {
        // A failed read must not wait beyond its own sends: at most one time-out per send plus 2
        // ticks.
        EXPECT_LE(engine.TickCount() - start, c.sends * kTimeout + 2); // nothing waits beyond the sends
    }
    // Replies that never came are not counted as late ones.
    EXPECT_EQ(engine.LateReplyCount(), 0); // lost replies are not late ones
}

constexpr int kInARow = TLinkEngine::kGiveUpAfterUnanswered;
constexpr int kAttempts = TLinkEngine::kMaxAttemptsPerRequest;
// Under tolerance, a link that answered before gets more resends: it succeeds on the third send,
// or gives up after 2 * kInARow sends. Replies for other registers bound the read at 2 * kAttempts
// sends. A link never heard from, or no tolerance, stops after 2 sends.
INSTANTIATE_TEST_SUITE_P(Cases, SporadicLoss,
                         testing::Values(LossCase{"LostTwiceThenAnswered", true, true, 3, false, true, 3, 0},
                                         LossCase{"AliveLinkFallsSilent", true, true, 0, false, false, 2 * kInARow, 1},
                                         LossCase{"LinkThatNeverAnswered", true, false, 0, false, false, 2, 1},
                                         LossCase{"OnlyOtherRegistersAnswer", true, true, 0, true, false, 2 * kAttempts,
                                                  1},
                                         LossCase{"WithoutTolerance", false, true, 3, false, false, 2, 1}),
                         [](const testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });

// A slow peer answers every request one and a half time-outs late. The reply to the level read's
// resend comes during the write of the passcode: it names the read's command, so it is counted as
// late and is not taken for a refusal of the passcode.
TEST_F(LinkOnPty, LateReplyOfAnEarlierSendIsNoAnswerToTheNextRequest)
{
    ASSERT_TRUE(ConnectPeer());
    peer.onRequest = [this](const PtyPeer::Request& r) {
        const QByteArray reply = r.text.startsWith("2011001A") ? "6011001A:1000" : "2012001A:457";
        // 10 * 5 * 3 / 2 = 75 ms, 15 ticks. The first read's reply lands during its resend's wait,
        // and the resend's reply lands about 25 ticks in, during the passcode write.
        QTimer::singleShot(kTimeout * kTickMs * 3 / 2, [this, reply] { peer.Reply(reply); });
    };
    EXPECT_FALSE(
        engine.SendRegisterRequest(0x11, 0x001A, {}, TRequestFlag::WaitForReply)); // refused, through its resend
    // The 1000 refusal came from the read's first send and ends the read, so nothing is counted
    // late yet.
    EXPECT_EQ(engine.ReplyMessage().DataValue, 0x1000u);
    EXPECT_EQ(engine.LateReplyCount(), 0);

    EXPECT_TRUE(engine.SendRegisterRequest(0x12, 0x001A, "457", TRequestFlag::WaitForReply));
    EXPECT_FALSE(engine.ReplyMessage().ErrorFlag);
    // The read's second reply arrived during the write and counts as late, while the write still
    // gets its own answer.
    EXPECT_EQ(engine.LateReplyCount(), 1);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

// ---------------------------------------------------------------- connection

TEST_F(LinkOnPty, ToggleConnectionAsksConnectsWithTheAddressAndDisconnects)
{
    QStringList states;
    QObject::connect(&engine, &TLinkEngine::ConnectionChanged,
                     [&](bool on) { states << (on ? "changed on" : "changed off"); });
    QObject::connect(&engine, &TLinkEngine::ConnectionSettled,
                     [&](bool on) { states << (on ? "settled on" : "settled off"); });
    // An empty optional is the user cancelling the dialog.
    std::optional<TConnectionSettings> answer; // Cancel first
    engine.AskConnectionSettings = [&] { return answer; };
    engine.ConfiguredReplyTimeout = [] { return 7; };
    int releases = 0;
    engine.BeforeDisconnect = [&] {
        EXPECT_TRUE(engine.IsConnected());
        ++releases;
    };

    // Even a cancelled toggle picks up the configured time-out of 7, but it connects nothing and
    // emits no signal.
    engine.ToggleConnection();
    EXPECT_FALSE(engine.IsConnected());
    EXPECT_EQ(engine.ReplyTimeoutTicks(), 7);
    EXPECT_TRUE(states.isEmpty());

    answer = TConnectionSettings{};
    answer->portName = peer.SlavePath();
    answer->unitAddress = 5;
    engine.ToggleConnection();
    ASSERT_TRUE(engine.IsConnected());
    EXPECT_EQ(engine.InstrumentAddress(), 5);
    engine.SendRegisterRequest(0x11, 0x0100, {}, TRequestFlag::SendOnly);
    ASSERT_TRUE(WaitUntil([&] { return !peer.requests.isEmpty(); }));
    // SendOnly returns without waiting, so the test polls for the peer. The leading 25 is the 20
    // flag plus address 5, giving "25110100:".
    EXPECT_EQ(peer.requests[0].text, QByteArray("25110100:")); // flag 0x20 and address 5

    engine.ToggleConnection();
    EXPECT_FALSE(engine.IsConnected());
    // BeforeDisconnect runs once, while still connected, and each connection change is followed by
    // its settled signal.
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(states, QStringList({"changed on", "settled on", "changed off", "settled off"}));

    // A plain optical link always talks to address 0.
    answer->cableType = TCableType::Optical;
    // The link is disconnected here, so this toggle connects again, this time over the optical
    // cable.
    engine.ToggleConnection();
    EXPECT_EQ(engine.InstrumentAddress(), 0);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(LinkOnPty, PortFailingToOpenIsReportedAndLeavesTheLinkDisconnected)
{
    int changes = 0;
    QObject::connect(&engine, &TLinkEngine::ConnectionChanged, [&] { ++changes; });
    TConnectionSettings settings;
    settings.portName = "/dev/n7-no-such-port";
    prompts.ExpectError("Could not open the serial port /dev/n7-no-such-port: ");
    // The failed open emits no ConnectionChanged and shows one error box whose text starts with
    // the port name.
    EXPECT_FALSE(engine.Connect(settings));
    EXPECT_FALSE(engine.IsConnected());
    EXPECT_EQ(changes, 0);
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].kind, TPromptKind::Error);
    EXPECT_TRUE(prompts.shown[0].text.startsWith("Could not open the serial port /dev/n7-no-such-port: "))
        << prompts.shown[0].text.toStdString();

    // Requests on a closed link return at once and say nothing more.
    EXPECT_FALSE(engine.SendRegisterRequest(0x11, 0x0100, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors));
    // No box is added and nothing is sent, because the link is closed.
    EXPECT_EQ(engine.TransactMessage("20110100:"), QString());
    EXPECT_EQ(prompts.shown.size(), 1);

    // The program stays usable.
    EXPECT_TRUE(ConnectPeer());
}

TEST_F(LinkOnPty, PortVanishingDuringAWaitEndsItAtOnceAndIsReportedOnce)
{
    ASSERT_TRUE(ConnectPeer());
    QList<bool> changes;
    QObject::connect(&engine, &TLinkEngine::ConnectionChanged, [&](bool on) { changes << on; });
    // Closing on the next event-loop pass lets the request go out first, so the port vanishes
    // during the wait.
    peer.onRequest = [this](const PtyPeer::Request&) { QTimer::singleShot(0, [this] { peer.CloseMaster(); }); };
    prompts.ExpectError("The connection to the instrument on " + peer.SlavePath() + " was lost");

    const qint64 start = engine.TickCount();
    EXPECT_FALSE(engine.SendRegisterRequest(0x11, 0x0100, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors));
    // The vanished port ends the wait before the time-out, emits a single ConnectionChanged(false)
    // and shows the lost-connection box.
    EXPECT_LT(engine.TickCount() - start, kTimeout);
    EXPECT_FALSE(engine.IsConnected());
    EXPECT_EQ(changes, QList<bool>{false});
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(
        prompts.shown[0].text.startsWith("The connection to the instrument on " + peer.SlavePath() + " was lost"))
        << prompts.shown[0].text.toStdString();

    EXPECT_FALSE(engine.SendRegisterRequest(0x11, 0x0100, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors));
    // Neither a further request nor letting ticks pass adds a box or another change signal.
    engine.Delay(3);
    EXPECT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(changes, QList<bool>{false});
}

// ---------------------------------------------------------------- fast optical link

TEST_F(LinkOnPty, FastOpticalLinkSwitchesTo57600AndFallsBackTo9600WhenSilent)
{
    Answer("20110100:", "20110100:1");
    ASSERT_TRUE(ConnectPeer(TCableType::OpticalFast, 9600));
    // Connecting with the fast optical cable at 9600 first sends an unframed switch command, after
    // which the peer's line runs at 57600.
    EXPECT_EQ(peer.CountText("00100078:E100"), 1);
    EXPECT_FALSE(peer.requests[0].framed);
    EXPECT_EQ(peer.LineBaud(), 57600);
    EXPECT_TRUE(engine.SendRegisterRequest(0x11, 0x0100, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors));

    peer.onRequest = nullptr; // the instrument falls silent
    prompts.ExpectError(kNotResponding);
    EXPECT_FALSE(engine.SendRegisterRequest(0x11, 0x0100, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors));
    EXPECT_EQ(prompts.texts(), QStringList{kNotResponding});
    // After the failed request the engine sends the fall-back command last and the line is back at
    // 9600.
    EXPECT_EQ(peer.CountText("00100078:2580"), 1);
    EXPECT_EQ(peer.requests.last().text, QByteArray("00100078:2580"));
    EXPECT_EQ(peer.LineBaud(), 9600);
}

TEST_F(LinkOnPty, FastOpticalLinkOnlyWithItsCableAt9600)
{
    struct Case
    {
        TCableType cable;
        int baud;
    };
    prompts.ExpectError(kNotResponding); // nobody answers the peer's requests here
    // Ordinary optical, RS232, or the fast cable at another baud rate: none of these sends either
    // switch command.
    for (const Case& c :
         {Case{TCableType::Optical, 9600}, Case{TCableType::RS232, 9600}, Case{TCableType::OpticalFast, 19200}}) {
        ASSERT_TRUE(ConnectPeer(c.cable, c.baud));
        EXPECT_FALSE(
            engine.SendRegisterRequest(0x11, 0x0100, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors));
        EXPECT_EQ(peer.LineBaud(), c.baud);
        engine.Disconnect();
    }
    EXPECT_EQ(peer.CountText("00100078:E100"), 0);
    EXPECT_EQ(peer.CountText("00100078:2580"), 0);
}

TEST_F(LinkOnPty, IdleFastOpticalLinkGetsTheKeepAliveAfter120Ticks)
{
    QStringList sent;
    QObject::connect(&engine, &TLinkEngine::LineSent, [&](const QString& s) { sent << s; });
    // At 19200 no switch is sent, so the keep-alive is the first thing the peer sees.
    ASSERT_TRUE(ConnectPeer(TCableType::OpticalFast, 19200)); // no switch: nothing is sent on connecting
    const qint64 start = engine.TickCount();
    ASSERT_TRUE(WaitUntil([&] { return peer.CountText("00110005") == 1; }, 10000));
    EXPECT_GE(engine.TickCount() - start, TLinkEngine::kKeepAliveIdleTicks);
    EXPECT_TRUE(peer.received.startsWith("00110005;")); // plain, as it stands
    // The keep-alive restarted the idle count (ticks may have passed since it went out).
    EXPECT_LT(engine.Transport().IdleTicks, TLinkEngine::kKeepAliveIdleTicks);
    EXPECT_TRUE(sent.isEmpty()) << "the keep-alive is no traffic for the displays";
}

// ---------------------------------------------------------------- requests started during a wait

// A request started while another waits goes out only once the first is answered, and each
// caller gets its own reply.
TEST_F(LinkOnPty, RequestStartedDuringAWaitWaitsItsTurn)
{
    ASSERT_TRUE(ConnectPeer());
    QStringList order;
    bool secondResult = false;
    QString secondReply;
    peer.onRequest = [&](const PtyPeer::Request& r) {
        order << "peer got " + QString::fromLatin1(r.text);
        if (r.text == "20110100:") {
            // While the first waits, the user starts a second request; the first is answered later.
            QTimer::singleShot(0, [&] {
                secondResult = engine.SendRegisterRequest(0x11, 0x0200, {},
                                                          TRequestFlag::WaitForReply | TRequestFlag::ReportErrors);
                secondReply = engine.ReplyMessage().DataText;
            });
            // The first reply comes 4 ticks later, within the time-out, and only then may the
            // second request go out.
            QTimer::singleShot(4 * kTickMs, [&] {
                order << "first answered";
                peer.Reply("20110100:AAAA");
            });
        } else if (r.text == "20110200:") {
            peer.Reply("20110200:BBBB");
        }
    };

    EXPECT_TRUE(engine.SendRegisterRequest(0x11, 0x0100, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors));
    EXPECT_EQ(engine.ReplyMessage().DataText, "AAAA");
    EXPECT_TRUE(secondResult);
    EXPECT_EQ(secondReply, "BBBB");
    // The order shows the second request reached the peer only after the first was answered.
    EXPECT_EQ(order, QStringList({"peer got 20110100:", "first answered", "peer got 20110200:"}));
    EXPECT_TRUE(prompts.shown.isEmpty());
}

// A request that cannot get the link within two time-outs is refused with a message and never
// sent; the requests around it keep their own resends.
TEST_F(LinkOnPty, RequestThatCannotGetTheLinkIsRefusedWithAMessage)
{
    prompts.ExpectError(kNotResponding);
    prompts.ExpectError("The instrument is busy with another request. Please try again.");
    ASSERT_TRUE(ConnectPeer());
    std::optional<bool> second, third;
    bool started = false;
    // Only the first request the peer sees starts the others; later ones are left unanswered.
    peer.onRequest = [&](const PtyPeer::Request&) {
        if (started)
            return;
        started = true;
        QTimer::singleShot(0, [&] {
            // A third request starts while the second waits its turn; it takes the link when the
            // first's wait ends and holds it through both of its own time-outs.
            QTimer::singleShot(0, [&] {
                third = engine.SendRegisterRequest(0x11, 0x0300, {},
                                                   TRequestFlag::WaitForReply | TRequestFlag::ReportErrors);
            });
            second =
                engine.SendRegisterRequest(0x11, 0x0200, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors);
        });
    };

    EXPECT_FALSE(engine.SendRegisterRequest(0x11, 0x0100, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors));
    // Both nested requests have returned false by the time the outermost one returns.
    EXPECT_EQ(third, std::optional<bool>(false));
    EXPECT_EQ(second, std::optional<bool>(false));
    QStringList sent;
    for (const PtyPeer::Request& r : peer.requests)
        sent << QString::fromLatin1(r.text);
    // The first request, two sends of the third, then the first's resend; the second was never
    // sent.
    EXPECT_EQ(sent, QStringList({"20110100:", "20110300:", "20110300:", "20110100:"}));
    // Only one not-responding box is shown for all these silent sends, plus the busy box for the
    // second request.
    EXPECT_EQ(prompts.texts(),
              QStringList({kNotResponding, "The instrument is busy with another request. Please try again."}));
}

// A run of requests leaves no idle tick: a due session refresh goes out ahead of the next waited
// request, except on the Test page, whose traffic is the user's own.
TEST_F(LinkOnPty, DueSessionRefreshGoesAheadOfTheNextWaitedRequest)
{
    ASSERT_TRUE(ConnectPeer());
    Answer("20110100:", "20110100:1");
    engine.SetSessionRefreshDue(true);
    EXPECT_TRUE(engine.SendRegisterRequest(0x11, 0x0100, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors));
    ASSERT_EQ(peer.requests.size(), 2);
    // The refresh write 201200EF:FF goes out before the read and clears the due flag.
    EXPECT_EQ(peer.requests[0].text, "201200EF:FF");
    EXPECT_EQ(peer.requests[1].text, "20110100:");
    EXPECT_FALSE(engine.SessionRefreshDue());

    // On the Test page the refresh is held back, and the due flag stays set.
    engine.SetPollMode(TPollMode::Test);
    engine.SetSessionRefreshDue(true);
    EXPECT_TRUE(engine.SendRegisterRequest(0x11, 0x0100, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors));
    EXPECT_EQ(peer.CountText("201200EF:FF"), 1);
    EXPECT_TRUE(engine.SessionRefreshDue());
}

TEST_F(LinkOnPty, PollDoesNotGoOutWhileARequestIsUnderWay)
{
    ASSERT_TRUE(ConnectPeer());
    peer.onRequest = [this](const PtyPeer::Request& r) {
        // The request is answered 3 ticks after it arrives, well within the time-out.
        if (r.text == "20110100:")
            QTimer::singleShot(3 * kTickMs, [this] { peer.Reply("20110100:1"); });
    };
    engine.SetPollMode(TPollMode::Display);
    ASSERT_TRUE(WaitUntil([&] { return peer.CountText("20110009:") >= 1; }));
    // The poll is unanswered: the request waits for the poll's time-out, then goes out alone.
    const qint64 start = engine.TickCount();
    EXPECT_TRUE(engine.SendRegisterRequest(0x11, 0x0100, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors));
    // The request first waits out the unanswered poll, at least half a time-out here.
    EXPECT_GE(engine.TickCount() - start, kTimeout / 2);
    const int pollsBefore = peer.CountText("20110009:");
    int pollsDuringWait = 0;
    bool afterRequest = false;
    // Counts polls seen after the request's first send; none may fall inside its wait.
    for (const PtyPeer::Request& r : peer.requests) {
        if (r.text == "20110100:")
            afterRequest = true;
        else if (afterRequest && r.text == "20110009:")
            ++pollsDuringWait;
    }
    EXPECT_EQ(pollsDuringWait, 0);
    EXPECT_GE(pollsBefore, 1);
    // Polling resumes after the request.
    ASSERT_TRUE(WaitUntil([&] { return peer.CountText("20110009:") > pollsBefore; })); // polling goes on
}

// ---------------------------------------------------------------- Delay and the poll

TEST_F(LinkOnPty, DelayKeepsEventsRunningAndNestedDelaysLastTheirOwnTime)
{
    ASSERT_TRUE(ConnectPeer());
    QStringList lines;
    QObject::connect(&engine, &TLinkEngine::LineReceived, [&](const QString& l) { lines << l; });
    qint64 innerTook = -1;
    QTimer::singleShot(0, [&] {
        peer.Write("20110009:77\n");
        const qint64 s = engine.TickCount();
        // The inner Delay runs inside the outer one's event processing and still waits its own 2
        // ticks.
        engine.Delay(2);
        innerTook = engine.TickCount() - s;
    });
    const qint64 start = engine.TickCount();
    engine.Delay(8);
    // The outer Delay lasts its 8 ticks, or at most one more, despite the nested one, and the line
    // written meanwhile still reaches LineReceived.
    EXPECT_GE(engine.TickCount() - start, 8);
    EXPECT_LE(engine.TickCount() - start, 9);
    EXPECT_GE(innerTook, 2);
    EXPECT_EQ(lines, QStringList{"20110009:77"});
}

TEST_F(LinkOnPty, PollRunsAsFastAsAnsweredAndRepeatsAfterATimeOut)
{
    ASSERT_TRUE(ConnectPeer());
    QList<qint64> pollTicks;
    int displays = 0, unanswered = 0;
    QObject::connect(&engine, &TLinkEngine::DisplayData, [&](TPollMode mode, const QString& d) {
        EXPECT_EQ(mode, TPollMode::Display);
        EXPECT_EQ(d, "AB");
        ++displays;
    });
    QObject::connect(&engine, &TLinkEngine::PollUnanswered, [&] { ++unanswered; });
    // The first three polls and their 0023 reads are answered; the fourth poll is left silent,
    // which gives the single PollUnanswered.
    peer.onRequest = [&](const PtyPeer::Request& r) {
        if (r.text == "20110009:") {
            pollTicks << engine.TickCount();
            if (pollTicks.size() <= 3)
                peer.Reply("20110009:AB");
        } else if (r.text == "20110023:" && pollTicks.size() <= 3) {
            peer.Reply("20110023:10");
        }
    };
    engine.SetPollMode(TPollMode::Display);
    ASSERT_TRUE(WaitUntil([&] { return pollTicks.size() == 5; }));
    EXPECT_EQ(displays, 3);
    EXPECT_EQ(unanswered, 1);
    // Answered polls follow one another within less than one time-out, while the unanswered fourth
    // delays the fifth by at least one.
    EXPECT_LT(pollTicks[3] - pollTicks[0], kTimeout); // answered polls follow each other
    EXPECT_GE(pollTicks[4] - pollTicks[3], kTimeout); // an unanswered one waits for its time-out

    // A due session refresh takes the place of the next poll.
    engine.SetSessionRefreshDue(true);
    ASSERT_TRUE(WaitUntil([&] { return peer.CountText("201200EF:FF") == 1; }));
    EXPECT_FALSE(engine.SessionRefreshDue());
}

// ---------------------------------------------------------------- routing by PollMode

// Everything the engine hands out, as one log.
struct Recorder
{
    QStringList log;

    Recorder(TLinkEngine& engine, ScriptedPrompts& prompts) : m_prompts(prompts)
    {
        QObject::connect(&engine, &TLinkEngine::DisplayData, [this](TPollMode mode, const QString& d) {
            Add(QString("display %1 %2").arg(static_cast<int>(mode)).arg(d));
        });
        QObject::connect(&engine, &TLinkEngine::MvPerVolt, [this](TPollMode mode, double v) {
            Add(QString("mv %1 %2").arg(static_cast<int>(mode)).arg(v));
        });
        QObject::connect(&engine, &TLinkEngine::LoggingData, [this](const QString& d) { Add("log " + d); });
        QObject::connect(&engine, &TLinkEngine::TrafficLine, [this](const QString& l) { Add("traffic " + l); });
        QObject::connect(&engine, &TLinkEngine::ClockText, [this](const QString& t) { Add("clock " + t); });
        QObject::connect(&engine, &TLinkEngine::LineReceived, [this](const QString& l) { Add("line " + l); });
        QObject::connect(&engine, &TLinkEngine::TraceFlushed, [this](const QString& t) { Add("trace " + t); });
    }

    // Boxes shown since the last entry are logged first, so a box appears before the line that
    // caused it.
    void Add(const QString& entry)
    {
        for (; m_boxesSeen < m_prompts.shown.size(); ++m_boxesSeen)
            log << "box " + m_prompts.shown[m_boxesSeen].text;
        log << entry;
    }
    // Adds an empty entry only to pull in boxes shown after the last signal, then drops it.
    QStringList Flushed()
    {
        Add({});
        log.removeLast();
        return log;
    }

private:
    ScriptedPrompts& m_prompts;
    qsizetype m_boxesSeen = 0;
};

struct RouteCase
{
    const char* name;
    TPollMode pollMode;
    QByteArray bytes;
    QStringList expected; // trace flushes left out
};

class Routing : public testing::TestWithParam<RouteCase>
{
};

TEST_P(Routing, HandsEachLineToWhoeverThePollModeNames)
{
    // The engine is never connected; ReceiveChars feeds bytes to it as if read from the port.
    ScriptedPrompts prompts;
    TLinkEngine engine(prompts, kTickMs);
    Recorder recorder(engine, prompts);
    // A "box" entry in the expected list also registers its text as an expected error.
    for (const QString& entry : GetParam().expected)
        if (entry.startsWith("box "))
            prompts.ExpectError(entry.mid(4));
    engine.SetPollMode(GetParam().pollMode);
    engine.ReceiveChars(GetParam().bytes);
    QStringList got;
    // Trace flushes are left out of the comparison, since the trace tests check them.
    for (const QString& entry : recorder.Flushed()) {
        if (!entry.startsWith("trace "))
            got << entry;
    }
    EXPECT_EQ(got, GetParam().expected);
}

// The number in display and mv entries is the poll mode cast to int: 1 for Display, 6 for
// Calibration. The mv value is the signed hex data divided by 10000: 0x3A98 = 15000 gives 1.5, and
// 0xFFFFC568 = -15000 gives -1.5. A frame whose check field does not fit is dropped completely,
// with not even a line shown.
INSTANTIATE_TEST_SUITE_P(
    PollModes, Routing,
    testing::Values(
        RouteCase{"DisplayRecord",
                  TPollMode::Display,
                  "20110009:0123ABCD\n",
                  {"display 1 0123ABCD", "line 20110009:0123ABCD"}},
        RouteCase{"DisplayMvPerVolt",
                  TPollMode::Display,
                  PeerFrame("20110023:00003A98"),
                  {"mv 1 1.5", "line 20110023:00003A98"}},
        RouteCase{"CalibrationNegativeMvPerVolt",
                  TPollMode::Calibration,
                  PeerFrame("20110023:FFFFC568"),
                  {"mv 6 -1.5", "line 20110023:FFFFC568"}},
        RouteCase{"CalibrationRecord", TPollMode::Calibration, "20110009:77\r\n", {"display 6 77", "line 20110009:77"}},
        RouteCase{"LogStream", TPollMode::Log, "20110005:  12.5 kg\n", {"log   12.5 kg", "line 20110005:  12.5 kg"}},
        RouteCase{"TestPageError",
                  TPollMode::Test,
                  "60110100:1000\n",
                  {"box Error :- Register 0100:  Access Denied ", "line 60110100:1000"}},
        RouteCase{"TestPagePlainReply", TPollMode::Test, "20110100:1000\n", {"line 20110100:1000"}},
        RouteCase{"BulkWrite", TPollMode::BulkWrite, "20120100:5\n", {"traffic 20120100:5", "line 20120100:5"}},
        RouteCase{"TrafficWindow", TPollMode::Traffic, "20120100:5\n", {"traffic 20120100:5", "line 20120100:5"}},
        RouteCase{"Clock",
                  TPollMode::Clock,
                  "20110150:05/03/2026 14:07\n",
                  {"clock 05/03/2026 14:07", "line 20110150:05/03/2026 14:07"}},
        RouteCase{"ClockError", TPollMode::Clock, "60110150:1000\n", {"clock ", "line 60110150:1000"}},
        RouteCase{"ClockOtherRegister", TPollMode::Clock, "20110009:1\n", {"line 20110009:1"}},
        RouteCase{"NoLiveData", TPollMode::None, "20110009:0123\n", {"line 20110009:0123"}},
        RouteCase{"BadCrcDropped",
                  TPollMode::Display,
                  QByteArray("\x01"
                             "20110009:0123"
                             "0000"
                             "\x04"),
                  {}},
        RouteCase{"UnparsableLineOnlyShown", TPollMode::Display, "2011000X:1\n", {"line 2011000X:1"}}),
    [](const testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

TEST(Trace, RawCharactersAreFlushedBeforeEachMessageAndOnTheTimer)
{
    ScriptedPrompts prompts;
    TLinkEngine engine(prompts, kTickMs);
    Recorder recorder(engine, prompts);
    const QByteArray frame = PeerFrame("20110009:AB");
    // The trailing "2011" starts a line that is not yet ended, so it stays held back.
    engine.ReceiveChars(frame + "2011");
    // The frame's raw characters are flushed as trace before its line is handled.
    EXPECT_EQ(recorder.log, QStringList({"trace " + QString::fromLatin1(frame), "line 20110009:AB"}));
    ASSERT_TRUE(WaitUntil([&] { return recorder.log.size() == 3; }));
    // The held "2011" comes out later, flushed by the timer on its own.
    EXPECT_EQ(recorder.log[2], "trace 2011");
}

TEST(Trace, CharactersReceivedWhileALineIsHandledFollowTheRestOfTheChunk)
{
    // A line handler that waits (a request started from it) receives more characters meanwhile.
    ScriptedPrompts prompts;
    TLinkEngine engine(prompts, kTickMs);
    Recorder recorder(engine, prompts);
    // A nested ReceiveChars from a line handler feeds more characters in the middle of handling
    // the outer chunk.
    QObject::connect(&engine, &TLinkEngine::LineReceived, [&](const QString& line) {
        if (line == "20110001:A")
            engine.ReceiveChars("20110003:C\n");
    });
    engine.ReceiveChars("20110001:A\n20110002:B\n");
    // The nested chunk's trace and line follow the rest of the outer chunk, so the trace keeps the
    // order in which the characters arrived.
    EXPECT_EQ(recorder.log, QStringList({"trace 20110001:A\n", "line 20110001:A", "trace 20110002:B\n",
                                         "line 20110002:B", "trace 20110003:C\n", "line 20110003:C"}));
}

// ---------------------------------------------------------------- a hostile instrument

TEST(Trace, LineThatNeverEndsIsHandedOnInBoundedPiecesAndToldOnce)
{
    ScriptedPrompts prompts;
    TLinkEngine engine(prompts, kTickMs);
    QStringList trace;
    const TTraceSink sink("n7.link", [&trace](const QString& line) { trace << line; });
    qsizetype total = 0;
    qsizetype largest = 0;
    int lines = 0;
    QObject::connect(&engine, &TLinkEngine::TraceFlushed, [&](const QString& t) {
        total += t.size();
        largest = std::max(largest, t.size());
    });
    QObject::connect(&engine, &TLinkEngine::LineReceived, [&] { ++lines; });
    // 16 chunks of 64 KiB make 1 MiB with no line end at all.
    const QByteArray chunk(64 * 1024, 'x');
    for (int i = 0; i < 16; ++i)
        engine.ReceiveChars(chunk);
    // Every character reaches TraceFlushed, in pieces of at most 4096.
    ASSERT_TRUE(WaitUntil([&] { return total == 16 * chunk.size(); })) << "every character is shown";
    EXPECT_LE(largest, 4096) << "but never held in bulk";
    EXPECT_EQ(lines, 0);
    // The sink receives exactly one line about the over-long line, however many chunks arrive.
    EXPECT_EQ(trace.size(), 1);
}

// An instrument answering a request with 100 KB, then a megabyte without a line end, then frames
// for registers nobody asked for: none of it answers the request, the over-long lines are each
// told once, and the next request is answered as usual.
TEST_F(LinkOnPty, HostileRepliesAnswerNothingAndLeaveTheLinkWorking)
{
    prompts.ExpectError(kNotResponding);
    QStringList trace;
    const TTraceSink sink("n7.link", [&trace](const QString& line) { trace << line; });
    ASSERT_TRUE(ConnectPeer());
    PtyFlood flood(peer.MasterFd());
    // A 100 KB reply to the very request being waited on, then a megabyte of 'x' with no line end.
    QByteArray hostile = PeerFrame("20110100:" + QByteArray(100 * 1024, '5'));
    hostile += QByteArray(1 << 20, 'x');
    constexpr int kUnasked = 256;
    for (int reg = 0x0200; reg < 0x0200 + kUnasked; ++reg)
        hostile += PeerFrame(QByteArray("20110") + QByteArray::number(reg, 16).toUpper() + ":1");
    peer.onRequest = [&](const PtyPeer::Request& r) {
        // Only the first send triggers the flood; the resend stays unanswered, hence the
        // not-responding box.
        if (r.text == "20110100:" && peer.CountText("20110100:") == 1)
            flood.Send(hostile);
    };
    int lines = 0;
    QObject::connect(&engine, &TLinkEngine::LineReceived, [&] { ++lines; });

    EXPECT_FALSE(engine.SendRegisterRequest(0x11, 0x0100, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors));
    EXPECT_FALSE(engine.ReplyAnswered());
    // Only the 256 unasked frames reach LineReceived; neither over-long line is handed on as a
    // line.
    ASSERT_TRUE(WaitUntil([&] { return flood.Done() && lines == kUnasked; }, 10000)) << lines;
    // One trace line for each over-long line: the 100 KB reply and the megabyte.
    EXPECT_EQ(trace.size(), 2) << trace.join("\n").toStdString();

    Answer("20110101:", "20110101:1234");
    // The next request is answered normally, and no second box is shown.
    EXPECT_TRUE(engine.SendRegisterRequest(0x11, 0x0101, {}, TRequestFlag::WaitForReply));
    EXPECT_EQ(engine.ReplyMessage().DataText, "1234");
    EXPECT_EQ(prompts.texts(), QStringList{kNotResponding});
}

} // namespace
