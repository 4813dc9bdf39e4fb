// The technician's stories with the main window against the simulated instrument on a
// pseudo-terminal, with scripted answers: connecting, setup sessions at each level and on an
// operator menu, passcodes, the clock, holding saves back, reset, the pages and commands of each
// state of the window, the instrument panel of the status bar, the page sizes and closing.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include "app/logpage.h"
#include "common/mainwindowfixture.h"
#include "common/qtprinters.h"
#include "device/device.h"
#include "device/menutree.h"
#include "device/session.h"
#include "link/linkengine.h"

namespace {

const TReadSettingsChoice kSafeMenu{0, false};
const TReadSettingsChoice kFullMenu{1, false};

class MainWindowOnSim : public MainWindowTest
{
protected:
    void SetUp() override
    {
        Install("[Options]\nFirstRun=0\nAllowSaveBlock=1\nReadAllSettings=0\n"
                "[Comms]\nSerTimeout=30\n[Connection]\nConnectionType=0\n");
        StartInstrument(5);
        OpenWindow();
    }

    QWidget* Page(const char* name) const { return Child(name); }
    // Texts of the tree as the view shows it: the root and the rows below it that are expanded.
    QStringList ShownTree() const
    {
        auto* view = Child<QTreeView>("tvMenuItems");
        QStringList rows;
        for (QModelIndex i = view->model()->index(0, 0); i.isValid(); i = view->indexBelow(i))
            rows << i.data().toString();
        return rows;
    }
    bool PanelRed() const
    {
        auto* panel = Child<QLabel>("StatusInstrument");
        return panel->grab().toImage().pixelColor(5, 5) == QColor(Qt::red);
    }
    QStringList Requests(const QString& prefix) const { return sim->Requests(prefix); }
};

// ---------------------------------------------------------------- stories

TEST_F(MainWindowOnSim, ConnectingShowsTheInstrumentInTheStatusBar)
{
    auto* panel = Child<QLabel>("StatusInstrument");
    EXPECT_TRUE(panel->text().isEmpty());
    EXPECT_FALSE(PanelRed()); // no instrument known: painted normally

    Connect();
    EXPECT_EQ(panel->text(), "SN: 20261234, N7-107 1.20");
    EXPECT_TRUE(PanelRed()); // nothing saved yet

    // A session start saves the settings: the panel turns normal; a line sent with "Send" on the
    // Test page turns it red again, one sent with Enter does not.
    StartSession(kSafeMenu, "1111");
    EXPECT_FALSE(PanelRed());
    Action("tbEndSession")->trigger();
    EXPECT_FALSE(PanelRed());
    Pages()->setCurrentWidget(Page("TSTest"));
    auto* field = Child<QLineEdit>("EdtSendStr");
    field->setText("20110005:");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(PanelRed());
    Child<QPushButton>("BtnSend")->click();
    EXPECT_TRUE(PanelRed());

    Action("ToolButton4")->trigger();
    EXPECT_TRUE(panel->text().isEmpty());
}

constexpr int kSimSafeLevel = 1; // the simulator's safe setup level

TEST_F(MainWindowOnSim, SafeSessionShowsTheSafeMenuThenEndsAndLocks)
{
    Connect();
    StartSession(kSafeMenu, "1111");
    EXPECT_EQ(prompts.menusOffered.mid(0, 3),
              (QStringList{"Safe Setup Menu", "Full Setup Menu", "FILLING Operator Menu"}));
    EXPECT_EQ(Requests("2012001A"), QStringList{"2012001A:457"}); // the typed passcode
    EXPECT_EQ(Pages()->currentWidget(), Page("TSSettings"));
    EXPECT_EQ(Link().PollMode(), TPollMode::None);
    EXPECT_EQ(ShownTree(), (QStringList{"SAFE SETUP", "BUILD", "OPTION", "SERIAL", "PRINT", "SETPTS", "PRODUCTS",
                                        "SPECIAL", "SECURE"}));
    EXPECT_FALSE(Tabs().contains("Calibration"));
    EXPECT_TRUE(instrument->SessionOpen());

    Action("tbEndSession")->trigger();
    EXPECT_FALSE(instrument->SessionOpen());
    EXPECT_FALSE(instrument->LevelOpen(kSimSafeLevel));
    EXPECT_EQ(Pages()->currentWidget(), Page("TSDisplay"));
    EXPECT_EQ(Link().PollMode(), TPollMode::Display);
    EXPECT_TRUE(window->MenuTree().IsEmpty());
    EXPECT_FALSE(Tabs().contains("Settings"));

    // "Lock" on its own, after a passcode opened the safe level again.
    prompts.passcodes.push_back("1111");
    Action("mnuSafePasscode")->trigger();
    ASSERT_TRUE(instrument->LevelOpen(kSimSafeLevel));
    sim->ClearRequests();
    Action("mnuLock")->trigger();
    EXPECT_FALSE(instrument->LevelOpen(kSimSafeLevel));
    EXPECT_EQ(Requests("2012"), QStringList{"2012001A:04A8"});
    EXPECT_TRUE(prompts.passcodes.empty());
}

TEST_F(MainWindowOnSim, FullSessionShowsTheCalibrationTab)
{
    Connect();
    StartSession(kFullMenu, "1234");
    EXPECT_EQ(ShownTree().first(), "FULL SETUP");
    EXPECT_EQ(Tabs(), (QStringList{"Display", "Calibration", "Settings", "Log", "Test"}));
    EXPECT_GT(window->Device().FullScale(), 0u);

    // The calibration page's mimic keeps the panel's shape, centred in its panel.
    Pages()->setCurrentWidget(Page("TSCal"));
    EXPECT_EQ(Link().PollMode(), TPollMode::Calibration);
    QWidget* calDisp = Child("PnlCalDisp");
    QWidget* mimicCal = Child("PnlMimicCal");
    ASSERT_TRUE(calDisp && mimicCal);
    ASSERT_TRUE(WaitUntil([&] { return mimicCal->width() > 0; }, 2000));
    EXPECT_NEAR(mimicCal->width() * 430.0 / 1000.0, mimicCal->height(), 2.0);
    EXPECT_NEAR(mimicCal->x() * 2 + mimicCal->width(), calDisp->width(), 1);

    // Ending the session from the Calibration page returns to the Display page.
    Action("mnuEndSession")->trigger();
    EXPECT_EQ(Pages()->currentWidget(), Page("TSDisplay"));
    EXPECT_EQ(Tabs(), (QStringList{"Display", "Log", "Test"}));
}

TEST_F(MainWindowOnSim, OperatorMenuEntryOpensThatMenu)
{
    Connect();
    StartSession({2, false}, "1111");
    EXPECT_EQ(ShownTree(),
              (QStringList{"FILLING Operator Menu", "SP1.VAL  : 100.0", "SP2.VAL  : 200.0", "TKT.NUM  : 1"}))
        << ShownTree().join("|").toStdString();
    EXPECT_EQ(Tabs(), (QStringList{"Display", "Settings", "Log", "Test"}));
}

TEST_F(MainWindowOnSim, WrongPasscodeAsksAgainAndCancelEndsQuietly)
{
    Connect();
    prompts.readSettings.push_back(kSafeMenu);
    prompts.passcodes = {QString("9999"), QString("12"), std::nullopt};
    prompts.shown.clear();
    Action("mnuStartSession")->trigger();
    EXPECT_EQ(prompts.texts(),
              (QStringList{"Read Instrument Settings", "Enter Passcode", "Enter Passcode", "Enter Passcode"}));
    EXPECT_EQ(Requests("2012001A"), (QStringList{"2012001A:270F", "2012001A:C"}));
    EXPECT_FALSE(window->Session().SessionActive());
    EXPECT_EQ(Tabs(), (QStringList{"Display", "Log", "Test"}));
    EXPECT_FALSE(Action("tbEndSession")->isEnabled());
}

TEST_F(MainWindowOnSim, ClockOnAPinnedDateWritesEachField)
{
    Connect();
    window->Session().Now = [] { return QDateTime(QDate(2026, 3, 5), QTime(14, 7, 41)); };
    prompts.clockAnswers = {true};
    prompts.answers = {TPromptAnswer::Ok};
    Action("mnuSetDateTime")->trigger();
    ASSERT_FALSE(prompts.clockTexts.isEmpty());
    EXPECT_TRUE(prompts.clockTexts.last().startsWith("01/01/2026 08:00:")) << prompts.clockTexts.last().toStdString();
    EXPECT_EQ(Requests("201201"),
              (QStringList{"20120154:7EA", "20120153:3", "20120152:5", "20120155:E", "20120156:7"}));
    EXPECT_EQ(Link().PollMode(), TPollMode::Display);
}

TEST_F(MainWindowOnSim, HeldBackSavesAreMadeBeforeDisconnectingOrClosing)
{
    Connect();
    StartSession(kSafeMenu, "1111");
    auto* block = Child<QPushButton>("btnBlockSaveSettings");
    auto* allow = Child<QPushButton>("btnSaveSettings");
    ASSERT_TRUE(block->isVisible());
    EXPECT_FALSE(allow->isEnabled());
    block->click();
    EXPECT_TRUE(window->Session().SavesBlocked());
    EXPECT_FALSE(block->isEnabled());
    EXPECT_TRUE(allow->isEnabled());

    sim->ClearRequests();
    const qint64 start = Link().TickCount();
    Action("ToolButton4")->trigger();
    EXPECT_FALSE(Link().IsConnected());
    const QStringList sent = sim->Requests().filter(QRegularExpression("^20(10|12)"));
    EXPECT_EQ(sent, (QStringList{"20100010:", "2012001A:457"})); // saved, passcode re-sent
    EXPECT_GE(Link().TickCount() - start, 5 + 20);               // then 2 s for the instrument
    EXPECT_FALSE(window->Session().SavesBlocked());
    EXPECT_TRUE(block->isEnabled());

    // Closing the window does the same.
    Connect();
    StartSession(kSafeMenu, "1111");
    block->click();
    sim->ClearRequests();
    window->close();
    EXPECT_FALSE(Link().IsConnected());
    EXPECT_EQ(sim->Requests().filter(QRegularExpression("^2010")), QStringList{"20100010:"});
}

TEST_F(MainWindowOnSim, ResetDisconnects)
{
    Connect();
    Action("mnuReset")->trigger();
    EXPECT_FALSE(Link().IsConnected());
    EXPECT_EQ(sim->Requests().last(), "20100016:");
    EXPECT_FALSE(Action("mnuReset")->isEnabled());
}

// ---------------------------------------------------------------- the four states of the window

struct WindowState
{
    const char* name;
    QStringList tabs;
    QStringList enabled; // of the commands below
};

const QStringList kCommands{"mnuSetDateTime", "mnuDefaultConfig", "mnuFactoryDefaults", "mnuStartSession",
                            "mnuEndSession",  "mnuReset",         "mnuSafePasscode",    "mnuFullPasscode",
                            "mnuLock",        "tbStartSession",   "tbEndSession",       "BtnSend"};

TEST_F(MainWindowOnSim, PagesAndCommandsFollowTheState)
{
    const QStringList connectedOnly{"mnuSetDateTime", "mnuDefaultConfig", "mnuFactoryDefaults", "mnuStartSession",
                                    "mnuReset",       "mnuSafePasscode",  "mnuFullPasscode",    "mnuLock",
                                    "tbStartSession", "BtnSend"};
    const QStringList inSession{"mnuStartSession", "mnuEndSession", "tbStartSession", "tbEndSession"};
    const WindowState notConnected{"not connected", {"Display", "Log"}, {"BtnSend"}};
    const WindowState connected{"connected", {"Display", "Log", "Test"}, connectedOnly};
    const WindowState safe{"safe session", {"Display", "Settings", "Log", "Test"}, inSession};
    const WindowState full{"full session", {"Display", "Calibration", "Settings", "Log", "Test"}, inSession};

    auto check = [&](const WindowState& state) {
        SCOPED_TRACE(state.name);
        EXPECT_EQ(Tabs(), state.tabs);
        QStringList enabled;
        for (const QString& name : kCommands) {
            QObject* command = window->findChild<QObject*>(name);
            ASSERT_TRUE(command) << name.toStdString();
            if (command->property("enabled").toBool())
                enabled << name;
        }
        EXPECT_EQ(enabled, state.enabled);
        // The File, Edit and Help menus stay available in every state.
        for (const char* menu : {"mnuFile", "mnuEdit", "mnuHelp"})
            EXPECT_TRUE(Action(menu)->isEnabled()) << menu;
        EXPECT_TRUE(Action("mnuConnect")->isEnabled());
    };

    check(notConnected);
    Connect();
    check(connected);
    StartSession(kSafeMenu, "1111");
    check(safe);
    StartSession(kFullMenu, "1234");
    check(full);
    Action("tbEndSession")->trigger();
    check(connected);
    StartSession(kSafeMenu, "1111");
    Action("ToolButton4")->trigger(); // the connection closing ends the session view
    check(notConnected);
    EXPECT_EQ(Pages()->currentWidget(), Page("TSDisplay"));
}

// ---------------------------------------------------------------- frame

TEST_F(MainWindowOnSim, DisplayPageLeavesTheMimicThePanelShape)
{
    QWidget* frontFill = Child("PnlFrontFill");
    ASSERT_TRUE(frontFill);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(808, 506)); // the first size leaves the mimic room enough
    window->resize(900, 600);
    QWidget* display = Page("TSDisplay");
    ASSERT_TRUE(WaitUntil([&] { return display->height() - frontFill->height() == 900 * 430 / 1000; }, 2000))
        << display->height() << " " << frontFill->height();

