#pragma once
// The texts the program sets in code (messages, questions, status texts, list entries), written
// in English there and shown in the user's language. The language file holds them in its
// [Messages] section, a short key followed by the language name:
//
//     NotRespondingEnglish=Instrument not responding
//     NotRespondingGerman=Gerät antwortet nicht
//
// A text is found by its English wording. "%1", "%2", ... in an entry stand for what the program
// fills in (a file name, an error text); the filled-in part is itself translated when it is a
// known text (an instrument error inside a message). A message of several lines is translated
// line by line, so a message joined from known texts is translated as a whole. Unknown texts stay
// as they are.

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>

class IniDocument;

class TMessageTexts
{
public:
    static inline const QString kSection = QStringLiteral("Messages");

    TMessageTexts() = default;
    // The entries of the document's [Messages] section that have a text in both languages.
    TMessageTexts(const IniDocument& doc, const QString& fromLanguage, const QString& toLanguage);

    void Add(const QString& from, const QString& to);
    QString Translate(const QString& text) const;

private:
    struct Pattern
    {
        QRegularExpression match; // the English text with a capture for each placeholder
        QList<int> numbers;       // the placeholder number of each capture
        QString to;
        qsizetype fixedLength = 0; // a longer fixed part is a more specific pattern
    };

    QString Line(const QString& line, bool inner) const;
    QString Fill(const Pattern& pattern, const QRegularExpressionMatch& found) const;

    QHash<QString, QString> m_exact;
    QList<Pattern> m_patterns;
};
