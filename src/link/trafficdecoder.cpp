/*
 * Turns each raw line of traffic into a row. Unframe cuts the text out and splits off a trailing
 * CRC, CrcText checks it, and Parse reads the fields. A map of request times pairs each sent
 * request with the next good reply for the same register. The free functions turn a finished row
 * into cell texts with the words given and test rows against a filter.
 */
#include "link/trafficdecoder.h"

#include <algorithm>
#include <chrono>

#include <QDateTime>

#include "link/protocol.h"
#include "link/texthelpers.h"
#include "link/trafficdisplay.h"

namespace {

constexpr int kCrcDigits = 4;
constexpr int kMaxNumberDigits = 8;

bool IsMenuCommand(int command)
{
    switch (command) {
    case Command::ReadType:
    case Command::ReadMinimum:
    case Command::ReadMaximum:
    case Command::ReadOptionText:
    case Command::ReadPermission:
    case Command::ReadChildList:
    case Command::ReadItemHeader:
        return true;
    default:
        return false;
    }
}

QString CommandText(int command, const TTrafficWords& words)
{
    switch (command) {
    case Command::Read:
        return words.read;
    case Command::Write:
        return words.write;
    case Command::Execute:
        return words.execute;
    case Command::ReadFormatted:
        return words.readFormatted;
    default:
        // A code that has no word of its own shows as two upper-case hexadecimal digits in the
        // menu or command pattern: 26 gives "command 1A" when it is not a menu request.
        return (IsMenuCommand(command) ? words.menu : words.command)
            .arg(QString::asprintf("%02X", static_cast<unsigned>(command)));
    }
}

QString UnitText(const Tcommsobj& message)
{
    QString text = QString::number(message.Address);
    if (message.Flag5)
        text += QLatin1String(" R");
    if (message.ErrorFlag)
        text += QLatin1String(" E");
    if (message.Flag7)
        text += QLatin1String(" 7");
    return text;
}

// Data of one to eight hexadecimal digits is a number.
QString DecimalText(const TTrafficRow& row)
{
    const QString& data = row.message.DataText;
    // Error replies, empty data and data longer than eight digits get an empty Decimal cell, as
    // does data with any non-hexadecimal character.
    if (row.message.ErrorFlag || data.isEmpty() || data.size() > kMaxNumberDigits)
        return {};
    for (const QChar c : data)
        if (HexDigitValue(c) < 0)
            return {};
    return QString::number(row.message.DataValue);
}

QString CrcTextOf(const TTrafficRow& row, const TTrafficWords& words)
{
    switch (row.crc) {
    case TCrcCheck::Right:
        return words.crcRight;
    case TCrcCheck::Wrong:
        return words.crcWrong.arg(row.expectedCrc);
    default:
        return {};
    }
}

QString ParsedCell(const TTrafficRow& row, TTrafficColumn column, const TTrafficWords& words)
{
    const Tcommsobj& m = row.message;
    switch (column) {
    case TTrafficColumn::Unit:
        return UnitText(m);
    case TTrafficColumn::Command:
        return CommandText(m.Command, words);
    case TTrafficColumn::Register:
        return QString::asprintf("%04X", static_cast<unsigned>(m.Register));
    case TTrafficColumn::Item:
        return row.itemName;
    case TTrafficColumn::Data:
        return m.DataText;
    case TTrafficColumn::Decimal:
        return DecimalText(row);
    case TTrafficColumn::Error:
        return m.ErrorText().trimmed();
    default:
        return {};
    }
}

// The message text inside raw characters, cut as the receiver cuts it: from the last start byte
// on, control characters left out; a text that ended in EOT carries its CRC in its last four.
struct Unframed
{
    QString text;
    bool framed = false;
    QString crc;
};

Unframed Unframe(const QString& raw)
{
    Unframed result;
    for (const QChar c : raw) {
        // A start byte throws away what was gathered before it, so only the text after the last
        // SOH or STX survives; EOT only marks the frame.
        if (c == QChar(kSoh) || c == QChar(kStx))
            result.text.clear();
        else if (c == QChar(kEot))
            result.framed = true;
        else if (c.unicode() >= 0x20)
            result.text.append(c);
    }
    if (result.framed) { // a frame too short for a CRC holds no text
        // With fewer than four characters the whole text becomes the CRC: "AB" framed gives crc
        // "AB" and an empty text.
        const qsizetype digits = std::min<qsizetype>(kCrcDigits, result.text.size());
        result.crc = result.text.right(digits);
        result.text.chop(digits);
    }
    return result;
}

} // namespace

