#pragma once
// A record as the page and the extracts show it: the stored line without its checksum and
// sequence, the date and time in the system's short date and long time formats, and the flags
// in front of a flagged record:
//
//     17,18/02/2008,15:25:21,2975,kg,GROSS,0,kg,TARE,19,p
//     *****,RECORD TAMPER,17,18/02/2008,15:25:21,2975,kg,GROSS,0,kg,TARE,19,p
//
// Dates and times are formatted once each and kept, so that millions of records extract quickly.
// A date or time that is no day or time of day stays as the line has it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <QByteArray>
#include <QLocale>
#include <QString>

// Text collected for a file or a view, in UTF-8: appending costs a copy and nothing else.
class TDsdTextBuffer
{
public:
    void Append(const char* bytes, size_t length)
    {
        if (length == 0)
            return; // an empty buffer has no storage, and memcpy takes no null pointer even for 0 bytes
        if (m_size + length > m_bytes.size())
            m_bytes.resize(std::max(2 * m_bytes.size(), m_size + length + 4096));
        std::memcpy(m_bytes.data() + m_size, bytes, length);
        m_size += length;
    }
    void Append(const QByteArray& bytes) { Append(bytes.constData(), size_t(bytes.size())); }
    const char* Data() const { return m_bytes.data(); }
    size_t Size() const { return m_size; }
    void Clear() { m_size = 0; }
    QByteArray ToByteArray() const { return QByteArray(m_bytes.data(), qsizetype(m_size)); }

private:
    std::vector<char> m_bytes;
    size_t m_size = 0;
};

class TDsdRecordFormatter
{
public:
    explicit TDsdRecordFormatter(const QLocale& locale = QLocale::system());

    // Appends the text of the record whose plain line is `line` (without its LF) and whose date,
    // time and flags are as loaded.
    void Append(const char* line, size_t length, uint32_t date, uint32_t time, uint8_t flags, TDsdTextBuffer& out);
    // "*****," and the text of each flag, or empty text for 0.
    static QByteArray FlagsPrefix(uint8_t flags);

private:
    const QByteArray* DateText(uint32_t date);
    const QByteArray* TimeText(uint32_t time);

    QLocale m_locale;
    QString m_timeFormat;
    uint32_t m_cachedDate = 0;
    QByteArray m_cachedDateText;
    std::array<std::vector<QByteArray>, 24> m_times; // by hour, then second; an hour is made when first needed
    std::array<QByteArray, 32> m_prefixes;
};
