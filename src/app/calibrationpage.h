#pragma once
// The Calibration page: the instrument's display (without keys) over the calibration controls,
// with its own mV/V bar. The display keeps the panel picture's shape within the room it has.

#include "app/mainpage.h"

class TLumMimicDisp;
class TMvvBars;
class TPrompts;

class TCalibrationPage : public TMainPage
{
    Q_OBJECT

public:
    TCalibrationPage(QWidget* page, TPrompts& prompts);

    TLumMimicDisp& Mimic() const { return *m_mimic; }
    TMvvBars& Bars() const { return *ChartCalMVV; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitMimic();

    TLumMimicDisp* m_mimic = nullptr;
    TMvvBars* ChartCalMVV = nullptr;
    QWidget* PnlCalDisp = nullptr;
    QWidget* PnlMimicCal = nullptr;
    QWidget* PnlCal = nullptr; // the calibration controls
};
