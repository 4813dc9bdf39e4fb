// The progress of menu reads against the simulated instrument: every item read is counted, a read
// made of several menus (the whole menu, "Expand All", the refresh of every number) counts as one
// from 1, and each read ends once.

#include <utility>
#include <vector>

#include <QObject>
#include <QString>
#include <gtest/gtest.h>

#include "device/settingseditor.h"
#include "tests/device/sessionfixture.h"

namespace {

class ReadProgressOnSim : public SessionOnSimFixture
{
protected:
    void SetUp() override
    {
        QObject::connect(&device, &TDevice::MenuReadProgress, [this](const QString& menu, int itemsRead) {
            if (reads.empty() || ended)
                reads.emplace_back();
            ended = false;
            reads.back().push_back({menu, itemsRead});
        });
        QObject::connect(&device, &TDevice::MenuReadEnded, [this] {
            ended = true;
            ++endings;
        });
        Connect();
        prompts.passcodes = {"1234"};
        ASSERT_TRUE(session.CheckAccess(TAccessLevel::Full));
        device.SetFullAccess(true);
    }
    // The counts of a read go 1, 2, 3, ...: none is skipped, none counted twice.
    static bool CountsFromOne(const std::vector<std::pair<QString, int>>& read)
    {
        for (size_t i = 0; i < read.size(); ++i)
            if (read[i].second != static_cast<int>(i) + 1)
                return false;
        return !read.empty();
    }
    int NodesBelowRoot() const
    {
        int nodes = -1;
        tree.ForEachNode([&](TMenuNode*) { ++nodes; });
        return nodes;
    }

    std::vector<std::vector<std::pair<QString, int>>> reads;
    bool ended = false;
    int endings = 0;
    TSettingsEditor editor{engine, device, tree, session, prompts};
};

TEST_F(ReadProgressOnSim, TheWholeMenuAndExpandAllEachCountEveryItemAsOneRead)
{
    ASSERT_TRUE(device.BuildMenuRoot(tree, 0x0011, true, "SETUP"));
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_TRUE(CountsFromOne(reads[0]));
    EXPECT_EQ(reads[0].back(), (std::pair<QString, int>{"SETUP", NodesBelowRoot()})); // the root's items come last
    EXPECT_EQ(reads[0].front().first, "BUILD"); // the first menu's items are read on the way
    EXPECT_EQ(endings, 1);

    // Read on demand, then "Expand All" from the root: one read, the menus' items and their own.
    ASSERT_TRUE(device.BuildMenuRoot(tree, 0x0011, false, "SETUP"));
    const int menus = tree.Root()->ChildCount();
    reads.clear();
    endings = 0;
    editor.ExpandAll(tree.Root());
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_TRUE(CountsFromOne(reads[0]));
    EXPECT_EQ(reads[0].back().second, NodesBelowRoot() - menus);
    EXPECT_EQ(endings, 1);
}

TEST_F(ReadProgressOnSim, TheRefreshOfEveryNumberIsCountedItemByItem)
{
    ASSERT_TRUE(device.BuildMenuRoot(tree, 0x0011, true, "SETUP"));
    int numbers = 0;
    tree.ForEachNode([&](TMenuNode* node) {
        if (node->Data() && node->Data()->Valid && MenuItemType::IsNumber(node->Data()->TypeNumber()))
            ++numbers;
    });
    TMenuNode* setpoints = tree.ChildWithRegister(tree.Root(), 0x1400);
    ASSERT_TRUE(setpoints);
    TMenuNode* value = tree.ChildWithRegister(setpoints, 0x1411); // SP1.VAL
    ASSERT_TRUE(value);
    editor.Select(value);
    reads.clear();
    endings = 0;
    // The item alone is read again (nothing else depends on it), and as the first change finds the
    // capacity's text new, every number of the tree after it.
    ASSERT_TRUE(editor.EnterNumber("50"));
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_TRUE(CountsFromOne(reads[0]));
    EXPECT_EQ(reads[0].back().second, numbers);
    EXPECT_EQ(endings, 1);
}

} // namespace
