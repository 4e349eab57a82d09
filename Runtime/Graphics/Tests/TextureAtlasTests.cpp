// Atlas packing: atlas sizes and rectangles, repeated and missing sources,
// halving and shrinking, the atlas format chosen from the sources, and the
// sources' pixels (or blocks) found in their rectangles.

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Packs small textures with known bytes through Texture2D::PackTextures, then finds those bytes
// again in the atlas. Source makes the inputs, and Pack calls the packer with upload and pixel
// dropping turned off, so the atlas stays readable for comparison. Rectangles come back as
// fractions of the atlas, so the tests multiply by its size to get pixels and divide by 4 for
// blocks. The ARGB4444 support flag lives in the shared caps and affects the format chosen, so the
// fixture restores it after each test.
class TextureAtlasTest : public TextureTest
{
protected:
    void TearDown() override
    {
        GetGraphicsCaps().supportsTextureFormat[kTexFormatARGB4444] = m_Saved4444;
        TextureTest::TearDown();
    }

    // Every byte of the source's pixel data, level after level, is seed + i.
    Texture2D& Source(int width, int height, int format, bool mips, uint8_t seed)
    {
        Texture2D& texture = NewTexture(width, height, format, mips);
        SharedTextureData& data = *texture.GetPixelData();
        // Values wrap at 256. Different seeds make sources of the same size tell apart in the
        // atlas.
        for (uint32_t i = 0; i < data.GetDataSize(); ++i)
            data.GetData()[i] = uint8_t(seed + i);
        return texture;
    }
    bool Pack(Texture2D& atlas, int maxSize, std::vector<Texture2D*> sources,
              std::vector<Rectf>& rects, int padding = 0)
    {
        // The value -1 cannot come from a valid rectangle, so an entry the packer never wrote
        // stands out. Null sources must have theirs overwritten with zeros.
        rects.assign(sources.size(), Rectf(-1, -1, -1, -1));
        return Texture2D::PackTextures(atlas, maxSize, int(sources.size()), sources.data(),
                                       rects.data(), padding, false, false);
    }

    // Read when the fixture is constructed, before a test body can change the flag.
    bool m_Saved4444 = GetGraphicsCaps().supportsTextureFormat[kTexFormatARGB4444];
};

// The block (bx, by) of a level of block-compressed data `width` pixels wide.
const uint8_t* BlockAt(const uint8_t* level, int width, int blockBytes, int bx, int by)
{
    // The width is rounded up to whole blocks, so levels narrower than 4 pixels still have one
    // block per row. With width 16 and 8-byte blocks, block (2, 1) lies at (1 x 4 + 2) x 8 = 48
    // bytes.
    return level + (size_t(by) * size_t((width + 3) / 4) + size_t(bx)) * size_t(blockBytes);
}

