/*
 * Turns command-line text into a QDateTime: a bare date first, then two date-time layouts, else
 * nothing.
 */
#include "ctl/ctldates.h"

namespace CtlDates {

std::optional<QDateTime> Parse(const QString& text, bool endOfRange)
{
    const QString trimmed = text.trimmed();
    const QDate day = QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd"));
    if (day.isValid())
        return QDateTime(day, endOfRange ? QTime(23, 59, 59) : QTime(0, 0, 0));
    for (const char* format : {"yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss"}) {
        const QDateTime moment = QDateTime::fromString(trimmed, QString::fromLatin1(format));
        if (moment.isValid())
            return moment;
    }
    return std::nullopt;
}

} // namespace CtlDates
