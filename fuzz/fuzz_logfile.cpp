// A log file (".CSV"): read into a record of weight and signal points.

#include "calib/logfile.h"
#include "fuzz/fuzztarget.h"

namespace {

void Run(const QByteArray& input)
{
    int begun = 0;
    int signalOutOfRange = 0;
    LogFile::TSink sink;
    sink.begin = [&] { ++begun; };
    sink.weight = [](double, double) {};
    sink.signal = [&](int k, double, double) { signalOutOfRange += (k < 0 || k >= LogSignals::kSeries) ? 1 : 0; };
    QString error;
    const std::optional<LogFile::THeader> header = LogFile::Read(input, sink, error);
    FuzzCheck(signalOutOfRange == 0, "signals within the record's series");
    FuzzCheck(begun <= 1 && (header || begun == 0), "a refused file hands nothing over");
}

// Logs as the program writes them: with every signal, with some, and a record of this run.
std::vector<QByteArray> Seeds()
{
    std::vector<QByteArray> seeds;
    LogFile::TColumns all;
    for (int k = 0; k < LogSignals::kSeries; ++k)
        all[k] = QStringLiteral("Signal %1").arg(k + 1);
    LogFile::TColumns some;
    some[1] = QStringLiteral("Motion");
    for (const auto& [columns, live] : {std::pair{all, false}, std::pair{some, true}}) {
        QByteArray text = LogFile::HeaderLines(QStringLiteral("Test log"), QStringLiteral("kg"), columns, live);
        for (int i = 0; i < 5; ++i) {
            LogFile::TRow row;
            row.time = i * 0.25;
            row.weight = 100.5 + i;
            for (int k = 0; k < LogSignals::kSeries; ++k)
                if (columns[k])
                    row.signalStates[k] = (i + k) % 2;
            text += LogFile::DataLine(row, 1);
        }
        seeds.push_back(text);
    }
    return seeds;
}

} // namespace

N7_FUZZ_TARGET(logfile, Run, Seeds)
