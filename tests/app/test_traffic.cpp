// The Test page and the traffic window against n7sim on its pseudo-terminal, through the link
// engine and a real serial port: the raw memo, the decoded table with its capture, filter and CSV,
// the send history; the debug window of "-d" with the data store's trace lines.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/Debug.h"
#include "app/commandline.h"
#include "app/decodedtraffic.h"
#include "app/dialogprompts.h"
#include "app/dmViewer.h"
#include "app/testpage.h"
#include "app/trafficdlg.h"
#include "common/mainwindowfixture.h"
#include "common/ptypeer.h"
#include "common/qtprinters.h"
#include "common/simprocess.h"
#include "common/testfiles.h"
#include "device/menutree.h"
#include "link/linkengine.h"
#include "link/tracesink.h"
#include "link/trafficsender.h"

namespace {

constexpr int kTickMs = 5;

// The link connected to n7sim over its pseudo-terminal.
class OnSimulator : public ::testing::Test
{
protected:
    void StartSimulator(const QStringList& args = {"--no-wire-delay"})
    {
        ASSERT_TRUE(sim.Start(dir.filePath("n7.link"), args));
        link.SetReplyTimeoutTicks(40);
        TConnectionSettings settings;
        settings.portName = sim.DevicePath();
        ASSERT_TRUE(link.Connect(settings));
    }

    QTemporaryDir dir;
    SimProcess sim;
    ScriptedPrompts prompts;
    TLinkEngine link{prompts, kTickMs};
};

// The Test page in a tab beside another page, its state kept in the folder's config.ini.
class TestPage : public OnSimulator
{
protected:
    void SetUp() override
    {
        WriteFile(dir.filePath("config.ini"), "[Options]\nFirstRun=0\n");
        StartSimulator(SimulatorArgs());
        pages.addTab(display, "Display");
        OpenPage();
        pages.show();
        pages.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&pages));
    }
    virtual QStringList SimulatorArgs() const { return {"--no-wire-delay"}; }
    // The page as the program makes it at start, from config.ini.
    void OpenPage()
    {
        config = std::make_unique<TdatViewer>(dir.path());
        test = new QWidget;
        pages.addTab(test, "Test");
        page = new TTestPage(test, link, prompts, *config);
        pages.setCurrentWidget(test);
    }
    // The program ends (config.ini is written) and starts again.
    void RestartPage()
    {
        delete test;
        config.reset();
        OpenPage();
    }
    template <typename T> T* Control(const char* name) { return test->findChild<T*>(name); }
    QStringList MemoLines() { return page->MemoText().split('\n'); }
    // Waits (bounded) until the memo has `lines` complete lines.
    bool WaitForLines(int lines)
    {
        return WaitUntil([&] { return page->MemoText().count('\n') >= lines; }, 3000);
    }

    QTabWidget pages;
    QWidget* display = new QWidget;
    QWidget* test = nullptr;
    std::unique_ptr<TdatViewer> config;
    TTestPage* page = nullptr;
};

TEST_F(TestPage, LineSentWithCrcShowsFramedWithItsReply)
{
    Control<QCheckBox>("cbCRC")->setChecked(true);
    Control<QCheckBox>("CbControl")->setChecked(true);
    QSignalSpy sentWithButton(page, &TTestPage::SentWithButton);
    auto* field = Control<QLineEdit>("EdtSendStr");
    field->setFocus();
    QTest::keyClicks(field, "20110009:");
    QTest::keyClick(field, Qt::Key_Return);

    ASSERT_TRUE(WaitForLines(2)) << page->MemoText().toStdString();
    const QStringList lines = MemoLines();
    EXPECT_EQ(lines[0], ">>>[SOH]20110009:2ABD[EOT]");
    EXPECT_TRUE(lines[1].startsWith("[SOH]20110009:")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith("[EOT]")) << lines[1].toStdString();
    // The text stays in the field, selected; Enter leaves the saved-settings state alone.
    EXPECT_EQ(field->text(), "20110009:");
    EXPECT_EQ(field->selectedText(), "20110009:");
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(sentWithButton.count(), 0);
}

