// Instrument sessions and access against the simulated instrument on a pseudo-terminal: passcode
// levels, locking, saving and holding saves back, opening and ending a setup session on each kind
// of menu, the keep-alive, the clock, reset and the default settings.

#include <functional>

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "common/qtprinters.h"
#include "tests/device/sessionfixture.h"

namespace {

// The simulator's passcode levels.
constexpr int kSimSafeLevel = 1;
constexpr int kSimFullLevel = 2;

class SessionOnSim : public SessionOnSimFixture
{
protected:
    QStringList Executes() const { return sim->Requests("2010"); }
};

// ---------------------------------------------------------------- passcodes

TEST_F(SessionOnSim, AnOpenLevelAsksNothing)
{
    Connect();
    EXPECT_TRUE(session.CheckAccess(TAccessLevel::Clock)); // the date and time level has no passcode
    instrument.OpenLevel(kSimSafeLevel);
    EXPECT_TRUE(session.CheckAccess(TAccessLevel::Safe));
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_TRUE(Writes().isEmpty());
    EXPECT_EQ(session.PasscodeLevel(), TAccessLevel::Safe);
}

TEST_F(SessionOnSim, TypedPasscodeIsSentInHexadecimalUntilAcceptedOrCancelled)
{
    Connect();
    prompts.passcodes = {QString("1111"), QString("1234")};
    EXPECT_TRUE(session.CheckAccess(TAccessLevel::Full));
    // The safe passcode does not open the full level; the dialog simply comes again.
    EXPECT_EQ(Writes("0019"), (QStringList{"0019:457", "0019:4D2"}));
    EXPECT_EQ(session.PasscodeText(), "4D2");
    EXPECT_TRUE(instrument.LevelOpen(kSimFullLevel));
    EXPECT_EQ(prompts.texts(), (QStringList{"Enter Passcode", "Enter Passcode"}));

    // A wrong passcode, an empty entry (sent as 0), then Cancel: false, and no message at all.
    instrument.CloseLevels();
    sim->ClearRequests();
    prompts.shown.clear();
    prompts.passcodes = {QString("99"), QString(""), std::nullopt};
    EXPECT_FALSE(session.CheckAccess(TAccessLevel::Safe));
    EXPECT_EQ(Writes("001A"), (QStringList{"001A:63", "001A:0"}));
    EXPECT_EQ(prompts.texts(), (QStringList{"Enter Passcode", "Enter Passcode", "Enter Passcode"}));
}

// A silent instrument is no refusal: the user is told it does not respond and is not asked for a
// passcode that could never be checked.
TEST_F(SessionOnSim, SilentInstrumentGivesNoAccessWithoutAskingForAPasscode)
{
    SimFaults silent;
    silent.silent = true;
    Connect(silent);
    prompts.ExpectError("Instrument not responding");
    EXPECT_FALSE(session.CheckAccess(TAccessLevel::Safe));
    EXPECT_EQ(prompts.texts(), QStringList{"Instrument not responding"});
}

TEST_F(SessionOnSim, LockWritesEachPasscodeWithItsLowByteInverted)
{
    Connect();
    prompts.passcodes = {QString("1234")};
    ASSERT_TRUE(session.CheckAccess(TAccessLevel::Full));
    sim->ClearRequests();
    session.LockAccess();
    // Full 1234 = 4D2 -> 042D; safe 1111 = 457 -> 04A8.
    EXPECT_EQ(Writes(), (QStringList{"0019:042D", "001A:04A8"}));
    EXPECT_FALSE(instrument.LevelOpen(kSimSafeLevel));

    // With the levels closed the passcodes cannot be read: nothing is written.
    sim->ClearRequests();
    prompts.shown.clear();
    session.LockAccess();
    EXPECT_EQ(sim->Requests(), (QStringList{"201100D0:", "201100D1:"}));
    EXPECT_TRUE(prompts.shown.isEmpty());
}

// ---------------------------------------------------------------- saving

TEST_F(SessionOnSim, SaveStoresThenReentersThePasscode)
{
    Connect();
    QSignalSpy saved(&session, &TInstrumentSession::SettingsSavedChanged);
    prompts.passcodes = {QString("1111")};
    ASSERT_TRUE(session.CheckAccess(TAccessLevel::Safe));
    sim->ClearRequests();
    session.SaveInstrumentSettings(true);
    EXPECT_EQ(sim->Requests(), (QStringList{"20100010:", "20110005:", "20110005:", "20110005:", "2012001A:457"}));
    EXPECT_TRUE(session.SettingsSaved());
    EXPECT_TRUE(instrument.LevelOpen(kSimSafeLevel)); // saving closed it; the passcode opened it again
    ASSERT_EQ(saved.count(), 1);

    sim->ClearRequests();
    session.SaveInstrumentSettings(false);
    EXPECT_EQ(sim->Requests().last(), "20110005:");
    EXPECT_FALSE(instrument.LevelOpen(kSimSafeLevel));
}

// A refused save leaves the settings unsaved, so the status bar turns red again.
TEST_F(SessionOnSim, RefusedSaveLeavesTheSettingsUnsaved)
{
    SimFaults failing;
    failing.errorRegisters[0x0010] = 0x0080; // " Save Settings Failed "
    Connect(failing);
    session.RawLineSent();
    session.SaveInstrumentSettings(false);
    EXPECT_FALSE(session.SettingsSaved());
    EXPECT_EQ(sim->Requests(), QStringList{"20100010:"}); // no waiting reads after a failed save
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(SessionOnSim, ReleasingASaveBlockSavesAndWaitsTwoSeconds)
{
    Connect();
    QSignalSpy blocked(&session, &TInstrumentSession::SavesBlockedChanged);
    session.ReleaseSaveBlock(); // nothing held back: nothing happens
    EXPECT_TRUE(sim->Requests().isEmpty());

    session.BlockSaves();
    EXPECT_TRUE(session.SavesBlocked());
    const qint64 start = engine.TickCount();
    session.ReleaseSaveBlock();
    EXPECT_FALSE(session.SavesBlocked());
    EXPECT_EQ(sim->Requests().first(), "20100010:");
    EXPECT_GE(engine.TickCount() - start, 5 + 20);
    ASSERT_EQ(blocked.count(), 2);
    EXPECT_TRUE(blocked.at(0).at(0).toBool());
    EXPECT_FALSE(blocked.at(1).at(0).toBool());
}

// ---------------------------------------------------------------- sessions

TEST_F(SessionOnSim, SafeSessionOpensTheSetupMenuWithoutCalibration)
{
    Connect();
    QSignalSpy view(&session, &TInstrumentSession::SessionView);
    std::optional<bool> stored;
    session.ReadAllSettings = [] { return true; };
    session.StoreReadAllSettings = [&](bool readAll) { stored = readAll; };
    prompts.readSettings = {TReadSettingsChoice{0, false}};
    prompts.passcodes = {QString("1111")};
    engine.SetPollMode(TPollMode::Display);

    ASSERT_TRUE(session.StartSession());
    EXPECT_EQ(prompts.menusOffered, (QStringList{"Safe Setup Menu", "Full Setup Menu", "FILLING Operator Menu",
                                                 "PRODUCT Operator Menu", "TICKET Operator Menu"}));
    EXPECT_EQ(stored, false);
    EXPECT_EQ(tree.TopLevelCount(), 1);
    EXPECT_EQ(tree.Root()->Text(), "SAFE SETUP");
    EXPECT_EQ(tree.Root()->Data()->RegisterNumber(), 0x0011);
    EXPECT_EQ(tree.Root()->Child(0)->Text(), "BUILD");
    EXPECT_TRUE(tree.Root()->Child(0)->FirstChild()->IsPlaceholder()); // not read entire
    EXPECT_FALSE(device.FullAccess());
    EXPECT_EQ(device.FullScale(), 0u);
    EXPECT_TRUE(session.SessionActive());
    EXPECT_TRUE(session.MenuReady());
    EXPECT_EQ(engine.PollMode(), TPollMode::None);
    ASSERT_EQ(view.count(), 1);
    EXPECT_EQ(view.at(0), (QList<QVariant>{true, false}));
    EXPECT_TRUE(instrument.SessionOpen());
    // The identity was checked and the settings saved before the menu was chosen.
    EXPECT_EQ(device.CommsType(), "00");
    EXPECT_TRUE(session.SettingsSaved());
}

TEST_F(SessionOnSim, FullSessionReadsTheCalibration)
{
    Connect();
    prompts.readSettings = {TReadSettingsChoice{1, true}};
    prompts.passcodes = {QString("1234")};
    QSignalSpy view(&session, &TInstrumentSession::SessionView);
    ASSERT_TRUE(session.StartSession());
    EXPECT_EQ(tree.Root()->Text(), "FULL SETUP");
    EXPECT_FALSE(tree.Root()->Child(0)->FirstChild()->IsPlaceholder()); // read entire
    EXPECT_TRUE(device.FullAccess());
    EXPECT_GT(device.FullScale(), 0u);
    EXPECT_EQ(view.at(0), (QList<QVariant>{true, true}));
}

TEST_F(SessionOnSim, OperatorMenuOpensThatMenuAtTheSafeLevel)
{
    Connect();
    prompts.readSettings = {TReadSettingsChoice{4, false}};
    prompts.passcodes = {QString("1111")};
    ASSERT_TRUE(session.StartSession());
    EXPECT_EQ(tree.Root()->Text(), "TICKET Operator Menu");
    EXPECT_EQ(tree.Root()->Data()->RegisterNumber(), 0x1F30);
    QStringList names;
    for (int row = 0; row < tree.Root()->ChildCount(); ++row)
        names << tree.Root()->Child(row)->Data()->Name;
    EXPECT_EQ(names, (QStringList{"HEADER1", "HEADER2", "ID.PRFX"}));
    EXPECT_EQ(session.PasscodeLevel(), TAccessLevel::Safe);
}

TEST_F(SessionOnSim, CancelOrAWrongPasscodeStartsNoSession)
{
    Connect();
    QSignalSpy view(&session, &TInstrumentSession::SessionView);
    prompts.readSettings = {std::nullopt, TReadSettingsChoice{1, false}};
    EXPECT_FALSE(session.StartSession());
    EXPECT_FALSE(session.MenuReady());
    EXPECT_FALSE(prompts.texts().contains("Enter Passcode"));

    prompts.passcodes = {QString("1111"), std::nullopt};
    EXPECT_FALSE(session.StartSession());
    EXPECT_EQ(view.count(), 0);
    EXPECT_FALSE(session.SessionActive());
    EXPECT_EQ(tree.Root()->Text(), "Operator Menu"); // the tree keeps the operator menu list
    EXPECT_EQ(prompts.texts().filter("Error").size(), 0);
}

TEST_F(SessionOnSim, UnknownInstrumentIsRefused)
{
    SimFaults foreign;
    foreign.errorRegisters[0x0001] = 0x2000;
    Connect(foreign);
    prompts.ExpectError("Error :- Register 0001:  Feature Not implemented ");
    prompts.ExpectError("Unknown Instrument Communications");
    EXPECT_FALSE(session.StartSession());
    EXPECT_EQ(prompts.texts().last(), "Unknown Instrument Communications");
    EXPECT_TRUE(Executes().isEmpty());
}

// A silent instrument is not called unknown, and its identity is not asked register by register
// with each one's time-outs.
TEST_F(SessionOnSim, SilentInstrumentStartsNoSessionAfterOneUnansweredRead)
{
    SimFaults silent;
    silent.silent = true;
    Connect(silent);
    prompts.ExpectError("Instrument not responding");
    QSignalSpy notices(&session, &TInstrumentSession::Notice);
    const qint64 started = engine.TickCount();
    EXPECT_FALSE(session.StartSession());
    EXPECT_LE(engine.TickCount() - started, 3 * kTimeout);
    EXPECT_EQ(prompts.texts(), QStringList{"Instrument not responding"});
    EXPECT_EQ(sim->Requests().size(), 2); // the serial number, asked twice

    // The box came once for the outage; a second start is told in the status bar, as fast.
    EXPECT_FALSE(session.StartSession());
    EXPECT_LE(engine.TickCount() - started, 6 * kTimeout);
    EXPECT_EQ(prompts.texts(), QStringList{"Instrument not responding"});
    ASSERT_EQ(notices.count(), 2);
    EXPECT_EQ(notices.at(1).at(0).toString(), TInstrumentSession::kNoAnswerNotice);

    // Every other command that goes unanswered is told once in the status bar as well.
    session.LockAccess();
    EXPECT_EQ(prompts.texts(), QStringList{"Instrument not responding"});
    ASSERT_EQ(notices.count(), 3);
    EXPECT_EQ(notices.at(2).at(0).toString(), TInstrumentSession::kNoAnswerNotice);
}

TEST_F(SessionOnSim, KeepAliveWhileOpenThenEndSessionLocksAndForgets)
{
    Connect();
    prompts.readSettings = {TReadSettingsChoice{0, false}};
    prompts.passcodes = {QString("1111")};
    QSignalSpy left(&session, &TInstrumentSession::SessionPagesLeft);
    ASSERT_TRUE(session.StartSession());
    sim->ClearRequests();
    // Every 50 ticks the next idle tick refreshes the session.
    ASSERT_TRUE(WaitUntil([&] { return sim->Requests("201200EF:FF").size() >= 2; }, 5000));

    session.EndSession();
    EXPECT_FALSE(instrument.SessionOpen());
    EXPECT_FALSE(instrument.LevelOpen(kSimSafeLevel));
    EXPECT_TRUE(tree.IsEmpty());
    EXPECT_FALSE(session.SessionActive());
    EXPECT_EQ(left.count(), 1);
    EXPECT_EQ(session.PasscodeLevel(), TAccessLevel::None);
    EXPECT_TRUE(session.PasscodeText().isEmpty());
    EXPECT_FALSE(engine.SessionRefreshDue());
    const QStringList after = sim->Requests();
    const qsizetype end = after.indexOf("201200EF:01");
    ASSERT_GE(end, 0);
    EXPECT_EQ(after.at(end + 1), "20100010:"); // the save follows the end of the session
    sim->ClearRequests();
    const qint64 ended = engine.TickCount();
    ASSERT_TRUE(WaitUntil([&] { return engine.TickCount() > ended + 2 * TInstrumentSession::kKeepAliveTicks; }));
    EXPECT_TRUE(sim->Requests("201200EF").isEmpty()); // no keep-alive after the end
}

// ---------------------------------------------------------------- instrument commands

TEST_F(SessionOnSim, ClockWritesThePinnedDateAndTime)
{
    Connect();
    session.Now = [] { return QDateTime(QDate(2026, 3, 5), QTime(14, 7, 33)); };
    engine.SetPollMode(TPollMode::Display);
    prompts.clockAnswers = {true};
    prompts.answers = {TPromptAnswer::Ok};
    session.SetInstrumentClock();
    ASSERT_FALSE(prompts.clockTexts.isEmpty());
    EXPECT_EQ(prompts.clockTexts.last().left(10), "01/01/2026"); // the instrument's own time was shown
    EXPECT_EQ(Writes().mid(0, 5), (QStringList{"0154:7EA", "0153:3", "0152:5", "0155:E", "0156:7"}));
    EXPECT_EQ(prompts.texts(), (QStringList{"Set Date and Time", "Send PC Date/Time to instrument?"}));
    EXPECT_EQ(engine.PollMode(), TPollMode::Display);
    ASSERT_TRUE(engine.SendRegisterRequest(0x11, 0x0150, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors));
    EXPECT_EQ(engine.ReplyMessage().DataText.left(16), "05/03/2026 14:07");
    EXPECT_TRUE(sim->Requests().contains("201100D0:")); // locked afterwards
}

TEST_F(SessionOnSim, ClockCancelledOrRefusedStopsEarly)
{
    Connect();
    // Cancel in the dialog, then Cancel to the question: nothing written, nothing locked.
    prompts.clockAnswers = {false, true};
    prompts.answers = {TPromptAnswer::Cancel};
    session.SetInstrumentClock();
    session.SetInstrumentClock();
    EXPECT_TRUE(Writes().isEmpty());
    EXPECT_FALSE(sim->Requests().contains("201100D0:"));

    // A refused field stops the rest and is shown; the lock still follows.
    engine.Disconnect();
    SimFaults refusing;
    refusing.errorRegisters[0x0153] = 0x0400;
    Connect(refusing);
    session.Now = [] { return QDateTime(QDate(2026, 3, 5), QTime(14, 7)); };
    prompts.clockAnswers = {true};
    prompts.answers = {TPromptAnswer::Ok};
    prompts.shown.clear();
    prompts.ExpectError("Error :- Register 0153:  Over Range ");
    session.SetInstrumentClock();
    EXPECT_EQ(Writes(), (QStringList{"0154:7EA", "0153:3"}));
    EXPECT_TRUE(prompts.texts().contains("Error :- Register 0153:  Over Range "));
    EXPECT_TRUE(sim->Requests().contains("201100D0:"));
}

TEST_F(SessionOnSim, ResetSavesHeldBackSettingsThenDisconnects)
{
    Connect();
    session.BlockSaves();
    session.ResetInstrument();
    EXPECT_FALSE(engine.IsConnected());
    const QStringList requests = sim->Requests();
    ASSERT_GE(requests.size(), 2);
    EXPECT_EQ(requests.first(), "20100010:");
    EXPECT_EQ(requests.last(), "20100016:"); // the reset left the port before it closed
}

TEST_F(SessionOnSim, DefaultsAndFactorySettingsNeedTheirLevelThenSave)
{
    Connect();
    prompts.passcodes = {QString("1111"), std::nullopt};
    session.DefaultConfiguration();
    EXPECT_EQ(Executes(), (QStringList{"20100007:", "20100010:"}));
    EXPECT_FALSE(instrument.LevelOpen(kSimSafeLevel)); // saved without the passcode re-sent

    sim->ClearRequests();
    session.FactoryDefaults(); // Cancel at the passcode
    EXPECT_TRUE(Executes().isEmpty());
}

} // namespace

namespace {

// ---------------------------------------------------------------- the link failing under a session start

// The instrument goes away (its port closes) or falls silent a number of requests into the full
// menu read that follows the accepted passcode.
enum class Outage { Killed, Silent };

struct OutageCase
{
    const char* name;
    Outage outage;
    int requestsIntoTheRead;
    const char* told; // the start of the one message the user sees
};

class SessionStartOutage : public SessionOnSim, public testing::WithParamInterface<OutageCase>
{
};

// No session opens on a menu cut short, and the read stops once a few requests in a row went
// unanswered rather than waiting out every remaining one.
TEST_P(SessionStartOutage, OpensNoSessionAndStopsAtOnce)
{
    const OutageCase& c = GetParam();
    constexpr int kShortTimeout = 12; // the instrument answers at once: keep the silence short
    engine.SetReplyTimeoutTicks(kShortTimeout);
    Connect();
    prompts.ExpectError(c.told);
    prompts.readSettings = {TReadSettingsChoice{1, true}};
    prompts.passcodes = {QString("1234")};
    int requests = -1;
    QObject::connect(&engine, &TLinkEngine::LineSent, &engine, [&](const QString& line) {
        if (requests < 0 && line.contains("20120019:4D2"))
            requests = 0;
        if (requests < 0 || requests++ != c.requestsIntoTheRead)
            return;
        if (c.outage == Outage::Killed) {
            sim->peer.CloseMaster();
        } else {
            SimFaults silent;
            silent.silent = true;
            sim->Restart(SimOnPty::Fast(silent));
        }
    });
    QSignalSpy view(&session, &TInstrumentSession::SessionView);
    const qint64 started = engine.TickCount();
    EXPECT_FALSE(session.StartSession());
    // Each request unanswered in a row costs its time-out and its resend's.
    EXPECT_LE(engine.TickCount() - started, (2 * TLinkEngine::kGiveUpAfterUnanswered + 1) * kShortTimeout);
    EXPECT_EQ(view.count(), 0);
    EXPECT_FALSE(session.SessionActive());
    EXPECT_TRUE(tree.IsEmpty());                     // no half menu left to edit or save
    const QStringList told = prompts.texts().mid(2); // after "Read Instrument Settings" and the passcode
    ASSERT_EQ(told.size(), 1) << told.join("|").toStdString();
    EXPECT_TRUE(told[0].startsWith(c.told)) << told[0].toStdString();
}

const OutageCase kOutages[] = {
    {"KilledEarly", Outage::Killed, 3, "The connection to the instrument"},
    {"KilledLate", Outage::Killed, 40, "The connection to the instrument"},
    {"SilentEarly", Outage::Silent, 3, "Instrument not responding"},
    {"SilentLate", Outage::Silent, 40, "Instrument not responding"},
};
INSTANTIATE_TEST_SUITE_P(Cases, SessionStartOutage, testing::ValuesIn(kOutages),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The window stays live while a session start reads the menu: a second start, or a lock, given
// meanwhile is refused with a word and leaves the first start's tree and level alone.
TEST_F(SessionOnSim, CommandGivenDuringASessionStartIsRefused)
{
    Connect();
    prompts.readSettings = {TReadSettingsChoice{1, true}};
    prompts.passcodes = {QString("1234")};
    const std::function<void()> commands[] = {[&] { session.StartSession(); }, [&] { session.LockAccess(); },
                                              [&] { session.EndSession(); }};
    int lines = -1;
    QObject::connect(&engine, &TLinkEngine::LineSent, &engine, [&](const QString& line) {
        if (lines < 0 && line.contains("20120019:4D2"))
            lines = 0; // the passcode went out: the menu read follows
        if (lines >= 0 && ++lines == 20) {
            for (const auto& command : commands)
                QTimer::singleShot(0, &engine, command);
        }
    });
    prompts.ExpectError(TInstrumentSession::kCommandBusy);
    ASSERT_TRUE(session.StartSession());
    EXPECT_EQ(prompts.texts().filter(TInstrumentSession::kCommandBusy).size(), 3);
    EXPECT_EQ(tree.Root()->Text(), "FULL SETUP");
    EXPECT_FALSE(tree.Root()->Child(0)->FirstChild()->IsPlaceholder());
    EXPECT_TRUE(instrument.LevelOpen(kSimFullLevel));
    EXPECT_FALSE(session.CommandUnderWay());

    session.EndSession(); // once the start is done, commands run again
    EXPECT_FALSE(instrument.LevelOpen(kSimFullLevel));
}

} // namespace

namespace {

// ---------------------------------------------------------------- lost, damaged and late replies

QStringList TreeTexts(const TMenuTree& tree)
{
    QStringList texts;
    tree.ForEachNode([&](TMenuNode* node) { texts << QString(node->Depth(), u' ') + node->Text(); });
    return texts;
}

struct LossyLinkCase
{
    const char* name;
    void (*setFaults)(SimFaults&);
};

class SessionStartOnALossyLink : public SessionOnSim, public testing::WithParamInterface<LossyLinkCase>
{
};

// Some replies lost or spoilt, at a fixed seed: the start rides them out and reads the very tree a
// healthy link gives, without a word to the user.
TEST_P(SessionStartOnALossyLink, ReadsTheSameTreeAsAHealthyLink)
{
    constexpr int kShortTimeout = 10; // the instrument answers at once
    const TReadSettingsChoice ticketMenuEntire{4, true};
    engine.SetReplyTimeoutTicks(kShortTimeout);
    Connect();
    prompts.readSettings = {ticketMenuEntire, ticketMenuEntire};
    prompts.passcodes = {QString("1111"), QString("1111")};
    ASSERT_TRUE(session.StartSession());
    const QStringList healthy = TreeTexts(tree);
    const qsizetype healthyRequests = sim->Requests().size();
    session.EndSession();

    SimFaults faults;
    GetParam().setFaults(faults);
    sim->Restart(SimOnPty::Fast(faults));
    sim->ClearRequests();
    prompts.shown.clear();
    EXPECT_TRUE(session.StartSession());
    EXPECT_EQ(TreeTexts(tree), healthy);
    EXPECT_EQ(prompts.texts(), (QStringList{"Read Instrument Settings", "Enter Passcode"}));
    EXPECT_GT(sim->Requests().size(), healthyRequests + 5); // what went astray was asked again
}

INSTANTIATE_TEST_SUITE_P(Faults, SessionStartOnALossyLink,
                         testing::Values(LossyLinkCase{"DroppedReplies", [](SimFaults& f) { f.dropRate = 0.3; }},
                                         LossyLinkCase{"DamagedAndMisdirectedReplies",
                                                       [](SimFaults& f) {
                                                           f.badCrcRate = 0.1;
                                                           f.garbageRate = 0.1;
                                                           f.wrongRegisterRate = 0.1;
                                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

// An instrument that answers one and a half time-outs late: its answers to earlier sends are not
// taken for refusals of the passcode, and the user learns what to change.
TEST_F(SessionOnSim, SlowInstrumentGetsThePasscodeOnceAndTheUserIsToldOfTheTimeOut)
{
    constexpr int kShortTimeout = 10;
    engine.SetReplyTimeoutTicks(kShortTimeout);
    SimFaults slow;
    slow.delayMs = kShortTimeout * kTickMs * 3 / 2;
    Connect(slow);
    const QString tooLate = TInstrumentSession::kAnswersTooLate.arg("0.1");
    prompts.passcodes = {QString("1111")};
    EXPECT_TRUE(session.CheckAccess(TAccessLevel::Safe));
    EXPECT_EQ(prompts.texts(), (QStringList{"Enter Passcode", tooLate}));

    // A session start stops at the identity, before it asks anything or reads a menu at that pace.
    prompts.shown.clear();
    EXPECT_FALSE(session.StartSession());
    EXPECT_EQ(prompts.texts(), QStringList{tooLate});
    EXPECT_TRUE(tree.IsEmpty());
}

} // namespace
