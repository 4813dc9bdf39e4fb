// TFrmMain and the instrument session: the device model and the settings tree it fills, the
// session commands of the tool bar and the "&Instrument" menu, the pages and commands that follow
// the session, the instrument panel of the status bar, the page sizes, the keys seen before the
// controls, and closing.

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QTabWidget>

#include "app/appprompts.h"
#include "app/displaypage.h"
#include "app/dmViewer.h"
#include "app/logpage.h"
#include "app/main.h"
#include "app/settingspage.h"
#include "app/testpage.h"
#include "device/device.h"
#include "device/menutree.h"
#include "device/registernames.h"
#include "device/session.h"
#include "device/settingsloader.h"
#include "lang/LumsLang.h"
#include "link/linkengine.h"
#include "ticket/ticketeditor.h"

namespace {

constexpr int kPanelTextLeft = 20;
constexpr int kPanelTextTop = 2;
constexpr int kNoticeMs = 15000; // how long a notice covers the status panels

} // namespace

void TFrmMain::CreateSession()
{
    m_device = std::make_unique<TDevice>();
    m_device->SetOnExchange([this](const QString& request) { return m_link->TransactMessage(request); });
    m_menuTree = std::make_unique<TMenuTree>();
    m_session = std::make_unique<TInstrumentSession>(*m_link, *m_device, *m_menuTree, m_prompts);
    m_session->ReadAllSettings = [this] { return m_config.ReadAllSettings(); };
    m_session->StoreReadAllSettings = [this](bool readAll) { m_config.SetReadAllSettings(readAll); };
    m_session->MenuCaption = [this](const QString& key, const QString& builtIn) {
        if (!m_language || !m_language->FileExists())
            return builtIn;
        return m_language->SectionText("TFrmReadSettings", key); // the session start window's free texts
    };
    m_ticketEditor = std::make_unique<TTicketEditor>(*m_link, m_prompts, m_config.SharedDir(),
                                                     [this] { return m_config.CurrentLang(); });
    connect(m_session.get(), &TInstrumentSession::TicketSessionEnded, m_ticketEditor.get(),
            &TTicketEditor::SessionEnded);
    m_settingsPage =
        new TSettingsPage(TSSettings, *m_link, *m_device, *m_menuTree, *m_session, m_prompts, *m_ticketEditor,
                          [this](const QString& text) { return TranslateText(m_language.get(), text); });

    connect(m_session.get(), &TInstrumentSession::SessionView, this, &TFrmMain::SessionView);
    connect(m_session.get(), &TInstrumentSession::SessionShown, this, [this] {
        PgCMain->setCurrentWidget(TSSettings);
        m_settingsPage->ShowMenu();
    });
    connect(m_session.get(), &TInstrumentSession::SessionPagesLeft, this, &TFrmMain::LeaveSessionPages);
    connect(m_session.get(), &TInstrumentSession::IdentityRead, this, &TFrmMain::RefreshInstrumentPanel);
    connect(m_session.get(), &TInstrumentSession::SettingsSavedChanged, this, &TFrmMain::RefreshInstrumentPanel);
    connect(m_testPage, &TTestPage::SentWithButton, m_session.get(), &TInstrumentSession::RawLineSent);
    m_testPage->SetItemName([this, names = std::make_shared<TRegisterNames>(*m_menuTree)](int reg) {
        return m_session->SessionActive() ? names->Name(reg) : QString();
    });

    connect(m_session.get(), &TInstrumentSession::Notice, this,
            [this](const QString& text) { statusBar()->showMessage(text, kNoticeMs); });
    m_link->BeforeDisconnect = [this] { m_session->ReleaseSaveBlock(); };

    const auto run = [this](QAction* item, auto operation) {
        connect(item, &QAction::triggered, m_session.get(), operation);
    };
    run(mnuStartSession, &TInstrumentSession::StartSession);
    run(mnuEndSession, &TInstrumentSession::EndSession);
    run(mnuSetDateTime, &TInstrumentSession::SetInstrumentClock);
    run(mnuDefaultConfig, &TInstrumentSession::DefaultConfiguration);
    run(mnuFactoryDefaults, &TInstrumentSession::FactoryDefaults);
    run(mnuReset, &TInstrumentSession::ResetInstrument);
    run(mnuLock, &TInstrumentSession::LockAccess);
    for (const auto& [item, level] :
         {std::pair{mnuSafePasscode, TAccessLevel::Safe}, std::pair{mnuFullPasscode, TAccessLevel::Full}}) {
        connect(item, &QAction::triggered, this, [this, level] {
            if (m_link->IsConnected())
                m_session->CheckAccess(level);
        });
    }

    m_settingsLoader = std::make_unique<TSettingsLoader>(*m_link, *m_device, *m_menuTree, *m_session, m_prompts);
    connect(mnuOpen, &QAction::triggered, this, &TFrmMain::Open1Click);

    m_statusInstrument->installEventFilter(this); // painted here: red while the settings are unsaved
    TSDisplay->installEventFilter(this);
    qApp->installEventFilter(this); // keys reach the window before its controls
}

