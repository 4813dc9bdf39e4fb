// The options dialog with real widgets, the options flow against a real config.ini, and the
// first-run opening of the main window through scripted prompts.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/NumEdit.h"
#include "app/connectionoptions.h"
#include "app/dialogprompts.h"
#include "app/dmViewer.h"
#include "app/main.h"
#include "app/option.h"
#include "common/programfiles.h"
#include "common/scriptedprompts.h"
#include "link/linkengine.h"

namespace {

const QString kRangeWarning = "The number must be within the range 0.5s to 20s";
const QString kFirstRunCaption = "New install: Please check the options below";

void Settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

class OptionsDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialog.Load({20, false, true});
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        field()->setFocus();
    }
    TNumEdit* field() { return dialog.findChild<TNumEdit*>("edtSerialTimeout"); }
    QPushButton* button(const char* name) { return dialog.findChild<QPushButton*>(name); }
    void Enter(const QString& text)
    {
        field()->selectAll();
        QTest::keyClicks(field(), text);
    }
    // A user's click: the button takes the focus on the press, and what that queued runs first.
    static void Click(QWidget* widget)
    {
        QTest::mousePress(widget, Qt::LeftButton);
        Settle();
        QTest::mouseRelease(widget, Qt::LeftButton);
        Settle();
    }

    ScriptedPrompts prompts;
    TfrmOptions dialog{prompts};
};

TEST_F(OptionsDialog, ShowsTheTimeOutInSecondsAndTheTwoSwitches)
{
    EXPECT_EQ(dialog.windowTitle(), "Options");
    EXPECT_EQ(field()->text(), "2");
    EXPECT_FALSE(dialog.findChild<QCheckBox*>("cbAllowFastZellink")->isChecked());
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("cbAllowSaveBlock")->isChecked());
    dialog.Load({5, true, false});
    EXPECT_EQ(field()->text(), "0.5");
    EXPECT_EQ(dialog.Values(), (TOptionValues{5, true, false}));
}

// Seconds become 100 ms ticks, exact halves going to the even neighbour.
TEST_F(OptionsDialog, OkStoresTheTimeOutInTicksRoundingHalvesToEven)
{
    const QList<std::pair<QString, int>> cases{{"0.75", 8},  {"1.25", 12},   {"0.5", 5}, {"2.05", 20},
                                               {"2.15", 22}, {"12.34", 123}, {"20", 200}};
    for (const auto& [typed, ticks] : cases) {
        SCOPED_TRACE(typed.toStdString());
        dialog.show();
        Enter(typed);
        Click(button("btnOK"));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Values().SerTimeoutTicks, ticks);
    }
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(OptionsDialog, LeavingAWrongTimeOutWarnsAndKeepsTheFocus)
{
    Enter("0.4");
    QTest::keyClick(field(), Qt::Key_Tab);
    Settle();
    EXPECT_TRUE(field()->hasFocus());
    EXPECT_EQ(prompts.texts(), QStringList{kRangeWarning});
    EXPECT_EQ(prompts.shown[0].kind, TPromptKind::Warning);

    // Clicking OK is leaving the field too: one warning, and the dialog stays open.
    Click(button("btnOK"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(prompts.texts(), (QStringList{kRangeWarning, kRangeWarning}));

    // Enter presses OK without leaving the field: OK checks the field itself.
    Enter("25");
    QTest::keyClick(field(), Qt::Key_Return);
    Settle();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(prompts.shown.size(), 3);
}

TEST_F(OptionsDialog, CancelMayTakeTheFocusFromAWrongTimeOutWithoutAWarning)
{
    Enter("21");
    Click(button("btnCancel"));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

class OptionsFlow : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    ScriptedPrompts prompts;

    void Install(const QByteArray& ini)
    {
        QFile f(dir.filePath("config.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ini);
        f.close();
        CopyPanelFiles(dir.path());
    }
};

TEST_F(OptionsFlow, OkStoresTheOptionsAndAnyCloseEndsTheFirstRun)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Install("[Comms]\nSerTimeout=30\n");
        TdatViewer config(dir.path());
        if (ok)
            prompts.options.push_back(TOptionValues{8, true, true});
        else
            prompts.options.push_back(std::nullopt);
        EXPECT_EQ(EditOptions(config, prompts), ok);
        EXPECT_FALSE(config.FirstRun());
        EXPECT_EQ(config.SerTimeout(), ok ? 8 : 30);
        EXPECT_EQ(config.FastZellink(), ok);
        EXPECT_EQ(config.AllowSaveBlock(), ok);
    }
}

// On the first run the main window opens the options dialog as it is first shown; the options
// then take effect at once (reply time-out) and the next start opens it no more.
TEST_F(OptionsFlow, FirstRunOpensTheOptionsOnce)
{
    Install("[Comms]\nSerTimeout=20\n");
    {
        TdatViewer config(dir.path());
        TFrmMain window(config, prompts);
        prompts.options.push_back(TOptionValues{35, false, true});
        window.show();
        EXPECT_EQ(prompts.texts(), QStringList{kFirstRunCaption});
        EXPECT_FALSE(config.FirstRun());
        EXPECT_EQ(window.Link().ReplyTimeoutTicks(), 35);

        // "Options" in the Help menu opens it again, with its own caption.
        prompts.options.push_back(std::nullopt);
        QAction* options = window.findChild<QAction*>("mnuOptions");
        ASSERT_TRUE(options->isEnabled());
        options->trigger();
        EXPECT_EQ(prompts.texts(), (QStringList{kFirstRunCaption, "Options"}));
        EXPECT_EQ(window.Link().ReplyTimeoutTicks(), 35);
        window.close();
    }
    prompts.shown.clear();
    TdatViewer config(dir.path());
    TFrmMain window(config, prompts);
    window.show();
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(window.Link().ReplyTimeoutTicks(), 35);
}

// The program's prompts open the real dialog modally with the first-run caption.
TEST(OptionsPrompts, DialogPromptsRunTheRealDialog)
{
    TDialogPrompts real;
    QString caption;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmOptions*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        auto* field = dialog->findChild<TNumEdit*>("edtSerialTimeout");
        field->selectAll();
        QTest::keyClicks(field, "0.75");
        dialog->findChild<QCheckBox*>("cbAllowFastZellink")->setChecked(true);
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    });
    TOptionValues values{20, false, false};
    EXPECT_TRUE(real.OptionsDialog(values, kFirstRunCaption));
    EXPECT_EQ(caption, kFirstRunCaption);
    EXPECT_EQ(values, (TOptionValues{8, true, false}));
}

} // namespace
