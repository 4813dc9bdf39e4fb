// File > Save and File > Print of the settings tree, the as-found backup of a session that reads
// the whole menu, and the progress of menu reads in the status bar: the main window against the
// simulated instrument on a pseudo-terminal, with the user's answers scripted.

#include <QAction>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "common/filesizelimit.h"
#include "common/mainwindowfixture.h"
#include "common/qtprinters.h"
#include "device/device.h"
#include "device/menutree.h"
#include "device/session.h"
#include "device/settingscommands.h"
#include "device/settingsfile.h"
#include "device/settingspreview.h"

namespace {

const TReadSettingsChoice kSafeMenu{0, false};
const TReadSettingsChoice kSafeMenuWhole{0, true};
const TReadSettingsChoice kFullMenuWhole{1, true};
QByteArray Ini(const QByteArray& options = {})
{
    return "[Options]\nFirstRun=0\nReadAllSettings=0\n" + options +
           "[Comms]\nSerTimeout=30\n[Connection]\nConnectionType=0\n";
}

class TreeOutputOnSim : public MainWindowTest
{
protected:
    void SetUp() override
    {
        Install(Ini());
        StartInstrument(5);
        OpenWindow();
    }

    // The printed lines of each page as pdftotext finds the words in the file: each line's words
    // joined by one blank, after the blanks that its first word stands from the left margin.
    static QList<QStringList> PrintedPages(const QString& path, double leftMarginPoints)
    {
        QProcess pdftotext;
        pdftotext.start("pdftotext", {"-bbox", path, "-"});
        if (!pdftotext.waitForFinished(20000) || pdftotext.exitCode() != 0) {
            ADD_FAILURE() << "pdftotext (Debian package poppler-utils) could not read " << path.toStdString();
            return {};
        }
        QList<QStringList> pages;
        QXmlStreamReader xml(pdftotext.readAllStandardOutput());
        double lineTop = -1;
        while (xml.readNextStartElement() || !xml.atEnd()) {
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("page")) {
                pages.append(QStringList());
                lineTop = -1;
            } else if (xml.name() == QLatin1String("word")) {
                const double left = xml.attributes().value("xMin").toDouble();
                const double right = xml.attributes().value("xMax").toDouble();
                const double top = xml.attributes().value("yMin").toDouble();
                const QString word = xml.readElementText();
                if (top != lineTop) {
                    const double charWidth = (right - left) / word.size(); // a fixed-pitch font
                    pages.last() << QString(qRound((left - leftMarginPoints) / charWidth), u' ') + word;
                    lineTop = top;
                } else {
                    pages.last().last() += " " + word;
                }
            }
        }
        return pages;
    }
    // The print dialog: the user prints to the PDF file `pdf` on A6 paper with margins of 10 mm.
    void ScriptPrintToPdf(const QString& pdf)
    {
        prompts.printDialogs.push_back([pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A6), QPageLayout::Portrait,
                                              QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        });
    }
    // Each node: its depth and its text.
    QList<std::pair<int, QString>> TreeNodes() const
    {
        QList<std::pair<int, QString>> nodes;
        window->MenuTree().ForEachNode([&](TMenuNode* node) { nodes.append({node->Depth(), node->Text()}); });
        return nodes;
    }
    QStringList BackupsOf(const QString& serial) const
    {
        return QDir(dir.filePath("AsFound/" + serial)).entryList({"*.RIS"}, QDir::Files, QDir::Name);
    }
};

// ---------------------------------------------------------------- save

TEST_F(TreeOutputOnSim, SaveWritesTheSessionsTreeWithTheCalibrationRecordOfAFullSession)
{
    Connect();
    for (const auto& [menu, passcode, name] :
         {std::tuple{kFullMenuWhole, "1234", "full"}, std::tuple{kSafeMenuWhole, "1111", "safe"}}) {
        SCOPED_TRACE(name);
        StartSession(menu, passcode);
        prompts.shown.clear();
        prompts.files.push_back(dir.filePath(name)); // no extension: ".RIS" is added
        Action("ToolButton2")->trigger();
        EXPECT_EQ(prompts.texts(), QStringList{"Save Settings to File"});

        QString error;
        const std::optional<TSettingsFile> file = TSettingsFile::Load(dir.filePath(QString(name) + ".RIS"), error);
        ASSERT_TRUE(file) << error.toStdString();
        QList<std::pair<int, QString>> shown;
        QStringList registerLines;
        for (const TSettingsLine& line : file->Lines()) {
            if (line.IsDisplay())
                shown.append({line.depth, line.DisplayText()});
            else
                registerLines << line.text;
        }
        EXPECT_EQ(shown, TreeNodes());
        // The calibration record is known in a full session only: its line follows the root's.
        const QString calibration = window->Device().CalibrationRecord();
        EXPECT_EQ(file->HasCalibrationLine(), menu.Menu == kFullMenuWhole.Menu);
        if (file->HasCalibrationLine()) {
            ASSERT_FALSE(calibration.isEmpty());
            EXPECT_EQ(file->Lines().at(1).text, "201200F8:" + calibration);
        }
        // Each value as read, here the safe passcode.
        QString safePasscode;
        window->MenuTree().ForEachNode([&](TMenuNode* node) {
            if (node->Data() && node->Data()->Name == "SAFE.PC")
                safePasscode = "2012" + node->Data()->Register + ":" + node->Data()->Raw;
        });
        EXPECT_TRUE(registerLines.contains(safePasscode)) << safePasscode.toStdString();
        Action("tbEndSession")->trigger();
    }
}

