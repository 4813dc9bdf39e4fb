/*
 * Simulates passcode-guarded access levels: each level has an entry register that opens or closes
 * it and a register that reads or changes its passcode. Handle picks one of these two paths by
 * register number. Every change to the passcode array is followed by PublishGuards, so the
 * instrument's guarded flags match it. Passcodes survive a default-settings restore, are reset
 * only by a factory restore, and are saved as a JSON array of numbers.
 */
#include "sim/simaccess.h"

#include <QJsonArray>

#include "sim/siminstrument.h"

SimAccess::SimAccess(SimInstrument& instrument) : SimModule(instrument)
{
    PublishGuards();
}

bool SimAccess::Handle(const Tcommsobj& request, Tcommsobj& reply)
{
    // Registers are matched level by level. A request for any other register returns false so
    // another module can take it.
    for (int level = 0; level < SimInstrument::kLevelCount; ++level) {
        if (request.Register == EntryRegister(level)) {
            HandleEntry(level, request, reply);
            return true;
        }
        if (request.Register == PasscodeRegister(level)) {
            // Menu descriptions of the passcode items belong to the menu module.
            if (request.Command != SimCommand::Read && request.Command != SimCommand::ReadFormatted &&
                request.Command != SimCommand::Write)
                return false;
            HandlePasscodeSetting(level, request, reply);
            return true;
        }
    }
    return false;
}

void SimAccess::HandleEntry(int level, const Tcommsobj& request, Tcommsobj& reply)
{
    if (request.Command == SimCommand::Read) {
        // Only an open level answers "1"; otherwise the reply is left as RequireLevel set it.
        if (m_instrument.RequireLevel(level, reply))
            reply.DataText = QStringLiteral("1");
        return;
    }
    if (request.Command != SimCommand::Write) {
        SimInstrument::SetError(reply, SimError::IllegalOperation);
        return;
    }
    // The passcode arrives as hexadecimal data. If HexData yields nothing, the reply is returned
    // as HexData left it.
    const std::optional<quint32> passcode = SimInstrument::HexData(request, reply);
    if (!passcode)
        return;
    if (Accepts(level, *passcode)) {
        m_instrument.OpenLevel(level);
        reply.DataText = request.DataText;
    } else {
        m_instrument.CloseLevel(level);
        SimInstrument::SetError(reply, SimError::AccessDenied);
    }
}

bool SimAccess::Accepts(int level, quint32 passcode) const
{
    // An unguarded level accepts any passcode, so any write opens it.
    if (m_passcodes.at(level) == 0)
        return true;
    // A higher level's passcode opens a lower level too.
    for (int l = level; l < SimInstrument::kLevelCount; ++l) {
        // The zero test keeps an unguarded higher level from matching a typed 0. With the defaults
        // {0, 1111, 1234}, level 1 accepts 1111 or 1234, and level 2 accepts only 1234.
        if (m_passcodes.at(l) != 0 && m_passcodes.at(l) == passcode)
            return true;
    }
    return false;
}

void SimAccess::HandlePasscodeSetting(int level, const Tcommsobj& request, Tcommsobj& reply)
{
    // Reading or changing a passcode needs its own level to be open.
    if (!m_instrument.RequireLevel(level, reply))
        return;
    if (request.Command == SimCommand::Write) {
        // A passcode of 0 is allowed and removes the level's guard.
        const std::optional<quint32> passcode = SimInstrument::HexDataInRange(request, reply, 0, kMaxPasscode);
        if (!passcode)
            return;
        SetPasscode(level, *passcode);
        m_instrument.MarkChanged();
    }
    // A Write also answers with the stored value. ReadFormatted gives decimal text such as "1234";
    // the other commands give the hexadecimal form.
    reply.DataText = request.Command == SimCommand::ReadFormatted ? QString::number(m_passcodes.at(level))
                                                                  : SimInstrument::Hex(m_passcodes.at(level));
}

void SimAccess::SetPasscode(int level, quint32 passcode)
{
    m_passcodes.at(level) = passcode;
    PublishGuards();
}

void SimAccess::PublishGuards()
{
    for (int level = 0; level < SimInstrument::kLevelCount; ++level)
        m_instrument.SetLevelGuarded(level, m_passcodes.at(level) != 0);
}

void SimAccess::RestoreDefaults(bool factory)
{
    // Default settings keep the passcodes; only factory settings bring back the delivered ones.
    if (!factory)
        return;
    // Replaces all three passcodes and republishes the guards to match them.
    m_passcodes = kDefaultPasscodes;
    PublishGuards();
}

void SimAccess::SaveState(QJsonObject& state) const
{
    QJsonArray passcodes;
    for (const quint32 p : m_passcodes)
        passcodes.append(static_cast<qint64>(p));
    state[QStringLiteral("passcodes")] = passcodes;
}

void SimAccess::LoadState(const QJsonObject& state)
{
    const QJsonArray passcodes = state.value(QStringLiteral("passcodes")).toArray();
    // A missing array, or one of the wrong length, leaves every passcode untouched.
    if (passcodes.size() != SimInstrument::kLevelCount)
        return;
    for (int level = 0; level < SimInstrument::kLevelCount; ++level) {
        // A non-numeric entry reads as -1 and, like a value above kMaxPasscode, keeps that level's
        // current passcode.
        const qint64 p = passcodes.at(level).toInteger(-1);
        if (p >= 0 && p <= kMaxPasscode)
            m_passcodes.at(level) = static_cast<quint32>(p);
    }
    PublishGuards();
}
