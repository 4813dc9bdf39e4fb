#pragma once
// The main window of a test, set up as an installation has it: a program folder of its own with
// config.ini (and, as the test asks, our panel files and the shipped language file beside it), the
// scripted user, the simulated instrument where the test starts one (in process behind a
// pseudo-terminal, or n7sim as a process on its own), and the window with a short tick. MainWindowRig is one such
// set-up (a table of cases builds one per case); MainWindowTest is the GoogleTest fixture made of it. Test targets that
// use it link app_ui and n7sim_model and depend on panel_files and n7viewer_lang.

#include <memory>

#include <QAction>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "app/dmViewer.h"
#include "app/main.h"
#include "common/programfiles.h"
#include "common/scriptedprompts.h"
#include "common/simonpty.h"
#include "common/simprocess.h"
#include "common/testfiles.h"
#include "link/linkengine.h"

// `Prompts`: the scripted user, or a test's own kind of it.
template <class Prompts = ScriptedPrompts> class MainWindowRigOf
{
public:
    static constexpr int kShortTickMs = 10;
    static constexpr int kProgramTickMs = 100; // the program's own tick

    // What lies beside config.ini.
    enum Files : unsigned { kConfigOnly = 0, kPanelFiles = 1, kLanguageFile = 2 };

    // config.ini with `ini`, and `files` beside it.
    void Install(const QByteArray& ini, unsigned files = kPanelFiles)
    {
        WriteFile(dir.filePath("config.ini"), ini);
        if (files & kPanelFiles)
            CopyPanelFiles(dir.path());
        if (files & kLanguageFile) {
            QFile::remove(LanguageFile());
            ASSERT_TRUE(QFile::copy(ShippedLanguageFile(), LanguageFile()));
        }
    }
    // The language file the program reads: beside it, named after it.
    QString LanguageFile() const
    {
        return dir.filePath(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + ".lang");
    }

    // The simulated instrument, with `seed`, behind a pseudo-terminal.
    void StartInstrument(quint32 seed, const SimLinkOptions& options = SimOnPty::Fast())
    {
        instrument = std::make_unique<SimInstrument>(seed);
        sim = std::make_unique<SimOnPty>(*instrument, options);
    }
    // n7sim with `args`, serving the link "n7.link" in the folder.
    void StartN7sim(const QStringList& args = {})
    {
        n7sim = std::make_unique<SimProcess>();
        ASSERT_TRUE(n7sim->Start(dir.filePath("n7.link"), args));
    }

    // The program starts on the folder; OpenWindow also shows its window.
    void BuildWindow(int tickMs = kShortTickMs)
    {
        config = std::make_unique<TdatViewer>(dir.path());
        window = std::make_unique<TFrmMain>(*config, prompts, nullptr, tickMs);
    }
    void OpenWindow(int tickMs = kShortTickMs)
    {
        BuildWindow(tickMs);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // The program ends: its window and its configuration go (and write what they write).
    void EndProgram()
    {
        window.reset();
        config.reset();
    }

    // The user will pick `port` in the connection dialog: the simulated instrument's by default.
    void ScriptConnection(const QString& port = {})
    {
        TConnectionSettings settings;
        settings.portName = !port.isEmpty() ? port : sim ? sim->peer.SlavePath() : n7sim->DevicePath();
        prompts.connections.push_back(settings);
    }
    // Connect with the tool button, to `port` as above.
    void Connect(const QString& port = {})
    {
        ScriptConnection(port);
        Action("ToolButton4")->trigger();
        ASSERT_TRUE(Link().IsConnected()) << prompts.texts().join("|").toStdString();
    }
    // A setup session on the `menu` chosen, with `passcode` typed.
    void StartSession(const TReadSettingsChoice& menu, const QString& passcode)
    {
        prompts.readSettings.push_back(menu);
        prompts.passcodes.push_back(passcode);
        Action("tbStartSession")->trigger();
    }

    QAction* Action(const char* name) const { return window->findChild<QAction*>(name); }
    template <class T = QWidget> T* Child(const char* name) const { return window->findChild<T*>(name); }
    TLinkEngine& Link() const { return window->Link(); }
    QTabWidget* Pages() const { return window->Pages(); }
    // The captions of the tabs shown, in order.
    QStringList Tabs() const
    {
        QStringList tabs;
        for (int i = 0; i < Pages()->count(); ++i)
            if (Pages()->isTabVisible(i))
                tabs << Pages()->tabText(i);
        return tabs;
    }

    // Declared so that the window goes first, before the user and the instrument it talks to.
    QTemporaryDir dir;
    std::unique_ptr<SimInstrument> instrument;
    std::unique_ptr<SimOnPty> sim;
    std::unique_ptr<SimProcess> n7sim;
    Prompts prompts;
    std::unique_ptr<TdatViewer> config;
    std::unique_ptr<TFrmMain> window;
};

template <class Prompts = ScriptedPrompts>
class MainWindowTestOf : public testing::Test, public MainWindowRigOf<Prompts>
{
};

using MainWindowRig = MainWindowRigOf<>;
using MainWindowTest = MainWindowTestOf<>;
