// n7ctl as a process against the simulated instrument on a pseudo-terminal: identify, the backup
// with a change by raw line, its diff and the restore of only that change, a backup the same bytes
// as File > Save, a backup killed midway, data store upload, verify and extract, and the log.

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "calib/logfile.h"
#include "common/scriptedprompts.h"
#include "common/simonpty.h"
#include "device/device.h"
#include "device/menutree.h"
#include "device/session.h"
#include "device/settingswriter.h"
#include "link/linkengine.h"
#include "tests/ctl/ctlprocess.h"
#include "tests/datastore/dsdedgecases.h"

namespace {

// n7ctl's config.ini points its serial port at the slave side of the simulated instrument's
// pseudo-terminal, with SerTimeout=10. Each test runs n7ctl as a process while this process's
// event loop serves the instrument.
class CtlOnSim : public testing::Test
{
protected:
    // `program` is built from sim.peer.SlavePath(), which works because members are constructed in
    // declaration order and `sim` is declared before `program`.
    CtlOnSim()
        : program("[Connection]\nSerialPort=" + sim.peer.SlavePath().toLocal8Bit() + "\n[Comms]\nSerTimeout=10\n")
    {
    }

    // The writes the instrument received that change a setting: not the passcode levels'
    // entries, which open and lock access, nor the session's keep-alive.
    QStringList SettingWrites() const
    {
        // Requests starting "2012" are writes, and characters 4 to 7 are the register. For
        // example, "20121106:0003" has register "1106" and is listed as "1106:0003".
        QStringList writes;
        for (const QString& text : sim.Requests("2012")) {
            const QString reg = text.mid(4, 4);
            if (reg != "0019" && reg != "001A" && reg != "001B" && reg != "00EF")
                writes << text.mid(4);
        }
        return writes;
    }

    SimInstrument instrument{3};
    SimOnPty sim{instrument};
    CtlProgram program;
};

// Parses n7ctl's standard output as JSON. Output that is not a JSON object gives an empty object,
// whose lookups give 0 or "".
QJsonObject Json(const CtlResult& result)
{
    return QJsonDocument::fromJson(result.out.toUtf8()).object();
}

// Checks both the text and the --json forms of identify. In JSON, each passcode level reports
// "open" or "locked".
TEST_F(CtlOnSim, IdentifyTellsTheInstrumentAndItsPasscodeLevels)
{
    const CtlResult text = program.Run({"identify"});
    EXPECT_EQ(text.code, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains("Serial number: 20261234")) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("Safe setup level: locked by a passcode")) << text.out.toStdString();

    const QJsonObject json = Json(program.Run({"--json", "identify"}));
    EXPECT_EQ(json["serial"].toString(), "20261234");
    EXPECT_EQ(json["name"].toString(), "N7-107");
    EXPECT_EQ(json["passcode"].toObject()["clock"].toString(), "open");
    EXPECT_EQ(json["passcode"].toObject()["full"].toString(), "locked");
}

// Backup, a setting changed by a raw line, the diff that shows exactly it, the restore that
// writes only it, and the diff that then finds nothing.
TEST_F(CtlOnSim, RestoreOnlyChangedPutsBackExactlyWhatTheDiffShows)
{
    // The backup with passcode 1111 must hold FILTER's register 1106 at 0003, the value the raw
    // line below changes.
    const QString file = program.Path("site.RIS");
    ASSERT_EQ(program.Run({"--passcode", "1111", "backup", file}).code, 0);
    ASSERT_TRUE(ReadFile(file).contains("20121106:0003"));

    // raw prints the instrument's reply to the line. Register 001A is one of the passcode-level
    // entries that SettingWrites leaves out; the second line sets 1106 to 0001.
    EXPECT_EQ(program.Run({"raw", "2012001A:457"}).out, "2012001A:457\n");
    EXPECT_EQ(program.Run({"raw", "20121106:0001"}).code, 0);

    const CtlResult diff = program.Run({"--passcode", "1111", "diff", file});
    // diff exits with 3 when it finds differences and 0 when it finds none.
    EXPECT_EQ(diff.code, 3);
    EXPECT_EQ(diff.out, "SAFE SETUP > BUILD > FILTER [1106] 0003 -> 0001\n");

    // Cleared so that SettingWrites sees only the restore's traffic.
    sim.ClearRequests();
    const CtlResult restore = program.Run({"--passcode", "1111", "restore", file, "--only-changed", "--yes"});
    EXPECT_EQ(restore.code, 0) << restore.err.toStdString();
    // With --only-changed, only register 1106 goes back to 0003. The passcode entries the restore
    // also writes are filtered out.
    EXPECT_EQ(SettingWrites(), QStringList{"1106:0003"});
    EXPECT_FALSE(restore.err.contains("Totals")) << "the products are the file's: nothing clears their totals";

    const CtlResult after = program.Run({"--passcode", "1111", "--json", "diff", file});
    EXPECT_EQ(after.code, 0) << after.err.toStdString();
    EXPECT_EQ(Json(after)["count"].toInt(), 0);
}

