/*
 * Builds the main window and runs its start-up. The constructor first creates the actions, menus,
 * tool bar, tab pages and status bar, then the link, the page classes, the session, the tree
 * commands and the calibration, and only after that runs the start-up checks. A check that fails
 * shows one error box and sets the flag that TerminateRequested returns. Work that needs the
 * window on screen, such as the Data Store tab, the first-run options, log recovery and the device
 * finder, waits for the first showEvent. SetLanguage translates the window first and then every
 * page in m_pages.
 */
#include "app/main.h"

#include <stdexcept>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "app/Debug.h"
#include "app/appprompts.h"
#include "app/calibrationpage.h"
#include "app/commandline.h"
#include "app/connectionoptions.h"
#include "app/datastorepage.h"
#include "app/displaypage.h"
#include "app/dmViewer.h"
#include "app/filecheck.h"
#include "app/logpage.h"
#include "app/settingspage.h"
#include "app/testpage.h"
#include "app/toolaccelerators.h"
#include "calib/calibration.h"
#include "device/device.h"
#include "device/menutree.h"
#include "device/session.h"
#include "device/settingsloader.h"
#include "lang/LumsLang.h"
#include "link/linkengine.h"
#include "link/reconnector.h"
#include "link/tracesink.h"
#include "mimic/displayrecord.h"
#include "ticket/ticketeditor.h"

namespace {

// Appended to each message that ends the program at start-up.
const QString kTerminateLine = QStringLiteral("The Application will terminate now");
// The smallest window size, held both by setMinimumSize and again in resizeEvent.
constexpr int kMinWidth = 640;
constexpr int kMinHeight = 300;

// The language button's picture: two speech bubbles, "EN" and "DE", drawn here rather than shipped.
QIcon LanguageIcon()
{
    // A 32 by 32 transparent pixmap with two 22 by 14 rounded boxes: EN at the top left, and DE 8
    // pixels further right and 16 pixels further down, so that the two overlap.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QPen(QColor(40, 60, 120), 1.5));
    p.setBrush(QColor(220, 230, 250));
    p.drawRoundedRect(QRectF(1, 1, 22, 14), 3, 3);
    p.drawText(QRectF(1, 1, 22, 14), Qt::AlignCenter, "EN");
    p.setBrush(QColor(250, 230, 200));
    p.drawRoundedRect(QRectF(9, 17, 22, 14), 3, 3);
    p.drawText(QRectF(9, 17, 22, 14), Qt::AlignCenter, "DE");
    return QIcon(pixmap);
}

} // namespace

TFrmMain::TFrmMain(TdatViewer& config, TAppPrompts& prompts, QWidget* parent, int tickMs)
    : QMainWindow(parent), m_config(config), m_prompts(prompts), m_exceptionReporter(prompts), m_tickMs(tickMs)
{
    setObjectName("FrmMain");
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreatePages();
    CreateStatusBar();
    CreateLink();
    CreatePageClasses();
    CreateSession();
    CreateTreeCommands();
    CreateCalibration();
    // m_pages is filled only once every page class exists. RunStartup calls SetLanguage, which
    // walks this list, so start-up has to come after this line.
    m_pages = {m_displayPage, m_calibrationPage, m_settingsPage, m_logPage, m_testPage, m_dataStorePage};
    setMinimumSize(kMinWidth, kMinHeight);
    resize(808, 506);
    // Centres the window on the primary screen's free area; with no screen the window keeps its
    // default position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // RunStartup signals failure by throwing a std::exception. Its text and kTerminateLine share
    // one error box, and the constructor still runs to its end, so the caller gets a whole window
    // and reads m_terminate.
    try {
        RunStartup();
    } catch (const std::exception& e) {
        m_prompts.Message(TPromptKind::Error, QString::fromUtf8(e.what()) + "\r\n" + kTerminateLine);
        m_terminate = true;
    }
    // Built after RunStartup because it is handed the language component that start-up creates;
    // the frame keeps ownership of that component.
    m_frmDebug = new TFrmDebug(m_language.get(), this);
    // Trace lines under kLogCategoryRoot are passed to the debug window through this callback, so
    // m_frmDebug has to exist before the sink.
    m_traceSink = std::make_unique<TTraceSink>(QString::fromLatin1(kLogCategoryRoot),
                                               [this](const QString& line) { m_frmDebug->Add(line); });
}