// The session's appearance, in this order: the session's pages (the Settings page at every level,
// the Calibration page at the full level), then each page, then the commands that must not run
// during a session. Those commands are only ever enabled while connected.
void TFrmMain::SessionView(bool open, bool full)
{
    QWidget* page = PgCMain->currentWidget();
    if ((page == TSSettings && !open) || (page == TSCal && !(open && full)))
        PgCMain->setCurrentWidget(TSDisplay);
    PgCMain->setTabVisible(PgCMain->indexOf(TSSettings), open);
    PgCMain->setTabVisible(PgCMain->indexOf(TSCal), open && full);
    for (TMainPage* each : m_pages)
        each->SessionChanged(open, full);
    tbEndSession->setEnabled(open);
    const bool commands = !open && m_link->IsConnected();
    for (QAction* item :
         {mnuLock, mnuFullPasscode, mnuSafePasscode, mnuFactoryDefaults, mnuDefaultConfig, mnuReset, mnuSetDateTime})
        item->setEnabled(commands);
}

// A session ended: the Settings and Calibration pages give way to the Display page.
void TFrmMain::LeaveSessionPages()
{
    QWidget* page = PgCMain->currentWidget();
    if (page == TSSettings || page == TSCal)
        PgCMain->setCurrentWidget(TSDisplay); // the page change polls the display again
}

void TFrmMain::Open1Click()
{
    // On the Log page, Open loads a weight log.
    if (PgCMain->currentWidget() == TSLog)
        m_logPage->OpenClick();
    else
        m_settingsLoader->Open();
}

void TFrmMain::RefreshInstrumentPanel()
{
    const QString serial = m_device->SerialNumber();
    m_statusInstrument->setText(
        serial.isEmpty()
            ? QString()
            : QString("SN: %1, %2 %3").arg(serial, m_device->InstrumentName(), m_device->SoftwareVersion()));
    m_statusInstrument->update();
}

bool TFrmMain::InstrumentPanelWarns() const
{
    return !m_statusInstrument->text().isEmpty() && !m_session->SettingsSaved();
}

void TFrmMain::StatusBarDrawPanel(QWidget* panel)
{
    QPainter painter(panel);
    const bool warn = InstrumentPanelWarns();
    painter.fillRect(panel->rect(), warn ? QColor(Qt::red) : panel->palette().color(QPalette::Button));
    painter.setPen(warn ? Qt::yellow : Qt::black);
    painter.drawText(panel->rect().adjusted(kPanelTextLeft, kPanelTextTop, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                     m_statusInstrument->text());
}

// The Display page leaves its mimic an area of the panel picture's shape, the window width wide;
// when the page is too low for it, the window grows.
void TFrmMain::FormResize()
{
    const int missing = m_displayPage->FitToWindowWidth(width());
    // Grown once the pages have taken the present size: a resize nested in this one would see the
    // pages' old height and grow the window without end.
    if (missing > 0 && isVisible() && !m_growPending) {
        m_growPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_growPending = false;
                if (const int stillMissing = m_displayPage->FitToWindowWidth(width()); stillMissing > 0)
                    resize(width(), height() + stillMissing);
            },
            Qt::QueuedConnection);
    }
}

// Only on the Log page, the arrow keys scroll the log chart; other keys go on to the controls.
bool TFrmMain::FormKeyDown(int key)
{
    return PgCMain->currentWidget() == TSLog && m_logPage->KeyDown(key);
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint:
        if (watched == m_statusInstrument) {
            StatusBarDrawPanel(m_statusInstrument);
            return true;
        }
        break;
    case QEvent::Resize:
        if (watched == TSDisplay)
            FormResize();
        break;
    case QEvent::KeyPress:
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == this)
            return FormKeyDown(static_cast<QKeyEvent*>(event)->key());
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Closing closes the link first; held-back saves are made before it goes.
void TFrmMain::closeEvent(QCloseEvent* event)
{
    m_link->Disconnect();
    QMainWindow::closeEvent(event);
}
