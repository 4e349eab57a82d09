// The texture base: sampler settings reaching the device, anisotropy, the
// ID map, mip chain uploads under the master limit and the device maximum,
// and the texel size after copies from render targets.

#include <gtest/gtest.h>

#include <numeric>

#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
TEST_F(TextureTest, SettersApplyOnlyChangedValues)
{
    Texture2D& texture = NewTexture(4, 4, kTexFormatRGBA32, false);
    // Drops whatever creating the texture recorded, so that the count below covers the setters
    // alone.
    m_Device.Clear();
    texture.SetFilterMode(2);
    texture.SetFilterMode(2);
    texture.SetWrapMode(0);  // the default
    texture.SetMipMapBias(0.5f);
    texture.SetMipMapBias(0.5f);
    // Five calls give two device calls: the first filter change and the first bias change. The
    // repeats and the wrap mode that is already set change nothing and are not sent.
    ASSERT_EQ(m_Device.params.size(), 2u);
    EXPECT_EQ(m_Device.params[0].settings.filter, 2);
    EXPECT_EQ(m_Device.params[1].texture, texture.GetTextureID());
}

TEST_F(TextureTest, EffectiveAnisotropyFollowsModeAndFilter)
{
    struct Case
    {
        int mode, aniso, filter, applied;
    };
    // Mode 2 limits the level to 9 to 16, so 2 rises to 9 and 12 stays. Mode 1 limits it to 1 to
    // 16, so 40 drops to 16. Mode 0 allows only 1. A level of 0 or filter mode 0 gives 1 in
    // whichever mode, even where 9 is the forced minimum.
    const Case cases[] = {
        {0, 9, 1, 1},  {2, 2, 1, 9},  {1, 4, 1, 4},  {1, 40, 2, 16}, {1, 0, 1, 1},
        {0, 16, 0, 1}, {1, 16, 0, 1}, {2, 16, 0, 1}, {2, 12, 2, 12},
    };
    Texture2D& texture = NewTexture(4, 4, kTexFormatRGBA32, false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " aniso " << c.aniso << " filter " << c.filter);
        Texture::SetAnisotropicMode(c.mode);
        // Written straight into the settings, past the setters, so nothing reaches the device
        // until ApplySettings.
        texture.GetSettings().m_Aniso = c.aniso;
        texture.GetSettings().m_FilterMode = c.filter;
        // A change of mode reapplies the settings of the loaded textures, this one included.
        // Clearing here leaves one recorded call, the one made below.
        m_Device.Clear();
        texture.ApplySettings();
        ASSERT_EQ(m_Device.params.size(), 1u);
        EXPECT_EQ(m_Device.params[0].settings.anisotropy, c.applied);
    }
}

TEST_F(TextureTest, AnisoLimitsOutOfRangeAreReportedAndKept)
{
    // The expectations come before the call that logs the errors. The limits are stored first and
    // checked afterwards, so both bad values are still there to be read back.
    TestLog::ExpectError("gUserMinAniso < 1");
    TestLog::ExpectError("gUserMaxAniso > 16");
    Texture::SetAnisoLimits(0, 17);
    // Starting from -1, which is neither expected value, shows that GetAnisoLimits wrote both.
    int minimum = -1, maximum = -1;
    Texture::GetAnisoLimits(minimum, maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 17);
}

TEST_F(TextureTest, SettingsClampOnConsistencyCheck)
{
    // Filter modes clamp to 0 to 2 and wrap modes to 0 to 1, so (3, 2) becomes (2, 1). The last
    // two rows are in range and must come back unchanged.
    const std::tuple<int, int, int, int> cases[] = {
        {-1, -3, 0, 0}, {3, 2, 2, 1}, {1, 1, 1, 1}, {2, 0, 2, 0}};
    for (auto [filter, wrap, clampedFilter, clampedWrap] : cases)
    {
        GLTextureSettings settings;
        settings.m_FilterMode = filter;
        settings.m_WrapMode = wrap;
        settings.CheckConsistency();
        EXPECT_EQ(settings.m_FilterMode, clampedFilter) << filter;
        EXPECT_EQ(settings.m_WrapMode, clampedWrap) << wrap;
    }
}

