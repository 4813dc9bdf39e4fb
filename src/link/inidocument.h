#pragma once
// An INI-style text document that keeps the file as written: comments, blank lines, unknown
// sections and keys and their order survive a load/save round trip byte for byte.
// Section and key names are matched without regard to case; the first of duplicate keys wins.

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringConverter>
#include <QStringList>

class IniDocument
{
public:
    IniDocument() = default;

    // Reads bytes as UTF-8, or as Windows-1252 when they are not valid UTF-8. A UTF-8 BOM is kept; a
    // UTF-16 BOM makes the document UTF-16, and it is written back so.
    static IniDocument FromBytes(const QByteArray& bytes);
    // The largest file Load reads. Settings and language files are a few KB; a file of many MB is
    // none of them, and reading it whole would cost seconds and hundreds of MB at every start.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
    // Why a file beyond kMaxFileBytes is refused; empty for any other path. The file is not opened.
    static QString SizeError(const QString& path);
    // Loads a file; a missing, unreadable or too large file gives an empty document, false and the reason.
    bool Load(const QString& path, QString* error = nullptr);
    // Writes through SafeFile; false, with the reason, leaves the old file as it was.
    bool Save(const QString& path, QString* error = nullptr) const;
    // The document's bytes: unchanged lines as read, changed and new lines in the document's encoding
    // (a Windows-1252 document turns to UTF-8 as a whole when a new text does not fit that encoding).
    QByteArray ToBytes() const;

    bool HasKey(const QString& section, const QString& key) const;
    // The value as written (blanks around it trimmed), or `fallback` when the key is absent.
    QString Value(const QString& section, const QString& key, const QString& fallback = {}) const;
    // Replaces the value in place, or adds the key at the end of its section (adding the section when
    // needed). Line breaks in the value become blanks so a value can never split into further lines.
    void SetValue(const QString& section, const QString& key, const QString& value);

    QStringList Sections() const;
    QStringList Keys(const QString& section) const;
    bool IsModified() const { return m_modified; }

private:
    enum class Kind { Other, Section, Key };
    struct Line
    {
        QByteArray raw; // the line's bytes without its line break
        QByteArray eol; // "\n", "\r\n", or empty for a last line without a break
        QString text;   // raw, decoded
        Kind kind = Kind::Other;
        QString name;    // section or key name
        int valueAt = 0; // key lines: where the trimmed value starts and ends in `text`
        int valueEnd = 0;
    };

    static Line ParseLine(const QByteArray& raw, const QByteArray& eol, bool utf8);
    Line MakeLine(const QString& text, const QByteArray& eol);
    int FindKey(const QString& section, const QString& key) const;
    int InsertPoint(const QString& section) const;
    void InsertLine(int index, const QString& text);

    QList<Line> m_lines;
    QByteArray m_bom;
    std::optional<QStringConverter::Encoding> m_utf16; // set for a UTF-16 file: the lines hold UTF-8
    QByteArray m_newline = "\n";
    bool m_utf8 = true;
    bool m_modified = false;
};
