// The splat database: its control textures and the base and metallic/specular
// maps it bakes from the layers, in either colour space, on either thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Foundation/Math/ColorSpace.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/MemoryLimit.h"
#include "Runtime/Testing/TestClassSetup.h"

using namespace terraintest;

namespace
{
// Each test fills a splat database by hand, bakes it with GenerateBaseMap or the loading calls,
// and compares the resulting texels with values worked out in the test. Make builds the terrain
// data, layers and control textures are pushed straight into the database's lists, and the maps
// are read back through Pixels and ExpectEvery. The active colour space is shared state: the bake
// reads it through a function entry that SetUp installs and TearDown removes. A test that calls
// Make more than once has to call Clear in between, because Make overwrites the only pointer to
// the terrain data.
int32_t s_SplatTestColorSpace = kGammaColorSpace;
// Installed as a function pointer that reads the variable at each call, so a test can switch
// colour space between two bakes without touching the entry again.
int32_t SplatTestColorSpace()
{
    return s_SplatTestColorSpace;
}

class SplatDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The variable outlives the fixture and some tests leave it linear, so each test starts
        // again from gamma.
        s_SplatTestColorSpace = kGammaColorSpace;
        g_ColorSpaceCalls.EntriesForTests().activeColorSpace = &SplatTestColorSpace;
    }
    void TearDown() override
    {
        // The objects go first, while the colour space entry is still set; the entry is nulled
        // only when nothing of the test is left.
        Clear();
        g_ColorSpaceCalls.EntriesForTests().activeColorSpace = nullptr;
    }
    // Destroys the terrain data and every texture made.
    void Clear()
    {
        DestroyObjectImmediate(m_Data);
        // Nulling the pointer lets Clear run twice: tests that end each loop pass with it are
        // followed by TearDown, which calls it once more.
        m_Data = nullptr;
        m_Textures.Destroy();
    }
    // A terrain of side × side metres (17 × 17 samples), with its base map
    // and control textures of the sides given.
    SplatDatabase& Make(float side, int baseMap = 16, int alphamap = 8)
    {
        // 17 samples span 16 intervals, so the spacing is side / 16. A side of 64 gives 4 metres a
        // sample, and 16 × 4 = 64.
        const Vector3f scale(side / 16.0f, 1.0f, side / 16.0f);
        m_Data = ReadTerrainData(TerrainBytes(MakeHeightmap(
            0, [](int, int) { return 0; }, scale)));
        SplatDatabase& splats = m_Data->GetSplatDatabase();
        // The sizes are written straight into the fields and nothing is baked here. Tests use this
        // to store sizes such as -4 or 16384 and see what the bake makes of them.
        splats.m_BaseMapResolution = baseMap;
        splats.m_AlphamapResolution = alphamap;
        return splats;
    }
    static void AddLayer(SplatDatabase& splats, Texture2D* texture, Vector2f tileSize)
    {
        // Offset, smoothness and specular values keep the prototype's defaults; a test that needs
        // others edits m_Splats after this call and before the bake.
        SplatPrototype splat;
        splat.texture = PPtr<Texture2D>(texture);
        splat.tileSize = tileSize;
        splats.m_Splats.push_back(splat);
    }
    // A control texture weighs four layers, red the first of them and alpha the last. With the
    // same weights in every texel the baked map of solid layers is one colour, which ExpectEvery
    // can check.
    static Texture2D* Control(int side, ColorRGBA32 weights)
    {
        return MakeTexture(side, side, kTexFormatARGB32, false,
                           [=](int, int, int) { return weights; });
    }
    static std::vector<ColorRGBA32> Pixels(Texture2D* texture)
    {
        std::vector<ColorRGBA32> pixels(size_t(texture->GetDataWidth()) *
                                        size_t(texture->GetDataHeight()));
        EXPECT_TRUE(texture->GetPixels32(0, pixels.data(), int(pixels.size())));
        return pixels;
    }
    // Every texel of level 0 is the colour.
    static void ExpectEvery(Texture2D* texture, ColorRGBA32 color)
    {
        // A fatal assertion leaves only this helper, not the test that called it, so the caller
        // goes on to its next line after a null texture.
        ASSERT_NE(texture, nullptr);
        // Mismatches are counted and reported once, so a wrong map gives one failure instead of
        // one for each texel.
        int wrong = 0;
        for (const ColorRGBA32& texel : Pixels(texture))
            wrong += texel != color;
        EXPECT_EQ(wrong, 0) << "first texel " << int(Pixels(texture)[0].r) << ","
                            << int(Pixels(texture)[0].g) << "," << int(Pixels(texture)[0].b) << ","
                            << int(Pixels(texture)[0].a);
    }

    TerrainData* m_Data = nullptr;
    ObjectsSinceForTests m_Textures{ClassID(Texture2D)};
};

