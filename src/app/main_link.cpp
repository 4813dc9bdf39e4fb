// TFrmMain and its link to the instrument: connecting through the connection dialog, the frame and
// the pages following the connection state in one order, what the poll reads for the page on
// show, and the status panels of the traffic.

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

#include "app/calibrationpage.h"
#include "app/connectionoptions.h"
#include "app/datastorepage.h"
#include "app/displaypage.h"
#include "app/dmViewer.h"
#include "app/livedisplays.h"
#include "app/logpage.h"
#include "app/main.h"
#include "app/testpage.h"
#include "calib/logrecovery.h"
#include "device/device.h"
#include "device/session.h"
#include "lang/LumsLang.h"
#include "link/linkengine.h"
#include "link/reconnector.h"
#include "link/trafficdisplay.h"

void TFrmMain::CreateLink()
{
    m_link = std::make_unique<TLinkEngine>(m_prompts, m_tickMs);
    m_link->AskConnectionSettings = [this]() -> std::optional<TConnectionSettings> {
        TConnectionSettings settings;
        if (!ChooseConnection(m_config, m_prompts, &settings))
            return std::nullopt;
        return settings;
    };
    m_link->ConfiguredReplyTimeout = [this] { return m_config.ReplyTimeoutTicks(); };
    // A lost port's return is looked for once a second (ten ticks).
    m_reconnector = std::make_unique<TReconnector>(
        *m_link, m_prompts, [this] { return m_config.AutoReconnect(); }, 10 * m_tickMs);
    connect(mnuConnect, &QAction::triggered, m_link.get(), &TLinkEngine::ToggleConnection);
    connect(m_link.get(), &TLinkEngine::ConnectionChanged, this, &TFrmMain::LinkConnectionChanged);
    connect(m_link.get(), &TLinkEngine::ConnectionSettled, this, &TFrmMain::LinkConnectionSettled);
    connect(PgCMain, &QTabWidget::currentChanged, this, &TFrmMain::PgCMainChange);

    // Status panels 0 and 1: the last text sent and the last line received, control characters left
    // out, shown once a frame however fast lines come.
    connect(m_link.get(), &TLinkEngine::LineSent, this, [this](const QString& sent) {
        m_lastSent = sent;
        m_liveTexts.Request();
    });
    connect(m_link.get(), &TLinkEngine::LineReceived, this, [this](const QString& line) {
        m_lastReceived = line;
        m_liveTexts.Request();
    });
    ReloadReplyTimeout();
}

// The pages, each building its controls into its tab, and the live displays of the two mimics.
void TFrmMain::CreatePageClasses()
{
    m_displayPage = new TDisplayPage(TSDisplay, *m_link, m_prompts);
    m_calibrationPage = new TCalibrationPage(TSCal, m_prompts);
    m_logPage = new TLogPage(TSLog, *m_link, m_prompts, QDir(m_config.DataDir()).filePath(TLogRecoveryFile::kFileName),
                             [this](const QString& text) { return TranslateText(m_language.get(), text); });
    connect(m_logPage, &TLogPage::LoggingChanged, this, &TFrmMain::LoggingChanged);
    connect(mnuSetupChart, &QAction::triggered, m_logPage, &TLogPage::ChartSetupClick);
    m_testPage = new TTestPage(TSTest, *m_link, m_prompts, m_config);
    // The command line ("-z", "-m") is read after the pages are made.
    auto fileOptions = [this] {
        TDsdFile::Options options;
        options.scrambled = m_scrambleRecords;
        options.maxSize = m_maxDataStoreFileSize;
        return options;
    };
    auto instrumentAccepted = [this] { return !m_link->IsConnected() || !m_session || m_session->CheckInstrument(); };
    auto upload = [this] {
        TDsdUpload upload(*m_link, *m_device, *m_session, m_prompts);
        upload.InfoRead = [this] {
            m_dataStorePage->ShowUploadInfo(m_device->SerialNumber(), m_device->OldestRecordText(),
                                            m_device->NewestRecordText());
        };
        return upload.Run({m_config.DataDir(), m_scrambleRecords, m_debugMode});
    };
    m_dataStorePage = new TDataStorePage(TSDataStore, {m_prompts, m_config, fileOptions, instrumentAccepted, upload});
    connect(m_dataStorePage, &TDataStorePage::StatusText, this,
            [this](const QString& text, bool) { statusBar()->showMessage(text); });
    m_liveDisplays = new TLiveDisplays(m_config, *m_link, *m_displayPage, *m_calibrationPage, this);
}

// A connection opened or closed. In this order: the frame (the Test page, which is there only while
// connected, and the instrument commands), the device model, which forgets the instrument, the
// session, whose view closes, the live displays, which go blank, and then each page.
void TFrmMain::LinkConnectionChanged(bool connected)
{
    if (!connected && PgCMain->currentWidget() == TSTest)
        PgCMain->setCurrentWidget(TSDisplay);
    PgCMain->setTabVisible(PgCMain->indexOf(TSTest), connected);
    SetInstrumentCommandsEnabled(connected);
    tbEndSession->setEnabled(false); // no session is open after a connection change
    SetConnectCaption(connected);
    if (connected && PgCMain->currentWidget() == TSDisplay)
        m_link->SetPollMode(TPollMode::Display);

    m_device->ClearSnapshots();
    m_session->ConnectionChanged();
    m_liveDisplays->Clear();
    for (TMainPage* page : m_pages)
        page->ConnectionChanged(connected);
}

// After the connection change and, when connecting, the fast optical link switch: the instrument
// is identified, the status bar names it, and the mimics take its panel picture.
void TFrmMain::LinkConnectionSettled(bool connected)
{
    if (connected) {
        TLinkEngine::LossTolerance tolerant(*m_link);
        m_device->ReadIdentity();
    }
    RefreshInstrumentPanel();
    if (connected)
        m_liveDisplays->InstrumentIdentified(m_device->InstrumentName(), m_device->Register00E1Text());
}

// While logging, the user stays on the Log page: the tabs and the File, Instrument and Help menus
// are off, and a page change is taken back.
void TFrmMain::LoggingChanged(bool logging)
{
    PgCMain->tabBar()->setEnabled(!logging);
    for (const char* menu : {"mnuFile", "mnuInstrument", "mnuHelp"})
        menuBar()->findChild<QMenu*>(menu)->setEnabled(!logging);
}

// The page brought to the front decides what the poll reads.
void TFrmMain::PgCMainChange()
{
    if (m_logPage->Logging() && PgCMain->currentWidget() != TSLog) {
        PgCMain->setCurrentWidget(TSLog);
        return;
    }
    for (TMainPage* page : m_pages) {
        if (page->Page() == PgCMain->currentWidget()) {
            m_link->SetPollMode(page->PollMode());
            page->Activated();
            return;
        }
    }
    m_link->SetPollMode(TPollMode::None);
}

// Texts that follow every line: set once a frame, so a flood of lines costs one layout a frame.
void TFrmMain::ShowLiveTexts()
{
    m_statusSent->setText(RenderTraffic(m_lastSent, false).remove('\n'));
    m_statusReceived->setText(RenderTraffic(m_lastReceived, false).remove('\n'));
}
