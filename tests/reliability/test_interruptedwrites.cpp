// Interrupted writes: a program killed at random moments while it writes a settings file,
// config.ini, a log file or the log's recovery file, fifty times for each, and each of them written
// onto a disk that is full. Afterwards the program's own reader finds the previous file, or the
// complete new one, never a mixture or a torn line; and a full disk is told, not passed over.
// (The data store file has its own kill test beside its upload.)

#include <random>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/dmViewer.h"
#include "calib/logchart.h"
#include "calib/logrecovery.h"
#include "calib/weightlogger.h"
#include "common/scriptedprompts.h"
#include "common/smalltmpfs.h"
#include "common/testfiles.h"
#include "device/settingsfile.h"
#include "device/settingswriter.h"
#include "link/linkengine.h"
#include "reliability/writekillcontent.h"

namespace {

constexpr int kRuns = 50;

// The writer, killed: it starts afresh each run over what the last run left.
class KilledWriter
{
public:
    KilledWriter(const QString& kind, const QString& folder) : m_kind(kind), m_folder(folder) {}

    // Runs the writer with `seed` until it has reported `reports` times, then kills it (SIGKILL, no
    // chance to tidy up) a random part of one report's interval later, so the kill falls anywhere
    // in a write. The highest number it reported.
    qint64 RunAndKill(quint32 seed, int reports, double partOfInterval)
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationDirPath() + "/writekillchild",
                    {m_kind, m_folder, QString::number(seed)});
        EXPECT_TRUE(child.waitForStarted(5000));
        qint64 last = 0;
        int seen = 0;
        QElapsedTimer sinceFirst;
        const QDeadlineTimer deadline(10000);
        while (seen <= reports && !deadline.hasExpired()) {
            if (!child.canReadLine())
                child.waitForReadyRead(100);
            while (seen <= reports && child.canReadLine()) {
                const QList<QByteArray> fields = child.readLine().trimmed().split(' ');
                if (fields.size() != 2)
                    continue; // "ready"
                if (seen++ == 0)
                    sinceFirst.start();
                last = fields[1].toLongLong();
            }
        }
        EXPECT_GT(seen, reports) << "the writer reported too little";
        // Where in the next write the kill falls is the point of the test: a timer picks it.
        const qint64 interval = std::max<qint64>(1, sinceFirst.elapsed() / std::max(1, seen - 1));
        QEventLoop pause;
        QTimer::singleShot(int(interval * partOfInterval), Qt::PreciseTimer, &pause, &QEventLoop::quit);
        pause.exec();
        child.kill();
        child.waitForFinished(5000);
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> fields = line.trimmed().split(' ');
            if (fields.size() == 2)
                last = std::max(last, fields[1].toLongLong());
        }
        return last;
    }

private:
    QString m_kind;
    QString m_folder;
};

struct KillCase
{
    const char* kind;
    // The version the file in `folder` holds whole (the content of `seed`), or -1.
    int (*version)(const QString& folder, const WriteKillContent& content);
    const char* files; // what the folder may hold after a kill
};

int SettingsVersion(const QString& folder, const WriteKillContent& content)
{
    QString error;
    const std::optional<TSettingsFile> file = TSettingsFile::Load(QDir(folder).filePath("n7.RIS"), error);
    return file ? content.SettingsVersion(*file) : -1;
}

int ConfigVersion(const QString& folder, const WriteKillContent& content)
{
    const TdatViewer config(folder);
    return content.ConfigVersion(config, ReadFile(config.IniPath()));
}

int LogVersion(const QString& folder, const WriteKillContent& content)
{
    return content.LogVersion(ReadFile(QDir(folder).filePath("n7.CSV")));
}

class KilledWhileWriting : public testing::TestWithParam<KillCase>
{
};

