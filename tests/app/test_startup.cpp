// Start-up of the main window against real files in a temporary program folder, with scripted prompts.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>

#include <memory>

#include "app/dmViewer.h"
#include "app/exceptionreporter.h"
#include "app/main.h"
#include "link/inidocument.h"
#include "common/programfiles.h"
#include "common/scriptedprompts.h"
#include "common/testfiles.h"

namespace {

const QString kTerminate = "The Application will terminate now";

class Startup : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    ScriptedPrompts prompts;

    QString path(const QString& name) const { return dir.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) { WriteFile(path(name), bytes); }
    QByteArray read(const QString& name) { return ReadFile(path(name)); }
    // A program folder with a config.ini and the panel picture it names.
    void installation(const QByteArray& ini)
    {
        write("config.ini", ini);
        CopyPanelFiles(dir.path());
    }
    QAction* action(TFrmMain& w, const char* name) { return w.findChild<QAction*>(name); }
    QStringList visibleTabs(TFrmMain& w)
    {
        QStringList tabs;
        for (int i = 0; i < w.Pages()->count(); ++i)
            if (w.Pages()->isTabVisible(i))
                tabs << w.Pages()->widget(i)->objectName();
        return tabs;
    }
};

TEST_F(Startup, MissingIniEndsTheProgramWithoutWritingAFile)
{
    {
        TdatViewer config(dir.path());
        TFrmMain window(config, prompts);
        EXPECT_TRUE(window.TerminateRequested());
    }
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].kind, TPromptKind::Error);
    EXPECT_EQ(prompts.shown[0].text, "The Ini file for this Viewer is corrupt.\r\n" + kTerminate);
    EXPECT_FALSE(QFile::exists(path("config.ini")));
}

// A config.ini or language file of many MB is no such file: refused with a reason, not read, not touched.
TEST_F(Startup, FilesTooLargeToReadAreRefusedAndLeftAlone)
{
    const qint64 tooLarge = IniDocument::kMaxFileBytes + 1;
    WriteSparseFile(path("config.ini"), "[Options]\nFirstRun=0\n", tooLarge);
    {
        TdatViewer config(dir.path());
        TFrmMain window(config, prompts);
        EXPECT_TRUE(window.TerminateRequested());
    }
    const QString reason = "The file \"" + path("config.ini") +
                           "\" is larger than 4 MB, too large for a settings or language file: it is not read.";
    EXPECT_EQ(prompts.texts(),
              QStringList{"The Ini file for this Viewer is corrupt.\r\n" + reason + "\r\n" + kTerminate});
    EXPECT_EQ(QFileInfo(path("config.ini")).size(), tooLarge);

    // A language file that large: English texts, after a word why, and the program goes on.
    prompts.shown.clear();
    installation("[Options]\nFirstRun=0\n[Language]\nCurrentLang=2\n");
    WriteSparseFile(path("test_startup.lang"), "[TFrmMain]\nmnuExitGerman=&Beenden\n", tooLarge);
    TdatViewer config(dir.path());
    TFrmMain window(config, prompts);
    window.show();
    EXPECT_FALSE(window.TerminateRequested());
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].kind, TPromptKind::Warning);
    EXPECT_TRUE(prompts.shown[0].text.contains(path("test_startup.lang"))) << prompts.shown[0].text.toStdString();
    EXPECT_TRUE(prompts.shown[0].text.endsWith("The program's texts stay in English."));
    EXPECT_EQ(action(window, "mnuExit")->text(), "&Exit");
    EXPECT_EQ(action(window, "ToolButton4")->text(), "&Connect"); // the built-in caption, not an empty one
    EXPECT_FALSE(action(window, "tbLang")->isVisible());
    EXPECT_EQ(QFileInfo(path("test_startup.lang")).size(), tooLarge);
}

TEST_F(Startup, MissingPanelPictureEndsTheProgram)
{
    write("config.ini", "[Images]\nInstrument=front.jpg\n");
    TdatViewer config(dir.path());
    TFrmMain window(config, prompts);
    EXPECT_TRUE(window.TerminateRequested());
    EXPECT_EQ(prompts.texts(), QStringList{"The Instrument image file for this Viewer is missing.\r\n" + kTerminate});
    // Start-up still ran to its end.
    EXPECT_EQ(window.Pages()->currentWidget()->objectName(), "TSDisplay");
}

