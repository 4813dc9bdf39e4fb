// The program beside n7sim when the instrument's port goes away and comes back: n7sim is ended
// (its pseudo-terminal and the link to it go, as a pulled USB adapter's port does) and a new n7sim
// serves the same path. The program says once that the connection was lost, then offers to
// connect again (or connects by itself with AutoReconnect=1), and the Display page shows the
// weight again; a setup session that was open is not resumed.

#include <QAction>
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "app/main.h"
#include "common/mainwindowfixture.h"
#include "common/qtprinters.h"
#include "device/session.h"
#include "device/sessionprompts.h"
#include "link/linkengine.h"
#include "mimic/lumMimicDisp.h"

namespace {

// AutoReconnect as given.
QByteArray Ini(bool automatic)
{
    return "[Options]\nFirstRun=0\nReadAllSettings=0\nAutoReconnect=" + QByteArray(automatic ? "1" : "0") +
           "\n[Comms]\nSerTimeout=20\n[Images]\nInstrument=panel.jpg\n";
}
const QStringList kN7sim{"--no-wire-delay"}; // the platform empty: its weight shows at once

TEST(UnplugOnN7sim, InstrumentBackOnItsPortIsConnectedAgainAndTheDisplayPageShowsTheWeight)
{
    struct Case
    {
        const char* name;
        bool automatic;
        bool session; // open when the port goes
    } cases[] = {{"asked", false, false}, {"automatic, during a session", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowRig rig;
        rig.Install(Ini(c.automatic));
        ASSERT_NO_FATAL_FAILURE(rig.StartN7sim(kN7sim));
        rig.OpenWindow(); // short ticks: the port list is read every ten
        const QString port = rig.dir.filePath("n7.link");
        ASSERT_NO_FATAL_FAILURE(rig.Connect(port));
        TLinkEngine& link = rig.Link();
        QSignalSpy records(&link, &TLinkEngine::DisplayData);
        auto* mimic = rig.Child<TLumMimicDisp>("MimicDisplay");
        // The weight shown: the same record for ten polls.
        auto settled = [&] {
            const qsizetype n = records.size();
            if (n < 10)
                return false;
            for (qsizetype i = n - 10; i < n; ++i)
                if (records[i].at(1) != records[n - 1].at(1))
                    return false;
            return true;
        };
        ASSERT_TRUE(WaitUntil(settled, 10000));
        const QString weightShown = records.last().at(1).toString();
        const QImage panel = mimic->grab().toImage();
        if (c.session) {
            rig.StartSession({0, false}, "1111");
            ASSERT_TRUE(rig.window->Session().SessionActive());
        }

        // The port goes: told once.
        const QString lost = "The connection to the instrument on " + port + " was lost";
        rig.prompts.ExpectError(lost);
        rig.n7sim->Stop();
        ASSERT_TRUE(WaitUntil([&] { return !link.IsConnected(); }));
        EXPECT_FALSE(rig.window->Session().SessionActive());
        EXPECT_NE(mimic->grab().toImage(), panel) << "the display went blank";

        // It comes back.
        if (!c.automatic)
            rig.prompts.answers.push_back(TPromptAnswer::Yes);
        records.clear();
        ASSERT_NO_FATAL_FAILURE(rig.StartN7sim(kN7sim));
        ASSERT_TRUE(WaitUntil([&] { return link.IsConnected(); }, 5000));
        QStringList told{"Connection Settings"};
        if (c.session)
            told << "Read Instrument Settings"
                 << "Enter Passcode";
        told << lost + ": the device went away (it was switched off, unplugged or closed at its end).";
        if (!c.automatic)
            told << "The serial port " + port + " is there again. Connect to the instrument again?";
        EXPECT_EQ(rig.prompts.texts(), told);

        // The Display page polls again and shows the weight as before; no session was started.
        EXPECT_EQ(link.PollMode(), TPollMode::Display);
        ASSERT_TRUE(WaitUntil([&] { return !records.isEmpty() && records.last().at(1) == weightShown; }, 10000));
        EXPECT_TRUE(WaitUntil([&] { return mimic->grab().toImage() == panel; }));
        EXPECT_FALSE(rig.window->Session().SessionActive());
        EXPECT_FALSE(rig.Action("tbEndSession")->isEnabled());
        EXPECT_TRUE(rig.prompts.passcodes.empty());
        rig.EndProgram();
    }
}

} // namespace
