/*
 * Checks image views, owning buffers, mipmap chains, block copies and edge padding on tiny
 * pictures whose results can be worked out by hand. Typically a test lays out raw bytes, wraps
 * them in an ImageReference or hands them to a free function, and compares the bytes afterwards.
 * An ImageReference works directly on the memory it was given, so results show up in the test's
 * own array. Filler such as 0xAA or 0x11 marks bytes that a call must leave alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "Runtime/Image/ImageReference.h"

namespace
{
TEST(ImageReference, KeepsDataOnlyForImageFormats)
{
    // 64 bytes are ample for 2 rows of 8. For a format outside 1 to 8 and 13 to 21 the constructor
    // must drop the pointer it is given, so GetImageData is null.
    uint8_t pixels[64] = {};
    for (int format = -1; format <= 60; ++format)
    {
        const bool valid = (format >= 1 && format <= 8) || (format >= 13 && format <= 21);
        EXPECT_EQ(ImageReference(2, 2, 8, format, pixels).GetImageData() != nullptr, valid)
            << format;
    }
    EXPECT_NE(ImageReference(2, 2, 8, kTexFormatABGR32, pixels).GetImageData(), nullptr);
    EXPECT_EQ(ImageReference(0, 2, 8, kTexFormatRGBA32, pixels).GetImageData(), nullptr);
    EXPECT_EQ(ImageReference(2, 0, 8, kTexFormatRGBA32, pixels).GetImageData(), nullptr);
    // Fields are kept as given even without data.
    const ImageReference dxt(4, 4, 8, kTexFormatDXT1, pixels);
    EXPECT_EQ(dxt.GetWidth(), 4);
    EXPECT_EQ(dxt.GetRowBytes(), 8);
    EXPECT_EQ(dxt.GetFormat(), kTexFormatDXT1);
}

TEST(ImageReference, ClipImage)
{
    uint8_t pixels[4 * 4 * 4] = {};
    const ImageReference image(4, 4, 16, kTexFormatRGBA32, pixels);
    struct Case
    {
        int x, y, w, h;
        int width, height;
        ptrdiff_t offset;  // -1: no data
    };
    // A rectangle is cut at both ends, not moved: x = -5 with width 10 covers -5 to 4, which
    // leaves columns 0 to 3. A negative width counts as 0, and the height is clipped on its own,
    // so both empty cases keep a height of 2.
    const Case cases[] = {
        {-5, -5, 10, 10, 4, 4, 0}, {3, 3, 10, 10, 1, 1, 3 * 16 + 3 * 4},
        {4, 0, 2, 2, 0, 2, -1},    {1, 2, 2, 1, 2, 1, 2 * 16 + 4},
        {0, 0, -3, 2, 0, 2, -1},
    };
    for (const Case& c : cases)
    {
        const ImageReference clip = image.ClipImage(c.x, c.y, c.w, c.h);
        EXPECT_EQ(clip.GetWidth(), c.width) << c.x << "," << c.y;
        EXPECT_EQ(clip.GetHeight(), c.height) << c.x << "," << c.y;
        // A clip is a window into the same memory, so it must keep the parent's 16 bytes a row.
        // Its data starts at y * 16 + x * 4, which is byte 36 for (1, 2).
        EXPECT_EQ(clip.GetRowBytes(), 16);
        if (c.offset < 0)
            EXPECT_EQ(clip.GetImageData(), nullptr);
        else
            EXPECT_EQ(clip.GetImageData(), pixels + c.offset);
    }
    // A parent without data gives a clip with no row bytes either, unlike the empty clips above;
    // the format survives.
    const ImageReference empty =
        ImageReference(4, 4, 16, kTexFormatDXT5, pixels).ClipImage(0, 0, 2, 2);
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetRowBytes(), 0);
    EXPECT_EQ(empty.GetFormat(), kTexFormatDXT5);
}

TEST(ImageBuffer, ReformatKeepsALargeEnoughBlock)
{
    ImageBuffer buffer(4, 4, kTexFormatRGBA32);
    uint8_t* block = buffer.GetImageData();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    // 2 x 2 needs 16 bytes and fits in the 64 of the 4 x 4 image, so the block stays while the
    // rows shrink to 2 * 4 = 8 bytes.
    buffer.Reformat(2, 2, kTexFormatRGBA32);
    EXPECT_EQ(buffer.GetImageData(), block);
    EXPECT_EQ(buffer.GetRowBytes(), 8);
    buffer.Reformat(2, 2, kTexFormatRGBA32, true);  // same measure as before: kept
    EXPECT_EQ(buffer.GetImageData(), block);
    // 256 bytes don't fit in the block of a 64-byte image, so block may dangle from here on and
    // isn't compared again.
    buffer.Reformat(8, 8, kTexFormatRGBA32);
    EXPECT_NE(buffer.GetImageData(), nullptr);
    buffer.Reformat(4, 4, kTexFormatDXT1);
    EXPECT_EQ(buffer.GetImageData(), nullptr);
    EXPECT_EQ(buffer.GetWidth(), 4);

    // With exactSize a smaller image gets a block of its own size (the
    // allocator may hand back the same address, so only validity is checked).
    ImageBuffer exact(4, 4, kTexFormatRGBA32);
    exact.Reformat(2, 2, kTexFormatRGBA32, true);
    EXPECT_EQ(exact.GetRowBytes(), 8);
    EXPECT_NE(exact.GetImageData(), nullptr);
}

TEST(ImageBuffer, CopyAndConvert)
{
    uint8_t rgba[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const ImageReference source(2, 2, 8, kTexFormatRGBA32, rgba);
    ImageBuffer buffer;
    buffer.CopyFrom(source);
    ASSERT_NE(buffer.GetImageData(), nullptr);
    EXPECT_EQ(std::memcmp(buffer.GetImageData(), rgba, sizeof(rgba)), 0);

    // Bytes 0 and 2 of each pixel swap, so 1, 2, 3, 4 becomes 3, 2, 1, 4. The size is unchanged
    // and nothing is scaled.
    buffer.ConvertIfNeeded(2, 2, kTexFormatBGRA32, kBlitModeCopy);
    const uint8_t bgra[] = {3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16};
    EXPECT_EQ(buffer.GetFormat(), kTexFormatBGRA32);
    EXPECT_EQ(std::memcmp(buffer.GetImageData(), bgra, sizeof(bgra)), 0);

    // Nothing to do when size and format match, whatever the mode.
    uint8_t* block = buffer.GetImageData();
    buffer.ConvertIfNeeded(2, 2, kTexFormatBGRA32, kBlitModeBilinear);
    EXPECT_EQ(buffer.GetImageData(), block);

    buffer.CopyFrom(buffer);  // copying itself changes nothing
    EXPECT_EQ(std::memcmp(buffer.GetImageData(), bgra, sizeof(bgra)), 0);
}

TEST(ImageReference, BlitAtPositionAndModesOutOfRange)
{
    uint8_t dest[3 * 3] = {};
    const uint8_t src[2 * 2] = {1, 2, 3, 4};
    const ImageReference destImage(3, 3, 3, kTexFormatAlpha8, dest);
    // Source column 0 lands at x = -1 and is cut off. Column 1, holding 2 and 4, lands in column 0
    // of rows 1 and 2, at bytes 3 and 6.
    destImage.BlitImageAtPosition(
        -1, 1, ImageReference(2, 2, 2, kTexFormatAlpha8, const_cast<uint8_t*>(src)));
    const uint8_t expected[9] = {0, 0, 0, 2, 0, 0, 4, 0, 0};
    EXPECT_EQ(std::memcmp(dest, expected, 9), 0);

    // An unknown mode copies without scaling: only the overlap changes.
    uint8_t big[4 * 4] = {};
    ImageReference(4, 4, 4, kTexFormatAlpha8, big)
        .BlitImage(ImageReference(2, 2, 2, kTexFormatAlpha8, const_cast<uint8_t*>(src)),
                   BlitMode(7));
    const uint8_t copied[16] = {1, 2, 0, 0, 3, 4};
    EXPECT_EQ(std::memcmp(big, copied, 16), 0);
}

TEST(ImageReference, ClearTakesColourBytesInRGBAOrder)
{
    uint32_t pixels[2] = {};
    const uint8_t colour[4] = {255, 0, 0, 128};
    ImageReference(2, 1, 8, kTexFormatRGBA32, pixels).ClearImage(colour);
    // The bytes FF 00 00 80 read as a little-endian word give 0x800000FF, with red lowest.
    EXPECT_EQ(pixels[0], 0x800000FFu);
    EXPECT_EQ(pixels[1], 0x800000FFu);
}

TEST(CreateMipMap, TwoDimensionalChainAveragesBlocks)
{
    // 4 x 2 Alpha8 then 2 x 1 and 1 x 1.
    uint8_t chain[8 + 2 + 1] = {0, 100, 10, 30, 100, 200, 50, 70};
    // The levels lie one after another in one array, at bytes 0, 8 and 10. The second level is a
    // single row, so the last step averages just its two columns.
    CreateMipMap(chain, 4, 2, 1, kTexFormatAlpha8);
    EXPECT_EQ(chain[8], 100);  // mean of 0, 100, 100, 200
    EXPECT_EQ(chain[9], 40);   // mean of 10, 30, 50, 70
    EXPECT_EQ(chain[10], 70);  // mean of 100 and 40
}

TEST(CreateMipMap, ThreeDimensionalLevelAveragesSlicesAndIgnoresAnOddLastOne)
{
    // 4 x 4 x 3 RGBA32; each slice one colour.
    std::vector<uint8_t> chain(4 * 4 * 3 * 4 + 2 * 2 * 1 * 4 + 4, 0xEE);
    const uint8_t sliceValue[3] = {10, 30, 250};
    for (int s = 0; s < 3; ++s)
        std::memset(chain.data() + s * 64, sliceValue[s], 64);
    CreateMipMap(chain.data(), 4, 4, 3, kTexFormatRGBA32);
    // Slices 0 and 1 average to (10 + 30) / 2 = 20; with slice 2 counted in, the mean would be 96.
    // Level 1 starts at byte 4 * 4 * 3 * 4 = 192 and takes 16 bytes, so the last level is at 208.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(chain[192 + i], 20) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(chain[208 + i], 20) << i;
}

TEST(BlockImages, CopyWithPadding)
{
    // DXT1 8 x 4 (two blocks) into 16 x 8 (four by two blocks).
    std::vector<uint8_t> source(16);
    std::iota(source.begin(), source.end(), 1);
    std::vector<uint8_t> dest(64, 0xAA);
    // A DXT1 block takes 8 bytes, so the source fills the first half of the 32-byte top block row.
    // The last argument asks for the remaining blocks to be zeroed.
    CopyBlockImageWithPadding(kTexFormatDXT1, source.data(), 8, 4, dest.data(), 16, 8, true);
    EXPECT_TRUE(std::equal(source.begin(), source.end(), dest.begin()));
    EXPECT_TRUE(std::all_of(dest.begin() + 16, dest.end(), [](uint8_t b) { return b == 0; }));

    std::vector<uint8_t> kept(64, 0xAA);
    CopyBlockImageWithPadding(kTexFormatDXT5, source.data(), 4, 4, kept.data(), 8, 8, false);
    EXPECT_TRUE(std::equal(source.begin(), source.end(), kept.begin()));
    EXPECT_TRUE(std::all_of(kept.begin() + 16, kept.end(), [](uint8_t b) { return b == 0xAA; }));

    // An empty source stops the padding as well: byte 20 is in the second block, which the flag
    // would otherwise have zeroed.
    CopyBlockImageWithPadding(kTexFormatDXT5, source.data(), 4, 0, kept.data(), 8, 8, true);
    EXPECT_EQ(kept[20], 0xAA);

    // A source larger than the destination is cropped: DXT1 8 x 8 (two by two blocks) into 4 x 4.
    std::vector<uint8_t> large(32);
    std::iota(large.begin(), large.end(), 1);
    std::vector<uint8_t> small(16, 0xAA);
    // The destination needs one block of 8 bytes; the 8 bytes after it show that the copy stops
    // there.
    CopyBlockImageWithPadding(kTexFormatDXT1, large.data(), 8, 8, small.data(), 4, 4, true);
    EXPECT_TRUE(std::equal(large.begin(), large.begin() + 8, small.begin()));
    EXPECT_TRUE(std::all_of(small.begin() + 8, small.end(), [](uint8_t b) { return b == 0xAA; }));
}

TEST(BlockImages, ExpandDXT1ToOpaqueAlpha)
{
    std::vector<uint8_t> source(8 * 2 * 2);
    std::iota(source.begin(), source.end(), 0);
    std::vector<uint8_t> dest(16 * 3 * 2, 0x11);  // destination three blocks wide
    // Each 8-byte block becomes eight 0xFF bytes and then its own bytes unchanged. The last
    // argument is the destination width in pixels, so 12 gives rows of 3 * 16 = 48 bytes. The
    // returned pointer is the end of the source read.
    const uint8_t* end = ExpandDXT1ToOpaqueAlphaBlocks(source.data(), 8, 8, dest.data(), 12);
    EXPECT_EQ(end, source.data() + source.size());
    for (int row = 0; row < 2; ++row)
        for (int block = 0; block < 2; ++block)
        {
            const uint8_t* d = dest.data() + row * 48 + block * 16;
            for (int i = 0; i < 8; ++i)
            {
                EXPECT_EQ(d[i], 0xFF);
                EXPECT_EQ(d[8 + i], source[(row * 2 + block) * 8 + i]);
            }
        }
    EXPECT_EQ(dest[32], 0x11);  // the third block of each row is untouched
    EXPECT_EQ(ExpandDXT1ToOpaqueAlphaBlocks(source.data(), 8, 0, dest.data(), 8), source.data());
}

TEST(PadImageEdges, RepeatsEdgeAndCornerPixels)
{
    uint16_t pixels[4 * 3] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 0, 0};
    // The picture is the top left 2 x 2 pixels. Columns 2 and 3 repeat column 1, and row 2 repeats
    // row 1 at its padded width.
    PadImageEdges(ImageReference(4, 3, 8, kTexFormatRGB565, pixels), 2, 2);
    const uint16_t expected[12] = {1, 2, 2, 2, 3, 4, 4, 4, 3, 4, 4, 4};
    EXPECT_EQ(std::memcmp(pixels, expected, sizeof(pixels)), 0);

    float wide[2 * 4] = {1, 2, 3, 4, 0, 0, 0, 0};  // RGBAFloat: 16 bytes a pixel
    PadImageEdges(ImageReference(2, 1, 32, kTexFormatRGBAFloat, wide), 1, 1);
    EXPECT_EQ(wide[4], 1);
    EXPECT_EQ(wide[7], 4);
}
}  // namespace