TEST_F(CtlOnSim, RestoreAsksBeforeWritingAndWritesNothingWithoutAnAnswer)
{
    const QString file = program.Path("site.RIS");
    ASSERT_EQ(program.Run({"--passcode", "1111", "backup", file}).code, 0);
    sim.ClearRequests();
    // CtlProgram::Start closes standard input and --yes is not given, so the confirmation is
    // answered no: exit 1, and no setting is written.
    const CtlResult restore = program.Run({"--passcode", "1111", "restore", file});
    EXPECT_EQ(restore.code, 1);
    EXPECT_TRUE(restore.err.contains("Answered no: not on a terminal (give --yes).")) << restore.err.toStdString();
    EXPECT_EQ(SettingWrites(), QStringList{});
}

// The same instrument saved by File > Save's writer from a full setup session in this process,
// and backed up by n7ctl.
TEST_F(CtlOnSim, FullBackupIsByteForByteTheFileThatFileSaveWrites)
{
    {
        // A full setup session in this process over the same pseudo-terminal. The scripted prompts
        // answer the read-settings choice and give passcode 1234.
        ScriptedPrompts prompts;
        TLinkEngine engine(prompts, 10);
        TDevice device;
        TMenuTree tree;
        TInstrumentSession session(engine, device, tree, prompts);
        TConnectionSettings settings;
        settings.portName = sim.peer.SlavePath();
        ASSERT_TRUE(engine.Connect(settings));
        // The device's exchanges go through the link engine's transactions.
        device.SetOnExchange([&](const QString& text) { return engine.TransactMessage(text); });
        prompts.readSettings.push_back(TReadSettingsChoice{1, true});
        prompts.passcodes.push_back("1234");
        ASSERT_TRUE(session.StartSession());
        // An empty string from Save means it wrote the file.
        ASSERT_EQ(SettingsWriter::Save(program.Path("viewer.RIS"), tree, device.CalibrationRecord()), "");
        // The session ends and the engine disconnects inside this block, so that session is over
        // before n7ctl talks to the instrument.
        session.EndSession();
        engine.Disconnect();
    }
    // The target is given without an extension; the comparison below reads ctl.RIS.
    const CtlResult backup = program.Run({"--passcode", "1234", "backup", program.Path("ctl"), "--full"});
    ASSERT_EQ(backup.code, 0) << backup.err.toStdString();
    const QByteArray viewer = ReadFile(program.Path("viewer.RIS"));
    EXPECT_TRUE(viewer.contains("FULL SETUP"));
    EXPECT_EQ(ReadFile(program.Path("ctl.RIS")), viewer);
}

// Killed after ever more requests: the target keeps its old bytes until the new file is whole.
TEST_F(CtlOnSim, AKilledBackupNeverLeavesAHalfWrittenFile)
{
    const QString file = program.Path("site.RIS");
    ASSERT_EQ(program.Run({"--passcode", "1111", "backup", file}).code, 0);
    const QByteArray whole = ReadFile(file);
    // The wait also ends when n7ctl exits on its own, so at the higher counts the backup may
    // finish before the kill and leave the whole file. Both "old" and the complete backup are
    // accepted; anything else is a partial write.
    for (const int requests : {5, 40, 120, 250, 400}) {
        SCOPED_TRACE(requests);
        WriteFile(file, "old");
        sim.ClearRequests();
        program.Start({"--passcode", "1111", "backup", file});
        WaitUntil(
            [&] { return sim.peer.requests.size() >= requests || program.Process().state() != QProcess::Running; });
        program.Process().kill();
        program.Finish();
        const QByteArray now = ReadFile(file);
        EXPECT_TRUE(now == "old" || now == whole) << now.left(40).toStdString();
    }
}

