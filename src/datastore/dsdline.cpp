#include "datastore/dsdline.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "datastore/dsdcrc.h"
#include "datastore/dsdtext.h"

namespace Dsd {

namespace {

// A field that ends by its length may step over one more byte; line ends behind the copy stop every
// read there, and room for the words that read dates and times.
constexpr size_t kTerminators = kLineReadAhead;

constexpr uint8_t Offset(size_t index) // index from 0
{
    return uint8_t(kScrambleOffset + 1 + index);
}

// The offsets of the places a line is read at, eight a word.
constexpr size_t kOffsetWords = (kMaxLineLength + 7) / 8;
constexpr std::array<uint64_t, kOffsetWords> kOffsets = [] {
    std::array<uint64_t, kOffsetWords> words{};
    for (size_t i = 0; i < kOffsetWords * 8; ++i)
        words[i / 8] |= uint64_t(Offset(i)) << (8 * (i % 8)); // byte i % 8 of the word in memory order
    return words;
}();

#if defined(__SSE2__)
// The offsets byte by byte, sixteen a step.
constexpr size_t kOffsetBlocks = (kMaxLineLength + 15) / 16;
alignas(16) constexpr std::array<uint8_t, kOffsetBlocks* 16> kOffsetBytes = [] {
    std::array<uint8_t, kOffsetBlocks * 16> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = Offset(i);
    return bytes;
}();
#endif

// Unscrambles sixteen bytes a step where the processor subtracts bytes side by side, else eight in
// a word: each byte less its offset, no borrow between them.
void UnscrambleInto(char* plain, const char* stored, size_t length)
{
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= std::min(length, kOffsetBytes.size()); i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stored + i));
        const __m128i y = _mm_load_si128(reinterpret_cast<const __m128i*>(kOffsetBytes.data() + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(plain + i), _mm_sub_epi8(x, y));
    }
#endif
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= std::min(length, kOffsetWords * 8); i += 8) {
            uint64_t x;
            std::memcpy(&x, stored + i, 8);
            const uint64_t y = kOffsets[i / 8];
            const uint64_t difference = ((x | kHigh) - (y & ~kHigh)) ^ ((x ^ ~y) & kHigh);
            std::memcpy(plain + i, &difference, 8);
        }
    }
    for (; i < length; ++i)
        plain[i] = char(uint8_t(stored[i]) - Offset(i));
}

// One field the quick way: digits and letters only, ended by "," within 20 characters, which
// reads as ReadNumberField reads it. False when the field needs the careful way. The line ends in
// a line end, where reading stops.
template <uint32_t Base> inline bool QuickField(const char*& cursor, uint32_t& value)
{
    const char* start = cursor;
    uint32_t v = 0;
    for (uint8_t digit; (digit = kDigitValues[uint8_t(*cursor)]) < 36; ++cursor)
        v = v * Base + digit;
    value = v;
    return *cursor == ',' && cursor - start <= 20;
}

// Eight decimal digits in a word (first digit in the lowest byte): their value, or false.
inline bool EightDigits(uint64_t v, uint32_t& value)
{
    constexpr uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0ull;
    if (((v & kHighNibbles) | (((v + 0x0606060606060606ull) & kHighNibbles) >> 4)) != 0x3333333333333333ull)
        return false; // some byte is no "0".."9"
    v -= 0x3030303030303030ull;
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFull;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFull;
    value = uint32_t((v * 10000 + (v >> 32)) & 0xFFFFFFFFull);
    return true;
}

// A date of eight digits or a time of six, then ",", read a word at a time; otherwise digit by digit.
template <size_t Digits> inline bool DecimalField(const char*& cursor, uint32_t& value)
{
    if constexpr (std::endian::native == std::endian::little) {
        uint64_t word;
        std::memcpy(&word, cursor, 8);
        if (Digits == 6)
            word = (word << 16) | 0x3030; // two leading zeros
        if (cursor[Digits] == ',' && EightDigits(word, value)) {
            cursor += Digits;
            return true;
        }
    }
    return QuickField<10>(cursor, value);
}

// Fields 1..5 of a line of ordinary fields; false when any needs the careful way.
inline bool QuickFields(const char* line, LineFields& fields, const char*& checked)
{
    const char* cursor = line;
    if (!QuickField<36>(cursor, fields.checksum))
        return false;
    checked = cursor;
    return QuickField<36>(++cursor, fields.sequence) && QuickField<10>(++cursor, fields.number) &&
           DecimalField<8>(++cursor, fields.date) && DecimalField<6>(++cursor, fields.time);
}

