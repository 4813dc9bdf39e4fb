#include <memory>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

#include "app/dmViewer.h"
#include "common/qtprinters.h"
#include "common/testfiles.h"

#ifdef Q_OS_LINUX
#include "common/filesizelimit.h"
#endif

namespace {

// A file edited by hand: comments, odd case and spacing, CRLF, "true" spelled out, an unknown
// section and key, an empty viewer name, and TCP chosen.
const QByteArray kHandEdited = "; site configuration\r\n"
                               "[CONNECTION]\r\n"
                               "connectiontype = 1\r\n"
                               "SerialPort=/dev/ttyUSB1\r\n"
                               "BaudRate=19200\r\n"
                               "TcpTimeout=45\r\n"
                               "\r\n"
                               "[Site]\r\n"
                               "Bench=3 ; left of the door\r\n"
                               "\r\n"
                               "[options]\r\n"
                               "ReadAllSettings=FALSE\r\n"
                               "FirstRun=True\r\n"
                               "# FastZellink=1 is not allowed here\r\n"
                               "\r\n"
                               "[About]\r\n"
                               "ViewerName=\r\n"
                               "Comment2=Line two\r\n"
                               "Logo=logo.bmp\r\n"
                               "[Images]\r\n"
                               "N7-x10US=panel_us.jpg\r\n";

class ConfigTest : public ::testing::Test
{
protected:
    QString IniPath() const { return m_dir.filePath("config.ini"); }
    QString Folder() const { return m_dir.path() + "/"; }
    std::unique_ptr<TdatViewer> Open() { return std::make_unique<TdatViewer>(m_dir.path()); }

    QTemporaryDir m_dir;
};

} // namespace

// An empty file, and one whose numbers and flags are not numbers or flags, both give every default.
TEST_F(ConfigTest, EmptyOrUnreadableValuesGiveTheDefaults)
{
    const QByteArray junk = "[Connection]\nConnectionType=tcp\nBaudRate=\nDataBits=8bit\nStopBits=one\n"
                            "ParityBits=0x1\nSerialAddress=-\nSerialCable=1.5\nTcpPort=http\nTcpTimeout=7e1\n"
                            "[Comms]\nSerTimeout=2s\n[Options]\nReadAllSettings=yes\nAllowSaveBlock=2\n"
                            "FirstRun=\nFastZellink=on\n[Language]\nCurrentLang=German\n"
                            "[DataStore]\nFontSize=large\nLeftMargin=8mm\n";
    for (const QByteArray& fixture : {QByteArray(), junk}) {
        WriteFile(IniPath(), fixture);
        const auto config = Open();
        ASSERT_TRUE(config->IniPresent());
        const struct
        {
            const char* key;
            QVariant value;
            QVariant expected;
        } rows[] = {
            {"ConnectionType", config->ConnectionType(), 0},
            {"SerialPort", config->SerialPort(), "COM1"},
            {"BaudRate", config->BaudRate(), 9600},
            {"DataBits", config->DataBits(), 8},
            {"StopBits", config->StopBits(), 1},
            {"ParityBits", config->ParityBits(), 0},
            {"SerialAddress", config->SerialAddress(), 0},
            {"SerialCable", config->SerialCable(), 0},
            {"TcpHostname", config->TcpHostname(), ""},
            {"TcpPort", config->TcpPort(), 0},
            {"TcpTimeout", config->TcpTimeout(), 70},
            {"SerTimeout", config->SerTimeout(), 20},
            {"ReplyTimeoutTicks", config->ReplyTimeoutTicks(), 20},
            {"ReadAllSettings", config->ReadAllSettings(), true},
            {"AllowSaveBlock", config->AllowSaveBlock(), false},
            {"FirstRun", config->FirstRun(), true},
            {"FastZellink", config->FastZellink(), false},
            {"AsFoundBackup", config->AsFoundBackup(), true},
            {"AutoReconnect", config->AutoReconnect(), false},
            {"CurrentLang", config->CurrentLang(), 1},
            {"Address", config->DeviceFinderAddress(), "192.168.1.255"},
            {"CsvDir", config->CsvDir(), ""},
            {"FontSize", config->FontSize(), 10},
            {"LeftMargin", config->LeftMargin(), 8},
            {"ViewerName", config->ViewerName(), "V850 Viewer"},
            {"Comment1", config->Comment(1), ""},
            {"Comment6", config->Comment(6), ""},
            {"Copyright", config->Copyright(), ""},
            {"Logo", config->LogoFile(), ""},
            {"HelpFile", config->HelpFile(), ""},
            {"FormIcon", config->FormIconFile(), ""},
            {"Instrument", config->InstrumentImageFile(), Folder() + "panel.jpg"},
            {"model picture", config->ModelImageFile("N7-110", "01"), Folder() + "panel.jpg"},
        };
        for (const auto& row : rows)
            EXPECT_EQ(row.value, row.expected) << row.key << " in " << fixture.constData();
    }
}

