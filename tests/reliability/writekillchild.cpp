// A program that writes one kind of file over and over until it is killed: argv[1] names the kind,
// argv[2] the folder, argv[3] the seed of the sizes. Every file is written as the program writes it.
//   settings  "n7.RIS" by the settings writer, version after version
//   config    config.ini by the configuration store's write-back, version after version
//   log       "n7.CSV" by the weight logger's File > Save, version after version
//   recovery  the weight logger's recovery file, one record growing line by line
// After each version is in place it prints "wrote N"; the recovery file prints "lines N" whenever
// N lines were handed to it. writekillcontent.h tells what version N holds.

#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QTimer>

#include "app/dmViewer.h"
#include "calib/logchart.h"
#include "calib/logrecovery.h"
#include "calib/weightlogger.h"
#include "common/scriptedprompts.h"
#include "device/settingswriter.h"
#include "reliability/writekillcontent.h"

namespace {

void Report(const char* what, qint64 n)
{
    std::printf("%s %lld\n", what, static_cast<long long>(n));
    std::fflush(stdout);
}

[[noreturn]] void WriteSettings(const QDir& folder, WriteKillContent& content)
{
    for (int version = 1;; ++version) {
        if (!SettingsWriter::Write(folder.filePath("n7.RIS"), content.SettingsLines(version)).isEmpty())
            std::exit(1);
        Report("wrote", version);
    }
}

[[noreturn]] void WriteConfig(const QDir& folder, WriteKillContent& content)
{
    for (int version = 1;; ++version) {
        TdatViewer config(folder.path());
        content.SetConfig(config, version);
        if (!config.WriteBack())
            std::exit(1);
        Report("wrote", version);
    }
}

[[noreturn]] void WriteLog(const QDir& folder, WriteKillContent& content)
{
    ScriptedPrompts prompts;
    TLinkEngine link(prompts, 10);
    TLogChart chart;
    TWeightLogger logger(link, prompts, chart, folder.filePath("unused.CSV"));
    for (int version = 1;; ++version) {
        logger.BeginRecord(TLogSetup{0, {1, 0, 0, 0}}, 1, "kg");
        const int points = content.LogPoints(version);
        for (int i = 0; i < points; ++i)
            chart.AddWeight(i * 0.1, version);
        logger.EndRecord();
        prompts.files.push_back(folder.filePath("n7.CSV"));
        if (!logger.SaveToFile())
            std::exit(1);
        Report("wrote", version);
    }
}

// Lines go to the recovery file as fast as the loop turns, flushed every 5 ms (the program flushes
// every half second: the same code, only sooner).
int WriteRecovery(const QDir& folder, QApplication& app)
{
    TLogRecoveryFile recovery(folder.filePath(TLogRecoveryFile::kFileName), 5);
    if (!recovery.Begin(WriteKillContent::RecoveryHeader()).isEmpty())
        return 1;
    qint64 lines = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        for (int i = 0; i < 20; ++i)
            recovery.Append(WriteKillContent::RecoveryLine(lines++));
        Report("lines", lines);
    });
    tick.start(1);
    return app.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString kind = QString::fromLocal8Bit(argv[1]);
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    WriteKillContent content(std::stoul(argv[3]));
    std::printf("ready\n");
    std::fflush(stdout);
    if (kind == "settings")
        WriteSettings(folder, content);
    if (kind == "config")
        WriteConfig(folder, content);
    if (kind == "log")
        WriteLog(folder, content);
    if (kind == "recovery")
        return WriteRecovery(folder, app);
    return 2;
}
