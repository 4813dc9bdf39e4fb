/*
 * Polls the port list on a repeating timer while a watch runs, and emits PortBack at every reading
 * that lists the watched port, until Stop.
 */
#include "link/portwatcher.h"

#include "link/IOIface.h"
#include "link/logcategories.h"

TPortWatcher::TPortWatcher(int intervalMs, PortList portList, QObject* parent)
    : QObject(parent), m_portList(std::move(portList))
{
    // An empty list function falls back to the system's serial ports.
    if (!m_portList)
        m_portList = [](const QString& port) { return AvailableSerialPorts(port); };
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &TPortWatcher::Read);
}

void TPortWatcher::Watch(const QString& port)
{
    m_port = port;
    m_timer.start();
    qCInfo(lcLink) << "Watching for the port to come back:" << port;
}

void TPortWatcher::Stop()
{
    m_timer.stop();
}

void TPortWatcher::Read()
{
    if (m_portList(m_port).contains(m_port))
        emit PortBack(m_port);
}