TFrmMain::~TFrmMain() = default;

// The start-up steps, in order. A step that throws ends the program after one error box.
void TFrmMain::RunStartup()
{
    // A missing or corrupt ini file ends start-up here. The loader's own error text, when there is
    // one, is added on a new line.
    if (!m_config.IniPresent()) {
        QString text = "The Ini file for this Viewer is corrupt.";
        if (!m_config.LoadError().isEmpty())
            text += "\r\n" + m_config.LoadError();
        throw std::runtime_error(text.toStdString());
    }

    const QString icon = m_config.FormIconFile();
    // The icon is set only when a path is given and a file exists there; otherwise the default
    // icon stays.
    if (!icon.isEmpty() && QFileInfo(icon).isFile()) {
        QApplication::setWindowIcon(QIcon(icon));
        setWindowIcon(QIcon(icon));
    }

    QApplication::setApplicationName(m_config.ViewerName());
    QApplication::setApplicationDisplayName(m_config.ViewerName());
    setWindowTitle(m_config.ViewerName());

    // Numbers are written and read with "." whatever the regional settings.
    QLocale::setDefault(QLocale::c());

    // Unlike the ini check this does not throw, so the window state and the language below are
    // still set up.
    if (!QFileInfo(m_config.InstrumentImageFile()).isFile()) {
        // Start-up still runs to its end; the program then closes.
        m_prompts.Message(TPromptKind::Error,
                          "The Instrument image file for this Viewer is missing.\r\n" + kTerminateLine);
        m_terminate = true;
    }

    // m_language is still null at this point, so SetConnectCaption uses its built-in English
    // texts.
    SetInstrumentCommandsEnabled(false);
    SetConnectCaption(false);
    PgCMain->setCurrentWidget(TSDisplay);

    // The file path comes from the config and the program's own location. English and German are
    // offered and numbered 1 and 2 by SetLanguage.
    m_language =
        std::make_unique<TLumsLanguageComp>(ProgramLanguageFile(m_config, QCoreApplication::applicationFilePath()),
                                            QString(), QStringList{"English", "German"});
    // A refused language file is only a warning; the program carries on in English.
    if (const QString refused = m_language->RefusedReason(); !refused.isEmpty())
        m_prompts.Message(TPromptKind::Warning, refused + "\r\nThe program's texts stay in English.");
    SetLanguage(m_config.CurrentLang());
}

void TFrmMain::SetLanguage(int language)
{
    // The window is translated first. Each page then gets a function bound to the language
    // component, so it translates the texts it writes itself.
    m_language->SetLanguage(this, language);
    const auto translate = [this](const QString& text) { return TranslateText(m_language.get(), text); };
    for (TMainPage* page : m_pages)
        page->LanguageChanged(translate);
}

void TFrmMain::ApplyCommandLine(const CommandLineOptions& commandLine)
{
    // These values are only stored here; for example m_findAtStart is acted on in FormShow. Only
    // the debug window is shown at once.
    m_debugMode = commandLine.DebugMode;
    m_maxDataStoreFileSize = commandLine.MaxDataStoreFileSize;
    m_scrambleRecords = commandLine.ScrambleRecords;
    m_findAtStart = commandLine.FindDevices;
    if (m_debugMode)
        m_frmDebug->show();
}

void TFrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // showEvent also fires when the window is shown again, for example after it is restored, so
    // m_shownOnce limits FormShow to the first time.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

