/*
 * Builds each record's text from its plain line and loaded date, time and flags, with prefixes
 * built once per flag value, the last date's text kept, and each second of the day formatted at
 * most once.
 */
#include "datastore/dsdrecordtext.h"

#include <cstring>

#include <QDate>
#include <QTime>

#include "datastore/dsdline.h"

namespace {

constexpr int kSecondsPerHour = 60 * 60;

// The locale's long time format without its time zone: a record's time of day has none.
QString TimeFormatWithoutZone(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        // A 't' outside quotes is the time zone; quoted text and quote marks are kept, and
        // trimmed() drops the space a trailing zone leaves.
        if (quoted || c != u't')
            kept += c;
    }
    return kept.trimmed();
}

// The place of the next "," at or after `from`, or `end`: fields are short.
inline const char* NextComma(const char* from, const char* end)
{
    while (from < end && *from != ',')
        ++from;
    return from;
}

} // namespace

TDsdRecordFormatter::TDsdRecordFormatter(const QLocale& locale)
    : m_locale(locale), m_timeFormat(TimeFormatWithoutZone(locale))
{
    // Flag values below 32 get their prefix once here; Append then only copies it.
    for (size_t flags = 0; flags < m_prefixes.size(); ++flags)
        m_prefixes[flags] = FlagsPrefix(uint8_t(flags));
}

QByteArray TDsdRecordFormatter::FlagsPrefix(uint8_t flags)
{
    if (flags == 0)
        return {};
    QByteArray prefix = "*****,";
    if (flags & Dsd::FileTamper)
        prefix += "FILE TAMPER,";
    if (flags & Dsd::FileIncomplete)
        prefix += "TAMPER: FILE INCOMPLETE";
    if (flags & Dsd::RecordTamper)
        prefix += "RECORD TAMPER,";
    if (flags & Dsd::RecordFormat)
        prefix += "RECORD FORMAT,";
    return prefix;
}

const QByteArray* TDsdRecordFormatter::DateText(uint32_t date)
{
    if (m_cachedDateText.isNull() || date != m_cachedDate) {
        // yyyymmdd splits by division: 20080218 gives 2008, 2 and 18; a day 32, as in the end
        // marker's date, is no valid date, so the cache is left as it was.
        const QDate day(int(date / 10000), int(date % 10000 / 100), int(date % 100));
        if (!day.isValid())
            return nullptr;
        m_cachedDate = date;
        m_cachedDateText = m_locale.toString(day, QLocale::ShortFormat).toUtf8();
    }
    return &m_cachedDateText;
}

const QByteArray* TDsdRecordFormatter::TimeText(uint32_t time)
{
    const uint32_t hours = time / 10000, minutes = time % 10000 / 100, seconds = time % 100;
    if (hours > 23 || minutes > 59 || seconds > 59)
        return nullptr;
    // At 152521, hour 15 holds the text in slot 25 * 60 + 21 = 1521; each hour's vector is sized
    // once, so returned pointers stay valid.
    std::vector<QByteArray>& hour = m_times[hours];
    if (hour.empty())
        hour.resize(kSecondsPerHour);
    QByteArray& text = hour[size_t(minutes * 60 + seconds)];
    if (text.isNull())
        text = m_locale.toString(QTime(int(hours), int(minutes), int(seconds)), m_timeFormat).toUtf8();
    return &text;
}

void TDsdRecordFormatter::Append(const char* line, size_t length, uint32_t date, uint32_t time, uint8_t flags,
                                 TDsdTextBuffer& out)
{
    const char* begin = line;
    const char* end = line + length;
    // Bytes up to the space, a CR among them, are trimmed from both ends.
    while (begin < end && uint8_t(*begin) <= ' ')
        ++begin;
    while (end > begin && uint8_t(end[-1]) <= ' ')
        --end;
    if (flags != 0)
        out.Append(flags < m_prefixes.size() ? m_prefixes[flags] : FlagsPrefix(flags));
    // Fields 1 and 2 (checksum and sequence) are the file's own.
    const char* number = NextComma(begin, end);
    // No record number without both commas: only the prefix is written.
    if (number == end)
        return;
    number = NextComma(number + 1, end);
    if (number == end)
        return;
    ++number;
    // number , date , time , payload: the date and time fields are written anew where they are valid
    const char* field = NextComma(number, end);
    out.Append(number, size_t(field - number));
    // Each is null where the loaded value is no valid date or time; the line's own field is then
    // copied as it stands.
    const QByteArray* const texts[] = {DateText(date), TimeText(time)};
    for (const QByteArray* text : texts) {
        if (field == end)
            return;
        const char* next = NextComma(field + 1, end);
        out.Append(",", 1);
        if (text)
            out.Append(*text);
        else
            out.Append(field + 1, size_t(next - field - 1));
        field = next;
    }
    // The comma before the payload and all after it, or nothing when the line ends at the time.
    out.Append(field, size_t(end - field));
}
