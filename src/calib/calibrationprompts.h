#pragma once
// The prompts of calibration, on top of the sessions' (device/sessionprompts.h).

#include <QString>

#include "device/sessionprompts.h"

// What the calibration dialog is asked for; it shows only the fields of that use.
enum class TAbsCalUse {
    DirectZero,    // the zero signal in mV/V
    DirectSpan,    // the full-scale signal in mV/V, beside the full scale (not editable)
    TestWeight,    // the test weight of a span calibration ("Span Calibration")
    Linearisation, // the test weight of a linearisation point ("Linearization")
};

// The texts of the calibration dialog's fields: what it shows, and on OK what the user left in them.
struct TAbsCalFields
{
    TAbsCalUse use = TAbsCalUse::DirectZero;
    QString mvPerVolt; // four decimals
    QString weight;    // in the instrument's display decimals
    QString units;     // the instrument's weight unit

    bool operator==(const TAbsCalFields&) const = default;
};

class TCalibrationPrompts : public TSessionPrompts
{
public:
    // The calibration dialog ("Absolute mV/V Calibration") for `fields.use`, filled from `fields`.
    // True for OK, with the texts the user left in `fields`.
    virtual bool AbsCalDialog(TAbsCalFields& fields) = 0;
};
