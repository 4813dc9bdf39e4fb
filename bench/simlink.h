#pragma once
// The start of the benchmarks that time traffic on the emulated wire: n7sim as a process on a
// pseudo-terminal in `folder`, at `baud` with the wire's speed, and `link` connected to it. Says
// on standard error why, when it cannot.

#include <cstdio>

#include <QTemporaryDir>

#include "link/IOIface.h"
#include "link/linkengine.h"
#include "tests/common/simprocess.h"

inline bool ConnectToN7sim(const char* bench, const QTemporaryDir& folder, SimProcess& sim, TLinkEngine& link, int baud)
{
    const QString linkPath = folder.filePath(QStringLiteral("n7sim.tty"));
    if (!folder.isValid() || !sim.Start(linkPath, {"--baud", QString::number(baud)})) {
        std::fprintf(stderr, "%s: n7sim did not start (build the n7sim target)\n", bench);
        return false;
    }
    std::printf("simulator on %s\n", qPrintable(sim.DevicePath()));
    TConnectionSettings settings;
    settings.portName = linkPath;
    settings.baud = baud;
    if (!link.Connect(settings)) {
        std::fprintf(stderr, "%s: cannot open %s\n", bench, qPrintable(linkPath));
        return false;
    }
    return true;
}
