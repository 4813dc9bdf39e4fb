// The settings tree printed as text pages, and the as-found backup of a session's settings.

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "device/asfoundbackup.h"
#include "device/settingsfile.h"
#include "device/settingsprint.h"
#include "tests/common/filesizelimit.h"
#include "tests/common/qtprinters.h"
#include "tests/common/testfiles.h"
#include "tests/device/menutreebuilder.h"

namespace {

// Lines holding this text start a new printed page.
const QString kFormFeed = "\f";

// A root and a chain of menus down to a value at depth 5.
void BuildChain(TMenuTree& tree)
{
    // Each menu takes a register number. The value also takes its raw hex "FFFE" and its shown
    // text "-2", so printing can be checked against a known line.
    MenuTreeBuilder b(tree);
    TMenuNode* node = b.Root("FULL SETUP");
    node = b.Menu(node, "BUILD", "1100");
    node = b.Menu(node, "SUB", "1110");
    node = b.Menu(node, "SUBSUB", "1111");
    b.Value(node, "Z.LO", "1112", "FFFE", "-2", "02");
}

// ---------------------------------------------------------------- printing

TEST(SettingsPrint, HeaderIndentAndPageBreaksWhereTheCountReachesThePage)
{
    TMenuTree tree;
    BuildChain(tree);
    const SettingsPrint::Identity identity{"N7", "20261234", "1.20"};
    const QString header = " N7 SN:20261234 Version 1.20 ";
    // The header comes first, then a blank line, then one line per node. The root is indented
    // three spaces and each level below it three more.
    const QStringList body{header,
                           "",
                           "   FULL SETUP",
                           "      BUILD",
                           "         SUB",
                           "            SUBSUB",
                           "               Z.LO     : -2"};
    // The first page opens with these three lines and every later page with `pageBreak`. None of
    // them counts toward the page's lines.
    const QStringList margin{" ", "", ""};
    const QStringList pageBreak{kFormFeed, "", ""};

    // Seven counted lines: a page of seven holds them all, with no empty page after them.
    EXPECT_EQ(SettingsPrint::Lines(tree, identity, 7), margin + body);
    EXPECT_EQ(SettingsPrint::Lines(tree, identity, 60), margin + body);
    // The seven counted lines split 4 + 3 over two pages.
    EXPECT_EQ(SettingsPrint::Lines(tree, identity, 4), margin + body.mid(0, 4) + pageBreak + body.mid(4));
    // At three lines a page they split 3 + 3 + 1, and the last page holds only the value line.
    EXPECT_EQ(SettingsPrint::Lines(tree, identity, 3),
              margin + body.mid(0, 3) + pageBreak + body.mid(3, 3) + pageBreak + body.mid(6));
}

TEST(SettingsPrint, LinesPerPageFromPageHeightAndResolution)
{
    struct Case
    {
        int pageHeight;
        int pixelsPerInch;
        int lines;
    };
    // At 600 dpi a line is 112 px, so 6600 / 112 = 58.9 gives 58 lines and 7016 / 112 = 62.6 gives
    // 62. A negative height gives the same count as the positive one.
    const Case cases[] = {
        {6600, 600, 58},                                 // font 100 px, line 112 px
        {3300, 300, 58},                                 // font 50 px, line 56 px
        {-6600, 600, 58}, {7016, 600, 62}, {50, 300, 1}, // less than a line still prints one per page
        {3300, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsPrint::LinesPerPage(c.pageHeight, c.pixelsPerInch), c.lines)
            << c.pageHeight << " px at " << c.pixelsPerInch << " dpi";
}

// ---------------------------------------------------------------- as-found backup

TEST(AsFoundBackup, KeepsTheLast50FilesOfTheInstrumentAsSettingsFiles)
{
    QTemporaryDir dir;
    TMenuTree tree;
    BuildChain(tree);
    // Backups go into one subfolder per serial number under this base.
    const QString base = dir.filePath(TAsFoundBackup::kFolderName);
    TAsFoundBackup backup(base);
    const QDateTime start(QDate(2024, 5, 1), QTime(9, 0, 0), Qt::UTC);
    ASSERT_TRUE(QDir().mkpath(base + "/20261234"));
    // This name does not match the dated backup names, so pruning leaves it.
    WriteFile(base + "/20261234/mine.RIS", "1: MINE\r\n"); // not a backup: never pruned

    QString first;
    QString last;
    // There are 52 backups one minute apart. With `kKeptFiles` at 50, the two oldest are deleted.
    for (int i = 0; i < 52; ++i) {
        // `last` receives the path of the file just written.
        ASSERT_EQ(backup.Write(tree, "REC", "20261234", start.addSecs(60 * i), &last), "");
        if (i == 0)
            first = last;
    }
    EXPECT_EQ(first, base + "/20261234/2024-05-01_09-00-00.RIS");
    QDir folder(base + "/20261234");
    const QStringList files = folder.entryList({"2024-*"}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), TAsFoundBackup::kKeptFiles);
    EXPECT_EQ(files.front(), "2024-05-01_09-02-00.RIS"); // the two oldest went
    EXPECT_EQ(files.back(), "2024-05-01_09-51-00.RIS");

    QString error;
    // A backup reads back as an ordinary settings file. Passing "REC" gives it a calibration line.
    const std::optional<TSettingsFile> file = TSettingsFile::Load(last, error);
    ASSERT_TRUE(file) << error.toStdString();
    EXPECT_EQ(file->Lines().front().text, "1: FULL SETUP");
    EXPECT_TRUE(file->HasCalibrationLine());
    EXPECT_TRUE(folder.exists("mine.RIS"));
}

TEST(AsFoundBackup, SameSecondSerialNamesAndAFailedWrite)
{
    QTemporaryDir dir;
    TMenuTree tree;
    TAsFoundBackup backup(dir.path());
    const QDateTime when(QDate(2024, 5, 1), QTime(9, 0, 0), Qt::UTC);
    // An empty tree writes no file and returns `kNothingRead`.
    EXPECT_EQ(backup.Write(tree, "", "1", when), TAsFoundBackup::kNothingRead);

    BuildChain(tree);
    const QString folder = dir.filePath("1");
    QString path;
    ASSERT_EQ(backup.Write(tree, "", "1", when, &path), "");
    // A second backup in the same second is named one second later, so the first one is not
    // overwritten.
    ASSERT_EQ(backup.Write(tree, "", "1", when, &path), "");
    EXPECT_EQ(path, folder + "/2024-05-01_09-00-01.RIS"); // the second backup of that second is kept too

    // Each of the six dots and slashes in the serial becomes an underscore, which keeps the folder
    // under the base. An empty serial gets "unknown".
    EXPECT_EQ(backup.InstrumentFolder("../../etc"), dir.filePath("______etc"));
    EXPECT_EQ(backup.InstrumentFolder(""), dir.filePath("unknown"));

    const QByteArray before = ReadFile(path);
    QString error;
    {
        // Writes are capped at 20 bytes only inside this scope.
        FileSizeLimit disk(20);
        error = backup.Write(tree, "", "1", when.addSecs(60));
    }
    EXPECT_FALSE(error.isEmpty());
    // The failed write leaves no partial file behind and does not change the earlier backup.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(ReadFile(path), before);
}

} // namespace