TEST_F(TextureTest, IdMapKeepsTheFirstRegistration)
{
    Texture2D& first = NewTexture();
    Texture2D& second = NewTexture();
    // An ID picked by the test and not owned by either texture, so destroying them would not take
    // it out of the map. The Unregister calls below do that.
    const TextureID id = 0x7FFF0001;
    Texture::TextureIdMap::Register(id, &first);
    // The map inserts only when the key is absent, so this call is ignored and the first owner
    // stays.
    Texture::TextureIdMap::Register(id, &second);
    EXPECT_EQ(Texture::FindByTextureID(id), &first);
    EXPECT_TRUE(Texture::TextureIdMap::Unregister(id));
    EXPECT_FALSE(Texture::TextureIdMap::Unregister(id));
    EXPECT_EQ(Texture::FindByTextureID(id), nullptr);
}

TEST_F(TextureTest, UploadedTexturesAreFoundByIDUntilDestroyed)
{
    Texture2D& texture = NewTexture(8, 8, kTexFormatRGBA32, false);
    texture.UploadTexture(false);
    // Read while the texture is alive, because its destruction sets the stored ID to 0.
    const TextureID id = texture.GetTextureID();
    EXPECT_EQ(Texture::FindByTextureID(id), &texture);
    // Must come before the destruction, or TearDown would destroy the texture again.
    Forget(texture);
    DestroySingleObject(&texture);
    EXPECT_EQ(Texture::FindByTextureID(id), nullptr);
}

// A chain whose every byte is its level's number.
std::vector<uint8_t> LevelNumberedChain(int width, int height, int format, int levels)
{
    std::vector<uint8_t> chain;
    for (int level = 0; level < levels; ++level)
    {
        // Each side halves per level but stays at least 1, so an 8 x 2 chain goes 8 x 2, 4 x 1, 2
        // x 1, 1 x 1.
        const int64_t size =
            CalculateImageSize(std::max(width >> level, 1), std::max(height >> level, 1), format);
        chain.insert(chain.end(), size_t(size), uint8_t(level));
    }
    return chain;
}