// With no --passcode and standard input closed, the backup refuses with exit 1 and creates no
// file.
TEST_F(CtlOnSim, PasscodeIsNeverReadFromAFile)
{
    const CtlResult backup = program.Run({"backup", program.Path("site.RIS")});
    EXPECT_EQ(backup.code, 1);
    EXPECT_TRUE(backup.err.contains("give --passcode N, or run n7ctl on a terminal")) << backup.err.toStdString();
    EXPECT_FALSE(QFile::exists(program.Path("site.RIS")));
}

TEST_F(CtlOnSim, UploadedRecordsVerifyCleanAndExtractByNumber)
{
    // The upload's count of new records must equal every record the simulated instrument holds. It
    // reports the stored file's path in "file".
    const CtlResult upload = program.Run({"--json", "datastore", "upload"});
    ASSERT_EQ(upload.code, 0) << upload.err.toStdString();
    EXPECT_EQ(Json(upload)["new_records"].toInt(), instrument.DataStoreRecords());
    const QString stored = Json(upload)["file"].toString();
    EXPECT_TRUE(stored.startsWith(program.Path(".NfaiZrsvd/"))) << stored.toStdString();

    // Verify over the uploaded file finds every record and flags none.
    const CtlResult verify = program.Run({"--json", "datastore", "verify", stored});
    EXPECT_EQ(verify.code, 0);
    EXPECT_EQ(Json(verify)["records"].toInt(), instrument.DataStoreRecords());
    EXPECT_EQ(Json(verify)["flagged"].toInt(), 0);

    const QString csv = program.Path("out.csv");
    const CtlResult extract = program.Run({"datastore", "extract", stored, "--from", "10", "--to", "19", csv});
    EXPECT_EQ(extract.code, 0) << extract.err.toStdString();
    const QList<QByteArray> lines = ReadFile(csv).split('\n');
    // The last line ends in a line feed, so splitting gives one empty part after the ten records
    // 10 to 19.
    ASSERT_EQ(lines.size(), 11); // ten lines, each ending in CR LF
    EXPECT_TRUE(lines.first().startsWith("10,"));
    EXPECT_TRUE(lines[9].startsWith("19,"));

    // A date range with no records fails with exit 1 and the message, rather than writing an empty
    // file.
    const CtlResult none = program.Run({"datastore", "extract", stored, "--from-date", "1999-01-01", "--to-date",
                                        "1999-12-31", program.Path("none.csv")});
    EXPECT_EQ(none.code, 1);
    EXPECT_TRUE(none.err.contains("No records match the selection criteria."));
}

TEST_F(CtlOnSim, LogWritesTheLogPagesCsv)
{
    const QString csv = program.Path("weights.CSV");
    // Half a second at 10hz with two signals beside the weight.
    const CtlResult log = program.Run({"log", "--seconds", "0.5", "--rate", "10hz", "--signals", "Motion,IN1", csv});
    ASSERT_EQ(log.code, 0) << log.err.toStdString();
    int weights = 0;
    QString error;
    // Only the second callback counts, once per weight sample; the other two ignore their data.
    const LogFile::TSink sink{[] {}, [&](double, double) { ++weights; }, [](int, double, double) {}};
    const std::optional<LogFile::THeader> header = LogFile::Read(ReadFile(csv), sink, error);
    ASSERT_TRUE(header) << error.toStdString();
    EXPECT_EQ(header->labels[0], "Motion");
    EXPECT_EQ(header->labels[1], "IN1");
    // The range 2 to 8 allows for timing slack around the expected count of about five.
    EXPECT_GE(weights, 2);
    EXPECT_LE(weights, 8) << "about ten a second for half a second";
    EXPECT_FALSE(QFile::exists(program.Path("weights.unsaved.CSV"))) << "the recovery file goes once saved";
}

