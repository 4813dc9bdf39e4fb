#include "sim/simticket.h"

#include <vector>

#include <QStringList>

#include "link/texthelpers.h"

namespace SimTicket {
namespace {

const QString kPreviewStart = QStringLiteral("\\AC");
const QString kLineEnd = QStringLiteral("\r\n");

// One character of a format string, or one escape.
struct Piece
{
    bool escape = false;
    int code = 0;
    QChar character;
};

bool IsHexDigit(QChar c)
{
    return HexDigitValue(c) >= 0;
}

// The escape at `pos`, if one starts there.
std::optional<int> EscapeAt(const QString& text, qsizetype pos)
{
    if (text.at(pos) != u'\\' || pos + 2 >= text.size() || !IsHexDigit(text.at(pos + 1)) ||
        !IsHexDigit(text.at(pos + 2)))
        return std::nullopt;
    return QStringView(text).mid(pos + 1, 2).toInt(nullptr, 16);
}

// `malformed` is set when a "\" starts no valid escape; such a "\" stays a plain character.
std::vector<Piece> Split(const QString& text, bool* malformed = nullptr)
{
    std::vector<Piece> pieces;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (const std::optional<int> code = EscapeAt(text, i)) {
            pieces.push_back({true, *code, {}});
            i += 2;
            continue;
        }
        if (text.at(i) == u'\\' && malformed)
            *malformed = true;
        pieces.push_back({false, 0, text.at(i)});
    }
    return pieces;
}

bool IsGroup(int code)
{
    return code >= 0xB3 && code <= 0xBE;
}

// The group a value code is looked up in, or nothing when the code is no value field.
std::optional<int> FieldGroup(int code, int group)
{
    if (code >= 0xC1 && code <= 0xC4)
        return std::nullopt;
    if (code >= 0xBF && code <= 0xD6)
        return kNoGroup;
    if (code >= 0xD7 && code <= 0xFF)
        return group;
    return std::nullopt;
}

// A field's text never carries the preview's separator.
QString Field(const FieldText& field, int group, int code)
{
    QString text = field(group, code);
    text.replace(u'|', u' ');
    return text;
}

} // namespace

std::optional<int> StoredLength(const QString& format)
{
    bool malformed = false;
    const std::vector<Piece> pieces = Split(format, &malformed);
    if (malformed)
        return std::nullopt;
    return static_cast<int>(pieces.size());
}

QString Print(const QString& format, const FieldText& field)
{
    QString out;
    int group = kDefaultGroup;
    for (const Piece& piece : Split(format)) {
        if (!piece.escape) {
            out += piece.character;
            continue;
        }
        const int code = piece.code;
        if (code == 0x0A || code == 0xC1 || code == 0xC2 || code == 0xC3)
            out += kLineEnd;
        else if (code == 0xC4)
            out += kLineEnd + kLineEnd;
        else if (IsGroup(code))
            group = code;
        else if (const std::optional<int> fieldGroup = FieldGroup(code, group))
            out += Field(field, *fieldGroup, code);
        else if (code >= 0x20 && code < 0x7F)
            out += QChar(code);
        // Printer control codes and format modifiers shape the paper, not the text.
    }
    if (!out.endsWith(kLineEnd))
        out += kLineEnd;
    return out;
}

bool IsPreview(const QString& data)
{
    return data.startsWith(kPreviewStart, Qt::CaseInsensitive);
}

QString PreviewAnswer(const QString& request, const FieldText& field)
{
    const QStringList tokens = request.mid(kPreviewStart.size()).split(u'|');
    QString answer;
    // The text before the first "|" belongs to no token.
    for (qsizetype i = 1; i < tokens.size(); ++i) {
        const QString& token = tokens.at(i);
        if (token.startsWith(u'@'))
            break;
        std::optional<QString> value;
        if (token.startsWith(u' ') && !token.startsWith(QStringLiteral("  "))) {
            int group = kDefaultGroup;
            for (const Piece& piece : Split(token.mid(1))) {
                if (!piece.escape)
                    continue;
                if (IsGroup(piece.code))
                    group = piece.code;
                else if (const std::optional<int> fieldGroup = FieldGroup(piece.code, group))
                    value = Field(field, *fieldGroup, piece.code);
            }
        }
        // Format tokens, and anything that names no field, keep what the editor shows.
        answer += value ? QStringLiteral("| ") + *value : QStringLiteral("|  ");
    }
    return answer + QStringLiteral("|@");
}

} // namespace SimTicket
