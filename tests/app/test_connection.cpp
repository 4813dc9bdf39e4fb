// The main window connects to n7sim on its pseudo-terminal through the real connection dialog and
// a real serial port: the frame follows the connection, the Display page is polled, the Test page
// talks to the instrument, and disconnecting closes the port.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/comdialog.h"
#include "app/dialogprompts.h"
#include "app/testpage.h"
#include "common/mainwindowfixture.h"
#include "common/ptypeer.h"
#include "link/linkengine.h"

namespace {

// The user of this story: the real connection dialog, in which they press OK; scripted otherwise.
struct RealConnectionDialog : ScriptedPrompts
{
    TDialogPrompts real;
    bool ConnectionDialog(TConnectionSettings& settings, bool fastLinkAllowed) override
    {
        shown.append({TPromptKind::Plain, "Connection Settings"});
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<TFrmComDialog*>(QApplication::activeModalWidget()))
                QTest::mouseClick(dialog->findChild<QPushButton*>("BtnOk"), Qt::LeftButton);
        });
        return real.ConnectionDialog(settings, fastLinkAllowed);
    }
};

using MainWindowLink = MainWindowTestOf<RealConnectionDialog>;

TEST_F(MainWindowLink, ConnectsPollsTalksAndDisconnects)
{
    ASSERT_NO_FATAL_FAILURE(StartN7sim());
    Install("[Options]\nFirstRun=0\n[Connection]\nConnectionType=1\nSerialPort=" + dir.filePath("n7.link").toUtf8() +
            "\nBaudRate=9600\n");
    OpenWindow(kProgramTickMs);
    auto testTabShown = [&] { return Pages()->isTabVisible(Pages()->indexOf(Child("TSTest"))); };
    TLinkEngine& link = Link();
    EXPECT_FALSE(testTabShown());

    Action("ToolButton4")->trigger();
    ASSERT_TRUE(link.IsConnected()) << prompts.texts().join("|").toStdString();
    EXPECT_EQ(config->ConnectionType(), 0); // the dialog stored a serial connection
    EXPECT_TRUE(testTabShown());
    EXPECT_EQ(Action("ToolButton4")->text(), "&Disconnect");
    EXPECT_EQ(Action("mnuConnect")->text(), "&Disconnect");
    EXPECT_TRUE(Action("mnuReset")->isEnabled());
    EXPECT_FALSE(Action("tbEndSession")->isEnabled());

    // The Display page shows: its registers are polled.
    EXPECT_EQ(link.PollMode(), TPollMode::Display);
    QSignalSpy display(&link, &TLinkEngine::DisplayData);
    ASSERT_TRUE(WaitUntil([&] { return display.count() >= 2; }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return !Child<QLabel>("StatusReceived")->text().isEmpty(); }));

    // The Test page: no polling, the send field takes the focus, a typed line and its reply show.
    Pages()->setCurrentWidget(Child("TSTest"));
    EXPECT_EQ(link.PollMode(), TPollMode::Test);
    auto* field = Child<QLineEdit>("EdtSendStr");
    field->setText("20110009:");
    QTest::keyClick(field, Qt::Key_Return);
    // A poll already on the wire when the page changed may still answer in between.
    auto answered = [&] {
        const QString memo = window->TestPage()->MemoText();
        const qsizetype sent = memo.indexOf(">>>20110009:\n");
        return sent >= 0 && memo.indexOf("\n20110009:", sent) > sent;
    };
    EXPECT_TRUE(WaitUntil(answered, 5000)) << window->TestPage()->MemoText().toStdString();
    EXPECT_TRUE(WaitUntil([&] { return Child<QLabel>("StatusSent")->text() == "20110009:"; }));

    // Disconnected from the Test page, which goes: the Display page shows.
    Action("ToolButton4")->trigger();
    EXPECT_FALSE(link.IsConnected());
    EXPECT_FALSE(testTabShown());
    EXPECT_EQ(Pages()->currentWidget()->objectName(), "TSDisplay");
    EXPECT_EQ(Action("ToolButton4")->text(), "&Connect");
    EXPECT_FALSE(Action("mnuReset")->isEnabled());
    EXPECT_EQ(prompts.texts(), QStringList{"Connection Settings"});
}

} // namespace