// Each product is shifted before the sum, so each layer loses its own fraction. For alpha 255 at
// weight 128 and 128 at weight 127 this gives 127 + 63 = 190, where shifting the sum would give
// 191. A full weight does not return the value either: (255 * 255) >> 8 is 254.
uint8_t ByteBlend(uint8_t a, uint8_t wa, uint8_t b, uint8_t wb)
{
    return uint8_t(((a * wa) >> 8) + ((b * wb) >> 8));
}

// Squaring stands for the step to linear space and the square root for the way back, with
// truncation at the end. A value of 200 at weight 128 beside a black layer gives sqrt(128 / 255) ×
// 200 = 141.7, so 141, where the byte blend gives 100. Alpha is expected to go through the same
// curve.
uint8_t LinearBlend(uint8_t a, uint8_t wa, uint8_t b, uint8_t wb)
{
    auto square = [](uint8_t t) { return (float(t) / 255.0f) * (float(t) / 255.0f); };
    const float sum = float(wa) / 255.0f * square(a) + float(wb) / 255.0f * square(b);
    return uint8_t(std::sqrt(sum) * 255.0f);
}

// The linear blend needs both an sRGB layer and the linear colour space; either alone leaves the
// byte blend. Only the first layer is ever sRGB, so one such layer is enough to switch the whole
// bake.
TEST_F(SplatDatabaseTest, TwoSolidLayersBlendByBytesOrInLinearSpace)
{
    const ColorRGBA32 red(200, 0, 0, 255), blue(0, 40, 100, 128);
    struct Case
    {
        bool sRGB;
        int32_t colorSpace;
        bool linearBlend;
    };
    for (const Case c :
         {Case{false, kGammaColorSpace, false}, Case{false, kLinearColorSpace, false},
          Case{true, kGammaColorSpace, false}, Case{true, kLinearColorSpace, true}})
    {
        SCOPED_TRACE(testing::Message() << "sRGB " << c.sRGB << " colour space " << c.colorSpace);
        s_SplatTestColorSpace = c.colorSpace;
        SplatDatabase& splats = Make(64.0f);
        AddLayer(splats, MakeSolidTexture(4, 4, red, c.sRGB), Vector2f(16, 16));
        AddLayer(splats, MakeSolidTexture(4, 4, blue), Vector2f(16, 16));
        splats.m_AlphaTextures.emplace_back(Control(8, ColorRGBA32(128, 127, 0, 0)));
        splats.GenerateBaseMap(false);
        auto blend = c.linearBlend ? &LinearBlend : &ByteBlend;
        ExpectEvery(splats.GetBaseMap(),
                    ColorRGBA32(blend(red.r, 128, blue.r, 127), blend(red.g, 128, blue.g, 127),
                                blend(red.b, 128, blue.b, 127), blend(red.a, 128, blue.a, 127)));
        // The stored colour space follows the sRGB layer alone, so the third case expects 1 even
        // though it blends by bytes in gamma space.
        EXPECT_EQ(splats.GetBaseMap()->GetStoredColorSpace(), c.sRGB ? 1 : 0);
        // The database records the space it baked in, which is what a later GetBaseMap has to
        // compare with the active one.
        EXPECT_EQ(splats.m_ColorSpace, c.colorSpace);
        EXPECT_FALSE(splats.IsBaseMapDirty());
        Clear();
    }
}

