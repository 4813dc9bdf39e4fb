/*
 * Builds the connection settings from config.ini with the command-line options laid over them. It
 * also wraps the link, device model, menu tree and session so a command can connect and wait for
 * the link to stand. The constructor routes the device's exchanges through the link and releases
 * the session's save block before each disconnect, and the destructor disconnects.
 */
#include "ctl/ctlinstrument.h"

#include <cmath>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include "app/dmViewer.h"
#include "ctl/ctloptions.h"
#include "ctl/ctlprompts.h"

namespace {

constexpr int kConnectWaitMs = 10000; // a TCP connection that takes longer counts as refused

} // namespace

TCtlConnection CtlConnection(const CtlOptions& options, const TdatViewer& config)
{
    TCtlConnection connection;
    TConnectionSettings& s = connection.settings;
    // --tcp wins, then --port forces serial; with neither, a config connection type of 1 means
    // TCP.
    s.tcp = options.tcpHost ? true : options.port ? false : config.ConnectionType() == 1;
    s.portName = options.port.value_or(config.SerialPort());
    s.baud = options.baud.value_or(config.BaudRate());
    s.dataBits = config.DataBits();
    s.stopBits = config.StopBits();
    s.parity = config.ParityBits();
    s.unitAddress = options.address.value_or(config.SerialAddress());
    s.cableType = static_cast<TCableType>(config.SerialCable());
    s.host = options.tcpHost.value_or(config.TcpHostname());
    s.tcpPort = options.tcpPort.value_or(config.TcpPort());
    // A TCP link always uses the RS232 cable type, whatever config says.
    if (s.tcp)
        s.cableType = TCableType::RS232;
    // The command-line timeout is in seconds and ticks are tenths: 1.5 s gives 15, and a very
    // short time still gives at least 1.
    connection.replyTimeoutTicks = options.timeoutSeconds ? std::max(1, int(std::lround(*options.timeoutSeconds * 10)))
                                   : s.tcp                ? config.TcpTimeout()
                                                          : config.SerTimeout();
    return connection;
}

TCtlInstrument::TCtlInstrument(TCtlPrompts& prompts)
    : link(prompts), session(link, device, tree, prompts), m_prompts(prompts)
{
    device.SetOnExchange([this](const QString& request) { return link.TransactMessage(request); });
    link.BeforeDisconnect = [this] { session.ReleaseSaveBlock(); };
}

TCtlInstrument::~TCtlInstrument()
{
    Disconnect();
}

bool TCtlInstrument::Connect(const TCtlConnection& connection)
{
    link.SetReplyTimeoutTicks(connection.replyTimeoutTicks);
    if (!link.Connect(connection.settings))
        return false;
    // A serial port stands at once; a socket connects in the background and reports a failure
    // through the prompts.
    const int errorsBefore = m_prompts.ErrorsTold();
    const QDeadlineTimer deadline(kConnectWaitMs);
    // The 20 ms timer keeps events arriving, so processEvents returns and the deadline is checked
    // even when nothing else happens.
    QTimer wake;
    wake.start(20);
    while (!link.IsConnected() && m_prompts.ErrorsTold() == errorsBefore && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (link.IsConnected())
        return true;
    // Only a time-out with no error already told gets the generic message, naming host:port or the
    // serial port.
    if (m_prompts.ErrorsTold() == errorsBefore) {
        const TConnectionSettings& s = connection.settings;
        m_prompts.Message(TPromptKind::Error,
                          kNoConnection.arg(s.tcp ? QStringLiteral("%1:%2").arg(s.host).arg(s.tcpPort) : s.portName));
    }
    link.Disconnect();
    return false;
}

void TCtlInstrument::Disconnect()
{
    link.Disconnect();
}
