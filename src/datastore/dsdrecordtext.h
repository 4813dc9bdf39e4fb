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

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QLocale>
#include <QString>

class TDsdRecordFormatter
{
public:
    explicit TDsdRecordFormatter(const QLocale& locale = QLocale::system());

    // Appends, in UTF-8, the text of the record whose plain line is `line` (without its LF) and
    // whose date, time and flags are as loaded.
    void Append(const char* line, size_t length, uint32_t date, uint32_t time, uint8_t flags, QByteArray& out);
    // "*****," and the text of each flag, or empty text for 0.
    static QByteArray FlagsPrefix(uint8_t flags);

private:
    const QByteArray* DateText(uint32_t date);
    const QByteArray* TimeText(uint32_t time);

    QLocale m_locale;
    QString m_timeFormat;
    uint32_t m_cachedDate = 0;
    QByteArray m_cachedDateText;
    std::vector<QByteArray> m_times; // by second of the day; null until first needed
};