// Once, when the window is first shown.
void TFrmMain::FormShow()
{
    // The language button shows only when a language component exists and Translate(this) returns
    // true.
    tbLang->setVisible(m_language && m_language->Translate(this));
    // The Data Store page stays out of this form of the program unless config.ini keeps it.
    if (const int index = PgCMain->indexOf(TSDataStore); index >= 0 && !m_config.ShowDataStore())
        PgCMain->removeTab(index);
    // On a first run the options dialog opens with a note, before the options are applied below.
    if (m_config.FirstRun())
        EditOptions(m_config, m_prompts, "New install: Please check the options below");
    ApplyOptions();
    // A log record taken back from recovery brings the Log page to the front.
    if (m_logPage->OfferRecovery())
        PgCMain->setCurrentWidget(TSLog);
    // A zero-delay timer runs the finder once the event loop takes over, after the window is
    // already on screen.
    if (m_findAtStart)
        QTimer::singleShot(0, this, &TFrmMain::mnuDeviceFinderClick);
}

void TFrmMain::mnuOptionsClick()
{
    EditOptions(m_config, m_prompts);
    ApplyOptions();
}

// The options take effect: the save/initialise blocking buttons and the link's reply time-out.
void TFrmMain::ApplyOptions()
{
    m_settingsPage->SetSaveBlockAllowed(m_config.AllowSaveBlock());
    // The link's reply time-out is read again from the config, so a change in the options takes
    // effect without a restart.
    ReloadReplyTimeout();
}

void TFrmMain::ReloadReplyTimeout()
{
    m_link->SetReplyTimeoutTicks(m_config.ReplyTimeoutTicks());
}

void TFrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The window manager may ignore the minimum size; undo a smaller size at once.
    if (event->size().width() < kMinWidth || event->size().height() < kMinHeight)
        resize(qMax(event->size().width(), kMinWidth), qMax(event->size().height(), kMinHeight));
    // FormResize runs after any correction to the minimum size.
    FormResize();
}

void TFrmMain::tbLangClick()
{
    // Toggles between the two languages: 1 becomes 2, and any other value becomes 1. For example,
    // 2 gives 1, and an unset 0 gives 1.
    const int language = m_config.CurrentLang() != 1 ? 1 : 2;
    SetLanguage(language);
    m_config.SetCurrentLang(language);
    // The connect caption depends on the link state as well as the language, so it is read again
    // here with the current state.
    SetConnectCaption(m_link->IsConnected());
}

// The connect button's caption and hint come from the language file when there is one.
void TFrmMain::SetConnectCaption(bool connected)
{
    QString caption = connected ? "&Disconnect" : "&Connect";
    QString hint = connected ? "Disconnect from instrument" : "Connect to instrument";
    // Without a language file the English texts stay. With one, the key ends in Con when connected
    // and DC otherwise, and the hint key adds Hint, for example ToolButton4ConHint. The menu item
    // takes the caption only.
    if (m_language && m_language->FileExists()) {
        const QString key = connected ? "ToolButton4Con" : "ToolButton4DC";
        caption = m_language->GetText(this, key);
        hint = m_language->GetText(this, key + "Hint");
    }
    ToolButton4->setText(caption);
    ToolButton4->setToolTip(hint);
    mnuConnect->setText(caption);
}

void TFrmMain::SetInstrumentCommandsEnabled(bool enabled)
{
    // The instrument menu items and the two session tool buttons are switched together.
    for (QAction* item : m_instrumentItems)
        item->setEnabled(enabled);
    tbStartSession->setEnabled(enabled);
    tbEndSession->setEnabled(enabled);
}

QAction* TFrmMain::NewAction(const char* name, const QString& text, const QString& hint)
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    // With no hint, the tool tip is the text with its & removed; for example "&Exit" becomes
    // "Exit".
    action->setToolTip(hint.isEmpty() ? QString(text).remove('&') : hint);
    return action;
}