TEST_F(Startup, EmptyIniStartsWithDefaultsAndWritesOnlyTheEndOfTheFirstRun)
{
    installation("");
    {
        TdatViewer config(dir.path());
        TFrmMain window(config, prompts);
        EXPECT_FALSE(window.TerminateRequested());
        EXPECT_TRUE(prompts.shown.isEmpty());
        EXPECT_EQ(window.windowTitle(), "V850 Viewer");
        prompts.options.push_back(std::nullopt);
        window.show();
        EXPECT_EQ(visibleTabs(window), (QStringList{"TSDisplay", "TSLog"}));
        EXPECT_EQ(window.Pages()->indexOf(window.findChild<QWidget*>("TSDataStore")), -1);
        for (const char* name : {"mnuSetDateTime", "mnuStartSession", "mnuLock", "tbStartSession", "tbEndSession"})
            EXPECT_FALSE(action(window, name)->isEnabled()) << name;
        EXPECT_TRUE(action(window, "mnuExit")->isEnabled());
        // No language file in this folder: the button stays hidden and the built-in texts are used.
        EXPECT_FALSE(action(window, "tbLang")->isVisible());
        EXPECT_EQ(action(window, "ToolButton4")->text(), "&Connect");
        EXPECT_EQ(action(window, "ToolButton4")->toolTip(), "Connect to instrument");
        window.close();
    }
    // A new installation opens the options dialog once; closing it is all that is written.
    EXPECT_EQ(prompts.texts(), QStringList{"New install: Please check the options below"});
    EXPECT_EQ(read("config.ini"), "[Options]\nFirstRun=0\n");
}

TEST_F(Startup, CaptionFollowsViewerNameEvenWhenEmpty)
{
    installation("[About]\nViewerName=\n");
    TdatViewer config(dir.path());
    TFrmMain window(config, prompts);
    EXPECT_EQ(window.windowTitle(), "");
}

TEST_F(Startup, LanguageToggleTranslatesAndPersists)
{
    installation("; my settings\r\n[Options]\r\nFirstRun=0\r\n[Language]\r\nCurrentLang=1\r\n");
    write("test_startup.lang", "[TFrmMain]\n"
                               "mnuExitGerman=&Beenden\n"
                               "mnuExitEnglish=&Exit\n"
                               "ToolButton4DCGerman=&Verbinden\n"
                               "ToolButton4DCEnglish=&Connect\n"
                               "ToolButton4DCHintGerman=Mit dem Gerät verbinden\n"
                               "ToolButton4DCHintEnglish=Connect to instrument\n");
    {
        TdatViewer config(dir.path());
        TFrmMain window(config, prompts);
        window.show();
        EXPECT_TRUE(action(window, "tbLang")->isVisible());
        action(window, "tbLang")->trigger();
        EXPECT_EQ(action(window, "mnuExit")->text(), "&Beenden");
        EXPECT_EQ(action(window, "ToolButton4")->text(), "&Verbinden");
        EXPECT_EQ(action(window, "mnuConnect")->text(), "&Verbinden");
        action(window, "tbLang")->trigger();
        EXPECT_EQ(action(window, "mnuExit")->text(), "&Exit");
        action(window, "tbLang")->trigger();
    }
    EXPECT_EQ(read("config.ini"), "; my settings\r\n[Options]\r\nFirstRun=0\r\n[Language]\r\nCurrentLang=2\r\n");

    // The next run starts in German.
    TdatViewer config(dir.path());
    TFrmMain window(config, prompts);
    EXPECT_EQ(action(window, "mnuExit")->text(), "&Beenden");
}

TEST_F(Startup, SmallerThanMinimumIsUndone)
{
    installation("[Options]\nFirstRun=0\n");
    TdatViewer config(dir.path());
    TFrmMain window(config, prompts);
    window.show();
    window.resize(200, 100);
    EXPECT_GE(window.width(), 640);
    EXPECT_GE(window.height(), 300);
}

TEST(ExceptionReporter, NeverStacksASecondBox)
{
    // A prompt that raises another exception while its box is open, as a nested event loop could.
    struct Reentrant : ScriptedPrompts
    {
        TExceptionReporter* reporter = nullptr;
        bool nestedShown = true;
        void Message(TPromptKind kind, const QString& text, const QString& caption) override
        {
            ScriptedPrompts::Message(kind, text, caption);
            if (shown.size() == 1)
                nestedShown = reporter->Report("second");
        }
    } prompts;
    TExceptionReporter reporter(prompts);
    prompts.reporter = &reporter;
    EXPECT_TRUE(reporter.Report("first"));
    EXPECT_FALSE(prompts.nestedShown);
    EXPECT_EQ(prompts.texts(), QStringList{"first"});
    // Once the box is closed, the next exception is shown again.
    EXPECT_TRUE(reporter.Report("third"));
    EXPECT_EQ(prompts.texts(), (QStringList{"first", "third"}));
}

} // namespace
