// TFrmMain's device finder and about box: both are windows reached through the prompts; the main
// window opens a connection the finder chose.

#include "app/CEVersionInfo.h"
#include "app/aboutcontent.h"
#include "app/appprompts.h"
#include "app/devicefinderflow.h"
#include "app/main.h"
#include "link/linkengine.h"

// Connecting from the finder is offered only while nothing is connected. The instrument chosen is
// reached over TCP at once: the connection dialog knows serial ports only.
void TFrmMain::mnuDeviceFinderClick()
{
    const std::optional<TConnectionSettings> settings =
        RunDeviceFinder(m_config, m_prompts, !m_link->IsConnected(), m_deviceFinderPort);
    if (!settings)
        return;
    ReloadReplyTimeout(); // the TCP reply time-out applies now
    m_link->Connect(*settings);
}

void TFrmMain::mnuAboutClick()
{
    m_prompts.AboutBox(AboutContent(m_config, TCEVersionInfo(ProgramVersionRecord())));
}