TEST_F(TreeOutputOnSim, ACancelledSaveWritesNothingAndAFailedOneKeepsTheOldFile)
{
    Connect();
    StartSession(kSafeMenuWhole, "1111");
    const QString path = dir.filePath("site.RIS");
    prompts.files.push_back("");
    Action("mnuSave")->trigger();
    EXPECT_FALSE(QFile::exists(path));

    const QByteArray old = "1: OLD\r\n20120101:0001\r\n";
    WriteFile(path, old);
    prompts.ExpectError("Could not write");
    prompts.files.push_back(path);
    {
        FileSizeLimit disk(100); // the disk fills up during the save
        Action("mnuSave")->trigger();
    }
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_TRUE(window->Session().SessionActive());
}

TEST_F(TreeOutputOnSim, SaveAndPrintActOnAnOpenSessionsTreeOnly)
{
    auto enabled = [this] {
        return std::vector<bool>{Action("mnuSave")->isEnabled(), Action("ToolButton2")->isEnabled(),
                                 Action("mnuPrint")->isEnabled()};
    };
    const std::vector<bool> on(3, true), off(3, false);
    EXPECT_EQ(enabled(), off);
    Connect();
    EXPECT_EQ(enabled(), off);
    StartSession(kSafeMenu, "1111");
    EXPECT_EQ(enabled(), on);
    // While the Log page is in front, the commands belong to the weight log.
    Pages()->setCurrentWidget(Child("TSLog"));
    EXPECT_EQ(enabled(), on);
    Pages()->setCurrentWidget(Child("TSSettings"));
    EXPECT_EQ(enabled(), on);
    Action("tbEndSession")->trigger();
    EXPECT_EQ(enabled(), off);

    // Asked without a tree, the commands say why they do nothing.
    prompts.shown.clear();
    const TMenuTree empty;
    EXPECT_FALSE(SettingsCommands::Save(prompts, empty, window->Device()));
    EXPECT_FALSE(SettingsCommands::Print(prompts, empty, window->Device()));
    EXPECT_EQ(prompts.texts(), (QStringList{"There are no settings to save. Read the instrument's settings first "
                                            "(start a setup session).",
                                            "There are no settings to print. Read the instrument's settings first "
                                            "(start a setup session)."}));
}

// ---------------------------------------------------------------- print

// 26 lines of 12 points (a line is 12/72 inch and an eighth) fit the 128 mm inside the margins of
// an A6 page: the first page holds the header, an empty line and 24 nodes, every further one 26.
TEST_F(TreeOutputOnSim, PrintedTreeShowsTheHeaderTheIndentedTreeAndPageBreaksAfter26Lines)
{
    constexpr int kLinesPerPage = 26;
    constexpr double kMarginPoints = 10 / 25.4 * 72;
    Connect();
    StartSession(kSafeMenuWhole, "1111");
    const QString pdf = dir.filePath("tree.pdf");
    ScriptPrintToPdf(pdf);
    Action("mnuPrint")->trigger();

    // The header, then each node three blanks a level deep; a page of 26 counted lines ends there.
    QStringList expected{" N7-107 SN:20261234 Version 1.20"};
    window->MenuTree().ForEachNode(
        [&](TMenuNode* node) { expected << QString(3 * node->Depth(), u' ') + node->Text().simplified(); });
    QList<QStringList> expectedPages{expected.mid(0, kLinesPerPage - 1)}; // the empty line is the 26th
    for (qsizetype i = kLinesPerPage - 1; i < expected.size(); i += kLinesPerPage)
        expectedPages << expected.mid(i, kLinesPerPage);
    ASSERT_GT(expectedPages.size(), 2);
    EXPECT_EQ(PrintedPages(pdf, kMarginPoints), expectedPages);
}

TEST_F(TreeOutputOnSim, ACancelledOrFailedPrintLeavesNoDamagedFile)
{
    Connect();
    StartSession(kSafeMenuWhole, "1111");
    prompts.printDialogs.push_back({}); // Cancel
    Action("mnuPrint")->trigger();

    const QString pdf = dir.filePath("tree.pdf");
    const QByteArray old = "%PDF-1.4 an older printout";
    WriteFile(pdf, old);
    prompts.ExpectError("Could not write");
    ScriptPrintToPdf(pdf);
    {
        FileSizeLimit disk(1000);
        Action("mnuPrint")->trigger();
    }
    EXPECT_EQ(ReadFile(pdf), old);
    EXPECT_EQ(QDir(dir.path()).entryList({"tree.pdf*"}, QDir::Files), QStringList{"tree.pdf"});
}

