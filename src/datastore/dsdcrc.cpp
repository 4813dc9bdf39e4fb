#include "datastore/dsdcrc.h"

#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

namespace Dsd {

namespace {

using Tables = std::array<std::array<uint16_t, 256>, 16>;

// Table k gives the effect of a byte followed by k zero bytes.
constexpr Tables MakeTables()
{
    Tables tables{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint16_t crc = uint16_t(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
        tables[0][i] = crc;
    }
    for (size_t k = 1; k < 16; ++k)
        for (size_t i = 0; i < 256; ++i)
            tables[k][i] = uint16_t((tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF]);
    return tables;
}
constexpr Tables kTables = MakeTables();

template <typename T> inline T LoadLittleEndian(const unsigned char* p)
{
    T v = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p, sizeof v); // one load
    } else {
        for (size_t i = sizeof v; i-- > 0;)
            v = T(v << 8) | p[i];
    }
    return v;
}

// One step of 8, 4 or 2 bytes: byte i goes through the table of a byte followed by Width - 1 - i
// zero bytes.
template <size_t Width> inline uint32_t Step(uint32_t crc, const unsigned char* p)
{
    using Word = std::conditional_t<Width == 8, uint64_t, std::conditional_t<Width == 4, uint32_t, uint16_t>>;
    const Word v = Word(LoadLittleEndian<Word>(p) ^ crc);
    uint32_t next = 0;
    for (size_t i = 0; i < Width; ++i)
        next ^= kTables[Width - 1 - i][(v >> (8 * i)) & 0xFF];
    return next;
}

// Sixteen bytes a step: two words whose lookups, but for the first two bytes', do not wait for
// the step before.
inline uint32_t Step16(uint32_t crc, const unsigned char* p)
{
    const uint64_t v = LoadLittleEndian<uint64_t>(p) ^ crc;
    const uint64_t w = LoadLittleEndian<uint64_t>(p + 8);
    uint32_t next = 0;
    for (size_t i = 0; i < 8; ++i)
        next ^= kTables[15 - i][(v >> (8 * i)) & 0xFF] ^ kTables[7 - i][(w >> (8 * i)) & 0xFF];
    return next;
}

inline uint32_t Crc(uint32_t crc, const unsigned char* p, size_t length)
{
    for (; length >= 16; length -= 16, p += 16)
        crc = Step16(crc, p);
    // The rest in at most four steps: eight bytes, four, two, one.
    if (length >= 8) {
        crc = Step<8>(crc, p);
        length -= 8;
        p += 8;
    }
    if (length >= 4) {
        crc = Step<4>(crc, p);
        length -= 4;
        p += 4;
    }
    if (length >= 2) {
        crc = Step<2>(crc, p);
        length -= 2;
        p += 2;
    }
    if (length > 0)
        crc = (crc >> 8) ^ kTables[0][(crc ^ *p) & 0xFF];
    return crc;
}

const unsigned char* Bytes(const char* bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes);
}

} // namespace

uint16_t DsdCrc16(uint16_t seed, const char* bytes, size_t length)
{
    return uint16_t(Crc(seed, Bytes(bytes), length));
}

void DsdCrc16Pair(uint16_t seed, const char* first, size_t firstLength, uint16_t& firstCrc, const char* second,
                  size_t secondLength, uint16_t& secondCrc)
{
    const unsigned char* a = Bytes(first);
    const unsigned char* b = Bytes(second);
    uint32_t crcA = seed;
    uint32_t crcB = seed;
    for (; firstLength >= 16 && secondLength >= 16; firstLength -= 16, secondLength -= 16, a += 16, b += 16) {
        crcA = Step16(crcA, a);
        crcB = Step16(crcB, b);
    }
    // Lines of a file differ little in length: the rest is mostly eight bytes each, then a few.
    for (; firstLength >= 8 && secondLength >= 8; firstLength -= 8, secondLength -= 8, a += 8, b += 8) {
        crcA = Step<8>(crcA, a);
        crcB = Step<8>(crcB, b);
    }
    firstCrc = uint16_t(Crc(crcA, a, firstLength));
    secondCrc = uint16_t(Crc(crcB, b, secondLength));
}

} // namespace Dsd
