#include "link/inidocument.h"

#include <utility>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include "link/safefile.h"

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kUtf16LeBom("\xFF\xFE");
const QByteArray kUtf16BeBom("\xFE\xFF");
// Every line shares these rather than holding a copy of its own.
const QByteArray kLf("\n");
const QByteArray kCrLf("\r\n");

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five unassigned bytes keep their
// Latin-1 meaning (as Windows itself decodes them) so every byte survives a decode/encode pair.
const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString DecodeCp1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b <= 0x9F ? QChar(kCp1252High[b - 0x80]) : QChar(b));
    }
    return text;
}

// False when the text holds a character that Windows-1252 cannot represent.
bool EncodeCp1252(const QString& text, QByteArray& bytes)
{
    bytes.clear();
    bytes.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        int b = -1;
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            b = u;
        } else {
            for (int i = 0; i < 32 && b < 0; ++i) {
                if (kCp1252High[i] == u)
                    b = 0x80 + i;
            }
        }
        if (b < 0)
            return false;
        bytes.append(static_cast<char>(b));
    }
    return true;
}

bool IsValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString ignored = decoder(bytes);
    return !decoder.hasError();
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString TooLarge(const QString& path)
{
    return QStringLiteral("The file \"%1\" is larger than %2 MB, too large for a settings or language file: it is "
                          "not read.")
        .arg(path)
        .arg(IniDocument::kMaxFileBytes / (1024 * 1024));
}

// The file's bytes, or the reason it cannot be read or is too large.
QString ReadBounded(const QString& path, QByteArray& bytes)
{
    if (const QString tooLarge = IniDocument::SizeError(path); !tooLarge.isEmpty())
        return tooLarge;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Could not read \"%1\": %2").arg(path, file.errorString());
    // Bounded as well: the size checked is that of a moment ago.
    bytes = SafeFile::ReadAtMost(file, IniDocument::kMaxFileBytes + 1);
    return bytes.size() > IniDocument::kMaxFileBytes ? TooLarge(path) : QString();
}

QString OneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

IniDocument::Line IniDocument::ParseLine(const QByteArray& raw, const QByteArray& eol, bool utf8)
{
    Line line;
    line.raw = raw;
    line.eol = eol;
    // A byte order mark at the start of a line (the file's own is gone by now) stays a character, as
    // it does in Windows-1252: else "\xEF\xBB\xBF[A" would be a section only while the file reads as
    // UTF-8, and an edit that makes it so would move the keys below it into another section.
    line.text = utf8 ? QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom)(raw)
                     : DecodeCp1252(raw);
    const QString trimmed = line.text.trimmed();
    if (trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
        return line;
    if (trimmed.startsWith(QLatin1Char('['))) {
        const int close = trimmed.indexOf(QLatin1Char(']'));
        line.kind = Kind::Section;
        line.name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
        return line;
    }
    const int equals = line.text.indexOf(QLatin1Char('='));
    if (equals < 0)
        return line;
    line.name = line.text.left(equals).trimmed();
    if (line.name.isEmpty())
        return line;
    line.kind = Kind::Key;
    int at = equals + 1;
    int end = line.text.size();
    while (at < end && line.text.at(at).isSpace())
        ++at;
    while (end > at && line.text.at(end - 1).isSpace())
        --end;
    line.valueAt = at;
    line.valueEnd = end;
    return line;
}

IniDocument IniDocument::FromBytes(const QByteArray& bytes)
{
    // A file saved as UTF-16 (with its byte order mark) is read and written back as UTF-16; inside, its
    // text is kept as UTF-8. Read byte by byte it would show no keys at all and be damaged by any change.
    for (const auto& [bom, encoding] :
         {std::pair(kUtf16LeBom, QStringConverter::Utf16LE), std::pair(kUtf16BeBom, QStringConverter::Utf16BE)}) {
        if (!bytes.startsWith(bom))
            continue;
        QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
        const QString text = decoder(bytes.mid(bom.size()));
        IniDocument doc = FromBytes(text.toUtf8());
        doc.m_bom = bom;
        doc.m_utf16 = encoding;
        if (decoder.hasError() || doc.ToBytes() != bytes)
            break; // not really UTF-16 (odd length, lone surrogates): taken byte by byte, kept as read
        return doc;
    }
    IniDocument doc;
    QByteArray body = bytes;
    if (body.startsWith(kUtf8Bom)) {
        doc.m_bom = kUtf8Bom;
        body.remove(0, kUtf8Bom.size());
    }
    doc.m_utf8 = IsValidUtf8(body);
    doc.m_lines.reserve(body.count('\n') + 1);
    bool newlineSeen = false;
    qsizetype start = 0;
    while (start < body.size()) {
        const qsizetype lf = body.indexOf('\n', start);
        QByteArray raw = body.mid(start, lf < 0 ? -1 : lf - start);
        QByteArray eol;
        if (lf >= 0) {
            eol = kLf;
            if (raw.endsWith('\r')) {
                raw.chop(1);
                eol = kCrLf;
            }
            if (!newlineSeen) {
                doc.m_newline = eol;
                newlineSeen = true;
            }
        }
        doc.m_lines.append(ParseLine(raw, eol, doc.m_utf8));
        start = lf < 0 ? body.size() : lf + 1;
    }
    return doc;
}

QString IniDocument::SizeError(const QString& path)
{
    return QFileInfo(path).size() > kMaxFileBytes ? TooLarge(path) : QString();
}

