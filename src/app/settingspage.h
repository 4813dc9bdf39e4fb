#pragma once
// The Settings page: the tree of the instrument's menu read by a setup session, the editor pages
// beside it, and the switch that holds the instrument's saves back.

#include "app/mainpage.h"

class QPushButton;
class QTreeView;
class TInstrumentSession;
class TMenuTree;

class TSettingsPage : public TMainPage
{
    Q_OBJECT

public:
    TSettingsPage(QWidget* page, TInstrumentSession& session, TMenuTree& tree);

    // The session's menu has been read and is shown: its root opens.
    void ShowMenu();
    // The options allow holding the instrument's saves back: the switch shows.
    void SetSaveBlockAllowed(bool allowed);

private:
    TMenuTree& m_tree;
    QTreeView* tvMenuItems = nullptr;
    QPushButton* btnBlockSaveSettings = nullptr;
    QPushButton* btnSaveSettings = nullptr;
};
