#pragma once
// The live display of both mimics (the Display page's and the Calibration page's): the display
// records and mV/V readings the poll brings go to the page on show, both displays go blank while
// the instrument is silent or the connection changes, and the connected model picks the panel
// picture. The display records choose one LCD layout for both.

#include <memory>

#include <QObject>
#include <QString>

#include "link/linkengine.h"

class TCalibrationPage;
class TDisplayPage;
class TDisplayRecords;
class TLumMimicDisp;
class TdatViewer;

class TLiveDisplays : public QObject
{
    Q_OBJECT

public:
    TLiveDisplays(TdatViewer& config, TLinkEngine& link, TDisplayPage& display, TCalibrationPage& calibration,
                  QObject* parent = nullptr);
    ~TLiveDisplays() override;

    // No display, no reading (the instrument is silent or the connection changed).
    void Clear();
    // The instrument's model is known: both mimics take the panel picture configured for it. The
    // Calibration page's mimic, which has no picture of its own, takes the Display page's when the
    // model names none that exists.
    void InstrumentIdentified(const QString& model, const QString& regionCode);

private:
    void ShowDisplayData(TPollMode pollMode, const QString& data);
    void ShowMvPerVolt(TPollMode pollMode, double mvPerVolt);

    TdatViewer& m_config;
    TDisplayPage& m_display;
    TCalibrationPage& m_calibration;
    std::unique_ptr<TDisplayRecords> m_records;
};