// ---------------------------------------------------------------- as-found backup

TEST_F(TreeOutputOnSim, EachWholeMenuReadLeavesAnAsFoundBackupThatOpensInThePreview)
{
    Connect();
    StartSession(kSafeMenuWhole, "1111");
    Action("tbEndSession")->trigger();
    StartSession(kFullMenuWhole, "1234");
    Action("tbEndSession")->trigger();
    StartSession(kSafeMenu, "1111"); // read on demand: no backup
    const QStringList backups = BackupsOf("20261234");
    ASSERT_EQ(backups.size(), 2) << backups.join("|").toStdString();
    QStringList roots;
    for (const QString& name : backups) {
        QString error;
        std::optional<TSettingsFile> file = TSettingsFile::Load(dir.filePath("AsFound/20261234/" + name), error);
        ASSERT_TRUE(file) << error.toStdString();
        EXPECT_EQ(file->HasCalibrationLine(), roots.size() == 1); // the full session's
        TSettingsPreview preview;
        preview.Load(std::move(*file));
        EXPECT_GT(preview.Values().size(), 20u);
        roots << preview.RootText();
    }
    EXPECT_EQ(roots, (QStringList{"SAFE SETUP", "FULL SETUP"}));
}

TEST_F(TreeOutputOnSim, AFailedBackupIsToldOnceAndNeverStopsTheSession)
{
    WriteFile(dir.filePath("AsFound"), "a file where the folder should be");
    Connect();
    StartSession(kSafeMenuWhole, "1111");
    EXPECT_TRUE(window->Session().SessionActive());
    ASSERT_EQ(prompts.shown.last().kind, TPromptKind::Warning);
    EXPECT_TRUE(prompts.shown.last().text.contains("could not be kept as a backup"))
        << prompts.texts().join("|").toStdString();
    Action("tbEndSession")->trigger();

    const qsizetype shown = prompts.shown.size();
    StartSession(kSafeMenuWhole, "1111");
    EXPECT_TRUE(window->Session().SessionActive());
    EXPECT_EQ(prompts.shown.size(), shown + 2); // the menu choice and the passcode: no second box
    EXPECT_TRUE(window->statusBar()->currentMessage().contains("could not be kept as a backup"));
}

TEST(AsFoundBackupKey, ZeroTurnsTheBackupOff)
{
    MainWindowRig rig;
    rig.Install(Ini("AsFoundBackup=0\n"));
    rig.StartInstrument(5);
    rig.OpenWindow();
    rig.Connect();
    rig.StartSession(kSafeMenuWhole, "1111");
    EXPECT_TRUE(rig.window->Session().SessionActive());
    EXPECT_FALSE(QFileInfo::exists(rig.dir.filePath("AsFound")));
}

// ---------------------------------------------------------------- read progress

TEST_F(TreeOutputOnSim, TheStatusBarShowsTheMenuReadAndItsCountUntilTheReadEnds)
{
    // A wire fast enough for a short test, slow enough for the read to last some frames.
    SimLinkOptions wire;
    wire.baud = 921600;
    sim->Restart(wire);
    Connect();
    QSignalSpy messages(window->statusBar(), &QStatusBar::messageChanged);
    StartSession(kSafeMenuWhole, "1111");
    ASSERT_TRUE(window->Session().SessionActive());

    // The menu choice's read of the operator menus comes first, then the setup menu's: the count
    // of each read goes up from where it started.
    const QRegularExpression progress("^Reading the menu \"(.+)\": (\\d+) items read$");
    QStringList menus;
    QList<int> lastRead;
    for (const QList<QVariant>& message : messages) {
        const QRegularExpressionMatch match = progress.match(message.at(0).toString());
        if (!match.hasMatch())
            continue;
        const int count = match.captured(2).toInt();
        if (lastRead.isEmpty() || count <= lastRead.last())
            lastRead.clear();
        lastRead << count;
        menus << match.captured(1);
    }
    ASSERT_FALSE(lastRead.isEmpty());
    QStringList treeMenus;
    window->MenuTree().ForEachNode([&](TMenuNode* node) { treeMenus << node->Text(); });
    EXPECT_TRUE(treeMenus.contains(menus.last())) << menus.join("|").toStdString();
    EXPECT_LT(lastRead.last(), treeMenus.size()); // every node but the root is an item read
    // Shown once a frame, not once an item.
    EXPECT_LT(menus.size(), treeMenus.size() / 2);
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty()); // cleared when the read ended
}

} // namespace
