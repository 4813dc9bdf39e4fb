// The upload against the simulated instrument on a pseudo-terminal: the first upload, resumes, the
// counts told, Cancel, and every way it can fail, each leaving the live data store file as it was.

#include <functional>
#include <random>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/filesizelimit.h"
#include "common/simprocess.h"
#include "common/smalltmpfs.h"
#include "common/testfiles.h"
#include "datastore/dsdfile.h"
#include "datastore/dsdfolder.h"
#include "datastore/dsdline.h"
#include "datastore/dsdupload.h"
#include "sim/simdatastore.h"
#include "sim/simidentity.h"
#include "tests/device/sessionfixture.h"

namespace {

TEST(DsdRecordFixFormatting, DropsBlanksAfterSeparatorsAndPacksDateAndTime)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1,2008/02/18,15:25:21,    2975,kg,GROSS,       0,kg,TARE,19,p",
         "1,20080218,152521,2975,kg,GROSS,0,kg,TARE,19,p"},
        {"7,2024-03-01,09.07.12,  - 12,kg,GROSS, -  3,kg,TARE,1,p", "7,20240301,090712,-12,kg,GROSS,-3,kg,TARE,1,p"},
        {"9,2024/03/01,09:07:12,1 2,a b", "9,20240301,090712,1 2,a b"}, // blanks inside a field stay
    };
    for (const auto& [sent, stored] : cases)
        EXPECT_EQ(TDsdUpload::DsdRecordFixFormatting(sent), stored) << sent;
}

class UploadOnSim : public SessionOnSimFixture
{
protected:
    UploadOnSim()
    {
        QLoggingCategory::setFilterRules("n7.datastore.debug=false");
        options.programDir = m_dir.path();
        Store().Generate(5);
    }
    QString Serial() { return QString::number(instrument.Module<SimIdentity>()->SerialNumber()); }
    SimDataStore& Store() { return *instrument.Module<SimDataStore>(); }
    void AddRecords(int count)
    {
        for (int i = 0; i < count; ++i)
            Store().Append(QDateTime({2024, 4, 2}, {10, 0, i}), QString::number(1000 + i), "20", "kg", 3);
    }
    // The instrument's data store file.
    QString Path() { return Dsd::DsdIsnToDataStoreName(Dsd::DataStoreFolder(options.programDir), Serial()); }
    QByteArray Bytes(const QString& path) const { return ReadFile(path); }
    // The file as the page loads it.
    std::unique_ptr<TDsdFile> Loaded()
    {
        auto file = std::make_unique<TDsdFile>();
        EXPECT_TRUE(file->Load(Path(), "x", {}).loaded);
        return file;
    }
    // The record numbers the file holds, in order.
    QList<uint32_t> Numbers()
    {
        const auto file = Loaded();
        QList<uint32_t> numbers;
        for (uint32_t i = 0; i < file->Count(); ++i)
            numbers << file->Number(i);
        return numbers;
    }
    static QList<uint32_t> Range(uint32_t from, uint32_t to)
    {
        QList<uint32_t> numbers;
        for (uint32_t n = from; n <= to; ++n)
            numbers << n;
        return numbers;
    }
    // The plain fields of the file's last line, the end marker.
    Dsd::LineFields EndMarker()
    {
        QByteArray bytes = Bytes(Path());
        bytes.chop(1);
        const QByteArray last = bytes.mid(bytes.lastIndexOf('\n') + 1);
        return Dsd::ParseStoredLine(last.constData(), size_t(last.size()), true);
    }
    TDsdUploadResult Run() { return upload.Run(options); }
    // A program folder of its own under the test's.
    void NewProgramFolder(const QString& name)
    {
        options.programDir = QDir(m_dir.path()).filePath(name);
        QDir().mkpath(options.programDir);
    }

    TDsdUpload upload{engine, device, session, prompts};
    TDsdUpload::Options options;

private:
    QTemporaryDir m_dir;
};

