/*
 * Pins the answers of the texture format queries, the image size arithmetic and the pixel layouts,
 * using expected tables written out by hand. Most tests use raw code numbers, so a renumbered enum
 * entry shows up as a failure. Ranges of codes are swept where a stray answer for an unassigned
 * code matters, and sizes are checked on small images whose bytes can be counted by hand. Each
 * check streams its input, since a loop would otherwise hide which case failed.
 */
#include <gtest/gtest.h>

#include "Runtime/Image/PixelLayout.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
TEST(TextureFormat, BytesPerPixelTable)
{
    // Every code 0..59 and a few beyond: the table has no other non-zero entry.
    const std::pair<int, int> nonZero[] = {
        {1, 1},  {2, 2},  {3, 3},  {4, 4},  {5, 4},  {6, 16}, {7, 2},   {8, 3},  {9, 2},  {13, 2},
        {14, 4}, {15, 2}, {16, 4}, {17, 8}, {18, 4}, {19, 8}, {20, 16}, {21, 2}, {23, 12}};
    // The sweep reaches both sides of the 60-entry table, so it also proves that -1, 60 and 1000
    // give 0 instead of indexing outside it.
    for (int code = -1; code <= 1001; ++code)
    {
        int expected = 0;
        // A linear search is enough here; a code without a pair keeps the expected 0.
        for (auto [c, bytes] : nonZero)
            if (c == code)
                expected = bytes;
        EXPECT_EQ(TextureFormatBytesPerPixel(code), expected) << code;
    }
    // The same code 1000 that gives 0 in the loop above must give 4 here, because image sizes are
    // computed from this function.
    EXPECT_EQ(ImageBytesPerPixel(kTexFormatABGR32), 4);
    EXPECT_EQ(TextureRowBytes(5, kTexFormatRGB24), 15);
}

TEST(TextureFormat, FormatFacts)
{
    const int withAlpha[] = {1,  2,  4,  5,  6,  9,  11, 12, 13, 14, 17, 20,
                             31, 33, 36, 46, 47, 54, 55, 56, 57, 58, 59};
    // Checking each code against the list catches a wrongly added alpha format as well as a
    // missing one. DXT1, code 10, counts as having no alpha.
    for (int code = 0; code <= 60; ++code)
        EXPECT_EQ(TextureFormatHasAlpha(code), std::find(std::begin(withAlpha), std::end(withAlpha),
                                                         code) != std::end(withAlpha))
            << code;
    EXPECT_FALSE(TextureFormatHasAlpha(kTexFormatABGR32));

    // PVRTC is the one family here whose two answers differ: a minimum of 16 or 8 with a block
    // size of 1. For the other rows the minimum is the block size.
    const std::tuple<int, int, int> sizes[] = {
        // code, minimum mip size, decompress block
        {30, 16, 1}, {31, 16, 1}, {32, 8, 1}, {33, 8, 1}, {10, 4, 4}, {12, 4, 4}, {34, 4, 4},
        {36, 4, 4},  {41, 4, 4},  {47, 4, 4}, {48, 1, 1}, {59, 1, 1}, {4, 1, 1},  {37, 1, 1}};
    for (auto [code, minimum, block] : sizes)
    {
        EXPECT_EQ(TextureFormatMinimumMipSize(code), minimum) << code;
        EXPECT_EQ(TextureFormatBlockSize(code), block) << code;
    }
    // The half formats 15 to 17 must answer false: only 32-bit float channels count.
    for (int code = 0; code <= 30; ++code)
        EXPECT_EQ(IsFloatTextureFormat(code), code == 6 || code == 18 || code == 19 || code == 20)
            << code;
}

