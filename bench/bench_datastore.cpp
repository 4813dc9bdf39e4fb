// Loads, verifies and extracts a data store file of a busy weighbridge's year: about 500 MB of
// weighing records written with the program's own writer of lines, just below the default size
// limit. Times, with the page cache warm:
//   load  loading and verifying it, as selecting the instrument does (every core)
//   cat   `cat` of the same file to /dev/null: reading it at memory speed
//   csv   extracting every record to a CSV file (written safely: synced, then renamed)
//   copy  `cp` of a file of the CSV's size, then `sync` of the copy: as safe as the extract
//         (the figure of `cp` alone is printed beside it)
// Each figure is the best of several runs. "--scrambled" measures the stored form that the program
// writes by default; without it the file is in the plain form ("-z").
//
// Prints the figures and, as its last line:
//   RESULT load_ratio=<load / cat> csv_ratio=<csv / copy> rss_mb=<peak resident memory>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>

#include "datastore/dsdcsv.h"
#include "datastore/dsdfile.h"
#include "datastore/dsdline.h"

namespace {

constexpr qint64 kTargetBytes = 499900000; // the default limit is 500000000
constexpr int kRuns = 3;                   // for the extraction and the copy
constexpr int kShortRuns = 7;              // for the load and cat, each a fraction of a second: other work on the
                                           // machine then hides less

// Record `k`: one weighing every 4 seconds or so from the first of January.
QString Weighing(uint32_t k)
{
    const uint64_t second = uint64_t(k) * 4 + k % 3;
    const QDate day = QDate(2024, 1, 1).addDays(qint64(second / 86400));
    const uint32_t inDay = uint32_t(second % 86400);
    return QString::asprintf("%u,%04d%02d%02d,%02u%02u%02u,%u,kg,GROSS,%u,kg,TARE,%u,p", k, day.year(), day.month(),
                             day.day(), inDay / 3600, inDay / 60 % 60, inDay % 60, 1000 + k * 37 % 39000, k * 13 % 9000,
                             k % 40 + 1);
}

// Records and the end marker, written in blocks; the number of records.
uint32_t WriteFile(const QString& path, bool scrambled)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray block;
    qint64 size = 0;
    uint32_t k = 0;
    const qint64 room = kTargetBytes - 200; // for the end marker
    for (;;) {
        const QByteArray line = Dsd::FormatLine(k + 1, Weighing(k + 1), scrambled).bytes + '\n';
        if (size + line.size() > room)
            break;
        block += line;
        size += line.size();
        ++k;
        if (block.size() > (4 << 20)) {
            file.write(block);
            block.clear();
        }
    }
    block += Dsd::FormatLine(k, Dsd::EndMarkerText(k), scrambled).bytes + '\n';
    file.write(block);
    return k;
}

double Best(const std::function<void()>& run, int runs = kRuns)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

void Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        qFatal("%s failed", qPrintable(program));
}

double PeakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules("n7.datastore.debug=false");
    const bool scrambled = app.arguments().contains("--scrambled");
    QTemporaryDir dir;
    const QString path = dir.filePath(".isn.bbbbbbdfgj");
    const QString csv = dir.filePath("Instrument_1234.csv");

    const uint32_t records = WriteFile(path, scrambled);
    const qint64 size = QFile(path).size();
    std::printf("file: %lld bytes, %u records, %s form\n", size, records, scrambled ? "scrambled" : "plain");

    Run("cat", {path}); // the page cache warm
    const double cat = Best([&] { Run("cat", {path}); }, kShortRuns);

    TDsdFile file;
    TDsdFile::Options options;
    options.scrambled = scrambled;
    const double load = Best(
        [&] {
            if (!file.Load(path, "1234", options).loaded)
                qFatal("load failed");
        },
        kShortRuns);
    if (file.Count() != records || file.FileFlags() != 0)
        qFatal("loaded %u records, flags %d", file.Count(), file.FileFlags());

    TDsdCsvResult extracted;
    const double extract = Best([&] { extracted = DsdExtractCsv(file, 0, file.Count() - 1, csv); });
    if (!extracted.error.isEmpty() || extracted.written != records)
        qFatal("extraction failed: %s", qPrintable(extracted.error));
    const qint64 csvSize = QFile(csv).size();
    const double copyOnly = Best([&] { Run("cp", {csv, csv + ".copy"}); });
    const double copy = Best([&] {
        Run("cp", {csv, csv + ".copy"});
        Run("sync", {csv + ".copy"});
    });

    std::printf("load %.3f s, cat %.3f s\n", load, cat);
    std::printf("csv %.3f s (%lld bytes), copy and sync %.3f s (cp alone %.3f s: ratio %.2f)\n", extract, csvSize, copy,
                copyOnly, extract / copyOnly);
    std::printf("RESULT load_ratio=%.2f csv_ratio=%.2f rss_mb=%.0f\n", load / cat, extract / copy, PeakResidentMb());
    return 0;
}
