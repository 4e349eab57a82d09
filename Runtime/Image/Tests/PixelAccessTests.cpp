/*
 * Checks reading and writing of pixels, singly, filtered and by rectangle, over the texture
 * formats. Expected values come from hand-packed bytes for the simple formats; for block formats
 * and random images one access path is compared with another, with single-pixel reads as the usual
 * yardstick. Refused calls must log a given message, which a test announces through
 * TestLog::ExpectError before it makes the call. The random tests use fixed seeds, and a change in
 * the order of draws changes all the images and rectangles after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Image/PVRTCDecoder.h"
#include "Runtime/Image/PixelAccess.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Single and rectangle reads share this text, and both kinds of write share the next one. The
// tests pass them whole, so a change of wording has to be made here as well.
const char kUnsupportedRead[] =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, "
    "RGBAHalf or one of supported compressed formats.";
const char kUnsupportedWrite[] = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, "
                                 "Alpha8 or one of float formats";

// Takes ints so that a braced list needs no casts; values are cut to their low 8 bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> bytes;
    for (int v : values)
        bytes.push_back(uint8_t(v));
    return bytes;
}

template <class T>
std::vector<uint8_t> BytesOf(std::initializer_list<T> values)
{
    // The values are copied as they lie in memory, so a 16-bit pixel is written in a test as a
    // number and ends up in the host's byte order.
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

std::string Show(const ColorRGBA& c)
{
    return std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a);
}

void ExpectSameColor(const ColorRGBA& expected, const ColorRGBA& actual, const std::string& name)
{
    for (int i = 0; i < 4; ++i)
    {
        const float e = expected.GetPtr()[i], a = actual.GetPtr()[i];
        // NaN never equals itself, so two NaNs are accepted as the same explicitly. Infinities
        // compare equal in the ordinary way.
        EXPECT_TRUE(e == a || (std::isnan(e) && std::isnan(a)))
            << name << ": expected " << Show(expected) << ", got " << Show(actual);
    }
}

// Bytes of the size of an image of the format, random, with a pixel set at (x, y).
std::vector<uint8_t> ImageWithPixel(int format, int width, int height, int x, int y,
                                    const std::vector<uint8_t>& pixel)
{
    // All bytes but those of the one pixel are zero, so a read from a wrong row or column doesn't
    // return the expected colour. Rows are TextureRowBytes apart, the layout that the reading
    // functions are given too.
    std::vector<uint8_t> data(size_t(TextureRowBytes(width, format)) * height, 0);
    std::memcpy(data.data() + size_t(y) * TextureRowBytes(width, format) +
                    size_t(x) * TextureFormatBytesPerPixel(format),
                pixel.data(), pixel.size());
    return data;
}

float N(int field)  // a 4-bit field as a float
{
    // Multiplying by 17 repeats the 4-bit digit: 2 becomes 0x22 = 34, and 15 becomes 255, so a
    // full field is exactly 1.
    return float(field * 17) / 255.0f;
}
float B(int byte)
{
    return float(byte) / 255.0f;
}

TEST(PixelAccess, SinglePixelReadsInEveryFormat)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        int format;
        std::vector<uint8_t> pixel;
        ColorRGBA expected;
    };
    // Channels that a format doesn't store read as 1, so Alpha8 gives white with its alpha and
    // RGB24 is opaque. The 4-bit formats are named from the top digit down: 0x1234 as ARGB has
    // alpha 1 and red 2, as RGBA red 1 and alpha 4.
    const Case cases[] = {
        {"Alpha8", kTexFormatAlpha8, Bytes({51}), {1, 1, 1, B(51)}},
        {"ARGB4444", kTexFormatARGB4444, BytesOf<uint16_t>({0x1234}), {N(2), N(3), N(4), N(1)}},
        {"RGBA4444", kTexFormatRGBA4444, BytesOf<uint16_t>({0x1234}), {N(1), N(2), N(3), N(4)}},
        {"RGB24", kTexFormatRGB24, Bytes({10, 20, 30}), {B(10), B(20), B(30), 1}},
        {"RGBA32", kTexFormatRGBA32, Bytes({10, 20, 30, 40}), {B(10), B(20), B(30), B(40)}},
        {"ARGB32", kTexFormatARGB32, Bytes({40, 10, 20, 30}), {B(10), B(20), B(30), B(40)}},
        // Fields 17, 33 and 3 widen to 140, 134 and 24.
        {"RGB565",
         kTexFormatRGB565,
         BytesOf<uint16_t>({17 << 11 | 33 << 5 | 3}),
         {B(140), B(134), B(24), 1}},
        {"BGR24", kTexFormatBGR24, Bytes({30, 20, 10}), {B(10), B(20), B(30), 1}},
        {"BGRA32", kTexFormatBGRA32, Bytes({30, 20, 10, 40}), {B(10), B(20), B(30), B(40)}},
        // One, minus a half, the smallest denormal and infinity.
        {"RGBAHalf",
         kTexFormatRGBAHalf,
         BytesOf<uint16_t>({0x3C00, 0xB800, 0x0001, 0x7C00}),
         {1.0f, -0.5f, std::ldexp(1.0f, -24), inf}},
        {"RGBAFloat",
         kTexFormatRGBAFloat,
         BytesOf<float>({0.25f, 2.0f, -1.0f, 0.5f}),
         {0.25f, 2.0f, -1.0f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        // The pixel at (1, 2) of a 3 x 3 image; the others are zero.
        const std::vector<uint8_t> data = ImageWithPixel(c.format, 3, 3, 1, 2, c.pixel);
        // The same pixel is read through the free function and through ImageReference, which must
        // agree. The cast is there because the view takes a mutable pointer; the data is only
        // read.
        ExpectSameColor(c.expected, GetImagePixel(data.data(), 3, 3, c.format, true, 1, 2), c.name);
        const ImageReference image(3, 3, TextureRowBytes(3, c.format), c.format,
                                   const_cast<uint8_t*>(data.data()));
        ExpectSameColor(c.expected, image.GetPixel(1, 2), c.name);
    }
}

TEST(PixelAccess, SinglePixelReadsOfOtherFormatsReportAndGiveWhite)
{
    // 0x55 in every byte is not white in these formats, so the white result can't have come from
    // the data.
    const std::vector<uint8_t> data(64, 0x55);
    for (int format : {int(kTexFormatARGBFloat), int(kTexFormatRHalf), int(kTexFormatRGFloat),
                       int(kTexFormatRG16), 22, int(kTexFormatABGR32)})
    {
        TestLog::ExpectError(kUnsupportedRead);
        ExpectSameColor(ColorRGBA(1, 1, 1, 1), GetImagePixel(data.data(), 1, 1, format, true, 0, 0),
                        std::to_string(format));
    }
}

// Bytes of floats or halves, for the expected contents of a written pixel.
std::vector<uint8_t> Floats(std::initializer_list<float> values)
{
    return BytesOf<float>(values);
}

TEST(PixelAccess, SinglePixelWritesQuantiseTruncateAndPack)
{
    // (1, 0, 0.2, 0.6): 0.2 x 255 + 0.5 = 51.5 and 0.6 x 255 + 0.5 = 153.5 truncate to
    // 51 and 153; as 4-bit fields 3 and 9; 0.2 as a 5-bit field 6. As halves 0.2
    // and 0.6 truncate to 0x3266 and 0x38CC (0x38CD rounded).
    const ColorRGBA color(1.0f, 0.0f, 0.2f, 0.6f);
    struct Case
    {
        const char* name;
        int format;
        std::vector<uint8_t> stored;
    };
    // Expected bytes follow the order of each format: the fields 15, 0, 3 and 9 pack to 0x9F03
    // with alpha on top and to 0xF039 with red on top. Formats with fewer channels drop the
    // others.
    const Case cases[] = {
        {"Alpha8", kTexFormatAlpha8, Bytes({153})},
        {"ARGB4444", kTexFormatARGB4444, BytesOf<uint16_t>({0x9F03})},
        {"RGBA4444", kTexFormatRGBA4444, BytesOf<uint16_t>({0xF039})},
        {"RGB24", kTexFormatRGB24, Bytes({255, 0, 51})},
        {"RGBA32", kTexFormatRGBA32, Bytes({255, 0, 51, 153})},
        {"ARGB32", kTexFormatARGB32, Bytes({153, 255, 0, 51})},
        {"RGB565", kTexFormatRGB565, BytesOf<uint16_t>({31 << 11 | 6})},
        {"RHalf", kTexFormatRHalf, BytesOf<uint16_t>({0x3C00})},
        {"RGHalf", kTexFormatRGHalf, BytesOf<uint16_t>({0x3C00, 0})},
        {"RGBAHalf", kTexFormatRGBAHalf, BytesOf<uint16_t>({0x3C00, 0, 0x3266, 0x38CC})},
        {"RFloat", kTexFormatRFloat, Floats({1.0f})},
        {"RGFloat", kTexFormatRGFloat, Floats({1.0f, 0.0f})},
        {"RGBAFloat", kTexFormatRGBAFloat, Floats({1.0f, 0.0f, 0.2f, 0.6f})},
    };
    for (const Case& c : cases)
    {
        // The filler covers all four pixels, so the comparison of the whole array also catches
        // writes beside the target.
        std::vector<uint8_t> data(size_t(TextureRowBytes(2, c.format)) * 2, 0xEE);
        const ImageReference image(2, 2, TextureRowBytes(2, c.format), c.format, data.data());
        image.SetPixel(-1, 2, false, color);  // repeats to (1, 0)
        std::vector<uint8_t> expected(data.size(), 0xEE);
        // stored holds exactly one pixel, so its size is also the offset of pixel (1, 0).
        std::memcpy(expected.data() + c.stored.size(), c.stored.data(), c.stored.size());
        EXPECT_EQ(data, expected) << c.name;

        // The 4-bit formats are left out because SetImagePixels refuses them, as a later test
        // checks.
        if (!c.stored.empty() && c.format != kTexFormatRGBA4444 && c.format != kTexFormatARGB4444)
        {
            // Rectangle writes store the same bytes.
            std::vector<uint8_t> rect(data.size(), 0xEE);
            EXPECT_TRUE(SetImagePixels(rect.data(), 2, 2, c.format, 1, 0, 1, 1, 1, &color))
                << c.name;
            EXPECT_EQ(rect, expected) << c.name;
        }
    }
}

TEST(PixelAccess, ByteChannelsClampRoundAndZeroNaN)
{
    uint8_t pixel[4] = {9, 9, 9, 9};
    const ImageReference image(1, 1, 4, kTexFormatRGBA32, pixel);
    // 1.5 and -0.2 clamp to the ends of the range, and 0.5 * 255 + 0.5 = 128. NaN has to be caught
    // before the conversion, since turning it into an integer is undefined in C++. Starting from 9
    // shows that the zeros were written.
    image.SetPixel(0, 0, true, ColorRGBA(1.5f, -0.2f, 0.5f, std::nanf("")));
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 128);
    EXPECT_EQ(pixel[3], 0);
}

TEST(PixelAccess, WritesOfOtherFormatsReportAndWriteNothing)
{
    // BGR24 and BGRA32 can be read but not written, so support for reading says nothing about
    // writing.
    for (int format : {int(kTexFormatBGRA32), int(kTexFormatBGR24), int(kTexFormatRG16)})
    {
        std::vector<uint8_t> data(16, 0xEE);
        const ImageReference image(1, 1, 4, format, data.data());
        TestLog::ExpectError(kUnsupportedWrite);
        image.SetPixel(0, 0, true, ColorRGBA(0, 0, 0, 0));
        EXPECT_EQ(data, std::vector<uint8_t>(16, 0xEE)) << format;
    }
    // Rectangle writes leave out the 4-bit formats as well.
    std::vector<uint8_t> data(8, 0xEE);
    const ColorRGBA color(0, 0, 0, 0);
    TestLog::ExpectError(kUnsupportedWrite);
    // The rectangle and the count are valid, which leaves the format as the reason for the
    // refusal.
    EXPECT_FALSE(SetImagePixels(data.data(), 2, 2, kTexFormatARGB4444, 0, 0, 1, 1, 1, &color));
    EXPECT_EQ(data, std::vector<uint8_t>(8, 0xEE));
}

// A 4 x 4 RGBA32 image whose pixel (x, y) is (x x 10, y x 10, 0, 255).
std::vector<uint8_t> Grid4x4()
{
    // The colour tells the position: red is ten times the column and green ten times the row, so a
    // wrong coordinate shows in the failure.
    std::vector<uint8_t> data;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            data.insert(data.end(), {uint8_t(x * 10), uint8_t(y * 10), 0, 255});
    return data;
}

TEST(PixelAccess, OutsideCoordinatesClampOrRepeat)
{
    const std::vector<uint8_t> data = Grid4x4();
    struct Case
    {
        int x, y;
        bool clamp;
        int expectedX, expectedY;
    };
    // Repeating wraps modulo 4, also below zero: -3 becomes 1, 9 becomes 1 and -1 becomes 3. The
    // C++ remainder of -3 by 4 is -3, so a plain % would not be enough. Clamping stops at 0 and 3.
    const Case cases[] = {
        {-3, 9, true, 0, 3}, {-3, 9, false, 1, 1}, {-4, -8, false, 0, 0},
        {4, 7, false, 0, 3}, {-1, 0, false, 3, 0}, {100, -100, true, 3, 0},
    };
    for (const Case& c : cases)
    {
        const ColorRGBA pixel =
            GetImagePixel(data.data(), 4, 4, kTexFormatRGBA32, c.clamp, c.x, c.y);
        EXPECT_EQ(pixel, ColorRGBA(B(c.expectedX * 10), B(c.expectedY * 10), 0, 1))
            << c.x << ", " << c.y << (c.clamp ? " clamped" : " repeated");
    }
}

TEST(PixelAccess, BilinearFilteringHasNoHalfTexelOffset)
{
    const std::vector<uint8_t> data = Grid4x4();
    const auto texel = [&](int x, int y) { return ColorRGBA(B(x * 10), B(y * 10), 0, 1); };
    // The position is u * width without subtracting a half, so u = 0 falls exactly on column 0 and
    // returns it unmixed.
    EXPECT_EQ(GetImagePixelBilinear(data.data(), 4, 4, kTexFormatRGBA32, true, 0, 0), texel(0, 0));
    // u = 1 on a repeating image: column 4 wraps to 0.
    EXPECT_EQ(GetImagePixelBilinear(data.data(), 4, 4, kTexFormatRGBA32, false, 1, 0), texel(0, 0));
    // Clamped, column 4 is column 3.
    EXPECT_EQ(GetImagePixelBilinear(data.data(), 4, 4, kTexFormatRGBA32, true, 1, 0), texel(3, 0));
    // Half way between columns 1 and 2 of row 2.
    const ColorRGBA middle =
        GetImagePixelBilinear(data.data(), 4, 4, kTexFormatRGBA32, true, 1.5f / 4, 0.5f);
    // x = 1.5 lies between the reds 10 and 20, which gives 15; y = 0.5 * 4 = 2 lies on row 2, so
    // green stays 20.
    EXPECT_FLOAT_EQ(middle.r, B(15));
    EXPECT_FLOAT_EQ(middle.g, B(20));
    // Just below 0 (x = -0.004) the filter blends column -1, which repeats as
    // column 3, with weight 0.004 into column 0.
    const ColorRGBA below =
        GetImagePixelBilinear(data.data(), 4, 4, kTexFormatRGBA32, false, -0.001f, 0);
    // Column 0 has no red, so only the share of column 3 is left. The position has to be rounded
    // down to -1; truncating to 0 would leave a negative fraction.
    EXPECT_NEAR(below.r, B(30) * 0.004f, 1e-6f);
}

TEST(PixelAccess, RectangleChecksReportInOrder)
{
    const std::vector<uint8_t> data = Grid4x4();
    // 64 colours are more than any rectangle below asks for, so a check that let one through would
    // not run past the array.
    std::vector<ColorRGBA> colors(64);
    struct Case
    {
        int x, y, width, height;
        const char* message;
    };
    // The size is checked first and ends the call, which is why (-5, -5) with height -1 reports
    // the size. Among the bounds checks the last one to fail supplies the message, in the order
    // left, top, right, bottom: (-1, -3) reports -3, and x = -1 with width 6 reports -1 + 6 > 4.
    const Case cases[] = {
        {0, 0, 0, 1, "Width and height must be positive"},
        {-5, -5, 1, -1, "Width and height must be positive"},
        {-1, 0, 2, 1, "Texture rectangle is out of bounds (-1 < 0)"},
        {0, -2, 1, 1, "Texture rectangle is out of bounds (-2 < 0)"},
        {-1, -3, 1, 1, "Texture rectangle is out of bounds (-3 < 0)"},
        {-1, 0, 6, 1, "Texture rectangle is out of bounds (-1 + 6 > 4)"},
        {3, 0, 2, 1, "Texture rectangle is out of bounds (3 + 2 > 4)"},
        {3, 3, 2, 2, "Texture rectangle is out of bounds (3 + 2 > 4)"},
    };
    for (const Case& c : cases)
    {
        TestLog::ExpectError(c.message);
        EXPECT_FALSE(ImageReference::GetPixelsAsFloatColors(
            data.data(), 4, 4, kTexFormatRGBA32, c.x, c.y, c.width, c.height, colors.data()))
            << c.message;
    }
    // Single-pixel reads take ARGB4444, but rectangle reads refuse it.
    TestLog::ExpectError(kUnsupportedRead);
    EXPECT_FALSE(ImageReference::GetPixelsAsFloatColors(data.data(), 2, 2, kTexFormatARGB4444, 0, 0,
                                                        1, 1, colors.data()));
}

TEST(PixelAccess, RectangleWriteChecksReportInOrderAndWriteNothing)
{
    const ColorRGBA colors[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    struct Case
    {
        int format, x, y, width, height, count;
        const char* message;
    };
    // DXT5 with a size of 0 reports the format, so a compressed format is refused before the size
    // is looked at. Then come the size, the count, where 2 x 2 needs 4 and 3 are given, and the
    // bounds. Unlike for reads, the bounds message carries no numbers.
    const Case cases[] = {
        {kTexFormatDXT5, 0, 0, 0, 0, 0, kUnsupportedWrite},
        {kTexFormatRGBA32, 0, 0, 0, 2, 0, "Width and height must be positive"},
        {kTexFormatRGBA32, 0, 0, 2, 2, 3, "Array size must be at least width*height"},
        {kTexFormatRGBA32, -1, 0, 1, 1, 4, "Texture rectangle is out of bounds"},
        {kTexFormatRGBA32, 3, 3, 2, 2, 4, "Texture rectangle is out of bounds"},
        {kTexFormatBGRA32, 0, 0, 2, 2, 4, kUnsupportedWrite},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> data = Grid4x4();
        TestLog::ExpectError(c.message);
        EXPECT_FALSE(SetImagePixels(data.data(), 4, 4, c.format, c.x, c.y, c.width, c.height,
                                    c.count, colors))
            << c.message;
        EXPECT_EQ(data, Grid4x4()) << c.message;
    }
    std::vector<uint8_t> data = Grid4x4();
    // This rectangle ends exactly at the image's corner. Colours are taken row by row, so
    // colors[1] goes to (3, 2) and colors[3] to (3, 3).
    EXPECT_TRUE(SetImagePixels(data.data(), 4, 4, kTexFormatRGBA32, 2, 2, 2, 2, 4, colors));
    EXPECT_EQ(GetImagePixel(data.data(), 4, 4, kTexFormatRGBA32, true, 3, 3), colors[3]);
    EXPECT_EQ(GetImagePixel(data.data(), 4, 4, kTexFormatRGBA32, true, 3, 2), colors[1]);
}

// Bytes of a whole image of the format: random, and just as many as it needs.
size_t StoredSize(int format, int width, int height)
{
    // PVRTC comes first because its size follows from the Morton order of the blocks and can
    // exceed the plain block count. The range tests here rely on the formats of a family having
    // consecutive numbers.
    if (format >= kTexFormatPVRTC_RGB_2BPP && format <= kTexFormatPVRTC_RGBA_4BPP)
        return PVRTCImageSize(format, width, height);
    // Partial blocks count as whole ones: 5 x 5 pixels take 2 x 2 blocks, 32 bytes at 8 bytes a
    // block or 64 for RGBA8.
    if (format >= kTexFormatETC2_RGB8 && format <= kTexFormatETC2_RGBA8)
        return size_t((width + 3) / 4) * size_t((height + 3) / 4) *
               (format == kTexFormatETC2_RGBA8 ? 16 : 8);
    if (IsCompressedTextureFormat(format))
        return size_t(CalculateImageSize(width, height, format));
    return size_t(TextureRowBytes(width, format)) * size_t(height);
}

// Formats that rectangle reads accept. The random tests draw from this list by index, so adding an
// entry also changes which cases the fixed seeds produce.
const int kRectReadFormats[] = {
    kTexFormatAlpha8,          kTexFormatRGB24,          kTexFormatRGBA32,
    kTexFormatARGB32,          kTexFormatRGB565,         kTexFormatBGRA32,
    kTexFormatRGBAHalf,        kTexFormatRGBAFloat,      kTexFormatPVRTC_RGB_2BPP,
    kTexFormatPVRTC_RGBA_2BPP, kTexFormatPVRTC_RGB_4BPP, kTexFormatPVRTC_RGBA_4BPP,
    kTexFormatETC2_RGB8,       kTexFormatETC2_RGB8_A1,   kTexFormatETC2_RGBA8,
};

std::vector<uint8_t> RandomImage(int format, int width, int height, std::mt19937& random)
{
    // The size is exact with no slack, which lets a memory checker notice a read just past the
    // image.
    std::vector<uint8_t> data(StoredSize(format, width, height));
    for (uint8_t& byte : data)
        byte = uint8_t(random());
    if (format == kTexFormatRGBAHalf || format == kTexFormatRGBAFloat)
    {
        // Finite values, so that equal reads compare equal.
        const int size = format == kTexFormatRGBAHalf ? 2 : 4;
        // The last byte of a little-endian value holds its sign and top exponent bits. Masking it
        // with 0x3F makes the value positive and keeps the exponent from being all ones, which
        // would mean infinity or NaN: a half of 0xFFFF becomes 0x3FFF, just below 2.
        for (size_t i = 0; i < data.size(); i += size)
            data[i + size - 1] &= 0x3F;
    }
    return data;
}

TEST(PixelAccess, RectangleReadsEqualSinglePixelReads)
{
    std::mt19937 random(61);
    for (int format : kRectReadFormats)
        for (int trial = 0; trial < 6; ++trial)
        {
            // Odd trials take 3 off the width and 1 off the height, giving widths of 13, 17 or 21,
            // so the last blocks are only partly inside the image. Even trials stay on multiples
            // of 4.
            const int width = 16 + int(random() % 3) * 4 - (trial & 1) * 3;
            const int height = 8 + int(random() % 3) * 4 - (trial & 1);
            const std::vector<uint8_t> data = RandomImage(format, width, height, random);
            const int x = int(random() % uint32_t(width)), y = int(random() % uint32_t(height));
            // The size is drawn from what is left beyond x, from 1 to width - x, so the rectangle
            // is inside the image and the reads must succeed.
            const int w = 1 + int(random() % uint32_t(width - x));
            const int h = 1 + int(random() % uint32_t(height - y));
            std::vector<ColorRGBA> colors(size_t(w) * h);
            std::vector<ColorRGBA32> bytes(size_t(w) * h);
            ASSERT_TRUE(ImageReference::GetPixelsAsFloatColors(data.data(), width, height, format,
                                                               x, y, w, h, colors.data()));
            ASSERT_TRUE(ImageReference::GetPixelsAsColor32(data.data(), width, height, format, x, y,
                                                           w, h, bytes.data()));
            for (int row = 0; row < h; ++row)
                for (int column = 0; column < w; ++column)
                {
                    const std::string where = std::to_string(format) + " at " +
                                              std::to_string(x + column) + ", " +
                                              std::to_string(y + row);
                    const ColorRGBA single = GetImagePixel(data.data(), width, height, format, true,
                                                           x + column, y + row);
                    ExpectSameColor(single, colors[size_t(row) * w + column], where);
                    ColorRGBA32 converted;
                    // The byte read has no single-pixel counterpart here, so the float colour is
                    // converted and must give the very same bytes.
                    ConvertColorToColor32(converted, single);
                    EXPECT_EQ(bytes[size_t(row) * w + column], converted) << where;
                }
        }
}

TEST(PixelAccess, CompressedBilinearReadsEqualFilteredSingleReads)
{
    std::mt19937 random(7);
    const std::vector<uint8_t> data = RandomImage(kTexFormatETC2_RGBA8, 8, 8, random);
    for (float u : {0.3f, 0.95f})  // inside, and over the right edge
    {
        // u = 0.95 gives x = 7.6, so the right-hand neighbour is column 8, which repeats as column
        // 0. y = 3.2 mixes rows 3 and 4, which lie in different 4 x 4 blocks.
        const float px = 8 * u, py = 8 * 0.4f;
        const int x0 = int(px), y0 = int(py);
        const float fx = px - float(x0), fy = py - float(y0);
        auto at = [&](int x, int y)
        { return GetImagePixel(data.data(), 8, 8, kTexFormatETC2_RGBA8, false, x, y); };
        const ColorRGBA filtered =
            GetImagePixelBilinear(data.data(), 8, 8, kTexFormatETC2_RGBA8, false, u, 0.4f);
        for (int c = 0; c < 4; ++c)
        {
            const float top = at(x0, y0).GetPtr()[c] * (1 - fx) + at(x0 + 1, y0).GetPtr()[c] * fx;
            const float bottom =
                at(x0, y0 + 1).GetPtr()[c] * (1 - fx) + at(x0 + 1, y0 + 1).GetPtr()[c] * fx;
            // The filter is repeated by hand, across and then down. The comparison allows for
            // rounding, since the same sum may be evaluated in another order.
            EXPECT_FLOAT_EQ(filtered.GetPtr()[c], top * (1 - fy) + bottom * fy) << u;
        }
    }
}

TEST(PixelAccess, PVRTCRectanglesEqualTheWholeImageDecode)
{
    std::mt19937 random(3);
    for (int format : {int(kTexFormatPVRTC_RGBA_2BPP), int(kTexFormatPVRTC_RGB_4BPP)})
    {
        const int width = 32, height = 16;
        const std::vector<uint8_t> data = RandomImage(format, width, height, random);
        std::vector<ColorRGBA32> whole(size_t(width) * height);
        // The colours are passed as plain bytes, four to a pixel starting at r.
        ASSERT_TRUE(DecompressTextureData(format, width, height, data.data(), data.size(), width,
                                          height, &whole[0].r));
        std::vector<ColorRGBA32> rect(5 * 3);
        // The rectangle covers columns 27 to 31 and rows 13 to 15, right up to the bottom corner.
        // It starts inside a block, and its edge pixels blend with blocks from the opposite side,
        // so a decoder that looked only at the blocks under the rectangle would differ.
        ASSERT_TRUE(ImageReference::GetPixelsAsColor32(data.data(), width, height, format, 27, 13,
                                                       5, 3, rect.data()));
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 5; ++column)
                EXPECT_EQ(rect[size_t(row) * 5 + column],
                          whole[size_t(13 + row) * width + 27 + column])
                    << format << " at " << column << ", " << row;
    }
}

TEST(PixelAccess, ReadsOfFormatsWithoutDecompressionReportAndFail)
{
    const std::vector<uint8_t> data(256, 0xFF);  // an unwritten block would read as garbage
    ColorRGBA colors[4];
    // Rectangle reads fail here, while single reads still have to return a colour and give white.
    // Each call logs its own error, so each is announced separately.
    for (int format :
         {int(kTexFormatDXT1), int(kTexFormatDXT5), int(kTexFormatETC1_RGB),
          int(kTexFormatATC_RGBA), int(kTexFormatEAC_RG11), int(kTexFormatASTC_4x4_RGB)})
    {
        TestLog::ExpectError(kUnsupportedRead);
        EXPECT_FALSE(
            ImageReference::GetPixelsAsFloatColors(data.data(), 8, 8, format, 2, 2, 2, 2, colors))
            << format;
        TestLog::ExpectError(kUnsupportedRead);
        EXPECT_EQ(GetImagePixel(data.data(), 8, 8, format, true, 1, 1), ColorRGBA(1, 1, 1, 1))
            << format;
    }
}

TEST(PixelAccess, DecompressedRectanglesCoverWholeBlocks)
{
    std::mt19937 random(5);
    const std::vector<uint8_t> data = RandomImage(kTexFormatETC2_RGB8, 12, 12, random);
    int strip = 0, edge = 0;
    // The rectangle covers columns 5 to 9 and rows 2 to 4, which touch the blocks in columns 4 to
    // 11 and rows 0 to 7. edge receives the first decoded column and strip the width of a decoded
    // row in pixels.
    uint8_t* block =
        DecompressImageRect(data.data(), 12, 12, kTexFormatETC2_RGB8, 5, 2, 5, 3, &strip, &edge);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(edge, 4);
    EXPECT_EQ(strip, 8);  // columns 4 to 11
    // Its pixel (column, row) is the image's (4 + column, row), rows 0 to 7.
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
        {
            // Steps by strip and not by the requested width of 5, because whole blocks were
            // decoded; each pixel is 4 bytes.
            const uint8_t* p = block + (size_t(row) * strip + column) * 4;
            const ColorRGBA single =
                GetImagePixel(data.data(), 12, 12, kTexFormatETC2_RGB8, true, 4 + column, row);
            EXPECT_EQ(single, ColorRGBA(B(p[0]), B(p[1]), B(p[2]), B(p[3])))
                << column << ", " << row;
        }
    // The caller owns the decoded pixels and gives them back through this function, after the last
    // use of block.
    FreeDecompressedImageRect(block);
}

// The message of a rectangle read's checks; empty when the rectangle is inside.
std::string RectMessage(int width, int height, int x, int y, int w, int h)
{
    // Returns at once, so a bad size hides any bounds error, as in the functions under test.
    if (w < 1 || h < 1)
        return "Width and height must be positive";
    // Each later check overwrites the text of an earlier one, so the last failure is the one
    // reported. With width 4, x = -1 and w = 6 the text ends up as -1 + 6 > 4. The order of the
    // checks must stay the same as in the reads. If none applies, the text stays empty.
    char text[96] = "";
    if (x < 0)
        std::snprintf(text, sizeof(text), "Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        std::snprintf(text, sizeof(text), "Texture rectangle is out of bounds (%d < 0)", y);
    if (x + w > width)
        std::snprintf(text, sizeof(text), "Texture rectangle is out of bounds (%d + %d > %d)", x, w,
                      width);
    if (y + h > height)
        std::snprintf(text, sizeof(text), "Texture rectangle is out of bounds (%d + %d > %d)", y, h,
                      height);
    return text;
}

// Random rectangles of every readable format, inside and outside the image,
// on images of exactly their stored size: under the address sanitizer any
// read or write past them stops the test.
TEST(PixelAccess, RandomRectanglesStayInsideTheImage)
{
    std::mt19937 random(11);
    for (int trial = 0; trial < 400; ++trial)
    {
        const int format = kRectReadFormats[random() % std::size(kRectReadFormats)];
        // Sizes from 1 to 13 include images smaller than one block and many that end within a
        // block.
        const int width = 1 + int(random() % 13), height = 1 + int(random() % 13);
        std::vector<uint8_t> data = RandomImage(format, width, height, random);
        // x and y run from -2 to 14, and w and h from -1 to 13, so rectangles may be empty,
        // negative or past an edge as well as inside.
        const int x = int(random() % 17) - 2, y = int(random() % 17) - 2;
        const int w = int(random() % 15) - 1, h = int(random() % 15) - 1;
        // Negative sizes are raised to 0 before the cast; -1 as a size_t would ask for a huge
        // vector.
        std::vector<ColorRGBA> colors(size_t(std::max(w, 0)) * size_t(std::max(h, 0)));
        std::vector<ColorRGBA32> bytes(colors.size());
        const std::string message = RectMessage(width, height, x, y, w, h);
        if (!message.empty())
        {
            // Announced twice, once for the float read and once for the byte read below.
            TestLog::ExpectError(message);
            TestLog::ExpectError(message);
        }
        EXPECT_EQ(ImageReference::GetPixelsAsFloatColors(data.data(), width, height, format, x, y,
                                                         w, h, colors.data()),
                  message.empty());
        EXPECT_EQ(ImageReference::GetPixelsAsColor32(data.data(), width, height, format, x, y, w, h,
                                                     bytes.data()),
                  message.empty());
        // Single and filtered reads accept any coordinates, since these are clamped or repeated.
        // Their results are ignored; they are called for the memory they touch.
        GetImagePixel(data.data(), width, height, format, random() & 1, x, y);
        GetImagePixelBilinear(data.data(), width, height, format, random() & 1, float(x) / 7.0f,
                              float(y) / 5.0f);
        const ColorRGBA color(0.5f, 0.25f, 1.0f, 0.0f);
        // The remaining formats of the list are the ones SetPixel can write; BGRA32 and the
        // compressed ones would log an error that isn't announced here.
        if (!IsCompressedTextureFormat(format) && format != kTexFormatBGRA32)
        {
            const ImageReference image(width, height, TextureRowBytes(width, format), format,
                                       data.data());
            // x - w and y + h reach from -15 to 15 and from -3 to 27, well outside an image of at
            // most 13, to exercise clamping and repeating in writes.
            image.SetPixel(x - w, y + h, random() & 1, color);
        }
    }
}
}  // namespace
