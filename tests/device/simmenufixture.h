#pragma once
// A device model that reads the simulated instrument's menu into a settings tree.

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "device/device.h"
#include "device/menutree.h"
#include "tests/device/simexchange.h"

// Every node's text, indented by its depth.
inline QStringList AllTexts(const TMenuTree& tree)
{
    QStringList texts;
    tree.ForEachNode([&](TMenuNode* node) { texts << QString(node->Depth(), u' ') + node->Text(); });
    return texts;
}

class SimMenuTest : public testing::Test
{
protected:
    TDevice device;
    SimExchange link{device};
    SimInstrument& sim = link.sim;
    TMenuTree tree;

    // Reads the full setup menu whole, at the full setup level; the tree's texts.
    QStringList ReadFullSetup()
    {
        sim.OpenLevel(2);
        device.SetFullAccess(true);
        device.BuildMenuRoot(tree, 0x0011, true, "FULL SETUP");
        return AllTexts(tree);
    }
};
