// A program that logs the weight until it is killed: the main window on the program folder
// argv[1], connected to the instrument at argv[2], logging "Auto" with CofZ as signal 1. Every
// 50 ms it prints the number of points in the chart and the latest point's time.

#include <cstdio>

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QTimer>

#include "app/dmViewer.h"
#include "app/logpage.h"
#include "app/main.h"
#include "calib/logchart.h"
#include "common/scriptedprompts.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    ScriptedPrompts prompts;
    TdatViewer config(QString::fromLocal8Bit(argv[1]));
    TFrmMain window(config, prompts, nullptr, 10);
    window.show();
    TConnectionSettings settings;
    settings.portName = QString::fromLocal8Bit(argv[2]);
    prompts.connections.push_back(settings);
    window.findChild<QAction*>("ToolButton4")->trigger();
    window.Pages()->setCurrentWidget(window.LogPage()->Page());
    prompts.logSetups.push_back(TLogSetup{0, {1, 0, 0, 0}});

    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&] {
        const QCPGraphDataContainer& weights = window.LogPage()->Chart().Data(0);
        if (weights.isEmpty())
            return;
        std::printf("%d %.3f\n", weights.size(), (weights.constEnd() - 1)->key);
        std::fflush(stdout);
    });
    report.start(50);
    QTimer::singleShot(0, [&] { window.LogPage()->BtnStartClick(); });
    return app.exec();
}
