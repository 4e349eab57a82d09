/*
 * Checks the PVRTC decoder against blocks put together by hand, so that each expected pixel
 * follows from the block fields. A test fills Block values, MakeData turns them into the
 * little-endian bytes of an image, and Decode or a direct call to DecompressTextureData produces
 * RGBA pixels. Because the decoder blends the colours of neighbouring blocks, the tests use either
 * identical blocks or pixels whose blend weights are known. Destinations are filled beforehand so
 * that missing or stray writes show.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Runtime/Image/PVRTCDecoder.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
using Pixel = std::array<uint8_t, 4>;

// Opaque colours: A has 5-bit red, green and blue; B has 5, 5 and 4 bits.
uint32_t OpaqueA(int r, int g, int b)
{
    return 0x8000u | uint32_t(r) << 10 | uint32_t(g) << 5 | uint32_t(b);
}
uint32_t OpaqueB(int r, int g, int b4)
{
    // Blue is shifted up by one because bit 0 of this half belongs to the block's mode bit.
    return 0x8000u | uint32_t(r) << 10 | uint32_t(g) << 5 | uint32_t(b4) << 1;
}

// One 8-byte block before packing. The two colours must fit in 16 bits each, and bit 0 of colorB
// must be clear, since MakeData ORs the mode bit into it.
struct Block
{
    uint32_t modulation;
    uint32_t colorA, colorB;
    bool modeBit;
};

// Image data of blocks given in memory order.
std::vector<uint8_t> MakeData(const std::vector<Block>& blocks)
{
    std::vector<uint8_t> data;
    for (const Block& block : blocks)
    {
        // Opaque red as A is 0xFC00 and opaque blue as B is 0x801E, so the second word is
        // 0xFC00801E, or 0xFC00801F with the mode bit. It is stored as 1E 80 00 FC whatever the
        // host's byte order.
        uint32_t words[2] = {block.modulation,
                             block.colorA << 16 | block.colorB | (block.modeBit ? 1u : 0u)};
        for (uint32_t word : words)
            for (int i = 0; i < 4; ++i)
                data.push_back(uint8_t(word >> (8 * i)));
    }
    return data;
}

std::vector<Pixel> Decode(int format, int width, int height, const std::vector<uint8_t>& data)
{
    // The odd starting colour makes a pixel that the decoder skipped fail the later comparison.
    std::vector<Pixel> pixels(size_t(width) * height, Pixel{1, 2, 3, 4});
    EXPECT_TRUE(DecompressTextureData(format, width, height, data.data(), data.size(), width,
                                      height, pixels[0].data()));
    return pixels;
}

TEST(PVRTCDecoder, UniformBlocksDecodeToExactColours)
{
    const uint32_t red = OpaqueA(31, 0, 0);
    const uint32_t blue = OpaqueB(0, 0, 15);
    struct Case
    {
        const char* name;
        int format, width, height;
        uint32_t modulation;
        bool modeBit;
        uint32_t colorA;
        Pixel expected;
    };
    // The modulation words repeat one value in every field: 0x55555555 is all 1 and 0xAAAAAAAA is
    // all 2 in two-bit fields. At 3/8 of blue, red is 255 * 5 / 8 = 159 and blue 255 * 3 / 8 = 95,
    // both truncated. In 0x3F00 the top bit is clear, so the colour has 3 bits of alpha and 4 of
    // red: alpha 3 widens to 6 of 15, which is 6 * 17 = 102.
    const Case cases[] = {
        {"4bpp value 0 is A",
         kTexFormatPVRTC_RGB_4BPP,
         8,
         8,
         0x00000000,
         false,
         red,
         {255, 0, 0, 255}},
        {"4bpp value 3 is B",
         kTexFormatPVRTC_RGBA_4BPP,
         8,
         8,
         0xFFFFFFFF,
         false,
         red,
         {0, 0, 255, 255}},
        {"4bpp value 1 is 3/8",
         kTexFormatPVRTC_RGB_4BPP,
         8,
         8,
         0x55555555,
         false,
         red,
         {159, 0, 95, 255}},
        {"4bpp value 2 is 5/8",
         kTexFormatPVRTC_RGB_4BPP,
         8,
         8,
         0xAAAAAAAA,
         false,
         red,
         {95, 0, 159, 255}},
        {"punch-through value 2 is half and alpha 0",
         kTexFormatPVRTC_RGBA_4BPP,
         8,
         8,
         0xAAAAAAAA,
         true,
         red,
         {127, 0, 127, 0}},
        {"punch-through value 1 keeps alpha",
         kTexFormatPVRTC_RGBA_4BPP,
         8,
         8,
         0x55555555,
         true,
         red,
         {127, 0, 127, 255}},
        {"translucent A",
         kTexFormatPVRTC_RGBA_4BPP,
         8,
         8,
         0x00000000,
         false,
         0x3F00,
         {255, 0, 0, 102}},
        {"2bpp bit 1 is B",
         kTexFormatPVRTC_RGB_2BPP,
         16,
         8,
         0xFFFFFFFF,
         false,
         red,
         {0, 0, 255, 255}},
        {"2bpp bit 0 is A",
         kTexFormatPVRTC_RGBA_2BPP,
         16,
         8,
         0x00000000,
         false,
         red,
         {255, 0, 0, 255}},
        {"2bpp interpolated, all stored 3",
         kTexFormatPVRTC_RGB_2BPP,
         16,
         8,
         0xFFFFFFFF,
         true,
         red,
         {0, 0, 255, 255}},
        {"2bpp interpolated, all stored 0",
         kTexFormatPVRTC_RGB_2BPP,
         16,
         8,
         0x00000000,
         true,
         red,
         {255, 0, 0, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both image sizes come to 2 x 2 blocks, as a 2bpp block is 8 pixels wide. With four equal
        // blocks, blending between neighbours changes nothing and every pixel has the same colour.
        std::vector<Block> blocks(4, Block{c.modulation, c.colorA, blue, c.modeBit});
        for (const Pixel& pixel : Decode(c.format, c.width, c.height, MakeData(blocks)))
            ASSERT_EQ(pixel, c.expected);
    }
}

TEST(PVRTCDecoder, BlocksAreReadInMortonOrder)
{
    // Each block's colour A has its memory index in red; the pixel at a block's
    // centre takes that block alone.
    struct Case
    {
        int width, height;
        int blocksX, blocksY;
    };
    for (const Case& c : {Case{8, 8, 2, 2}, Case{16, 8, 4, 2}, Case{8, 16, 2, 4}})
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        int count = c.blocksX * c.blocksY;
        std::vector<Block> blocks;
        // Modulation 0 selects colour A alone. The largest index is 7, so the red value reaches 28
        // and stays within 5 bits.
        for (int i = 0; i < count; ++i)
            blocks.push_back({0, OpaqueA(i * 4, 0, 0), OpaqueB(0, 0, 0), false});
        std::vector<Pixel> pixels =
            Decode(kTexFormatPVRTC_RGB_4BPP, c.width, c.height, MakeData(blocks));
        for (int by = 0; by < c.blocksY; ++by)
            for (int bx = 0; bx < c.blocksX; ++bx)
            {
                // Row bit below column bit over the smaller dimension, the rest above.
                int index = (by & 1) | (bx & 1) << 1;
                // In the 4 x 2 grid, block (3, 1) gets 1 from its row, 2 from its low column bit
                // and 4 from its high column bit, which makes index 7.
                index |= (c.blocksX > c.blocksY ? bx >> 1 : by >> 1) << 2;
                int red5 = index * 4;
                const Pixel& centre = pixels[size_t(by * 4 + 2) * c.width + bx * 4 + 2];
                // Five bits widen to eight by repeating the top bits: 28 becomes 224 | 7 = 231.
                EXPECT_EQ(centre[0], (red5 << 3) | (red5 >> 2)) << bx << "," << by;
            }
    }
}

TEST(PVRTCDecoder, NeighbourBlocksWrapAroundTheImage)
{
    // 4 x 4 still reads a grid of 2 x 2 blocks; pixel 0 lies between all four
    // block centres (wrapping), so it mixes all of them equally.
    std::vector<Block> blocks = {
        {0, OpaqueA(31, 0, 0), OpaqueB(0, 0, 0), false},
        {0, OpaqueA(0, 0, 0), OpaqueB(0, 0, 0), false},
        {0, OpaqueA(0, 0, 0), OpaqueB(0, 0, 0), false},
        {0, OpaqueA(31, 0, 0), OpaqueB(0, 0, 0), false},
    };
    std::vector<uint8_t> data = MakeData(blocks);
    EXPECT_EQ(PVRTCImageSize(kTexFormatPVRTC_RGB_4BPP, 4, 4), data.size());
    std::vector<Pixel> pixels = Decode(kTexFormatPVRTC_RGB_4BPP, 4, 4, data);
    // Blocks 0 and 3 are diagonal neighbours, so half of the mix is red: 255 / 2, which the
    // decoder gives as 128. If the edges were clamped instead, the pixel would take block 0 alone
    // and read 255.
    EXPECT_EQ(pixels[0][0], 128);
}

TEST(PVRTCDecoder, BlockCountsOtherThanPowersOfTwoNeedTheirMortonExtent)
{
    // 28 x 28 at 4 bpp is 7 x 7 blocks; in Morton order block (6, 6) is number
    // 60, so the data runs to 61 blocks, not 49.
    EXPECT_EQ(PVRTCImageSize(kTexFormatPVRTC_RGBA_4BPP, 28, 28), 61u * 8);
    EXPECT_EQ(PVRTCImageSize(kTexFormatPVRTC_RGBA_4BPP, 32, 32), 64u * 8);
    const std::vector<uint8_t> data(61 * 8, 0x5A);
    std::vector<Pixel> pixels(28 * 28);
    // 49 blocks would be enough if they were stored row by row, yet the decoder must refuse them,
    // since block (6, 6) would be read at byte 480.
    EXPECT_FALSE(DecompressTextureData(kTexFormatPVRTC_RGBA_4BPP, 28, 28, data.data(), 49 * 8, 28,
                                       28, pixels[0].data()));
    EXPECT_TRUE(DecompressTextureData(kTexFormatPVRTC_RGBA_4BPP, 28, 28, data.data(), data.size(),
                                      28, 28, pixels[0].data()));
}

TEST(PVRTCDecoder, RefusesWhatItCannotDecodeWithoutWriting)
{
    std::vector<uint8_t> data =
        MakeData(std::vector<Block>(4, Block{0, OpaqueA(31, 0, 0), 0, false}));
    struct Case
    {
        const char* name;
        int format, width, height;
        size_t sourceSize;
        int destinationWidth;
    };
    // The 32 bytes of data are exactly right for 8 x 8 at 4 bpp, so a case on that format fails
    // for the one reason it names. 32 x 8 at 2 bpp takes 4 x 2 blocks, or 64 bytes.
    const Case cases[] = {
        {"not PVRTC", kTexFormatRGBA32, 4, 4, data.size(), 4},
        {"ETC2 has no decoder here", 45, 4, 4, data.size(), 4},
        {"source shorter than its blocks", kTexFormatPVRTC_RGB_4BPP, 8, 8, data.size() - 1, 8},
        {"2bpp needs 16 x 8 of data", kTexFormatPVRTC_RGB_2BPP, 32, 8, data.size(), 32},
        {"destination narrower than the image", kTexFormatPVRTC_RGB_4BPP, 8, 8, data.size(), 7},
        {"empty image", kTexFormatPVRTC_RGB_4BPP, 0, 8, data.size(), 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> destination(64 * 4, 0xCD);
        EXPECT_FALSE(DecompressTextureData(c.format, c.width, c.height, data.data(), c.sourceSize,
                                           c.destinationWidth, 8, destination.data()));
        // The whole buffer is compared because a refusal must come before the first pixel is
        // written.
        EXPECT_EQ(destination, std::vector<uint8_t>(64 * 4, 0xCD));
    }
}

TEST(PVRTCDecoder, RowsFollowTheDestinationWidth)
{
    std::vector<uint8_t> data =
        MakeData(std::vector<Block>(4, Block{0, OpaqueA(31, 0, 0), 0, false}));
    std::vector<uint8_t> destination(10 * 8 * 4, 0xCD);
    // Rows are 10 pixels apart although the image has 8 columns, so columns 8 and 9 must keep
    // their filler.
    ASSERT_TRUE(DecompressTextureData(kTexFormatPVRTC_RGB_4BPP, 8, 8, data.data(), data.size(), 10,
                                      8, destination.data()));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
        {
            const uint8_t* p = &destination[size_t(y * 10 + x) * 4];
            EXPECT_EQ(p[0], x < 8 ? 255 : 0xCD) << x << "," << y;
        }
}
}  // namespace
