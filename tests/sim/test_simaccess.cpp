// Passcode levels, passcode settings, the setup session and its time-out, saving, restart, default
// and factory settings, as the program's session flows use them.

#include <QJsonArray>
#include <gtest/gtest.h>

#include "simrequests.h"

namespace {

constexpr quint32 kAccessDenied = 0x1000;
constexpr quint32 kSessionTimedOut = 0x0010;

class SimAccessTest : public ::testing::Test
{
protected:
    SimInstrument sim{7};

    quint32 Error(const QString& request) { return ErrorOf(sim, request); }
    // The level registers as the program's access check reads them: open when the read is plain.
    bool FullOpen() { return Error("20110019:") == 0; }
    bool SafeOpen() { return Error("2011001A:") == 0; }
};

TEST_F(SimAccessTest, PasscodeFlowOpensTheLevelAndTheOnesBelow)
{
    EXPECT_EQ(Error("20110019:"), kAccessDenied);
    EXPECT_EQ(Error("2011001A:"), kAccessDenied);

    // A wrong passcode is refused and leaves the level closed; the delivered one (1234) opens it.
    EXPECT_EQ(Error("20120019:1"), kAccessDenied);
    EXPECT_FALSE(FullOpen());
    EXPECT_EQ(Error("20120019:4D2"), 0u);
    EXPECT_TRUE(FullOpen());
    EXPECT_TRUE(SafeOpen()) << "the full level includes the safe level";

    // The full passcode also opens the safe level on its own register; the safe one (1111) not the full.
    sim.CloseLevels();
    EXPECT_EQ(Error("2012001A:4D2"), 0u);
    sim.CloseLevels();
    EXPECT_EQ(Error("2012001A:457"), 0u);
    EXPECT_TRUE(SafeOpen());
    EXPECT_FALSE(FullOpen());
    EXPECT_EQ(Error("20120019:457"), kAccessDenied);
}

TEST_F(SimAccessTest, LockWithTheInvertedPasscodeClosesEachLevel)
{
    // Closed levels do not give their passcodes away.
    EXPECT_EQ(Error("201100D0:"), kAccessDenied);
    ASSERT_EQ(Error("20120019:4D2"), 0u);

    // The program's lock: read the passcode, write it back with its low byte inverted.
    EXPECT_EQ(DataOf(sim, "201100D0:"), "4D2");
    EXPECT_EQ(DataOf(sim, "201100D1:"), "457");
    Ask(sim, "20120019:042D");
    Ask(sim, "2012001A:04A8");
    EXPECT_FALSE(FullOpen());
    EXPECT_FALSE(SafeOpen());
}

TEST_F(SimAccessTest, OperatorLevelWithoutPasscodeIsAlwaysOpen)
{
    EXPECT_EQ(Error("2011001B:"), 0u);
    EXPECT_EQ(DataOf(sim, "201100D2:"), "0");
    // Giving it a passcode guards it: after a save (which closes levels) the passcode is asked for.
    Ask(sim, "201200D2:7");
    Ask(sim, "20100010:");
    EXPECT_EQ(Error("2011001B:"), kAccessDenied);
    EXPECT_EQ(Error("2012001B:7"), 0u);
}

TEST_F(SimAccessTest, PasscodeSettingsNeedTheirLevelAndStayInRange)
{
    EXPECT_EQ(Error("201200D1:D05"), kAccessDenied);
    ASSERT_EQ(Error("2012001A:457"), 0u);
    EXPECT_EQ(Error("201200D0:1"), kAccessDenied) << "the full passcode needs the full level";
    EXPECT_EQ(Error("201200D1:F4240"), 0x0400u) << "seven digits cannot be typed";
    EXPECT_EQ(Error("201200D1:12G"), 0x0040u);

    const Tcommsobj changed = Ask(sim, "201200D1:D05"); // 3333
    EXPECT_FALSE(changed.ErrorFlag);
    EXPECT_EQ(DataOf(sim, "200500D1:"), "3333") << "formatted read gives the digits as typed";
    Ask(sim, "20100010:");
    EXPECT_EQ(Error("2012001A:457"), kAccessDenied) << "the old passcode no longer opens";
    EXPECT_EQ(Error("2012001A:D05"), 0u);
}

TEST_F(SimAccessTest, SessionTimesOutWithoutRefreshAndSaysSo)
{
    ASSERT_EQ(Error("201200EF:FF"), 0u);
    ASSERT_EQ(Error("20120019:4D2"), 0u);
    EXPECT_EQ(DataOf(sim, "201100EF:"), "FF");

    // Refreshes within the time-out keep the session and the level.
    for (int i = 0; i < 4; ++i) {
        Wait(sim, 25000);
        ASSERT_EQ(Error("201200EF:FF"), 0u);
    }
    EXPECT_TRUE(FullOpen());

    // Thirty seconds of silence: the session ends, access goes, and the refusal tells why.
    Wait(sim, 30000);
    EXPECT_EQ(DataOf(sim, "201100EF:"), "01");
    const Tcommsobj refused = Ask(sim, "20110019:");
    EXPECT_EQ(refused.DataValue, kAccessDenied | kSessionTimedOut);
    EXPECT_EQ(refused.ErrorText(), " Session Timed Out ");
    EXPECT_EQ(Error("201100D0:"), kAccessDenied | kSessionTimedOut);

    // A new session starts clean: a closed level is plainly denied again.
    ASSERT_EQ(Error("201200EF:FF"), 0u);
    EXPECT_EQ(Error("20110019:"), kAccessDenied);
}

TEST_F(SimAccessTest, SessionControlValues)
{
    EXPECT_EQ(Error("201200EF:FF"), 0u);
    EXPECT_EQ(Error("201200EF:02"), 0x0200u);
    EXPECT_EQ(Error("201200EF:"), 0x0040u);
    EXPECT_EQ(Error("201000EF:"), 0x0100u);
    ASSERT_EQ(Error("20120019:4D2"), 0u);
    EXPECT_EQ(Error("201200EF:01"), 0u);
    EXPECT_EQ(DataOf(sim, "201100EF:"), "01");
    // Ending the session leaves access to the program's save and lock that follow.
    EXPECT_TRUE(FullOpen());
    Wait(sim, 60000);
    EXPECT_TRUE(FullOpen()) << "no session, so nothing times out";
}

TEST_F(SimAccessTest, SaveClosesOpenLevelsAndStoresTheState)
{
    QJsonObject stored;
    int stores = 0;
    sim.SetStore([&](const QJsonObject& state) {
        stored = state;
        ++stores;
        return true;
    });
    ASSERT_EQ(Error("20120019:4D2"), 0u);
    Ask(sim, "201200D0:929"); // 2345
    EXPECT_EQ(Error("20100010:"), 0u);
    EXPECT_EQ(stores, 1);
    EXPECT_EQ(stored.value("passcodes").toArray().at(2).toInteger(), 2345);
    EXPECT_FALSE(FullOpen());
    EXPECT_FALSE(SafeOpen());
    EXPECT_EQ(Error("20110010:"), 0x0100u) << "save is a command, not a value";

    // A store that fails is reported as a failed save; access closes all the same.
    sim.SetStore([](const QJsonObject&) { return false; });
    ASSERT_EQ(Error("20120019:929"), 0u);
    const Tcommsobj failed = Ask(sim, "20100010:");
    EXPECT_EQ(failed.DataValue, 0x0080u);
    EXPECT_EQ(failed.ErrorText(), " Save Settings Failed ");
    EXPECT_FALSE(FullOpen());
}

TEST_F(SimAccessTest, DefaultsKeepPasscodesFactorySettingsRestoreThem)
{
    EXPECT_EQ(Error("20100007:"), kAccessDenied);
    EXPECT_EQ(Error("2010006F:"), kAccessDenied);

    ASSERT_EQ(Error("20120019:4D2"), 0u);
    Ask(sim, "201200D0:929");
    Ask(sim, "201200D1:D05");
    EXPECT_EQ(Error("2010006F:"), 0u) << "still open: the level was opened before the change";
    EXPECT_EQ(DataOf(sim, "201100D0:"), "4D2");
    EXPECT_EQ(DataOf(sim, "201100D1:"), "457");

    Ask(sim, "201200D1:D05");
    sim.CloseLevels();
    ASSERT_EQ(Error("2012001A:D05"), 0u);
    EXPECT_EQ(Error("2010006F:"), kAccessDenied) << "factory settings need the full level";
    EXPECT_EQ(Error("20100007:"), 0u);
    EXPECT_EQ(DataOf(sim, "201100D1:"), "D05") << "default settings keep the passcodes";
}

TEST_F(SimAccessTest, RestartClosesAccessAndEndsTheSession)
{
    ASSERT_EQ(Error("201200EF:FF"), 0u);
    ASSERT_EQ(Error("20120019:4D2"), 0u);
    EXPECT_EQ(Error("20100016:"), 0u);
    EXPECT_FALSE(FullOpen());
    EXPECT_EQ(DataOf(sim, "201100EF:"), "01");
}

TEST_F(SimAccessTest, PasscodesSurviveInTheState)
{
    ASSERT_EQ(Error("20120019:4D2"), 0u);
    Ask(sim, "201200D0:929");
    Ask(sim, "201200D2:5");

    SimInstrument next(7);
    next.LoadState(sim.SaveState());
    EXPECT_EQ(ErrorOf(next, "20120019:4D2"), kAccessDenied);
    EXPECT_EQ(ErrorOf(next, "20120019:929"), 0u);
    EXPECT_EQ(ErrorOf(next, "2011001B:"), 0u) << "opening full opens the operator level too";
    next.CloseLevels();
    EXPECT_EQ(ErrorOf(next, "2011001B:"), kAccessDenied);
}

} // namespace
