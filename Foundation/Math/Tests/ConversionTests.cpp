/*
 * Holds the scalar conversions of the math library to exact results: float to half by truncation,
 * colour channels to bytes, the zero test and rounding away from zero. Where a literal cannot name
 * an input, FromBits builds it from raw bits, so denormals and NaN payloads arrive unchanged. Half
 * wraps the single-value converter and also supplies the expected values for the run converter
 * that several threads call at once.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/FloatZero.h"
#include "Foundation/Math/HalfConverter.h"
#include "Foundation/Math/Rounding.h"

namespace
{
float FromBits(uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

// The output starts at 0xDEAD, a value that no case expects, so a conversion that writes nothing
// fails the compare.
uint16_t Half(float value)
{
    uint16_t half = 0xDEAD;
    ConvertFloatToHalf(&value, &half);
    return half;
}
}  // namespace

TEST(ConvertFloatToHalf, TruncatesInEveryRange)
{
    struct Case
    {
        float value;
        uint16_t half;
    };
    // Truncation shows where rounding to nearest would differ: 65535.9 stays at 0x7BFF (65504)
    // instead of becoming infinity. Traced for 0.1 = 1.6 · 2^-4: exponent 15 - 4 = 11 gives
    // 0x2C00, mantissa 0.6 · 1024 = 614.4 is cut to 0x266, together 0x2E66.
    const Case cases[] = {
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {FromBits(0x00000001), 0x0000},  // single-precision denormals keep their sign only
        {FromBits(0x807FFFFF), 0x8000},
        {std::ldexp(1.0f, -24), 0x0001},
        {1.9f * std::ldexp(1.0f, -24), 0x0001},
        {1.5f * std::ldexp(1.0f, -25), 0x0000},
        {std::ldexp(1.0f, -14), 0x0400},
        {0.999f * std::ldexp(1.0f, -14), 0x03FE},
        {1.0f, 0x3C00},
        {-1.0f, 0xBC00},
        {0.1f, 0x2E66},
        {1.0f + 1.5f * std::ldexp(1.0f, -10), 0x3C01},
        {65504.0f, 0x7BFF},
        {65535.9f, 0x7BFF},
        {65536.0f, 0x7C00},
        {std::numeric_limits<float>::max(), 0x7C00},
        {-65536.0f, 0xFC00},
        {std::numeric_limits<float>::infinity(), 0x7C00},
        {-std::numeric_limits<float>::infinity(), 0xFC00},
        {FromBits(0x7FC00000), 0x7E00},  // NaN: the top ten mantissa bits are kept
        {FromBits(0xFFC00000), 0xFE00},
        {FromBits(0x7F802000), 0x7C01},
        {FromBits(0x7FBFFFFF), 0x7DFF},
        {FromBits(0x7F801FFF), 0x7C00},  // only low mantissa bits: infinity
        {FromBits(0xFF800001), 0xFC00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Half(c.value), c.half) << std::hex << std::bit_cast<uint32_t>(c.value);
}

// Threads convert at once from the first conversion on: the table is ready
// before any of them starts and is never written.
TEST(ConvertFloatToHalf, RunsOfFloatsFromSeveralThreads)
{
    std::vector<float> source;
    // One float for each exponent byte, with a fixed mantissa that stays below bit 23: the run
    // goes from a denormal through normal halves to overflow and, at 255, a NaN.
    for (uint32_t exponent = 0; exponent < 256; ++exponent)
        source.push_back(FromBits((exponent << 23) | 0x00345678u));
    std::vector<uint16_t> expected(source.size());
    for (size_t i = 0; i < source.size(); ++i)
        expected[i] = Half(source[i]);

    // Each thread writes a vector of its own, and the outer vector is not resized while they run,
    // so the captured references stay valid.
    std::vector<std::vector<uint16_t>> results(4, std::vector<uint16_t>(source.size()));
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&]
                             { ConvertFloatsToHalf(source.data(), result.data(), source.size()); });
    for (std::thread& t : threads)
        t.join();
    for (const auto& result : results)
        EXPECT_EQ(result, expected);
    EXPECT_EQ(g_HalfConverter.m_Initialized, 1);
}

TEST(ConvertColorToColor32, RoundsEachChannel)
{
    struct Case
    {
        float value;
        uint8_t byte;
    };
    const Case cases[] = {
        {1.0f, 255}, {0.5f, 128}, {0.499f, 127},      {-0.2f, 0},
        {1.7f, 255}, {0.0f, 0},   {std::nanf(""), 0}, {0.998f, 254},
    };
    for (const Case& c : cases)
    {
        // The starting bytes 1 to 4 differ from the expected ones, so an unwritten channel is
        // noticed. 0.5 gives 127.5 and rounds up to 128; 0.998 gives 254.49 and stays at 254.
        ColorRGBA32 out(1, 2, 3, 4);
        ConvertColorToColor32(out, ColorRGBA(c.value, 0.0f, 1.0f, c.value));
        EXPECT_EQ(out.r, c.byte) << c.value;
        EXPECT_EQ(out.g, 0);
        EXPECT_EQ(out.b, 255);
        EXPECT_EQ(out.a, c.byte) << c.value;
    }
}

TEST(IsZeroFloat, AnswersAsTheCompareWithZero)
{
    // Both zeros, the smallest denormals of each sign, the smallest normal,
    // one, the infinities, NaNs, and 2 and -2 (the bit beside the sign alone,
    // without and with the sign).
    for (uint32_t bits :
         {0x00000000u, 0x80000000u, 0x00000001u, 0x80000001u, 0x00800000u, 0x3F800000u, 0x7F800000u,
          0xFF800000u, 0x7FC00000u, 0xFFC00000u, 0x7F800001u, 0x40000000u, 0xC0000000u})
    {
        // -0 must count as zero though its sign bit is set; a NaN compares unequal and must not.
        const float x = FromBits(bits);
        EXPECT_EQ(IsZeroFloat(x), x == 0.0f) << std::hex << bits;
    }
}

TEST(RoundHalfAwayFromZero, GivesTheBitsOfStdRound)
{
    const auto same = [](float v)
    {
        // Bits are compared because == would take -0 for 0, and -0.49999997 must round to -0. For
        // NaN the payload does not matter.
        const float expected = std::round(v);
        const float got = RoundHalfAwayFromZero(v);
        return std::isnan(expected)
                   ? std::isnan(got)
                   : std::bit_cast<uint32_t>(got) == std::bit_cast<uint32_t>(expected);
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (float v : {0.0f,
                    -0.0f,
                    0.5f,
                    -0.5f,
                    1.5f,
                    2.5f,
                    -2.5f,
                    0.49999997f,
                    -0.49999997f,
                    0.99999994f,
                    1e-45f,
                    -1e-45f,
                    4194304.5f,
                    -4194304.5f,
                    8388607.5f,
                    8388607.0f,
                    8388608.0f,
                    16777218.0f,
                    1e30f,
                    -1e30f,
                    inf,
                    -inf,
                    std::numeric_limits<float>::quiet_NaN()})
        EXPECT_TRUE(same(v)) << v;
    // Every float of the band where the added near-half meets the widest
    // spacing below 2^23 (half steps from 2^22) and of the band of the
    // halves themselves (0.5 to 1); a sample of every other bit pattern.
    const auto band = [&](float low, float high)
    {
        // Consecutive bit patterns of positive floats are consecutive values, so the loop visits
        // the range from low up to but not including high. Mismatches are counted to report one
        // failure instead of millions.
        int wrong = 0;
        for (uint32_t bits = std::bit_cast<uint32_t>(low); bits < std::bit_cast<uint32_t>(high);
             ++bits)
            wrong += !same(FromBits(bits));
        return wrong;
    };
    EXPECT_EQ(band(4194304.0f, 8388608.0f), 0);
    EXPECT_EQ(band(0.5f, 1.0f), 0);
    int wrong = 0;
    // The counter has 64 bits because a 32-bit one would wrap and never exceed the bound.
    for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 1021)
        wrong += !same(FromBits(uint32_t(bits)));
    EXPECT_EQ(wrong, 0);
}
