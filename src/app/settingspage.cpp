/*
 * Builds the Settings page: a tree view over the menu tree, the stack of editor pages beside it,
 * and two buttons that block and allow the instrument's saves. The user's actions on the tree, its
 * popup menu and the editor pages all go through Run, which hands them to the settings editor or
 * the product editor and then moves the tree to the editor's selection. m_running is the shared
 * guard: while it is set, new actions are dropped. Changes the page makes to the view itself also
 * set it, so the view's own signals do not come back as new actions. The editor reports through
 * ViewChanged, NodeSelected and NodeExpanded, which refill the pages and move the tree.
 */
#include "app/settingspage.h"

#include <algorithm>

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTreeView>

#include "app/appprompts.h"
#include "app/settingseditorpages.h"
#include "device/menutree.h"
#include "device/session.h"
#include "link/linkengine.h"
#include "ticket/ticketeditor.h"

namespace {

QPushButton* NewButton(const char* name, const QString& text, const QString& hint, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    return button;
}

} // namespace

TSettingsPage::TSettingsPage(QWidget* page, TLinkEngine& link, TDevice& device, TMenuTree& tree,
                             TInstrumentSession& session, TAppPrompts& prompts, TTicketEditor& ticket,
                             std::function<QString(const QString&)> translate)
    : TMainPage(page, TPollMode::None), m_link(link), m_tree(tree), m_prompts(prompts), m_ticket(ticket),
      m_editor(link, device, tree, session, prompts, this), m_products(link, device, m_editor, prompts)
{
    tvMenuItems = new QTreeView(page);
    tvMenuItems->setObjectName("tvMenuItems");
    // The view shows the menu tree model directly; the handlers map its indexes to nodes with
    // NodeAt and back with IndexOf.
    tvMenuItems->setModel(&tree);
    tvMenuItems->setHeaderHidden(true);
    tvMenuItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvMenuItems->setAccessibleName("Instrument settings");
    tvMenuItems->setToolTip("The instrument's settings menu");
    QFont fixed("Courier New");
    fixed.setStyleHint(QFont::TypeWriter);
    tvMenuItems->setFont(fixed);
    // With the custom policy, a right click emits customContextMenuRequested, which is handled by
    // tvMenuItemsMouseDown instead of a default menu.
    tvMenuItems->setContextMenuPolicy(Qt::CustomContextMenu);
    // Called after the tree view exists, because the popup menu is parented to it.
    CreatePopupMenu();

    // The translate function moves into the page stack; the Settings page keeps no copy of it.
    m_pages = new TSettingsEditorPages(page, std::move(translate));
    btnBlockSaveSettings = NewButton("btnBlockSaveSettings", "Temporarily block indicator save/initialise",
                                     "Keep the instrument from saving or initialising while you change settings", page);
    btnSaveSettings = NewButton("btnSaveSettings", "Allow indicator save/initialise",
                                "Let the instrument save and initialise again", page);
    // Allow starts disabled. From then on the SavesBlockedChanged handler below keeps just one of
    // the two buttons enabled.
    btnSaveSettings->setEnabled(false);
    connect(btnBlockSaveSettings, &QPushButton::clicked, &session, &TInstrumentSession::BlockSaves);
    connect(btnSaveSettings, &QPushButton::clicked, &session, &TInstrumentSession::AllowSaves);
    connect(&session, &TInstrumentSession::SavesBlockedChanged, this, [this](bool blocked) {
        btnBlockSaveSettings->setEnabled(!blocked);
        btnSaveSettings->setEnabled(blocked);
    });

    auto* editor = new QVBoxLayout;
    editor->addWidget(m_pages, 1);
    editor->addWidget(btnBlockSaveSettings);
    editor->addWidget(btnSaveSettings);
    auto* layout = new QHBoxLayout(page);
    // The stretch factors 3 and 2 give the tree three fifths of the width and the editor two
    // fifths.
    layout->addWidget(tvMenuItems, 3);
    layout->addLayout(editor, 2);

    // currentChanged fires for mouse and keyboard moves alike, so either of them selects a node in
    // the editor.
    connect(tvMenuItems->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TSettingsPage::tvMenuItemsChange);
    connect(tvMenuItems, &QTreeView::expanded, this, &TSettingsPage::tvMenuItemsExpanding);
    connect(tvMenuItems, &QWidget::customContextMenuRequested, this, &TSettingsPage::tvMenuItemsMouseDown);
    // Each view change refills the pages from the editor's whole current view.
    connect(&m_editor, &TSettingsEditor::ViewChanged, this, [this] { m_pages->Show(m_editor.View()); });
    connect(&m_editor, &TSettingsEditor::NodeSelected, this, &TSettingsPage::ShowSelected);
    connect(&m_editor, &TSettingsEditor::NodeExpanded, this, &TSettingsPage::ShowExpanded);
    ConnectEditorPages();
    // While a string test runs, what the instrument sends is its output.
    connect(&link, &TLinkEngine::TraceFlushed, this, [this](const QString& received) {
        // The output reaches the memo only while the link polls in StringTest mode, which
        // Activated restores when the user comes back to this page.
        if (m_link.PollMode() == TPollMode::StringTest)
            m_pages->AppendStringTest(received);
    });
}

