#pragma once
// The instrument's ticket language, as its printer output uses it. A format string holds printable
// characters and escapes: "\" followed by two hexadecimal digits is one code byte.
//   0x0A, 0xC1            new line              0xC2, 0xC3  top margin (a blank line each)
//   0xC4                  bottom margin (two blank lines)
//   0x95-0xB2             format modifiers (the printer's own layout; not drawn here)
//   0xB3-0xBE             group selector for the codes 0xD7-0xFF that follow ("\BE" at first)
//   0xBF-0xD6 (not C1-C4) a value field of that code;  0xD7-0xFF a value field of the group
//   other codes below 0x20 printer control, not drawn; 0x20-0xFF otherwise the character itself
// A "\" that does not start a valid escape is printed as it stands.

#include <functional>
#include <optional>

#include <QString>

namespace SimTicket {

inline constexpr int kDefaultGroup = 0xBE;
inline constexpr int kNoGroup = 0; // value codes 0xBF-0xD6 need no group

// The text of one value field.
using FieldText = std::function<QString(int group, int code)>;

// Characters the instrument stores for a format string (an escape counts once); nothing when an
// escape is malformed.
std::optional<int> StoredLength(const QString& format);

// What the printer receives for a format string: its lines, each ended by CR LF.
QString Print(const QString& format, const FieldText& field);

// A preview request starts with "\AC"; the answer gives, in request order, "|  " for each format
// token and "| " and the field's text for each value token, then "|@".
bool IsPreview(const QString& data);
QString PreviewAnswer(const QString& request, const FieldText& field);

} // namespace SimTicket
