/*
 * Checks the conversions of floats to 16-bit halves and to colour bytes against tables of exact
 * results. Halves are truncated while colour bytes are rounded, and each table has values just
 * beside a step to tell the two apart. The threaded test compares the array conversion with single
 * conversions made beforehand.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/HalfConverter.h"

namespace
{
float FromBits(uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

uint16_t Half(float value)
{
    // A filler that no case expects, so a conversion that writes nothing cannot pass.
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
    // 1 + 1.5 · 2^-10 lies halfway between 0x3C01 and 0x3C02 and goes down. Likewise 65535.9 stays
    // at the largest finite half, and 65536 is the first value to become infinity.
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
    // One float per exponent, all with the same mantissa bits, so that denormals, normal values,
    // overflow and NaN all occur.
    for (uint32_t exponent = 0; exponent < 256; ++exponent)
        source.push_back(FromBits((exponent << 23) | 0x00345678u));
    std::vector<uint16_t> expected(source.size());
    for (size_t i = 0; i < source.size(); ++i)
        expected[i] = Half(source[i]);

    std::vector<std::vector<uint16_t>> results(4, std::vector<uint16_t>(source.size()));
    std::vector<std::thread> threads;
    // Threads share only the source; each writes its own vector, and results is not resized while
    // they run.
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
    // 0.499 · 255 + 0.5 = 127.7 gives 127, and 0.998 · 255 + 0.5 = 254.99 gives 254.
    const Case cases[] = {
        {1.0f, 255}, {0.5f, 128}, {0.499f, 127},      {-0.2f, 0},
        {1.7f, 255}, {0.0f, 0},   {std::nanf(""), 0}, {0.998f, 254},
    };
    for (const Case& c : cases)
    {
        // None of the starting bytes is an expected result, so every channel has to be written.
        ColorRGBA32 out(1, 2, 3, 4);
        ConvertColorToColor32(out, ColorRGBA(c.value, 0.0f, 1.0f, c.value));
        EXPECT_EQ(out.r, c.byte) << c.value;
        EXPECT_EQ(out.g, 0);
        EXPECT_EQ(out.b, 255);
        EXPECT_EQ(out.a, c.byte) << c.value;
    }
}
