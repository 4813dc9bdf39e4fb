// The Log page against the simulated instrument: Start asks for the set-up and logs until Stop,
// keeping the user on the page; the points thin by the sample rate; a live record saved and opened
// again gives the same points; odd and foreign files; the chart's marks, arrow keys, set-up and
// printing; and a logging run killed outright leaves a record that the next start offers.

#include <functional>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/logpage.h"
#include "calib/logchart.h"
#include "calib/logrecovery.h"
#include "calib/weightlogger.h"
#include "common/mainwindowfixture.h"
#include "common/qtprinters.h"
#include "sim/simloadcell.h"

namespace {

// Sample-rate choices passed as the first field of TLogSetup; the tests name them by the rate
// whose points they expect.
constexpr int kAuto = 0;
constexpr int k1Hz = 2;

class LogPageTest : public MainWindowTest
{
protected:
    // Each test starts from a settings file with FirstRun=0; tests that need more files, or a
    // fresh installation before a child process runs, call Install again themselves.
    void SetUp() override { Install("[Options]\nFirstRun=0\n"); }

    // Opening the window alone leaves another page current; selecting TSLog makes the Log page's
    // Start, Stop and chart the ones the tests drive.
    void OpenOnLogPage()
    {
        OpenWindow();
        Pages()->setCurrentWidget(Child("TSLog"));
    }
    TLogPage& Page() const { return *window->LogPage(); }
    TLogChart& Chart() const { return Page().Chart(); }
    // The recovery record sits in the test's directory under the logger's fixed file name, so a
    // test can check whether a live record was left on disk or removed.
    QString RecoveryFile() const { return dir.filePath(TLogRecoveryFile::kFileName); }

    // Start with `setup` chosen in the dialog, the instrument's clock running ten times as fast, and
    // Stop once `done` holds (or after five seconds). `during` runs once while logging.
    void LogUntil(const TLogSetup& setup, const std::function<bool()>& done, const std::function<void()>& during = {})
    {
        // The set-up is queued before Start is clicked, so the dialog that Start opens takes it as
        // the user's answer.
        prompts.logSetups.push_back(setup);
        QTimer clock;
        // Every 5 ms of wall time the instrument's clock moves on 50 ms, ten times as fast: six
        // one-second points need about 0.6 s of real time.
        QObject::connect(&clock, &QTimer::timeout, [this] { instrument->Advance(instrument->NowMs() + 50); });
        clock.start(5);
        QElapsedTimer wall;
        wall.start();
        bool ran = false;
        QTimer watch;
        // The watch fires inside the event loop that Start's click runs until Stop; `during` runs
        // at most once and only after logging has begun, and Stop is always clicked in the end, so
        // the click cannot hang.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (Page().Logging() && during && !ran) {
                ran = true;
                during();
            }
            if (done() || wall.elapsed() > 5000)
                Child<QPushButton>("BtnStop")->click();
        });
        watch.start(5);
        Child<QPushButton>("BtnStart")->click(); // returns when logging stopped
        EXPECT_FALSE(Page().Logging());
        // Five seconds passing means done() never held, so the test fails here rather than passing
        // on a short record.
        EXPECT_LT(wall.elapsed(), 5000) << "logging did not get there";
    }
    // Counts the weight points in the chart, which is what the `done` conditions wait on.
    qsizetype Points() const { return Chart().WeightCount(); }
};

TEST_F(LogPageTest, StartWithoutAnInstrumentSaysSo)
{
    OpenOnLogPage();
    // The error is expected before the click: with nothing connected, Start refuses at once and
    // stays enabled for a later try.
    prompts.ExpectError("Instrument not Connected");
    Child<QPushButton>("BtnStart")->click();
    EXPECT_FALSE(prompts.texts().contains("Logging")) << "no dialog first";
    EXPECT_TRUE(Child<QPushButton>("BtnStart")->isEnabled());
}

