// The fault campaign: every fault of the simulated instrument's port, at 1 %, 10 % and 100 % of the
// replies, during each long job the program runs against an instrument: a session start, a settings
// transfer from a file, a logging run, a data store upload and a calibration. Whatever happens, the
// job ends within its bound, the user reads each message at most once, no file is left half
// written, and once the fault stops the same job runs through as on a healthy link.

#include <algorithm>
#include <memory>

#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "calib/calibration.h"
#include "calib/logchart.h"
#include "calib/weightlogger.h"
#include "common/testfiles.h"
#include "datastore/dsdfile.h"
#include "datastore/dsdfolder.h"
#include "datastore/dsdupload.h"
#include "device/sessionfixture.h"
#include "device/settingsloader.h"
#include "device/settingswriter.h"
#include "sim/simdatastore.h"
#include "sim/simidentity.h"

namespace {

enum class Fault { Drop, BadCrc, Garbage, WrongRegister, Late, ErrorReply, PortClosing };
enum class Job { SessionStart, SettingsTransfer, LoggingRun, DataStoreUpload, Calibration };

struct CampaignCase
{
    Fault fault;
    int percent;
    Job job;
};

const char* FaultName(Fault fault)
{
    switch (fault) {
    case Fault::Drop:
        return "Drop";
    case Fault::BadCrc:
        return "BadCrc";
    case Fault::Garbage:
        return "Garbage";
    case Fault::WrongRegister:
        return "WrongRegister";
    case Fault::Late:
        return "Late";
    case Fault::ErrorReply:
        return "ErrorReply";
    case Fault::PortClosing:
        return "PortClosing";
    }
    return "";
}

const char* JobName(Job job)
{
    switch (job) {
    case Job::SessionStart:
        return "SessionStart";
    case Job::SettingsTransfer:
        return "SettingsTransfer";
    case Job::LoggingRun:
        return "LoggingRun";
    case Job::DataStoreUpload:
        return "DataStoreUpload";
    case Job::Calibration:
        return "Calibration";
    }
    return "";
}

const TReadSettingsChoice kFullMenuEntire{1, true}; // every menu: a few hundred requests
constexpr int kRecordsAtFirst = 60;
constexpr int kRecordsAdded = 100;
constexpr int kSamples = 100;

class FaultCampaign : public SessionOnSimFixture, public testing::WithParamInterface<CampaignCase>
{
protected:
    static constexpr int kShortTimeout = 8; // ticks: the instrument answers at once
    static constexpr int kLateMs = kShortTimeout * kTickMs * 3 / 2;
    static constexpr qint64 kJobBoundMs = 20000; // far beyond any job here: a job past it hangs
    static constexpr int kClockRate = 20;        // a calibration job of seconds takes a tenth

    FaultCampaign()
    {
        QLoggingCategory::setFilterRules("n7.datastore.debug=false");
        prompts.errorBoxesChecked = false; // the campaign checks the boxes itself
        engine.SetReplyTimeoutTicks(kShortTimeout);
        instrument.Module<SimDataStore>()->Generate(kRecordsAtFirst);
        options.programDir = dir.path();
    }

    SimFaults Faults() const
    {
        const CampaignCase& c = GetParam();
        const double rate = c.percent / 100.0;
        SimFaults f;
        switch (c.fault) {
        case Fault::Drop:
            f.dropRate = rate;
            break;
        case Fault::BadCrc:
            f.badCrcRate = rate;
            break;
        case Fault::Garbage:
            f.garbageRate = rate;
            break;
        case Fault::WrongRegister:
            f.wrongRegisterRate = rate;
            break;
        case Fault::Late:
            f.delayMs = kLateMs;
            f.delayRate = rate;
            break;
        case Fault::ErrorReply:
            f.errorRate = rate;
            break;
        case Fault::PortClosing:
            f.closeRate = rate;
            break;
        }
        return f;
    }
    void Restart(const SimFaults& faults)
    {
        SimLinkOptions options = SimOnPty::Fast(faults);
        options.seed = 17;
        sim->Restart(options);
        sim->SetClockRate(kClockRate);
    }
    // Healthy again: the same port without faults, or, when it closed, the instrument switched on
    // again and the program connected anew.
    void Heal()
    {
        if (engine.IsConnected() && !sim->link->Closed()) {
            Restart({});
            return;
        }
        engine.Disconnect();
        Connect();
        sim->SetClockRate(kClockRate);
    }

    // Enough answers for a job however often it asks: the user types the passcode up to four
    // times, then gives up (Cancel).
    void ScriptUser()
    {
        prompts.passcodes.assign(4, QString("1234"));
        prompts.passcodes.resize(8);
        prompts.readSettings.assign(8, kFullMenuEntire);
        prompts.sendSettings.assign(8, ScriptedPrompts::SendSettingsAnswer{});
        prompts.answers.assign(8, TPromptAnswer::Yes);
        prompts.logSetups.assign(8, TLogSetup{0, {1, 0, 0, 0}});
    }
    void ForgetScript()
    {
        prompts.passcodes.clear();
        prompts.readSettings.clear();
        prompts.sendSettings.clear();
        prompts.answers.clear();
        prompts.logSetups.clear();
    }

