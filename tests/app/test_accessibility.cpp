// Named and reachable by keyboard: every control of the main window and of each dialog has a name
// of its own and a tool tip in both languages, Tab into a group of choices lands on the chosen one,
// and the tool bar's captions work as Alt+letter against the simulated instrument.

#include <memory>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/Debug.h"
#include "app/about.h"
#include "app/comdialog.h"
#include "app/main.h"
#include "app/newproduct.h"
#include "app/option.h"
#include "app/radiogroup.h"
#include "app/sendsettingsdlg.h"
#include "app/sessiondialogs.h"
#include "app/toolaccelerators.h"
#include "app/trafficdlg.h"
#include "calib/AbsCal.h"
#include "calib/ChartSetup.h"
#include "calib/logdialog.h"
#include "common/controlwalk.h"
#include "common/mainwindowfixture.h"
#include "common/qtprinters.h"
#include "datastore/Progress.h"
#include "device/settingsfile.h"
#include "device/settingspreview.h"
#include "discovery/NetDevices.h"
#include "discovery/devicefinder.h"
#include "lang/LumsLang.h"
#include "link/linkengine.h"
#include "link/trafficsender.h"
#include "ticket/prntTicketDialog.h"
#include "ticket/ticketeditor.h"

namespace {

// The main window in a program folder with the shipped language file beside it.
class MainWindowWithLanguages : public MainWindowTest
{
protected:
    void SetUp() override
    {
        Install("[Options]\nFirstRun=0\n[Comms]\nSerTimeout=30\n", kPanelFiles | kLanguageFile);
        OpenWindow();
        window->activateWindow();
    }
};

// Each dialog, shown with the main window's language.
std::vector<std::unique_ptr<QWidget>> Dialogs(const TLumsLanguageComp* language, TPrompts& prompts, TLinkEngine& link,
                                              TTrafficSender& sender, TSettingsPreview& preview, TTicketEditor& ticket,
                                              TDeviceFinder& finder)
{
    std::vector<std::unique_ptr<QWidget>> dialogs;
    dialogs.emplace_back(new TFrmComDialog({"ttyS0"}, prompts, language));
    dialogs.emplace_back(new TfrmOptions(prompts, language));
    dialogs.emplace_back(new TFrmTraffic(sender, language));
    dialogs.emplace_back(new TFrmPasscode(language));
    dialogs.emplace_back(new TFrmReadSettings(language));
    dialogs.emplace_back(new TFrmSetClock(link, language));
    dialogs.emplace_back(new TFrmDebug(language));
    dialogs.emplace_back(new TFrmNewProduct(language));
    dialogs.emplace_back(new TFrmSendSettings(preview, "Not connected", language));
    dialogs.emplace_back(new TFrmAbsCal(prompts, language));
    dialogs.emplace_back(new TFrmLogDialog(language));
    dialogs.emplace_back(new TFrmChartSetup(prompts, language));
    dialogs.emplace_back(new TFrmPrintTicket(ticket, language));
    dialogs.emplace_back(new TFrmProgress(language));
    dialogs.emplace_back(new TfrmNetworkDevices(finder, true, prompts, language));
    dialogs.emplace_back(
        new TfrmAbout(TAboutContent{"About N7", "N7", "N700-509-1.23", "", {"", "", "", "", "", ""}, {}}, language));
    return dialogs;
}

TEST_F(MainWindowWithLanguages, EveryControlHasANameAndATipInBothLanguages)
{
    TTrafficSender sender(prompts, [](const QString&) {});
    TTicketEditor ticket(window->Link(), prompts, {}, [] { return 1; });
    TDeviceFinder finder(0);
    // A file with its calibration line: every control of the preview shows.
    QString error;
    TSettingsPreview preview;
    preview.Load(
        *TSettingsFile::FromBytes("1: FULL SETUP\r\n201200F8:0123\r\n2: A : 1\r\n20120101:0001\r\n", "a.RIS", error));
    for (const QString language : {"English", "German"}) {
        if (window->Language()->CurrentLanguage() != language)
            window->tbLangClick();
        ASSERT_EQ(window->Language()->CurrentLanguage(), language);
        EXPECT_EQ(controlwalk::Lacking(window.get()), QStringList{}) << language.toStdString();
        EXPECT_GE(controlwalk::Controls(window.get()).size(), 25) << "the walk reaches every page";
        for (const auto& dialog :
             Dialogs(window->Language(), prompts, window->Link(), sender, preview, ticket, finder)) {
            dialog->show(); // translated as it shows
            EXPECT_EQ(controlwalk::Lacking(dialog.get()), QStringList{})
                << language.toStdString() << " " << dialog->metaObject()->className();
        }
    }
    // The language button shows a picture only; it is announced by its caption.
    EXPECT_EQ(controlwalk::AccessibleName(window->findChild<QToolBar*>("ToolBar1")->widgetForAction(Action("tbLang"))),
              "Sprache");
}

// What the walk finds: a list inside a group is announced by the group's title, and has no tip.
TEST(ControlWalk, FindsAControlAnnouncedByTheGroupAroundIt)
{
    QWidget window;
    auto* group = new QGroupBox("Serial Settings", &window);
    auto* ports = new QComboBox(group);
    ports->setObjectName("CBPorts");
    EXPECT_EQ(controlwalk::AccessibleName(ports), "Serial Settings");
    EXPECT_EQ(controlwalk::Lacking(&window), (QStringList{"no name of its own: QComboBox CBPorts \"Serial Settings\"",
                                                          "no tool tip: QComboBox CBPorts \"Serial Settings\""}));
    ports->setAccessibleName("Serial port");
    ports->setToolTip("The port");
    EXPECT_EQ(controlwalk::Lacking(&window), QStringList{});
}

TEST(ConnectionDialogKeys, GroupsAreAnnouncedByTheirOwnCaptions)
{
    ScriptedPrompts prompts;
    TFrmComDialog dialog({"ttyS0"}, prompts);
    QStringList names;
    for (const char* group : {"RGPhysical", "RGBaud", "RGParity", "RGData", "RGStop"})
        names << controlwalk::AccessibleName(dialog.findChild<QWidget*>(group));
    EXPECT_EQ(names, (QStringList{"Cable", "Baud", "Parity", "Data Bits", "Stop Bits"}));
    TfrmOptions options(prompts);
    EXPECT_EQ(controlwalk::AccessibleName(options.findChild<QWidget*>("edtSerialTimeout")),
              "Serial connection timeout");
}

QString FocusedText()
{
    auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    return button ? button->text() : QStringLiteral("<not a button>");
}

// Tab lands on the chosen entry of a group, so a Space there changes nothing; the arrow keys move
// the choice within the group; Shift+Tab goes back to the chosen entry of the group before.
TEST(ConnectionDialogKeys, TabLandsOnTheChosenEntry)
{
    ScriptedPrompts prompts;
    TFrmComDialog dialog({"ttyS0"}, prompts);
    TConnectionSettings settings;
    settings.portName = "ttyS0";
    settings.baud = 9600;
    settings.parity = 2;
    dialog.Load(settings, false);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.findChild<QComboBox*>("CBSerialPort")->setFocus();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(FocusedText(), "RS232");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(FocusedText(), "9600");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(dialog.Settings().baud, 9600);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(FocusedText(), "4800");
    EXPECT_EQ(dialog.Settings().baud, 4800);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(FocusedText(), "Even");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(FocusedText(), "4800");

    // A group without a choice is entered at its first entry.
    settings.parity = 7;
    dialog.Load(settings, false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(FocusedText(), "RS232");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(FocusedText(), "None");
    EXPECT_EQ(dialog.findChild<TRadioGroup*>("RGParity")->ItemIndex(), -1);
}

// Qt hands a key that two claim to each in turn, in the order they took it: whichever turn it
// is, the enabled tool button runs, and a disabled one leaves the letter to the menu.
TEST(ToolAccelerators, AnEnabledButtonWinsTheLetterFromTheMenu)
{
    QMainWindow window;
    QMenu* edit = window.menuBar()->addMenu("&Edit");
    edit->addAction("Copy");
    auto* end = new QAction("&End Session", &window);
    int ran = 0;
    QObject::connect(end, &QAction::triggered, [&] { ++ran; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    new TToolAccelerators(&window, window.menuBar(), {end}); // after the menu took the letter
    for (int press = 1; press <= 3; ++press) {
        QTest::keyClick(&window, Qt::Key_E, Qt::AltModifier);
        EXPECT_EQ(ran, press);
        EXPECT_EQ(window.menuBar()->activeAction(), nullptr);
    }
    end->setEnabled(false);
    QTest::keyClick(&window, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(window.menuBar()->activeAction(), edit->menuAction());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);

    end->setEnabled(true);
    end->setText("&Disconnect"); // the caption changes, and the key with it
    QTest::keyClick(&window, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(ran, 4);
}

// The tool bar's captions promise Alt+letter, in either language; where a menu title claims the
// same letter ("&Edit", "&End Session"), the enabled tool button wins and a disabled one leaves
// the letter to the menu.
class ToolBarKeys : public MainWindowWithLanguages
{
protected:
    void SetUp() override
    {
        StartInstrument(5);
        MainWindowWithLanguages::SetUp();
    }
    void Press(Qt::Key key)
    {
        QTest::keyClick(window.get(), key, Qt::AltModifier);
        QCoreApplication::processEvents();
    }
    bool InSession() const { return Action("tbEndSession")->isEnabled(); }
};

TEST_F(ToolBarKeys, AltLetterRunsTheToolButtons)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    ScriptConnection();
    Press(Qt::Key_C);
    ASSERT_TRUE(Link().IsConnected()) << prompts.texts().join("|").toStdString();

    prompts.readSettings.push_back(TReadSettingsChoice{0, false});
    prompts.passcodes.push_back("1111");
    Press(Qt::Key_T);
    ASSERT_TRUE(InSession()) << prompts.texts().join("|").toStdString();
    Press(Qt::Key_E);
    EXPECT_FALSE(InSession());
    EXPECT_EQ(window->menuBar()->activeAction(), nullptr);
    // No session: the letter opens the Edit menu.
    Press(Qt::Key_E);
    ASSERT_NE(window->menuBar()->activeAction(), nullptr);
    EXPECT_EQ(window->menuBar()->activeAction()->objectName(), "mnuEdit");
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTest::keyClick(window->menuBar(), Qt::Key_Escape);

    Press(Qt::Key_D);
    EXPECT_FALSE(Link().IsConnected());

    // German captions: "&Verbinden", "T&rennen".
    window->tbLangClick();
    ScriptConnection();
    Press(Qt::Key_C);
    EXPECT_FALSE(Link().IsConnected());
    Press(Qt::Key_V);
    ASSERT_TRUE(Link().IsConnected());
    Press(Qt::Key_R);
    EXPECT_FALSE(Link().IsConnected());
}

} // namespace
