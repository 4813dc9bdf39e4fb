/*
 * Serves a numbered record store whose first block of records is never kept as text: each one is
 * rebuilt on demand from a seed and its index. Only records added later by Append are stored as
 * strings. Count, numbering and the cursor treat both parts as one sequence, with m_first
 * numbering index 0. Handle accepts only execute commands on the four registers and moves the
 * cursor through Answer, which also reports indices outside the store. Saved state holds the seed,
 * the numbering and the appended text, so the generated content comes back identical.
 */
#include "sim/simdatastore.h"

#include <QJsonArray>

#include "sim/simhash.h"
#include "sim/siminstrument.h"

namespace {

constexpr int kSelectRegister = 0x8291;
constexpr int kNextRegister = 0x8292;
constexpr int kOldestRegister = 0x8294;
constexpr int kNewestRegister = 0x8295;
constexpr auto kStateKey = "dataStore";

// Generated records: one every 450 s plus up to 299 s, so times always ascend.
constexpr qint64 kRecordSpacingS = 450;
constexpr qint64 kRecordJitterS = 300;
const QDate kFirstDay(2024, 3, 1);
// The earliest time of day of the first record, seven hours after midnight, in seconds.
constexpr qint64 kFirstSecondOfDay = 7 * 3600;

QString RecordLine(quint32 number, const QDate& date, const QTime& time, const QString& gross, const QString& tare,
                   const QString& units, int operatorId)
{
    // Gross and tare are padded to eight characters, and the one unit string fills both unit
    // fields.
    return QStringLiteral("%1,%2,%3,%4,%5,GROSS,%6,%5,TARE,%7,p")
        .arg(number)
        .arg(date.toString(QStringLiteral("yyyy/MM/dd")), time.toString(QStringLiteral("hh:mm:ss")),
             gross.rightJustified(8), units)
        .arg(tare.rightJustified(8))
        .arg(operatorId);
}

} // namespace

SimDataStore::SimDataStore(SimInstrument& instrument) : SimModule(instrument)
{
    // The seed is drawn once from the instrument's random generator at construction; LoadState can
    // replace it with the saved one.
    m_seed = instrument.Random().generate64();
    Generate(instrument.DataStoreRecords());
}

void SimDataStore::Generate(qint64 count, quint32 firstNumber)
{
    m_first = firstNumber;
    // A negative count gives an empty generated part; appended records and the cursor are reset
    // too, so the store restarts before its oldest record.
    m_generated = std::max<qint64>(0, count);
    m_appended.clear();
    m_cursor = -1;
}

quint32 SimDataStore::Append(const QDateTime& when, const QString& gross, const QString& tare, const QString& units,
                             int operatorId)
{
    // The new number follows the newest and is taken before this record is added; with m_first 1
    // and 50 records it is 51.
    const quint32 number = static_cast<quint32>(m_first + Count());
    m_appended.append(RecordLine(number, when.date(), when.time(), gross, tare, units, operatorId));
    m_instrument.MarkChanged();
    return number;
}

QString SimDataStore::GeneratedRecord(qint64 index) const
{
    // Hashing the index before mixing in the seed gives each index its own reproducible hash,
    // whose separate bit ranges feed the time, the weights and the operator below.
    const quint64 h = SimHash(m_seed ^ SimHash(static_cast<quint64>(index)));
    // Example: index 2 gives 25200 + 900 plus 0 to 299 seconds, which is between 07:15:00 and
    // 07:19:59 on the first day; the day advances each time seconds pass a multiple of 86400.
    const qint64 seconds = kFirstSecondOfDay + index * kRecordSpacingS + static_cast<qint64>(h % kRecordJitterS);
    const QDate date = kFirstDay.addDays(seconds / 86400);
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(seconds % 86400) * 1000);
    // Gross runs from 50 to 2949, tare when present from 10 to 199, and the operator from 1 to 20.
    const int gross = 50 + static_cast<int>((h >> 16) % 2900);
    // Most weighings are gross only; about a third carry a container tare.
    const int tare = (h >> 32) % 3 == 0 ? 10 + static_cast<int>((h >> 40) % 190) : 0;
    const int operatorId = 1 + static_cast<int>((h >> 56) % 20);
    return RecordLine(static_cast<quint32>(m_first + index), date, time, QString::number(gross), QString::number(tare),
                      QStringLiteral("kg"), operatorId);
}

QString SimDataStore::RecordText(qint64 index) const
{
    if (index < 0 || index >= Count())
        return {};
    // Indices below m_generated are regenerated; the rest are read from the appended list, shifted
    // down by the generated count.
    return index < m_generated ? GeneratedRecord(index) : m_appended.at(index - m_generated);
}

void SimDataStore::Answer(qint64 index, Tcommsobj& reply)
{
    // An index outside the store leaves the cursor where it was, so a failed next read after the
    // newest still points at the newest.
    if (index < 0 || index >= Count()) {
        SimInstrument::SetError(reply, SimError::UnknownError);
        return;
    }
    m_cursor = index;
    reply.DataText = RecordText(index);
}

bool SimDataStore::Handle(const Tcommsobj& request, Tcommsobj& reply)
{
    const int reg = request.Register;
    if (reg != kSelectRegister && reg != kNextRegister && reg != kOldestRegister && reg != kNewestRegister)
        return false;
    if (request.Command != SimCommand::Execute) {
        SimInstrument::SetError(reply, SimError::IllegalOperation);
        return true;
    }
    if (reg == kOldestRegister) {
        Answer(0, reply);
    } else if (reg == kNewestRegister) {
        Answer(Count() - 1, reply);
    } else if (reg == kNextRegister) {
        // With the initial cursor of -1, this yields the oldest record.
        Answer(m_cursor + 1, reply);
    } else {
        const std::optional<quint32> number = SimInstrument::HexData(request, reply);
        // When the data is not a valid hexadecimal number, the cursor is left unchanged.
        if (!number)
            return true;
        if (*number < m_first) {
            m_cursor = -1; // before the oldest: the next read gives the oldest
        } else if (*number - m_first >= static_cast<quint64>(Count())) {
            m_cursor = Count() - 1;
            SimInstrument::SetError(reply, SimError::UnknownError);
        } else {
            Answer(*number - m_first, reply);
        }
    }
    return true;
}

void SimDataStore::SaveState(QJsonObject& state) const
{
    QJsonObject store;
    // The 64-bit seed is saved as a hexadecimal string because a JSON number is a double and
    // cannot hold every 64-bit value exactly.
    store[QStringLiteral("seed")] = QString::number(m_seed, 16);
    store[QStringLiteral("first")] = static_cast<qint64>(m_first);
    store[QStringLiteral("generated")] = m_generated;
    store[QStringLiteral("appended")] = QJsonArray::fromStringList(m_appended);
    state[QLatin1String(kStateKey)] = store;
}

void SimDataStore::LoadState(const QJsonObject& state)
{
    if (!state.contains(QLatin1String(kStateKey)))
        return;
    const QJsonObject store = state.value(QLatin1String(kStateKey)).toObject();
    bool ok = false;
    const quint64 seed = store.value(QStringLiteral("seed")).toString().toULongLong(&ok, 16);
    if (ok)
        m_seed = seed;
    // Generate clears the appended list before the saved appended records are added back; a
    // missing first number defaults to 1.
    Generate(store.value(QStringLiteral("generated")).toInteger(),
             static_cast<quint32>(store.value(QStringLiteral("first")).toInteger(1)));
    for (const QJsonValue& record : store.value(QStringLiteral("appended")).toArray())
        m_appended.append(record.toString());
}
