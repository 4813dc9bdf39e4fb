// The device finder's window and the main window's finder: n7sim processes answer on loopback
// (127.0.0.1 only), and Connect opens a TCP session to the one chosen.

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include "app/commandline.h"
#include "app/devicefinderflow.h"
#include "common/mainwindowfixture.h"
#include "common/ptypeer.h"
#include "device/device.h"
#include "discovery/NetDevices.h"
#include "discovery/devicefinder.h"

namespace {

quint16 FreeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// The user types `interfaceText`, presses Find and waits for one answer, then picks it.
std::optional<TZelmarkDevice> FindAndPickFirst(TDeviceFinder& finder, QString& interfaceText)
{
    interfaceText = "127.0.0.1";
    QString error;
    EXPECT_TRUE(finder.Find(interfaceText, error)) << error.toStdString();
    if (!WaitUntil([&] { return !finder.Devices().empty(); }))
        return std::nullopt;
    return finder.Devices().front();
}

class DeviceFinderTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        port = FreeUdpPort();
        ASSERT_TRUE(sim.StartTcp({"--udp", QString("127.0.0.1:%1").arg(port)}));
    }
    quint16 port = 0;
    SimProcess sim;
};

} // namespace

TEST_F(DeviceFinderTest, WindowListsAnswersAndOffersConnectOnARow)
{
    TDeviceFinder finder(port);
    TfrmNetworkDevices dialog(finder, true, prompts);
    QList<QUrl> opened;
    dialog.OpenUrl = [&](const QUrl& url) { opened << url; };
    dialog.show();
    auto* grid = dialog.findChild<QTableWidget*>("StringGridNetDevices");
    auto* connect = dialog.findChild<QPushButton*>("BtnConnect");
    auto* web = dialog.findChild<QPushButton*>("BtnWeb");
    auto* interfaces = dialog.findChild<QComboBox*>("CBInterfaces");
    ASSERT_EQ(grid->columnCount(), 9);
    EXPECT_EQ(grid->horizontalHeaderItem(5)->text(), "Custom Identifier");
    EXPECT_EQ(interfaces->count(), finder.InterfaceEntries().size());
    EXPECT_FALSE(connect->isEnabled());

    dialog.SetInterfaceText("127.0.0.1");
    for (int find = 0; find < 2; ++find) { // each Find starts the list anew
        QTest::mouseClick(dialog.findChild<QPushButton*>("BtnFind"), Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return grid->rowCount() == 1; }));
        EXPECT_FALSE(connect->isEnabled());
        EXPECT_FALSE(web->isEnabled());
    }
    EXPECT_EQ(grid->item(0, 0)->text(), "127.0.0.1");
    EXPECT_EQ(grid->item(0, 2)->text(), "N7-107");
    EXPECT_EQ(grid->item(0, 7)->text(), QString::number(sim.TcpPort()));

    grid->selectRow(0);
    EXPECT_TRUE(connect->isEnabled());
    EXPECT_TRUE(web->isEnabled());
    QTest::mouseClick(web, Qt::LeftButton);
    EXPECT_EQ(opened, QList<QUrl>{QUrl("http://127.0.0.1/")});
    EXPECT_EQ(dialog.SelectedDevice().TcpPortNumber(), sim.TcpPort());
    QTest::mouseClick(connect, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // A target that is no address nor host name is told, and the list stays empty.
    prompts.ExpectError("Invalid Hostname/IP Address: bad name!");
    dialog.SetInterfaceText("bad name!");
    dialog.BtnFindClick();
    EXPECT_EQ(grid->rowCount(), 0);
}

TEST_F(DeviceFinderTest, WhileConnectedARowOffersNeitherConnectNorWebPage)
{
    TDeviceFinder finder(port);
    TfrmNetworkDevices dialog(finder, false, prompts);
    int opened = 0;
    dialog.OpenUrl = [&](const QUrl&) { ++opened; };
    dialog.SetInterfaceText("127.0.0.1");
    dialog.BtnFindClick();
    auto* grid = dialog.findChild<QTableWidget*>("StringGridNetDevices");
    ASSERT_TRUE(WaitUntil([&] { return grid->rowCount() == 1; }));
    grid->selectRow(0);
    EXPECT_FALSE(dialog.findChild<QPushButton*>("BtnConnect")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QPushButton*>("BtnWeb")->isEnabled());
    dialog.BtnWebClick();
    EXPECT_EQ(opened, 0);
}

// "--find" opens the finder at start; Connect on the simulator's row opens a TCP session to it
// and keeps it in config.ini. While connected, the finder connects nothing.
TEST_F(DeviceFinderTest, FindAtStartConnectsOverTcpToTheChosenInstrument)
{
    Install("[Options]\nFirstRun=0\n[DeviceFinder]\nAddress=192.168.1.255\n");
    BuildWindow();
    window->SetDeviceFinderPort(port);
    window->ApplyCommandLine(ParseCommandLine({"n7viewer", "--find"}));
    prompts.finders.push_back(FindAndPickFirst);
    window->show();
    ASSERT_TRUE(WaitUntil([&] { return Link().IsConnected() && !window->Device().InstrumentName().isEmpty(); }))
        << prompts.texts().join('|').toStdString();
    EXPECT_EQ(prompts.finderInterfaceShown, "192.168.1.255"); // shown, never sent to
    EXPECT_TRUE(prompts.finderConnectAllowed);
    EXPECT_EQ(config->ConnectionType(), 1);
    EXPECT_EQ(config->TcpHostname(), "127.0.0.1");
    EXPECT_EQ(config->TcpPort(), sim.TcpPort());
    EXPECT_EQ(config->DeviceFinderAddress(), "127.0.0.1");

    prompts.finders.push_back(FindAndPickFirst);
    window->mnuDeviceFinderClick();
    EXPECT_FALSE(prompts.finderConnectAllowed);
    EXPECT_TRUE(Link().IsConnected());
    Link().Disconnect(); // before the simulator goes
}

// A row whose TCP port is no port number is told and changes nothing; Close keeps the text typed.
TEST(DeviceFinderFlow, ARowWithoutAPortConnectsNothing)
{
    MainWindowRig rig;
    rig.Install("[Connection]\nConnectionType=0\n", MainWindowRig::kConfigOnly);
    TdatViewer config(rig.dir.path());
    rig.prompts.ExpectError("The device at 127.0.0.5 names no TCP port to connect to.");
    for (const char* port : {"", "none", "70000"}) {
        rig.prompts.finders.push_back([port](TDeviceFinder&, QString&) {
            TZelmarkDevice device;
            device.ipAddress = "127.0.0.5";
            device.tcpPort = port;
            return std::optional<TZelmarkDevice>(device);
        });
        EXPECT_FALSE(RunDeviceFinder(config, rig.prompts, true, 0)) << port;
    }
    rig.prompts.finders.push_back([](TDeviceFinder&, QString& text) {
        text = "127.0.0.9";
        return std::optional<TZelmarkDevice>();
    });
    EXPECT_FALSE(RunDeviceFinder(config, rig.prompts, true, 0));
    EXPECT_EQ(config.ConnectionType(), 0);
    EXPECT_EQ(config.TcpPort(), 0);
    EXPECT_EQ(config.DeviceFinderAddress(), "127.0.0.9");
}