bool IniDocument::Load(const QString& path, QString* error)
{
    QByteArray bytes;
    const QString reason = ReadBounded(path, bytes);
    if (error)
        *error = reason;
    *this = reason.isEmpty() ? FromBytes(bytes) : IniDocument();
    return reason.isEmpty();
}

bool IniDocument::Save(const QString& path, QString* error) const
{
    const QString reason = SafeFile::Write(path, ToBytes());
    if (error)
        *error = reason;
    return reason.isEmpty();
}

QByteArray IniDocument::ToBytes() const
{
    qsizetype size = 0;
    for (const Line& line : m_lines)
        size += line.raw.size() + line.eol.size();
    QByteArray body;
    body.reserve(size);
    for (const Line& line : m_lines)
        body.append(line.raw).append(line.eol);
    if (m_utf16) {
        QStringEncoder encoder(*m_utf16);
        return m_bom + QByteArray(encoder(QString::fromUtf8(body)));
    }
    // A file taken byte by byte although it starts with a UTF-16 mark may, once changed, read as
    // UTF-16 and show none of its keys: a UTF-8 mark in front keeps it read byte by byte (such a
    // file is never valid UTF-8, so its characters stay as they were).
    if (m_bom.isEmpty() && (body.startsWith(kUtf16LeBom) || body.startsWith(kUtf16BeBom)) && FromBytes(body).m_utf16)
        return kUtf8Bom + body;
    return m_bom + body;
}

int IniDocument::FindKey(const QString& section, const QString& key) const
{
    bool inSection = section.isEmpty();
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines.at(i);
        if (line.kind == Kind::Section)
            inSection = SameName(line.name, section);
        else if (inSection && line.kind == Kind::Key && SameName(line.name, key))
            return i;
    }
    return -1;
}

bool IniDocument::HasKey(const QString& section, const QString& key) const
{
    return FindKey(section, key) >= 0;
}

QString IniDocument::Value(const QString& section, const QString& key, const QString& fallback) const
{
    const int i = FindKey(section, key);
    if (i < 0)
        return fallback;
    const Line& line = m_lines.at(i);
    return line.text.mid(line.valueAt, line.valueEnd - line.valueAt);
}

// Encodes the text in the document's encoding and parses it as a line.
IniDocument::Line IniDocument::MakeLine(const QString& text, const QByteArray& eol)
{
    QByteArray raw;
    if (!m_utf8 && !EncodeCp1252(text, raw)) {
        // Mixed encodings would make the file unreadable: the whole document becomes UTF-8.
        m_utf8 = true;
        for (Line& other : m_lines)
            other.raw = other.text.toUtf8();
    }
    if (m_utf8)
        raw = text.toUtf8();
    return ParseLine(raw, eol, m_utf8);
}

// After the last key line of the section's first block, or right after its header when it has none;
// -1 when the section is missing.
int IniDocument::InsertPoint(const QString& section) const
{
    int at = section.isEmpty() ? 0 : -1;
    bool inSection = section.isEmpty();
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines.at(i);
        if (line.kind == Kind::Section) {
            if (inSection)
                break;
            inSection = SameName(line.name, section);
            if (inSection)
                at = i + 1;
        } else if (inSection && line.kind == Kind::Key) {
            at = i + 1;
        }
    }
    return at;
}

void IniDocument::InsertLine(int index, const QString& text)
{
    QByteArray eol = m_newline;
    if (index == m_lines.size() && !m_lines.isEmpty() && m_lines.last().eol.isEmpty()) {
        // The file ended without a line break: the new last line keeps that shape.
        m_lines.last().eol = m_newline;
        eol.clear();
    }
    m_lines.insert(index, MakeLine(text, eol));
}

void IniDocument::SetValue(const QString& section, const QString& key, const QString& value)
{
    const QString clean = OneLine(value).trimmed();
    const int i = FindKey(section, key);
    if (i >= 0) {
        const Line& line = m_lines.at(i);
        if (line.text.mid(line.valueAt, line.valueEnd - line.valueAt) == clean)
            return;
        const QString text = line.text.left(line.valueAt) + clean + line.text.mid(line.valueEnd);
        const QByteArray eol = line.eol; // MakeLine may touch every line
        m_lines[i] = MakeLine(text, eol);
        m_modified = true;
        return;
    }
    int at = InsertPoint(section);
    if (at < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().text.trimmed().isEmpty())
            InsertLine(m_lines.size(), QString());
        InsertLine(m_lines.size(), QLatin1Char('[') + OneLine(section) + QLatin1Char(']'));
        at = m_lines.size();
    }
    InsertLine(at, OneLine(key) + QLatin1Char('=') + clean);
    m_modified = true;
}

QStringList IniDocument::Sections() const
{
    QStringList names;
    for (const Line& line : m_lines) {
        if (line.kind == Kind::Section && !names.contains(line.name, Qt::CaseInsensitive))
            names.append(line.name);
    }
    return names;
}

QStringList IniDocument::Keys(const QString& section) const
{
    QStringList names;
    bool inSection = section.isEmpty();
    for (const Line& line : m_lines) {
        if (line.kind == Kind::Section)
            inSection = SameName(line.name, section);
        else if (inSection && line.kind == Kind::Key && !names.contains(line.name, Qt::CaseInsensitive))
            names.append(line.name);
    }
    return names;
}
