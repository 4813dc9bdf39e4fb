#pragma once
// The device model's exchange function served by the in-process simulated instrument, handing
// back what the link engine hands back: the reply line for the request's register (an error reply
// included), or empty text when no reply for that register comes.

#include <map>

#include <QString>

#include "device/device.h"
#include "link/comms.h"
#include "sim/siminstrument.h"

class SimExchange
{
public:
    SimInstrument sim;
    int requests = 0;
    std::map<int, int> byCommand; // command -> requests sent

    explicit SimExchange(TDevice& device)
    {
        device.SetOnExchange([this](const QString& line) { return Transact(line); });
    }

    int Sent(std::initializer_list<int> commands) const
    {
        int n = 0;
        for (int c : commands) {
            const auto it = byCommand.find(c);
            n += it == byCommand.end() ? 0 : it->second;
        }
        return n;
    }
    void ResetCounts()
    {
        requests = 0;
        byCommand.clear();
    }

private:
    QString Transact(const QString& line)
    {
        Tcommsobj request;
        request.Parse(line);
        ++requests;
        ++byCommand[request.Command];
        const std::optional<QString> replyText = sim.HandleMessage(request.Format());
        Tcommsobj reply;
        if (!replyText || !reply.Parse(*replyText) || reply.Register != request.Register)
            return {};
        return reply.Format();
    }
};
