#pragma once
// Talking to a simulated instrument in request texts, as the program words them. Wire constants
// are restated here rather than taken from the code under test.

#include <QString>
#include <gtest/gtest.h>

#include "link/comms.h"
#include "sim/siminstrument.h"

// The reply to one request text; fails the test when there is none or it names another register.
inline Tcommsobj Ask(SimInstrument& sim, const QString& request)
{
    Tcommsobj reply;
    const std::optional<QString> text = sim.HandleMessage(request);
    EXPECT_TRUE(text.has_value()) << "no reply to " << request.toStdString();
    if (text) {
        EXPECT_TRUE(reply.Parse(*text)) << text->toStdString();
    }
    Tcommsobj asked;
    asked.Parse(request);
    EXPECT_EQ(reply.Register, asked.Register) << "the reply names another register: " << request.toStdString();
    EXPECT_EQ(reply.Command, asked.Command) << request.toStdString();
    return reply;
}

// The error bits of the reply, or 0 for a plain reply.
inline quint32 ErrorOf(SimInstrument& sim, const QString& request)
{
    const Tcommsobj reply = Ask(sim, request);
    return reply.ErrorFlag ? reply.DataValue : 0;
}

inline QString DataOf(SimInstrument& sim, const QString& request)
{
    const Tcommsobj reply = Ask(sim, request);
    EXPECT_FALSE(reply.ErrorFlag) << request.toStdString() << " refused with " << reply.DataText.toStdString();
    return reply.DataText;
}

// Moves the instrument's clock on in 10 ms steps, as the running simulator's timer does.
inline void Wait(SimInstrument& sim, qint64 ms)
{
    const qint64 end = sim.NowMs() + ms;
    while (sim.NowMs() < end)
        sim.Advance(std::min(end, sim.NowMs() + 10));
}