// Each run writes versions 1, 2, ... of the file; after the kill the file holds the last version
// reported whole, or the one after it whole.
TEST_P(KilledWhileWriting, LeavesTheLastWholeVersion)
{
    const KillCase& c = GetParam();
    QTemporaryDir dir;
    if (QString(c.kind) == "config")
        WriteFile(dir.filePath("config.ini"), WriteKillContent::ConfigAtFirst());
    std::mt19937 random(19);
    int killsBeforeTheNextVersion = 0;
    QSet<QString> temporariesLeft;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        const quint32 seed = quint32(run);
        const qint64 reported =
            KilledWriter(c.kind, dir.path()).RunAndKill(seed, 1 + int(random() % 3), double(random() % 1000) / 1000);
        const int version = c.version(dir.path(), WriteKillContent(seed));
        ASSERT_TRUE(version == reported || version == reported + 1)
            << c.kind << ": version " << version << " after " << reported << " were reported";
        killsBeforeTheNextVersion += version == reported ? 1 : 0;
        // A kill between making the temporary file and renaming it may leave that file ("n7.RIS.AbC123")
        // beside the whole one, which nothing reads; anything else is out of place.
        for (const QString& left : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) {
            const bool known = QString(c.files).split(' ').contains(left) ||
                               QString(c.files).split(' ').contains(left.chopped(std::min<qsizetype>(7, left.size())));
            EXPECT_TRUE(known) << "left behind: " << left.toStdString();
            if (known && !QString(c.files).split(' ').contains(left))
                temporariesLeft << left;
        }
    }
    std::printf("[ killed  ] %s: %d kills, %d of them before the next version was in place; %d temporary files "
                "left\n",
                c.kind, kRuns, killsBeforeTheNextVersion, int(temporariesLeft.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, KilledWhileWriting,
    testing::Values(KillCase{"settings", SettingsVersion, "n7.RIS"}, KillCase{"config", ConfigVersion, "config.ini"},
                    KillCase{"log", LogVersion, "n7.CSV unused.CSV"}), // and the log's recovery file
    [](const auto& info) { return std::string(info.param.kind); });

// The recovery file grows line by line: after each kill the next start offers exactly the lines
// handed to it, in order, each whole; a line the kill cut short is left out, not read as a sample.
TEST(KilledWhileLogging, TheRecoveryFileOffersWholeLinesOnly)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(TLogRecoveryFile::kFileName);
    std::mt19937 random(23);
    qint64 points = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        const qint64 handed =
            KilledWriter("recovery", dir.path()).RunAndKill(0, 2 + int(random() % 20), double(random() % 1000) / 1000);

        ScriptedPrompts prompts;
        TLinkEngine link(prompts, 10);
        TLogChart chart;
        TWeightLogger logger(link, prompts, chart, path);
        prompts.answers.push_back(TPromptAnswer::Yes);
        const bool offered = logger.OfferRecovery();
        ASSERT_LE(chart.WeightCount(), handed);
        for (qsizetype n = 0; n < chart.WeightCount(); ++n) {
            const LogFile::TRow expected = WriteKillContent::RecoveryRow(n);
            ASSERT_EQ(chart.Row(n).time, expected.time) << n;
            ASSERT_EQ(chart.Row(n).weight, expected.weight) << n;
        }
        EXPECT_EQ(offered, chart.WeightCount() > 0);
        points += chart.WeightCount();
    }
    EXPECT_GT(points, kRuns * 20) << "most runs left samples to recover";
}

// A line cut short at the end of the recovery file is left out.
TEST(RecoveryFile, ALineCutShortIsNoSample)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(TLogRecoveryFile::kFileName);
    WriteFile(path, WriteKillContent::RecoveryHeader() + WriteKillContent::RecoveryLine(0) +
                        WriteKillContent::RecoveryLine(1) + WriteKillContent::RecoveryLine(2).left(6));
    ScriptedPrompts prompts;
    TLinkEngine link(prompts, 10);
    TLogChart chart;
    TWeightLogger logger(link, prompts, chart, path);
    prompts.answers.push_back(TPromptAnswer::Yes);
    ASSERT_TRUE(logger.OfferRecovery());
    EXPECT_TRUE(prompts.texts().first().contains("(2 samples")) << prompts.texts().first().toStdString();
    ASSERT_EQ(chart.WeightCount(), 2);
    EXPECT_EQ(chart.Row(1).weight, WriteKillContent::RecoveryRow(1).weight);
}

// ---------------------------------------------------------------- a full disk