// The control resolution is 16 but no control texture exists, so both maps come from the empty
// layer list alone. The black map has zero alpha too, unlike the opaque white one.
TEST_F(SplatDatabaseTest, NoLayersGiveAWhiteBaseMapAndABlackMetallicMap)
{
    SplatDatabase& splats = Make(64.0f, 32, 16);
    splats.GenerateBaseMap(false);
    Texture2D* base = splats.GetBaseMap();
    Texture2D* metallic = splats.GetMetallicSpecularMap();
    ASSERT_NE(base, nullptr);
    ASSERT_NE(metallic, nullptr);
    ExpectEvery(base, ColorRGBA32(255, 255, 255, 255));
    ExpectEvery(metallic, ColorRGBA32(0, 0, 0, 0));
    EXPECT_EQ(base->GetDataWidth(), 32);
    EXPECT_EQ(metallic->GetDataWidth(), 8);  // min(16, 32 / 4)
    for (Texture2D* texture : {base, metallic})
    {
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGBA32);
        EXPECT_TRUE(texture->HasMipMap());
        EXPECT_EQ(texture->GetHideFlags(), kHideFlagHideAndDontSave);
        EXPECT_EQ(texture->GetWrapMode(), 1);
    }
}

// The second control texture weighs layers 4 and 5 with red and green. Its blue and alpha are at
// 255 for layers 6 and 7, which do not exist, so reading them would go past the layer list. The
// first texture is all zero, which keeps red at 0.
TEST_F(SplatDatabaseTest, SixLayersReadTwoControlTexturesAndIgnoreTheSecondsBlueAndAlpha)
{
    SplatDatabase& splats = Make(64.0f);
    const ColorRGBA32 colors[6] = {{10, 0, 0, 255}, {20, 0, 0, 255},  {30, 0, 0, 255},
                                   {40, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 100, 255}};
    for (const ColorRGBA32& color : colors)
        AddLayer(splats, MakeSolidTexture(2, 2, color), Vector2f(16, 16));
    splats.m_AlphaTextures.emplace_back(Control(8, ColorRGBA32(0, 0, 0, 0)));
    splats.m_AlphaTextures.emplace_back(Control(8, ColorRGBA32(128, 64, 255, 255)));
    splats.EnsureAlphaTextures();  // both exist: nothing is made
    EXPECT_EQ(splats.m_AlphaTextures.size(), 2u);
    splats.GenerateBaseMap(false);
    // Green is 25600 >> 8 = 100, blue 6400 >> 8 = 25, and alpha 127 + 63 = 190.
    ExpectEvery(splats.GetBaseMap(), ColorRGBA32(0, (200 * 128) >> 8, (100 * 64) >> 8,
                                                 ((255 * 128) >> 8) + ((255 * 64) >> 8)));
}

// The side is the smaller of the control resolution and a quarter of the base map: min(512, 256),
// min(512, 16) and min(8, 16). When the material requires metallic, the fourth component fills
// red, green and blue; otherwise the first three components are kept.
TEST_F(SplatDatabaseTest, MetallicMapSideAndValues)
{
    struct Case
    {
        int baseMap, alphamap, side;
        bool requiresMetallic;
        ColorRGBA32 value;
    };
    // specularMetallic (0.2, 0.4, 0.6, 0.8) as bytes: 51, 102, 153, 204.
    auto full = [](int byte) { return uint8_t((byte * 255) >> 8); };
    // At full weight the byte blend takes one off each of these values: 204 becomes 52020 >> 8 =
    // 203, 51 becomes 50, and 255 becomes 254.
    const Case cases[] = {
        {1024, 512, 256, true, ColorRGBA32(full(204), full(204), full(204), full(255))},
        {64, 512, 16, false, ColorRGBA32(full(51), full(102), full(153), full(255))},
        {64, 8, 8, true, ColorRGBA32(full(204), full(204), full(204), full(255))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.baseMap << " " << c.alphamap);
        SplatDatabase& splats = Make(64.0f, c.baseMap, c.alphamap);
        AddLayer(splats, MakeSolidTexture(2, 2, ColorRGBA32(0, 0, 0, 255)), Vector2f(16, 16));
        splats.m_Splats[0].specularMetallic = Vector4f(0.2f, 0.4f, 0.6f, 0.8f);
        splats.m_AlphaTextures.emplace_back(Control(c.alphamap, ColorRGBA32(255, 0, 0, 0)));
        // Has to come before the bake, which picks the metallic or the specular values by this
        // flag.
        splats.SetMaterialRequiresMetallic(c.requiresMetallic);
        splats.GenerateBaseMap(false);
        Texture2D* metallic = splats.GetMetallicSpecularMap();
        ASSERT_NE(metallic, nullptr);
        EXPECT_EQ(metallic->GetDataWidth(), c.side);
        EXPECT_EQ(metallic->GetDataHeight(), c.side);
        ExpectEvery(metallic, c.value);
        Clear();
    }
}

