#pragma once
// Deterministic pseudo-random numbers from a seed and an index, for content that must be the same
// whenever it is asked for (load cell noise, demonstration loads, data store records).

#include <QtGlobal>

// SplitMix64: a well-mixed 64-bit value for any 64-bit input.
inline quint64 SimHash(quint64 x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// A hash as a number in [0, 1).
inline double SimUnitInterval(quint64 hash)
{
    return static_cast<double>(hash >> 11) / static_cast<double>(1ULL << 53);
}
