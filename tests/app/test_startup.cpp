// Start-up of the main window against real files in a temporary program folder, with scripted prompts.

#include <memory>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QToolBar>
#include <QtEndian>
#include <gtest/gtest.h>

#include "app/exceptionreporter.h"
#include "common/mainwindowfixture.h"
#include "common/ptypeer.h"
#include "link/inidocument.h"
#include "mimic/lumMimicDisp.h"

namespace {

const QString kTerminate = "The Application will terminate now";

class Startup : public MainWindowTest
{
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) { WriteFile(path(name), bytes); }
    QByteArray read(const QString& name) { return ReadFile(path(name)); }
    QStringList visibleTabs()
    {
        QStringList tabs;
        for (int i = 0; i < Pages()->count(); ++i)
            if (Pages()->isTabVisible(i))
                tabs << Pages()->widget(i)->objectName();
        return tabs;
    }
};

TEST_F(Startup, MissingIniEndsTheProgramWithoutWritingAFile)
{
    prompts.ExpectError("The Ini file for this Viewer is corrupt.");
    BuildWindow();
    EXPECT_TRUE(window->TerminateRequested());
    EndProgram();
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
    prompts.ExpectError("The Ini file for this Viewer is corrupt.");
    BuildWindow();
    EXPECT_TRUE(window->TerminateRequested());
    EndProgram();
    const QString reason = "The file \"" + path("config.ini") +
                           "\" is larger than 4 MB, too large for a settings or language file: it is not read.";
    EXPECT_EQ(prompts.texts(),
              QStringList{"The Ini file for this Viewer is corrupt.\r\n" + reason + "\r\n" + kTerminate});
    EXPECT_EQ(QFileInfo(path("config.ini")).size(), tooLarge);

    // A language file that large: English texts, after a word why, and the program goes on.
    prompts.shown.clear();
    Install("[Options]\nFirstRun=0\n[Language]\nCurrentLang=2\n");
    WriteSparseFile(LanguageFile(), "[TFrmMain]\nmnuExitGerman=&Beenden\n", tooLarge);
    OpenWindow();
    EXPECT_FALSE(window->TerminateRequested());
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0].kind, TPromptKind::Warning);
    EXPECT_TRUE(prompts.shown[0].text.contains(LanguageFile())) << prompts.shown[0].text.toStdString();
    EXPECT_TRUE(prompts.shown[0].text.endsWith("The program's texts stay in English."));
    EXPECT_EQ(Action("mnuExit")->text(), "&Exit");
    EXPECT_EQ(Action("ToolButton4")->text(), "&Connect"); // the built-in caption, not an empty one
    EXPECT_FALSE(Action("tbLang")->isVisible());
    EXPECT_EQ(QFileInfo(LanguageFile()).size(), tooLarge);
}

TEST_F(Startup, MissingPanelPictureEndsTheProgram)
{
    Install("[Images]\nInstrument=front.jpg\n", kConfigOnly);
    prompts.ExpectError("The Instrument image file for this Viewer is missing.");
    BuildWindow();
    EXPECT_TRUE(window->TerminateRequested());
    EXPECT_EQ(prompts.texts(), QStringList{"The Instrument image file for this Viewer is missing.\r\n" + kTerminate});
    // Start-up still ran to its end.
    EXPECT_EQ(Pages()->currentWidget()->objectName(), "TSDisplay");
}

