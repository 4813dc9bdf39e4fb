#pragma once
// The checksum of a data store line: CRC-16 with the reflected polynomial 0xA001 (the CRC-16/ARC
// table), started from a seed (0x7C19 for every line), with no final XOR.

#include <cstddef>
#include <cstdint>

#include <QByteArray>

namespace Dsd {

inline constexpr uint16_t kCrcSeed = 0x7C19;

// Eight bytes a step through sliced tables: a whole file's lines verify at memory speed.
uint16_t DsdCrc16(uint16_t seed, const char* bytes, size_t length);
inline uint16_t DsdCrc16(uint16_t seed, const QByteArray& bytes)
{
    return DsdCrc16(seed, bytes.constData(), size_t(bytes.size()));
}

} // namespace Dsd