TEST_F(TextureAtlasTest, FourEqualSourcesFillTheQuadrantsPixelForPixel)
{
    std::vector<Texture2D*> sources;
    for (uint8_t i = 0; i < 4; ++i)
        sources.push_back(&Source(64, 64, kTexFormatRGBA32, false, uint8_t(i * 50)));
    Texture2D& atlas = NewTexture();
    std::vector<Rectf> rects;
    ASSERT_TRUE(Pack(atlas, 2048, sources, rects));
    // The limit of 2048 is only an upper bound; four 64-pixel squares need no more than 128 x 128.
    EXPECT_EQ(atlas.GetDataWidth(), 128);
    EXPECT_EQ(atlas.GetDataHeight(), 128);
    EXPECT_EQ(atlas.GetTextureFormat(), kTexFormatARGB32);
    EXPECT_FALSE(atlas.HasMipMap());

    std::vector<std::pair<float, float>> corners;
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const Rectf& r = rects[i];
        EXPECT_FLOAT_EQ(r.width, 0.5f);
        EXPECT_FLOAT_EQ(r.height, 0.5f);
        corners.emplace_back(r.x, r.y);
        // RGBA32 source bytes r, g, b, a land as a, r, g, b.
        const int x0 = int(r.x * 128), y0 = int(r.y * 128);
        const uint8_t* source = sources[i]->GetPixelData()->GetData();
        const uint8_t* pixels = atlas.GetPixelData()->GetData();
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                const uint8_t* s = source + (y * 64 + x) * 4;
                // A rectangle at x = 0.5 starts at pixel 64, and an atlas row is 128 pixels, twice
                // the length of a source row.
                const uint8_t* a = pixels + ((y0 + y) * 128 + x0 + x) * 4;
                ASSERT_EQ(a[0], s[3]) << x << "," << y;
                ASSERT_EQ(a[1], s[0]) << x << "," << y;
                ASSERT_EQ(a[2], s[1]) << x << "," << y;
                ASSERT_EQ(a[3], s[2]) << x << "," << y;
            }
    }
    // Which source gets which quadrant is left open. Sorting the corners checks only that the four
    // quadrants are each used once.
    std::sort(corners.begin(), corners.end());
    EXPECT_EQ(corners, (std::vector<std::pair<float, float>>{
                           {0.0f, 0.0f}, {0.0f, 0.5f}, {0.5f, 0.0f}, {0.5f, 0.5f}}));
}

TEST_F(TextureAtlasTest, RepeatedSourcesShareARectangleAndNullEntriesGetNone)
{
    Texture2D& a = Source(32, 32, kTexFormatRGBA32, false, 1);
    Texture2D& b = Source(16, 16, kTexFormatRGBA32, false, 2);
    Texture2D& atlas = NewTexture();
    std::vector<Rectf> rects;
    // The same texture is passed first and last, with a null between; each rectangle keeps the
    // index of its source.
    ASSERT_TRUE(Pack(atlas, 2048, {&a, nullptr, &b, &a}, rects));
    EXPECT_EQ(rects[1], Rectf(0, 0, 0, 0));
    EXPECT_EQ(rects[0], rects[3]);
    EXPECT_NE(rects[0], rects[2]);
    // Multiplying by the real atlas width gives pixels, so the test does not depend on the atlas
    // size the packer picked.
    EXPECT_FLOAT_EQ(rects[0].width * float(atlas.GetDataWidth()), 32.0f);
    EXPECT_FLOAT_EQ(rects[2].width * float(atlas.GetDataWidth()), 16.0f);

    // Only null entries: nothing is packed, the call succeeds.
    std::vector<Rectf> none;
    EXPECT_TRUE(Pack(atlas, 2048, {nullptr}, none));
    EXPECT_EQ(none[0], Rectf(0, 0, 0, 0));
}

TEST_F(TextureAtlasTest, OversizedSidesAreHalvedEachOnItsOwn)
{
    Texture2D& wide = Source(4096, 256, kTexFormatAlpha8, false, 0);
    Texture2D& atlas = NewTexture();
    std::vector<Rectf> rects;
    // The width is halved twice, 4096 to 2048 to 1024, while the height of 256 already fits and
    // stays as it is.
    ASSERT_TRUE(Pack(atlas, 1024, {&wide}, rects));
    EXPECT_EQ(atlas.GetDataWidth(), 1024);
    EXPECT_FLOAT_EQ(rects[0].width * float(atlas.GetDataWidth()), 1024.0f);
    EXPECT_FLOAT_EQ(rects[0].height * float(atlas.GetDataHeight()), 256.0f);
}

