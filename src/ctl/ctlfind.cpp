// n7ctl find: the device finder's query, and every instrument that answers within the wait.

#include <QEventLoop>
#include <QJsonArray>
#include <QTimer>

#include "ctl/ctlcommands.h"
#include "ctl/ctloutput.h"
#include "discovery/devicefinder.h"

namespace {

// The wait per target when --seconds is not given: 2 s becomes 2000 ms of collecting answers.
constexpr double kDefaultWaitSeconds = 2;

QJsonObject DeviceJson(const TZelmarkDevice& device)
{
    // One JSON object per answering instrument, with these keys.
    return {{"ip", device.ipAddress},        {"class", device.deviceClass},       {"device", device.device},
            {"serial", device.serialNumber}, {"version", device.softwareVersion}, {"custom_id", device.customId},
            {"mac", device.macAddress},      {"tcp_port", device.tcpPort},        {"host", device.hostName}};
}

} // namespace

int TCtlCommands::Find()
{
    // The listening port falls back to DeviceReply::kPort when no find port is given.
    TDeviceFinder finder(quint16(m_options.findPort.value_or(DeviceReply::kPort)));
    // Without a target, the query goes to each interface's broadcast address in turn.
    const QStringList targets =
        m_options.broadcast.isEmpty() ? finder.InterfaceEntries() : QStringList{m_options.broadcast};
    if (targets.isEmpty())
        m_output.Warning(QStringLiteral("No network interface is up: nothing was sent."));
    // E.g. --seconds 0.5 gives 500 ms; the wait applies to each target in turn, so three
    // interfaces take three times as long.
    const int waitMs = int(m_options.seconds.value_or(kDefaultWaitSeconds) * 1000);
    std::vector<TZelmarkDevice> found;
    for (const QString& each : targets) {
        QString error;
        if (!finder.Find(each, error)) {
            m_output.Error(error);
            return CtlExit::Failed;
        }
        // A local event loop runs for the wait so replies can be received, then quits on the
        // single-shot timer.
        QEventLoop wait;
        QTimer::singleShot(waitMs, &wait, &QEventLoop::quit);
        wait.exec();
        // The finder's device list is copied after each target's wait.
        found.insert(found.end(), finder.Devices().begin(), finder.Devices().end());
    }

    QJsonArray devices;
    // The header row is printed only when some instrument answered; an empty result still sets an
    // empty devices array and returns Done.
    if (!found.empty()) {
        QStringList titles;
        for (const QString& title : DeviceReply::ColumnTitles())
            titles << m_output.Tr(title);
        m_output.Line(titles.join('\t'));
    }
    for (const TZelmarkDevice& device : found) {
        m_output.Line(device.Cells().join('\t'));
        devices.append(DeviceJson(device));
    }
    m_output.Set("devices", devices);
    if (found.empty())
        m_output.Notice(QStringLiteral("No instrument answered."));
    return CtlExit::Done;
}