    // The errors and warnings the user was shown.
    QStringList Told() const
    {
        QStringList told;
        for (const ScriptedPrompts::Shown& s : prompts.shown)
            if (s.kind == TPromptKind::Error || s.kind == TPromptKind::Warning)
                told << s.text;
        return told;
    }
    QStringList TreeTexts() const
    {
        QStringList texts;
        tree.ForEachNode([&](TMenuNode* node) { texts << QString(node->Depth(), u' ') + node->Text(); });
        return texts;
    }
    // The zero the instrument holds, mV/V x 10000.
    uint32_t InstrumentsZero()
    {
        Tcommsobj reply;
        EXPECT_TRUE(reply.Parse(instrument.HandleMessage("20110111:").value_or("")));
        return reply.DataValue;
    }
    QString Serial() { return QString::number(instrument.Module<SimIdentity>()->SerialNumber()); }
    QString StorePath() { return Dsd::DsdIsnToDataStoreName(Dsd::DataStoreFolder(dir.path()), Serial()); }
    // The data store file's record numbers, each checked; empty when it does not load clean.
    QList<uint32_t> StoredNumbers()
    {
        TDsdFile file;
        if (!file.Load(StorePath(), "x", {}).loaded || file.FileFlags() != 0)
            return {};
        QList<uint32_t> numbers;
        for (uint32_t i = 0; i < file.Count(); ++i)
            numbers << file.Number(i);
        return numbers;
    }
    static QList<uint32_t> Numbered(uint32_t count)
    {
        QList<uint32_t> numbers;
        for (uint32_t n = 1; n <= count; ++n)
            numbers << n;
        return numbers;
    }
    // What the job needs before the fault: the healthy link's results to compare with.
    void Prepare()
    {
        Connect();
        sim->SetClockRate(kClockRate);
        switch (GetParam().job) {
        case Job::SessionStart:
        case Job::SettingsTransfer:
            prompts.readSettings = {kFullMenuEntire};
            prompts.passcodes = {QString("1234")};
            ASSERT_TRUE(session.StartSession());
            healthyTree = TreeTexts();
            ASSERT_EQ(SettingsWriter::Save(settingsPath, tree, device.CalibrationRecord()), "");
            settingsBytes = ReadFile(settingsPath);
            if (GetParam().job == Job::SessionStart) {
                session.EndSession();
            } else {
                // The instrument's ticket header changed at its panel: the transfer puts it back.
                instrument.OpenLevel(2);
                ASSERT_TRUE(instrument.HandleMessage("2012A302:CHANGED"));
                instrument.CloseLevels();
            }
            break;
        case Job::DataStoreUpload:
            ASSERT_TRUE(upload.Run(options).refresh);
            storeBytes = ReadFile(StorePath());
            ASSERT_EQ(StoredNumbers(), Numbered(kRecordsAtFirst));
            for (int i = 0; i < kRecordsAdded; ++i)
                instrument.Module<SimDataStore>()->Append(QDateTime({2024, 4, 2}, {10, 0, i}),
                                                          QString::number(1000 + i), "20", "kg", 3);
            break;
        case Job::Calibration:
            prompts.passcodes = {QString("1234")};
            ASSERT_TRUE(session.CheckAccess(TAccessLevel::Full));
            device.ReadCalibrationInfo();
            break;
        case Job::LoggingRun:
            break;
        }
        ForgetScript();
        prompts.shown.clear();
    }

    // One run of the job; true when it did its work.
    bool RunJob()
    {
        switch (GetParam().job) {
        case Job::SessionStart:
            return session.StartSession();
        case Job::SettingsTransfer:
            return loader.Load(settingsPath);
        case Job::LoggingRun:
            return RunLogging();
        case Job::DataStoreUpload:
            return upload.Run(options).refresh;
        case Job::Calibration:
            calibration.Zero(false);
            return device.ZeroValue() == InstrumentsZero();
        }
        return false;
    }
    // Logs until kSamples samples came or a bound passed, whichever is first.
    bool RunLogging()
    {
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, &logger, &TWeightLogger::Stop);
        QObject::connect(&logger, &TWeightLogger::LoggingChanged, &bound, [&](bool on) {
            if (on)
                bound.start(3000);
        });
        const auto samples = QObject::connect(&engine, &TLinkEngine::LoggingData, &bound, [&] {
            if (chart.WeightCount() >= kSamples)
                logger.Stop();
        });
        engine.SetPollMode(TPollMode::Log);
        const bool started = logger.Start();
        engine.SetPollMode(TPollMode::None);
        QObject::disconnect(samples);
        return started && chart.WeightCount() >= kSamples;
    }
    // Whatever the job left open is closed, as the user would before trying again.
    void EndJob()
    {
        if (session.SessionActive())
            session.EndSession();
    }

