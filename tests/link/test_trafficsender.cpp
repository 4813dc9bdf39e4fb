// The list sender of the traffic window, stepped tick by tick: the first send on the third tick,
// one line at a time as soon as the previous one is answered, resends 100 ticks apart, and the end
// after four unanswered sends.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "common/qtprinters.h"
#include "common/scriptedprompts.h"
#include "link/trafficsender.h"

namespace {

const QString kNotResponding = "Instrument not Responding";

class TrafficSender : public ::testing::Test
{
protected:
    // Steps `n` ticks.
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            sender.Tick();
    }

    ScriptedPrompts prompts;
    QStringList sent;
    TTrafficSender sender{prompts, [this](const QString& line) { sent << line; }, 0};
    QSignalSpy finished{&sender, &TTrafficSender::Finished};
};

TEST_F(TrafficSender, EmptyListEndsWithOkOnTheThirdTick)
{
    sender.Load({}, {});
    sender.Start();
    Ticks(2);
    EXPECT_TRUE(sender.Running());
    EXPECT_EQ(finished.count(), 0);
    Ticks(1);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished[0][0].toBool(), true);
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(TrafficSender, SendsEachLineOnceThePreviousIsAnswered)
{
    sender.Load({"20120100:0001", "20120101:0002"}, {"first ", "second "}, "20110009:");
    EXPECT_EQ(sender.ProgressMaximum(), 3);
    sender.Start();
    Ticks(3);
    EXPECT_EQ(sent, QStringList{"20110009:"});
    Ticks(50); // no answer yet: no second line
    EXPECT_EQ(sent.size(), 1);

    // The answer sends the next line at once, not on the next tick.
    sender.OnLine("20110009:0042");
    EXPECT_EQ(sent.last(), "20120100:0001");
    Ticks(1);
    EXPECT_EQ(sent.size(), 2);
    // An error reply moves on too, without being resent, and is not added to the label.
    sender.OnLine("60120100:1000");
    EXPECT_EQ(sent.last(), "20120101:0002");
    sender.OnLine("20120101:0002");
    EXPECT_EQ(finished.count(), 0);
    Ticks(1);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished[0][0].toBool());
    EXPECT_EQ(sent.size(), 3);
    EXPECT_EQ(sender.Labels(), (QStringList{"20110009:0042", "first ", "second 20120101:0002"}));
    EXPECT_EQ(sender.Progress(), 3);
    EXPECT_TRUE(sender.ReplyMessage().Register == 0x0101);
}

TEST_F(TrafficSender, GivesUpAfterFourUnansweredSends)
{
    prompts.ExpectError(kNotResponding);
    sender.Load({"20120100:0001", "20120101:0002"}, {});
    sender.Start();
    Ticks(3);
    for (int send = 2; send <= 4; ++send) {
        Ticks(100);
        EXPECT_EQ(sent.size(), send - 1);
        Ticks(1);
        EXPECT_EQ(sent.size(), send);
    }
    EXPECT_EQ(sent, QStringList(4, "20120100:0001"));
    // The fourth send gets its full wait too before the transfer ends.
    Ticks(100);
    EXPECT_TRUE(prompts.shown.isEmpty());
    Ticks(1);
    EXPECT_EQ(prompts.texts(), QStringList{kNotResponding});
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished[0][0].toBool());
    EXPECT_FALSE(sender.Running());
    EXPECT_TRUE(sender.Lines().isEmpty());
    Ticks(300);
    EXPECT_EQ(sent.size(), 4);
    EXPECT_EQ(prompts.shown.size(), 1);
}

TEST_F(TrafficSender, AnAnswerToTheFourthSendStillCounts)
{
    sender.Load({"20120100:0001", "20120101:0002"}, {});
    sender.Start();
    Ticks(3 + 3 * 101);
    EXPECT_EQ(sent.size(), 4);
    Ticks(90);
    sender.OnLine("20120100:0001");
    EXPECT_EQ(sent.last(), "20120101:0002");
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(TrafficSender, EveryLineAdvancesTheProgressAndCancelEndsTheTransfer)
{
    sender.Load({"20120100:0001", "20120101:0002"}, {});
    sender.Start();
    sender.OnLine("garbage that answers nothing"); // nothing awaited yet
    EXPECT_EQ(sender.Progress(), 1);
    EXPECT_EQ(sender.NextIndex(), 0);
    Ticks(1); // the line put the countdown to 0: the first line goes out at once
    EXPECT_EQ(sent.size(), 1);

    sender.Cancel();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished[0][0].toBool());
    EXPECT_TRUE(sender.Lines().isEmpty());
    Ticks(200);
    EXPECT_EQ(sent.size(), 1);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

} // namespace
