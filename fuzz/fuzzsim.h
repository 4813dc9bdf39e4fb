// The device model wired to the simulated instrument, for seeds: it reads the full setup menu,
// and each reply's data (or its absence) is noted in the order the requests went out.
#pragma once

#include <QByteArray>
#include <QString>

#include "device/device.h"
#include "device/menutree.h"
#include "link/comms.h"
#include "sim/siminstrument.h"

// One line per request in a device model fuzz input: the reply's data, "!" and the data of an
// error reply, "~" alone for no reply, or "~" and a whole reply text.
namespace FuzzReplyLine {
inline constexpr char kError = '!';
inline constexpr char kRaw = '~';
} // namespace FuzzReplyLine

struct TFuzzSimMenu
{
    SimInstrument sim;
    TDevice device;
    TMenuTree tree;
    QByteArray replies; // the lines of a device model fuzz input

    TFuzzSimMenu()
    {
        sim.OpenLevel(2);
        device.SetFullAccess(true);
        device.SetOnExchange([this](const QString& line) { return Transact(line); });
        device.BuildMenuRoot(tree, 0x0011, true, QStringLiteral("FULL SETUP"));
    }

private:
    QString Transact(const QString& line)
    {
        Tcommsobj request;
        request.Parse(line);
        const std::optional<QString> text = sim.HandleMessage(request.Format());
        Tcommsobj reply;
        if (!text || !reply.Parse(*text) || reply.Register != request.Register) {
            replies += QByteArray(1, FuzzReplyLine::kRaw) + '\n';
            return {};
        }
        if (reply.ErrorFlag)
            replies += FuzzReplyLine::kError;
        replies += reply.DataText.toLatin1() + '\n';
        return reply.Format();
    }
};