TEST_F(UploadOnSim, FirstUploadThenResumesTellTheCountAndLeaveNothingNewUntouched)
{
    Connect();
    int infoReads = 0;
    upload.InfoRead = [&] { ++infoReads; };
    TDsdUploadResult result = Run();
    EXPECT_TRUE(result.refresh);
    EXPECT_EQ(result.serialNumber, Serial());
    EXPECT_EQ(result.path, Path());
    EXPECT_EQ(infoReads, 1);
    EXPECT_EQ(Numbers(), Range(1, 5));
    EXPECT_EQ(Loaded()->FileFlags(), 0);
    Dsd::LineFields marker = EndMarker();
    EXPECT_TRUE(marker.IsEndMarker());
    EXPECT_EQ(marker.sequence, 5u);
    EXPECT_EQ(marker.number, 5u);
    // After the page's oldest and newest (8294, 8295): the newest for the bar, record 1 as the
    // oldest, the rest one at a time until none follows (8292).
    EXPECT_EQ(sim->Requests("201082"), (QStringList{"20108294:", "20108295:", "20108295:", "20108294:", "20108292:",
                                                    "20108292:", "20108292:", "20108292:", "20108292:"}));
    EXPECT_EQ(prompts.texts().last(), "Uploaded 5 new records.");
    EXPECT_EQ(result.statusText, "Uploaded 5 new records.");
    EXPECT_EQ(prompts.progress.shows.last(),
              (QStringList{"Instrument Serial Number: " + Serial(), "Uploading Records from 1 to 5", ""}));
    EXPECT_TRUE(prompts.progress.updates.last().startsWith("5,2024030"))
        << prompts.progress.updates.last().toStdString();
    EXPECT_FALSE(prompts.progress.visible);
    EXPECT_FALSE(QFile::exists(Dsd::BackupName(Path())));
    EXPECT_FALSE(QFile::exists(Dsd::TemporaryName(Path())));
    const QByteArray first = Bytes(Path());

    // Two more: resumed after record 5, the first file kept as the backup.
    AddRecords(2);
    sim->ClearRequests();
    result = Run();
    EXPECT_EQ(sim->Requests("20108291"), QStringList{"20108291:5"});
    EXPECT_EQ(Numbers(), Range(1, 7));
    EXPECT_EQ(Loaded()->FileFlags(), 0);
    marker = EndMarker();
    EXPECT_EQ(marker.sequence, 7u);
    EXPECT_EQ(marker.number, 7u);
    EXPECT_EQ(prompts.texts().last(), "Uploaded 2 new records.");
    EXPECT_EQ(Bytes(Dsd::BackupName(Path())), first);
    EXPECT_FALSE(QFile::exists(Dsd::TemporaryName(Path())));

    // One more: the singular.
    AddRecords(1);
    result = Run();
    EXPECT_EQ(prompts.texts().last(), "Uploaded 1 new record.");
    EXPECT_EQ(result.newCount, 1u);
    EXPECT_EQ(Numbers(), Range(1, 8));

    // Nothing new: the file stays byte for byte, and the page still refreshes.
    const QByteArray before = Bytes(Path());
    const QByteArray backup = Bytes(Dsd::BackupName(Path()));
    result = Run();
    EXPECT_TRUE(result.refresh);
    EXPECT_EQ(result.newCount, 0u);
    EXPECT_TRUE(result.statusText.isEmpty());
    EXPECT_EQ(prompts.texts().last(), "No new records to upload from instrument.");
    EXPECT_EQ(Bytes(Path()), before);
    EXPECT_EQ(Bytes(Dsd::BackupName(Path())), backup);
    EXPECT_FALSE(QFile::exists(Dsd::TemporaryName(Path())));
}