void TFrmMain::CreateActions()
{
    mnuOpen = NewAction("mnuOpen", "&Open", "Load settings from file");
    mnuOpen->setShortcut(Qt::Key_F3);
    mnuSave = NewAction("mnuSave", "&Save", "Save Settings to File");
    mnuSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuConnect = NewAction("mnuConnect", "&Connect");
    mnuPrint = NewAction("mnuPrint", "&Print");
    mnuCalReport =
        NewAction("mnuCalReport", "Calibration &Report…", "Write the calibration as found and as left into a PDF file");
    mnuExit = NewAction("mnuExit", "&Exit");
    mnuExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    // Exit closes the window, so it passes through closeEvent like any other close.
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    mnuSetupChart = NewAction("mnuSetupChart", "&Setup Chart");
    mnuSetDateTime = NewAction("mnuSetDateTime", "Set &Date/Time");
    mnuDefaultConfig = NewAction("mnuDefaultConfig", "Default &Configuration");
    mnuFactoryDefaults = NewAction("mnuFactoryDefaults", "Restore &Factory Defaults");
    mnuStartSession = NewAction("mnuStartSession", "S&tart Session");
    mnuEndSession = NewAction("mnuEndSession", "&End Session");
    mnuReset = NewAction("mnuReset", "Reset", "Reset the Instrument");
    mnuSafePasscode = NewAction("mnuSafePasscode", "&Safe Passcode");
    mnuFullPasscode = NewAction("mnuFullPasscode", "&Full Passcode");
    mnuLock = NewAction("mnuLock", "&Lock");
    mnuOptions = NewAction("mnuOptions", "Options");
    connect(mnuOptions, &QAction::triggered, this, &TFrmMain::mnuOptionsClick);
    mnuAbout = NewAction("mnuAbout", "&About");
    connect(mnuAbout, &QAction::triggered, this, &TFrmMain::mnuAboutClick);
    // These items are enabled and disabled together by SetInstrumentCommandsEnabled.
    m_instrumentItems = {mnuSetDateTime, mnuDefaultConfig, mnuFactoryDefaults, mnuStartSession, mnuEndSession,
                         mnuReset,       mnuSafePasscode,  mnuFullPasscode,    mnuLock};

    ToolButton1 = NewAction("ToolButton1", "&Open", "Load settings from file");
    ToolButton2 = NewAction("ToolButton2", "&Save", "Save Settings to File");
    ToolButton4 = NewAction("ToolButton4", "&Connect", "Connect to instrument");
    tbStartSession = NewAction("tbStartSession", "S&tart Session", "Start Setup of Instrument");
    tbEndSession = NewAction("tbEndSession", "&End Session", "End Setup of Instrument");
    tbLang = NewAction("tbLang", "Language", "English / Deutsch");
    tbLang->setIcon(LanguageIcon());
    connect(tbLang, &QAction::triggered, this, &TFrmMain::tbLangClick);
    // The tool buttons have no handlers of their own: each one triggers its menu action, so every
    // command is connected once, on its menu item.
    connect(ToolButton1, &QAction::triggered, mnuOpen, &QAction::trigger);
    connect(ToolButton2, &QAction::triggered, mnuSave, &QAction::trigger);
    connect(ToolButton4, &QAction::triggered, mnuConnect, &QAction::trigger);
    connect(tbStartSession, &QAction::triggered, mnuStartSession, &QAction::trigger);
    connect(tbEndSession, &QAction::triggered, mnuEndSession, &QAction::trigger);
    // When End Session's tool button is enabled or disabled, its menu item follows.
    connect(tbEndSession, &QAction::enabledChanged, mnuEndSession, &QAction::setEnabled);

    // Commands whose windows have not been built yet stay disabled rather than doing nothing.
    for (QAction* pending : {mnuSave, mnuPrint, ToolButton2})
        pending->setEnabled(false);
}