TEST_F(Startup, EmptyIniStartsWithDefaultsAndWritesOnlyTheEndOfTheFirstRun)
{
    Install("");
    BuildWindow();
    EXPECT_FALSE(window->TerminateRequested());
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(window->windowTitle(), "V850 Viewer");
    prompts.options.push_back(std::nullopt);
    window->show();
    EXPECT_EQ(visibleTabs(), (QStringList{"TSDisplay", "TSLog"}));
    EXPECT_EQ(Pages()->indexOf(Child("TSDataStore")), -1);
    for (const char* name : {"mnuSetDateTime", "mnuStartSession", "mnuLock", "tbStartSession", "tbEndSession"})
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
    EXPECT_TRUE(Action("mnuExit")->isEnabled());
    // No language file in this folder: the button stays hidden and the built-in texts are used.
    EXPECT_FALSE(Action("tbLang")->isVisible());
    EXPECT_EQ(Action("ToolButton4")->text(), "&Connect");
    EXPECT_EQ(Action("ToolButton4")->toolTip(), "Connect to instrument");
    window->close();
    EndProgram();
    // A new installation opens the options dialog once; closing it is all that is written.
    EXPECT_EQ(prompts.texts(), QStringList{"New install: Please check the options below"});
    EXPECT_EQ(read("config.ini"), "[Options]\nFirstRun=0\n");
}

TEST_F(Startup, CaptionFollowsViewerNameEvenWhenEmpty)
{
    Install("[About]\nViewerName=\n");
    BuildWindow();
    EXPECT_EQ(window->windowTitle(), "");
}

TEST_F(Startup, LanguageToggleTranslatesAndPersists)
{
    Install("; my settings\r\n[Options]\r\nFirstRun=0\r\n[Language]\r\nCurrentLang=1\r\n");
    WriteFile(LanguageFile(), "[TFrmMain]\n"
                              "mnuExitGerman=&Beenden\n"
                              "mnuExitEnglish=&Exit\n"
                              "ToolButton4DCGerman=&Verbinden\n"
                              "ToolButton4DCEnglish=&Connect\n"
                              "ToolButton4DCHintGerman=Mit dem Gerät verbinden\n"
                              "ToolButton4DCHintEnglish=Connect to instrument\n");
    OpenWindow();
    EXPECT_TRUE(Action("tbLang")->isVisible());
    Action("tbLang")->trigger();
    EXPECT_EQ(Action("mnuExit")->text(), "&Beenden");
    EXPECT_EQ(Action("ToolButton4")->text(), "&Verbinden");
    EXPECT_EQ(Action("mnuConnect")->text(), "&Verbinden");
    Action("tbLang")->trigger();
    EXPECT_EQ(Action("mnuExit")->text(), "&Exit");
    Action("tbLang")->trigger();
    EndProgram();
    EXPECT_EQ(read("config.ini"), "; my settings\r\n[Options]\r\nFirstRun=0\r\n[Language]\r\nCurrentLang=2\r\n");

    // The next run starts in German.
    BuildWindow();
    EXPECT_EQ(Action("mnuExit")->text(), "&Beenden");
}

TEST_F(Startup, SmallerThanMinimumIsUndone)
{
    Install("[Options]\nFirstRun=0\n");
    OpenWindow();
    window->resize(200, 100);
    EXPECT_GE(window->width(), 640);
    EXPECT_GE(window->height(), 300);
}

// A copy of the panel picture whose frame header claims 20000 x 20000 pixels.
QByteArray HugePicture()
{
    QByteArray jpeg = ReadFile(QDir(qEnvironmentVariable("N7_BIN_DIR")).filePath("panel.jpg"));
    for (const char* frameMarker : {"\xFF\xC0", "\xFF\xC2"})
        if (const qsizetype at = jpeg.indexOf(frameMarker); at >= 0) {
            qToBigEndian<quint16>(20000, jpeg.data() + at + 5); // height, then width
            qToBigEndian<quint16>(20000, jpeg.data() + at + 7);
            return jpeg;
        }
    return {};
}

// Width, height and count of a pixel map header.
QByteArray MapHeader(qint32 width, qint32 height, qint32 count)
{
    QByteArray header(12, '\0');
    qToLittleEndian(width, header.data());
    qToLittleEndian(height, header.data() + 4);
    qToLittleEndian(count, header.data() + 8);
    return header;
}

