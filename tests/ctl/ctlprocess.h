#pragma once
// n7ctl as a process in a program folder of its own (its config.ini and the language file beside
// it), run while this test's event loop keeps serving whatever instrument it talks to.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/ptypeer.h"
#include "common/testfiles.h"

struct CtlResult
{
    int code = -1;
    QString out;
    QString err;
};

class CtlProgram
{
public:
    // `config` is the text of config.ini beside the program; without it there is none.
    explicit CtlProgram(const QByteArray& config = {})
    {
        const QDir built(qEnvironmentVariable("N7_BIN_DIR"));
        for (const char* name : {"n7ctl", "n7viewer.lang"})
            EXPECT_TRUE(QFile::copy(built.filePath(name), Path(name))) << name;
        QFile::setPermissions(Path("n7ctl"), QFile::permissions(built.filePath("n7ctl")));
        if (!config.isEmpty())
            WriteFile(Path("config.ini"), config);
    }

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // Starts n7ctl with `args`; standard input is closed (no terminal).
    void Start(const QStringList& args)
    {
        m_process.start(Path("n7ctl"), args);
        m_process.closeWriteChannel();
    }
    QProcess& Process() { return m_process; }
    CtlResult Finish(int ms = 30000)
    {
        EXPECT_TRUE(WaitUntil([this] { return m_process.state() == QProcess::NotRunning; }, ms));
        return {m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1,
                QString::fromLocal8Bit(m_process.readAllStandardOutput()),
                QString::fromLocal8Bit(m_process.readAllStandardError())};
    }
    CtlResult Run(const QStringList& args, int ms = 30000)
    {
        Start(args);
        return Finish(ms);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};