// Fields 1..5 as ReadNumberField reads them; `line` ends in line ends (kTerminators of them).
void CarefulFields(const char* line, LineFields& fields, const char*& checked)
{
    fields = {};
    uint32_t* const targets[] = {&fields.checksum, &fields.sequence, &fields.number, &fields.date, &fields.time};
    const int bases[] = {36, 36, 10, 10, 10};
    const char* cursor = line;
    checked = line;
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            ++cursor;
        const NumberField field = ReadNumberField(cursor, bases[i]);
        if (!field.wellFormed) {
            fields.flags |= RecordFormat;
            if (i == 0)
                fields.checksum = 77; // and the checksum covers the whole line
            return;
        }
        *targets[i] = field.value;
        if (i == 0)
            checked = cursor;
    }
}

} // namespace

QString EndMarkerText(uint32_t lastRecordNumber)
{
    return IntToBase(lastRecordNumber, 10) + QStringLiteral(",20080132,240101,1321,kg,GROSS,0,kg,TARE,3,px");
}

namespace {

// One line's fields and the bytes its checksum covers, which live in `copy` when the line had to
// be unscrambled or read the careful way.
struct PreparedLine
{
    LineFields fields;
    const char* checked = nullptr; // from the byte that ended field 1 ...
    const char* end = nullptr;     // ... up to here
    char copy[kMaxLineLength + kTerminators];

    // `lfFollows`: the stored line's LF follows it in memory, so a short plain line is read in place.
    void Prepare(const char* stored, size_t length, bool scrambled, bool lfFollows)
    {
        const bool inPlace = lfFollows && !scrambled && length <= kMaxLineLength;
        length = std::min(length, kMaxLineLength);
        const char* line = stored;
        if (!inPlace) {
            if (scrambled)
                UnscrambleInto(copy, stored, length);
            else
                std::memcpy(copy, stored, length);
            std::memset(copy + length, '\n', kTerminators);
            line = copy;
        }
        end = line + length;
        checked = line;
        if (!QuickFields(line, fields, checked)) {
            if (inPlace) {
                std::memcpy(copy, stored, length);
                std::memset(copy + length, '\n', kTerminators);
            }
            CarefulFields(copy, fields, checked);
            end = copy + length;
        }
    }
    size_t CheckedLength() const { return size_t(end - checked); }
    void Check(uint16_t crc)
    {
        const uint16_t expected = uint16_t(fields.checksum);
        if (expected != kAnyChecksum && expected != crc)
            fields.flags |= RecordTamper;
    }
};

} // namespace

LineFields ParseStoredLine(const char* stored, size_t length, bool scrambled)
{
    PreparedLine line;
    line.Prepare(stored, length, scrambled, false);
    line.Check(DsdCrc16(kCrcSeed, line.checked, line.CheckedLength()));
    return line.fields;
}

void ParseStoredLinePair(const char* first, size_t firstLength, LineFields& firstFields, const char* second,
                         size_t secondLength, LineFields& secondFields, bool scrambled)
{
    PreparedLine a;
    PreparedLine b;
    a.Prepare(first, firstLength, scrambled, true);
    b.Prepare(second, secondLength, scrambled, true);
    uint16_t crcA = 0;
    uint16_t crcB = 0;
    DsdCrc16Pair(kCrcSeed, a.checked, a.CheckedLength(), crcA, b.checked, b.CheckedLength(), crcB);
    a.Check(crcA);
    b.Check(crcB);
    firstFields = a.fields;
    secondFields = b.fields;
}

uint8_t SequenceFlags(uint32_t sequence, uint32_t& lastSeq)
{
    const bool follows = sequence == kAnySequence || sequence == lastSeq + 1;
    lastSeq = sequence;
    return follows ? 0 : FileTamper;
}

LineFields DsdRecordParse(const char* line, size_t length, uint32_t& lastSeq)
{
    LineFields fields = ParseStoredLine(line, length, false);
    fields.flags |= SequenceFlags(fields.sequence, lastSeq);
    return fields;
}

void ScrambleLine(char* bytes, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        bytes[i] = char(uint8_t(bytes[i]) + Offset(i));
}

void UnscrambleLine(char* bytes, size_t length)
{
    UnscrambleInto(bytes, bytes, length);
}

StoredLine FormatLine(uint32_t sequence, const QString& recordText, bool scrambled)
{
    const QByteArray rest = ',' + IntToBase(sequence, 36).toLatin1() + ',' + recordText.toLatin1();
    StoredLine stored;
    stored.bytes = IntToBase(DsdCrc16(kCrcSeed, rest), 36).toLatin1() + rest;
    if (size_t(stored.bytes.size()) > kMaxLineLength) {
        stored.refusal = QStringLiteral("Record too long for the data store file (%1 characters, at most %2): %3")
                             .arg(stored.bytes.size())
                             .arg(kMaxLineLength)
                             .arg(recordText);
    } else {
        if (scrambled)
            ScrambleLine(stored.bytes.data(), size_t(stored.bytes.size()));
        if (stored.bytes.contains('\n'))
            stored.refusal =
                QStringLiteral("Record cannot be stored in the data store file (its stored form holds a line end): %1")
                    .arg(recordText);
    }
    if (!stored.refusal.isEmpty())
        stored.bytes.clear();
    return stored;
}

} // namespace Dsd
