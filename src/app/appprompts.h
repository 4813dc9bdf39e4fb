#pragma once
// The prompts of the main window, on top of the sessions' (device/sessionprompts.h) and of the
// pages' flows (calib/calibrationprompts.h): the one interface that the program's real dialogs and
// the tests' scripted answers implement whole.

#include "calib/ChartSetupValues.h"
#include "calib/calibrationprompts.h"

struct TConnectionSettings; // link/IOIface.h
class TTicketEditor;        // ticket/ticketeditor.h
class TDeviceFinder;        // discovery/devicefinder.h
struct TZelmarkDevice;      // discovery/devicereply.h
struct TAboutContent;       // app/aboutcontent.h

// The installation-wide options of the options dialog.
struct TOptionValues
{
    int SerTimeoutTicks = 20; // serial reply time-out in 100 ms ticks
    bool FastZellink = false;
    bool AllowSaveBlock = false;

    bool operator==(const TOptionValues&) const = default;
};

class TAppPrompts : public TCalibrationPrompts
{
public:
    // The connection dialog, filled from `settings`; on OK `settings` holds the user's choice and the
    // result is true. `fastLinkAllowed` makes a chosen optical link TCableType::OpticalFast.
    virtual bool ConnectionDialog(TConnectionSettings& settings, bool fastLinkAllowed) = 0;
    // The options dialog, filled from `values`, with `caption` (empty: the dialog's own); on OK
    // `values` holds the user's choice and the result is true.
    virtual bool OptionsDialog(TOptionValues& values, const QString& caption = {}) = 0;

    // "Logging", filled from `setup`; on OK `setup` holds the sample rate and signals chosen and the
    // result is true.
    virtual bool LoggingDialog(TLogSetup& setup) = 0;
    // "Chart Setup", filled from `values`; on OK `values` holds the ranges and the comment left in
    // it and the result is true.
    virtual bool ChartSetupDialog(TChartSetupValues& values) = 0;

    // The ticket editor's window over `editor`, which is open on a format. True for OK: the
    // editor's page then holds the format the user wants (Compose).
    virtual bool TicketEditorDialog(TTicketEditor& editor) = 0;

    // "Network Devices" over `finder`, its interface field showing `interfaceText`. True when the
    // user closes it with Connect on a row (`chosen`, offered only when `connectAllowed`);
    // `interfaceText` holds the field's text however it closes.
    virtual bool NetworkDevicesDialog(TDeviceFinder& finder, bool connectAllowed, QString& interfaceText,
                                      TZelmarkDevice& chosen) = 0;
    // The about box with `content`.
    virtual void AboutBox(const TAboutContent& content) = 0;
};
