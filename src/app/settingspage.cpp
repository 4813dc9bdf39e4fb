#include "app/settingspage.h"

#include <QBoxLayout>
#include <QFont>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeView>

#include "device/menutree.h"
#include "device/session.h"

namespace {

QPushButton* NewButton(const char* name, const QString& text, const QString& hint, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    return button;
}

} // namespace

TSettingsPage::TSettingsPage(QWidget* page, TInstrumentSession& session, TMenuTree& tree)
    : TMainPage(page, TPollMode::None), m_tree(tree)
{
    tvMenuItems = new QTreeView(page);
    tvMenuItems->setObjectName("tvMenuItems");
    tvMenuItems->setModel(&tree);
    tvMenuItems->setHeaderHidden(true);
    tvMenuItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvMenuItems->setAccessibleName("Instrument settings");
    tvMenuItems->setToolTip("The instrument's settings menu");
    QFont fixed("Courier New");
    fixed.setStyleHint(QFont::TypeWriter);
    tvMenuItems->setFont(fixed);

    auto* pgcConfig = new QStackedWidget(page);
    pgcConfig->setObjectName("pgcConfig");
    auto* pgNone = new QWidget(pgcConfig);
    pgNone->setObjectName("pgNone");
    pgcConfig->addWidget(pgNone);
    btnBlockSaveSettings = NewButton("btnBlockSaveSettings", "Temporarily block indicator save/initialise",
                                     "Keep the instrument from saving or initialising while you change settings", page);
    btnSaveSettings = NewButton("btnSaveSettings", "Allow indicator save/initialise",
                                "Let the instrument save and initialise again", page);
    btnSaveSettings->setEnabled(false);
    connect(btnBlockSaveSettings, &QPushButton::clicked, &session, &TInstrumentSession::BlockSaves);
    connect(btnSaveSettings, &QPushButton::clicked, &session, &TInstrumentSession::AllowSaves);
    connect(&session, &TInstrumentSession::SavesBlockedChanged, this, [this](bool blocked) {
        btnBlockSaveSettings->setEnabled(!blocked);
        btnSaveSettings->setEnabled(blocked);
    });

    auto* editor = new QVBoxLayout;
    editor->addWidget(pgcConfig, 1);
    editor->addWidget(btnBlockSaveSettings);
    editor->addWidget(btnSaveSettings);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(tvMenuItems, 3);
    layout->addLayout(editor, 2);
}

void TSettingsPage::ShowMenu()
{
    if (TMenuNode* root = m_tree.Root())
        tvMenuItems->expand(m_tree.IndexOf(root));
}

void TSettingsPage::SetSaveBlockAllowed(bool allowed)
{
    btnBlockSaveSettings->setVisible(allowed);
    btnSaveSettings->setVisible(allowed);
}
