#pragma once
// "Absolute mV/V Calibration" (TFrmAbsCal): the dialog of the calibration steps. Each use shows only
// its fields: the zero or full-scale signal in mV/V for a direct calibration (the full scale beside
// the latter, not editable), or the test weight of a span ("Span Calibration") or of a linearisation
// point ("Linearization"). It hands back the texts the user left; the flow reaches it through the
// prompts.

#include "calib/calibrationprompts.h"
#include "lang/translateddialog.h"

class QLabel;
class QLineEdit;
class TAbsCalEdit;
class TPrompts;

class TFrmAbsCal : public TTranslatedDialog
{
    Q_OBJECT

public:
    TFrmAbsCal(TPrompts& prompts, const TLumsLanguageComp* language = nullptr, QWidget* parent = nullptr);

    void Load(const TAbsCalFields& fields);
    TAbsCalFields Fields() const;

    void done(int result) override;

private:
    TAbsCalFields m_fields;
    QLabel* lblAbsZeroPrompt = nullptr;
    QLabel* lblAbsSpanPrompt = nullptr;
    TAbsCalEdit* EdtAbsMV = nullptr;
    QLabel* lblMVV = nullptr;
    QLabel* LblCalWeight = nullptr;
    QLineEdit* EdtCalWeight = nullptr;
    QLabel* lblCalWeightUnits = nullptr;
};
