// The instrument's clock as the program's clock dialog sets and shows it.

#include <gtest/gtest.h>

#include "sim/simclock.h"
#include "simrequests.h"

namespace {

// Each test gets a fresh default instrument. Error gives a request's error bits, 0 when accepted,
// and Text reads the clock as one date-and-time string.
class SimClockTest : public ::testing::Test
{
protected:
    SimInstrument sim;

    quint32 Error(const QString& request) { return ErrorOf(sim, request); }
    QString Text() { return DataOf(sim, "20110150:"); }
};

TEST_F(SimClockTest, SettingTheClockAsTheProgramDoes)
{
    // 5 March 2026 at 14:07, in the program's order: year, month, day, hour, minute.
    for (const char* request : {"20120154:7EA", "20120153:3", "20120152:5", "20120155:E", "20120156:7"})
        ASSERT_EQ(Error(request), 0u) << request;
    EXPECT_EQ(Text(), "05/03/2026 14:07:00");

    // The clock runs with the instrument's own time.
    Wait(sim, 65'500);
    EXPECT_EQ(Text(), "05/03/2026 14:08:05");
    EXPECT_EQ(DataOf(sim, "20110156:"), "8");
    // The year reads back in hex, as written (0x7EA is 2026), while the 2005 form gives it in
    // decimal.
    EXPECT_EQ(DataOf(sim, "20110154:"), "7EA");
    EXPECT_EQ(DataOf(sim, "20050154:"), "2026");
}

TEST_F(SimClockTest, FieldsOutsideTheirRangeAreRefused)
{
    ASSERT_EQ(Error("20120153:4"), 0u); // April: 30 days
    struct Case
    {
        const char* request;
        quint32 error;
    };
    // Values above a field's range answer 0x0400 and values below it 0x0800.
    const Case cases[] = {
        {"20120152:1F", 0x0400},                                                     // 31 April
        {"20120152:0", 0x0800},  {"20120153:D", 0x0400},   {"20120154:7CF", 0x0800}, // 1999
        {"20120155:18", 0x0400},                                                     // hour 24
        {"20120156:3C", 0x0400},                                                     // minute 60
        {"20120156:", 0x0040},   {"20120156:1:2", 0x0040}, {"20120150:1", 0x0100},   // the text is read-only
    };
    for (const Case& c : cases)
        EXPECT_EQ(Error(c.request), c.error) << c.request;
}

TEST_F(SimClockTest, MonthChangeKeepsTheDayInsideTheMonth)
{
    for (const char* request : {"20120154:7EA", "20120153:1", "20120152:1F"}) // 31 January 2026
        ASSERT_EQ(Error(request), 0u) << request;
    // Changing 31 January to February clamps the day to 28 instead of refusing the month.
    ASSERT_EQ(Error("20120153:2"), 0u);
    EXPECT_TRUE(Text().startsWith("28/02/2026")) << Text().toStdString();
    ASSERT_EQ(Error("20120152:1D"), 0x0400u) << "2026 is no leap year";
}

TEST_F(SimClockTest, SettingNeedsTheDateAndTimeLevelOnceItIsGuarded)
{
    // Once an operator passcode is set, closing the levels guards the clock writes.
    ASSERT_EQ(Error("201200D2:7"), 0u); // the operator passcode becomes 7
    sim.CloseLevels();
    EXPECT_EQ(Error("20120155:9"), 0x1000u);
    EXPECT_EQ(Error("20110150:"), 0u) << "reading the clock needs no level";
    // Entering passcode 7 opens the level that the clock writes need.
    ASSERT_EQ(Error("2012001B:7"), 0u);
    EXPECT_EQ(Error("20120155:9"), 0u);
}

TEST_F(SimClockTest, TheClockKeepsItsDistanceFromTheComputerAcrossRuns)
{
    auto* clock = sim.Module<SimClock>();
    // Sets the clock three days behind the computer; the saved state must keep that distance, not
    // the absolute time.
    clock->SetNow(QDateTime::currentDateTime().addDays(-3));
    SimInstrument next;
    next.LoadState(sim.SaveState());
    const qint64 distance = next.Module<SimClock>()->Now().secsTo(clock->Now());
    // Two seconds of slack cover the time between reading the two clocks.
    EXPECT_LE(std::abs(distance), 2);
}

} // namespace