void TSettingsPage::CreatePopupMenu()
{
    // The actions belong to the page, so that the window's translation reaches them.
    tvMenupopupExpand = new QAction("Expand All", Page());
    tvMenupopupExpand->setObjectName("tvMenupopupExpand");
    tvMenupopupExpand->setToolTip("Read and open every menu below this one");
    tvMenuPopupRefresh = new QAction("Refresh", Page());
    tvMenuPopupRefresh->setObjectName("tvMenuPopupRefresh");
    tvMenuPopupRefresh->setToolTip("Read this menu again from the instrument");
    // Parented to the tree view, so the menu is deleted along with it.
    PopuptvMenu = new QMenu(tvMenuItems);
    PopuptvMenu->setObjectName("PopuptvMenu");
    PopuptvMenu->addAction(tvMenupopupExpand);
    PopuptvMenu->addAction(tvMenuPopupRefresh);
    connect(tvMenupopupExpand, &QAction::triggered, this, &TSettingsPage::tvMenupopupExpandClick);
    connect(tvMenuPopupRefresh, &QAction::triggered, this, &TSettingsPage::tvMenuPopupRefreshClick);
}

void TSettingsPage::ConnectEditorPages()
{
    // Connected after the page stack is built, since the stack's constructor is what sets these
    // public control pointers.
    connect(m_pages->CbxOptions, &QComboBox::currentIndexChanged, this, &TSettingsPage::CbxOptionsChg);
    connect(m_pages->btnNumOK, &QPushButton::clicked, this, &TSettingsPage::BtnNumOKClick);
    // Enter in the number field and the OK button run the same handler.
    connect(m_pages, &TSettingsEditorPages::NumberEntered, this, &TSettingsPage::BtnNumOKClick);
    connect(m_pages->btnStringOK, &QPushButton::clicked, this, &TSettingsPage::btnStringOKClick);
    connect(m_pages->EdtString, &QLineEdit::returnPressed, this, &TSettingsPage::btnStringOKClick);
    // Each edit the user makes is mirrored into the editor at once. textEdited, unlike
    // textChanged, does not fire on setText, so Show filling the field does not count as an edit.
    connect(m_pages->EdtString, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_editor.SetStringText(text); });
    // A click into the text field marks the string as edited even before anything is typed.
    connect(m_pages, &TSettingsEditorPages::StringClicked, this, [this] { m_editor.MarkStringEdited(); });
    connect(m_pages->btnEdit, &QPushButton::clicked, this, &TSettingsPage::btnEditClick);
    connect(m_pages->BtnStringTest, &QPushButton::clicked, this, &TSettingsPage::BtnStringTestClick);
    connect(m_pages->BtnStringTestOk, &QPushButton::clicked, this, &TSettingsPage::BtnStringTestOkClick);
    // The product actions run through Run like the rest, so they are dropped while another action
    // runs and afterwards the tree follows the editor's selection.
    connect(m_pages->BtnAddProduct, &QPushButton::clicked, this, [this] { Run([this] { m_products.AddProduct(); }); });
    connect(m_pages->BtnEditProduct, &QPushButton::clicked, this,
            [this] { Run([this] { m_products.RenameProduct(); }); });
    connect(m_pages->BtnDeleteProduct, &QPushButton::clicked, this,
            [this] { Run([this] { m_products.DeleteProduct(); }); });
}