// Each mip level has its own solid colour, so the red of the base map tells which level was read,
// whatever texel was sampled. The last level of a 1024 texture is 10, so 10 × level stays within a
// byte.
TEST_F(SplatDatabaseTest, ALayerIsReadAtTheMipLevelOfItsTilesOnTheBaseMap)
{
    struct Case
    {
        float tileSize;
        int level;
    };
    // A 1024 × 1024 layer whose level l is (10 l, 0, 0, 255), on 512 × 512 base
    // maps of a 500 m terrain: 50 tiles give 10 texels a tile, level
    // trunc(0.5 × log2(1048576 / 100)) = 6; one tile gives 512 texels, level 1.
    for (const Case c : {Case{10.0f, 6}, Case{500.0f, 1}})
    {
        SCOPED_TRACE(c.tileSize);
        SplatDatabase& splats = Make(500.0f, 512, 8);
        AddLayer(splats,
                 MakeTexture(1024, 1024, kTexFormatRGBA32, true,
                             [](int level, int, int)
                             { return ColorRGBA32(uint8_t(10 * level), 0, 0, 255); }),
                 Vector2f(c.tileSize, c.tileSize));
        splats.m_AlphaTextures.emplace_back(Control(8, ColorRGBA32(255, 0, 0, 0)));
        splats.GenerateBaseMap(false);
        // Level 6 holds 60 and bakes to 15300 >> 8 = 59; level 1 holds 10 and bakes to 9.
        ExpectEvery(splats.GetBaseMap(),
                    ColorRGBA32(uint8_t((10 * c.level * 255) >> 8), 0, 0, (255 * 255) >> 8));
        Clear();
    }
}

TEST_F(SplatDatabaseTest, LayersSampleTheirTilesWithOffsetsAndSmoothness)
{
    // A 4 × 1 layer of texels 0, 1, 2, 3 tiled twice across an 8 texel base
    // map: each base texel reads the middle of its half step.
    SplatDatabase& splats = Make(16.0f, 8, 8);
    // Red holds the column and green the row, so the two axes are checked apart. RGB24 has no
    // alpha, which makes the bake take alpha from the layer's smoothness.
    AddLayer(splats,
             MakeTexture(4, 4, kTexFormatRGB24, false,
                         [](int, int x, int y)
                         { return ColorRGBA32(uint8_t(x), uint8_t(y), 0, 255); }),
             Vector2f(8, 8));
    splats.m_Splats[0].tileOffset = Vector2f(4, 0);  // half a tile: two texels along x
    // 0.5 × 255 is cut to 127, and full weight then gives 32385 >> 8 = 126.
    splats.m_Splats[0].smoothness = 0.5f;
    splats.m_AlphaTextures.emplace_back(Control(8, ColorRGBA32(255, 0, 0, 0)));
    splats.GenerateBaseMap(false);
    const std::vector<ColorRGBA32> pixels = Pixels(splats.GetBaseMap());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const ColorRGBA32 texel = pixels[size_t(y * 8 + x)];
            // With the shift of two texels the columns read 2, 3, 0, 1, which bake to 1, 2, 0, 0
            // and then repeat for the second tile. Green has no offset, so its rows start at texel
            // 0.
            EXPECT_EQ(texel.r, uint8_t((((x + 2) % 4) * 255) >> 8)) << x << "," << y;
            EXPECT_EQ(texel.g, uint8_t(((y % 4) * 255) >> 8)) << x << "," << y;
            EXPECT_EQ(texel.a, uint8_t((127 * 255) >> 8));  // smoothness, the layer has no alpha
        }
}

