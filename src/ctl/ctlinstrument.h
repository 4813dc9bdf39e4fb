#pragma once
// The instrument as n7ctl reaches it: the link engine, the device model, the settings tree and
// the session, wired as the main window wires them, over the connection the command line and
// config.ini describe.

#include <optional>

#include <QString>

#include "device/device.h"
#include "device/menutree.h"
#include "device/session.h"
#include "link/IOIface.h"
#include "link/linkengine.h"

struct CtlOptions;
class TdatViewer;
class TCtlPrompts;

// The connection: config.ini's, with what the command line gives laid over it.
struct TCtlConnection
{
    TConnectionSettings settings;
    int replyTimeoutTicks = 20;
};
TCtlConnection CtlConnection(const CtlOptions& options, const TdatViewer& config);

class TCtlInstrument
{
public:
    inline static const QString kNoConnection = QStringLiteral("Could not connect to %1 within 10 s.");

    explicit TCtlInstrument(TCtlPrompts& prompts);
    ~TCtlInstrument();

    // Opens the link and waits (bounded) until it stands. False after telling the user why.
    bool Connect(const TCtlConnection& connection);
    void Disconnect();

    TLinkEngine link;
    TDevice device;
    TMenuTree tree;
    TInstrumentSession session;

private:
    TCtlPrompts& m_prompts;
};
