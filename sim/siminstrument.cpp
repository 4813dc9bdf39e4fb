/*
 * Routes each parsed request through the fitted modules in the order they were added, and turns
 * the first module's answer, or a not-implemented error, into reply text. Advance moves a clock
 * that only goes forward, ends a setup session left without a refresh too long, and then lets
 * every module advance. Passcode levels are kept as one highest open level plus a guard flag per
 * level. Messages overlay the held display text until their end time passes on that clock.
 */
#include "sim/siminstrument.h"

#include <algorithm>

#include "link/texthelpers.h"
#include "sim/simaccess.h"
#include "sim/simcalibration.h"
#include "sim/simclock.h"
#include "sim/simdatastore.h"
#include "sim/simdisplay.h"
#include "sim/simidentity.h"
#include "sim/simkeys.h"
#include "sim/simloadcell.h"
#include "sim/simlogging.h"
#include "sim/simmenu.h"
#include "sim/simsession.h"

SimInstrument::SimInstrument(quint32 seed, int dataStoreRecords) : m_random(seed), m_dataStoreRecords(dataStoreRecords)
{
    // Order matters only where two modules share a register: the first that answers wins.
    Add<SimIdentity>();
    Add<SimAccess>();
    Add<SimSession>();
    Add<SimClock>();
    Add<SimDisplay>();
    Add<SimKeys>();
    Add<SimLoadCell>();
    Add<SimCalibration>();
    Add<SimLogging>();
    Add<SimDataStore>();
    Add<SimMenu>(); // last: it hands its settings to the modules above
}

SimInstrument::~SimInstrument() = default;

void SimInstrument::AddModule(std::unique_ptr<SimModule> module)
{
    m_modules.push_back(std::move(module));
}

std::optional<QString> SimInstrument::HandleMessage(const QString& text)
{
    Tcommsobj request;
    if (!request.Parse(text))
        return std::nullopt; // not a message: a real instrument cannot even tell which register to refuse

    // The reply starts as a copy of the request so register and command are echoed back. Error
    // flag and data are cleared so a module fills in only what it answers.
    Tcommsobj reply = request;
    reply.ErrorFlag = false;
    reply.DataText.clear();
    reply.DataValue = 0;

    bool handled = false;
    // A module that owns the register returns true even when it answers with an error, so the
    // search stops there and never reaches a later module.
    for (auto& module : m_modules) {
        if (module->Handle(request, reply)) {
            handled = true;
            break;
        }
    }
    if (!handled)
        SetError(reply, SimError::NotImplemented);
    return reply.Format();
}

void SimInstrument::Advance(qint64 nowMs)
{
    if (nowMs < m_nowMs)
        return; // the clock never runs backwards
    m_nowMs = nowMs;
    // The time-out is checked before the modules advance, so they already see the levels closed.
    CheckSessionTimeout();
    for (auto& module : m_modules)
        module->Advance(nowMs);
}

bool SimInstrument::LevelOpen(int level) const
{
    // Example: with m_openLevel at 1, levels 0 and 1 are open, and level 2 is open only if its
    // guard is off. A level outside 0..2 is never open.
    return level >= 0 && level < kLevelCount && (m_openLevel >= level || !m_levelGuarded[level]);
}

void SimInstrument::SetLevelGuarded(int level, bool guarded)
{
    if (level >= 0 && level < kLevelCount)
        m_levelGuarded[level] = guarded;
}

void SimInstrument::OpenLevel(int level)
{
    if (level < 0 || level >= kLevelCount)
        return;
    // Opening a lower level never lowers the highest open one. It also clears the time-out mark,
    // so a later denial stops reporting the time-out.
    if (level > m_openLevel)
        m_openLevel = level;
    m_sessionTimedOut = false;
}

void SimInstrument::CloseLevel(int level)
{
    // Example: with level 2 open, CloseLevel(1) leaves only level 0 open. Closing a level above
    // the highest open one changes nothing.
    if (m_openLevel >= level)
        m_openLevel = level - 1;
}

void SimInstrument::CloseLevels()
{
    m_openLevel = -1;
}

