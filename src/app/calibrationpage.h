#pragma once
// The Calibration page: the instrument's display (without keys) over the calibration controls,
// with its own mV/V bar. The display keeps the panel picture's shape within the room it has.
// The controls start the steps of TCalibration and show the calibration values it reads.

#include <functional>

#include "app/mainpage.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class TCalibration;
class TDevice;
class TLumMimicDisp;
class TMvvBars;
class TPrompts;

class TCalibrationPage : public TMainPage
{
    Q_OBJECT

public:
    TCalibrationPage(QWidget* page, TPrompts& prompts);
    // The flow the buttons start, and the device model whose calibration values the page shows.
    void Attach(TCalibration& calibration, const TDevice& device);

    TLumMimicDisp& Mimic() const { return *m_mimic; }
    TMvvBars& Bars() const { return *ChartCalMVV; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void Run(const std::function<void(TCalibration&)>& step);
    int SelectedPoint() const;
    void Refresh();
    void FitMimic();

    TCalibration* m_calibration = nullptr;
    const TDevice* m_device = nullptr;
    TLumMimicDisp* m_mimic = nullptr;
    TMvvBars* ChartCalMVV = nullptr;
    QWidget* PnlCalDisp = nullptr;
    QWidget* PnlMimicCal = nullptr;
    QWidget* PnlCal = nullptr; // the calibration controls
    QPushButton* BtnZero = nullptr;
    QPushButton* BTnSpan = nullptr;
    QCheckBox* CBxDirectMVV = nullptr;
    QLabel* LblZeroCal = nullptr;
    QLabel* LblSpanCal = nullptr;
    QListWidget* LBxLCal = nullptr;
    QPushButton* BtnLSet = nullptr;
    QPushButton* BtnLClear = nullptr;
    QPushButton* BtnCalReport = nullptr;
};
