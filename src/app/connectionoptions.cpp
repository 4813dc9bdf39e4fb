/*
 * Copies connection and option settings between the configuration object and the plain structs
 * that the dialogs edit, and runs the two dialog flows on top of that. Each flow reads the stored
 * values, lets the prompt interface change a local copy, and writes back only on OK. A cancelled
 * dialog therefore leaves the stored connection and options as they were.
 */
#include "app/connectionoptions.h"

#include <cmath>

#include "app/dmViewer.h"

TConnectionSettings StoredConnection(const TdatViewer& config)
{
    TConnectionSettings s;
    s.portName = config.SerialPort();
    s.baud = config.BaudRate();
    s.dataBits = config.DataBits();
    s.stopBits = config.StopBits();
    s.parity = config.ParityBits();
    s.unitAddress = config.SerialAddress();
    s.cableType = static_cast<TCableType>(config.SerialCable()); // stored as its number
    return s;
}

void StoreConnection(TdatViewer& config, const TConnectionSettings& s)
{
    config.SetConnectionType(0);
    config.SetSerialCable(static_cast<int>(s.cableType));
    config.SetSerialPort(s.portName);
    config.SetBaudRate(s.baud);
    config.SetDataBits(s.dataBits);
    config.SetStopBits(s.stopBits);
    config.SetParityBits(s.parity);
    config.SetSerialAddress(s.unitAddress);
    config.SetTcpHostname(QString());
    config.SetTcpPort(0);
}

TOptionValues StoredOptions(const TdatViewer& config)
{
    return {config.SerTimeout(), config.FastZellink(), config.AllowSaveBlock()};
}

void StoreOptions(TdatViewer& config, const TOptionValues& values)
{
    config.SetAllowSaveBlock(values.AllowSaveBlock);
    config.SetFastZellink(values.FastZellink);
    config.SetSerTimeout(values.SerTimeoutTicks);
}

int SecondsToTicks(double seconds)
{
    // A typed 2.05 is 20.499999... in binary; snapping to a millionth of a tick first makes the
    // decimal halves exact, and rint rounds those to the even neighbour.
    const double ticks = std::round(seconds * 10.0 * 1e6) / 1e6;
    // For example, 2.05 s gives 20.499999... ticks, which is snapped to 20.5, and rint picks the
    // even 20. 2.15 s gives 21.5 and so 22.
    return int(std::rint(ticks));
}

bool ChooseConnection(TdatViewer& config, TAppPrompts& prompts, TConnectionSettings* chosen)
{
    TConnectionSettings settings = StoredConnection(config);
    // The dialog edits a copy seeded from the stored settings. On Cancel the function returns
    // before anything is written, and `chosen` is left untouched.
    if (!prompts.ConnectionDialog(settings, config.FastZellink()))
        return false;
    StoreConnection(config, settings);
    if (chosen)
        *chosen = settings;
    return true;
}

bool EditOptions(TdatViewer& config, TAppPrompts& prompts, const QString& caption)
{
    TOptionValues values = StoredOptions(config);
    const bool ok = prompts.OptionsDialog(values, caption);
    // Only an OK answer writes the edited values back; cancelled edits are discarded along with
    // the local copy.
    if (ok)
        StoreOptions(config, values);
    config.SetFirstRun(false);
    return ok;
}
