#pragma once
// The checksum of a data store line: CRC-16 with the reflected polynomial 0xA001 (the CRC-16/ARC
// table), started from a seed (0x7C19 for every line), with no final XOR.

#include <cstddef>
#include <cstdint>

#include <QByteArray>

namespace Dsd {

inline constexpr uint16_t kCrcSeed = 0x7C19;

// Sixteen bytes a step through sliced tables: a whole file's lines verify at memory speed.
uint16_t DsdCrc16(uint16_t seed, const char* bytes, size_t length);
inline uint16_t DsdCrc16(uint16_t seed, const QByteArray& bytes)
{
    return DsdCrc16(seed, bytes.constData(), size_t(bytes.size()));
}

// Two lines at once: their steps do not wait for each other, so a core runs both side by side.
void DsdCrc16Pair(uint16_t seed, const char* first, size_t firstLength, uint16_t& firstCrc, const char* second,
                  size_t secondLength, uint16_t& secondCrc);

} // namespace Dsd
