// TFrmMain and its link to the instrument: connecting through the connection dialog, the frame
// following the connection state, what the poll reads for the page on show, the status panels of
// the traffic, and the Test page.

#include <QAction>
#include <QLabel>
#include <QTabWidget>

#include "app/connectionoptions.h"
#include "app/dmViewer.h"
#include "app/main.h"
#include "app/testpage.h"
#include "link/linkengine.h"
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
    connect(mnuConnect, &QAction::triggered, m_link.get(), &TLinkEngine::ToggleConnection);
    connect(m_link.get(), &TLinkEngine::ConnectionChanged, this, &TFrmMain::ConnectionChanged);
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

    m_testPage = new TTestPage(TSTest, *m_link);
    ReloadReplyTimeout();
}

void TFrmMain::ConnectionChanged(bool connected)
{
    PgCMain->setTabVisible(PgCMain->indexOf(TSTest), connected);
    SetInstrumentCommandsEnabled(connected);
    tbEndSession->setEnabled(false); // no session is open after a connection change
    SetConnectCaption(connected);
    if (connected && PgCMain->currentWidget() == TSDisplay)
        m_link->SetPollMode(pmDisplay);
}

void TFrmMain::PgCMainChange()
{
    QWidget* page = PgCMain->currentWidget();
    if (page == TSDisplay) {
        m_link->SetPollMode(pmDisplay);
    } else if (page == TSCal) {
        m_link->SetPollMode(pmCalibration);
    } else if (page == TSTest) {
        m_link->SetPollMode(pmTest);
        m_testPage->Activated();
    } else if (page == TSLog) {
        m_link->SetPollMode(pmLog);
    } else if (page == TSDataStore) {
        m_link->SetPollMode(pmDataStore);
    } else {
        m_link->SetPollMode(pmNone);
    }
}

// Texts that follow every line: set once a frame, so a flood of lines costs one layout a frame.
void TFrmMain::ShowLiveTexts()
{
    m_statusSent->setText(RenderTraffic(m_lastSent, false).remove('\n'));
    m_statusReceived->setText(RenderTraffic(m_lastReceived, false).remove('\n'));
    if (!m_debugText.isEmpty())
        lblDebug->setText(m_debugText);
}