TEST_F(SplatDatabaseTest, SwitchingColourSpacesBakesAgainOnTheNextGetBaseMap)
{
    const ColorRGBA32 grey(100, 100, 100, 255);
    SplatDatabase& splats = Make(64.0f);
    // The layer is sRGB because a plain one would blend by bytes in both spaces and the switch
    // could not be seen.
    AddLayer(splats, MakeSolidTexture(4, 4, grey, true), Vector2f(16, 16));
    splats.m_AlphaTextures.emplace_back(Control(8, ColorRGBA32(128, 0, 0, 0)));
    splats.GenerateBaseMap(false);
    const uint8_t gamma = ByteBlend(100, 128, 0, 0), linear = LinearBlend(100, 128, 0, 0);
    // Guards the test itself: the bakes can be told apart only while the two blends differ, here
    // 50 against 70.
    ASSERT_NE(gamma, linear);
    ExpectEvery(splats.GetBaseMap(), ColorRGBA32(gamma, gamma, gamma, ByteBlend(255, 128, 0, 0)));
    // Only the active colour space changes. No bake is asked for, so GetBaseMap has to notice the
    // difference and bake by itself, and do so again on the way back to gamma.
    s_SplatTestColorSpace = kLinearColorSpace;
    ExpectEvery(splats.GetBaseMap(),
                ColorRGBA32(linear, linear, linear, LinearBlend(255, 128, 0, 0)));
    EXPECT_EQ(splats.m_ColorSpace, kLinearColorSpace);
    s_SplatTestColorSpace = kGammaColorSpace;
    ExpectEvery(splats.GetBaseMap(), ColorRGBA32(gamma, gamma, gamma, ByteBlend(255, 128, 0, 0)));
}

// Five layers need two control textures. The first, of side 4, overrides the setting of 8 with a
// warning; the second is then measured against 4, not against the setting, and is rejected with
// its layer.
TEST_F(SplatDatabaseTest, ControlTexturesOfAnotherSizeAreReported)
{
    SplatDatabase& splats = Make(64.0f, 16, 8);
    for (int k = 0; k < 5; ++k)
        AddLayer(splats, MakeSolidTexture(2, 2, ColorRGBA32(100, 0, 0, 255)), Vector2f(16, 16));
    // The first decides the resolution; the second then differs from it.
    splats.m_AlphaTextures.emplace_back(Control(4, ColorRGBA32(255, 0, 0, 0)));
    splats.m_AlphaTextures.emplace_back(Control(8, ColorRGBA32(0, 0, 0, 0)));
    TestLog::ExpectWarning("splatdatabase alphamap 0 texture size doesn't match alphamap "
                           "resolution setting: please resave the terrain asset.");
    TestLog::ExpectError(
        "splatdatabase alphamap 1 texture size doesn't match to other alphamap textures.");
    TestLog::ExpectError("splatdatabase alphamap 1 is invalid");
    splats.GenerateBaseMap(false);
    EXPECT_EQ(splats.m_AlphamapResolution, 4);
    // min(4, 16 / 4): the side follows the resolution taken from the first texture.
    EXPECT_EQ(splats.GetMetallicSpecularMap()->GetDataWidth(), 4);
    ExpectEvery(splats.GetBaseMap(), ColorRGBA32((100 * 255) >> 8, 0, 0, (255 * 255) >> 8));

    // A missing control texture and a missing layer texture.
    splats.m_AlphaTextures[1] = PPtr<Texture2D>();
    // The layer still has full weight but no texture, and bakes as opaque white. No resolution
    // warning is expected this time, since the first bake already set the resolution to 4.
    splats.m_Splats[0].texture = PPtr<Texture2D>();
    TestLog::ExpectError("splatdatabase alphamap 1 is null");
    TestLog::ExpectError("splatdatabase alphamap 1 is invalid");
    TestLog::ExpectError("TerrainData is missing splat texture 0.");
    splats.GenerateBaseMap(false);
    ExpectEvery(splats.GetBaseMap(), ColorRGBA32((255 * 255) >> 8, (255 * 255) >> 8,
                                                 (255 * 255) >> 8, (255 * 255) >> 8));
}

