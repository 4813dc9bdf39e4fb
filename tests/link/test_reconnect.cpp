// Connecting again after an unplug: the port watcher on a port list the test makes, and the link
// engine on a real pseudo-terminal reached through a symbolic link, which the test removes (the
// adapter pulled) and points at a new pseudo-terminal (plugged in again).

#include <memory>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/ptypeer.h"
#include "common/qtprinters.h"
#include "common/scriptedprompts.h"
#include "link/linkengine.h"
#include "link/portwatcher.h"
#include "link/reconnector.h"

namespace {

constexpr int kTickMs = 5;
constexpr int kIntervalMs = 20; // the watcher's readings; a second in the program

// Runs the event loop for `intervals` of the watcher's intervals, counted by a timer of its own.
void RunIntervals(int intervals)
{
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(kIntervalMs);
    EXPECT_TRUE(WaitUntil([&] { return ticks >= intervals; }));
}

// ---------------------------------------------------------------- the watcher

TEST(PortWatcher, EveryReadingThatListsThePortSaysSoUntilStopped)
{
    QStringList ports{"ttyS0"};
    int readings = 0;
    TPortWatcher watcher(kIntervalMs, [&](const QString& port) {
        EXPECT_EQ(port, "ttyUSB0");
        ++readings;
        return ports;
    });
    QSignalSpy back(&watcher, &TPortWatcher::PortBack);
    watcher.Watch("ttyUSB0");
    ASSERT_TRUE(WaitUntil([&] { return readings >= 3; }));
    EXPECT_TRUE(back.isEmpty());

    ports = {"ttyS0", "ttyUSB0"};
    ASSERT_TRUE(WaitUntil([&] { return back.size() >= 2; }));
    EXPECT_EQ(back[0][0].toString(), "ttyUSB0");
    watcher.Stop();
    const int stoppedAt = readings;
    RunIntervals(3);
    EXPECT_EQ(readings, stoppedAt);
}

// ---------------------------------------------------------------- the link, unplugged and plugged in again

// The user answers the question only after the watcher's interval has passed several times, as a
// user would: meanwhile no second question comes.
struct SlowUser : ScriptedPrompts
{
    TPromptAnswer Ask(TPromptKind kind, const QString& text, const QList<TPromptAnswer>& buttons,
                      const QString& caption) override
    {
        RunIntervals(5);
        return ScriptedPrompts::Ask(kind, text, buttons, caption);
    }
};

class Unplug : public testing::Test
{
protected:
    Unplug()
    {
        engine.SetReplyTimeoutTicks(10);
        PlugIn();
    }

    // A new adapter (a new pseudo-terminal) at the same path.
    void PlugIn()
    {
        peer = std::make_unique<PtyPeer>();
        QFile::remove(port);
        EXPECT_TRUE(QFile::link(peer->SlavePath(), port));
    }
    void Unplugged()
    {
        QFile::remove(port);
        peer->CloseMaster();
    }
    bool Connect()
    {
        TConnectionSettings settings;
        settings.portName = port;
        return engine.Connect(settings);
    }
    // The link talks to the adapter plugged in now.
    bool Talks()
    {
        peer->onRequest = [this](const PtyPeer::Request& r) { peer->Reply(r.text + "1"); };
        return engine.SendRegisterRequest(0x11, 0x0001, {}, TRequestFlag::WaitForReply);
    }
    TReconnector& Reconnector(bool automatic)
    {
        reconnector = std::make_unique<TReconnector>(
            engine, prompts, [automatic] { return automatic; }, kIntervalMs,
            [this](const QString& port) {
                ++readings;
                return AvailableSerialPorts(port);
            });
        return *reconnector;
    }

