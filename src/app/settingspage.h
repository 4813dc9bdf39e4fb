#pragma once
// The Settings page: the tree of the instrument's menu read by a setup session, the editor pages
// beside it, and the switch that holds the instrument's saves back. The settings editor and the
// product flow (widget-free, in src/device) do the work; the page forwards the user's actions to
// them and shows what they report.

#include <functional>

#include <QModelIndex>
#include <QString>

#include "app/mainpage.h"
#include "device/producteditor.h"
#include "device/settingseditor.h"

class QAction;
class QMenu;
class QPushButton;
class QTreeView;
class TDevice;
class TInstrumentSession;
class TMenuNode;
class TMenuTree;
class TAppPrompts;
class TSettingsEditorPages;
class TTicketEditor;

class TSettingsPage : public TMainPage
{
    Q_OBJECT

public:
    // `translate` gives a program text in the user's language; `ticket` is the ticket editor that
    // "Edit" opens over a print format.
    TSettingsPage(QWidget* page, TLinkEngine& link, TDevice& device, TMenuTree& tree, TInstrumentSession& session,
                  TAppPrompts& prompts, TTicketEditor& ticket, std::function<QString(const QString&)> translate);

    // The session's menu has been read and is shown: its root opens.
    void ShowMenu();
    // The options allow holding the instrument's saves back: the switch shows.
    void SetSaveBlockAllowed(bool allowed);
    TSettingsEditor& Editor() { return m_editor; }

    void Activated() override;
    void SessionChanged(bool open, bool full) override;

private:
    // The user's actions on the tree.
    void tvMenuItemsChange(const QModelIndex& current);
    void tvMenuItemsExpanding(const QModelIndex& index);
    void tvMenuItemsMouseDown(const QPoint& position);
    void tvMenupopupExpandClick();
    void tvMenuPopupRefreshClick();
    // The user's actions on the editor pages.
    void CbxOptionsChg(int position);
    void BtnNumOKClick();
    void btnStringOKClick();
    void btnEditClick();
    void BtnStringTestClick();
    void BtnStringTestOkClick();
    void ConnectEditorPages();
    void CreatePopupMenu();

    // Runs one action of the user unless another one is still under way (it waits for the
    // instrument meanwhile, with the window alive); the tree then shows the editor's selection.
    void Run(const std::function<void()>& action);
    // Selects or opens a node in the view as the editor asks, without that counting as the user's action.
    void ShowSelected(TMenuNode* node);
    void ShowExpanded(TMenuNode* node);
    TMenuNode* CurrentNode() const;

    TLinkEngine& m_link;
    TMenuTree& m_tree;
    TAppPrompts& m_prompts;
    TTicketEditor& m_ticket;
    TSettingsEditor m_editor;
    TProductEditor m_products;
    bool m_running = false;

    QTreeView* tvMenuItems = nullptr;
    QMenu* PopuptvMenu = nullptr;
    QAction* tvMenupopupExpand = nullptr;
    QAction* tvMenuPopupRefresh = nullptr;
    TSettingsEditorPages* m_pages = nullptr;
    QPushButton* btnBlockSaveSettings = nullptr;
    QPushButton* btnSaveSettings = nullptr;
};
