/*
 * Builds a table of program texts from the language document and translates texts line by line
 * with it. The constructor pairs each key ending in the source language name with the same key
 * base plus the target language name. Add files a text without "%n" in an exact-match hash, and
 * one with placeholders as an anchored regular expression in a list kept longest fixed part first.
 * Translate splits on newlines, Line keeps the surrounding blanks and tries the exact texts and
 * then the patterns, and Fill puts the captured parts into the translation.
 */
#include "lang/messagetexts.h"

#include <algorithm>

#include <QStringList>

#include "link/inidocument.h"

namespace {

const QRegularExpression kPlaceholder(QStringLiteral("%([1-9])"));

} // namespace

TMessageTexts::TMessageTexts(const IniDocument& doc, const QString& fromLanguage, const QString& toLanguage)
{
    const QString missing = QStringLiteral("&$&$?");
    for (const QString& key : doc.Keys(kSection)) {
        if (!key.endsWith(fromLanguage, Qt::CaseInsensitive))
            continue;
        // "NotRespondingEnglish" with "English" gives the base "NotResponding", whose
        // "NotRespondingGerman" is looked up.
        const QString base = key.left(key.size() - fromLanguage.size());
        const QString to = doc.Value(kSection, base + toLanguage, missing);
        // The marker default tells an absent key apart; an absent or empty translation leaves the
        // text out.
        if (to != missing && !to.isEmpty())
            Add(doc.Value(kSection, key), to);
    }
}

void TMessageTexts::Add(const QString& from, const QString& to)
{
    if (from.isEmpty())
        return;
    if (!from.contains(kPlaceholder)) {
        m_exact.insert(from, to);
        return;
    }
    Pattern pattern;
    pattern.to = to;
    QString regex;
    qsizetype at = 0;
    for (const QRegularExpressionMatch& found : kPlaceholder.globalMatch(from)) {
        const QString fixed = from.mid(at, found.capturedStart() - at);
        regex += QRegularExpression::escape(fixed) + QStringLiteral("(.*?)");
        pattern.fixedLength += fixed.size();
        pattern.numbers << found.captured(1).toInt();
        at = found.capturedEnd();
    }
    regex += QRegularExpression::escape(from.mid(at));
    pattern.fixedLength += from.size() - at;
    pattern.match.setPattern(QRegularExpression::anchoredPattern(regex));
    pattern.match.setPatternOptions(QRegularExpression::DotMatchesEverythingOption);
    // Inserting before the first shorter pattern keeps the list longest first, equal lengths in
    // the order added, so Line tries the most specific pattern first.
    const auto place = std::find_if(m_patterns.begin(), m_patterns.end(),
                                    [&](const Pattern& p) { return p.fixedLength < pattern.fixedLength; });
    m_patterns.insert(place, pattern);
}

QString TMessageTexts::Translate(const QString& text) const
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        // A "\r\n" line ending keeps its "\r" while the text before it is looked up.
        const bool cr = line.endsWith(QLatin1Char('\r'));
        line = Line(cr ? line.chopped(1) : line, false) + (cr ? QStringLiteral("\r") : QString());
    }
    return lines.join(QLatin1Char('\n'));
}

// The blanks around a line stay where they are (the instrument's error texts come padded).
QString TMessageTexts::Line(const QString& line, bool inner) const
{
    const QString core = line.trimmed();
    if (core.isEmpty())
        return line;
    // The first occurrence of the trimmed text starts right after the leading blanks.
    const qsizetype lead = line.indexOf(core);
    const QString before = line.left(lead);
    const QString after = line.mid(lead + core.size());
    if (const auto exact = m_exact.constFind(core); exact != m_exact.cend())
        return before + *exact + after;
    // A filled-in part is looked up as a whole text only, never as a pattern again.
    if (inner)
        return line;
    for (const Pattern& pattern : m_patterns)
        if (const QRegularExpressionMatch found = pattern.match.match(core); found.hasMatch())
            return before + Fill(pattern, found) + after;
    return line;
}

QString TMessageTexts::Fill(const Pattern& pattern, const QRegularExpressionMatch& found) const
{
    QString out;
    qsizetype at = 0;
    for (const QRegularExpressionMatch& placeholder : kPlaceholder.globalMatch(pattern.to)) {
        out += pattern.to.mid(at, placeholder.capturedStart() - at);
        // A translation "%2 %1" with numbers [1, 2] takes capture 2 first; a placeholder the
        // English text lacks is copied as written.
        const int capture = int(pattern.numbers.indexOf(placeholder.captured(1).toInt())) + 1;
        out += capture > 0 ? Line(found.captured(capture), true) : placeholder.captured();
        at = placeholder.capturedEnd();
    }
    return out + pattern.to.mid(at);
}
