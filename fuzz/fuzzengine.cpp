// What every fuzzing program shares: a Qt application on the offscreen platform (readers that
// paint, print or translate windows need one), a warm-up on the seeds, and writing the target's seeds into a folder
// when N7_FUZZ_SEEDS names one (scripts/fuzz starts each corpus so).

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

#include "fuzz/fuzztarget.h"

namespace {

int WriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    int written = 0;
    for (const TFuzzTarget& target : FuzzTargets()) {
        for (const QByteArray& seed : target.seeds()) {
            QFile file(QStringLiteral("%1/seed-%2").arg(folder).arg(written++, 3, 10, QLatin1Char('0')));
            if (!file.open(QIODevice::WriteOnly) || file.write(seed) != seed.size()) {
                std::fprintf(stderr, "Cannot write the seeds into %s\n", qPrintable(folder));
                return 1;
            }
        }
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's warnings about the damaged files the fuzzer makes would only slow it down.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QLocale::setDefault(QLocale::c());
    static QApplication app(*argc, *argv);
    if (const QByteArray folder = qgetenv("N7_FUZZ_SEEDS"); !folder.isEmpty())
        std::exit(WriteSeeds(QString::fromLocal8Bit(folder)));
    // Qt fills its caches (fonts, image readers, translations) once, on first use: a first input
    // doing so would look like a leak to the fuzzer's per-input leak check.
    for (const TFuzzTarget& target : FuzzTargets())
        for (const QByteArray& seed : target.seeds())
            target.run(seed);
    return 0;
}