void TFrmMain::CreateMenus()
{
    // A null entry in `items` becomes a separator. The menu and its menu action share the same
    // object name.
    auto addMenu = [this](const char* name, const QString& title, const QList<QAction*>& items) {
        QMenu* menu = menuBar()->addMenu(title);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        for (QAction* item : items) {
            if (item)
                menu->addAction(item);
            else
                menu->addSeparator();
        }
    };
    addMenu("mnuFile", "&File", {mnuOpen, mnuSave, mnuConnect, mnuPrint, mnuCalReport, nullptr, mnuExit});
    addMenu("mnuEdit", "&Edit", {mnuSetupChart});
    addMenu("mnuInstrument", "&Instrument",
            {mnuSetDateTime, mnuDefaultConfig, mnuFactoryDefaults, nullptr, mnuStartSession, mnuEndSession, nullptr,
             mnuReset, nullptr, mnuSafePasscode, mnuFullPasscode, mnuLock});
    addMenu("mnuHelp", "&Help", {mnuOptions, mnuAbout});
}

void TFrmMain::CreateToolBar()
{
    ToolBar1 = addToolBar("ToolBar1");
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Null entries become separators. The static_cast gives the initializer list a single element
    // type.
    for (QAction* button :
         {ToolButton1, ToolButton2, static_cast<QAction*>(nullptr), ToolButton4, static_cast<QAction*>(nullptr),
          tbStartSession, tbEndSession, static_cast<QAction*>(nullptr), tbLang}) {
        if (button)
            ToolBar1->addAction(button);
        else
            ToolBar1->addSeparator();
    }
    // The language button shows its picture only; its caption is what a screen reader announces.
    if (auto* language = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(tbLang)))
        language->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Given the menu bar and the five tool buttons that have & captions; the language button is
    // not among them.
    new TToolAccelerators(this, menuBar(), {ToolButton1, ToolButton2, ToolButton4, tbStartSession, tbEndSession});
}

void TFrmMain::CreatePages()
{
    PgCMain = new QTabWidget(this);
    PgCMain->setObjectName("PgCMain");
    // The page pointer is set through the reference, and the tooltip goes to the index that addTab
    // returns.
    auto addPage = [this](QWidget*& page, const char* name, const QString& caption, const QString& hint) {
        page = new QWidget(PgCMain);
        page->setObjectName(name);
        PgCMain->setTabToolTip(PgCMain->addTab(page, caption), hint);
    };
    addPage(TSDisplay, "TSDisplay", "Display", "The instrument's display and keys");
    addPage(TSCal, "TSCal", "Calibration", "Calibrate the instrument");
    addPage(TSSettings, "TSSettings", "Settings", "The instrument's settings");
    addPage(TSLog, "TSLog", "Log", "Log the weight over time");
    addPage(TSTest, "TSTest", "Test", "Send text to the instrument and see its replies");
    addPage(TSDataStore, "TSDataStore", "Data Store", "The instrument's data store");
    // Not connected: only Display and Log show.
    for (QWidget* page : {TSCal, TSSettings, TSTest})
        PgCMain->setTabVisible(PgCMain->indexOf(page), false);
    // The tab widget fills the window between the tool bar and the status bar.
    setCentralWidget(PgCMain);
}

void TFrmMain::CreateStatusBar()
{
    // Each panel is announced by what it shows; its tool tip says what that is.
    auto panel = [this](const char* name, int width, const QString& hint) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        label->setMinimumWidth(width);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setToolTip(hint);
        return label;
    };
    // The minimum widths in pixels keep the panels readable when they are empty.
    m_statusSent = panel("StatusSent", 120, "The last text sent to the instrument");
    m_statusReceived = panel("StatusReceived", 350, "The last line received from the instrument");
    m_statusInstrument = panel("StatusInstrument", 50,
                               "Serial number, model and software version of the instrument; red while its settings "
                               "are not saved");
    statusBar()->addWidget(m_statusSent);
    statusBar()->addWidget(m_statusReceived);
    // Stretch 1 gives the instrument panel all the width the other two panels leave.
    statusBar()->addWidget(m_statusInstrument, 1);
}
