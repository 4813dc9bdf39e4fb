#pragma once
// A live mV/V bar chart: the sense signal of the load cell as a bar on a fixed scale of -3.1 to
// 3.1 mV/V, the last bar being the live one, with its value written above the plot.

#include <QString>
#include <qcustomplot.h>

class TMvvBars : public QCustomPlot
{
    Q_OBJECT

public:
    static constexpr double kLimit = 3.1; // mV/V either side of zero
    static constexpr double kBarPixels = 20;

    // `barCount` bars, all 0 at first; `title` names the series and the value axis.
    TMvvBars(int barCount, const QString& title, QWidget* parent = nullptr);

    // Sets the live bar (the plot clips a value beyond the scale; the number shows it whole).
    void SetLiveValue(double mvPerVolt);
    // No reading: the live bar at 0 and no number.
    void Clear();
    double LiveValue() const { return m_live; }
    QString ValueText() const;
    QCPBars* Bars() const { return m_bars; }

private:
    void SetLive(double mvPerVolt, const QString& text);

    QCPBars* m_bars;
    QCPTextElement* m_valueText;
    int m_barCount;
    double m_live = 0;
};

// A page's bars: 110 pixels wide, named `name`, announced as the mV/V reading.
TMvvBars* NewMvvBars(const char* name, int barCount);
