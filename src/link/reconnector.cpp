/*
 * Starts a port watch when a serial link with a named port is lost. When the port is listed again,
 * it either reconnects without asking, retrying for a few readings, or stops the watch and asks
 * the user once. A reconnection made by any other route stops the watch through ConnectionChanged,
 * so no offer follows it.
 */
#include "link/reconnector.h"

#include "link/linkengine.h"
#include "link/logcategories.h"
#include "link/prompts.h"

namespace {

// %1: the port.
const QString kPortBackQuestion = QStringLiteral("The serial port %1 is there again. Connect to the instrument again?");

} // namespace

TReconnector::TReconnector(TLinkEngine& link, TPrompts& prompts, std::function<bool()> automatic, int intervalMs,
                           TPortWatcher::PortList portList, QObject* parent)
    : QObject(parent), m_link(link), m_prompts(prompts), m_automatic(std::move(automatic)),
      m_watcher(intervalMs, std::move(portList))
{
    connect(&link, &TLinkEngine::ConnectionLost, this, &TReconnector::LinkLost);
    connect(&link, &TLinkEngine::ConnectionChanged, this, [this](bool connected) {
        if (connected)
            m_watcher.Stop();
    });
    connect(&m_watcher, &TPortWatcher::PortBack, this, &TReconnector::PortBack);
}

void TReconnector::LinkLost()
{
    const std::optional<TConnectionSettings>& settings = m_link.Settings();
    // TCP links and links without a port name have no port to wait for.
    if (!settings || settings->tcp || settings->portName.isEmpty())
        return;
    m_settings = *settings;
    // The setting is read at each outage, so a change in configuration takes effect from the next
    // loss.
    m_automaticNow = m_automatic && m_automatic();
    m_failedTries = 0;
    m_watcher.Watch(m_settings.portName);
}

void TReconnector::PortBack(const QString& port)
{
    if (m_link.IsConnected()) {
        m_watcher.Stop();
        return;
    }
    if (m_automaticNow) {
        QString error;
        if (m_link.Connect(m_settings, &error)) {
            qCInfo(lcLink) << "Connected again on the port:" << port;
            return;
        }
        // With kAutomaticTries at 5, readings one to four fail quietly; the fifth stops the watch
        // and shows that attempt's error.
        if (++m_failedTries < kAutomaticTries)
            return; // the next reading tries again
        m_watcher.Stop();
        m_prompts.Message(TPromptKind::Error, error);
        return;
    }
    // Stopped before asking: the question waits for the user, and must not come again meanwhile.
    m_watcher.Stop();
    if (m_prompts.Ask(TPromptKind::Plain, kPortBackQuestion.arg(port)) == TPromptAnswer::Yes)
        m_link.Connect(m_settings);
}