// A stored resolution with no control texture of its size sizes nothing:
// 16384 x 16384 texels of 40 layers would be 10 GB of zero weights.
TEST_F(SplatDatabaseTest, AResolutionNoControlTextureHasSizesNoWeights)
{
    SplatDatabase& splats = Make(64.0f, 16, 16384);
    for (int k = 0; k < 40; ++k)
        AddLayer(splats, MakeSolidTexture(2, 2, ColorRGBA32(0, 0, 0, 255)), Vector2f(16, 16));
    // The limit is 256 MB, far below what weights for the stored resolution would take, so the
    // bake has to size its weights by the control textures it really has.
    EXPECT_TRUE(PassesWithinMemory(size_t(256) << 20,
                                   [&]
                                   {
                                       splats.GenerateBaseMap(false);
                                       return splats.GetBaseMap() != nullptr;
                                   }));
    splats.GenerateBaseMap(false);
    // The metallic map is sized by min(16384, 16 / 4), so the large setting has no effect here.
    EXPECT_EQ(splats.GetMetallicSpecularMap()->GetDataWidth(), 4);
}

// Layers past the 4 that each control texture weighs change neither map, in
// either colour space, past the byte blend's 256-layer runs too.
TEST_F(SplatDatabaseTest, LayersNoControlTextureWeighsChangeNeitherMap)
{
    const ColorRGBA32 colors[5] = {
        {200, 10, 0, 255}, {0, 90, 30, 128}, {60, 0, 250, 40}, {7, 7, 7, 7}, {255, 255, 255, 255}};
    // Bakes the given number of layers under one control texture and returns copies of the texels,
    // taken before Clear destroys both maps.
    auto bake = [&](int32_t colorSpace, int layers)
    {
        s_SplatTestColorSpace = colorSpace;
        SplatDatabase& splats = Make(64.0f, 32, 8);
        for (int k = 0; k < layers; ++k)
        {
            // Layer 1 alone is sRGB, which brings in the linear blend in linear space. From the
            // fifth on the layers are opaque white, so any weight that leaked to them would
            // brighten the map.
            AddLayer(splats, MakeSolidTexture(4, 4, colors[std::min(k, 4)], k == 1),
                     Vector2f(16, 16));
            splats.m_Splats.back().specularMetallic = Vector4f(0.1f, 0.5f, 0.9f, 0.3f * (k % 4));
        }
        splats.m_AlphaTextures.emplace_back(Control(8, ColorRGBA32(90, 60, 50, 40)));
        splats.GenerateBaseMap(false);
        std::pair maps(Pixels(splats.GetBaseMap()), Pixels(splats.GetMetallicSpecularMap()));
        Clear();
        return maps;
    };
    for (const int32_t colorSpace : {kGammaColorSpace, kLinearColorSpace})
    {
        // Four layers are all that the control texture weighs, so this bake is the reference for
        // its colour space. 5 and 9 layers would need a second and a third control texture, and
        // 300 passes the 256-layer run.
        const auto four = bake(colorSpace, 4);
        for (const int layers : {5, 9, 300})
        {
            SCOPED_TRACE(testing::Message()
                         << "colour space " << colorSpace << ", " << layers << " layers");
            const auto more = bake(colorSpace, layers);
            EXPECT_TRUE(more.first == four.first);
            EXPECT_TRUE(more.second == four.second);
        }
    }
}