QString TrafficCell(const TTrafficRow& row, TTrafficColumn column, const TTrafficWords& words)
{
    switch (column) {
    case TTrafficColumn::Time:
        return QDateTime::fromMSecsSinceEpoch(row.timeUs / 1000).time().toString(QStringLiteral("hh:mm:ss.zzz"));
    case TTrafficColumn::Direction:
        return row.direction == TTrafficDirection::Sent ? QStringLiteral("TX") : QStringLiteral("RX");
    case TTrafficColumn::Crc:
        return CrcTextOf(row, words);
    case TTrafficColumn::RoundTrip:
        // A round trip of 1234 µs shows as "1.2"; the -1 of a row without a request leaves the
        // cell empty.
        return row.roundTripUs < 0 ? QString() : QString::number(row.roundTripUs / 1000.0, 'f', 1);
    case TTrafficColumn::Raw:
        // The line breaks that RenderTraffic puts after ETX, EOT, LF and ';' are removed, so the
        // cell stays on one line.
        return RenderTraffic(row.raw, true).remove(QLatin1Char('\n'));
    case TTrafficColumn::Command:
        // An unparsed row says so only in the Command cell; its other field cells stay empty.
        if (!row.parsed)
            return words.notParsed;
        break;
    default:
        break;
    }
    return row.parsed ? ParsedCell(row, column, words) : QString();
}

bool TrafficRowMatches(const TTrafficRow& row, const QString& filter)
{
    if (filter.isEmpty())
        return true;
    const auto has = [&](const QString& text) { return text.contains(filter, Qt::CaseInsensitive); };
    // An unparsed row is searched only in its raw characters; a parsed one is searched in its
    // register as four hex digits, its item name and its data, not in its raw characters.
    if (!row.parsed)
        return has(row.raw);
    return has(QString::asprintf("%04X", static_cast<unsigned>(row.message.Register))) || has(row.itemName) ||
           has(row.message.DataText);
}

qint64 TTrafficDecoder::SystemClockUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

TTrafficDecoder::TTrafficDecoder(Clock clock, ItemName itemName)
    : m_clock(std::move(clock)), m_itemName(std::move(itemName))
{
}

TTrafficRow TTrafficDecoder::Decode(const QString& raw, TTrafficDirection direction)
{
    TTrafficRow row;
    row.timeUs = m_clock();
    row.direction = direction;
    row.raw = raw;
    const Unframed unframed = Unframe(raw);
    if (unframed.framed) {
        // The CRC is computed over the text with the carried CRC already cut off; on a mismatch
        // the expected value is kept for the CRC cell.
        const QString expected = CrcText(unframed.text);
        row.crc = unframed.crc == expected ? TCrcCheck::Right : TCrcCheck::Wrong;
        if (row.crc == TCrcCheck::Wrong)
            row.expectedCrc = expected;
    }
    row.parsed = row.message.Parse(unframed.text);
    if (!row.parsed)
        return row;
    const int reg = row.message.Register;
    if (m_itemName)
        row.itemName = m_itemName(reg);
    if (direction == TTrafficDirection::Sent) {
        // A resend for the same register overwrites the earlier time, so the round trip counts
        // from the last send.
        m_requestTimes[reg] = row.timeUs;
    } else if (row.crc == TCrcCheck::Wrong) {
        // The link drops it: the request still waits for its reply.
    } else if (const auto request = m_requestTimes.find(reg); request != m_requestTimes.end()) {
        // A request at 1 000 000 µs and a reply at 1 045 000 µs give 45 000, which shows as
        // "45.0". Erasing the entry gives a second reply for the register no round trip.
        row.roundTripUs = row.timeUs - request->second;
        m_requestTimes.erase(request);
    }
    return row;
}
