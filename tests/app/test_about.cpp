// The about box: its texts from config.ini, its version from a version record the build generates
// (here one generated for version 1.2.3.4), and Help > About in the main window.

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/CEVersionInfo.h"
#include "app/about.h"
#include "app/aboutcontent.h"
#include "common/mainwindowfixture.h"
#include "testversion.h" // generated: TestVersionRecord(), version 1.2.3.4

namespace {

// TCEVersionInfo::Text gives this for any entry that the record does not hold.
const QString kMissing = "<info not available>";

// A copy of the generated record in which only FileVersion is replaced, so each case changes a
// single input.
TVersionRecord WithFileVersion(const QString& fileVersion)
{
    TVersionRecord record = TestVersionRecord();
    record.texts["FileVersion"] = fileVersion;
    return record;
}

} // namespace

TEST(VersionInfo, TheVersionLineComesFromTheRecordsFileVersion)
{
    const TCEVersionInfo generated(TestVersionRecord());
    EXPECT_EQ(generated.Text("FileVersion"), "1.2.3.4");
    EXPECT_EQ(generated.Text("ProductVersion"), "1.2.3.4");
    // The ten names are all checked below against an empty record, and each one must read as
    // missing.
    EXPECT_EQ(TCEVersionInfo::Names().size(), 10);
    for (const QString& name : TCEVersionInfo::Names())
        EXPECT_EQ(TCEVersionInfo(TVersionRecord{}).Text(name), kMissing) << name.toStdString();

    struct Case
    {
        TVersionRecord record;
        QString line;
    };
    // The line is "N700-509-" + major + "." + minor + release from FileVersion. For example,
    // "2.10.0" gives "2.100", and "5,6,7,8" falls back to commas and gives "5.67". With fewer than
    // three parts, all three are missing.
    const Case cases[] = {
        {TestVersionRecord(), "N700-509-1.23"}, // minor and release joined
        {TVersionRecord{}, "N700-509-" + kMissing + "." + kMissing + kMissing},
        {WithFileVersion("5,6,7,8"), "N700-509-5.67"}, // commas where there is no dot
        {WithFileVersion("2.10.0"), "N700-509-2.100"},
        {WithFileVersion("17"), "N700-509-" + kMissing + "." + kMissing + kMissing},
        {WithFileVersion(""), "N700-509-" + kMissing + "." + kMissing + kMissing},
    };
    // Only config.ini is installed; the viewer name feeds the caption but not the version line.
    MainWindowRig rig;
    rig.Install("[About]\nViewerName=Scale Tool\n", MainWindowRig::kConfigOnly);
    const TdatViewer config(rig.dir.path());
    for (const Case& c : cases)
        EXPECT_EQ(AboutContent(config, TCEVersionInfo(c.record)).version, c.line) << c.line.toStdString();
}

TEST(AboutBox, ShowsTheConfiguredTextsAndTheLogoOnlyWhenItIsAPicture)
{
    MainWindowRig rig;
    // A real PNG, so the logo loads; the file written next has a picture's name but text content.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(rig.dir.filePath("logo.png")));
    WriteFile(rig.dir.filePath("notapicture.png"), "text");
    struct Case
    {
        QByteArray logoKey;
        bool panelShown;
    };
    // Of no key, a missing file, a non-picture and a real picture, only the real picture makes
    // Panel1 visible.
    for (const Case& c : {Case{"", false}, Case{"Logo=missing.png\n", false}, Case{"Logo=notapicture.png\n", false},
                          Case{"Logo=logo.png\n", true}}) {
        rig.Install("[About]\nViewerName=Scale Tool\nComment1=Line one\nComment3=Line three\nCopyright=(c) Us\n" +
                        c.logoKey,
                    MainWindowRig::kConfigOnly);
        const TdatViewer config(rig.dir.path());
        const TAboutContent content = AboutContent(config, TCEVersionInfo(TestVersionRecord()));
        EXPECT_EQ(content.caption, "About Scale Tool");
        // There are always six comment slots, in order; keys not set stay empty.
        EXPECT_EQ(content.comments, (QStringList{"Line one", "", "Line three", "", "", ""}));
        TfrmAbout box(content);
        box.show();
        EXPECT_EQ(box.windowTitle(), "About Scale Tool");
        EXPECT_EQ(box.findChild<QFrame*>("Panel1")->isVisible(), c.panelShown) << c.logoKey.toStdString();
        // The same record as the first version case, so the label reads the same line.
        EXPECT_EQ(box.findChild<QLabel*>("lblversion")->text(), "N700-509-1.23");
        EXPECT_EQ(box.findChild<QLabel*>("lblViewerName")->text(), "Scale Tool");
        EXPECT_EQ(box.findChild<QLabel*>("lblcomment3")->text(), "Line three");
        EXPECT_EQ(box.findChild<QLabel*>("lblCopyright")->text(), "(c) Us");
    }

    // It closes with Ok, and with a click anywhere on it.
    TfrmAbout box(TAboutContent{"About X", "X", "v", "", {"", "", "", "", "", ""}, {}});
    box.show();
    QTest::mouseClick(box.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
    box.show();
    // A click at (2, 2) on the box itself, away from the button, must close it too, and as
    // accepted.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

// Help > About shows the box with this program's own version record, generated from the project's.
TEST_F(MainWindowTest, HelpAboutShowsTheProgramsVersion)
{
    Install("[Options]\nFirstRun=0\n");
    OpenWindow();
    QAction* about = Action("mnuAbout");
    ASSERT_TRUE(about->isEnabled());
    about->trigger();
    ASSERT_EQ(prompts.aboutBoxes.size(), 1);
    const TCEVersionInfo program(ProgramVersionRecord());
    // Expected from the program's own record instead of a fixed number, so the test holds for any
    // program version with at least three parts.
    const QStringList parts = program.Text("ProductVersion").split('.');
    ASSERT_GE(parts.size(), 3);
    // The same joining rule as in the version cases: major, dot, then minor and release run
    // together.
    EXPECT_EQ(prompts.aboutBoxes[0].version, "N700-509-" + parts[0] + "." + parts[1] + parts[2]);
    // Without ViewerName, the caption uses the built-in viewer name.
    EXPECT_EQ(prompts.aboutBoxes[0].caption, "About V850 Viewer"); // no ViewerName in config.ini
}
