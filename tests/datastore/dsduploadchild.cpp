// A program that uploads until it is killed: the data store of the instrument at argv[2] into the
// program folder argv[1], one short upload after another, each cancelled after 1 to 4 records
// (drawn from the seed argv[3]). It prints "ready" once connected and "record" at each record.

#include <cstdio>
#include <random>

#include <QCoreApplication>
#include <QLoggingCategory>

#include "common/scriptedprompts.h"
#include "datastore/dsdupload.h"
#include "device/device.h"
#include "device/menutree.h"
#include "device/session.h"
#include "link/linkengine.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    QLoggingCategory::setFilterRules("n7.datastore.debug=false");
    ScriptedPrompts prompts;
    prompts.errorBoxesChecked = false;
    TLinkEngine engine(prompts, 10);
    TDevice device;
    TMenuTree tree;
    TInstrumentSession session(engine, device, tree, prompts);
    TConnectionSettings settings;
    settings.portName = QString::fromLocal8Bit(argv[2]);
    if (!engine.Connect(settings))
        return 1;
    device.SetOnExchange([&](const QString& text) { return engine.TransactMessage(text); });

    TDsdUpload upload(engine, device, session, prompts);
    TDsdUpload::Options options;
    options.programDir = QString::fromLocal8Bit(argv[1]);
    std::mt19937 random(std::stoul(argv[3]));
    prompts.progress.onUpdate = [](int) {
        std::printf("record\n");
        std::fflush(stdout);
    };
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        prompts.progress.cancelAfterUpdates = 1 + int(random() % 4);
        prompts.progress.updates.clear();
        upload.Run(options);
    }
}
