/*
 * Decodes hand-assembled compressed blocks and compares the texels with values computed from the
 * block's fields. Small helpers shift each field to its bit position, spread the texel indices
 * over the low 32 bits and turn the 64-bit word into big-endian bytes for the block decoders. The
 * colour tests take one block mode each, and the alpha test checks scaling and clamping. The last
 * two tests go through the whole-image entry point, checking that cropped blocks stay inside the
 * destination and which formats are accepted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "Runtime/Image/ETC2Decoder.h"
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
using Pixel = std::array<uint8_t, 4>;

// The 8 bytes of a block word, most significant first.
std::array<uint8_t, 8> BlockBytes(uint64_t word)
{
    // The shift runs from 56 down to 0, so the byte order does not depend on the machine: bits 63
    // to 56 land in byte 0.
    std::array<uint8_t, 8> bytes;
    for (int i = 0; i < 8; ++i)
        bytes[size_t(i)] = uint8_t(word >> (56 - 8 * i));
    return bytes;
}

// The low argument is the position of the field's lowest bit. The value is not masked, so one too
// wide for its field would spill into the field above.
uint64_t Field(uint64_t value, int low)
{
    return value << low;
}

// Texel indices: one 2-bit index for every texel, row by row.
uint64_t Indices(const int (&index)[16])
{
    uint64_t word = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // The format numbers texels down the columns, while the tests list them by row. The
            // two bits of an index are stored 16 apart: index 2 at x = 1, y = 0 has bit number 4,
            // so its high bit sets bit 20 and its low bit leaves bit 4 clear.
            const int bit = x * 4 + y, value = index[y * 4 + x];
            word |= uint64_t(value >> 1) << (16 + bit) | uint64_t(value & 1) << bit;
        }
    return word;
}

std::array<Pixel, 16> DecodeColor(uint64_t word, bool punchThrough)
{
    const std::array<uint8_t, 8> bytes = BlockBytes(word);
    uint8_t rgb[48], alpha[16];
    // The filler 7 is a value no punch-through test expects, so alpha the decoder failed to write
    // would show up. Without punch-through the alpha array is ignored and 255 is reported.
    std::memset(alpha, 7, sizeof(alpha));
    DecodeETC2ColorBlock(bytes.data(), rgb, alpha, punchThrough);
    std::array<Pixel, 16> texels;
    for (int i = 0; i < 16; ++i)
        texels[size_t(i)] = {rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2],
                             punchThrough ? alpha[i] : uint8_t(255)};
    return texels;
}

TEST(ETC2Decoder, IndividualModeAddsTheSubBlockModifiers)
{
    // Left half base (0x1, 0x2, 0x3) x 17, table 0; right half (0xF, 0xE, 0xD) x 17,
    // table 7; no flip. Indices 0..3 give +2, +8, -2, -8 and +47, +183, -47, -183.
    const int index[16] = {0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1};
    // Bit 33 is left clear, which selects individual mode with two separate 4-bit bases; bit 32
    // clear puts the halves side by side. The tables for the left and right halves sit at bits 37
    // and 34.
    const uint64_t word = Field(0x1, 60) | Field(0xF, 56) | Field(0x2, 52) | Field(0xE, 48) |
                          Field(0x3, 44) | Field(0xD, 40) | Field(0, 37) | Field(7, 34) |
                          Indices(index);
    const std::array<Pixel, 16> texels = DecodeColor(word, false);
    EXPECT_EQ(texels[0], (Pixel{19, 36, 53, 255}));     // (17, 34, 51) + 2
    EXPECT_EQ(texels[1], (Pixel{25, 42, 59, 255}));     // + 8
    EXPECT_EQ(texels[2], (Pixel{208, 191, 174, 255}));  // (255, 238, 221) - 47
    EXPECT_EQ(texels[3], (Pixel{72, 55, 38, 255}));     // - 183
    EXPECT_EQ(texels[12], (Pixel{25, 42, 59, 255}));
    EXPECT_EQ(texels[15], (Pixel{255, 255, 255, 255}));  // + 183, clamped
}

TEST(ETC2Decoder, DifferentialModeFlipsIntoUpperAndLowerHalves)
{
    // Base (16, 8, 4) in 5 bits, deltas (-1, +3, 0); flipped: the upper two rows
    // use the first colour, the lower two the second; table 1 (5, 17) for both.
    const int index[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2};
    // Deltas are 3-bit two's complement, so the 7 at bit 56 means -1 and red becomes 16 - 1 = 15.
    // Bit 33 turns on differential mode and bit 32 the flip.
    const uint64_t word = Field(16, 59) | Field(7, 56) | Field(8, 51) | Field(3, 48) |
                          Field(4, 43) | Field(0, 40) | Field(1, 37) | Field(1, 34) | Field(1, 33) |
                          Field(1, 32) | Indices(index);
    const std::array<Pixel, 16> texels = DecodeColor(word, false);
    // (16, 8, 4) widen to (132, 66, 33); (15, 11, 4) to (123, 90, 33).
    EXPECT_EQ(texels[0], (Pixel{137, 71, 38, 255}));
    EXPECT_EQ(texels[7], (Pixel{137, 71, 38, 255}));
    EXPECT_EQ(texels[8], (Pixel{128, 95, 38, 255}));
    EXPECT_EQ(texels[15], (Pixel{118, 85, 28, 255}));
}

TEST(ETC2Decoder, PlanarModeInterpolatesThreeColours)
{
    // Blue overflows (31 + 3): planar. Origin red 8 (6 bits), right 40, down 24;
    // green and blue 0.
    const uint64_t word = Field(8, 57) | Field(31, 43) | Field(3, 40) | Field(1, 33) |
                          Field(40 >> 1, 34) | Field(40 & 1, 32) | Field(24, 13);
    const std::array<Pixel, 16> texels = DecodeColor(word, false);
    // Six-bit colours widen by repeating their top bits: 8 gives 32, 40 gives 160 + 2 = 162, and
    // 24 gives 96 + 1 = 97.
    const int o = 8 << 2 | 8 >> 4, h = 40 << 2 | 40 >> 4, v = 24 << 2 | 24 >> 4;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // The right and down colours belong to x = 4 and y = 4, one texel beyond the block,
            // hence the division by 4 with 2 added for rounding. Texel (3, 3) is (3 x 130 + 3 x 65
            // + 128 + 2) >> 2 = 178.
            const int red = std::clamp((x * (h - o) + y * (v - o) + 4 * o + 2) >> 2, 0, 255);
            EXPECT_EQ(texels[size_t(y * 4 + x)][0], red) << x << ", " << y;
            EXPECT_EQ(texels[size_t(y * 4 + x)][3], 255);
        }
}

TEST(ETC2Decoder, PunchThroughIndexTwoIsTransparentOnlyWithoutTheOpaqueBit)
{
    const int index[16] = {2, 0, 1, 3, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    // In this format bit 33 is the opaque flag rather than the mode selector, so the block stays
    // differential with it clear. All deltas are 0 and both halves use table 2 (9 and 29), so
    // every texel starts from 16 widened to 132.
    const uint64_t word = Field(16, 59) | Field(16, 51) | Field(16, 43) | Field(2, 37) |
                          Field(2, 34) | Indices(index);
    const std::array<Pixel, 16> transparent = DecodeColor(word, true);
    EXPECT_EQ(transparent[0], (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(transparent[1], (Pixel{132, 132, 132, 255}));  // index 0: no modifier
    EXPECT_EQ(transparent[2], (Pixel{161, 161, 161, 255}));  // + 29
    EXPECT_EQ(transparent[3], (Pixel{103, 103, 103, 255}));
    const std::array<Pixel, 16> opaque = DecodeColor(word | Field(1, 33), true);
    EXPECT_EQ(opaque[0], (Pixel{123, 123, 123, 255}));  // - 9
    EXPECT_EQ(opaque[1], (Pixel{141, 141, 141, 255}));  // + 9
}

TEST(ETC2Decoder, EACAlphaWithMultiplierZeroIsTheBase)
{
    for (uint64_t table : {0, 7, 15})
    {
        // The index bits change with the table, so the result has to be independent of both: any
        // modifier times 0 adds nothing to 173.
        const uint64_t word = Field(173, 56) | Field(0, 52) | Field(table, 48) |
                              (0x0123456789ABull * (table + 1) & 0xFFFFFFFFFFFFull);
        const std::array<uint8_t, 8> bytes = BlockBytes(word);
        uint8_t alpha[16];
        DecodeEACAlphaBlock(bytes.data(), alpha);
        for (uint8_t a : alpha)
            EXPECT_EQ(a, 173) << table;
    }
    // Multiplier 3, table 0, every texel index 3 (-15) then 7 (+14), clamped.
    const uint64_t low = Field(3, 56) | Field(3, 52) | Field(0, 48) | 0x6DB6DB6DB6DBull;
    const uint64_t high = Field(250, 56) | Field(3, 52) | Field(0, 48) | 0xFFFFFFFFFFFFull;
    uint8_t alpha[16];
    DecodeEACAlphaBlock(BlockBytes(low).data(), alpha);
    EXPECT_EQ(alpha[5], 0);
    DecodeEACAlphaBlock(BlockBytes(high).data(), alpha);
    EXPECT_EQ(alpha[5], 255);
}

TEST(ETC2Decoder, PartialBlocksWriteOnlyTheImage)
{
    // A 6 x 6 image is 2 x 2 blocks; the destination holds exactly its texels.
    for (int format :
         {int(kTexFormatETC2_RGB8), int(kTexFormatETC2_RGB8_A1), int(kTexFormatETC2_RGBA8)})
    {
        const size_t blockBytes = format == kTexFormatETC2_RGBA8 ? 16 : 8;
        std::vector<uint8_t> source(4 * blockBytes);
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = uint8_t(i * 37 + 11);
        // The 64 bytes behind the 144 image bytes are guards. Only 2 x 2 texels of the last block
        // belong to the image, so writing that block whole would run into them.
        std::vector<uint8_t> destination(6 * 6 * 4 + 64, 0xA5);
        ASSERT_TRUE(DecompressTextureImage(format, 6, 6, source.data(), 6, 6, destination.data()));
        for (size_t i = 6 * 6 * 4; i < destination.size(); ++i)
            ASSERT_EQ(destination[i], 0xA5) << format << " wrote past the image at " << i;
        // Texel (5, 5) is texel (1, 1) of the last block, decoded alone.
        uint8_t single[4 * 4 * 4];
        // Blocks are stored row by row, so the last of the 2 x 2 starts after three others.
        // Decoding it as a 4 x 4 image needs no cropping and serves as the reference.
        DecompressTextureImage(format, 4, 4, source.data() + 3 * blockBytes, 4, 4, single);
        EXPECT_EQ(0, std::memcmp(&destination[(5 * 6 + 5) * 4], &single[(1 * 4 + 1) * 4], 4))
            << format;
    }
}

TEST(TextureDecompression, OnlyPVRTCAndETC2AreDecoded)
{
    const std::vector<uint8_t> source(256, 0x5A);
    for (int format = 0; format < 64; ++format)
    {
        std::vector<uint8_t> destination(8 * 8 * 4, 0xC3);
        const bool decoded =
            DecompressTextureImage(format, 8, 8, source.data(), 8, 8, destination.data());
        // The range tests rely on each family's format values being consecutive. A format added
        // between the end points would be expected to decode as well.
        const bool expected =
            (format >= kTexFormatPVRTC_RGB_2BPP && format <= kTexFormatPVRTC_RGBA_4BPP) ||
            (format >= kTexFormatETC2_RGB8 && format <= kTexFormatETC2_RGBA8);
        EXPECT_EQ(decoded, expected) << format;
        if (!decoded)
        {
            // A refusal must also leave the destination alone, so a caller can fall back on its
            // earlier contents.
            EXPECT_EQ(destination, std::vector<uint8_t>(8 * 8 * 4, 0xC3)) << format;
        }
    }
}
}  // namespace