TEST(TextureFormat, ValidityAndCompression)
{
    // code, valid, block-compressed, block size, tail bytes
    const std::tuple<int, bool, bool, int, int> cases[] = {
        {0, false, false, 1, 0},  {1, true, false, 1, 1},   {5, true, false, 1, 4},
        {6, true, false, 1, 16},  {10, true, true, 4, 0},   {12, true, true, 4, 0},
        {21, true, false, 1, 2},  {22, true, false, 1, 0},  {23, false, false, 1, 12},
        {29, false, false, 1, 0}, {30, true, true, 1, 0},   {36, true, true, 4, 0},
        {37, false, false, 1, 0}, {40, false, false, 1, 0}, {41, true, true, 4, 0},
        {47, true, true, 4, 0},   {48, true, true, 1, 0},   {59, true, true, 1, 0},
        {60, false, false, 1, 0}, {-1, false, false, 1, 0}};
    // Code 22 is valid without a pixel size, so its tail is 0 although it is not compressed; code
    // 23 is the reverse, invalid with a tail of 12.
    for (auto [code, valid, compressed, block, tail] : cases)
    {
        EXPECT_EQ(IsValidTextureFormat(code), valid) << code;
        EXPECT_EQ(IsCompressedTextureFormat(code), compressed) << code;
        EXPECT_EQ(TextureFormatBlockSize(code), block) << code;
        EXPECT_EQ(TextureDataTailBytes(code), tail) << code;
    }
    // The table above samples the ends of the gaps; these loops cover every code inside them.
    for (int code = 23; code <= 29; ++code)
        EXPECT_FALSE(IsValidTextureFormat(code)) << code;
    for (int code = 37; code <= 40; ++code)
        EXPECT_FALSE(IsValidTextureFormat(code)) << code;
    EXPECT_EQ(TextureFormatBytesPerPixel(22), 0);
    // A block format has no bytes per pixel, so its row size is 0 whatever the width.
    EXPECT_EQ(TextureRowBytes(5, kTexFormatDXT1), 0);
}

TEST(TextureFormat, MipMapCount)
{
    // The largest dimension alone decides. 255 halves through 127, 63, 31, 15, 7 and 3 to 1,
    // giving 8 levels, while 256 needs 9; in the last case only the depth of 32 counts.
    const std::tuple<int, int, int, int> cases[] = {
        {1, 1, 1, 1},    {1024, 512, 1, 11}, {0, 0, 0, 0}, {3, 1, 1, 2},
        {256, 64, 1, 9}, {255, 1, 1, 8},     {1, 1, 32, 6}};
    for (auto [w, h, d, count] : cases)
        EXPECT_EQ(CalculateMipMapCount3D(w, h, d), count) << w << "x" << h << "x" << d;
}

TEST(TextureFormat, ImageSizes)
{
    // Partial blocks count as whole ones in DXT, ATC and ASTC: 5 x 5 in DXT5 is 2 x 2 blocks of 16
    // bytes, 64. PVRTC has a minimum area instead, so a single pixel already takes 32 bytes.
    const std::tuple<int, int, int, int64_t> cases[] = {
        {1, 1, kTexFormatDXT1, 8},
        {5, 5, kTexFormatDXT5, 64},
        {1, 1, kTexFormatPVRTC_RGBA_2BPP, 32},
        {1, 1, kTexFormatPVRTC_RGB_4BPP, 32},
        {4, 4, kTexFormatETC1_RGB, 8},
        {5, 4, kTexFormatETC1_RGB, 10},
        {4, 4, kTexFormatETC2_RGBA8, 16},
        {5, 5, kTexFormatATC_RGB, 32},
        {7, 7, kTexFormatASTC_6x6_RGB, 64},
        {13, 13, kTexFormatASTC_12x12_RGBA, 64},
        {3, 2, kTexFormatRGB24, 18},
        {3, 2, kTexFormatABGR32, 24},
        // Beyond 32 bits: 16384 x 16384 RGBAFloat is 4 GiB.
        {16384, 16384, kTexFormatRGBAFloat, int64_t(1) << 32},
    };
    for (auto [w, h, format, bytes] : cases)
        EXPECT_EQ(CalculateImageSize(w, h, format), bytes) << w << "x" << h << " format " << format;
}

TEST(TextureFormat, MipChainSizes)
{
    EXPECT_EQ(CalculateMipChainSize(4, 4, kTexFormatRGBA32, 3), 64 + 16 + 4);
    EXPECT_EQ(CalculateMipChainSize(4, 4, kTexFormatRGBA32, 0), 0);
    EXPECT_EQ(CalculateMipChainSize(0, 4, kTexFormatRGBA32, 3), 0);
    // Levels past the last keep 1 x 1, also for counts beyond 31.
    EXPECT_EQ(CalculateMipChainSize(2, 1, kTexFormatAlpha8, 40), 2 + 39);
    // The levels are 8 x 2, 4 x 1, 2 x 1 and 1 x 1: the height stays at 1 while the width goes on
    // halving.
    EXPECT_EQ(CalculateFullMipChainSize(8, 2, kTexFormatRGB24), (16 + 4 + 2 + 1) * 3);
    // 15 levels of 16-byte pixels: 16 * (4^15 - 1) / 3. The total does not fit in 32 bits.
    EXPECT_EQ(CalculateFullMipChainSize(16384, 16384, kTexFormatRGBAFloat), int64_t(5726623056));
}