// Weights are kept only for the layers control textures weigh: 512 x 512
// texels of 10,000 layers would be 2.6 GB of weights.
TEST_F(SplatDatabaseTest, ManyLayersOfOneControlTextureSizeWeightsOfFourLayers)
{
    SplatDatabase& splats = Make(64.0f, 16, 512);
    // One texture serves all the layers, so the memory measured is that of the bake and not of
    // 10,000 textures.
    Texture2D* texture = MakeSolidTexture(2, 2, ColorRGBA32(100, 0, 0, 255));
    for (int k = 0; k < 10000; ++k)
        AddLayer(splats, texture, Vector2f(16, 16));
    // With four layers the weights take 512 × 512 × 4 entries, about a million. Half weight on the
    // first gives red 50 and alpha 127.
    splats.m_AlphaTextures.emplace_back(Control(512, ColorRGBA32(128, 0, 0, 0)));
    EXPECT_TRUE(PassesWithinMemory(size_t(256) << 20,
                                   [&]
                                   {
                                       splats.GenerateBaseMap(false);
                                       return splats.GetBaseMap() != nullptr;
                                   }));
    splats.GenerateBaseMap(false);
    ExpectEvery(splats.GetBaseMap(), ColorRGBA32((100 * 128) >> 8, 0, 0, (255 * 128) >> 8));
}

// Baking never makes control textures; only EnsureAlphaTextures does. An empty list bakes without
// an error, while a null entry in it is reported.
TEST_F(SplatDatabaseTest, MissingControlTexturesAreMadeCoveredByTheFirstLayer)
{
    SplatDatabase& splats = Make(64.0f, 16, 8);
    for (int k = 0; k < 5; ++k)
        AddLayer(splats, MakeSolidTexture(2, 2, ColorRGBA32(0, 0, 0, 255)), Vector2f(16, 16));
    splats.GenerateBaseMap(false);
    ASSERT_FALSE(splats.IsBaseMapDirty());
    TestLog::ExpectError("splatdatabase alphamap 0 is invalid");  // not yet made
    TestLog::ExpectError("splatdatabase alphamap 0 is null");
    splats.m_AlphaTextures.emplace_back();
    splats.GenerateBaseMap(false);

    // Fills the null entry and appends a second texture, since five layers need two. The weights
    // have changed by this, so the base map is dirty again.
    splats.EnsureAlphaTextures();
    ASSERT_EQ(splats.m_AlphaTextures.size(), 2u);
    EXPECT_TRUE(splats.IsBaseMapDirty());
    for (int i = 0; i < 2; ++i)
    {
        Texture2D* control = splats.GetAlphaTexture(i);
        ASSERT_NE(control, nullptr);
        EXPECT_STREQ(control->GetName(), "SplatAlpha 2");
        EXPECT_EQ(control->GetDataWidth(), 8);
        EXPECT_EQ(control->GetDataHeight(), 8);
        EXPECT_EQ(control->GetTextureFormat(), kTexFormatARGB32);
        EXPECT_TRUE(control->HasMipMap());
        EXPECT_EQ(control->GetWrapMode(), 1);
        // Full red in the first texture gives the whole terrain to layer 0. The second has to be
        // zero, or layer 4 would be added on top.
        ExpectEvery(control, i == 0 ? ColorRGBA32(255, 0, 0, 0) : ColorRGBA32(0, 0, 0, 0));
    }
    EXPECT_EQ(splats.GetAlphaTexture(2), nullptr);
    splats.UpdateBaseMapIfDirty();
    EXPECT_FALSE(splats.IsBaseMapDirty());
}