    QTemporaryDir dir;
    const QString port = dir.filePath("ttyN7");
    std::unique_ptr<PtyPeer> peer;
    SlowUser prompts;
    TLinkEngine engine{prompts, kTickMs};
    std::unique_ptr<TReconnector> reconnector;
    int readings = 0;
    const QString kLost = "The connection to the instrument on " + port + " was lost";
    const QString kQuestion = "The serial port " + port + " is there again. Connect to the instrument again?";
};

TEST_F(Unplug, PortBackIsOfferedOnceAndYesConnectsAgain)
{
    struct Case
    {
        const char* name;
        TPromptAnswer answer;
        bool connected;
    } cases[] = {{"yes", TPromptAnswer::Yes, true}, {"no", TPromptAnswer::No, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.shown.clear();
        readings = 0;
        Reconnector(false);
        ASSERT_TRUE(Connect());
        prompts.ExpectError(kLost);
        Unplugged();
        ASSERT_TRUE(WaitUntil([&] { return !engine.IsConnected() && readings >= 2; }));
        EXPECT_EQ(prompts.texts(), QStringList{kLost + ": the device went away (it was switched off, unplugged or "
                                                       "closed at its end)."});

        prompts.answers.push_back(c.answer);
        PlugIn();
        ASSERT_TRUE(WaitUntil([&] { return !reconnector->Watcher().Watching(); }));
        EXPECT_EQ(prompts.texts().size(), 2);
        EXPECT_EQ(prompts.texts().last(), kQuestion);
        EXPECT_EQ(engine.IsConnected(), c.connected);
        if (c.connected)
            EXPECT_TRUE(Talks());
        else
            RunIntervals(3); // no second offer in this outage
        EXPECT_EQ(prompts.texts().size(), 2);
    }
}

TEST_F(Unplug, AutomaticReconnectionAsksNothing)
{
    Reconnector(true);
    ASSERT_TRUE(Connect());
    prompts.ExpectError(kLost);
    QList<bool> changes;
    QObject::connect(&engine, &TLinkEngine::ConnectionChanged, [&](bool on) { changes << on; });
    Unplugged();
    ASSERT_TRUE(WaitUntil([&] { return readings >= 2; }));
    PlugIn();
    ASSERT_TRUE(WaitUntil([&] { return engine.IsConnected(); }));
    EXPECT_TRUE(Talks());
    EXPECT_EQ(changes, QList<bool>({false, true}));
    EXPECT_EQ(prompts.texts().size(), 1) << "only the loss was told";
    EXPECT_FALSE(reconnector->Watcher().Watching());
}

// A port listed again that cannot be opened (yet): a few tries, then the reason, once.
TEST_F(Unplug, PortListedButNotOpenableIsToldOnceAfterAFewTries)
{
    bool listed = false;
    TReconnector reconnector(
        engine, prompts, [] { return true; }, kIntervalMs,
        [&](const QString& p) {
            ++readings;
            return listed ? QStringList{p} : QStringList{};
        });
    ASSERT_TRUE(Connect());
    prompts.ExpectError(kLost);
    prompts.ExpectError("Could not open the serial port " + port);
    Unplugged();
    ASSERT_TRUE(WaitUntil([&] { return readings >= 2; }));
    listed = true; // the list names it, but there is no device behind the path
    ASSERT_TRUE(WaitUntil([&] { return !reconnector.Watcher().Watching(); }));
    EXPECT_GE(readings, 2 + TReconnector::kAutomaticTries);
    EXPECT_FALSE(engine.IsConnected());
    ASSERT_EQ(prompts.texts().size(), 2);
    EXPECT_TRUE(prompts.texts()[1].startsWith("Could not open the serial port " + port));
}

// Closed by the user, or a socket that could not connect: no watching.
TEST_F(Unplug, NothingIsWatchedAfterADisconnectOnPurpose)
{
    Reconnector(true);
    ASSERT_TRUE(Connect());
    engine.Disconnect();
    RunIntervals(3);
    EXPECT_FALSE(reconnector->Watcher().Watching());
    EXPECT_EQ(readings, 0);
    EXPECT_TRUE(prompts.texts().isEmpty());
}

} // namespace
