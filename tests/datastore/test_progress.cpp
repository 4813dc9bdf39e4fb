// The progress window: its bar over the whole 32-bit range, and Cancel by button, Escape or the
// close box; and a real upload cancelled by a click on it.

#include <QLabel>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "datastore/Progress.h"
#include "datastore/dsdfile.h"
#include "datastore/dsdupload.h"
#include "sim/simdatastore.h"
#include "tests/device/sessionfixture.h"

namespace {

TEST(FrmProgress, ShowsLinesAndBarAndTakesCancelEveryWay)
{
    TFrmProgress window;
    auto* bar = window.findChild<QProgressBar*>("ProgressBar");
    // Both ends exceed the largest signed 32-bit value, so the bar shows the values scaled into
    // its own range.
    window.SetRange(0x80000000u, 0xFFFFFFFFu); // record numbers beyond the bar's signed range
    window.ShowProgress("Instrument Serial Number: 7", "Uploading Records from 1 to 9", "");
    window.UpdateProgress("5,20240301,070000,1,kg", 0xC0000000u);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Progress...");
    EXPECT_EQ(window.findChild<QLabel*>("ProgressLine1")->text(), "Instrument Serial Number: 7");
    EXPECT_EQ(window.findChild<QLabel*>("ProgressLine3")->text(), "5,20240301,070000,1,kg");
    EXPECT_LT(bar->minimum(), bar->value());
    // 0xC0000000 is halfway between the ends, so the bar's value must fall strictly inside its
    // range.
    EXPECT_LT(bar->value(), bar->maximum());
    EXPECT_FALSE(window.Cancelled());

    const std::pair<const char*, std::function<void()>> cancels[] = {
        {"button", [&] { QTest::mouseClick(window.findChild<QPushButton*>("ProgressCancelButton"), Qt::LeftButton); }},
        {"Escape", [&] { QTest::keyClick(&window, Qt::Key_Escape); }},
        {"close box", [&] { window.close(); }},
    };
    for (const auto& [how, cancel] : cancels) {
        // The window is shown again before each way of cancelling, so each case starts from a
        // visible window.
        window.ShowProgress("", "", "");
        cancel();
        EXPECT_TRUE(window.Cancelled()) << how;
        EXPECT_TRUE(window.isVisible()) << how << ": the window stays until the work has stopped";
        // The flag stays set until it is cleared here, so the next case starts uncancelled.
        window.ClearCancelled();
        EXPECT_FALSE(window.Cancelled());
    }
    window.HideProgress();
    EXPECT_FALSE(window.isVisible());
}

// The scripted user, but with the real progress window.
class PromptsWithProgressWindow : public ScriptedPrompts
{
public:
    // The upload reaches the real window through this override instead of the scripted progress.
    TProgressWindow& ProgressWindow() override { return window; }
    TFrmProgress window;
};

class UploadWithWindow : public SessionOnSimFixture
{
protected:
    PromptsWithProgressWindow windowPrompts;
};

TEST_F(UploadWithWindow, ACancelClickEndsTheUploadWithWhatWasRead)
{
    QLoggingCategory::setFilterRules("n7.datastore.debug=false");
    instrument.Module<SimDataStore>()->Generate(60);
    Connect();
    TDsdUpload upload(engine, device, session, windowPrompts);
    // The user clicks Cancel once record 20 shows.
    QTimer watch;
    auto* line3 = windowPrompts.window.findChild<QLabel*>("ProgressLine3");
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The third line shows the current record, which starts with its number and a comma.
        if (line3->text().startsWith("20,"))
            QTest::mouseClick(windowPrompts.window.findChild<QPushButton*>("ProgressCancelButton"), Qt::LeftButton);
    });
    watch.start(0);
    QTemporaryDir dir;
    TDsdUpload::Options options;
    options.programDir = dir.path();
    const TDsdUploadResult result = upload.Run(options);
    EXPECT_FALSE(windowPrompts.window.isVisible());
    TDsdFile file;
    ASSERT_TRUE(file.Load(result.path, "x", {}).loaded);
    EXPECT_EQ(file.FileFlags(), 0);
    // The click can land a few records after record 20 shows, so the count is only bounded: at
    // least 20 and fewer than the 60 held.
    EXPECT_GE(file.Count(), 20u);
    EXPECT_LT(file.Count(), 60u);
    EXPECT_EQ(windowPrompts.texts().last(), QString("Uploaded %1 new records.").arg(file.Count()));
}

} // namespace