    // Too little height for the panel's shape: the window grows.
    window->resize(1400, 320);
    ASSERT_TRUE(WaitUntil([&] { return window->height() > 320 && display->height() >= 1400 * 430 / 1000; }, 2000))
        << window->height() << " " << display->height();
    EXPECT_EQ(frontFill->height(), display->height() - 1400 * 430 / 1000);
}

TEST_F(MainWindowOnSim, ArrowKeysScrollTheLogChartOnlyOnTheLogPage)
{
    QSignalSpy scroll(window->LogPage(), &TLogPage::ChartScroll);
    QTest::keyClick(Pages(), Qt::Key_Left);
    EXPECT_EQ(scroll.count(), 0);
    Pages()->setCurrentWidget(Page("TSLog"));
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_A})
        QTest::keyClick(Pages(), key);
    ASSERT_EQ(scroll.count(), 4);
    EXPECT_EQ(scroll.at(0), (QList<QVariant>{-1, 0}));
    EXPECT_EQ(scroll.at(1), (QList<QVariant>{1, 0}));
    EXPECT_EQ(scroll.at(2), (QList<QVariant>{0, 1}));
    EXPECT_EQ(scroll.at(3), (QList<QVariant>{0, -1}));
}

// A silent instrument: connecting shows the one box of the outage; a session start then gives no
// second box but says in the status bar why nothing happened, after two time-outs.
TEST_F(MainWindowOnSim, StartSessionOnASilentInstrumentSaysWhyInTheStatusBar)
{
    SimFaults silent;
    silent.silent = true;
    sim->Restart(SimOnPty::Fast(silent));
    prompts.ExpectError("Instrument not responding");
    Connect();
    EXPECT_EQ(prompts.texts().filter("Instrument not responding").size(), 1);
    const qsizetype shown = prompts.shown.size();

    const qint64 started = Link().TickCount();
    Action("tbStartSession")->trigger();
    EXPECT_LE(Link().TickCount() - started, 2 * 30 + 2); // two time-outs of the configured 30 ticks
    EXPECT_EQ(prompts.shown.size(), shown);
    EXPECT_EQ(window->statusBar()->currentMessage(), TInstrumentSession::kNoAnswerNotice);
    EXPECT_FALSE(Action("tbEndSession")->isEnabled());
}

// The window closed while a session start reads the menu: the link closes, the read stops at
// once, and no session opens on the closed window.
TEST_F(MainWindowOnSim, ClosingDuringASessionStartEndsItsWaits)
{
    Connect();
    int lines = 0;
    QObject::connect(&Link(), &TLinkEngine::LineSent, window.get(), [&] {
        if (++lines == 30)
            QTimer::singleShot(0, window.get(), [&] { window->close(); });
    });
    QSignalSpy view(&window->Session(), &TInstrumentSession::SessionView);
    prompts.readSettings.push_back(TReadSettingsChoice{1, true});
    prompts.passcodes.push_back(QString("1234"));
    const qint64 started = Link().TickCount();
    Action("tbStartSession")->trigger();
    EXPECT_LT(Link().TickCount() - started, 30); // no time-out was waited out
    EXPECT_FALSE(Link().IsConnected());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(Action("tbEndSession")->isEnabled());
    EXPECT_FALSE(Pages()->isTabVisible(Pages()->indexOf(Page("TSSettings"))));
}

} // namespace
