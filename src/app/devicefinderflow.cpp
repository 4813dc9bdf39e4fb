/*
 * Runs the network finder for the main window and turns an accepted pick into TCP connection
 * settings. The interface text goes back to config whatever the answer, so an address typed before
 * Cancel is kept. Only Connect, when it was offered, on a device with an address and a nonzero
 * port updates "Connection" and yields settings.
 */
#include "app/devicefinderflow.h"

#include "app/appprompts.h"
#include "app/dmViewer.h"
#include "discovery/devicefinder.h"

std::optional<TConnectionSettings> RunDeviceFinder(TdatViewer& config, TAppPrompts& prompts, bool connectAllowed,
                                                   quint16 queryPort)
{
    TDeviceFinder finder(queryPort);
    QString interfaceText = config.DeviceFinderAddress();
    TZelmarkDevice chosen;
    const bool connect = prompts.NetworkDevicesDialog(finder, connectAllowed, interfaceText, chosen);
    config.SetDeviceFinderAddress(interfaceText);
    if (!connect || !connectAllowed)
        return std::nullopt;
    const quint16 port = chosen.TcpPortNumber();
    if (chosen.ipAddress.isEmpty() || port == 0) {
        prompts.Message(TPromptKind::Error,
                        QString("The device at %1 names no TCP port to connect to.").arg(chosen.ipAddress));
        return std::nullopt;
    }
    // 1 is the type that TdatViewer::ReplyTimeoutTicks treats as TCP, so the TCP timeout applies
    // from now on.
    config.SetConnectionType(1);
    config.SetTcpHostname(chosen.ipAddress);
    config.SetTcpPort(port);
    TConnectionSettings settings;
    settings.tcp = true;
    settings.host = chosen.ipAddress;
    settings.tcpPort = port;
    settings.unitAddress = config.SerialAddress();
    return settings;
}
