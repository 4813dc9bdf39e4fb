#include "datastore/dsdcrc.h"

#include <array>

namespace Dsd {

namespace {

using Tables = std::array<std::array<uint16_t, 256>, 8>;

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
    for (size_t k = 1; k < 8; ++k)
        for (size_t i = 0; i < 256; ++i)
            tables[k][i] = uint16_t((tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF]);
    return tables;
}
constexpr Tables kTables = MakeTables();

inline uint64_t LoadLittleEndian(const unsigned char* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) // compiles to one load on little-endian machines
        v = (v << 8) | p[i];
    return v;
}

} // namespace

uint16_t DsdCrc16(uint16_t seed, const char* bytes, size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    uint32_t crc = seed;
    for (; length >= 8; length -= 8, p += 8) {
        const uint64_t v = LoadLittleEndian(p) ^ crc;
        crc = uint32_t(kTables[7][v & 0xFF] ^ kTables[6][(v >> 8) & 0xFF] ^ kTables[5][(v >> 16) & 0xFF] ^
                       kTables[4][(v >> 24) & 0xFF] ^ kTables[3][(v >> 32) & 0xFF] ^ kTables[2][(v >> 40) & 0xFF] ^
                       kTables[1][(v >> 48) & 0xFF] ^ kTables[0][v >> 56]);
    }
    for (; length > 0; --length, ++p)
        crc = (crc >> 8) ^ kTables[0][(crc ^ *p) & 0xFF];
    return uint16_t(crc);
}

} // namespace Dsd
