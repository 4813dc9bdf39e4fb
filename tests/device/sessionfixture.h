#pragma once
// The link, the device model, the settings tree and the session against the simulated instrument
// on a pseudo-terminal, with short ticks: the base of the session and settings editor tests.

#include <memory>

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "common/scriptedprompts.h"
#include "common/simonpty.h"
#include "device/device.h"
#include "device/menutree.h"
#include "device/session.h"
#include "link/linkengine.h"

class SessionOnSimFixture : public testing::Test
{
protected:
    static constexpr int kTickMs = 10;
    static constexpr int kTimeout = 30; // ticks

    SessionOnSimFixture() { engine.SetReplyTimeoutTicks(kTimeout); }

    void Connect(const SimFaults& faults = {})
    {
        sim = std::make_unique<SimOnPty>(instrument, SimOnPty::Fast(faults));
        TConnectionSettings settings;
        settings.portName = sim->peer.SlavePath();
        ASSERT_TRUE(engine.Connect(settings));
        device.SetOnExchange([this](const QString& text) { return engine.TransactMessage(text); });
    }
    // The writes of register `reg` (all writes when empty), as "register:data".
    QStringList Writes(const QString& reg = {}) const
    {
        QStringList out;
        for (const QString& text : sim->Requests("2012" + reg))
            out << text.mid(4);
        return out;
    }

    SimInstrument instrument{3};
    std::unique_ptr<SimOnPty> sim;
    ScriptedPrompts prompts;
    TLinkEngine engine{prompts, kTickMs};
    TDevice device;
    TMenuTree tree;
    TInstrumentSession session{engine, device, tree, prompts};
};
