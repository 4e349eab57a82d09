/*
 * Checks image copies in which at least one side has a floating-point format, from scaling rules
 * to single-pixel conversions. Each test wraps vectors as image references, blits one into the
 * other and compares the destination vector, mostly for exact equality. The scaling tests show
 * which format pairs are filtered and which are refused with a logged error. The remaining tests
 * use one-pixel images, so only the conversion matters: clamping, rounding, absent channels and
 * channel order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Image/HalfFloat.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
const char kOnlyRGBAFloat[] =
    "Bilinear floating-point blitter is only supported for RGBA float formats";
const char kDifferentFormats[] =
    "Bilinear floating-point blitter is not supported for different pixel formats";

// The reference points into the vector, which must outlive it, and rows are packed. The element
// type is only storage; the format decides how the bytes are read, so one byte buffer can stand
// for several formats.
template <typename T>
ImageReference Image(std::vector<T>& pixels, int width, int height, int format)
{
    return ImageReference(width, height, width * ImageBytesPerPixel(format), format, pixels.data());
}

TEST(FloatBlitter, RGBAFloatEnlargedBilinearlyByEitherScalingMode)
{
    std::vector<float> source = {0, 0, 0, 0, 4, 8, 12, 16, 8, 16, 24, 32, 12, 24, 36, 48};
    // Point mode is expected to give the same filtered result as bilinear, so for this format the
    // mode does not choose the sampling.
    for (BlitMode mode : {kBlitModePoint, kBlitModeBilinear})
    {
        std::vector<float> dest(9 * 4, -1);
        Image(dest, 3, 3, kTexFormatRGBAFloat)
            .BlitImage(Image(source, 2, 2, kTexFormatRGBAFloat), mode);
        for (int c = 0; c < 4; ++c)
        {
            // Enlarging 2 to 3 samples at 0, 0.5 and 1, so the centre pixel is the mean of all
            // four sources: (0 + 4 + 8 + 12) / 4 = 6 for channel 0. The last pixel lands exactly
            // on the last source pixel.
            EXPECT_EQ(dest[4 * 4 + c],
                      (source[c] + source[4 + c] + source[8 + c] + source[12 + c]) / 4)
                << c;
            EXPECT_EQ(dest[8 * 4 + c], source[12 + c]) << c;
        }
    }
}

TEST(FloatBlitter, RefusedScalings)
{
    struct Case
    {
        int destFormat, sourceFormat;
        const char* message;
    };
    // Two floating-point formats that differ give the second message, even when only channel order
    // separates them. The first covers equal formats other than RGBAFloat, and RGBA32 paired with
    // a format such as RGBAHalf or RFloat.
    const Case cases[] = {
        {kTexFormatRFloat, kTexFormatRFloat, kOnlyRGBAFloat},
        {kTexFormatRGFloat, kTexFormatRGFloat, kOnlyRGBAFloat},
        {kTexFormatRGBAHalf, kTexFormatRGBAHalf, kOnlyRGBAFloat},
        {kTexFormatRGHalf, kTexFormatRGBAHalf, kDifferentFormats},
        {kTexFormatRGBAHalf, kTexFormatRGBAFloat, kDifferentFormats},
        {kTexFormatRGBAFloat, kTexFormatRGBAHalf, kDifferentFormats},
        {kTexFormatRGBAHalf, kTexFormatRGBA32, kOnlyRGBAFloat},
        {kTexFormatRGBA32, kTexFormatRGBAHalf, kOnlyRGBAFloat},
        {kTexFormatRGBA32, kTexFormatRFloat, kOnlyRGBAFloat},
        {kTexFormatRGBAFloat, kTexFormatARGBFloat, kDifferentFormats},
    };
    for (const Case& c : cases)
    {
        // Sixteen bytes a pixel is the size of the widest format in the table, so the same buffers
        // are large enough for every case.
        std::vector<uint8_t> source(2 * 2 * 16, 0x3C), dest(3 * 3 * 16, 0xAB);
        // The expectation has to be registered before the blit that logs the error.
        TestLog::ExpectError(c.message);
        Image(dest, 3, 3, c.destFormat)
            .BlitImage(Image(source, 2, 2, c.sourceFormat), kBlitModeBilinear);
        EXPECT_EQ(dest, std::vector<uint8_t>(dest.size(), 0xAB))
            << c.destFormat << " from " << c.sourceFormat;
    }
}

TEST(FloatBlitter, IntegerScaledIntoFloatConvertsFirstThenFilters)
{
    std::vector<uint32_t> source = {0xFF0000FF, 0xFF00FF00};  // RGBA32 red, green
    std::vector<float> dest(3 * 4);
    Image(dest, 3, 1, kTexFormatRGBAFloat)
        .BlitImage(Image(source, 2, 1, kTexFormatRGBA32), kBlitModeBilinear);
    // The middle pixel shows the order of the steps. Converting first gives exactly 0.5; filtering
    // bytes first could only give 127/255 or 128/255.
    const std::vector<float> expected = {1, 0, 0, 1, 0.5f, 0.5f, 0, 1, 0, 1, 0, 1};
    EXPECT_EQ(dest, expected);

    std::vector<float> floats = {0, 0, 0, 1, 1, 1, 1, 1};
    std::vector<uint32_t> bytes(3);
    Image(bytes, 3, 1, kTexFormatRGBA32)
        .BlitImage(Image(floats, 2, 1, kTexFormatRGBAFloat), kBlitModeBilinear);
    // In this direction the filter runs on the floats and the conversion comes last: the middle is
    // 0.5, and 0.5 x 255 = 127.5 rounds up to 0x80.
    EXPECT_EQ(bytes, (std::vector<uint32_t>{0xFF000000, 0xFF808080, 0xFFFFFFFF}));
}

TEST(FloatBlitter, RGB565GoesThroughBGRA32WithRepetition)
{
    // The fields of 0x8410 are 16, 32 and 16. Five bits widen as 16 << 3 | 16 >> 2 = 0x84 and six
    // bits as 32 << 2 | 32 >> 4 = 0x82, so green differs slightly from red and blue. Dividing the
    // fields by 31 and 63 would give other values.
    std::vector<uint16_t> source = {0x8410};
    std::vector<float> dest(4);
    Image(dest, 1, 1, kTexFormatRGBAFloat).BlitImage(Image(source, 1, 1, kTexFormatRGB565));
    EXPECT_EQ(dest[0], 0x84 * (1.0f / 255.0f));
    EXPECT_EQ(dest[1], 0x82 * (1.0f / 255.0f));
    EXPECT_EQ(dest[2], 0x84 * (1.0f / 255.0f));
    EXPECT_EQ(dest[3], 1.0f);
}

TEST(FloatBlitter, FloatToByteClampsAndRounds)
{
    // NaN has a fixed result, 0, since converting it to an integer directly is undefined in C++.
    const std::pair<float, uint8_t> cases[] = {{1.5f, 255}, {-0.25f, 0}, {0.5f, 128}, {NAN, 0},
                                               {1.0f, 255}, {0.0f, 0},   {0.2f, 51}};
    for (auto [value, byte] : cases)
    {
        std::vector<float> source = {value, value, value, value};
        std::vector<uint8_t> dest(4);
        Image(dest, 1, 1, kTexFormatRGBA32).BlitImage(Image(source, 1, 1, kTexFormatRGBAFloat));
        EXPECT_EQ(dest, std::vector<uint8_t>(4, byte)) << value;
        // The half nearest to 0.2 is slightly smaller, about 0.19995, which times 255 is 50.99.
        // Only rounding still gives 51; truncation would give 50.
        std::vector<uint16_t> half = {FloatToHalf(value), FloatToHalf(value), FloatToHalf(value),
                                      FloatToHalf(value)};
        Image(dest, 1, 1, kTexFormatRGBA32).BlitImage(Image(half, 1, 1, kTexFormatRGBAHalf));
        EXPECT_EQ(dest, std::vector<uint8_t>(4, byte)) << value << " as half";
    }
}

TEST(FloatBlitter, MissingChannelsBecomeOne)
{
    std::vector<float> r = {0.25f};
    std::vector<float> rgba(4);
    Image(rgba, 1, 1, kTexFormatRGBAFloat).BlitImage(Image(r, 1, 1, kTexFormatRFloat));
    // Absent green and blue are filled with 1 just as alpha is, so a single red channel does not
    // come out as red on black.
    EXPECT_EQ(rgba, (std::vector<float>{0.25f, 1, 1, 1}));

    std::vector<uint16_t> rHalf = {0x3800};  // 0.5
    std::vector<uint32_t> bytes(1);
    Image(bytes, 1, 1, kTexFormatRGBA32).BlitImage(Image(rHalf, 1, 1, kTexFormatRHalf));
    // Red is the lowest byte of the little-endian word: 0.5 becomes 0x80 and the three absent
    // channels 0xFF.
    EXPECT_EQ(bytes[0], 0xFFFFFF80u);

    std::vector<uint16_t> halves(4);
    Image(halves, 1, 1, kTexFormatRGBAHalf).BlitImage(Image(r, 1, 1, kTexFormatRFloat));
    EXPECT_EQ(halves, (std::vector<uint16_t>{0x3400, 0x3C00, 0x3C00, 0x3C00}));

    // Byte 255 is exactly 1.0 and 0x3C00; a layout without alpha gives 1.0 alpha.
    std::vector<uint8_t> rgb = {255, 0, 51};
    std::vector<float> f(4);
    Image(f, 1, 1, kTexFormatRGBAFloat).BlitImage(Image(rgb, 1, 1, kTexFormatRGB24));
    EXPECT_EQ(f, (std::vector<float>{1.0f, 0.0f, 51 * (1.0f / 255.0f), 1.0f}));
    std::vector<uint16_t> h(4);
    Image(h, 1, 1, kTexFormatRGBAHalf).BlitImage(Image(rgb, 1, 1, kTexFormatRGB24));
    EXPECT_EQ(h[0], 0x3C00);
    EXPECT_EQ(h[3], 0x3C00);
}

TEST(FloatBlitter, ChannelsFollowComponentFlags)
{
    // ARGBFloat keeps alpha first in memory.
    std::vector<float> rgba = {0.1f, 0.2f, 0.3f, 0.4f};
    std::vector<float> argb(4);
    Image(argb, 1, 1, kTexFormatARGBFloat).BlitImage(Image(rgba, 1, 1, kTexFormatRGBAFloat));
    EXPECT_EQ(argb, (std::vector<float>{0.4f, 0.1f, 0.2f, 0.3f}));

    std::vector<uint8_t> argbBytes(4);
    Image(argbBytes, 1, 1, kTexFormatARGB32).BlitImage(Image(rgba, 1, 1, kTexFormatRGBAFloat));
    // In memory order A, R, G, B: 0.4 x 255 = 102, 25.5 rounds to 26, 0.2 gives 51 and 76.5 rounds
    // to 77.
    EXPECT_EQ(argbBytes, (std::vector<uint8_t>{102, 26, 51, 77}));

    // Half to float and back bit for bit.
    std::vector<uint16_t> halves = {0x3555, 0x7BFF, 0x0001, 0xC000};
    std::vector<float> floats(4);
    std::vector<uint16_t> back(4);
    Image(floats, 1, 1, kTexFormatRGBAFloat).BlitImage(Image(halves, 1, 1, kTexFormatRGBAHalf));
    Image(back, 1, 1, kTexFormatRGBAHalf).BlitImage(Image(floats, 1, 1, kTexFormatRGBAFloat));
    EXPECT_EQ(back, halves);
}

TEST(FloatBlitter, ScaledFloatIntoIntegerOtherThanBytesGoesThroughBGRA32)
{
    // Both source pixels are the same red, so the expected 0xF800 holds whatever the filter
    // weights are, and the test pins only the conversion path and the channel positions.
    std::vector<float> source = {1, 0, 0, 1, 1, 0, 0, 1};
    std::vector<uint16_t> dest(4);
    Image(dest, 4, 1, kTexFormatRGB565)
        .BlitImage(Image(source, 2, 1, kTexFormatRGBAFloat), kBlitModeBilinear);
    EXPECT_EQ(dest, std::vector<uint16_t>(4, 0xF800));
}
}  // namespace