// A tile of 64 metres on a 64 metre terrain is exactly one tile. The first pass keeps its texels
// as the reference, and sizes of 0 and -3 have to bake the same ones.
TEST_F(SplatDatabaseTest, TileSizesThatAreNotPositiveAreOneTile)
{
    const auto texel = [](int, int x, int y)
    { return ColorRGBA32(uint8_t(x * 60), uint8_t(y * 60), 0, 255); };
    std::vector<ColorRGBA32> oneTile;
    for (float tile : {64.0f, 0.0f, -3.0f})
    {
        SCOPED_TRACE(tile);
        SplatDatabase& splats = Make(64.0f);
        AddLayer(splats, MakeTexture(4, 4, kTexFormatRGBA32, false, texel), Vector2f(tile, tile));
        splats.m_AlphaTextures.emplace_back(Control(8, ColorRGBA32(255, 0, 0, 0)));
        splats.GenerateBaseMap(false);
        const std::vector<ColorRGBA32> pixels = Pixels(splats.GetBaseMap());
        if (oneTile.empty())
            oneTile = pixels;
        EXPECT_TRUE(pixels == oneTile);
        Clear();
    }
    // A terrain of no size (an empty heightmap) with tiles of no size bakes too.
    m_Data = NewTerrainData();
    SplatDatabase& splats = m_Data->GetSplatDatabase();
    splats.m_BaseMapResolution = 16;
    splats.m_AlphamapResolution = 8;
    AddLayer(splats, MakeTexture(4, 4, kTexFormatRGBA32, false, texel), Vector2f(0, 0));
    // An offset that is not zero over a tile size of zero brings the offset's share of a tile into
    // the case too. Only the existence of the map is checked, not its colours.
    splats.m_Splats[0].tileOffset = Vector2f(1, 1);
    splats.m_AlphaTextures.emplace_back(Control(8, ColorRGBA32(255, 0, 0, 0)));
    splats.GenerateBaseMap(false);
    EXPECT_NE(splats.GetBaseMap(), nullptr);
}

// The dirty flag is cleared only by a bake that succeeds, so once the size is valid
// UpdateBaseMapIfDirty tries again without being told. The metallic map is not made either after
// the failure.
TEST_F(SplatDatabaseTest, ABaseMapThatCannotBeMadeStaysDirty)
{
    SplatDatabase& splats = Make(64.0f, -4, 8);
    TestLog::ExpectError("Unable to create base map");
    splats.GenerateBaseMap(false);
    EXPECT_TRUE(splats.IsBaseMapDirty());
    EXPECT_EQ(splats.GetMetallicSpecularMap(), nullptr);
    splats.m_BaseMapResolution = 16;
    splats.UpdateBaseMapIfDirty();
    EXPECT_FALSE(splats.IsBaseMapDirty());
    EXPECT_NE(splats.GetBaseMap(), nullptr);
}

// The two calls have to come in this order. AfterLoadThreaded bakes and clears the dirty flag, but
// the getters return null until AfterLoad finishes the textures on the main thread.
TEST_F(SplatDatabaseTest, TheLoadingThreadsBakeIsFinishedOnTheMainThread)
{
    SplatDatabase& splats = Make(64.0f);
    AddLayer(splats, MakeSolidTexture(2, 2, ColorRGBA32(0, 90, 0, 255)), Vector2f(16, 16));
    splats.m_AlphaTextures.emplace_back(Control(8, ColorRGBA32(255, 0, 0, 0)));
    splats.AfterLoadThreaded();
    EXPECT_FALSE(splats.IsBaseMapDirty());
    EXPECT_EQ(splats.GetBaseMap(), nullptr);  // no instance ID yet
    EXPECT_EQ(splats.GetMetallicSpecularMap(), nullptr);
    splats.AfterLoad();
    Texture2D* base = splats.GetBaseMap();
    ASSERT_NE(base, nullptr);
    EXPECT_NE(splats.GetMetallicSpecularMap(), nullptr);
    EXPECT_EQ(base->GetHideFlags(), kHideFlagHideAndDontSave);
    EXPECT_EQ(base->GetWrapMode(), 1);
    ExpectEvery(base, ColorRGBA32(0, (90 * 255) >> 8, 0, (255 * 255) >> 8));

    // A layer the loading thread cannot find leaves the whole bake to the main thread.
    Clear();
    // A new reference is needed, since the earlier one pointed into terrain data that Clear has
    // destroyed.
    SplatDatabase& later = Make(64.0f);
    AddLayer(later, nullptr, Vector2f(16, 16));
    later.m_AlphaTextures.emplace_back(Control(8, ColorRGBA32(255, 0, 0, 0)));
    later.AfterLoadThreaded();
    EXPECT_TRUE(later.IsBaseMapDirty());
    // Expected only from here on: the loading thread gives up silently and stays dirty, and the
    // error comes from the main thread's bake.
    TestLog::ExpectError("TerrainData is missing splat texture 0.");
    later.AfterLoad();
    EXPECT_NE(later.GetBaseMap(), nullptr);
}
}  // namespace
