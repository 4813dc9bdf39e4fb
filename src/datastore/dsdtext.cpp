/*
 * Pure string helpers over QString and raw line bytes: field access by separator count,
 * digit-letter substitution for serial numbers, padding, and writing and reading numbers. FieldAt,
 * ReplaceFieldAt and FieldsFrom share FieldStart, so a field number past the last separator lands
 * on the final field for the first two and on nothing for the third.
 */
#include "datastore/dsdtext.h"

#include <array>

namespace Dsd {

namespace {

constexpr char kCodeLetters[] = "bdfgjkmqwx";
// a..z back to text: the code letters give their digits, the other sixteen letters themselves in
// upper case, so that a name no encoder wrote still reads as what it is.
constexpr char kDecodeTable[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

struct FieldPlace
{
    qsizetype at = 0;   // where field n starts, or the text after the last separator
    bool found = false; // the text has n-1 separators
};

// Skips n-1 separators from the start, and an n of 1 or less gives offset 0. For "a,b,c" with n 5,
// the search stops after two separators with at 4 and found false.
FieldPlace FieldStart(const QString& text, int n, QChar separator)
{
    FieldPlace place{0, true};
    for (int field = 1; field < n; ++field) {
        const qsizetype next = text.indexOf(separator, place.at);
        if (next < 0)
            return {place.at, false};
        place.at = next + 1;
    }
    return place;
}

int DigitOf(QChar c)
{
    const char16_t u = c.unicode();
    return u >= '0' && u <= '9' ? u - '0' : -1;
}

} // namespace

QString PadLeftTo(const QString& text, int width, QChar pad)
{
    const QString trimmed = text.trimmed();
    // The text "  12 " with width 5 and pad '0' gives "00012"; a trimmed text of width or more is
    // cut to its left part.
    return trimmed.size() < width ? QString(width - trimmed.size(), pad) + trimmed : trimmed.left(width);
}

QString EncodeIsnDigits(const QString& text)
{
    QString encoded = text;
    for (QChar& c : encoded)
        if (const int digit = DigitOf(c); digit >= 0)
            c = QLatin1Char(kCodeLetters[digit]);
    return encoded;
}

QString DecodeIsnLetters(const QString& text)
{
    // Built once: every letter first maps to its upper case, then the ten code letters are
    // overwritten with their digits.
    static const std::array<char, 26> kReverse = [] {
        std::array<char, 26> table{};
        for (int i = 0; i < 26; ++i)
            table[size_t(i)] = kDecodeTable[i];
        for (int digit = 0; digit < 10; ++digit)
            table[size_t(kCodeLetters[digit] - 'a')] = char('0' + digit);
        return table;
    }();
    QString decoded = text;
    for (QChar& c : decoded)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QLatin1Char(kReverse[size_t(c.unicode() - 'a')]);
    return decoded;
}

QString LeadingZerosToSpaces(const QString& text)
{
    QString result = text;
    // A zero is blanked only while a digit follows it, so "000" becomes "  0" and "0a" stays as it
    // is.
    for (qsizetype i = 0; i + 1 < result.size() && result.at(i) == u'0' && DigitOf(result.at(i + 1)) >= 0; ++i)
        result[i] = u' ';
    return result;
}

QString IntToBase(uint32_t value, int base)
{
    if (base < 2 || base > 36)
        return {};
    // 33 characters hold the 32 binary digits of any uint32_t. Digits are written from the end
    // backwards, so 255 in base 16 gives "FF".
    char digits[33];
    int at = 33;
    do {
        const uint32_t digit = value % uint32_t(base);
        digits[--at] = char(digit < 10 ? '0' + digit : 'A' + digit - 10);
        value /= uint32_t(base);
    } while (value != 0);
    return QString::fromLatin1(digits + at, 33 - at);
}

QString FieldAt(const QString& text, int n, QChar separator)
{
    const qsizetype start = FieldStart(text, n, separator).at;
    const qsizetype end = text.indexOf(separator, start);
    return text.mid(start, end < 0 ? -1 : end - start);
}

QString ReplaceFieldAt(const QString& text, int n, const QString& field, QChar separator)
{
    const qsizetype start = FieldStart(text, n, separator).at;
    const qsizetype end = text.indexOf(separator, start);
    return text.left(start) + field + (end < 0 ? QString() : text.mid(end));
}

QString FieldsFrom(const QString& text, int n, QChar separator)
{
    const FieldPlace place = FieldStart(text, n, separator);
    return place.found ? text.mid(place.at) : QString();
}

NumberField ReadNumberField(const char*& cursor, int base, char separator)
{
    NumberField field;
    if (base < 2 || base > 36)
        return field;
    for (int skipped = 0; skipped < 20 && *cursor == ' '; ++skipped)
        ++cursor;
    uint32_t value = 0;
    // Embedded spaces count toward the 20 characters but add no digit: " 12 3," reads 123 and
    // stops on the comma, well-formed.
    for (int read = 0; read < 20; ++read, ++cursor) {
        const uint8_t digit = kDigitValues[uint8_t(*cursor)];
        if (digit == kSpaceDigit)
            continue;
        if (digit == kNoDigit) {
            field.value = value;
            field.wellFormed = *cursor == separator;
            return field;
        }
        value = value * uint32_t(base) + digit;
    }
    field.value = value;
    field.wellFormed = true;
    return field;
}

} // namespace Dsd
