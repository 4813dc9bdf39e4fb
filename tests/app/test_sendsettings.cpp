// "Settings to Send" as the user sees it: the changed lines marked with both values, the check
// boxes, "Show changes only", "Include Calibration" and the note; and File > Open from the tool
// bar writing a file to the simulated instrument through the traffic window.

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include "app/dialogprompts.h"
#include "app/sendsettingsdlg.h"
#include "common/mainwindowfixture.h"
#include "common/qtprinters.h"
#include "device/settingsfile.h"
#include "device/settingsloader.h"
#include "device/settingspreview.h"

namespace {

// The file holds three value lines, each starting with "3:" and followed by its register line. It
// also holds one more register line, which the calibration test deletes to build a file without
// calibration. Every line ends in CR LF.
const QByteArray kFile = "1: FULL SETUP\r\n201200F8:0123ABCD\r\n2: BUILD\r\n3: DP       : 0.0\r\n20121101:0001\r\n"
                         "3: RES      : 1\r\n20121104:0001\r\n3: FILTER   : 4\r\n20121106:0004\r\n";

// Parses the bytes as if they came from a file named n7.RIS. If parsing fails, the test fails with
// the parser's error text, and a default-constructed file is returned so the test can go on.
TSettingsFile Parse(const QByteArray& bytes)
{
    QString error;
    std::optional<TSettingsFile> file = TSettingsFile::FromBytes(bytes, "n7.RIS", error);
    EXPECT_TRUE(file) << error.toStdString();
    return file.value_or(TSettingsFile());
}

class SendSettingsWindow : public testing::Test
{
protected:
    // Every test starts with kFile loaded into the preview and nothing compared. The calibration
    // test loads again for each of its cases.
    void SetUp() override { preview.Load(Parse(kFile)); }
    template <class T> T* Child(TFrmSendSettings& window, const char* name) { return window.findChild<T*>(name); }
    // The rows the tree shows, depth first.
    static QStringList Rows(QTreeView* view)
    {
        QStringList rows;
        // indexBelow steps only through rows the view shows, so the children of a collapsed row
        // are not listed.
        for (QModelIndex i = view->model()->index(0, 0); i.isValid(); i = view->indexBelow(i))
            rows << i.data().toString();
        return rows;
    }