void TSettingsPage::ShowMenu()
{
    if (TMenuNode* root = m_tree.Root()) {
        const QScopedValueRollback quiet(m_running, true); // read already: nothing to ask the instrument
        // The expanded signal reaches tvMenuItemsExpanding while m_running is set, so the editor
        // is not asked to Expand the root.
        tvMenuItems->expand(m_tree.IndexOf(root));
    }
}

void TSettingsPage::SetSaveBlockAllowed(bool allowed)
{
    btnBlockSaveSettings->setVisible(allowed);
    btnSaveSettings->setVisible(allowed);
}

void TSettingsPage::Activated()
{
    // Back from another page in the middle of a string test: its output comes here again.
    if (m_editor.View().Page == TEditorPage::StringTest)
        m_link.SetPollMode(TPollMode::StringTest);
}

void TSettingsPage::SessionChanged(bool, bool)
{
    // Each session change clears the editor, whatever the open and full flags say.
    m_editor.Clear();
}

// ---------------------------------------------------------------- running the user's actions

void TSettingsPage::Run(const std::function<void()>& action)
{
    // A second action while one is under way is dropped, not queued. This includes actions started
    // while the first one waits for the instrument with the window still live.
    if (m_running)
        return;
    {
        // The rollback clears m_running when the block ends, even if the action throws, and this
        // happens before the tree is updated.
        const QScopedValueRollback running(m_running, true);
        action();
    }
    // This runs outside the guard, but ShowSelected sets its own guard, so moving the tree's
    // current index does not start a new selection.
    ShowSelected(m_editor.Selected());
}

void TSettingsPage::ShowSelected(TMenuNode* node)
{
    const QScopedValueRollback quiet(m_running, true);
    // A null node maps to an invalid index, which clears the tree's selection below.
    const QModelIndex index = node ? m_tree.IndexOf(node) : QModelIndex();
    // When the node is already current, nothing changes and no currentChanged is emitted.
    if (index == tvMenuItems->currentIndex())
        return;
    if (!index.isValid()) {
        tvMenuItems->selectionModel()->clear();
        return;
    }
    tvMenuItems->setCurrentIndex(index);
    tvMenuItems->scrollTo(index);
}

void TSettingsPage::ShowExpanded(TMenuNode* node)
{
    const QScopedValueRollback quiet(m_running, true);
    // Under the guard, the expanded signal does not go back to the editor as a new Expand.
    tvMenuItems->expand(m_tree.IndexOf(node));
}

TMenuNode* TSettingsPage::CurrentNode() const
{
    // This is the node the popup actions work on, because a right click makes the node under the
    // pointer current first.
    return m_tree.NodeAt(tvMenuItems->currentIndex());
}

// ---------------------------------------------------------------- the tree

void TSettingsPage::tvMenuItemsChange(const QModelIndex& current)
{
    // The node is looked up when the signal fires and captured by value, so the editor gets the
    // node that was current at that moment.
    Run([this, node = m_tree.NodeAt(current)] { m_editor.Select(node); });
}

