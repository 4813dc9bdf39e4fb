/*
 * Keeps the instrument's wall clock as an anchor time plus the instrument's millisecond counter
 * elapsed since that anchor, so time advances with the simulation rather than with the computer.
 * Handle routes the text register and the six field registers. Reads derive each field from Now.
 * Writes rebuild a date and time from Now with one field changed and re-anchor through SetNow. The
 * saved state keeps only the clock's offset from the computer's clock, so a reloaded instrument
 * resumes as if its clock had kept running.
 */
#include "sim/simclock.h"

#include <algorithm>

#include "sim/siminstrument.h"

namespace {

// One writable field register and the inclusive range that HexDataInRange enforces before Write
// touches the date or time.
struct FieldRange
{
    int reg;
    quint32 min;
    quint32 max;
};

constexpr FieldRange kRanges[] = {
    {SimClock::kSecond, 0, 59},    {SimClock::kDay, 1, 31},  {SimClock::kMonth, 1, 12},
    {SimClock::kYear, 2000, 2099}, {SimClock::kHour, 0, 23}, {SimClock::kMinute, 0, 59},
};

// A plain date and time as a UTC value: the instrument knows no time zones.
QDateTime Plain(QDate date, QTime time)
{
    return QDateTime(date, time, Qt::UTC);
}

// The same day of month, or the month's last day when it has fewer days.
QDate ClampedDate(int year, int month, int day)
{
    // Taking the month's length from its first day avoids building an invalid date; for example,
    // day 31 with month 4 gives the 30th.
    const QDate first(year, month, 1);
    return QDate(year, month, qMin(day, first.daysInMonth()));
}

} // namespace

SimClock::SimClock(SimInstrument& instrument) : SimModule(instrument)
{
    m_base = Plain(QDate(2026, 1, 1), QTime(8, 0));
}

QDateTime SimClock::Now() const
{
    // Elapsed instrument time since the last SetNow is added to the anchor; m_baseMs starts at 0,
    // so until a set the clock runs from the constructor's anchor at instrument time zero.
    return m_base.addMSecs(m_instrument.NowMs() - m_baseMs);
}

void SimClock::SetNow(const QDateTime& wallTime)
{
    m_base = Plain(wallTime.date(), wallTime.time());
    // Re-anchoring at the current instrument time makes Now return exactly the set time at this
    // instant and count on from it.
    m_baseMs = m_instrument.NowMs();
}

QString SimClock::Text() const
{
    return Now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

int SimClock::Field(const QDateTime& t, int reg)
{
    switch (reg) {
    case kSecond:
        return t.time().second();
    case kDay:
        return t.date().day();
    case kMonth:
        return t.date().month();
    case kYear:
        return t.date().year();
    case kHour:
        return t.time().hour();
    default:
        // Only kMinute reaches the default, since Handle passes only registers kSecond to kMinute
        // here.
        return t.time().minute();
    }
}

bool SimClock::Handle(const Tcommsobj& request, Tcommsobj& reply)
{
    // kText to kMinute is one contiguous block, so this single range test claims all seven clock
    // registers.
    if (request.Register < kText || request.Register > kMinute)
        return false;
    const bool read = request.Command == SimCommand::Read || request.Command == SimCommand::ReadFormatted;
    if (request.Register == kText) {
        if (read)
            reply.DataText = Text();
        else
            SimInstrument::SetError(reply, SimError::IllegalOperation);
        return true;
    }
    // A raw read answers the field in hexadecimal and a formatted read in decimal; a write goes to
    // Write, and any other command is illegal.
    if (read)
        reply.DataText = request.Command == SimCommand::Read ? SimInstrument::Hex(Field(Now(), request.Register))
                                                             : QString::number(Field(Now(), request.Register));
    else if (request.Command == SimCommand::Write)
        Write(request.Register, request, reply);
    else
        SimInstrument::SetError(reply, SimError::IllegalOperation);
    return true;
}

void SimClock::Write(int reg, const Tcommsobj& request, Tcommsobj& reply)
{
    if (!m_instrument.RequireLevel(0, reply))
        return;
    const FieldRange* range =
        std::find_if(std::begin(kRanges), std::end(kRanges), [reg](const FieldRange& r) { return r.reg == reg; });
    const std::optional<quint32> v = SimInstrument::HexDataInRange(request, reply, range->min, range->max);
    if (!v)
        return;
    const int value = static_cast<int>(*v);
    const QDateTime now = Now();
    QDate date = now.date();
    QTime time = now.time();
    switch (reg) {
    case kSecond:
        time = QTime(time.hour(), time.minute(), value);
        break;
    case kMinute:
        time = QTime(time.hour(), value, 0);
        break;
    case kHour:
        time = QTime(value, time.minute(), time.second());
        break;
    case kYear:
        date = ClampedDate(value, date.month(), date.day());
        break;
    case kMonth:
        date = ClampedDate(date.year(), value, date.day());
        break;
    case kDay:
        // Unlike a month or year change, a day past the current month's end is refused rather than
        // clamped, and the clock is left unchanged.
        if (value > date.daysInMonth())
            return SimInstrument::SetError(reply, SimError::OverRange);
        date = QDate(date.year(), date.month(), value);
        break;
    }
    // Every field change re-anchors through SetNow, so the other fields keep the values they had
    // at the moment of the write.
    SetNow(Plain(date, time));
    reply.DataText = request.DataText;
}

void SimClock::SaveState(QJsonObject& state) const
{
    // A real clock runs on while the instrument is off: keep its distance from the computer's clock.
    const QDateTime pc = QDateTime::currentDateTime();
    state[QStringLiteral("clock")] =
        QJsonObject{{QStringLiteral("offsetSeconds"), Plain(pc.date(), pc.time()).secsTo(Now())}};
}

void SimClock::LoadState(const QJsonObject& state)
{
    const QJsonObject clock = state.value(QStringLiteral("clock")).toObject();
    // A state without a clock offset leaves the clock as constructed.
    if (!clock.contains(QStringLiteral("offsetSeconds")))
        return;
    const QDateTime pc = QDateTime::currentDateTime();
    // Adding the saved offset to the computer's current clock carries forward the time that passed
    // while the simulator was not running.
    SetNow(Plain(pc.date(), pc.time()).addSecs(clock.value(QStringLiteral("offsetSeconds")).toInteger()));
}
