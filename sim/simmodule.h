#pragma once
// A part of the simulated instrument that serves a group of registers (identity, access, menu,
// calibration, data store, ...). The instrument asks each module in turn until one answers.

#include <QJsonObject>
#include <QtGlobal>

#include "link/comms.h"

class SimInstrument;

class SimModule
{
public:
    explicit SimModule(SimInstrument& instrument) : m_instrument(instrument) {}
    virtual ~SimModule() = default;

    // Answers a request for a register this module serves by filling `reply` (register, data text,
    // error flag and bits); returns false when the register is not this module's.
    virtual bool Handle(const Tcommsobj& request, Tcommsobj& reply) = 0;
    // The instrument's clock moved on to `nowMs` (busy phases, time-outs, sampling).
    virtual void Advance(qint64 nowMs) { Q_UNUSED(nowMs); }
    // The instrument restarts (power cycle or reset command): drop working states such as key modes.
    virtual void Restart() {}
    // Settings, defaults and the state file. SaveState adds the module's own key(s) to the one state
    // object shared by all modules; LoadState reads them back and keeps its values for missing keys.
    virtual void RestoreDefaults(bool factory) { Q_UNUSED(factory); }
    virtual void SaveState(QJsonObject& state) const { Q_UNUSED(state); }
    virtual void LoadState(const QJsonObject& state) { Q_UNUSED(state); }

protected:
    SimInstrument& m_instrument;
};