    // No file is half written: each is its old self or a complete new one.
    void CheckFiles()
    {
        switch (GetParam().job) {
        case Job::SessionStart:
        case Job::SettingsTransfer:
            EXPECT_EQ(ReadFile(settingsPath), settingsBytes);
            break;
        case Job::LoggingRun:
            // The recovery file holds exactly what the chart shows.
            if (chart.WeightCount() > 0) {
                EXPECT_EQ(ReadFile(logger.RecoveryPath()), logger.FileText());
            }
            break;
        case Job::DataStoreUpload: {
            const QByteArray now = ReadFile(StorePath());
            if (now != storeBytes) {
                const QList<uint32_t> numbers = StoredNumbers();
                EXPECT_GT(numbers.size(), kRecordsAtFirst) << "a new file loads clean and holds more";
                EXPECT_EQ(numbers, Numbered(uint32_t(numbers.size()))) << "no record missing or held twice";
            }
            break;
        }
        case Job::Calibration:
            break;
        }
    }
    // The healthy run did the whole job.
    void CheckDone()
    {
        switch (GetParam().job) {
        case Job::SessionStart:
            EXPECT_EQ(TreeTexts().join('\n'), healthyTree.join('\n'));
            break;
        case Job::SettingsTransfer:
            // The instrument holds the file's settings again.
            EndJob();
            ASSERT_TRUE(session.StartSession());
            EXPECT_EQ(TreeTexts().join('\n'), healthyTree.join('\n'));
            break;
        case Job::LoggingRun:
            EXPECT_EQ(ReadFile(logger.RecoveryPath()), logger.FileText());
            break;
        case Job::DataStoreUpload:
            EXPECT_EQ(StoredNumbers(), Numbered(kRecordsAtFirst + kRecordsAdded));
            break;
        case Job::Calibration:
            break;
        }
    }

    QTemporaryDir dir;
    const QString settingsPath = dir.filePath("n7.RIS");
    QStringList healthyTree;
    QByteArray settingsBytes, storeBytes;
    TSettingsLoader loader{engine, device, tree, session, prompts};
    TLogChart chart;
    TWeightLogger logger{engine, prompts, chart, dir.filePath("UnsavedLog.CSV")};
    TDsdUpload upload{engine, device, session, prompts};
    TDsdUpload::Options options;
    TCalibration calibration{engine, device, session, prompts};
};

TEST_P(FaultCampaign, EndsInTimeTellsOnceLeavesNoHalfFileAndRecovers)
{
    logger.AskSetup = [this](TLogSetup& setup) { return prompts.LoggingDialog(setup); };
    Prepare();
    if (HasFatalFailure())
        return;

    Restart(Faults());
    ScriptUser();
    QElapsedTimer took;
    took.start();
    RunJob();
    EXPECT_LT(took.elapsed(), kJobBoundMs);
    // A refusal is the instrument's answer to one request, told as such; anything else is told once.
    const QStringList told = Told();
    for (const QString& text : told) {
        if (!text.startsWith("Error :- Register")) {
            EXPECT_EQ(told.count(text), 1) << "told more than once: " << text.toStdString();
        }
    }
    EndJob(); // a command of its own, which may tell of the fault again
    CheckFiles();
    std::printf("[ faults  ] %d in %d requests; told: %s\n", sim->link->FaultsInjected(), sim->link->RequestCount(),
                qPrintable(told.join(" | ")));

    Heal();
    ForgetScript();
    ScriptUser();
    prompts.shown.clear();
    EXPECT_TRUE(RunJob());
    EXPECT_EQ(Told(), QStringList()) << "the healthy run tells of no trouble";
    CheckDone();
    CheckFiles();
    EndJob();
}

std::vector<CampaignCase> AllCases()
{
    std::vector<CampaignCase> cases;
    for (const Job job :
         {Job::SessionStart, Job::SettingsTransfer, Job::LoggingRun, Job::DataStoreUpload, Job::Calibration})
        for (const Fault fault : {Fault::Drop, Fault::BadCrc, Fault::Garbage, Fault::WrongRegister, Fault::Late,
                                  Fault::ErrorReply, Fault::PortClosing})
            for (const int percent : {1, 10, 100})
                cases.push_back({fault, percent, job});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Matrix, FaultCampaign, testing::ValuesIn(AllCases()), [](const auto& info) {
    return std::string(JobName(info.param.job)) + "_" + FaultName(info.param.fault) + "_" +
           std::to_string(info.param.percent);
});

} // namespace