// ---------------------------------------------------------------- without an instrument

// The loader's table of tampered files, in both stored forms: verify reports what the loader finds.
TEST(CtlVerify, ReportsTheFlagsOfTamperedFilesAsTheLoaderFinds)
{
    using namespace DsdEdgeCases;
    // For each edge case, five clean lines are altered and stored in both forms. Scrambled files
    // are verified without -z and plain ones with -z, which matches -z leaving scrambled false in
    // the options test.
    CtlProgram program;
    for (const EdgeCase& c : EdgeCases())
        for (const bool scrambled : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (scrambled ? ", scrambled" : ", plain"));
            Lines lines = CleanLines(5);
            c.alter(lines);
            const QString path = program.Path(".isn.bbbbbbdfgj");
            WriteFile(path, Stored(lines, scrambled));
            const CtlResult result = program.Run(scrambled ? QStringList{"datastore", "verify", "--json", path}
                                                           : QStringList{"-z", "datastore", "verify", "--json", path});
            const QJsonObject json = Json(result);
            // flagged counts the records whose flags are nonzero.
            int flagged = 0;
            for (const uint8_t flags : c.recordFlags)
                flagged += flags != 0;
            EXPECT_EQ(json["records"].toInt(), int(c.recordFlags.size()));
            EXPECT_EQ(json["file_flags"].toInt(), c.fileFlags);
            EXPECT_EQ(json["flagged"].toInt(), flagged);
            // verify exits 3 when the file itself is flagged, and 0 otherwise.
            EXPECT_EQ(result.code, c.fileFlags == 0 ? 0 : 3);
        }
}

TEST(CtlCommandLine, HelpUsageAndFailuresHaveTheirExitCodes)
{
    // The serial port names a device that does not exist, so any command that needs the instrument
    // fails with exit 1 and names the path.
    CtlProgram program("[Connection]\nSerialPort=/nonexistent/tty\n");
    const CtlResult help = program.Run({"--help"});
    EXPECT_EQ(help.code, 0);
    // Each command must appear on a help line of its own, indented by two spaces and followed by a
    // space.
    for (const QString command : {"identify", "backup", "diff", "restore", "log", "datastore", "raw"})
        EXPECT_TRUE(help.out.contains("\n  " + command + " ")) << command.toStdString();
    const CtlResult restoreHelp = program.Run({"restore", "--help"});
    EXPECT_EQ(restoreHelp.code, 0);
    EXPECT_TRUE(restoreHelp.out.contains("--only-changed"));

    // Usage errors exit 2; failures at run time (no port, a missing file) exit 1.
    const struct
    {
        QStringList args;
        int code;
        const char* says;
    } cases[] = {
        {{}, 2, "No command given."},
        {{"bogus"}, 2, "Unknown command \"bogus\"."},
        {{"backup"}, 2, "Too few operands for backup."},
        {{"identify", "--full"}, 2, "Unknown option --full."},
        {{"identify"}, 1, "/nonexistent/tty"},
        {{"diff", program.Path("missing.RIS"), program.Path("other.RIS")}, 1, "missing.RIS"},
        {{"datastore", "verify", program.Path("missing")}, 1, "missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CtlResult result = program.Run(c.args);
        EXPECT_EQ(result.code, c.code);
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.says))) << result.err.toStdString();
        // None of these failures writes anything to standard output.
        EXPECT_EQ(result.out, "");
    }
}

TEST(CtlLanguage, SpeaksGermanWhenConfigIniChoosesIt)
{
    // CurrentLang=2 chooses German. The test checks only that the English sentences are absent
    // while the unknown command's name still appears.
    CtlProgram program("[Language]\nCurrentLang=2\n");
    const CtlResult result = program.Run({"bogus"});
    EXPECT_EQ(result.code, 2);
    EXPECT_FALSE(result.err.contains("Unknown command")) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("bogus"));
    const CtlResult help = program.Run({"--help"});
    EXPECT_FALSE(help.out.contains("Exit codes")) << help.out.toStdString();
}

} // namespace
