/*
 * Answers the session-control register and the whole-instrument commands. Handle routes six
 * registers and returns false for all others, so they are left to other handlers. A session read
 * reports "FF" or "01"; a write accepts only those two values and echoes them back. Every command
 * requires Execute and passes on to the instrument, with access-level checks for defaults and
 * factory settings.
 */
#include "sim/simsession.h"

#include "sim/siminstrument.h"

namespace {
constexpr quint32 kSessionOpen = 0xFF;
constexpr quint32 kSessionEnd = 0x01;
} // namespace

// True means the reply has been filled in, even if only with an error.
bool SimSession::Handle(const Tcommsobj& request, Tcommsobj& reply)
{
    switch (request.Register) {
    case kSessionControl:
        HandleSessionControl(request, reply);
        return true;
    case kSave:
    case kRestart:
    case kDefaults:
    case kFactory:
    case kMenuChanged:
        HandleCommand(request, reply);
        return true;
    default:
        return false;
    }
}

void SimSession::HandleSessionControl(const Tcommsobj& request, Tcommsobj& reply)
{
    if (request.Command == SimCommand::Read) {
        reply.DataText = m_instrument.SessionOpen() ? QStringLiteral("FF") : QStringLiteral("01");
        return;
    }
    // Any command other than Read or Write on session control is an illegal operation.
    if (request.Command != SimCommand::Write) {
        SimInstrument::SetError(reply, SimError::IllegalOperation);
        return;
    }
    const std::optional<quint32> value = SimInstrument::HexData(request, reply);
    if (!value)
        return;
    // "FF" opens the session and "01" ends it; any other value, such as "02", gives IllegalValue
    // and its data is not echoed.
    if (*value == kSessionOpen)
        m_instrument.OpenSession();
    else if (*value == kSessionEnd)
        m_instrument.EndSession();
    else
        return SimInstrument::SetError(reply, SimError::IllegalValue);
    reply.DataText = request.DataText;
}

void SimSession::HandleCommand(const Tcommsobj& request, Tcommsobj& reply)
{
    if (request.Command != SimCommand::Execute)
        return SimInstrument::SetError(reply, SimError::IllegalOperation);

    switch (request.Register) {
    case kSave:
        if (!m_instrument.Save())
            SimInstrument::SetError(reply, SimError::SaveFailed);
        break;
    case kRestart:
        m_instrument.Restart();
        break;
    case kDefaults:
        // Defaults need level 1 and factory settings level 2; the restore runs only when the check
        // passes.
        if (m_instrument.RequireLevel(1, reply))
            m_instrument.RestoreDefaults(false);
        break;
    case kFactory:
        if (m_instrument.RequireLevel(2, reply))
            m_instrument.RestoreDefaults(true);
        break;
    case kMenuChanged:
        // The menus are described afresh on every read, so the notice needs no work; its data must
        // still name a register.
        if (request.DataText.size() <= 4 && SimInstrument::HexData(request, reply))
            reply.DataText = request.DataText;
        else if (!reply.ErrorFlag)
            SimInstrument::SetError(reply, SimError::BadParameter);
        break;
    }
}
