// TFrmMain and the settings tree that a session reads: File > Save and File > Print of the tree,
// the as-found backup when a session has read the whole menu, and the progress of a menu read in
// the status bar.

#include <QAction>
#include <QDir>
#include <QStatusBar>
#include <QTabWidget>

#include "app/appprompts.h"
#include "app/dmViewer.h"
#include "app/logpage.h"
#include "app/main.h"
#include "device/asfoundbackup.h"
#include "device/device.h"
#include "device/menutree.h"
#include "device/session.h"
#include "device/settingscommands.h"
#include "lang/LumsLang.h"

namespace {

const QString kReadingMenu = QStringLiteral("Reading the menu \"%1\": %2 items read");
const QString kBackupFailed =
    QStringLiteral("The settings as found could not be kept as a backup: %1\r\nThe session goes on without it.");
constexpr int kNoticeMs = 15000;

} // namespace

void TFrmMain::CreateTreeCommands()
{
    connect(mnuSave, &QAction::triggered, this, &TFrmMain::Save1Click);
    connect(mnuPrint, &QAction::triggered, this, &TFrmMain::Print1Click);
    connect(m_menuTree.get(), &QAbstractItemModel::modelReset, this, &TFrmMain::UpdateTreeCommands);
    connect(m_session.get(), &TInstrumentSession::SessionView, this, &TFrmMain::UpdateTreeCommands);
    connect(PgCMain, &QTabWidget::currentChanged, this, &TFrmMain::UpdateTreeCommands);
    connect(m_session.get(), &TInstrumentSession::SessionShown, this, &TFrmMain::WriteAsFoundBackup);

    connect(m_device.get(), &TDevice::MenuReadProgress, this, [this](const QString& menu, int itemsRead) {
        m_reading = true;
        m_readingMenu = menu;
        m_itemsRead = itemsRead;
        m_readProgress.Request();
    });
    connect(m_device.get(), &TDevice::MenuReadEnded, this, &TFrmMain::EndReadProgress);
    UpdateTreeCommands();
}

// Save and Print act on the tree of an open session, and on the weight log while the Log page is
// in front.
void TFrmMain::UpdateTreeCommands()
{
    const bool onLog = PgCMain->currentWidget() == TSLog;
    const bool onTree = !onLog && m_session->SessionActive() && !m_menuTree->IsEmpty();
    for (QAction* command : {mnuSave, ToolButton2, mnuPrint})
        command->setEnabled(onTree || onLog);
}

void TFrmMain::Save1Click()
{
    if (PgCMain->currentWidget() == TSLog)
        m_logPage->SaveClick();
    else
        SettingsCommands::Save(m_prompts, *m_menuTree, *m_device);
}

void TFrmMain::Print1Click()
{
    if (PgCMain->currentWidget() == TSLog)
        m_logPage->PrintClick();
    else
        SettingsCommands::Print(m_prompts, *m_menuTree, *m_device);
}

// The settings as the session found them, before any change: kept when the whole menu was read.
// A failed backup never stops the session; the user hears of it once in a box, then in the status bar.
void TFrmMain::WriteAsFoundBackup()
{
    if (!m_session->ReadEntireMenu() || !m_config.AsFoundBackup())
        return;
    const TAsFoundBackup backup(QDir(m_config.DataDir()).filePath(TAsFoundBackup::kFolderName));
    const QString error =
        backup.Write(*m_menuTree, m_device->CalibrationRecord(), m_device->SerialNumber(), m_session->Now());
    if (error.isEmpty())
        return;
    if (m_backupFailureTold) {
        statusBar()->showMessage(TranslateText(m_language.get(), kBackupFailed.arg(error)), kNoticeMs);
        return;
    }
    m_backupFailureTold = true;
    m_prompts.Message(TPromptKind::Warning, kBackupFailed.arg(error));
}

void TFrmMain::ShowReadProgress()
{
    if (!m_reading)
        return;
    m_readProgressText = TranslateText(m_language.get(), kReadingMenu.arg(m_readingMenu).arg(m_itemsRead));
    statusBar()->showMessage(m_readProgressText);
}

void TFrmMain::EndReadProgress()
{
    m_reading = false;
    if (!m_readProgressText.isEmpty() && statusBar()->currentMessage() == m_readProgressText)
        statusBar()->clearMessage();
    m_readProgressText.clear();
}
