#pragma once
// The main window of a benchmark, set up as an installation has it: a program folder of its own
// with our panel files beside config.ini (a short reply time-out: the benchmark's peer answers
// little, so the identity read after connecting ends soon), the scripted user, and the window
// shown and connected to the serial port the benchmark's peer serves.

#include <cstdio>
#include <memory>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include "app/dmViewer.h"
#include "app/main.h"
#include "link/linkengine.h"
#include "tests/common/ptypeer.h"
#include "tests/common/scriptedprompts.h"

class BenchWindow
{
public:
    // False, with the reason on standard error under `benchName`, when the window could not be
    // opened or connected.
    bool Open(const char* benchName, const QString& portPath, const QSize& size)
    {
        const QDir built(QCoreApplication::applicationDirPath());
        for (const char* name : {"panel.jpg", "N7_107.kb2", "N7_110.kb2", "p081_keys.kb2"})
            if (!QFile::copy(built.filePath(name), m_dir.filePath(name))) {
                std::fprintf(stderr, "%s: %s is missing beside the program\n", benchName, name);
                return false;
            }
        QFile ini(m_dir.filePath("config.ini"));
        if (!ini.open(QIODevice::WriteOnly) ||
            ini.write("[Options]\nFirstRun=0\n[Comms]\nSerTimeout=3\n[Images]\nInstrument=panel.jpg\n") < 0)
            return false;
        ini.close();
        m_config = std::make_unique<TdatViewer>(m_dir.path());
        m_window = std::make_unique<TFrmMain>(*m_config, prompts);
        m_window->resize(size);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return false;
        TConnectionSettings settings;
        settings.portName = portPath;
        prompts.connections.push_back(settings);
        m_window->findChild<QAction*>("ToolButton4")->trigger();
        if (!m_window->Link().IsConnected() ||
            !WaitUntil([&] { return m_window->Link().WaitState() == TWaitState::Idle; })) {
            std::fprintf(stderr, "%s: no connection: %s\n", benchName, qPrintable(prompts.texts().join("; ")));
            return false;
        }
        return true;
    }
    TFrmMain& Window() const { return *m_window; }

    ScriptedPrompts prompts;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TdatViewer> m_config;
    std::unique_ptr<TFrmMain> m_window; // last: it goes first
};