    TSettingsPreview preview;
};

TEST_F(SendSettingsWindow, MarksTheChangesAndHidesTheRestOnRequest)
{
    // Each pair is a register and the value read from the instrument. 1101 matches the file's
    // 0001. 1104 reads 0002 against the file's 0001. 1106 is absent, so FILTER is shown as not
    // read. The note counts three values, of which one differs.
    preview.Compare({{0x1101, "0001"}, {0x1104, "0002"}}); // DP equal, RES changed, FILTER not read
    TFrmSendSettings window(preview, TSettingsLoader::kOtherModelNote);
    window.show();
    auto* tree = Child<QTreeView>(window, "tvSettings");
    EXPECT_EQ(tree->font().family(), "Courier New");
    // Equal lines keep their file text. Changed or unread lines get "<> instrument: …" appended,
    // with the file's value after it when one was read.
    EXPECT_EQ(Rows(tree),
              (QStringList{"FULL SETUP", "BUILD", "DP       : 0.0", "RES      : 1   <> instrument: 0002, file: 0001",
                           "FILTER   : 4   <> instrument: not read"}));
    EXPECT_EQ(window.NoteText(),
              "1 of the 3 values compared differ from the instrument's.\n" + TSettingsLoader::kOtherModelNote);

    auto* changesOnly = Child<QCheckBox>(window, "CBxChangesOnly");
    ASSERT_TRUE(changesOnly->isEnabled());
    // With changes only, the equal DP line is hidden, while the heading rows stay.
    changesOnly->click();
    EXPECT_EQ(Rows(tree), (QStringList{"FULL SETUP", "BUILD", "RES      : 1   <> instrument: 0002, file: 0001",
                                       "FILTER   : 4   <> instrument: not read"}));

    // Unticking a line in the tree leaves it out.
    const QModelIndex res = tree->indexBelow(tree->indexBelow(tree->model()->index(0, 0)));
    // With DP hidden, two steps below the first row land on RES, which starts ticked.
    EXPECT_EQ(res.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    ASSERT_TRUE(tree->model()->setData(res, Qt::Unchecked, Qt::CheckStateRole));
    // The view edits the preview it was built on. Values() is in file order (DP, RES, FILTER), so
    // index 1 is RES.
    EXPECT_FALSE(preview.Values()[1].chosen);
    changesOnly->click();
    // Turning changes-only off again brings back all five rows, so an unticked line stays in the
    // tree.
    EXPECT_EQ(Rows(tree).size(), 5);
}

TEST_F(SendSettingsWindow, CalibrationIsOfferedOnlyForAFileThatCarriesIt)
{
    TDialogPrompts real;
    for (const bool withCalibration : {true, false}) {
        // In the false case the calibration line is removed before loading, so the file carries no
        // calibration.
        preview.Load(Parse(withCalibration ? kFile : QByteArray(kFile).replace("201200F8:0123ABCD\r\n", "")));
        bool shown = false;
        // The zero-delay timer fires only after SendSettingsDialog's exec() has started its loop,
        // so the window is then the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<TFrmSendSettings*>(QApplication::activeModalWidget());
            ASSERT_TRUE(window);
            shown = window->findChild<QCheckBox*>("CBxCal")->isVisible();
            // The preview was just loaded and never compared, so changes-only has nothing to
            // filter and is disabled.
            EXPECT_FALSE(window->findChild<QCheckBox*>("CBxChangesOnly")->isEnabled()) << "nothing compared";
            EXPECT_EQ(window->NoteText(), TSettingsLoader::kNotComparedOffline);
            if (shown)
                window->findChild<QCheckBox*>("CBxCal")->click();
            window->findChild<QPushButton*>("BtnSend")->click();
        });
        bool includeCalibration = false;
        // includeCalibration starts false and becomes true only when the box was shown and ticked.
        EXPECT_TRUE(real.SendSettingsDialog(preview, TSettingsLoader::kNotComparedOffline, includeCalibration));
        EXPECT_EQ(shown, withCalibration);
        EXPECT_EQ(includeCalibration, withCalibration);
    }
}

class OpenFromTheMainWindow : public MainWindowTest
{
protected:
    void SetUp() override
    {
        Install("[Options]\nFirstRun=0\n[Comms]\nSerTimeout=30\n[Connection]\nConnectionType=0\n");
        StartInstrument(5);
        OpenWindow();
    }
};

TEST_F(OpenFromTheMainWindow, TheToolButtonWritesTheFileThroughTheTrafficWindow)
{
    Connect();
    const QString path = dir.filePath("filter.RIS");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1: SAFE SETUP\r\n2: BUILD\r\n3: FILTER   : 2\r\n20121106:0002\r\n");
    file.close();
    ASSERT_TRUE(Action("ToolButton1")->isEnabled());
    // The scripted answers are the file to open, the passcode, and a default answer for the
    // Settings to Send window.
    prompts.files = {path};
    prompts.passcodes = {"1111"};
    prompts.sendSettings.push_back(ScriptedPrompts::SendSettingsAnswer{});
    // Clearing here keeps requests made during connecting out of the counts below.
    sim->ClearRequests();
    prompts.shown.clear();
    Action("ToolButton1")->trigger();

    EXPECT_EQ(prompts.texts(), (QStringList{"Open Settings File", "Enter Passcode", "Settings to Send",
                                            "Write Settings to Instrument"}));
    EXPECT_EQ(prompts.previewNote, "");
    // Only FILTER's register line is written, and with the file's value.
    EXPECT_EQ(sim->Requests("20121106"), QStringList{"20121106:0002"});
    EXPECT_EQ(sim->Requests("20100010").size(), 1);
    EXPECT_FALSE(instrument->LevelOpen(1));
    EXPECT_EQ(Link().PollMode(), TPollMode::Display);
}

} // namespace