TEST_F(ConfigTest, ReadsAHandEditedFile)
{
    WriteFile(IniPath(), kHandEdited);
    const auto config = Open();
    EXPECT_EQ(config->ConnectionType(), 1);
    EXPECT_EQ(config->SerialPort(), "/dev/ttyUSB1");
    EXPECT_EQ(config->BaudRate(), 19200);
    EXPECT_EQ(config->ReplyTimeoutTicks(), 45); // TCP chooses its own time-out
    EXPECT_FALSE(config->ReadAllSettings());
    EXPECT_TRUE(config->FirstRun());
    EXPECT_FALSE(config->FastZellink());
    EXPECT_EQ(config->ViewerName(), ""); // present but empty is not the default
    EXPECT_EQ(config->Comment(2), "Line two");
    EXPECT_EQ(config->Comment(7), "");
    EXPECT_EQ(config->LogoFile(), Folder() + "logo.bmp");
    // The model's fourth character becomes "x", then "US" for region 03 and "ROW" for any other.
    EXPECT_EQ(config->ModelImageFile("N7-110", "03"), Folder() + "panel_us.jpg");
    EXPECT_EQ(config->ModelImageFile("N7-510", "03"), Folder() + "panel_us.jpg");
    EXPECT_EQ(config->ModelImageFile("N7-110", "01"), Folder() + "panel.jpg");
    EXPECT_EQ(config->ModelImageFile("N7-", "03"), ""); // too short to name a picture
}

TEST_F(ConfigTest, RunThatChangesNothingLeavesTheFileAlone)
{
    WriteFile(IniPath(), kHandEdited);
    {
        const auto config = Open();
        // Values equal to the current ones, defaults of absent keys included, are no change.
        config->SetConnectionType(1);
        config->SetSerialPort(" /dev/ttyUSB1 ");
        config->SetFirstRun(true);
        config->SetReadAllSettings(false);
        config->SetSerTimeout(20);
        config->SetDeviceFinderAddress("192.168.1.255");
        config->SetCsvDir("");
        // A change taken back is no change either.
        config->SetBaudRate(9600);
        config->SetBaudRate(19200);
        // Someone edits the file meanwhile: an unchanged store must not overwrite it.
        WriteFile(IniPath(), "edited elsewhere");
    }
    EXPECT_EQ(ReadFile(IniPath()), "edited elsewhere");

    WriteFile(IniPath(), kHandEdited);
    Open().reset();
    EXPECT_EQ(ReadFile(IniPath()), kHandEdited);
}

TEST_F(ConfigTest, ChangedValuesPersistInTheFilesOwnShape)
{
    WriteFile(IniPath(), kHandEdited);
    {
        const auto config = Open();
        config->SetConnectionType(0);
        config->SetSerialPort("/dev/pts/7");
        config->SetFirstRun(false);
        config->SetTcpHostname("bench3.local"); // absent key of a present section
        config->SetLeftMargin(12);              // absent section
    }
    const QByteArray bytes = ReadFile(IniPath());
    EXPECT_TRUE(bytes.startsWith("; site configuration\r\n[CONNECTION]\r\nconnectiontype = 0\r\n"));
    EXPECT_TRUE(
        bytes.contains("TcpTimeout=45\r\nTcpHostname=bench3.local\r\n\r\n[Site]\r\nBench=3 ; left of the door"));
    EXPECT_TRUE(bytes.contains("FirstRun=0\r\n# FastZellink=1"));
    EXPECT_TRUE(bytes.endsWith("N7-x10US=panel_us.jpg\r\n\r\n[DataStore]\r\nLeftMargin=12\r\n"));
    EXPECT_FALSE(QByteArray(bytes).replace("\r\n", "").contains('\n')); // no bare line feeds crept in

    const auto again = Open();
    EXPECT_EQ(again->ConnectionType(), 0);
    EXPECT_EQ(again->SerialPort(), "/dev/pts/7");
    EXPECT_FALSE(again->FirstRun());
    EXPECT_EQ(again->TcpHostname(), "bench3.local");
    EXPECT_EQ(again->LeftMargin(), 12);
    EXPECT_EQ(again->ReplyTimeoutTicks(), 20);
}

