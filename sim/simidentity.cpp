/*
 * Answers the identity registers over the link and keeps the serial number and region in the state
 * file. Handle picks the value for the register first, so an unknown register is left for the next
 * module. Only then does it check the command: a read gets the value, and any other command on a
 * known register gets an illegal-operation error.
 */
#include "sim/simidentity.h"

#include "sim/simdisplay.h"
#include "sim/siminstrument.h"

QString SimIdentity::ModelName() const
{
    const SimDisplay* display = m_instrument.Module<SimDisplay>();
    return display ? display->ModelName() : QStringLiteral("N7-107");
}

bool SimIdentity::Handle(const Tcommsobj& request, Tcommsobj& reply)
{
    QString value;
    switch (request.Register) {
    case kCommsType:
        value = QStringLiteral("00");
        break;
    case kModelName:
        value = ModelName();
        break;
    case kSoftwareVersion:
        value = m_version;
        break;
    case kSerialNumber:
        value = SimInstrument::Hex(m_serial);
        break;
    case kTokenVersion:
        value = m_tokenVersion;
        break;
    case kRegion:
        value = m_region;
        break;
    default:
        return false;
    }
    if (request.Command == SimCommand::Read || request.Command == SimCommand::ReadFormatted) {
        // A formatted read of the serial number gives it in decimal and any other read gives
        // unpadded upper-case hexadecimal. For example, serial 20261234 reads as "1352972".
        reply.DataText = request.Register == kSerialNumber && request.Command == SimCommand::ReadFormatted
                             ? QString::number(m_serial)
                             : value;
    } else {
        SimInstrument::SetError(reply, SimError::IllegalOperation);
    }
    return true;
}

void SimIdentity::SaveState(QJsonObject& state) const
{
    state[QStringLiteral("identity")] = QJsonObject{
        {QStringLiteral("serial"), static_cast<qint64>(m_serial)},
        {QStringLiteral("region"), m_region},
    };
}

void SimIdentity::LoadState(const QJsonObject& state)
{
    const QJsonObject identity = state.value(QStringLiteral("identity")).toObject();
    // The default of -1 makes a missing or non-integer serial fail the range check, so only a
    // value that fits in 32 unsigned bits replaces the current one.
    const qint64 serial = identity.value(QStringLiteral("serial")).toInteger(-1);
    if (serial >= 0 && serial <= 0xFFFFFFFFLL)
        m_serial = static_cast<quint32>(serial);
    const QString region = identity.value(QStringLiteral("region")).toString();
    // Any region that is not exactly two characters keeps the current code.
    if (region.size() == 2)
        m_region = region;
}