TEST(PixelLayout, MaskBitRanges)
{
    // The width spans the lowest to the highest set bit, gaps included: 0x81 has two bits set yet
    // is 8 wide with top bit 7. An empty mask has width 0 and top bit 0xFF.
    const std::tuple<uint32_t, int, int> cases[] = {
        {0, 0, 0xFF},        {0xFF, 8, 7}, {0xF800, 5, 15}, {0x07E0, 6, 10},
        {0xFF000000, 8, 31}, {0x81, 8, 7}, {1, 1, 0}};
    for (auto [mask, width, top] : cases)
    {
        const MaskBitRange range = GetMaskBitRange(mask);
        EXPECT_EQ(range.width, width) << std::hex << mask;
        EXPECT_EQ(range.topBit, top) << std::hex << mask;
    }
}

TEST(PixelLayout, LayoutsOfFormats)
{
    struct Case
    {
        int format;
        uint32_t flags, red, green, blue, alpha;
    };
    // The number joined to these flags is the pixel size in bits, such as 24 for the three bytes
    // of RGB24.
    const uint32_t kInt = kPixelLayoutInteger | kPixelLayoutMasks,
                   kHalf = kPixelLayoutHalf | kPixelLayoutMasks,
                   kFloat = kPixelLayoutFloat | kPixelLayoutMasks;
    // Integer rows hold real bit masks. Half and float rows hold one bit per channel position
    // instead: ARGBFloat stores alpha first, so alpha is 1 and red is 2, while RGBAFloat has red
    // at 1 and alpha at 8.
    const Case cases[] = {
        {1, 0x88000008, 0, 0, 0, 0xFF},
        {2, 16 | kInt, 0x0F00, 0x00F0, 0x000F, 0xF000},
        {3, 24 | kInt, 0xFF, 0xFF00, 0xFF0000, 0},
        {4, 32 | kInt, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
        {5, 32 | kInt, 0xFF00, 0xFF0000, 0xFF000000, 0xFF},
        {6, 128 | kFloat, 2, 4, 8, 1},
        {7, 16 | kInt, 0xF800, 0x07E0, 0x001F, 0},
        {8, 24 | kInt, 0xFF0000, 0xFF00, 0xFF, 0},
        {13, 16 | kInt, 0xF000, 0x0F00, 0x00F0, 0x000F},
        {14, 32 | kInt, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
        {15, 16 | kHalf, 1, 0, 0, 0},
        {16, 32 | kHalf, 1, 2, 0, 0},
        {17, 64 | kHalf, 1, 2, 4, 8},
        {18, 32 | kFloat, 1, 0, 0, 0},
        {19, 64 | kFloat, 1, 2, 0, 0},
        {20, 128 | kFloat, 1, 2, 4, 8},
        {21, 16 | kInt, 0xFF00, 0x00FF, 0, 0},
        {1000, 32 | kInt, 0xFF000000, 0xFF0000, 0xFF00, 0xFF},
        {0, 0, 0, 0, 0, 0},
        {9, 0, 0, 0, 0, 0},
        {12, 0, 0, 0, 0, 0},
        {22, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        const PixelLayout layout = GetPixelLayoutForFormat(c.format);
        EXPECT_EQ(layout.flags, c.flags) << c.format;
        EXPECT_EQ(layout.redMask, c.red) << c.format;
        EXPECT_EQ(layout.greenMask, c.green) << c.format;
        EXPECT_EQ(layout.blueMask, c.blue) << c.format;
        EXPECT_EQ(layout.alphaMask, c.alpha) << c.format;
    }
    // Red and blue are both empty in Alpha8 but report different top bits, 0 and 0xFF, so one
    // cannot stand for the other.
    const PixelLayout alpha8 = GetPixelLayoutForFormat(kTexFormatAlpha8);
    EXPECT_EQ(alpha8.blueBits, 0);
    EXPECT_EQ(alpha8.blueTopBit, 0xFF);
    EXPECT_EQ(alpha8.redTopBit, 0);
    EXPECT_EQ(alpha8.alphaBits, 8);
    EXPECT_EQ(alpha8.alphaTopBit, 7);
    const PixelLayout rgb565 = GetPixelLayoutForFormat(kTexFormatRGB565);
    EXPECT_EQ(rgb565.greenBits, 6);
    EXPECT_EQ(rgb565.redTopBit, 15);
    EXPECT_EQ(rgb565.alphaTopBit, 0xFF);
}
}  // namespace
