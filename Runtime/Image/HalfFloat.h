#pragma once
// IEEE 754 binary16 ("half") to and from binary32, as the image blitter's half
// paths use them: half to float is exact (one table read); float to half rounds
// to nearest with ties away from zero. The truncating converter of the vertex
// and shader-constant code is a different conversion (Foundation/Math/HalfConverter.h).

#include <cstdint>
#include <cstring>

struct HalfTables
{
    uint32_t halfToFloat[65536];        // float bits of each half value
    uint16_t floatToHalfExponent[512];  // by float sign and exponent; 0 = the slow routine
    uint8_t ready;
};

// Built while the program is compiled: ready before any code runs, read-only,
// shared by every thread.
extern const HalfTables g_HalfTables;

// Fills both tables (the static tables above are built by it).
constexpr void BuildHalfTables(HalfTables& tables);

uint16_t FloatToHalfSlow(uint32_t floatBits);

inline uint32_t HalfToFloat(uint16_t half)
{
    return g_HalfTables.halfToFloat[half];
}

inline float HalfToFloatValue(uint16_t half)
{
    uint32_t bits = HalfToFloat(half);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

inline uint16_t FloatToHalf(float value)
{
    if (value == 0.0f)
        return 0;  // -0 becomes +0
    uint32_t x;
    std::memcpy(&x, &value, sizeof(x));
    uint32_t base = g_HalfTables.floatToHalfExponent[x >> 23];
    if (base != 0)
        return uint16_t(base + (((x & 0x7FFFFF) + 0x1000) >> 13));
    return FloatToHalfSlow(x);
}

constexpr void BuildHalfTables(HalfTables& tables)
{
    for (uint32_t h = 0; h < 65536; ++h)
    {
        const uint32_t s = (h >> 15) << 31, e5 = (h >> 10) & 0x1F;
        uint32_t m = h & 0x3FF;
        uint32_t bits;
        if (e5 == 31)
            bits = s | 0x7F800000 | m << 13;
        else if (e5 != 0)
            bits = s | (e5 + 112) << 23 | m << 13;
        else if (m == 0)
            bits = s;
        else
        {
            uint32_t k = 0;
            while ((m & 0x400) == 0)
                m <<= 1, ++k;
            bits = s | (113 - k) << 23 | (m & 0x3FF) << 13;
        }
        tables.halfToFloat[h] = bits;
    }
    for (uint32_t i = 0; i < 512; ++i)
    {
        const uint32_t e = i & 0xFF;
        tables.floatToHalfExponent[i] =
            e >= 113 && e <= 141 ? uint16_t((e - 112) << 10 | (i & 0x100 ? 0x8000 : 0)) : 0;
    }
    tables.ready = 1;
}