TEST_F(LogPageTest, OneHertzKeepsAPointASecondWhileTheUserStaysOnThePage)
{
    StartInstrument(3);
    // A load of 1234 display units lets the last point be checked against 1000 without depending
    // on its exact value.
    instrument->Module<SimLoadCell>()->PlaceLoad(1234 * kSimMicroPerUnit);
    OpenOnLogPage();
    Connect();
    bool keptOnPage = false;
    LogUntil(
        {k1Hz, {3, 0, 0, 5}}, [this] { return Points() >= 6; },
        [&] {
            EXPECT_FALSE(Child<QPushButton>("BtnStart")->isEnabled());
            EXPECT_FALSE(Pages()->tabBar()->isEnabled());
            EXPECT_FALSE(window->menuBar()->findChild<QMenu*>("mnuFile")->isEnabled());
            // An attempt to leave the page while logging; the page must stay on TSLog, which the
            // lambda records for the check after Stop.
            Pages()->setCurrentWidget(Child("TSDisplay"));
            keptOnPage = Pages()->currentWidget() == Child("TSLog");
        });
    EXPECT_TRUE(keptOnPage);
    EXPECT_TRUE(Pages()->tabBar()->isEnabled());
    EXPECT_TRUE(window->menuBar()->findChild<QMenu*>("mnuFile")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>("BtnStart")->isEnabled());

    const QCPGraphDataContainer& weights = Chart().Data(0);
    ASSERT_GE(weights.size(), 6);
    // At 1 Hz point i lies at i seconds or later; keeping points any faster would put them closer
    // together and fail this check.
    for (int i = 0; i < weights.size(); ++i)
        EXPECT_GE((weights.constBegin() + i)->key, i * 1.0) << "point " << i;
    EXPECT_GT((weights.constEnd() - 1)->value, 1000) << "the load, in display units";
    EXPECT_EQ(Chart().yAxis->label(), "Weight (kg)");
    EXPECT_FALSE(Chart().Data(1).isEmpty()) << "motion";
    EXPECT_LE(Chart().Data(4).size(), 2) << "IN1 never changed: kept as one step";
    EXPECT_EQ(Child<QLabel>("LblDig1")->text(), "Motion");
    EXPECT_EQ(Child<QLabel>("LblDig4")->text(), "IN1");
    EXPECT_FALSE(sim->Requests().filter("004E:0020002500210051").isEmpty());
}

TEST_F(LogPageTest, TheAxisTitlesFollowTheLanguage)
{
    // The language file is installed as well, so the language toolbar button has a second language
    // to switch to.
    Install("[Options]\nFirstRun=0\n", kPanelFiles | kLanguageFile);
    OpenOnLogPage();
    EXPECT_EQ(Chart().xAxis->label(), "Time (secs)");
    EXPECT_TRUE(Chart().yAxis->label().startsWith("Weight (")) << Chart().yAxis->label().toStdString();
    window->tbLangClick();
    // The test leaves the Log page and returns before reading the titles again, so they are read
    // as the page is shown anew.
    Pages()->setCurrentWidget(Child("TSDisplay"));
    Pages()->setCurrentWidget(Child("TSLog"));
    EXPECT_EQ(Chart().xAxis->label(), "Zeit (s)");
    EXPECT_TRUE(Chart().yAxis->label().startsWith("Gewicht (")) << Chart().yAxis->label().toStdString();
}

TEST_F(LogPageTest, ALiveRecordSavedAndOpenedAgainGivesTheSamePoints)
{
    StartInstrument(5);
    OpenOnLogPage();
    Connect();
    LogUntil({kAuto, {1, 0, 0, 0}}, [this] { return Points() >= 40; });
    // While the run is live its record is also kept in the recovery file; it must exist here,
    // before any save.
    EXPECT_TRUE(QFile::exists(RecoveryFile())) << "the record is not saved yet";
    const qsizetype count = Points();
    // The rows are copied before the save, so that the points read back from the file can be
    // compared one by one.
    std::vector<LogFile::TRow> rows;
    for (qsizetype i = 0; i < count; ++i)
        rows.push_back(Chart().Row(i));

    // The chosen name has no extension, and the file read back is run.CSV, so the save adds it.
    prompts.files.push_back(dir.filePath("run"));
    Action("mnuSave")->trigger();
    EXPECT_FALSE(QFile::exists(RecoveryFile())) << "saved: nothing to recover";
    const QByteArray text = ReadFile(dir.filePath("run.CSV"));
    // The saved text begins with an empty comment line, then the header with the unit in brackets
    // and a column per signal, then the first point at time 0.00.
    EXPECT_TRUE(text.startsWith("\r\nTime,Weight(kg),CofZ,\r\n0.00,")) << text.left(60).toStdString();

    // Clearing first makes sure the points compared below come from the file and not from the
    // record still in memory.
    Chart().ClearRecord();
    prompts.files.push_back(dir.filePath("run.CSV"));
    Action("mnuOpen")->trigger();
    ASSERT_EQ(Points(), count);
    for (qsizetype i = 0; i < count; ++i) {
        const LogFile::TRow row = Chart().Row(i);
        // Times are written with two decimals, so half a hundredth of a second is allowed; weights
        // must come back exactly.
        EXPECT_NEAR(row.time, rows[i].time, 0.005) << i;
        EXPECT_DOUBLE_EQ(row.weight, rows[i].weight) << i;
        EXPECT_EQ(row.signalStates[0], rows[i].signalStates[0]) << i;
    }
    EXPECT_FALSE(Page().Logger().Record().live);
    EXPECT_EQ(Chart().Unit(), "kg");
    EXPECT_EQ(Child<QLabel>("LblDig1")->text(), "CofZ");
    // No prompt mentioned the file name, so no error or warning about the file was shown.
    EXPECT_EQ(prompts.texts().filter(".CSV").size(), 0) << prompts.texts().join("|").toStdString();
}

