#pragma once
// The Log page: weight logging to a chart. On this page the arrow keys scroll the log chart.

#include "app/mainpage.h"

class TLogPage : public TMainPage
{
    Q_OBJECT

public:
    explicit TLogPage(QWidget* page) : TMainPage(page, TPollMode::Log) {}

    // A key pressed anywhere in the window while this page is on show; true when it was used.
    bool KeyDown(int key);

signals:
    // The arrow keys scroll the log chart by a tenth of its visible range: time steps (Left -1,
    // Right +1) and value steps (Down -1, Up +1).
    void ChartScroll(int timeSteps, int valueSteps);
};