#ifdef Q_OS_LINUX
// Each kind written onto a real disk that has filled up since the last version went onto it: the
// write fails with the system's reason, and the last version is still there, whole.
TEST(FullDisk, EachFileKeepsItsLastVersionAndTheUserLearnsWhy)
{
    struct Case
    {
        const char* kind;
        // Writes `version`; empty text, or why it failed as the user reads it.
        std::function<QString(const QString& folder, const WriteKillContent&, int version)> write;
        int (*version)(const QString& folder, const WriteKillContent& content);
    };
    const Case cases[] = {
        {"settings",
         [](const QString& folder, const WriteKillContent& content, int version) {
             return SettingsWriter::Write(QDir(folder).filePath("n7.RIS"), content.SettingsLines(version));
         },
         SettingsVersion},
        {"config",
         [](const QString& folder, const WriteKillContent& content, int version) {
             TdatViewer config(folder);
             content.SetConfig(config, version);
             QString error;
             config.WriteBack(&error);
             return error;
         },
         ConfigVersion},
        {"log",
         [](const QString& folder, const WriteKillContent& content, int version) {
             ScriptedPrompts prompts;
             prompts.errorBoxesChecked = false;
             TLinkEngine link(prompts, 10);
             TLogChart chart;
             TWeightLogger logger(link, prompts, chart, QDir(folder).filePath("unused.CSV"));
             logger.BeginRecord(TLogSetup{0, {1, 0, 0, 0}}, 1, "kg");
             for (int i = 0; i < content.LogPoints(version); ++i)
                 chart.AddWeight(i * 0.1, version);
             logger.EndRecord();
             prompts.files.push_back(QDir(folder).filePath("n7.CSV"));
             logger.SaveToFile();
             for (const ScriptedPrompts::Shown& shown : prompts.shown)
                 if (shown.kind == TPromptKind::Error)
                     return shown.text;
             return QString();
         },
         LogVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SmallTmpfs disk(256);
        if (!disk.Mounted())
            GTEST_SKIP() << "mounting a small tmpfs is not allowed here";
        const WriteKillContent content(5);
        if (QString(c.kind) == "config")
            WriteFile(QDir(disk.Path()).filePath("config.ini"), WriteKillContent::ConfigAtFirst());
        ASSERT_EQ(c.write(disk.Path(), content, 1), "");
        ASSERT_EQ(c.version(disk.Path(), content), 1);
        ASSERT_TRUE(disk.LeaveRoom(2048));
        const QString told = c.write(disk.Path(), content, 2);
        EXPECT_TRUE(told.contains(disk.Path()) && told.contains("No space left on device")) << told.toStdString();
        EXPECT_EQ(c.version(disk.Path(), content), 1);
    }
}

// The recovery file on a disk that fills up while the weight is logged: the user is warned once,
// and the lines that reached the disk are offered at the next start, the torn one left out.
TEST(FullDisk, TheRecoveryFileStopsAtItsLastWholeLineAndTheUserIsWarned)
{
    SmallTmpfs disk(128);
    if (!disk.Mounted())
        GTEST_SKIP() << "mounting a small tmpfs is not allowed here";
    ASSERT_TRUE(disk.LeaveRoom(10000));
    const QString path = QDir(disk.Path()).filePath(TLogRecoveryFile::kFileName);
    ScriptedPrompts prompts;
    {
        TLinkEngine link(prompts, 10);
        TLogChart chart;
        TWeightLogger logger(link, prompts, chart, path);
        logger.BeginRecord(TLogSetup{0, {0, 0, 0, 0}}, 1, "kg");
        // Samples of the instrument as the logging request answers them: counter, weight, status, I/O.
        for (int n = 0; n < 2000; ++n)
            logger.HandleSample(QString::asprintf("%08X%08X%08X%08X", n, n % 10000, 0, 0));
        logger.EndRecord();
        const QStringList warned = prompts.texts().filter("No space left on device");
        EXPECT_EQ(warned.size(), 1) << prompts.texts().join('|').toStdString();
        EXPECT_EQ(prompts.texts().size(), 1);
    }
    prompts.shown.clear();
    TLinkEngine link(prompts, 10);
    TLogChart chart;
    TWeightLogger logger(link, prompts, chart, path);
    prompts.answers.push_back(TPromptAnswer::Yes);
    ASSERT_TRUE(logger.OfferRecovery());
    ASSERT_GT(chart.WeightCount(), 100);
    const QByteArray text = ReadFile(path);
    EXPECT_EQ(chart.WeightCount(), text.count('\n') - 2);
    for (qsizetype n = 1; n < chart.WeightCount(); ++n)
        ASSERT_GT(chart.Row(n).time, chart.Row(n - 1).time) << n;
}
#endif

} // namespace
