#include "datastore/dsdcrc.h"

#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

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

#if defined(__GNUC__) && defined(__x86_64__)
#define N7_CARRYLESS_CRC 1

// On processors with carry-less multiplication, sixteen bytes a fold: the block so far, moved 128
// bits on (times x^128 modulo the polynomial, in two halves), added to the next block; the last
// block then goes through the tables. In the reflected order of the register, bit i of a 64-bit
// half stands for x^(63-i), and a product carries one x too many, hence x^191 and x^127.
constexpr unsigned long long kFoldHigh = 0xccd0000000000000ull; // x^191 mod P, reflected
constexpr unsigned long long kFoldLow = 0xc100000000000000ull;  // x^127 mod P, reflected
// Byte i - 16 where 16 <= i < 32, else 0x80 (a zero from the shuffle).
constexpr unsigned char kShifts[48] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
                                       0x80, 0x80, 0x80, 0x80, 0,    1,    2,    3,    4,    5,    6,    7,
                                       8,    9,    10,   11,   12,   13,   14,   15,   0x80, 0x80, 0x80, 0x80,
                                       0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};

__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i block)
{
    const __m128i constants = _mm_set_epi64x((long long)kFoldLow, (long long)kFoldHigh);
    return _mm_xor_si128(_mm_clmulepi64_si128(block, constants, 0x00), _mm_clmulepi64_si128(block, constants, 0x11));
}

// At least 16 bytes.
__attribute__((target("pclmul,sse4.1"))) uint32_t CarrylessCrc(uint32_t seed, const unsigned char* p, size_t length)
{
    const unsigned char* end = p + length;
    __m128i block = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_cvtsi32_si128(int(seed)));
    for (p += 16; end - p >= 16; p += 16)
        block = _mm_xor_si128(Fold(block), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    if (const size_t rest = size_t(end - p); rest > 0) {
        // The block's first `rest` bytes go 128 bits on; the others and the rest of the line make the last block.
        const __m128i early = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kShifts + rest));
        const __m128i late = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kShifts + rest + 16));
        const __m128i last16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
        const __m128i moved = _mm_shuffle_epi8(block, early);
        block = _mm_xor_si128(Fold(moved), _mm_blendv_epi8(last16, _mm_shuffle_epi8(block, late), early));
    }
    unsigned char last[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(last), block);
    return Crc(0, last, 16);
}

bool CarrylessAvailable()
{
    static const bool available = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return available;
}
#endif

// The checksum of at least 16 bytes the fastest way the processor allows.
inline uint32_t LongCrc(uint32_t seed, const unsigned char* p, size_t length)
{
#ifdef N7_CARRYLESS_CRC
    if (CarrylessAvailable())
        return CarrylessCrc(seed, p, length);
#endif
    return Crc(seed, p, length);
}

} // namespace

uint16_t DsdCrc16(uint16_t seed, const char* bytes, size_t length)
{
    return uint16_t(length >= 16 ? LongCrc(seed, Bytes(bytes), length) : Crc(seed, Bytes(bytes), length));
}

void DsdCrc16Pair(uint16_t seed, const char* first, size_t firstLength, uint16_t& firstCrc, const char* second,
                  size_t secondLength, uint16_t& secondCrc)
{
    const unsigned char* a = Bytes(first);
    const unsigned char* b = Bytes(second);
#ifdef N7_CARRYLESS_CRC
    if (firstLength >= 16 && secondLength >= 16 && CarrylessAvailable()) {
        firstCrc = uint16_t(CarrylessCrc(seed, a, firstLength)); // the core runs both folds side by side
        secondCrc = uint16_t(CarrylessCrc(seed, b, secondLength));
        return;
    }
#endif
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
