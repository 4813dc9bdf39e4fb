// The connection dialog with real widgets: what it shows for the stored settings, what it hands back
// and stores, and what it does when a choice is missing.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/comdialog.h"
#include "app/connectionoptions.h"
#include "app/dialogprompts.h"
#include "app/dmViewer.h"
#include "app/radiogroup.h"
#include "common/scriptedprompts.h"
#include "lang/LumsLang.h"

namespace {

// Three ports; the dialog offers each of them in its port list.
const QStringList kPorts{"/dev/ttyS0", "/dev/ttyUSB0", "COM1"};

class ComDialog : public ::testing::Test
{
protected:
    // Each test gets its own temporary folder, so config.ini never carries over between tests.
    QTemporaryDir dir;
    ScriptedPrompts prompts;

    // Each call overwrites config.ini and opens a fresh viewer on it; the returned pointer owns
    // that viewer.
    std::unique_ptr<TdatViewer> Config(const QByteArray& ini)
    {
        QFile f(dir.filePath("config.ini"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ini);
        f.close();
        return std::make_unique<TdatViewer>(dir.path());
    }
    // This reads the file back as it is on disk; it gives an empty array when the file cannot be
    // opened.
    QByteArray IniText()
    {
        QFile f(dir.filePath("config.ini"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static TRadioGroup* Group(TFrmComDialog& d, const char* name) { return d.findChild<TRadioGroup*>(name); }
    static QPushButton* Button(TFrmComDialog& d, const char* name) { return d.findChild<QPushButton*>(name); }
    // Clicks the radio button of `item` in the group, as the user would.
    static void Choose(TFrmComDialog& d, const char* group, const QString& item)
    {
        for (QRadioButton* button : Group(d, group)->findChildren<QRadioButton*>())
            if (button->text() == item) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        // FAIL returns from Choose, so the test continues only if the item was found and clicked.
        FAIL() << "no item " << item.toStdString() << " in " << group;
    }
    // isVisibleTo(&d) judges each group against the dialog, so this works even before the dialog
    // is shown.
    static QStringList VisibleGroups(TFrmComDialog& d)
    {
        QStringList names;
        for (const char* name : {"RGBaud", "RGParity", "RGData", "RGStop"})
            if (Group(d, name)->isVisibleTo(&d))
                names << name;
        return names;
    }
};

TEST_F(ComDialog, ShowsTheStoredSettingsAndHandsThemBack)
{
    // SerialCable=0 is expected below as RS232, with all four groups visible.
    auto config = Config("[Connection]\nSerialPort=/dev/ttyUSB0\nBaudRate=19200\nDataBits=7\nStopBits=2\n"
                         "ParityBits=2\nSerialAddress=5\nSerialCable=0\n");
    TFrmComDialog dialog(kPorts, prompts);
    dialog.Load(StoredConnection(*config), config->FastZellink());
    EXPECT_EQ(dialog.windowTitle(), "Connection Settings");
    EXPECT_EQ(dialog.findChild<QComboBox*>("CBSerialPort")->count(), 3);
    EXPECT_EQ(Group(dialog, "RGBaud")->Items(),
              (QStringList{"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}));
    EXPECT_EQ(VisibleGroups(dialog), (QStringList{"RGBaud", "RGParity", "RGData", "RGStop"}));
    // The unit address group stays hidden while the stored address is valid.
    EXPECT_FALSE(dialog.findChild<QWidget*>("GBUnitAddress")->isVisibleTo(&dialog));

    const TConnectionSettings s = dialog.Settings();
    EXPECT_EQ(s.portName, "/dev/ttyUSB0");
    EXPECT_EQ(s.baud, 19200);
    EXPECT_EQ(s.dataBits, 7);
    EXPECT_EQ(s.stopBits, 2);
    EXPECT_EQ(s.parity, 2);
    EXPECT_EQ(s.unitAddress, 5);
    EXPECT_EQ(s.cableType, TCableType::RS232);
}

// Choosing "Optical Link" hides the four groups. The plain optical link runs at 9600, 8, 1, none and
// any unit whatever they show; with the fast link allowed (cable 2) their values are used.
TEST_F(ComDialog, OpticalLinkHidesTheGroupsAndFixesThePlainLinksSettings)
{
    struct Case
    {
        const char* fastZellink;
        int cable, baud, dataBits, stopBits, parity, address;
    };
    // With FastZellink 0, the stored 19200/7/2/1/3 is replaced by 9600/8/1/0/0 on cable 1. With
    // FastZellink 1, the stored values pass through on cable 2.
    for (const Case c : {Case{"0", 1, 9600, 8, 1, 0, 0}, Case{"1", 2, 19200, 7, 2, 1, 3}}) {
        SCOPED_TRACE(c.fastZellink);
        // ConnectionType=1 and a host name are stored on purpose: storing the dialog's settings
        // must set type 0 and clear the host.
        auto config = Config(QByteArray("[Connection]\nConnectionType=1\nTcpHostname=10.0.0.7\nSerialPort=COM1\n"
                                        "BaudRate=19200\nDataBits=7\nStopBits=2\nParityBits=1\nSerialAddress=3\n"
                                        "[Options]\nFastZellink=") +
                             c.fastZellink + "\n");
        TFrmComDialog dialog(kPorts, prompts);
        dialog.Load(StoredConnection(*config), config->FastZellink());
        dialog.show();
        Choose(dialog, "RGPhysical", "Optical Link");
        EXPECT_EQ(VisibleGroups(dialog), QStringList());

        // OK is clicked with the mouse, so the dialog's own checks run before it accepts.
        QTest::mouseClick(Button(dialog, "BtnOk"), Qt::LeftButton);
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        StoreConnection(*config, dialog.Settings());
        EXPECT_EQ(config->ConnectionType(), 0);
        EXPECT_EQ(config->SerialCable(), c.cable);
        EXPECT_EQ(config->SerialPort(), "COM1");
        EXPECT_EQ(config->BaudRate(), c.baud);
        EXPECT_EQ(config->DataBits(), c.dataBits);
        EXPECT_EQ(config->StopBits(), c.stopBits);
        EXPECT_EQ(config->ParityBits(), c.parity);
        EXPECT_EQ(config->SerialAddress(), c.address);
        EXPECT_EQ(config->TcpHostname(), "");
        // Nothing is missing in either case, so no message may appear.
        EXPECT_TRUE(prompts.shown.isEmpty());
    }
}

TEST_F(ComDialog, StoredOpticalCableShowsOpticalLinkAndRS232BringsTheGroupsBack)
{
    // Cables 1 and 2 both show as Optical Link, and switching to RS232 brings back all four groups
    // in either case.
    for (const char* cable : {"1", "2"}) {
        SCOPED_TRACE(cable);
        auto config = Config(QByteArray("[Connection]\nSerialCable=") + cable + "\n");
        TFrmComDialog dialog(kPorts, prompts);
        dialog.Load(StoredConnection(*config), config->FastZellink());
        dialog.show();
        EXPECT_EQ(Group(dialog, "RGPhysical")->SelectedText(), "Optical Link");
        EXPECT_EQ(VisibleGroups(dialog), QStringList());
        Choose(dialog, "RGPhysical", "RS232");
        EXPECT_EQ(VisibleGroups(dialog).size(), 4);
        EXPECT_EQ(dialog.Settings().cableType, TCableType::RS232);
    }
}

// A stored value that is not among its group's items leaves the group without a choice. OK then
// names what is missing and keeps the dialog open, so nothing is stored half-way; once the user
// makes the choice, OK goes through.
TEST_F(ComDialog, MissingChoiceIsNamedAndNothingIsStored)
{
    struct Case
    {
        QByteArray ini;
        QString message;
        const char* fix;     // group to choose in
        const char* fixItem; // item to choose
    };
    // Each stored value lies outside its group's items or the offered ports; the last two cases
    // have no group to choose in.
    const QList<Case> cases{
        {"BaudRate=14400\n", "Please choose a value for \"Baud\".", "RGBaud", "9600"},
        {"DataBits=6\n", "Please choose a value for \"Data Bits\".", "RGData", "8"},
        {"ParityBits=5\n", "Please choose a value for \"Parity\".", "RGParity", "None"},
        {"SerialPort=/dev/ttyACM9\n", "Please choose a serial port.", nullptr, nullptr},
        {"SerialAddress=40\n", "Please choose a unit address.", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini.toStdString());
        prompts.shown.clear();
        // SerialPort=COM1 comes after the case's key, so in the port case /dev/ttyACM9, which is
        // not in kPorts, is the one read.
        const QByteArray ini = "[Connection]\n" + c.ini + "SerialPort=COM1\n"; // the first of two keys counts
        auto config = Config(ini);
        TFrmComDialog dialog(kPorts, prompts);
        dialog.Load(StoredConnection(*config), config->FastZellink());
        dialog.show();
        // The first OK must show exactly the case's message and leave the dialog open.
        QTest::mouseClick(Button(dialog, "BtnOk"), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(prompts.texts(), QStringList{c.message});

        // A group is fixed by clicking its item; the port and address cases use their combo boxes
        // instead.
        if (c.fix)
            Choose(dialog, c.fix, c.fixItem);
        else if (c.message.contains("port"))
            dialog.findChild<QComboBox*>("CBSerialPort")->setCurrentIndex(0);
        else {
            // The address group, hidden otherwise, is shown so the user can choose.
            EXPECT_TRUE(dialog.findChild<QWidget*>("GBUnitAddress")->isVisible());
            dialog.findChild<QComboBox*>("CBAddress")->setCurrentIndex(0);
        }
        // After the fix, OK accepts without a second message, so the count of shown messages stays
        // at 1.
        QTest::mouseClick(Button(dialog, "BtnOk"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(prompts.shown.size(), 1);
        // The viewer is destroyed before the file is read, so anything written on its way out
        // would also show in the comparison.
        config.reset();
        EXPECT_EQ(IniText(), ini); // the dialog itself never writes
    }
}

TEST_F(ComDialog, HiddenGroupLackingAChoiceIsShownWhenTheFastLinkUsesIt)
{
    // StopBits=3 is not among the items, and cable 2 with the fast link uses the stored stop bits.
    auto config = Config("[Connection]\nSerialPort=COM1\nSerialCable=2\nStopBits=3\n[Options]\nFastZellink=1\n");
    TFrmComDialog dialog(kPorts, prompts);
    dialog.Load(StoredConnection(*config), config->FastZellink());
    dialog.show();
    // Optical Link hides the groups at first; after OK, only the lacking group comes back.
    EXPECT_EQ(VisibleGroups(dialog), QStringList());
    QTest::mouseClick(Button(dialog, "BtnOk"), Qt::LeftButton);
    EXPECT_EQ(prompts.texts(), QStringList{"Please choose a value for \"Stop Bits\"."});
    EXPECT_EQ(VisibleGroups(dialog), QStringList{"RGStop"});
}

TEST_F(ComDialog, NoSerialPortIsTold)
{
    // With an empty port list, OK must refuse and name the lack of ports.
    TFrmComDialog dialog({}, prompts);
    dialog.show();
    QTest::mouseClick(Button(dialog, "BtnOk"), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(prompts.texts(), QStringList{"No serial port was found on this computer."});
}

// The program's prompts open the real dialog modally, translated, and hand back the user's choice.
TEST_F(ComDialog, DialogPromptsRunTheTranslatedDialog)
{
    // The language file gives only the German caption and Cancel text, which the checks below read
    // back.
    QFile lang(dir.filePath("test.lang"));
    ASSERT_TRUE(lang.open(QIODevice::WriteOnly));
    lang.write("[TFrmComDialog]\nTFrmComDialogGerman=Verbindung\nBtnCancelGerman=Abbrechen\n");
    lang.close();
    TLumsLanguageComp language(dir.filePath("test.lang"), QString(), {"English", "German"});
    // Language 2 of the list {"English", "German"} is German, as the expected caption shows.
    language.SetLanguage(nullptr, 2);
    TDialogPrompts real;
    real.SetLanguage(&language);

    // One pass presses OK and the other Cancel, with the same baud choice made in both.
    for (const bool pressOk : {true, false}) {
        QString caption;
        QString cancelText;
        // The timer fires once the modal dialog's event loop is running, so the active modal
        // widget is the dialog.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TFrmComDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            caption = dialog->windowTitle();
            cancelText = dialog->findChild<QPushButton*>("BtnCancel")->text();
            Choose(*dialog, "RGBaud", "115200");
            QTest::mouseClick(dialog->findChild<QPushButton*>(pressOk ? "BtnOk" : "BtnCancel"), Qt::LeftButton);
        });
        // A configured port that names an existing path is offered, as a simulator's link is.
        TConnectionSettings settings;
        // The language file is an existing path, so it stands in as a configured port that must
        // still be offered.
        settings.portName = lang.fileName();
        settings.baud = 9600;
        EXPECT_EQ(real.ConnectionDialog(settings, false), pressOk);
        EXPECT_EQ(caption, "Verbindung");
        EXPECT_EQ(cancelText, "Abbrechen");
        EXPECT_EQ(settings.portName, lang.fileName());
        // The baud chosen in the dialog reaches the settings only when OK is pressed; Cancel
        // leaves 9600.
        EXPECT_EQ(settings.baud, pressOk ? 115200 : 9600);
    }
}

} // namespace