TEST_F(TextureAtlasTest, SourcesThatNeverFitFailAfterShrinking)
{
    // Sides under 5 never shrink: five 4 x 4 sources cannot share 8 x 8.
    std::vector<Texture2D*> small;
    // An 8 x 8 atlas has room for four such squares, so the fifth makes packing impossible.
    for (int i = 0; i < 5; ++i)
        small.push_back(&Source(4, 4, kTexFormatRGBA32, false, 0));
    Texture2D& atlas = NewTexture();
    std::vector<Rectf> rects;
    EXPECT_FALSE(Pack(atlas, 8, small, rects));

    // Larger ones shrink to three quarters until they fit.
    std::vector<Texture2D*> large = {&Source(16, 16, kTexFormatRGBA32, false, 0),
                                     &Source(16, 16, kTexFormatRGBA32, false, 0)};
    // The side goes 16, 12, 9, then 6.75 cut down to 6. Two of 9 need 18 pixels and two of 6 need
    // 12, so 6 is the first size that fits.
    ASSERT_TRUE(Pack(atlas, 16, large, rects));
    EXPECT_EQ(atlas.GetDataWidth(), 16);
    // 16, 12 and 9 pixels do not fit side by side; 6 do.
    EXPECT_FLOAT_EQ(rects[0].width * 16.0f, 6.0f);
    EXPECT_FLOAT_EQ(rects[1].height * 16.0f, 6.0f);
}

TEST_F(TextureAtlasTest, Dxt1SourcesWithMipsAreCopiedBlockByBlock)
{
    // An 8 x 8 DXT1 level is 2 x 2 blocks of 8 bytes, 32 in all; the 4 x 4 level after it is a
    // single block.
    Texture2D& a = Source(8, 8, kTexFormatDXT1, true, 10);
    Texture2D& b = Source(8, 8, kTexFormatDXT1, true, 100);
    Texture2D& atlas = NewTexture();
    std::vector<Rectf> rects;
    ASSERT_TRUE(Pack(atlas, 2048, {&a, &b}, rects));
    ASSERT_EQ(atlas.GetTextureFormat(), kTexFormatDXT1);
    ASSERT_TRUE(atlas.HasMipMap());
    ASSERT_EQ(atlas.GetDataWidth(), 16);
    ASSERT_EQ(atlas.GetDataHeight(), 8);
    const SharedTextureData& data = *atlas.GetPixelData();
    for (Texture2D* source : {&a, &b})
    {
        const Rectf& r = rects[source == &a ? 0 : 1];
        // From fraction to pixel to block: x = 0.5 is pixel 8, which is block 2.
        const int bx = int(r.x * 16) / 4;
        const uint8_t* from = source->GetPixelData()->GetData();
        // Level 0: 2 x 2 blocks; level 1: one block at half the position.
        for (int by = 0; by < 2; ++by)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(std::memcmp(BlockAt(data.GetData(), 16, 8, bx + x, by),
                                      BlockAt(from, 8, 8, x, by), 8),
                          0)
                    << bx << "," << by;
        // Level 1 of the atlas is 8 pixels wide, so block 2 of level 0 becomes block 1 here. The
        // source's level 1 begins after its 32 bytes of level 0.
        EXPECT_EQ(std::memcmp(BlockAt(data.GetData() + data.MipLevelOffset(1), 8, 8, bx / 2, 0),
                              from + 32, 8),
                  0);
    }
    // Leaves under 8 pixels stop the copy: the smaller levels stay zero.
    const uint8_t* level2 = data.GetData() + data.MipLevelOffset(2);
    // The number of zero bytes must equal the number of bytes left, which means that no byte from
    // level 2 onwards was written.
    EXPECT_EQ(std::count(level2, data.GetData() + data.GetDataSize(), 0),
              data.GetData() + data.GetDataSize() - level2);
}

