// The link engine against the simulated instrument, served on a real pseudo-terminal with the
// wire's speed emulated: the simulator's faults, the fast optical link, the port closing under
// the program, and the poll of the Display page.

#include <memory>

#include <gtest/gtest.h>

#include "common/ptypeer.h"
#include "common/qtprinters.h"
#include "common/scriptedprompts.h"
#include "common/simonpty.h"
#include "link/linkengine.h"
#include "sim/siminstrument.h"
#include "sim/simlink.h"

namespace {

constexpr int kTickMs = 5;
constexpr int kTimeout = 20; // ticks: 100 ms, room for the wire at 9600 baud
const QString kNotResponding = "Instrument not responding";

SimLinkOptions WithFaults(const SimFaults& faults, int baud = 9600)
{
    SimLinkOptions options;
    options.baud = baud;
    options.wireDelay = true;
    options.faults = faults;
    return options;
}

class LinkOnSim : public testing::Test
{
protected:
    LinkOnSim() { engine.SetReplyTimeoutTicks(kTimeout); }

    bool ConnectTo(SimOnPty& sim, TCableType cableType = TCableType::RS232)
    {
        TConnectionSettings settings;
        settings.portName = sim.peer.SlavePath();
        settings.baud = 9600;
        settings.cableType = cableType;
        return engine.Connect(settings);
    }