TEST_F(ConfigTest, MissingFileIsReportedAndNeverCreated)
{
    {
        const auto config = Open();
        EXPECT_FALSE(config->IniPresent());
        config->SetSerialPort("/dev/ttyS0");
        EXPECT_TRUE(config->WriteBack());
    }
    EXPECT_FALSE(QFile::exists(IniPath()));

    // A folder where the file should be is no configuration file either, and stays as it is.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("config.ini"));
    {
        const auto config = Open();
        EXPECT_FALSE(config->IniPresent());
        config->SetSerialPort("/dev/ttyS0");
    }
    EXPECT_TRUE(QFileInfo(IniPath()).isDir());
}

TEST_F(ConfigTest, FailedWriteIsReportedAndDamagesNothing)
{
    WriteFile(IniPath(), kHandEdited);
    const auto config = Open();
    config->SetBaudRate(57600);
    // The file gave way to a folder during the run: the rename over it fails.
    ASSERT_TRUE(QFile::remove(IniPath()));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("config.ini"));
    WriteFile(IniPath() + "/keep.txt", "keep");

    QString error;
    EXPECT_FALSE(config->WriteBack(&error));
    EXPECT_TRUE(error.contains("config.ini")) << error.toStdString();
    EXPECT_EQ(ReadFile(IniPath() + "/keep.txt"), "keep");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList("config.ini"));
}

#ifdef Q_OS_LINUX
// The disk fills up during the run: the write at exit must fail aloud and keep every byte of the file.
TEST_F(ConfigTest, FullDiskAtExitKeepsTheFileAndSaysSo)
{
    WriteFile(IniPath(), kHandEdited);
    const auto config = Open();
    config->SetFirstRun(false); // the options of a first run answered with OK
    for (const rlim_t room : {rlim_t(0), rlim_t(100)}) {
        QString error;
        bool written = true;
        {
            const FileSizeLimit fullDisk(room);
            written = config->WriteBack(&error);
        }
        EXPECT_FALSE(written) << room;
        EXPECT_TRUE(error.contains(IniPath()) && error.contains("File too large")) << error.toStdString();
        EXPECT_EQ(ReadFile(IniPath()), kHandEdited) << room;
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList("config.ini"));
    }
    // With room again, the change is written after all.
    EXPECT_TRUE(config->WriteBack());
    EXPECT_FALSE(Open()->FirstRun());
}
#endif

// A file far too large to be a configuration is not read (so neither is it written back).
TEST_F(ConfigTest, TooLargeFileCountsAsUnreadableAndIsLeftAlone)
{
    WriteSparseFile(IniPath(), "[Connection]\nSerialPort=/dev/ttyS4\n", IniDocument::kMaxFileBytes + 1);
    const QDateTime modified = QFileInfo(IniPath()).lastModified();
    {
        const auto config = Open();
        EXPECT_FALSE(config->IniPresent());
        EXPECT_TRUE(config->LoadError().contains(IniPath())) << config->LoadError().toStdString();
        EXPECT_EQ(config->SerialPort(), "COM1");
        config->SetSerialPort("/dev/ttyS0");
    }
    EXPECT_EQ(QFileInfo(IniPath()).size(), IniDocument::kMaxFileBytes + 1);
    EXPECT_EQ(QFileInfo(IniPath()).lastModified(), modified);
}

TEST_F(ConfigTest, Windows1252FileKeepsItsUmlauts)
{
    const QByteArray fixture = "[About]\r\nViewerName=W\xE4gesystem M\xFC"
                               "ller\r\nCopyright=\xA9 2024\r\n";
    WriteFile(IniPath(), fixture);
    {
        const auto config = Open();
        EXPECT_EQ(config->ViewerName(), QString::fromUtf8("Wägesystem Müller"));
        EXPECT_EQ(config->Copyright(), QString::fromUtf8("© 2024"));
        config->SetCsvDir(QString::fromUtf8("/home/jörg/Auszüge"));
    }
    EXPECT_EQ(ReadFile(IniPath()), fixture + "\r\n[DataStore]\r\nCsvDir=/home/j\xF6rg/Ausz\xFCge\r\n");
    EXPECT_EQ(Open()->CsvDir(), QString::fromUtf8("/home/jörg/Auszüge"));
}
