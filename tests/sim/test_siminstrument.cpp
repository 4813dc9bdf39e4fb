// What every request gets: the identity registers, refusals of unknown registers and commands,
// and the reply's header.

#include <gtest/gtest.h>

#include "simrequests.h"

namespace {

TEST(SimInstrument, IdentityAnswersAsTheProgramChecksIt)
{
    SimInstrument sim;
    struct Case
    {
        const char* request;
        const char* data;
    };
    const Case cases[] = {
        {"20110001:", "00"},       // communications type the program serves
        {"20110003:", "N7-107"},   // model
        {"20110004:", "1.20"},     // software version
        {"20110005:", "1352972"},  // serial number 20261234, hexadecimal
        {"20050005:", "20261234"}, // ... and as the instrument shows it
        {"201100E0:", "1.20"},     // token version
        {"201100E1:", "01"},       // region
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataOf(sim, c.request), c.data) << c.request;
}

TEST(SimInstrument, RepliesKeepTheRequestsAddressByteAndRegister)
{
    SimInstrument sim;
    EXPECT_EQ(sim.HandleMessage("20110001:"), "20110001:00");
    EXPECT_EQ(sim.HandleMessage("05110001:"), "05110001:00") << "unit address 5, no flag bits";
    EXPECT_EQ(sim.HandleMessage("20110001:"), "20110001:00");
}

TEST(SimInstrument, RefusesWhatItDoesNotDo)
{
    SimInstrument sim;
    // Unknown register: " Feature Not implemented ", for the register asked about.
    EXPECT_EQ(sim.HandleMessage("20117777:"), "60117777:2000");
    // Identity is read-only.
    EXPECT_EQ(sim.HandleMessage("20120001:01"), "60120001:0100");
    EXPECT_EQ(sim.HandleMessage("20100005:"), "60100005:0100");
    // Not a message at all: nothing to answer for.
    EXPECT_FALSE(sim.HandleMessage("2011001").has_value());
    EXPECT_FALSE(sim.HandleMessage("20110001X").has_value());
}

TEST(SimInstrument, MenuChangedNoticeNeedsARegister)
{
    SimInstrument sim;
    EXPECT_EQ(sim.HandleMessage("201000EE:1200"), "201000EE:1200");
    EXPECT_EQ(sim.HandleMessage("201000EE:"), "601000EE:0040");
    EXPECT_EQ(sim.HandleMessage("201000EE:12000"), "601000EE:0040");
}

TEST(SimInstrument, SerialNumberAndRegionComeFromTheState)
{
    SimInstrument sim;
    QJsonObject state = sim.SaveState();
    state["identity"] = QJsonObject{{"serial", 1234}, {"region", "03"}};
    SimInstrument other;
    other.LoadState(state);
    EXPECT_EQ(DataOf(other, "20110005:"), "4D2");
    EXPECT_EQ(DataOf(other, "201100E1:"), "03");
}

} // namespace
