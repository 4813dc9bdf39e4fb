#pragma once
// The instrument's ticket language as the ticket editor reads it. A format string holds plain
// characters and escapes: "\" and two hexadecimal digits (either case) is one code byte. A "\"
// that is not followed by two hexadecimal digits is a plain character.
//   0x01-0x7F              characters; kept inside the text around them
//   0x1A + 0x80 and above  the high code stays part of the text
//   0x80-0x94              kept inside the text
//   0x95-0xB2              format modifiers
//   0xB3-0xBE              group selector of the value codes 0xD7-0xFF that follow ("\BE" at first)
//   0xC1 new line; 0xC2, 0xC3 top margin; 0xC4 bottom margin
//   0xBF-0xFF otherwise    value fields (0xD7-0xFF in the current group)

#include <optional>
#include <vector>

#include <QString>

namespace TicketCode {

inline constexpr int kNewLine = 0xC1;
inline constexpr int kTopMargin = 0xC2;
inline constexpr int kTopMarginSecond = 0xC3;
inline constexpr int kBottomMargin = 0xC4;
inline constexpr int kDefaultGroup = 0xBE;
inline constexpr int kKeepHigh = 0x1A; // the high code after it is text
inline constexpr int kEscapeLength = 3;

inline bool IsFormat(int code)
{
    return code >= 0x95 && code <= 0xB2;
}
inline bool IsGroup(int code)
{
    return code >= 0xB3 && code <= 0xBE;
}
inline bool IsValue(int code)
{
    return code >= 0xBF && code <= 0xFF && (code < kNewLine || code > kBottomMargin);
}
// Value codes that are looked up in the current group.
inline bool NeedsGroup(int code)
{
    return code >= 0xD7 && code <= 0xFF;
}

// "\XX" in upper-case digits.
QString Escape(int code);
// The code of the escape that starts at `pos`; nothing when none starts there.
std::optional<int> EscapeAt(const QString& text, qsizetype pos);
// The escapes of a text in order (plain characters skipped).
std::vector<int> Codes(const QString& text);

// One piece of a format string: a run of text (its escapes included, as written), or one escape
// of a code that is not text.
struct Item
{
    bool escape = false;
    int code = 0;
    QString raw;
};
std::vector<Item> Items(const QString& format);

// What a text token shows for its text: each escape as one character rendered as the traffic
// displays show it with control characters ("[CR]", "[C1]"); code 0x80 shows as code 0 ("[NUL]").
QString ShownText(const QString& text);
// Plain characters rendered the same way (the instrument's preview answer).
QString ShownPlain(const QString& text);

} // namespace TicketCode
