#pragma once
// TFrmMain: the program's only top-level window. It runs the start-up, owns the frame (tool bar,
// menus, pages, status bar) and, as the later parts land, the link, the device model and the mimics.

#include <QMainWindow>
#include <QString>

#include <memory>

#include "app/exceptionreporter.h"
#include "link/onceperframe.h"

class QAction;
class QLabel;
class QTabWidget;
class QToolBar;
class QTreeView;
class TDevice;
class TInstrumentSession;
class TMenuTree;
class TdatViewer;
class TFrmDebug;
class TLinkEngine;
class TLumsLanguageComp;
class TPrompts;
class TTestPage;
class TDisplayRecords;
class TLumMimicDisp;
class TMvvBars;
class TTraceSink;
struct CommandLineOptions;

class TFrmMain : public QMainWindow
{
    Q_OBJECT

public:
    // `tickMs`: the link's tick (tests run the window with short ticks).
    TFrmMain(TdatViewer& config, TPrompts& prompts, QWidget* parent = nullptr, int tickMs = 100);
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
    TTestPage* TestPage() const { return m_testPage; }
    // The instrument's model is known: the mimics take the panel picture configured for it.
    void InstrumentIdentified(const QString& model, const QString& regionCode);
    // The device model, the settings tree it fills and the session, owned for the whole run.
    TDevice& Device() const { return *m_device; }
    TMenuTree& MenuTree() const { return *m_menuTree; }
    TInstrumentSession& Session() const { return *m_session; }
    // Status panel 2 is red with yellow text: an instrument is known and its settings are unsaved.
    bool InstrumentPanelWarns() const;

signals:
    // On the Log page the arrow keys scroll the log chart by a tenth of its visible range: time
    // steps (Left -1, Right +1) and value steps (Down -1, Up +1).
    void LogChartScroll(int timeSteps, int valueSteps);

public slots:
    void tbLangClick();
    void mnuOptionsClick();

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
    // The link and the parts of the frame that follow it (main_link.cpp).
    void CreateLink();
    void ConnectionChanged(bool connected);
    void PgCMainChange();
    void ShowLiveTexts();
    // The device model, the session and the frame parts that follow it (main_session.cpp).
    void CreateSession();
    void CreateSettingsPage();
    void SessionView(bool open, bool full);
    void LeaveSessionPages();
    void RefreshInstrumentPanel();
    void StatusBarDrawPanel(QWidget* panel);
    void FormResize();
    bool FormKeyDown(int key);
    // The two mimics, their display records, keys and mV/V bars (main_display.cpp).
    void CreateDisplay();
    void ShowDisplayData(int pollMode, const QString& data);
    void ClearDisplays();
    void MimicKeyPress(int key, qint64 heldMs);
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreatePages();
    void CreateStatusBar();
    void SetConnectCaption(bool connected);
    void SetInstrumentCommandsEnabled(bool enabled);
    QAction* NewAction(const char* name, const QString& text, const QString& hint = {});

    TdatViewer& m_config;
    TPrompts& m_prompts;
    TExceptionReporter m_exceptionReporter;
    std::unique_ptr<TLumsLanguageComp> m_language;
    TFrmDebug* m_frmDebug = nullptr;
    std::unique_ptr<TTraceSink> m_traceSink;
    bool m_terminate = false;
    bool m_shownOnce = false;
    const int m_tickMs;
    std::unique_ptr<TLinkEngine> m_link;
    TTestPage* m_testPage = nullptr;
    std::unique_ptr<TDevice> m_device;
    std::unique_ptr<TMenuTree> m_menuTree;
    std::unique_ptr<TInstrumentSession> m_session;
    QTreeView* tvMenuItems = nullptr;
    bool m_growPending = false; // the window grows to leave the mimic its shape
    std::unique_ptr<TDisplayRecords> m_displayRecords;
    TLumMimicDisp* m_displayMimic = nullptr; // Display page, with the keys
    TLumMimicDisp* m_calMimic = nullptr;     // Calibration page, the display only

    bool m_debugMode = false;
    qint64 m_maxDataStoreFileSize = 500000000;
    bool m_scrambleRecords = true;

    // Menu items.
    QAction* mnuOpen = nullptr;
    QAction* mnuSave = nullptr;
    QAction* mnuConnect = nullptr;
    QAction* mnuPrint = nullptr;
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
    // The status panels' and the debug label's latest texts, shown once a frame.
    QString m_lastSent;
    QString m_lastReceived;
    QString m_debugText;
    TOncePerFrame m_liveTexts{[this] { ShowLiveTexts(); }};

    // The Display and Calibration pages' strip labels and mV/V bars.
    QLabel* lblName = nullptr;
    QLabel* lblDebug = nullptr;
    TMvvBars* ChrtMVV = nullptr;
    TMvvBars* ChartCalMVV = nullptr;
};