    SimInstrument instrument{7};
    ScriptedPrompts prompts;
    TLinkEngine engine{prompts, kTickMs};
};

// ---------------------------------------------------------------- the simulator's faults

struct FaultCase
{
    const char* name;
    SimFaults faults;
    bool result;
    int sends; // of the request
    QStringList boxes;
    bool endsAtOnce; // within one time-out
};

SimFaults Fault(void (*set)(SimFaults&))
{
    SimFaults f;
    set(f);
    return f;
}

class SimFault : public LinkOnSim, public testing::WithParamInterface<FaultCase>
{
};

TEST_P(SimFault, ReadOfTheCommsTypeRegister)
{
    const FaultCase& c = GetParam();
    for (const QString& box : c.boxes)
        prompts.ExpectError(box);
    SimOnPty sim(instrument, WithFaults(c.faults));
    ASSERT_TRUE(ConnectTo(sim));
    const qint64 start = engine.TickCount();
    EXPECT_EQ(engine.SendRegisterRequest(0x11, 0x0001, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors),
              c.result);
    const qint64 took = engine.TickCount() - start;
    if (c.endsAtOnce) {
        EXPECT_LT(took, kTimeout);
    } else {
        EXPECT_GE(took, 2 * kTimeout);
    }
    EXPECT_EQ(sim.peer.CountText("20110001:"), c.sends);
    EXPECT_EQ(prompts.texts(), c.boxes);
    if (c.result) {
        EXPECT_EQ(engine.ReplyMessage().DataText, "00");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SimFault,
    testing::Values(
        FaultCase{"Healthy", {}, true, 1, {}, true},
        FaultCase{"Silent", Fault([](SimFaults& f) { f.silent = true; }), false, 2, {kNotResponding}, false},
        FaultCase{"DroppedReplies", Fault([](SimFaults& f) { f.dropRate = 1; }), false, 2, {kNotResponding}, false},
        FaultCase{"ErrorReply",
                  Fault([](SimFaults& f) { f.errorRegisters[0x0001] = 0x1000; }),
                  false,
                  1,
                  {"Error :- Register 0001:  Access Denied "},
                  true},
        FaultCase{"ReplyForAnotherRegister",
                  Fault([](SimFaults& f) { f.wrongRegisterRate = 1; }),
                  false,
                  2,
                  {kNotResponding},
                  false},
        FaultCase{"BadCrc", Fault([](SimFaults& f) { f.badCrcRate = 1; }), false, 2, {kNotResponding}, false},
        FaultCase{"Garbage", Fault([](SimFaults& f) { f.garbageRate = 1; }), false, 2, {kNotResponding}, false},
        FaultCase{"SlowButInTime", Fault([](SimFaults& f) { f.delayMs = 30; }), true, 1, {}, true}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- fast optical link

TEST_F(LinkOnSim, FastOpticalLinkRunsAt57600AndFallsBackWhenTheInstrumentFallsSilent)
{
    SimOnPty sim(instrument, WithFaults({}));
    ASSERT_TRUE(ConnectTo(sim, TCableType::OpticalFast));
    // The change takes 16 ms on the wire at 9600 baud, longer than the test's short ticks.
    ASSERT_TRUE(WaitUntil([&] { return sim.link->Baud() == 57600; }));
    EXPECT_EQ(sim.peer.LineBaud(), 57600);
    EXPECT_TRUE(engine.SendRegisterRequest(0x11, 0x0001, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors));

    // The instrument stops answering (its port keeps the fast speed).
    SimFaults quiet;
    quiet.dropRate = 1;
    sim.Restart(WithFaults(quiet, 57600));
    prompts.ExpectError(kNotResponding);
    EXPECT_FALSE(engine.SendRegisterRequest(0x11, 0x0001, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors));
    EXPECT_EQ(prompts.texts(), QStringList{kNotResponding});
    EXPECT_EQ(sim.link->Baud(), 9600);
    EXPECT_EQ(sim.peer.LineBaud(), 9600);
}

// ---------------------------------------------------------------- the port closing under the program

TEST_F(LinkOnSim, PortClosingUnderTheProgramIsSurvived)
{
    SimFaults closing;
    closing.closeAfter = 2;
    auto sim = std::make_unique<SimOnPty>(instrument, WithFaults(closing));
    ASSERT_TRUE(ConnectTo(*sim));
    prompts.ExpectError("The connection to the instrument on " + sim->peer.SlavePath() + " was lost");
    EXPECT_TRUE(engine.SendRegisterRequest(0x11, 0x0001, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors));
    // The port closes right after its answer leaves: whether the answer or the closing comes
    // first, the request ends at once.
    const qint64 start = engine.TickCount();
    engine.SendRegisterRequest(0x11, 0x0003, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors);
    EXPECT_LT(engine.TickCount() - start, kTimeout);
    ASSERT_TRUE(WaitUntil([&] { return !engine.IsConnected(); }));
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(prompts.shown[0].text.startsWith("The connection to the instrument on"))
        << prompts.shown[0].text.toStdString();

    // Nothing hangs on the closed link, and a new connection works.
    EXPECT_FALSE(engine.SendRegisterRequest(0x11, 0x0001, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors));
    EXPECT_EQ(engine.TransactMessage("20110001:"), QString());
    sim = std::make_unique<SimOnPty>(instrument, WithFaults({}));
    ASSERT_TRUE(ConnectTo(*sim));
    EXPECT_EQ(engine.TransactMessage("20110001:"), "20110001:00");
    EXPECT_EQ(prompts.shown.size(), 1);
}

// ---------------------------------------------------------------- the poll

TEST_F(LinkOnSim, DisplayPagePollFeedsTheMimicAndTheMvPerVoltBar)
{
    // The poll runs as fast as the instrument answers: with the test's short ticks the wire must
    // be fast too, or the poll would outrun it.
    SimOnPty sim(instrument, WithFaults({}, 115200));
    ASSERT_TRUE(ConnectTo(sim));
    QStringList records;
    QList<double> mvPerVolt;
    QObject::connect(&engine, &TLinkEngine::DisplayData, [&](TPollMode mode, const QString& data) {
        EXPECT_EQ(mode, TPollMode::Display);
        records << data;
    });
    QObject::connect(&engine, &TLinkEngine::MvPerVolt, [&](TPollMode, double value) { mvPerVolt << value; });
    engine.SetPollMode(TPollMode::Display);
    ASSERT_TRUE(WaitUntil([&] { return records.size() >= 3 && mvPerVolt.size() >= 3; }));
    EXPECT_FALSE(records.first().isEmpty());
    EXPECT_GT(mvPerVolt.first(), 0.0); // the cell's dead load
    EXPECT_LT(mvPerVolt.first(), 3.2);

    // A waited request in between gets its own reply; the poll goes on afterwards.
    EXPECT_EQ(engine.TransactMessage("20110001:"), "20110001:00");
    const qsizetype before = records.size();
    ASSERT_TRUE(WaitUntil([&] { return records.size() > before; }));
    EXPECT_TRUE(prompts.shown.isEmpty());
}

} // namespace
