#pragma once
// The settings editor on a setup session against the simulated instrument: the base of the editor
// and product tests. Select opens the menus on a path as a user would and shows the item.

#include <QString>
#include <gtest/gtest.h>

#include "device/settingseditor.h"
#include "tests/device/sessionfixture.h"

class EditorOnSim : public SessionOnSimFixture
{
protected:
    // A session at `level` with the setup menu read lazily: each menu holds a "..." until opened.
    void Open(TAccessLevel level, const QString& passcode)
    {
        Connect();
        prompts.passcodes = {passcode};
        ASSERT_TRUE(session.CheckAccess(level));
        device.SetFullAccess(level == TAccessLevel::Full);
        device.BuildMenuRoot(tree, 0x0011, false, "SETUP");
        prompts.shown.clear();
    }
    // The node of "MENU/ITEM", its menu opened on the way; the editor shows it.
    TMenuNode* Select(const QString& path)
    {
        TMenuNode* node = tree.Root();
        for (const QString& name : path.split(u'/')) {
            editor.Expand(node);
            TMenuNode* next = nullptr;
            for (int i = 0; i < node->ChildCount() && !next; ++i) {
                if (node->Child(i)->Data() && node->Child(i)->Data()->Name == name)
                    next = node->Child(i);
            }
            EXPECT_TRUE(next) << path.toStdString();
            if (!next)
                return nullptr;
            node = next;
        }
        editor.Select(node);
        return node;
    }
    TSettingsEditor editor{engine, device, tree, session, prompts};
};
