// The Calibration page in the main window against the simulated instrument: a step holds the frame
// still while it runs and the page shows the values read back; Set and Clear need a chosen point;
// the report comes from the File menu once a calibration was saved.

#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "calib/calibration.h"
#include "common/mainwindowfixture.h"
#include "common/qtprinters.h"

namespace {

class CalibrationPageOnSim : public MainWindowTest
{
protected:
    void SetUp() override
    {
        Install("[Options]\nFirstRun=0\nReadAllSettings=0\n[Comms]\nSerTimeout=30\n[Connection]\nConnectionType=0\n");
        StartInstrument(5);
        sim->SetClockRate(20); // a calibration job of seconds takes a tenth of them
        OpenWindow();
        Connect();
        StartSession(TReadSettingsChoice{1, false}, "1234");
        Pages()->setCurrentWidget(Child("TSCal"));
    }
    void Click(const char* button) { QTest::mouseClick(Child<QPushButton>(button), Qt::LeftButton); }
    QString Shown(const char* label) const { return Child<QLabel>(label)->text(); }
};

TEST_F(CalibrationPageOnSim, AStepHoldsTheFrameStillAndThePageShowsTheValuesReadBack)
{
    EXPECT_EQ(Shown("LblZeroCal"), "0.3500");
    EXPECT_EQ(Shown("LblSpanCal"), "1.2004");
    EXPECT_FALSE(Action("mnuCalReport")->isEnabled()) << "nothing calibrated yet";

    // What the user could reach when the step starts and when it has ended.
    struct Frame
    {
        bool tabs, controls, options, connect, lock;
        bool operator==(const Frame&) const = default;
    };
    std::vector<Frame> frames;
    QObject::connect(&window->Calibration(), &TCalibration::RunningChanged, window.get(), [&] {
        frames.push_back({Pages()->tabBar()->isEnabled(), Child("PnlCal")->isEnabled(),
                          Action("mnuOptions")->isEnabled(), Action("ToolButton4")->isEnabled(),
                          Action("mnuLock")->isEnabled()});
    });
    Child<QCheckBox>("CBxDirectMVV")->setChecked(true);
    prompts.absCal.push_back(ScriptedPrompts::AbsCalAnswer{"-0.5", {}});
    Click("BtnZero");

    EXPECT_EQ(Shown("LblZeroCal"), "-0.5000");
    EXPECT_EQ(frames, (std::vector<Frame>{{false, false, false, false, false}, {true, true, true, true, false}}))
        << "the lock of an open session stays disabled";
    EXPECT_TRUE(Child<QPushButton>("BtnCalReport")->isEnabled());
    ASSERT_TRUE(Action("mnuCalReport")->isEnabled());
    prompts.files.push_back(dir.filePath("calibration.pdf"));
    Action("mnuCalReport")->trigger();
    QFile report(dir.filePath("calibration.pdf"));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_TRUE(report.read(5) == "%PDF-");
}

TEST_F(CalibrationPageOnSim, SetAndClearDoNothingWithoutAChosenPoint)
{
    auto* points = Child<QListWidget>("LBxLCal");
    EXPECT_EQ(points->currentRow(), 0) << "the first point is chosen from the start";
    EXPECT_EQ(points->item(9)->text(), "10:");
    points->setCurrentRow(-1);
    sim->ClearRequests();
    const qsizetype shown = prompts.shown.size();
    Click("BtnLSet");
    Click("BtnLClear");
    EXPECT_TRUE(sim->Requests("2010").isEmpty());
    EXPECT_TRUE(sim->Requests("2012").isEmpty());
    EXPECT_EQ(prompts.shown.size(), shown) << "no dialog";

    points->setCurrentRow(3);
    Click("BtnLClear");
    EXPECT_EQ(sim->Requests("20100105"), QStringList{"20100105:3"});
}

} // namespace