TEST_F(TestPage, PlainReplyWithoutControlCharactersEndsItsLine)
{
    QSignalSpy sentWithButton(page, &TTestPage::SentWithButton);
    Control<QLineEdit>("EdtSendStr")->setText("20110009:");
    QTest::mouseClick(Control<QPushButton>("BtnSend"), Qt::LeftButton);
    ASSERT_TRUE(WaitForLines(2)) << page->MemoText().toStdString();
    const QStringList lines = MemoLines();
    EXPECT_EQ(lines[0], ">>>20110009:");
    EXPECT_TRUE(lines[1].startsWith("20110009:")) << lines[1].toStdString();
    EXPECT_FALSE(page->MemoText().contains('['));
    EXPECT_EQ(sentWithButton.count(), 1);
    auto* memo = test->findChild<QPlainTextEdit*>("MemoRx");
    EXPECT_TRUE(WaitUntil([&] { return memo->toPlainText() == page->MemoText(); })) << "shown at the next frame";

    QTest::mouseClick(Control<QPushButton>("BtnClear"), Qt::LeftButton);
    EXPECT_EQ(page->MemoText(), "");
    EXPECT_EQ(memo->toPlainText(), "");
}

// Traffic while another page shows reaches the memo only while a request waits for its reply.
TEST_F(TestPage, OtherPageShowsOnlyTheTrafficOfWaitedRequests)
{
    pages.setCurrentWidget(display);
    QSignalSpy received(&link, &TLinkEngine::LineReceived);
    link.SendLine("20110009:", true);
    ASSERT_TRUE(WaitUntil([&] { return received.count() == 1; }, 3000));
    EXPECT_EQ(page->MemoText(), "");

    ASSERT_TRUE(link.SendRegisterRequest(0x11, 0x0009, {}, TRequestFlag::WaitForReply | TRequestFlag::ReportErrors));
    const QStringList lines = MemoLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], ">>>20110009:2ABD");
    EXPECT_TRUE(lines[1].startsWith("20110009:"));
}

TEST_F(TestPage, SendDisabledIgnoresEnter)
{
    page->SessionChanged(true, false); // a setup session opened
    QSignalSpy sent(&link, &TLinkEngine::LineSent);
    auto* field = Control<QLineEdit>("EdtSendStr");
    field->setText("20110009:");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(sent.count(), 0);
}

// ---------------------------------------------------------------- decoded traffic

// The Test page with "Show Decoded" ticked; the table's cells read as the user reads them.
class DecodedTraffic : public TestPage
{
protected:
    void SetUp() override
    {
        TestPage::SetUp();
        Control<QCheckBox>("CbShowDecoded")->click();
        Control<QCheckBox>("cbCRC")->setChecked(true);
    }
    const QAbstractItemModel& Shown() { return page->Decoded().Shown(); }
    QString Cell(int row, TTrafficColumn column)
    {
        return Shown().index(row, static_cast<int>(column)).data().toString();
    }
    // Sends `line` as the user does, and waits (bounded) until the table shows `rows` rows.
    bool SendAndWait(const QString& line, int rows)
    {
        auto* field = Control<QLineEdit>("EdtSendStr");
        field->setText(line);
        QTest::keyClick(field, Qt::Key_Return);
        return WaitUntil([&] { return Shown().rowCount() >= rows; }, 3000);
    }
    // The rows received (RX) for register `reg`.
    QList<int> ReceivedRows(const QString& reg)
    {
        QList<int> rows;
        for (int row = 0; row < Shown().rowCount(); ++row)
            if (Cell(row, TTrafficColumn::Direction) == "RX" && Cell(row, TTrafficColumn::Register) == reg)
                rows << row;
        return rows;
    }
};

TEST_F(DecodedTraffic, ARequestAndItsReply)
{
    ASSERT_TRUE(SendAndWait("20110009:", 2));
    EXPECT_EQ(Cell(0, TTrafficColumn::Direction), "TX");
    EXPECT_EQ(Cell(0, TTrafficColumn::Command), "read");
    EXPECT_EQ(Cell(0, TTrafficColumn::Register), "0009");
    EXPECT_EQ(Cell(0, TTrafficColumn::Crc), "right");
    EXPECT_EQ(Cell(1, TTrafficColumn::Direction), "RX");
    EXPECT_EQ(Cell(1, TTrafficColumn::Register), "0009");
    EXPECT_FALSE(Cell(1, TTrafficColumn::Data).isEmpty());
    EXPECT_EQ(Cell(1, TTrafficColumn::Crc), "right");
    EXPECT_GT(Cell(1, TTrafficColumn::RoundTrip).toDouble(), 0.0) << Cell(1, TTrafficColumn::RoundTrip).toStdString();
    EXPECT_TRUE(QTime::fromString(Cell(1, TTrafficColumn::Time), "hh:mm:ss.zzz").isValid());
    EXPECT_EQ(page->MemoText().count('\n'), 2) << "the raw memo as before";

    QTest::mouseClick(Control<QPushButton>("BtnClear"), Qt::LeftButton);
    EXPECT_EQ(Shown().rowCount(), 0);
}