bool SimInstrument::RequireLevel(int level, Tcommsobj& reply) const
{
    if (LevelOpen(level))
        return true;
    // After a time-out the technician learns why access went away, not only that it did.
    SetError(reply, SimError::AccessDenied | (m_sessionTimedOut ? SimError::SessionTimedOut : 0));
    return false;
}

void SimInstrument::OpenSession()
{
    m_sessionOpen = true;
    m_sessionTimedOut = false;
    m_lastSessionMs = m_nowMs;
}

void SimInstrument::EndSession()
{
    m_sessionOpen = false;
}

void SimInstrument::CheckSessionTimeout()
{
    // Example: a session refreshed at 10000 ms ends at the first Advance to 40000 ms or later.
    if (!m_sessionOpen || m_nowMs - m_lastSessionMs < kSessionTimeoutMs)
        return;
    m_sessionOpen = false;
    m_sessionTimedOut = true;
    CloseLevels();
    ShowMessage(QStringLiteral("t-out"));
}

QString SimInstrument::DisplayText() const
{
    return m_nowMs < m_messageUntilMs ? m_messageText : m_displayText;
}

void SimInstrument::ShowMessage(const QString& text, qint64 durationMs, quint32 annunciators)
{
    m_messageText = text;
    m_messageUntilMs = m_nowMs + durationMs;
    m_messageAnnunciators = annunciators;
}

quint32 SimInstrument::Annunciators() const
{
    return m_nowMs < m_messageUntilMs ? m_messageAnnunciators : 0;
}

bool SimInstrument::Save()
{
    // Levels close even when the store fails. With no store set, the save counts as done and the
    // changed mark clears.
    CloseLevels();
    if (m_store && !m_store(SaveState()))
        return false;
    m_changed = false;
    return true;
}

void SimInstrument::Restart()
{
    CloseLevels();
    EndSession();
    m_sessionTimedOut = false;
    for (auto& module : m_modules)
        module->Restart();
    // The greeting is shown after the modules restart, so it overlays whatever display text they
    // set.
    ShowMessage(QStringLiteral("n7"), 2000);
}

void SimInstrument::RestoreDefaults(bool factory)
{
    for (auto& module : m_modules)
        module->RestoreDefaults(factory);
    MarkChanged();
}

QJsonObject SimInstrument::SaveState() const
{
    QJsonObject state;
    for (const auto& module : m_modules)
        module->SaveState(state);
    return state;
}

void SimInstrument::LoadState(const QJsonObject& state)
{
    for (auto& module : m_modules)
        module->LoadState(state);
}

bool SimInstrument::TakeChanged()
{
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}

void SimInstrument::SetError(Tcommsobj& reply, quint32 bits)
{
    reply.ErrorFlag = true;
    reply.DataValue = bits;
    // The data text is always four hexadecimal digits. For example, AccessDenied together with
    // SessionTimedOut gives "1010".
    reply.DataText = Hex(bits, 4);
}

std::optional<quint32> SimInstrument::HexData(const Tcommsobj& request, Tcommsobj& reply)
{
    const QString data = request.DataText.trimmed();
    const auto isHexDigit = [](QChar c) { return HexDigitValue(c) >= 0; };
    // Surrounding spaces are trimmed, but inner ones fail the digit check. At most eight digits
    // keeps the value within 32 bits, so toUInt cannot overflow.
    if (data.isEmpty() || data.size() > 8 || !std::all_of(data.begin(), data.end(), isHexDigit)) {
        SetError(reply, SimError::BadParameter);
        return std::nullopt;
    }
    return data.toUInt(nullptr, 16);
}

std::optional<quint32> SimInstrument::HexDataInRange(const Tcommsobj& request, Tcommsobj& reply, quint32 min,
                                                     quint32 max)
{
    const std::optional<quint32> value = HexData(request, reply);
    if (!value)
        return std::nullopt;
    if (*value < min) {
        SetError(reply, SimError::UnderRange);
        return std::nullopt;
    }
    if (*value > max) {
        SetError(reply, SimError::OverRange);
        return std::nullopt;
    }
    return value;
}

QString SimInstrument::Hex(quint32 value, int digits)
{
    // A field width of 0 means no padding: Hex(255) gives "FF" and Hex(255, 4) gives "00FF".
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}
