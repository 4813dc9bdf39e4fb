// The fuzz targets outside the fuzzer: each target's seeds, and every input that once made a
// target fail, kept under tests/fuzz-regressions/<target>/, run through the target as the fuzzer
// ran them. A crash, a sanitizer report (in a sanitizer build) or a failed check ends the test.

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <gtest/gtest.h>

#include "fuzz/fuzztarget.h"

// The target by its name in test listings.
void PrintTo(const TFuzzTarget& target, std::ostream* out)
{
    *out << target.name;
}

namespace {

const QString kKept = QStringLiteral(N7_FUZZ_REGRESSIONS);

class FuzzRegressions : public testing::TestWithParam<TFuzzTarget>
{
protected:
    void SetUp() override { QLoggingCategory::setFilterRules(QStringLiteral("n7.*.debug=false")); }
};

TEST_P(FuzzRegressions, SeedsAndKeptInputsRunCleanly)
{
    const TFuzzTarget& target = GetParam();
    const std::vector<QByteArray> seeds = target.seeds();
    EXPECT_FALSE(seeds.empty());
    for (const QByteArray& seed : seeds)
        target.run(seed);
    const QDir kept(kKept + u'/' + QLatin1String(target.name));
    for (const QString& name : kept.entryList(QDir::Files, QDir::Name)) {
        SCOPED_TRACE(name.toStdString());
        QFile file(kept.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        target.run(file.readAll());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressions, testing::ValuesIn(FuzzTargets()),
                         [](const testing::TestParamInfo<TFuzzTarget>& info) { return std::string(info.param.name); });

// A folder of kept inputs that names no target would never be run.
TEST(FuzzRegressionFolders, EachNamesATarget)
{
    for (const QString& folder : QDir(kKept).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const bool known = std::any_of(FuzzTargets().begin(), FuzzTargets().end(),
                                       [&](const TFuzzTarget& target) { return folder == QLatin1String(target.name); });
        EXPECT_TRUE(known) << folder.toStdString();
    }
}

} // namespace