TEST_F(TextureAtlasTest, Dxt1BlocksGainOpaqueAlphaInADxt5Atlas)
{
    Texture2D& opaque = Source(8, 8, kTexFormatDXT1, false, 10);
    Texture2D& alpha = Source(8, 8, kTexFormatDXT5, false, 100);
    Texture2D& atlas = NewTexture();
    std::vector<Rectf> rects;
    ASSERT_TRUE(Pack(atlas, 2048, {&opaque, &alpha}, rects));
    ASSERT_EQ(atlas.GetTextureFormat(), kTexFormatDXT5);
    const uint8_t* pixels = atlas.GetPixelData()->GetData();
    // Both positions are in blocks of the 16-pixel-wide atlas, since either source may have been
    // placed first.
    const int opaqueX = int(rects[0].x * 16) / 4, alphaX = int(rects[1].x * 16) / 4;
    for (int by = 0; by < 2; ++by)
        for (int x = 0; x < 2; ++x)
        {
            const uint8_t* block = BlockAt(pixels, 16, 16, opaqueX + x, by);
            // A DXT5 block begins with 8 bytes of alpha. With all bits set, both end points are
            // 255 and each pixel has index 7, which stands for 255 in that mode, so the block is
            // opaque.
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(block[i], 0xFF);
            // The colour half is the DXT1 block unchanged, so nothing is decoded and compressed
            // again.
            EXPECT_EQ(
                std::memcmp(block + 8, BlockAt(opaque.GetPixelData()->GetData(), 8, 8, x, by), 8),
                0);
            // DXT5 sources already have the atlas's layout, and all 16 bytes are copied as they
            // are.
            EXPECT_EQ(std::memcmp(BlockAt(pixels, 16, 16, alphaX + x, by),
                                  BlockAt(alpha.GetPixelData()->GetData(), 8, 16, x, by), 16),
                      0);
        }
}

TEST_F(TextureAtlasTest, TheAtlasFormatFollowsTheSources)
{
    struct Case
    {
        const char* name;
        int formats[2];
        bool mips[2];
        bool device4444;
        int atlasFormat;
        bool atlasMips;
    };
    // Blocks are kept only when both sources are compressed and agree on mips; otherwise the atlas
    // is ARGB32. A single source with mips is enough to give the atlas mips, as "dxt1 mips mixed"
    // shows. Two 4444 sources stay 16-bit, and the device flag decides between ARGB4444 and
    // RGBA4444.
    const Case cases[] = {
        {"dxt1 with rgba32",
         {kTexFormatDXT1, kTexFormatRGBA32},
         {true, true},
         false,
         kTexFormatARGB32,
         true},
        {"4444 supported",
         {kTexFormatARGB4444, kTexFormatARGB4444},
         {false, false},
         true,
         kTexFormatARGB4444,
         false},
        {"4444 without ARGB4444",
         {kTexFormatARGB4444, kTexFormatRGBA4444},
         {false, false},
         false,
         kTexFormatRGBA4444,
         false},
        {"4444 with rgba32",
         {kTexFormatARGB4444, kTexFormatRGBA32},
         {false, false},
         true,
         kTexFormatARGB32,
         false},
        {"dxt1 mips mixed",
         {kTexFormatDXT1, kTexFormatDXT1},
         {true, false},
         false,
         kTexFormatARGB32,
         true},
        {"dxt5 with dxt1",
         {kTexFormatDXT5, kTexFormatDXT1},
         {false, false},
         false,
         kTexFormatDXT5,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Must be set before packing, because the atlas format depends on it. Each case sets it
        // afresh, so no case inherits the value of the one before.
        GetGraphicsCaps().supportsTextureFormat[kTexFormatARGB4444] = c.device4444;
        Texture2D& first = Source(8, 8, c.formats[0], c.mips[0], 1);
        Texture2D& second = Source(8, 8, c.formats[1], c.mips[1], 2);
        Texture2D& atlas = NewTexture();
        std::vector<Rectf> rects;
        ASSERT_TRUE(Pack(atlas, 2048, {&first, &second}, rects));
        EXPECT_EQ(atlas.GetTextureFormat(), c.atlasFormat);
        EXPECT_EQ(atlas.HasMipMap(), c.atlasMips);
    }
}

TEST_F(TextureAtlasTest, BlittedSourcesKeepTheirPixelsBesideCompressedOnes)
{
    Texture2D& compressed = Source(8, 8, kTexFormatDXT1, true, 1);
    Texture2D& plain = NewTexture(8, 8, kTexFormatRGBA32, true);
    SharedTextureData& data = *plain.GetPixelData();
    // Gives each pixel on each level the same colour, so a misplaced or badly converted pixel
    // shows up wherever it is read.
    for (uint32_t i = 0; i < data.GetDataSize(); i += 4)
        std::memcpy(data.GetData() + i, "\x10\x20\x30\xFF", 4);
    Texture2D& atlas = NewTexture();
    std::vector<Rectf> rects;
    ASSERT_TRUE(Pack(atlas, 2048, {&compressed, &plain}, rects));
    ASSERT_EQ(atlas.GetTextureFormat(), kTexFormatARGB32);
    const int x0 = int(rects[1].x * float(atlas.GetDataWidth()));
    const int y0 = int(rects[1].y * float(atlas.GetDataHeight()));
    const SharedTextureData& pixels = *atlas.GetPixelData();
    // Levels 0 and 1 of the plain source, each in its rectangle.
    for (int level = 0; level < 2; ++level)
    {
        // Positions and sizes halve with the level: a source at pixel 8 is looked for at pixel 4
        // of level 1, where it is 4 pixels wide.
        const int width = atlas.GetDataWidth() >> level, size = 8 >> level;
        const uint8_t* start = pixels.GetData() + pixels.MipLevelOffset(level);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const uint8_t* p = start + (((y0 >> level) + y) * width + (x0 >> level) + x) * 4;
                // The source bytes 10 20 30 FF are in RGBA order; in ARGB32 the alpha byte moves
                // to the front.
                ASSERT_EQ(p[0], 0xFF);
                ASSERT_EQ(p[1], 0x10);
                ASSERT_EQ(p[2], 0x20);
                ASSERT_EQ(p[3], 0x30);
            }
    }
}

