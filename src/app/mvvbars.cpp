/*
 * Draws a row of mV/V bars with QCustomPlot and a bold value line above the plot. The constructor
 * places `barCount` bars at keys 1 to `barCount`, all at zero, then calls Clear. SetLiveValue and
 * Clear both go through SetLive, which replaces only the bar at key `m_barCount`, sets the text
 * and queues a replot.
 */
#include "app/mvvbars.h"

#include <QLocale>

TMvvBars::TMvvBars(int barCount, const QString& title, QWidget* parent)
    : QCustomPlot(parent), m_bars(new QCPBars(xAxis, yAxis)), m_barCount(barCount)
{
    m_bars->setName(title);
    m_bars->setWidthType(QCPBars::wtAbsolute);
    m_bars->setWidth(kBarPixels);
    m_bars->setPen(QPen(QColor(0, 70, 140)));
    m_bars->setBrush(QColor(40, 120, 210));
    QVector<double> keys;
    for (int bar = 1; bar <= barCount; ++bar)
        keys << bar;
    // The keys are built in ascending order, which lets setData take them as already sorted. With
    // the x range 0.5 to `barCount` + 0.5, each bar sits centred in its own slot; 5 bars span 0.5
    // to 5.5.
    m_bars->setData(keys, QVector<double>(barCount, 0.0), true);

    xAxis->setRange(0.5, barCount + 0.5);
    xAxis->setTicks(false);
    xAxis->setTickLabels(false);
    yAxis->setRange(-kLimit, kLimit);
    yAxis->setLabel(title);
    yAxis->grid()->setZeroLinePen(QPen(Qt::black));

    plotLayout()->insertRow(0);
    m_valueText = new QCPTextElement(this, QString(), QFont(font().family(), 9, QFont::Bold));
    plotLayout()->addElement(0, 0, m_valueText);
    Clear();
}

void TMvvBars::SetLiveValue(double mvPerVolt)
{
    // The C locale always writes a '.' decimal point, with four places: 1.23456 shows as "1.2346".
    SetLive(mvPerVolt, QLocale::c().toString(mvPerVolt, 'f', 4));
}

void TMvvBars::Clear()
{
    SetLive(0, QString());
}

QString TMvvBars::ValueText() const
{
    return m_valueText->text();
}

void TMvvBars::SetLive(double mvPerVolt, const QString& text)
{
    m_live = mvPerVolt;
    // The old live point is removed by its key before the new one is added, so the data keeps a
    // single point at key `m_barCount` instead of collecting duplicates.
    m_bars->data()->remove(m_barCount);
    m_bars->addData(m_barCount, mvPerVolt);
    m_valueText->setText(text);
    replot(rpQueuedReplot);
}

TMvvBars* NewMvvBars(const char* name, int barCount)
{
    auto* bars = new TMvvBars(barCount, "mV/V");
    bars->setObjectName(name);
    bars->setFixedWidth(110);
    bars->setAccessibleName("mV/V reading");
    bars->setToolTip("The load cell signal in mV/V");
    return bars;
}