TEST_F(TextureTest, MipUploadsSkipTopLevelsUnderTheLimitsAndTheDeviceMaximum)
{
    struct Case
    {
        const char* name;
        int size, levels, limit, maxSize;
        int width, mipCount;  // of the upload
    };
    // With limit 3, 64 goes down to 8 and keeps 4 of 7 levels. 16 would become 2, so the skip
    // shrinks to 1 and the upload starts at 8. A limit of 10 is first cut to 6, the last level of
    // the chain, and then to 3 by the same rule. A device maximum of 16 skips 64 and 32 and leaves
    // 5 levels. With limit 1 and maximum 8 the limit leads to 32 and the maximum on to 8.
    const Case cases[] = {
        {"limit 3 on 64", 64, 7, 3, 4096, 8, 4},
        {"limit 3 on 16 stops at 8", 16, 5, 3, 4096, 8, 4},
        {"limit beyond the chain", 64, 7, 10, 4096, 8, 4},
        {"single 1 x 1 level", 1, 1, 3, 4096, 1, 1},
        {"8 x 8 is never skipped", 8, 4, 2, 4096, 8, 4},
        {"device maximum", 64, 7, 0, 16, 16, 5},
        {"maximum below the limit's level", 64, 7, 1, 8, 8, 4},
        {"no limit", 32, 6, 0, 4096, 32, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetCaps(2, c.maxSize, false);
        const std::vector<uint8_t> chain =
            LevelNumberedChain(c.size, c.size, kTexFormatRGBA32, c.levels);
        // Each case must see only its own upload, since the checks read uploads[0].
        m_Device.Clear();
        UploadTextureMipLevels(42, chain.data(), int(chain.size()), c.size, c.size, c.levels,
                               kTexFormatRGBA32, 3, 0, 0, c.limit);
        ASSERT_EQ(m_Device.uploads.size(), 1u);
        const TextureTestDevice::Upload& upload = m_Device.uploads[0];
        EXPECT_EQ(upload.width, c.width);
        EXPECT_EQ(upload.height, c.width);
        EXPECT_EQ(upload.mipCount, c.mipCount);
        // The data starts at the first uploaded level and runs to the end.
        const int skipped = c.levels - c.mipCount;
        // front() and back() below need at least one byte, so an empty upload ends the test here.
        ASSERT_FALSE(upload.bytes.empty());
        // Bytes carry their level's number, so the first one equals the count of skipped levels.
        // For 64 with limit 3 that is 7 - 4 = 3, and the last byte is 6.
        EXPECT_EQ(upload.bytes.front(), skipped);
        EXPECT_EQ(upload.bytes.back(), c.levels - 1);
        EXPECT_EQ(upload.bytes.size(),
                  size_t(CalculateMipChainSize(c.width, c.width, kTexFormatRGBA32, c.mipCount)));
    }
}

TEST_F(TextureTest, AChainTooLargeForTheDeviceUploadsOnePixel)
{
    SetCaps(2, 16, false);
    // Two levels, 64 x 32 and 32 x 16. The last is still wider than 16 and there is no smaller one
    // to move to, so the placeholder pixel goes out in its place.
    const std::vector<uint8_t> chain = LevelNumberedChain(64, 32, kTexFormatRGB24, 2);
    UploadTextureMipLevels(42, chain.data(), int(chain.size()), 64, 32, 2, kTexFormatRGB24, 3, 0, 0,
                           0);
    ASSERT_EQ(m_Device.uploads.size(), 1u);
    const TextureTestDevice::Upload& upload = m_Device.uploads[0];
    EXPECT_EQ(upload.width, 1);
    EXPECT_EQ(upload.height, 1);
    // The placeholder has a format of its own, whatever the chain's format was.
    EXPECT_EQ(upload.format, kTexFormatARGB32);
    EXPECT_EQ(upload.mipCount, 1);
    // Alpha, red, green, blue.
    EXPECT_EQ(upload.bytes, (std::vector<uint8_t>{0xFF, 0x80, 0x80, 0xFF}));
}

TEST_F(TextureTest, MipLevelForTargetSizeComparesPowersOfTwo)
{
    // Sizes are rounded up to powers of two first: 100 x 60 counts as 128 x 64, so a 128 x 64
    // target needs level 0, and 25 x 15, counted as 32 x 16, needs level 2. The larger difference
    // of the two axes wins, as in 256 x 64 to 64 x 64. A target larger than the source gives 0.
    const std::tuple<int, int, int, int, int> cases[] = {
        {100, 60, 128, 64, 0}, {256, 256, 32, 32, 3}, {256, 64, 64, 64, 2}, {64, 256, 64, 64, 2},
        {8, 8, 16, 16, 0},     {1, 1, 1, 1, 0},       {100, 60, 25, 15, 2},
    };
    for (auto [sw, sh, tw, th, level] : cases)
        EXPECT_EQ(MipLevelForTargetSize(sw, sh, tw, th), level)
            << sw << "x" << sh << " to " << tw << "x" << th;
}

TEST_F(TextureTest, VerticalTexelSizeFollowsTheCopyUnlessTheDeviceRendersLikeTheScreen)
{
    struct Case
    {
        bool screenWay, flipped;
        float before, after;
    };
    // Only the flip decides the sign, not the sign from before. A size of 0 that is not flipped
    // becomes -0.0f, which still compares equal to 0.0f. With the screen's conventions nothing
    // changes at all.
    const Case cases[] = {
        {false, true, -0.25f, 0.25f}, {false, false, 0.25f, -0.25f}, {false, true, 0.25f, 0.25f},
        {false, false, 0.0f, 0.0f},   {true, true, -0.25f, -0.25f},  {true, false, 0.25f, 0.25f},
    };
    Texture2D& texture = NewTexture();
    for (const Case& c : cases)
    {
        m_Device.SetOpenGLConventions(c.screenWay);
        texture.SetTexelSize(0.5f, c.before);
        texture.CorrectVerticalTexelSize(c.flipped);
        EXPECT_EQ(texture.GetTexelSizeY(), c.after)
            << c.screenWay << " " << c.flipped << " " << c.before;
        EXPECT_EQ(texture.GetTexelSizeX(), 0.5f);
    }
    m_Device.SetOpenGLConventions(true);
}

TEST_F(TextureTest, HasNPOTSupportNeedsFullSupportForMips)
{
    // Support level 1 covers textures without mips only, and level 2 covers both kinds.
    const std::tuple<int, bool, bool> cases[] = {{0, false, false}, {0, true, false},
                                                 {1, false, true},  {1, true, false},
                                                 {2, false, true},  {2, true, true}};
    for (auto [npot, mips, supported] : cases)
    {
        SetCaps(npot, 4096, false);
        EXPECT_EQ(HasNPOTSupport(mips), supported) << npot << " " << mips;
    }
}
}  // namespace
