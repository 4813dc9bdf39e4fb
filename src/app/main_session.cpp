// TFrmMain and the instrument session: the device model and the settings tree it fills, the
// session commands of the tool bar and the "&Instrument" menu, the pages and commands that follow
// the session, the instrument panel of the status bar, the page sizes, the keys seen before the
// controls, and closing.

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/dmViewer.h"
#include "app/main.h"
#include "app/testpage.h"
#include "device/device.h"
#include "device/menutree.h"
#include "device/session.h"
#include "lang/LumsLang.h"
#include "link/linkengine.h"

namespace {

// The panel picture's shape: 1000 wide to 430 high.
constexpr int kMimicWidth = 1000;
constexpr int kMimicHeight = 430;
constexpr int kPanelTextLeft = 20;
constexpr int kPanelTextTop = 2;
constexpr int kNoticeMs = 15000; // how long a notice covers the status panels

QPushButton* NewButton(const char* name, const QString& text, const QString& hint, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    return button;
}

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
        QObject section; // the free texts of the session start window
        section.setObjectName("TFrmReadSettings");
        return m_language->GetText(&section, key);
    };
    CreateSettingsPage();

    connect(m_session.get(), &TInstrumentSession::SessionView, this, &TFrmMain::SessionView);
    connect(m_session.get(), &TInstrumentSession::SessionShown, this, [this] {
        PgCMain->setCurrentWidget(TSSettings);
        if (TMenuNode* root = m_menuTree->Root())
            tvMenuItems->expand(m_menuTree->IndexOf(root));
    });
    connect(m_session.get(), &TInstrumentSession::SessionPagesLeft, this, &TFrmMain::LeaveSessionPages);
    connect(m_session.get(), &TInstrumentSession::IdentityRead, this, &TFrmMain::RefreshInstrumentPanel);
    connect(m_session.get(), &TInstrumentSession::SettingsSavedChanged, this, &TFrmMain::RefreshInstrumentPanel);
    connect(m_testPage, &TTestPage::SentWithButton, m_session.get(), &TInstrumentSession::RawLineSent);

    // The link's state change: the model forgets the instrument and the session view closes (after
    // the frame has followed, main_link.cpp); once settled, the instrument is identified.
    connect(m_link.get(), &TLinkEngine::ConnectionChanged, this, [this] {
        m_device->ClearSnapshots();
        m_session->ConnectionChanged();
    });
    connect(m_link.get(), &TLinkEngine::ConnectionSettled, this, [this](bool connected) {
        if (connected) {
            TLinkEngine::LossTolerance tolerant(*m_link);
            m_device->ReadIdentity();
        }
        RefreshInstrumentPanel();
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
    for (const auto& [item, level] : {std::pair{mnuSafePasscode, alSafe}, std::pair{mnuFullPasscode, alFull}}) {
        connect(item, &QAction::triggered, this, [this, level] {
            if (m_link->IsConnected())
                m_session->CheckAccess(level);
        });
    }

    m_statusInstrument->installEventFilter(this); // painted here: red while the settings are unsaved
    TSDisplay->installEventFilter(this);
    TSCal->installEventFilter(this);
    qApp->installEventFilter(this); // keys reach the window before its controls
}

// The Settings page: the tree of the instrument's menu, the editor pages beside it, and the
// switch that holds the instrument's saves back.
void TFrmMain::CreateSettingsPage()
{
    tvMenuItems = new QTreeView(TSSettings);
    tvMenuItems->setObjectName("tvMenuItems");
    tvMenuItems->setModel(m_menuTree.get());
    tvMenuItems->setHeaderHidden(true);
    tvMenuItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvMenuItems->setAccessibleName("Instrument settings");
    tvMenuItems->setToolTip("The instrument's settings menu");
    QFont fixed("Courier New");
    fixed.setStyleHint(QFont::TypeWriter);
    tvMenuItems->setFont(fixed);

    auto* pgcConfig = new QStackedWidget(TSSettings);
    pgcConfig->setObjectName("pgcConfig");
    auto* pgNone = new QWidget(pgcConfig);
    pgNone->setObjectName("pgNone");
    pgcConfig->addWidget(pgNone);
    auto* block = NewButton("btnBlockSaveSettings", "Temporarily block indicator save/initialise",
                            "Keep the instrument from saving or initialising while you change settings", TSSettings);
    auto* allow = NewButton("btnSaveSettings", "Allow indicator save/initialise",
                            "Let the instrument save and initialise again", TSSettings);
    allow->setEnabled(false);
    connect(block, &QPushButton::clicked, m_session.get(), &TInstrumentSession::BlockSaves);
    connect(allow, &QPushButton::clicked, m_session.get(), &TInstrumentSession::AllowSaves);
    connect(m_session.get(), &TInstrumentSession::SavesBlockedChanged, this, [block, allow](bool blocked) {
        block->setEnabled(!blocked);
        allow->setEnabled(blocked);
    });

    auto* editor = new QVBoxLayout;
    editor->addWidget(pgcConfig, 1);
    editor->addWidget(block);
    editor->addWidget(allow);
    auto* page = new QHBoxLayout(TSSettings);
    page->addWidget(tvMenuItems, 3);
    page->addLayout(editor, 2);
}

// The session's appearance: its pages, the Test page's "Send", and the commands that must not run
// during a session. Those commands are only ever enabled while connected.
void TFrmMain::SessionView(bool open, bool full)
{
    QWidget* page = PgCMain->currentWidget();
    if ((page == TSSettings && !open) || (page == TSCal && !(open && full)))
        PgCMain->setCurrentWidget(TSDisplay);
    PgCMain->setTabVisible(PgCMain->indexOf(TSSettings), open);
    PgCMain->setTabVisible(PgCMain->indexOf(TSCal), open && full);
    m_testPage->SetSendEnabled(!open);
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
// the Calibration page's mimic keeps that shape within its panel. Both are centred.
void TFrmMain::FormResize()
{
    if (auto* frontFill = findChild<QWidget*>("PnlFrontFill")) {
        const int fillHeight = PgCMain->currentWidget()->height() - width() * kMimicHeight / kMimicWidth;
        frontFill->setFixedHeight(std::max(0, fillHeight));
        // Grown once the pages have taken the present size: a resize nested in this one would see
        // the pages' old height and grow the window without end.
        if (fillHeight < 0 && isVisible() && !m_growPending) {
            m_growPending = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_growPending = false;
                    const int missing = width() * kMimicHeight / kMimicWidth - PgCMain->currentWidget()->height();
                    if (missing > 0)
                        resize(width(), height() + missing);
                },
                Qt::QueuedConnection);
        }
    }
    auto* calDisp = findChild<QWidget*>("PnlCalDisp");
    auto* mimicCal = findChild<QWidget*>("PnlMimicCal");
    auto* cal = findChild<QWidget*>("PnlCal");
    if (!calDisp || !mimicCal || !cal)
        return;
    int mimicHeight = calDisp->height() - cal->height() - 2 * mimicCal->y();
    int mimicWidth = mimicHeight * kMimicWidth / kMimicHeight;
    if (mimicWidth > calDisp->width()) {
        mimicWidth = calDisp->width();
        mimicHeight = mimicWidth * kMimicHeight / kMimicWidth;
    }
    mimicCal->setFixedSize(std::max(0, mimicWidth), std::max(0, mimicHeight));
    if (QLayout* layout = calDisp->layout()) {
        layout->setAlignment(mimicCal, Qt::AlignHCenter);
        layout->setAlignment(cal, Qt::AlignHCenter);
    }
}

// Only on the Log page, the arrow keys scroll the log chart; other keys go on to the controls.
bool TFrmMain::FormKeyDown(int key)
{
    if (PgCMain->currentWidget() != TSLog)
        return false;
    switch (key) {
    case Qt::Key_Left:
        emit LogChartScroll(-1, 0);
        return true;
    case Qt::Key_Right:
        emit LogChartScroll(1, 0);
        return true;
    case Qt::Key_Up:
        emit LogChartScroll(0, 1);
        return true;
    case Qt::Key_Down:
        emit LogChartScroll(0, -1);
        return true;
    default:
        return false;
    }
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
        if (watched == TSDisplay || watched == TSCal)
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