// A damaged or renamed panel file beside the program: the box tells it once the window is up, and
// the program goes on (the panel without what failed) until File > Exit.
TEST_F(Startup, BadPanelFileIsToldAndTheProgramGoesOnUntilExit)
{
    struct Case
    {
        const char* file; // written with `bytes`, or removed when null
        std::optional<QByteArray> bytes;
        const char* picture; // the configured panel picture, a copy of ours unless it is `file`
        const char* told;    // part of the one message
        bool panelShown;     // the picture shows (without the LCD or keys)
    };
    const QByteArray random = QByteArray::fromHex("5be1c9a07f3312d8e4094cb6a1f07e2d9c55a3186b20f4d7");
    const Case cases[] = {
        {"N7_107.kb2", std::nullopt, "panel.jpg", "N7_107.kb2", true},
        {"N7_107.kb2", "", "panel.jpg", "is too short", true},
        {"N7_107.kb2", "\x10\0\0\0\x08", "panel.jpg", "is too short", true},
        {"N7_107.kb2", MapHeader(-5, 100, 10), "panel.jpg", "impossible size", true},
        {"N7_107.kb2", MapHeader(100000, 100000, 10), "panel.jpg", "impossible size", true},
        {"N7_107.kb2", MapHeader(100, 100, 1 << 30), "panel.jpg", "impossible size", true},
        {"p081_keys.kb2", std::nullopt, "panel.jpg", "p081_keys.kb2", true},
        {"p081_keys.kb2", "", "panel.jpg", "is too short", true},
        {"p081_keys.kb2", MapHeader(100, 100, -1), "panel.jpg", "impossible size", true},
        {"panel.jpg", "", "panel.jpg", "Cannot read the panel picture", false},
        {"panel.jpg", random, "panel.jpg", "Cannot read the panel picture", false},
        {"panel.jpg", HugePicture(), "panel.jpg", "Cannot read the panel picture", false},
        {"panel.png", std::nullopt, "panel.png", "Image format not recognised", false},
        {"panel", std::nullopt, "panel", "Image format not recognised", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + (c.bytes ? c.bytes->toHex().left(24).toStdString() : "missing"));
        MainWindowRig rig;
        rig.Install(QByteArray("[Options]\nFirstRun=0\n[Images]\nInstrument=") + c.picture);
        const QDir folder(rig.dir.path());
        if (QString(c.picture) != "panel.jpg") {
            ASSERT_TRUE(QFile::copy(folder.filePath("panel.jpg"), folder.filePath(c.picture)));
        }
        if (c.bytes) {
            WriteFile(folder.filePath(c.file), *c.bytes);
        } else if (QString(c.file) != c.picture) {
            ASSERT_TRUE(QFile::remove(folder.filePath(c.file)));
        }

        ScriptedPrompts& user = rig.prompts;
        user.boxesRunEventLoop = true; // what deleted widgets under a window being shown
        user.ExpectError(c.told);
        rig.BuildWindow();
        ASSERT_FALSE(rig.window->TerminateRequested());
        rig.window->show();
        ASSERT_TRUE(WaitUntil([&] { return !user.shown.isEmpty(); }));
        ASSERT_EQ(user.shown.size(), 1) << user.texts().join("|").toStdString();
        EXPECT_EQ(user.shown[0].kind, TPromptKind::Error);
        EXPECT_TRUE(user.shown[0].text.contains(c.told)) << user.shown[0].text.toStdString();

        EXPECT_TRUE(rig.window->isVisible());
        auto* mimic = rig.Child<TLumMimicDisp>("MimicDisplay");
        EXPECT_EQ(mimic->Renderer().Image().isNull(), !c.panelShown);
        EXPECT_FALSE(rig.window->grab().isNull());
        rig.Action("mnuExit")->trigger();
        EXPECT_FALSE(rig.window->isVisible());
        EXPECT_EQ(user.shown.size(), 1);
    }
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
