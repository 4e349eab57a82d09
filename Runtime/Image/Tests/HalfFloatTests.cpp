#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "Runtime/Image/HalfFloat.h"

namespace
{
float FromBits(uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

TEST(HalfFloat, EveryHalfRoundTripsExceptNegativeZero)
{
    for (uint32_t h = 0; h < 65536; ++h)
    {
        const uint16_t back = FloatToHalf(FromBits(HalfToFloat(uint16_t(h))));
        EXPECT_EQ(back, h == 0x8000 ? 0 : h) << std::hex << h;
    }
}

TEST(HalfFloat, HalfToFloatIsExact)
{
    // Each finite half against its value computed from its fields.
    for (uint32_t h = 0; h < 65536; ++h)
    {
        const int e = (h >> 10) & 0x1F, m = h & 0x3FF;
        if (e == 31)
            continue;
        const double magnitude = e == 0 ? std::ldexp(m, -24) : std::ldexp(1024 + m, e - 25);
        const float expected = float((h & 0x8000) ? -magnitude : magnitude);
        EXPECT_EQ(HalfToFloat(uint16_t(h)), std::bit_cast<uint32_t>(expected)) << std::hex << h;
    }
    EXPECT_EQ(HalfToFloat(0x7C00), 0x7F800000u);
    EXPECT_EQ(HalfToFloat(0xFC00), 0xFF800000u);
    EXPECT_EQ(HalfToFloat(0x7E00), 0x7FC00000u);
    EXPECT_EQ(HalfToFloat(0x0001), std::bit_cast<uint32_t>(std::ldexp(1.0f, -24)));
}

TEST(HalfFloat, FloatToHalfRoundsTiesAwayFromZero)
{
    const std::pair<uint32_t, uint16_t> cases[] = {
        {std::bit_cast<uint32_t>(1.0f), 0x3C00},
        {std::bit_cast<uint32_t>(-2.0f), 0xC000},
        {std::bit_cast<uint32_t>(65504.0f), 0x7BFF},
        {std::bit_cast<uint32_t>(65520.0f), 0x7C00},  // rounds up and overflows
        {std::bit_cast<uint32_t>(-65520.0f), 0xFC00},
        {std::bit_cast<uint32_t>(1e10f), 0x7C00},
        {0x80000000, 0x0000},                                       // -0
        {std::bit_cast<uint32_t>(-std::ldexp(1.0f, -26)), 0x0000},  // below 2^-25
        {std::bit_cast<uint32_t>(std::ldexp(1.0f, -24)), 0x0001},
        {std::bit_cast<uint32_t>(std::ldexp(1.0f, -25)), 0x0001},  // 2^-25 rounds up
        {std::bit_cast<uint32_t>(std::ldexp(1.5f, -25)), 0x0001},
        {std::bit_cast<uint32_t>(std::ldexp(1.0f, -14)), 0x0400},  // smallest normal
        {0x3F801000, 0x3C01},  // 1 + exactly half a half step: away from zero
        {0x3F800FFF, 0x3C00},
        {0x3F803000, 0x3C02},  // 1 + 1.5 steps: a tie that ties-to-even would also round up
        {0x3F805000, 0x3C03},  // 1 + 2.5 steps: ties-to-even would give 0x3C02
        {0x3FFFF000, 0x4000},  // carry out of the mantissa raises the exponent
        {0x477FE000, 0x7BFF},  // 65504 exactly, through the slow routine (exponent 30)
        {0x477FEFFF, 0x7BFF},  // just below the tie that overflows
        {0x7F800000, 0x7C00},
        {0xFF800000, 0xFC00},
        {0x7FC00000, 0x7E00},
        {0xFFC00000, 0xFE00},  // a negative NaN keeps its sign
        {0x7F802000, 0x7C01},
    };
    for (auto [bits, half] : cases)
        EXPECT_EQ(FloatToHalf(FromBits(bits)), half) << std::hex << bits;
}

TEST(HalfFloat, NaNWithPayloadOnlyInTheDroppedBitsStaysNaN)
{
    for (uint32_t bits : {0x7F800001u, 0xFF800FFFu, 0x7F801FFFu})
    {
        const uint16_t half = FloatToHalf(FromBits(bits));
        EXPECT_EQ(half & 0x7C00, 0x7C00) << std::hex << bits;
        EXPECT_NE(half & 0x3FF, 0) << std::hex << bits;
        EXPECT_EQ(half & 0x8000, (bits >> 16) & 0x8000) << std::hex << bits;
    }
}

TEST(HalfFloat, TablesAreBuiltBeforeUse)
{
    EXPECT_EQ(g_HalfTables.ready, 1);
    EXPECT_EQ(g_HalfTables.floatToHalfExponent[113], 1 << 10);
    EXPECT_EQ(g_HalfTables.floatToHalfExponent[141 + 256], (29 << 10) | 0x8000);
    EXPECT_EQ(g_HalfTables.floatToHalfExponent[142], 0);
    EXPECT_EQ(g_HalfTables.floatToHalfExponent[112], 0);
}
}  // namespace
