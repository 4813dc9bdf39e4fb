/*
 * Runs the simulator once for each switch value that only looks like a number or a path. Each run
 * must exit with code 2, name the refused switch on standard error and leave no file at the link
 * path.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr int kBoundMs = 5000;

QString SimulatorPath()
{
    // N7_BIN_DIR overrides the default, which is a bin folder beside the folder that holds the
    // test executable.
    const QString dir = qEnvironmentVariable("N7_BIN_DIR", QCoreApplication::applicationDirPath() + "/../bin");
    return QDir(dir).filePath("n7sim");
}

} // namespace

// Values that read as numbers or paths but are none must be refused, not served with.
TEST(SimSwitches, RefusesValuesThatOnlyLookValid)
{
    QTemporaryDir dir;
    const QString link = dir.filePath("n7link");
    struct Case
    {
        QStringList args;
        const char* says;
    };
    const Case cases[] = {
        {{"--link", link, "--load", "nan"}, "--load"},
        {{"--link", link, "--drop-rate", "nan"}, "--drop-rate"},
        {{"--link", link, "--garbage-rate", "NaN"}, "--garbage-rate"},
        {{"--link", ""}, "--link"},
        {{"--link", link, "--state", ""}, "--state"},
    };
    for (const Case& c : cases) {
        QProcess sim;
        sim.start(SimulatorPath(), c.args + QStringList{"--udp", "off"});
        const bool ended = sim.waitForFinished(kBoundMs);
        // A run that outlives the bound is killed so the loop can go on, and because ended stays
        // false the first expectation fails for that case.
        if (!ended) {
            sim.kill();
            sim.waitForFinished(kBoundMs);
        }
        EXPECT_TRUE(ended && sim.exitCode() == 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(sim.readAllStandardError().contains(c.says)) << c.says;
        EXPECT_FALSE(QFileInfo(link).exists());
    }
}