TEST_F(LogPageTest, OddAndForeignFiles)
{
    OpenOnLogPage();
    // A header without a unit in brackets: the unit is left empty, and the file's first line is
    // shown as the comment.
    WriteFile(dir.filePath("plain.CSV"), "no unit\r\nTime,Weight,\r\n0.00,2.5\r\n1.00,3.5\r\n");
    prompts.files.push_back(dir.filePath("plain.CSV"));
    Action("mnuOpen")->trigger();
    EXPECT_EQ(Points(), 2);
    EXPECT_EQ(Chart().Unit(), "");
    EXPECT_EQ(Child<QLabel>("LblLogComment")->text(), "no unit");

    // A file that is not a weight log is refused with an error, and the record already shown is
    // kept.
    WriteFile(dir.filePath("settings.RIS"), "1: FULL SETUP\r\n201200F8:0123\r\n2: A : 1\r\n");
    prompts.files.push_back(dir.filePath("settings.RIS"));
    prompts.ExpectError("not a weight log");
    Action("mnuOpen")->trigger();
    EXPECT_EQ(Points(), 2) << "the record shown stays";

    // Saving over a file that cannot be written leaves it alone.
    prompts.files.push_back(dir.filePath("missing/folder/x.CSV"));
    prompts.ExpectError("x.CSV");
    Action("mnuSave")->trigger();
}

TEST_F(LogPageTest, MarksArrowKeysSetupAndPrint)
{
    OpenOnLogPage();
    // A saw-tooth of 101 points: times 0.00 to 50.00 in half-second steps, weights repeating 0 to
    // 9.
    QByteArray text = "c\r\nTime,Weight(kg),\r\n";
    for (int i = 0; i <= 100; ++i)
        text += QByteArray::number(i * 0.5, 'f', 2) + "," + QByteArray::number(i % 10, 'f', 1) + "\r\n";
    WriteFile(dir.filePath("saw.CSV"), text);
    prompts.files.push_back(dir.filePath("saw.CSV"));
    Action("mnuOpen")->trigger();
    ASSERT_EQ(Points(), 101);
    // Replotting now sets the axis ranges, so that coordToPixel maps the times and weights below
    // to the pixels that are clicked.
    Chart().ReplotNow();

    // Shift+left marks A, Shift+right marks B: the difference between them; a plain click clears both.
    const QPoint a(int(Chart().xAxis->coordToPixel(10)), int(Chart().yAxis->coordToPixel(2)));
    const QPoint b(int(Chart().xAxis->coordToPixel(30)), int(Chart().yAxis->coordToPixel(7)));
    QTest::mouseClick(&Chart(), Qt::LeftButton, Qt::ShiftModifier, a);
    EXPECT_TRUE(Child<QLabel>("LblCsrPos")->text().contains(" kg   at   ")) << Chart().Readout().toStdString();
    QTest::mouseClick(&Chart(), Qt::RightButton, Qt::ShiftModifier, b);
    EXPECT_TRUE(Chart().MarkShown(0) && Chart().MarkShown(1));
    EXPECT_TRUE(Child<QLabel>("LblCsrPos")->text().contains(" kg   over   ")) << Chart().Readout().toStdString();
    QTest::mouseClick(&Chart(), Qt::LeftButton, Qt::NoModifier, a);
    EXPECT_FALSE(Chart().MarkShown(0) || Chart().MarkShown(1));
    EXPECT_EQ(Child<QLabel>("LblCsrPos")->text(), "");

    // Right moves the time axis on by a tenth of its range; the user view stays off.
    const TLogAxes before = Chart().Axes();
    QTest::keyClick(window.get(), Qt::Key_Right);
    // One tenth of the range: with the time axis from 0 to 50, timeMin moves on by 5.
    EXPECT_NEAR(Chart().Axes().timeMin, before.timeMin + (before.timeMax - before.timeMin) / 10, 1e-9);
    QTest::keyClick(window.get(), Qt::Key_Up);
    EXPECT_NEAR(Chart().Axes().weightMax, before.weightMax + (before.weightMax - before.weightMin) / 10, 1e-9);
    // Scrolling with the keys moves the axes without turning on the user's own view.
    EXPECT_FALSE(Chart().UserView());

    // Edit > Setup Chart: filled from the chart, and what the user leaves in it is shown.
    TChartSetupValues chosen;
    chosen.axes = {5, 20, -2, 12};
    chosen.comment = "batch 7";
    prompts.chartSetups.push_back(chosen);
    Action("mnuSetupChart")->trigger();
    // The dialog is filled from the chart: the file's comment, and the record's extent, whose last
    // time is the saw-tooth's 50.
    EXPECT_EQ(prompts.chartSetupShown.comment, "c");
    ASSERT_TRUE(prompts.chartSetupShown.record.has_value());
    EXPECT_EQ(prompts.chartSetupShown.record->timeMax, 50);
    EXPECT_EQ(Chart().Axes(), chosen.axes);
    EXPECT_EQ(Child<QLabel>("LblLogComment")->text(), "batch 7");

    // File > Print into a PDF file.
    const QString pdf = dir.filePath("chart.pdf");
    // The scripted print dialog sends the output to a PDF file; pdftotext then reads the axis
    // title back out of it.
    prompts.printDialogs.push_back([pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    });
    Action("mnuPrint")->trigger();
    QProcess pdftotext;
    pdftotext.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(20000));
    const QByteArray printed = pdftotext.readAllStandardOutput();
    EXPECT_TRUE(printed.contains("Time (secs)")) << printed.toStdString() << QFileInfo(pdf).size();
}

