#pragma once
// The prompts of the instrument sessions, on top of the link's (link/prompts.h).

#include <QStringList>

#include "link/prompts.h"

class QPrinter;
class TLinkEngine;
class TSettingsPreview;

// The choice of the "Read Instrument Settings" dialog: the position of the menu among those
// offered, and whether the whole menu is read at once.
struct TReadSettingsChoice
{
    int Menu = 0;
    bool ReadEntire = false;

    bool operator==(const TReadSettingsChoice&) const = default;
};

class TSessionPrompts : public TPrompts
{
public:
    // The passcode dialog ("Enter Passcode"): on OK `passcode` holds the typed digits (at most
    // six) and the result is true.
    virtual bool PasscodeDialog(QString& passcode) = 0;
    // "Read Instrument Settings", offering `menus` in order, filled from `choice`; on OK `choice`
    // holds the user's choice and the result is true.
    virtual bool ReadSettingsDialog(const QStringList& menus, TReadSettingsChoice& choice) = 0;
    // "Set Date and Time", showing the instrument's own date and time as `link` delivers it
    // (TLinkEngine::ClockText). True for "Set".
    virtual bool ClockDialog(TLinkEngine& link) = 0;
    // The print dialog over `printer`: on OK the printer is set up as the user chose (a printer,
    // or a PDF file) and the result is true.
    virtual bool PrintDialog(QPrinter& printer) = 0;
    // "New Product", filled with `name`, its field holding at most `maxLength` characters (0: no
    // limit). True for OK, with the typed name in `name`.
    virtual bool ProductNameDialog(QString& name, int maxLength) = 0;

    // "Settings to Send": the preview of a settings file, with `note` (empty: none) saying what the
    // preview could not show or must warn of. The user may leave value lines out (the preview's
    // choice) and, when the file carries the calibration record, tick "Include Calibration"
    // (`includeCalibration`). True for "Send".
    virtual bool SendSettingsDialog(TSettingsPreview& preview, const QString& note, bool& includeCalibration) = 0;
};