TEST_F(UploadOnSim, CancelKeepsWhatWasReadWithAValidEndMarker)
{
    Store().Generate(40);
    Connect();
    prompts.progress.cancelAfterUpdates = 10; // the oldest, then ten more
    Run();
    EXPECT_EQ(Numbers(), Range(1, 11));
    EXPECT_EQ(Loaded()->FileFlags(), 0);
    const Dsd::LineFields marker = EndMarker();
    EXPECT_EQ(marker.sequence, 11u);
    EXPECT_EQ(marker.number, 11u);
    EXPECT_EQ(prompts.texts().last(), "Uploaded 11 new records.");
    EXPECT_EQ(prompts.progress.minimum, 1u);
    EXPECT_EQ(prompts.progress.maximum, 40u);
    EXPECT_EQ(prompts.progress.position, 11u);

    prompts.progress.cancelAfterUpdates = 0;
    Run();
    EXPECT_EQ(Numbers(), Range(1, 40));
    EXPECT_EQ(Loaded()->FileFlags(), 0);
}

// The instrument held only its oldest record at the first upload: the next one goes on after it
// instead of storing it twice.
TEST_F(UploadOnSim, AFileOfTheOldestRecordAloneResumesAfterIt)
{
    Store().Generate(1);
    Connect();
    Run();
    EXPECT_EQ(EndMarker().number, 1u);
    AddRecords(2);
    Run();
    EXPECT_EQ(Numbers(), Range(1, 3));
    EXPECT_EQ(Loaded()->FileFlags(), 0);
}

// Each failure after the first upload: the live file keeps every byte, and the user is told.
TEST_F(UploadOnSim, AFailedUploadLeavesTheLiveFileAsItWas)
{
    struct Case
    {
        const char* name;
        std::function<void()> setup;
        const char* message;
        bool workFileKept; // the new data stays there for the user
    };
    const Case cases[] = {
        {"disk full midway", {}, "Could not write", false},
        {"work file cannot be made", [this] { QDir().mkpath(Dsd::TemporaryName(Path()) + "/x"); },
         "Unable to create temporary work file: ", false},
        {"old backup cannot go", [this] { QDir().mkpath(Dsd::BackupName(Path()) + "/x"); },
         "Unable to remove the old Data Store file: ", true},
        {"record too long",
         [this] {
             Store().Append(QDateTime({2024, 5, 1}, {8, 0}), "1", "0", QString(80, 'k'));
         },
         "Record too long for the data store file", false},
        {"damaged tail", [this] { WriteFile(Path(), ReadFile(Path()) + "junk after the end marker\n"); },
         "does not end with an intact end marker", false},
    };
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewProgramFolder(c.name);
        Run();
        AddRecords(3);
        if (c.setup)
            c.setup();
        const QByteArray before = Bytes(Path());
        prompts.ExpectError(c.message);
        prompts.ExpectError("The upload was stopped and the Data Store file left as it was");
        if (!c.setup) {
            const FileSizeLimit full(rlim_t(before.size()) + 80); // the copy fits, two more lines do not
            EXPECT_FALSE(Run().refresh);
        } else {
            EXPECT_FALSE(Run().refresh);
        }
        EXPECT_TRUE(prompts.texts().last().contains(c.message)) << prompts.texts().last().toStdString();
        EXPECT_EQ(Bytes(Path()), before);
        EXPECT_EQ(QFileInfo(Dsd::TemporaryName(Path())).isFile(), c.workFileKept);
        EXPECT_FALSE(prompts.progress.visible);
    }
}

TEST_F(UploadOnSim, AFullDiskMidwayKeepsTheLiveFileAndSaysSo)
{
    SmallTmpfs disk(64);
    if (!disk.Mounted())
        GTEST_SKIP() << "mounting a small tmpfs is not allowed here; the file size limit above stands in for it";
    options.programDir = disk.Path();
    Connect();
    Run();
    const QByteArray before = Bytes(Path());
    ASSERT_FALSE(before.isEmpty());
    AddRecords(150); // about 10 KB more than the disk holds once the work copy is made
    ASSERT_TRUE(disk.LeaveRoom(8192));
    prompts.ExpectError("Could not write");
    prompts.ExpectError("The upload was stopped and the Data Store file left as it was");
    EXPECT_FALSE(Run().refresh);
    EXPECT_TRUE(prompts.texts().last().contains("Could not write")) << prompts.texts().last().toStdString();
    EXPECT_EQ(Bytes(Path()), before);
    EXPECT_FALSE(QFileInfo::exists(Dsd::TemporaryName(Path())));
    EXPECT_FALSE(prompts.progress.visible);
    EXPECT_EQ(Loaded()->FileFlags(), 0);
    EXPECT_EQ(Numbers().size(), 5);
}

