// The Test page and the traffic window against n7sim on its pseudo-terminal, through the link
// engine and a real serial port; the debug window of "-d" with the data store's trace lines.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/Debug.h"
#include "app/commandline.h"
#include "app/dialogprompts.h"
#include "app/testpage.h"
#include "app/trafficdlg.h"
#include "common/mainwindowfixture.h"
#include "common/ptypeer.h"
#include "common/qtprinters.h"
#include "common/simprocess.h"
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

class TestPage : public OnSimulator
{
protected:
    void SetUp() override
    {
        StartSimulator();
        display = new QWidget;
        test = new QWidget;
        pages.addTab(display, "Display");
        pages.addTab(test, "Test");
        page = new TTestPage(test, link);
        pages.setCurrentWidget(test);
        pages.show();
        pages.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&pages));
    }
    template <typename T> T* Control(const char* name) { return test->findChild<T*>(name); }
    QStringList MemoLines() { return page->MemoText().split('\n'); }
    // Waits (bounded) until the memo has `lines` complete lines.
    bool WaitForLines(int lines)
    {
        return WaitUntil([&] { return page->MemoText().count('\n') >= lines; }, 3000);
    }

    QTabWidget pages;
    QWidget* display = nullptr;
    QWidget* test = nullptr;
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
