#pragma once
// Connecting again after an unplug. When a serial link is lost (the port went away: a USB adapter
// pulled, the instrument's pseudo-terminal gone), the port is watched; once it is back, the user
// is asked whether to connect again, or the link connects by itself when the configuration says
// so. One offer per outage, and none while the link is connected again by other means. A session
// that was open is not resumed: the link comes back without one, and the user starts it again.

#include <functional>

#include <QObject>
#include <QString>

#include "link/IOIface.h"
#include "link/portwatcher.h"

class TLinkEngine;
class TPrompts;

class TReconnector : public QObject
{
public:
    // A port listed again that cannot be opened yet (its permissions still being set) is tried at
    // this many readings before the automatic reconnection gives up and says why.
    static constexpr int kAutomaticTries = 5;

    // `automatic`: read at each outage; true connects without asking.
    TReconnector(TLinkEngine& link, TPrompts& prompts, std::function<bool()> automatic,
                 int intervalMs = TPortWatcher::kDefaultIntervalMs, TPortWatcher::PortList portList = {},
                 QObject* parent = nullptr);

    const TPortWatcher& Watcher() const { return m_watcher; }

private:
    void LinkLost();
    void PortBack(const QString& port);

    TLinkEngine& m_link;
    TPrompts& m_prompts;
    std::function<bool()> m_automatic;
    TPortWatcher m_watcher;
    TConnectionSettings m_settings; // of the link lost
    bool m_automaticNow = false;
    int m_failedTries = 0;
};