// Faults of the instrument, each against its own n7sim started with the switches given.
struct FaultCase
{
    const char* name;
    QStringList args;
};

class DecodedFault : public DecodedTraffic, public testing::WithParamInterface<FaultCase>
{
protected:
    QStringList SimulatorArgs() const override { return QStringList{"--no-wire-delay"} + GetParam().args; }
};

TEST_P(DecodedFault, TheReplyTellsIt)
{
    ASSERT_TRUE(SendAndWait("20110009:", 2));
    ASSERT_EQ(ReceivedRows("0009"), QList<int>{1});
    const QString crc = Cell(1, TTrafficColumn::Crc);
    const QString error = Cell(1, TTrafficColumn::Error);
    if (GetParam().args.contains("--bad-crc-rate")) {
        // The simulator changes the last digit of the right CRC.
        const QString raw = Cell(1, TTrafficColumn::Raw);
        const QString carried = raw.mid(raw.indexOf("[EOT]") - 4, 4);
        ASSERT_TRUE(crc.startsWith("wrong, expected ")) << crc.toStdString();
        const QString expected = crc.mid(QString("wrong, expected ").size());
        EXPECT_EQ(expected.left(3), carried.left(3)) << raw.toStdString();
        EXPECT_NE(expected, carried);
        EXPECT_EQ(error, "");
    } else {
        EXPECT_EQ(crc, "right");
        EXPECT_EQ(error, "Access Denied");
    }
}

INSTANTIATE_TEST_SUITE_P(Simulator, DecodedFault,
                         testing::Values(FaultCase{"BadCrc", {"--bad-crc-rate", "1"}},
                                         FaultCase{"ErrorReply", {"--error-register", "0009:1000"}}),
                         [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

// The link's own traffic (here the Display page's poll) shows with "Capture All" only.
TEST_F(DecodedTraffic, CaptureAllShowsThePollsOfAnotherPage)
{
    pages.setCurrentWidget(display);
    link.SetPollMode(TPollMode::Display);
    QSignalSpy received(&link, &TLinkEngine::LineReceived);
    ASSERT_TRUE(WaitUntil([&] { return received.count() >= 4; }, 3000));
    QTest::qWait(2 * TOncePerFrame::kFrameMs);
    EXPECT_EQ(Shown().rowCount(), 0);

    Control<QCheckBox>("CbCaptureAll")->click();
    ASSERT_TRUE(WaitUntil([&] { return ReceivedRows("0009").size() >= 2; }, 3000));
    bool polled = false;
    for (int row = 0; row < Shown().rowCount(); ++row)
        polled =
            polled || (Cell(row, TTrafficColumn::Direction) == "TX" && Cell(row, TTrafficColumn::Register) == "0009" &&
                       Cell(row, TTrafficColumn::Command) == "read");
    EXPECT_TRUE(polled);
}

// Three lines sent; Up three times gives the first; the page started again from config.ini still
// has the last one sent, and the decoded view still shown.
TEST_F(DecodedTraffic, HistoryWalksTheLinesSentAndOutlivesARestart)
{
    for (const char* line : {"20110009:", "20110023:", "20110005:"})
        ASSERT_TRUE(SendAndWait(line, 0));
    auto* field = Control<QLineEdit>("EdtSendStr");
    for (int up = 0; up < 3; ++up)
        QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(field->text(), "20110009:");
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(field->text(), "20110023:");

    RestartPage();
    field = Control<QLineEdit>("EdtSendStr");
    field->clear();
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(field->text(), "20110005:");
    EXPECT_TRUE(Control<QCheckBox>("CbShowDecoded")->isChecked());
    EXPECT_TRUE(Control<QTableView>("TblDecoded")->isVisible());
}

// "Save…" writes the rows the filter shows, or every row, through the file dialog; a file that
// cannot be written is reported and nothing is left behind.
TEST_F(DecodedTraffic, SaveWritesTheCaptureAsCsv)
{
    ASSERT_TRUE(SendAndWait("20110009:", 2));
    ASSERT_TRUE(SendAndWait("20110023:", 4));
    Control<QLineEdit>("EdtFilter")->setText("0023");
    EXPECT_EQ(Shown().rowCount(), 2);

    const QString shownPath = dir.filePath("shown.csv");
    const QString allPath = dir.filePath("all.csv");
    const QString badPath = dir.filePath("no folder/bad.csv");
    prompts.choices = {"Rows Shown", "All Rows", "All Rows"};
    prompts.files = {shownPath, allPath, badPath};
    prompts.ExpectError("bad.csv");
    for (int save = 0; save < 3; ++save)
        QTest::mouseClick(Control<QPushButton>("BtnSaveCapture"), Qt::LeftButton);

    const QStringList shown = QString::fromUtf8(ReadFile(shownPath)).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], "Time,Dir,Unit,Command,Register,Item,Data,Decimal,CRC,Error,Round trip (ms),Raw");
    EXPECT_TRUE(shown[1].contains(",TX,0 R,read,0023,,,,right,")) << shown[1].toStdString();
    EXPECT_TRUE(shown[2].contains(",RX,0 R,read,0023,")) << shown[2].toStdString();
    EXPECT_EQ(QString::fromUtf8(ReadFile(allPath)).count("\r\n"), 5);
    EXPECT_FALSE(QFile::exists(badPath));
}

