#pragma once
// TFrmMain: the program's only top-level window. It runs the start-up, owns the frame (tool bar,
// menus, pages, status bar) and, as the later parts land, the link, the device model and the mimics.

#include <memory>

#include <QMainWindow>
#include <QString>

#include "app/exceptionreporter.h"
#include "link/onceperframe.h"

class QAction;
class QActionGroup;
class QLabel;
class QTabWidget;
class QToolBar;
class TDevice;
class TInstrumentSession;
class TMenuTree;
class TdatViewer;
class TFrmDebug;
class TLinkEngine;
class TLumsLanguageComp;
class TAppPrompts;
class TCalibration;
class TTestPage;
class TDataStorePage;
class TCalibrationPage;
class TDisplayPage;
class TLiveDisplays;
class TLogPage;
class TMainPage;
class TSettingsPage;
class TSettingsLoader;
class TTicketEditor;
class TTraceSink;
struct CommandLineOptions;

class TFrmMain : public QMainWindow
{
    Q_OBJECT

public:
    // `tickMs`: the link's tick (tests run the window with short ticks).
    TFrmMain(TdatViewer& config, TAppPrompts& prompts, QWidget* parent = nullptr, int tickMs = 100);
    ~TFrmMain() override;

    // Set when start-up failed: the user has been told, and the program must end.
    bool TerminateRequested() const { return m_terminate; }
    TExceptionReporter& ExceptionReporter() { return m_exceptionReporter; }

    // Command-line state, set before the window is first shown.
    void ApplyCommandLine(const CommandLineOptions& commandLine);
    bool DebugMode() const { return m_debugMode; }
    qint64 MaxDataStoreFileSize() const { return m_maxDataStoreFileSize; }
    bool ScrambleRecords() const { return m_scrambleRecords; }
    // The debug window: shown with "-d", it collects the data store's trace lines.
    TFrmDebug* FrmDebug() const { return m_frmDebug; }

    TLumsLanguageComp* Language() const { return m_language.get(); }
    QTabWidget* Pages() const { return PgCMain; }

    // The link to the instrument, owned for the whole run.
    TLinkEngine& Link() const { return *m_link; }
    // The pages, each a class of its own, and the live display of the two mimics.
    TDisplayPage* DisplayPage() const { return m_displayPage; }
    TCalibrationPage* CalibrationPage() const { return m_calibrationPage; }
    TSettingsPage* SettingsPage() const { return m_settingsPage; }
    TLogPage* LogPage() const { return m_logPage; }
    TTestPage* TestPage() const { return m_testPage; }
    TLiveDisplays& LiveDisplays() const { return *m_liveDisplays; }
    // The device model, the settings tree it fills and the session, owned for the whole run.
    TDevice& Device() const { return *m_device; }
    TMenuTree& MenuTree() const { return *m_menuTree; }
    TInstrumentSession& Session() const { return *m_session; }
    // The calibration flow behind the Calibration page.
    TCalibration& Calibration() const { return *m_calibration; }
    // Status panel 2 is red with yellow text: an instrument is known and its settings are unsaved.
    bool InstrumentPanelWarns() const;

    // Where the device finder's query goes (instruments listen on 2244; tests run their own).
    void SetDeviceFinderPort(quint16 port) { m_deviceFinderPort = port; }

public slots:
    void tbLangClick();
    void mnuOptionsClick();
    // The device finder ("--find" opens it at start; no menu item does), and Help > About
    // (main_tools.cpp).
    void mnuDeviceFinderClick();
    void mnuAboutClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunStartup();
    void FormShow();
    void ApplyOptions();
    void ReloadReplyTimeout();
    // The link, the pages and the parts of the frame that follow the link (main_link.cpp).
    void CreateLink();
    void CreatePageClasses();
    void LinkConnectionChanged(bool connected);
    void LinkConnectionSettled(bool connected);
    void PgCMainChange();
    void LoggingChanged(bool logging);
    void ShowLiveTexts();
    // The device model, the session and the frame parts that follow it (main_session.cpp).
    void CreateSession();
    void SessionView(bool open, bool full);
    void LeaveSessionPages();
    // The calibration flow behind the Calibration page, its report, and the frame held still while
    // a step runs (main_calibration.cpp).
    void CreateCalibration();
    void CalibrationRunning(bool running);
    // File > Open and the tool button "&Open": a settings file to the instrument.
    void Open1Click();
    void RefreshInstrumentPanel();
    void StatusBarDrawPanel(QWidget* panel);
    // The settings tree's way out and in (main_tree.cpp): File > Save and Print, the as-found
    // backup of a menu read whole, and the progress of menu reads in the status bar.
    void CreateTreeCommands();
    void UpdateTreeCommands();
    void Save1Click();
    void Print1Click();
    void WriteAsFoundBackup();
    void ShowReadProgress();
    void EndReadProgress();
    void FormResize();
    bool FormKeyDown(int key);
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreatePages();
    // Translates the window and its pages (1 English, 2 German).
    void SetLanguage(int language);
    void CreateStatusBar();
    void SetConnectCaption(bool connected);
    void SetInstrumentCommandsEnabled(bool enabled);
    QAction* NewAction(const char* name, const QString& text, const QString& hint = {});