void TSettingsPage::tvMenuItemsExpanding(const QModelIndex& index)
{
    TMenuNode* node = m_tree.NodeAt(index);
    if (m_running) {
        // Opened while the instrument is busy with something else: it is read when opened again.
        if (node && node->FirstChild() && node->FirstChild()->IsPlaceholder()) {
            const QScopedValueRollback quiet(m_running, true);
            tvMenuItems->collapse(index);
        }
        // A node that has already been read stays open; either way nothing is asked of the
        // instrument now.
        return;
    }
    Run([this, node] { m_editor.Expand(node); });
}

// The right button selects the node under the pointer, then offers what the popup does with it.
void TSettingsPage::tvMenuItemsMouseDown(const QPoint& position)
{
    const QModelIndex index = tvMenuItems->indexAt(position);
    // A right click does nothing while an action runs, and a click on empty space opens no menu.
    if (m_running || !index.isValid())
        return;
    // m_running is false here, so making the node current runs tvMenuItemsChange through Run, and
    // the editor selects the node before the popup opens.
    tvMenuItems->setCurrentIndex(index);
    // customContextMenuRequested gives the position in viewport coordinates, so it is mapped from
    // the viewport, not from the tree view.
    PopuptvMenu->popup(tvMenuItems->viewport()->mapToGlobal(position));
}

void TSettingsPage::tvMenupopupExpandClick()
{
    // CurrentNode is read inside the action, when Run executes it.
    Run([this] { m_editor.ExpandAll(CurrentNode()); });
}

void TSettingsPage::tvMenuPopupRefreshClick()
{
    Run([this] { m_editor.Refresh(CurrentNode()); });
}

// ---------------------------------------------------------------- the editor pages

void TSettingsPage::CbxOptionsChg(int position)
{
    Run([this, position] { m_editor.ChooseOption(position); });
}

void TSettingsPage::BtnNumOKClick()
{
    // The field's raw text goes to the editor. The key filter only limits which characters can be
    // typed, so text such as '1-2' arrives as typed.
    Run([this] { m_editor.EnterNumber(m_pages->EdtNum->text()); });
}

void TSettingsPage::btnStringOKClick()
{
    Run([this] {
        // The field's text is pushed first, so the editor saves exactly what the field shows.
        m_editor.SetStringText(m_pages->EdtString->text());
        // When the save fails, focus goes back to the field.
        if (!m_editor.SaveString())
            m_pages->EdtString->setFocus(); // the user goes on editing
    });
}

// The ticket editor opens over the print format in the text field; on OK its layout goes back
// there, for the user to save.
void TSettingsPage::btnEditClick()
{
    // This is marked before Run, so the string counts as edited even when the action itself is
    // dropped.
    m_editor.MarkStringEdited();
    Run([this] {
        // If Open fails, the action ends and the field is left as it was.
        if (!m_ticket.Open(m_pages->EdtString->text()))
            return;
        const bool chosen = m_prompts.TicketEditorDialog(m_ticket);
        // The editor is closed whether or not the dialog was accepted, before the result is used.
        m_ticket.Close();
        if (!chosen)
            return;
        const QString format = m_ticket.Compose();
        // A layout longer than the field holds is kept whole: saving asks about what the instrument
        // cannot store.
        m_pages->EdtString->setMaxLength(std::max(m_pages->EdtString->maxLength(), int(format.size())));
        // setText comes after the limit is raised, so the layout is not cut. setText emits no
        // textEdited, so the editor is told about the text separately.
        m_pages->EdtString->setText(format);
        m_editor.SetStringText(format);
    });
}

void TSettingsPage::BtnStringTestClick()
{
    Run([this] {
        // The memo is cleared before the test starts, so the output that arrives after
        // StartStringTest lands in an empty memo.
        m_pages->ClearStringTest();
        // The text in the field is what gets tested, even if it has not been saved.
        m_editor.SetStringText(m_pages->EdtString->text());
        m_editor.StartStringTest();
    });
}

void TSettingsPage::BtnStringTestOkClick()
{
    Run([this] { m_editor.EndStringTest(); });
}