// The table on its own: a flood beyond the bound keeps the newest rows; "Pause" holds the table
// while rows are still collected, and they show on resume.
TEST(DecodedTable, BoundedAndPausable)
{
    ScriptedPrompts prompts;
    QWidget panel;
    TDecodedTraffic decoded(&panel, prompts);
    const QAbstractItemModel& shown = decoded.Shown();
    for (int i = 0; i < 10'005; ++i)
        decoded.Add(QString::asprintf("20110009:%X\n", i), TTrafficDirection::Received);
    ASSERT_TRUE(WaitUntil([&] { return shown.rowCount() == 10'000; }, 3000));
    EXPECT_EQ(shown.index(0, static_cast<int>(TTrafficColumn::Data)).data().toString(), "5");

    panel.findChild<QCheckBox*>("CbPause")->setChecked(true);
    decoded.Add("20110023:1\n", TTrafficDirection::Received);
    QTest::qWait(3 * TOncePerFrame::kFrameMs);
    EXPECT_EQ(decoded.Capture().Rows().back().message.Register, 0x23);
    EXPECT_EQ(shown.index(9'999, static_cast<int>(TTrafficColumn::Register)).data().toString(), "0009");
    panel.findChild<QCheckBox*>("CbPause")->setChecked(false);
    EXPECT_EQ(shown.rowCount(), 10'000);
    EXPECT_EQ(shown.index(9'999, static_cast<int>(TTrafficColumn::Register)).data().toString(), "0023");
    EXPECT_EQ(shown.index(0, static_cast<int>(TTrafficColumn::Data)).data().toString(), "6");
}

// With a session open, a row for a menu item's register names the item.
using DecodedInSession = MainWindowTest;

TEST_F(DecodedInSession, RowsOfAMenuItemNameIt)
{
    Install("[Options]\nFirstRun=0\nReadAllSettings=0\n[Comms]\nSerTimeout=30\n");
    StartInstrument(5);
    OpenWindow();
    Connect();
    prompts.readSettings.push_back(TReadSettingsChoice{2, false}); // an operator menu
    prompts.passcodes.push_back("1111");
    Action("tbStartSession")->trigger();
    TMenuNode* item = window->MenuTree().Root()->FirstChild();
    ASSERT_TRUE(item && item->Data());
    const QString name = item->Data()->Name.trimmed();
    ASSERT_FALSE(name.isEmpty());

    Child<QCheckBox>("CbShowDecoded")->click();
    Child<QCheckBox>("CbCaptureAll")->click();
    ASSERT_TRUE(Link().SendRegisterRequest(0x11, item->Data()->RegisterNumber(), {}, TRequestFlag::WaitForReply));
    const QAbstractItemModel& shown = window->TestPage()->Decoded().Shown();
    ASSERT_TRUE(WaitUntil([&] { return shown.rowCount() >= 2; }, 3000));
    const int reg = static_cast<int>(TTrafficColumn::Register);
    const int itemColumn = static_cast<int>(TTrafficColumn::Item);
    int named = 0;
    for (int row = 0; row < shown.rowCount(); ++row)
        if (shown.index(row, reg).data().toString() == item->Data()->Register.toUpper()) {
            EXPECT_EQ(shown.index(row, itemColumn).data().toString(), name) << row;
            ++named;
        }
    EXPECT_GE(named, 2) << "the request and its reply";
}

// The traffic window as the program shows it, sending through the link while the link hands it
// every received line.
class TrafficWindow : public OnSimulator
{
protected:
    bool RunWindow(const QStringList& lines, const QString& caption = {})
    {
        link.SetPollMode(TPollMode::BulkWrite);
        QObject::connect(&link, &TLinkEngine::TrafficLine, &sender, &TTrafficSender::OnLine);
        QObject::connect(&link, &TLinkEngine::LineSent, [this](const QString& line) { sent << line; });
        sender.Load(lines, lines);
        TDialogPrompts real;
        return real.TrafficDialog(sender, caption);
    }

    QStringList sent;
    // 2 ms ticks: a resend after 200 ms.
    TTrafficSender sender{prompts, [this](const QString& line) { link.SendLine(line, true); }, 2};
};

TEST_F(TrafficWindow, SendsTheListAndClosesWithOk)
{
    StartSimulator();
    QString caption;
    QTimer::singleShot(0, [&] {
        if (QWidget* window = QApplication::activeModalWidget())
            caption = window->windowTitle();
    });
    EXPECT_TRUE(RunWindow({"20110009:", "20110023:"}, "Write Settings to Instrument"));
    EXPECT_EQ(caption, "Write Settings to Instrument");
    EXPECT_EQ(sent.size(), 2);
    EXPECT_TRUE(sender.Labels()[0].startsWith("20110009:20110009:"));
    EXPECT_TRUE(sender.Labels()[1].startsWith("20110023:20110023:"));
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(TrafficWindow, GivesUpAfterFourUnansweredSends)
{
    StartSimulator({"--no-wire-delay", "--silent"});
    prompts.ExpectError("Instrument not Responding");
    EXPECT_FALSE(RunWindow({"20120100:0001", "20120101:0002"}));
    EXPECT_EQ(sent.size(), 4);
    EXPECT_TRUE(sent.filter("20120100:0001").size() == 4);
    EXPECT_EQ(prompts.texts(), QStringList{"Instrument not Responding"});
}

// The window shown again (restored after the program was minimised) goes on with the transfer: a
// line already sent and answered is not sent again, and the progress stays.
TEST(TrafficWindowShownAgain, GoesOnWhereItWas)
{
    ScriptedPrompts prompts;
    QStringList sent;
    TTrafficSender sender(
        prompts, [&](const QString& line) { sent << line; }, 0);
    sender.Load({"20120100:0001", "20120101:0002"}, {"a", "b"});
    TFrmTraffic window(sender);
    auto step = [&] {
        for (int tick = 0; tick < 3; ++tick)
            sender.Tick();
    };
    window.show();
    step();
    sender.OnLine("81120100:0001");
    ASSERT_EQ(sender.Progress(), 1);
    window.hide();
    window.show();
    step();
    EXPECT_EQ(sent, QStringList({"20120100:0001", "20120101:0002"}));
    EXPECT_EQ(sender.Progress(), 1);
    EXPECT_EQ(window.findChild<QProgressBar*>("PBprogress")->value(), 1);
}

using DebugWindow = MainWindowTest;

TEST_F(DebugWindow, ShowsTheDataStoreTraceWithDashD)
{
    Install("[Options]\nFirstRun=0\n");
    BuildWindow();
    TFrmDebug* debug = window->FrmDebug();
    qCDebug(lcDataStore, "dropped while the window is hidden");
    EXPECT_EQ(debug->Text(), "");

    window->ApplyCommandLine(ParseCommandLine({"n7viewer", "-d"}));
    EXPECT_TRUE(debug->isVisible());
    EXPECT_EQ(debug->windowTitle(), "FrmDebug");
    qCDebug(lcDataStore, "record %d read", 7);
    qCWarning(lcDataStore, "upload stopped");
    qCWarning(lcLink, "link line");
    QLoggingCategory other("qt.other");
    qCWarning(other, "not one of ours");
    EXPECT_EQ(debug->Text(), "record 7 read\nupload stopped\nlink line");
}

} // namespace