    TdatViewer& m_config;
    TAppPrompts& m_prompts;
    TExceptionReporter m_exceptionReporter;
    std::unique_ptr<TLumsLanguageComp> m_language;
    TFrmDebug* m_frmDebug = nullptr;
    std::unique_ptr<TTraceSink> m_traceSink;
    bool m_terminate = false;
    bool m_shownOnce = false;
    const int m_tickMs;
    std::unique_ptr<TLinkEngine> m_link;
    std::unique_ptr<TDevice> m_device;
    std::unique_ptr<TMenuTree> m_menuTree;
    std::unique_ptr<TInstrumentSession> m_session;
    std::unique_ptr<TSettingsLoader> m_settingsLoader;
    std::unique_ptr<TTicketEditor> m_ticketEditor;
    std::unique_ptr<TCalibration> m_calibration;
    QActionGroup* m_calibrationLock = nullptr; // the commands that wait while a calibration step runs
    bool m_growPending = false;                // the window grows to leave the mimic its shape

    // The pages (owned by their tabs), in the order they hear of connection and session changes.
    TDisplayPage* m_displayPage = nullptr;
    TCalibrationPage* m_calibrationPage = nullptr;
    TSettingsPage* m_settingsPage = nullptr;
    TLogPage* m_logPage = nullptr;
    TTestPage* m_testPage = nullptr;
    TDataStorePage* m_dataStorePage = nullptr;
    QList<TMainPage*> m_pages;
    TLiveDisplays* m_liveDisplays = nullptr;

    bool m_debugMode = false;
    qint64 m_maxDataStoreFileSize = 500000000;
    bool m_scrambleRecords = true;
    bool m_findAtStart = false;
    quint16 m_deviceFinderPort = 2244;

    // Menu items.
    QAction* mnuOpen = nullptr;
    QAction* mnuSave = nullptr;
    QAction* mnuConnect = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuCalReport = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuSetupChart = nullptr;
    QAction* mnuSetDateTime = nullptr;
    QAction* mnuDefaultConfig = nullptr;
    QAction* mnuFactoryDefaults = nullptr;
    QAction* mnuStartSession = nullptr;
    QAction* mnuEndSession = nullptr;
    QAction* mnuReset = nullptr;
    QAction* mnuSafePasscode = nullptr;
    QAction* mnuFullPasscode = nullptr;
    QAction* mnuLock = nullptr;
    QAction* mnuOptions = nullptr;
    QAction* mnuAbout = nullptr;
    QList<QAction*> m_instrumentItems;

    // Tool buttons.
    QToolBar* ToolBar1 = nullptr;
    QAction* ToolButton1 = nullptr;
    QAction* ToolButton2 = nullptr;
    QAction* ToolButton4 = nullptr;
    QAction* tbStartSession = nullptr;
    QAction* tbEndSession = nullptr;
    QAction* tbLang = nullptr;

    // Pages.
    QTabWidget* PgCMain = nullptr;
    QWidget* TSDisplay = nullptr;
    QWidget* TSCal = nullptr;
    QWidget* TSSettings = nullptr;
    QWidget* TSLog = nullptr;
    QWidget* TSTest = nullptr;
    QWidget* TSDataStore = nullptr;

    // Status bar panels: last text sent, last line received, instrument.
    QLabel* m_statusSent = nullptr;
    QLabel* m_statusReceived = nullptr;
    QLabel* m_statusInstrument = nullptr;
    // The status panels' latest texts, shown once a frame.
    QString m_lastSent;
    QString m_lastReceived;
    TOncePerFrame m_liveTexts{[this] { ShowLiveTexts(); }};

    // A menu read under way: the menu and the items read so far, shown once a frame.
    bool m_reading = false;
    QString m_readingMenu;
    int m_itemsRead = 0;
    QString m_readProgressText; // as shown, so that only it is cleared
    TOncePerFrame m_readProgress{[this] { ShowReadProgress(); }};
    bool m_backupFailureTold = false; // a failed as-found backup is told in a box once a run
};