TEST_F(UploadOnSim, WithoutALinkOrAnInstrumentWeServeNothingHappens)
{
    prompts.ExpectError("Com Port not open or instrument not connected");
    EXPECT_FALSE(Run().refresh);

    SimFaults foreign;
    foreign.errorRegisters[0x0001] = 0x2000;
    Connect(foreign);
    prompts.ExpectError("Error :- Register 0001:  Feature Not implemented ");
    prompts.ExpectError("Unknown Instrument Communications");
    prompts.ExpectError("Unknown instrument type");
    EXPECT_FALSE(Run().refresh);
    EXPECT_EQ(prompts.texts().last(), "Unknown instrument type");
    EXPECT_TRUE(sim->Requests("201082").isEmpty());
    EXPECT_FALSE(prompts.progress.visible);
}

TEST_F(UploadOnSim, AFolderThatCannotBeMadeIsTold)
{
    Connect();
    NewProgramFolder("program");
    options.programDir += "/config.ini"; // a file where the folder would go
    WriteFile(options.programDir, "x");
    prompts.ExpectError("Could not create Data Store database in " + options.programDir);
    EXPECT_FALSE(Run().refresh);
}

// The program killed at fifty moments of its uploads (each a few records after the last): the
// live file, once there is one, always loads clean and holds every record it held before.
TEST(UploadKilled, TheLiveFileAlwaysLoadsCleanAndLosesNothing)
{
    QLoggingCategory::setFilterRules("n7.datastore.debug=false");
    QTemporaryDir dir;
    SimProcess n7sim;
    ASSERT_TRUE(n7sim.Start(dir.filePath("n7.tty"), {"--no-wire-delay", "--records", "3000"}));
    const QString folder = Dsd::DataStoreFolder(dir.path());
    std::mt19937 random(13);
    uint32_t held = 0;
    int killsWithAFile = 0;
    for (int run = 0; run < 50; ++run) {
        SCOPED_TRACE(run);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationDirPath() + "/dsduploadchild",
                    {dir.path(), n7sim.DevicePath(), QString::number(run)});
        ASSERT_TRUE(child.waitForStarted(5000));
        const int records = 1 + int(random() % 30); // killed once this many were read
        int seen = 0;
        const QDeadlineTimer deadline(10000);
        while (seen < records && !deadline.hasExpired()) {
            if (!child.canReadLine())
                child.waitForReadyRead(100);
            while (seen < records && child.canReadLine())
                seen += child.readLine().startsWith("record") ? 1 : 0;
        }
        child.kill(); // SIGKILL: no chance to tidy up
        child.waitForFinished(5000);
        ASSERT_EQ(seen, records);

        const QStringList names = Dsd::DataStoreFileNames(folder);
        if (names.isEmpty()) {
            EXPECT_EQ(held, 0u);
            continue;
        }
        TDsdFile file;
        ASSERT_TRUE(file.Load(Dsd::DsdPathName(folder, names.first().mid(5)), "x", {}).loaded);
        EXPECT_EQ(file.FileFlags(), 0);
        EXPECT_GE(file.Count(), held);
        for (uint32_t i = 0; i < file.Count(); ++i)
            ASSERT_EQ(file.Number(i), i + 1);
        held = file.Count();
        ++killsWithAFile;
    }
    EXPECT_GE(killsWithAFile, 40);
}

} // namespace
