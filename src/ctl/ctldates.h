#pragma once
// Dates and times on n7ctl's command line: YYYY-MM-DD, optionally with a time of day
// ("YYYY-MM-DDThh:mm:ss" or "YYYY-MM-DD hh:mm:ss"). A date alone means the start of the day, or
// its last second where it ends a range.

#include <optional>

#include <QDateTime>
#include <QString>

namespace CtlDates {

std::optional<QDateTime> Parse(const QString& text, bool endOfRange);

} // namespace CtlDates