TEST_F(TextureAtlasTest, UnreadableCompressedSourcesLeaveTheirAreaZero)
{
    Texture2D& kept = Source(8, 8, kTexFormatDXT1, false, 1);
    Texture2D& dropped = Source(8, 8, kTexFormatDXT1, false, 2);
    dropped.SetName("gone");
    // Readability has to be cleared before the upload, since it is the upload of an unreadable
    // texture that lets go of its pixels.
    dropped.SetIsReadable(false);
    dropped.UploadTexture(false);
    // The rest of the test rests on this: with its pixels still there, the source would count as
    // DXT1 and blocks would be copied.
    ASSERT_EQ(dropped.GetPixelData(), nullptr);
    Texture2D& atlas = NewTexture();
    std::vector<Rectf> rects;
    // Without pixel data a source counts as ARGB32, so blitting is chosen.
    TestLog::ExpectError("Texture is not accessible.");
    // Packing still succeeds; the inaccessible source costs one logged error, not the whole atlas.
    ASSERT_TRUE(Pack(atlas, 2048, {&kept, &dropped}, rects));
    EXPECT_EQ(atlas.GetTextureFormat(), kTexFormatARGB32);
}

TEST_F(TextureAtlasTest, UploadingTheAtlasBuildsItsMipsAndCanDropItsPixels)
{
    Texture2D& source = Source(16, 16, kTexFormatRGBA32, true, 3);
    Texture2D& atlas = NewTexture();
    Texture2D* sources[] = {&source};
    Rectf rect;
    // Calls the packer directly because Pack passes false for the last two arguments, which here
    // ask for the upload and for the pixels to be dropped.
    ASSERT_TRUE(Texture2D::PackTextures(atlas, 2048, 1, sources, &rect, 0, true, true));
    ASSERT_EQ(m_Device.uploads.size(), 1u);
    EXPECT_EQ(m_Device.uploads[0].texture, atlas.GetTextureID());
    // A 16-pixel side gives levels of 16, 8, 4, 2 and 1, so the full chain reaches the device in a
    // single upload.
    EXPECT_EQ(m_Device.uploads[0].mipCount, 5);
    EXPECT_FALSE(atlas.IsReadable());
    EXPECT_EQ(atlas.GetPixelData(), nullptr);
}
}  // namespace
