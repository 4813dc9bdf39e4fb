#pragma once
// n7ctl's commands, each on the same logic as n7viewer: the settings file writer and loader, the
// data store's upload, loader and extraction, the weight logger, the link's raw lines. Each
// returns its exit code (CtlExit) and has told the user why when it failed.

#include <memory>

#include <QString>

#include "ctl/ctlinstrument.h"
#include "ctl/ctloptions.h"

class TCtlOutput;
class TCtlPrompts;

class TCtlCommands
{
public:
    inline static const QString kNoReply = QStringLiteral("Instrument not responding");

    TCtlCommands(const CtlOptions& options, const TCtlConnection& connection, const QString& dataDir,
                 TCtlOutput& output, TCtlPrompts& prompts);
    ~TCtlCommands();

    int Run();

private:
    // Connects and checks that the instrument is one we serve.
    bool Connect();

    int Identify();
    int Raw();
    int Backup();
    int Diff();
    int DiffFiles();
    int Restore();
    int Log();
    int DataStoreUpload();
    int DataStoreVerify();
    int DataStoreExtract();
    int Find();

    const CtlOptions& m_options;
    const TCtlConnection& m_connection;
    const QString m_dataDir;
    TCtlOutput& m_output;
    TCtlPrompts& m_prompts;
    std::unique_ptr<TCtlInstrument> m_instrument;
};
