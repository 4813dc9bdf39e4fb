/*
 * Writes and reads the comma separated weight log. HeaderLines and DataLine build lines ending in
 * CR LF. Read splits a whole file's text into lines and checks that every data line's first field
 * is a plain number before it touches the sink. Only then does it call begin, read the comment,
 * unit, signal labels and weight decimals from the first three lines, and hand each weight and
 * signal value to the sink. Text that fails the check leaves the record as it was.
 */
#include "calib/logfile.h"

#include <QFileInfo>
#include <QList>
#include <QLocale>

#include "link/texthelpers.h"

namespace LogFile {

namespace {

const QString kNotALog = QStringLiteral("This is not a weight log: line %1 holds no time.");

QByteArray Fixed2(double value)
{
    return QByteArray::number(value, 'f', 2);
}

// Blanks, an optional minus, digits with at most one point, blanks; at least one digit. Scanned by
// hand: it runs for every line of a log that may hold millions.
bool IsNumber(QStringView field)
{
    const auto blank = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    qsizetype at = 0;
    const qsizetype end = field.size();
    while (at < end && blank(field[at]))
        ++at;
    if (at < end && field[at] == u'-')
        ++at;
    const qsizetype digitsFrom = at;
    while (at < end && digit(field[at]))
        ++at;
    qsizetype digits = at - digitsFrom;
    if (at < end && field[at] == u'.') {
        const qsizetype fractionFrom = ++at;
        while (at < end && digit(field[at]))
            ++at;
        digits += at - fractionFrom;
    }
    while (at < end && blank(field[at]))
        ++at;
    return at == end && digits > 0;
}

} // namespace

QByteArray HeaderLines(const QString& comment, const QString& unit, const TColumns& columns, bool live)
{
    QByteArray names = "Time,Weight";
    // A loaded record without a unit writes plain "Weight"; a live one always writes the brackets,
    // even if they are empty.
    if (live || !unit.isEmpty())
        names += "(" + unit.toUtf8() + ")";
    names += ",";
    // The comma is skipped only after signal 4. When signal 4 is not logged, the line ends in a
    // comma, as it does when no signal is logged.
    for (int k = 0; k < LogSignals::kSeries; ++k)
        if (columns[k])
            names += columns[k]->toUtf8() + (k < LogSignals::kSeries - 1 ? "," : ""); // none after signal 4
    return comment.toUtf8() + "\r\n" + names + "\r\n";
}

QByteArray DataLine(const TRow& row, int decimals)
{
    // Example: time 1.5, weight 12.34, decimals 1 gives "1.50,12.3", and a logged state of 1 adds
    // ",1.00". Negative decimals count as 0.
    QByteArray line = Fixed2(row.time) + "," + QByteArray::number(row.weight, 'f', std::max(0, decimals));
    for (const std::optional<double>& state : row.signalStates)
        if (state)
            line += "," + Fixed2(*state);
    return line + "\r\n";
}

std::optional<THeader> Read(const QByteArray& text, const TSink& sink, QString& error)
{
    // Splitting on LF, dropping the empty piece after a final newline and chopping CR reads both
    // LF and CR LF files alike.
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    for (qsizetype i = 2; i < lines.size(); ++i) {
        if (!IsNumber(ExtractField(QString::fromUtf8(lines[i]), 1, QLatin1Char(',')))) {
            error = kNotALog.arg(i + 1);
            return std::nullopt;
        }
    }
    sink.begin();
    THeader header;
    // begin has already run, so a short text still empties the record.
    if (lines.size() < 3)
        return header;

    header.comment = QString::fromUtf8(lines[0]);
    const QString names = QString::fromUtf8(lines[1]);
    // The unit and labels are read only when the first column name is exactly "Time". For example,
    // "Weight(kg)" gives "kg", taking the two characters after the bracket.
    if (ExtractField(names, 1, QLatin1Char(',')) == QLatin1String("Time")) {
        const QString weight = ExtractField(names, 2, QLatin1Char(','));
        if (const qsizetype open = weight.indexOf(QLatin1Char('(')); open >= 0)
            header.unit = weight.mid(open + 1, 2);
        for (int k = 0; k < LogSignals::kSeries; ++k)
            header.labels[k] = ExtractField(names, k + 3, QLatin1Char(','));
    }
    header.decimals = CountDecimals(ExtractField(QString::fromUtf8(lines[2]), 2, QLatin1Char(',')));

    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]);
        const double time = ParseDecimal(ExtractField(line, 1, QLatin1Char(',')).trimmed());
        // A line with an empty weight field still hands on its signal values, at that line's time.
        if (const QString weight = ExtractField(line, 2, QLatin1Char(',')); !weight.isEmpty())
            sink.weight(time, ParseDecimal(weight.trimmed()));
        for (int k = 0; k < LogSignals::kSeries; ++k) {
            if (const QString value = ExtractField(line, k + 3, QLatin1Char(',')); !value.isEmpty())
                sink.signal(k, time, ParseDecimal(value.trimmed()) + LogSignals::Offset(k));
        }
    }
    return header;
}

QString WithExtension(const QString& path)
{
    return QFileInfo(path).suffix().isEmpty() ? path + ".CSV" : path;
}

} // namespace LogFile
