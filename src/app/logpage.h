#pragma once
// The Log page: the weight and up to four signals logged to a chart, with Start and Stop, the
// record's comment, the read-out of the measurement marks and the names of the logged signals. The
// logging itself is TWeightLogger's; the page holds the controls. On this page the arrow keys
// scroll the log chart, and File > Open, Save and Print act on the log.

#include <array>
#include <functional>

#include "app/mainpage.h"
#include "calib/logsample.h"

class QLabel;
class QPushButton;
class TAppPrompts;
class TLinkEngine;
class TLogChart;
class TWeightLogger;

class TLogPage : public TMainPage
{
    Q_OBJECT

public:
    // `recoveryPath`: where an unsaved record is kept safe while it is made; `translate` gives a text
    // the page writes itself in the user's language.
    TLogPage(QWidget* page, TLinkEngine& link, TAppPrompts& prompts, const QString& recoveryPath,
             std::function<QString(const QString&)> translate);

    // A key pressed anywhere in the window while this page is on show; true when it was used.
    bool KeyDown(int key);
    void Activated() override;

    void BtnStartClick();
    void BtnStopClick();
    bool Logging() const;
    // Edit > Setup Chart.
    void ChartSetupClick();
    // File > Save, Open and Print while the page shows.
    void SaveClick();
    void OpenClick();
    void PrintClick();
    // At start: a record that the last run left unsaved is offered; true when it was opened.
    bool OfferRecovery();

    TLogChart& Chart() const { return *m_chart; }
    TWeightLogger& Logger() const { return *m_logger; }

signals:
    // The arrow keys scroll the log chart by a tenth of its visible range: time steps (Left -1,
    // Right +1) and value steps (Down -1, Up +1).
    void ChartScroll(int timeSteps, int valueSteps);
    // Logging started or stopped: the frame keeps the user on this page meanwhile.
    void LoggingChanged(bool logging);

private:
    void ShowRecord();
    void LoggingStateChanged(bool logging);

    TAppPrompts& m_prompts;
    std::function<QString(const QString&)> m_translate;
    TLogChart* m_chart = nullptr;
    TWeightLogger* m_logger = nullptr;
    QPushButton* BtnStart = nullptr;
    QPushButton* BtnStop = nullptr;
    QLabel* LblLogComment = nullptr;
    QLabel* LblCsrPos = nullptr;
    std::array<QLabel*, LogSignals::kSeries> LblDig{};
};