TEST_F(LogPageTest, AKilledLoggingRunLeavesARecordTheNextStartOffers)
{
    Install("[Options]\nFirstRun=0\n");
    StartN7sim({"--no-wire-delay"});
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The child logs into the same directory against the simulator's device and prints one line
    // per report: the point count and the latest time.
    child.start(QCoreApplication::applicationDirPath() + "/logcrashchild", {dir.path(), n7sim->DevicePath()});
    ASSERT_TRUE(child.waitForStarted(5000));
    // Each report: points in the chart, latest time. Killed once two seconds are logged.
    QList<std::pair<int, double>> reports;
    const QDeadlineTimer deadline(15000);
    // Reads reports until one reaches 2 s of logging, or until 15 s have passed.
    while ((reports.isEmpty() || reports.last().second < 2.0) && !deadline.hasExpired()) {
        child.waitForReadyRead(100);
        while (child.canReadLine()) {
            const QList<QByteArray> fields = child.readLine().trimmed().split(' ');
            // Lines that do not split into exactly two fields are skipped.
            if (fields.size() == 2)
                reports.append({fields[0].toInt(), fields[1].toDouble()});
        }
    }
    child.kill(); // SIGKILL: no chance to tidy up
    child.waitForFinished(5000);
    ASSERT_FALSE(reports.isEmpty());
    ASSERT_GE(reports.last().second, 2.0);
    int safe = 0; // points logged a second or more before the end
    // Only reports at least a second before the last one count: for reports (10, 0.9), (25, 1.5),
    // (40, 2.1) only 0.9 ≤ 1.1, so safe = 10, the fewest points the restored record must hold.
    for (const auto& [points, time] : reports)
        if (time <= reports.last().second - 1.0)
            safe = points;
    ASSERT_GT(safe, 0);

    // The queued Yes answers the recovery prompt that the next start shows, so the record is
    // loaded onto the Log page.
    prompts.answers.push_back(TPromptAnswer::Yes);
    OpenWindow();
    ASSERT_FALSE(prompts.texts().filter("A weight log that was not saved was found").isEmpty());
    EXPECT_EQ(Pages()->currentWidget(), Child("TSLog"));
    EXPECT_GE(Points(), safe);
    // At most 60 points beyond the last report, allowing for points logged after it and before the
    // kill.
    EXPECT_LE(Points(), reports.last().first + 60);
    EXPECT_EQ(Child<QLabel>("LblDig1")->text(), "CofZ");
    EXPECT_FALSE(Page().Logger().Record().live) << "an ordinary loaded record";

    // Discarded at the next start, it is gone.
    EndProgram();
    // This time No is answered, and the record must be deleted and the chart left empty.
    prompts.answers.push_back(TPromptAnswer::No);
    OpenWindow();
    EXPECT_FALSE(QFile::exists(RecoveryFile()));
    EXPECT_EQ(Points(), 0);
}

} // namespace
