// Where the program keeps its files: beside itself in a folder of its own, or, installed, the shipped
// files under share/n7viewer and the user's files in the user's folders, with config.ini placed at
// the first start and never replaced afterwards.

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/dmViewer.h"
#include "app/filelocations.h"
#include "common/qtprinters.h"
#include "common/testfiles.h"

namespace {

const QByteArray kShippedIni = "[Language]\nCurrentLang=1\n[Images]\nInstrument=panel.jpg\n";

// A prefix laid out as the install rules lay it out: bin/ and share/n7viewer/, and a home folder.
class FileLocationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(Bin()));
        ASSERT_TRUE(QDir().mkpath(Shared()));
    }
    QString Bin() const { return m_root.filePath("usr/bin"); }
    QString Shared() const { return m_root.filePath("usr/share/n7viewer") + "/"; }
    QString UserConfig() const { return m_root.filePath("home/.config/n7viewer") + "/"; }
    QString UserData() const { return m_root.filePath("home/.local/share/n7viewer") + "/"; }
    TFileLocations Locations() const { return TFileLocations::ForProgram(Bin(), UserConfig(), UserData()); }

    QTemporaryDir m_root;
};

} // namespace

// Which files make a program installed: the shipped config.ini under share, and none beside it.
TEST_F(FileLocationsTest, AProgramWithItsOwnConfigKeepsEverythingBesideItself)
{
    struct Case
    {
        const char* name;
        bool shippedIni;
        bool iniBeside;
        bool installed;
    };
    const Case cases[] = {
        {"build folder", false, true, false},
        {"portable copy next to an installation", true, true, false},
        {"installed", true, false, true},
        {"nothing at all (start-up says config.ini is missing)", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Shared() + "config.ini");
        QFile::remove(QDir(Bin()).filePath("config.ini"));
        if (c.shippedIni)
            WriteFile(Shared() + "config.ini", kShippedIni);
        if (c.iniBeside)
            WriteFile(QDir(Bin()).filePath("config.ini"), kShippedIni);
        const TFileLocations locations = Locations();
        EXPECT_EQ(locations.Installed(), c.installed);
        const QString bin = Bin() + "/";
        EXPECT_EQ(locations.ConfigFile(), (c.installed ? UserConfig() : bin) + "config.ini");
        EXPECT_EQ(locations.DataDir(), c.installed ? UserData() : bin);
        EXPECT_EQ(locations.SharedDir(), c.installed ? QDir::cleanPath(Shared()) + "/" : bin);
    }
}

// The first start copies the shipped config.ini; an upgrade's new default never replaces the user's.
TEST_F(FileLocationsTest, TheUsersConfigIsPlacedOnceAndKept)
{
    WriteFile(Shared() + "config.ini", kShippedIni);
    {
        TdatViewer config(Locations());
        EXPECT_TRUE(config.IniPresent()) << config.LoadError().toStdString();
        EXPECT_EQ(ReadFile(UserConfig() + "config.ini"), kShippedIni);
        EXPECT_TRUE(QFileInfo(UserData()).isDir());
        EXPECT_EQ(config.InstrumentImageFile(), QDir::cleanPath(Shared()) + "/panel.jpg");
        config.SetCurrentLang(0);
    } // written back at the end, into the user's file only
    EXPECT_EQ(ReadFile(Shared() + "config.ini"), kShippedIni);

    WriteFile(Shared() + "config.ini", "[Language]\nCurrentLang=1\n[Options]\nFirstRun=1\n"); // the upgrade
    const TdatViewer config(Locations());
    EXPECT_EQ(config.CurrentLang(), 0);
    EXPECT_TRUE(ReadFile(UserConfig() + "config.ini").contains("CurrentLang=0"));
}

// A user folder that cannot be made is told as the reason config.ini is missing, not as a corrupt file.
TEST_F(FileLocationsTest, AUserFolderThatCannotBeMadeIsTold)
{
    WriteFile(Shared() + "config.ini", kShippedIni);
    ASSERT_TRUE(QDir().mkpath(m_root.filePath("home/.config")));
    WriteFile(m_root.filePath("home/.config/n7viewer"), "a file where the folder belongs");
    const TdatViewer config(Locations());
    EXPECT_FALSE(config.IniPresent());
    EXPECT_TRUE(config.LoadError().contains(QDir::toNativeSeparators(UserConfig())))
        << config.LoadError().toStdString();
}
