#pragma once
// The main window's device finder: "Network Devices" through the prompts, the interface text kept
// in config.ini, and the chosen instrument as a TCP connection to open.

#include <optional>

#include <QtGlobal>

#include "link/IOIface.h"

class TAppPrompts;
class TdatViewer;

// Opens the finder (Connect offered only when `connectAllowed`), then stores its interface text as
// "DeviceFinder"/"Address". After Connect on a row with a TCP port, "Connection" keeps TCP, the
// row's address and port, and the result is the connection to open; a row without a port number
// is told in a box and changes nothing. `queryPort`: where instruments listen.
std::optional<TConnectionSettings> RunDeviceFinder(TdatViewer& config, TAppPrompts& prompts, bool connectAllowed,
                                                   quint16 queryPort);
