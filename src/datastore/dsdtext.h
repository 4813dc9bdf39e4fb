#pragma once
// Small pure text helpers of the data store: serial numbers in file names, base-36 numbers, the
// comma-separated fields of a record, and packed dates and times.

#include <array>
#include <cstdint>

#include <QString>

namespace Dsd {

// The value of a digit or letter of either case (0..35), kSpaceDigit for a blank, kNoDigit for any
// other character.
inline constexpr uint8_t kNoDigit = 0xFF;
inline constexpr uint8_t kSpaceDigit = 0xFE;
inline constexpr std::array<uint8_t, 256> kDigitValues = [] {
    std::array<uint8_t, 256> values{};
    for (auto& value : values)
        value = kNoDigit;
    for (int c = '0'; c <= '9'; ++c)
        values[size_t(c)] = uint8_t(c - '0');
    for (int c = 'A'; c <= 'Z'; ++c) {
        values[size_t(c)] = uint8_t(c - 'A' + 10);
        values[size_t(c - 'A' + 'a')] = uint8_t(c - 'A' + 10);
    }
    values[' '] = kSpaceDigit;
    return values;
}();

// Trimmed; shorter than `width`: `pad` prefixed up to it; otherwise its first `width` characters.
QString PadLeftTo(const QString& text, int width, QChar pad);
// Each digit 0..9 becomes the letter at that place of "bdfgjkmqwx"; other characters stay.
QString EncodeIsnDigits(const QString& text);
// The reverse: a..z through a 26-entry table (the ten code letters give their digits back);
// other characters stay.
QString DecodeIsnLetters(const QString& text);
// Every "0" followed by a digit with only zeros before it becomes a space: "0001234" reads "   1234".
QString LeadingZerosToSpaces(const QString& text);
// Most significant digit first, 0-9 then A-Z, no leading zeros; 0 gives "0"; a base outside 2..36 "".
QString IntToBase(uint32_t value, int base);

// The n-th field (from 1) between separators; with fewer separators, the text after the last one.
QString FieldAt(const QString& text, int n, QChar separator = u',');
// The text with field n replaced by `field`.
QString ReplaceFieldAt(const QString& text, int n, const QString& field, QChar separator = u',');
// The text after the (n-1)-th separator (empty when there are fewer).
QString FieldsFrom(const QString& text, int n, QChar separator = u',');

inline uint32_t DateToYmd(int year, int month, int day)
{
    return uint32_t(year) * 10000 + uint32_t(month) * 100 + uint32_t(day);
}
inline uint32_t TimeToHms(int hours, int minutes, int seconds)
{
    return uint32_t(hours) * 10000 + uint32_t(minutes) * 100 + uint32_t(seconds);
}

// The text for zero, one or many: PluralSuffix(n, "s", "", "s").
inline QString PluralSuffix(uint32_t n, const QString& zero, const QString& one, const QString& many)
{
    return n == 0 ? zero : n == 1 ? one : many;
}

// One number field of a line. Up to 20 leading spaces are skipped, then up to 20 characters read:
// spaces are skipped, 0-9 and letters of either case count 0..35 whatever the base (with 32-bit
// wrap-around). The first other character ends the field, which is well-formed only when that
// character is `separator`; `cursor` is left on it. A field that runs 20 characters is well-formed.
// A base outside 2..36 gives 0 and a malformed field. The text must end in a character that is no
// digit, letter or space (a line's LF) so that reading stops there.
struct NumberField
{
    uint32_t value = 0;
    bool wellFormed = false;
};
NumberField ReadNumberField(const char*& cursor, int base, char separator = ',');

} // namespace Dsd
