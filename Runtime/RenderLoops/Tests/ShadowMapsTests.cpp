// A light's shadow map size within the device's limits and memory, the
// cascade splits and tiles, and the order and batching of its casters.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/RenderLoops/ShadowMaps.h"

namespace
{
// Runs the shadow map helpers on tables of inputs and compares each result with a value worked out
// by hand. Most tests call free functions that take what they need as arguments; the cascade split
// test first edits the current quality level, because the splits are read from it. Sort keys are
// checked field by field and then by sorting a list of them. The limits here are memory in MB, the
// largest texture side and the largest cube side, roomy enough that other factors decide the size.
const ShadowMapLimits kLarge{512.0f, 8192, 8192};

TEST(ShadowMapSizeTest, SizeByLightTypeTargetAndResolution)
{
    // Differs from kLarge in memory alone, so the halved results below, 4096 to 2048 and 1024 to
    // 512, come from being under 480 MB.
    const ShadowMapLimits small{256.0f, 8192, 8192};
    struct Case
    {
        const char* name;
        int type;
        int width;
        int height;
        // The light's share of the screen, passed for both width and height: 320 · 0.01 = 3.2
        // texels for the smallest point light.
        float lightExtent;
        // Each step halves the rounded size, and the floor is applied last: int(4 · 3.8) = 15 → 16
        // → 2 → 32.
        int shift;
        ShadowMapLimits limits;
        int size;
    } cases[] = {
        // int(1024 · 3.8) = 3891 → 4096.
        {"directional, finest", kLightDirectional, 1024, 768, 0.0f, 0, kLarge, 4096},
        // int(100 · 3.8) = 380 → 512 → 64.
        {"directional, coarsest", kLightDirectional, 100, 80, 0.0f, 3, kLarge, 64},
        {"directional, floor", kLightDirectional, 4, 4, 0.0f, 3, kLarge, 32},
        {"directional, below 480 MB", kLightDirectional, 1024, 768, 0.0f, 0, small, 2048},
        {"directional, device maximum", kLightDirectional, 1024, 768, 0.0f, 0,
         ShadowMapLimits{512.0f, 1024, 8192}, 1024},
        // 3.2 → 3 → 4 → the floor of 16.
        {"point over 1 %", kLightPoint, 320, 200, 0.01f, 0, kLarge, 16},
        {"point, whole screen", kLightPoint, 2048, 1536, 1.0f, 0, kLarge, 1024},
        {"point, below 480 MB", kLightPoint, 2048, 1536, 1.0f, 0, small, 512},
        {"point, cube maximum", kLightPoint, 2048, 1536, 1.0f, 0,
         ShadowMapLimits{512.0f, 8192, 256}, 256},
        // 2 · 0.5 · 640 = 640 → 1024 → 512.
        {"spot, half the screen", kLightSpot, 640, 480, 0.5f, 1, kLarge, 512},
        {"spot, below 480 MB", kLightSpot, 2048, 1536, 1.0f, 0, small, 1024},
        {"spot, nothing on screen", kLightSpot, 640, 480, 0.0f, 0, kLarge, 16},
        {"area light", 3, 1024, 768, 1.0f, 0, kLarge, 128},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculateShadowMapSize(c.type, c.width, c.height, c.lightExtent, c.lightExtent,
                                         c.shift, c.limits),
                  c.size)
            << c.name;

    // A power of two stays as it is, while one more than it goes to the next: 4097 gives 8192.
    const std::pair<uint32_t, uint32_t> powers[] = {{1, 1},     {2, 2},       {3, 4},
                                                    {380, 512}, {4096, 4096}, {4097, 8192}};
    for (const auto& [value, rounded] : powers)
        EXPECT_EQ(RoundUpToPowerOfTwo(value), rounded) << value;
}

TEST(ShadowMapSizeTest, MemoryBudgetHalvesUntilTheMapFits)
{
    // Four bytes a texel.
    auto estimate = [](int width, int height) { return int64_t(width) * height * 4; };
    struct Case
    {
        const char* name;
        int width;
        int height;
        // The map has to stay below the budget: 1024 · 1024 · 4 bytes are exactly 4096 KB, so 4097
        // fits and 4096 halves to 512.
        int64_t budgetKB;
        bool fits;
        // The size reached counts for failures too: 64 goes to 32, 16, 8 and 4, the step from 8
        // being the last.
        int endWidth;
        int endHeight;
    } cases[] = {
        {"fits as it is", 1024, 1024, 4097, true, 1024, 1024},
        {"exactly the budget halves", 1024, 1024, 4096, true, 512, 512},
        {"halved twice", 1024, 1024, 600, true, 256, 256},
        // Halving stops after the step that started below 10 wide or at
        // most 9 high, below 5 texels: no map.
        {"no budget left", 64, 64, 0, false, 4, 4},
        {"stops at 9 high", 40, 9, 0, false, 20, 4},
    };
    for (const Case& c : cases)
    {
        // Both sides are shrunk in place, so the call gets copies and the row keeps its start
        // size.
        int width = c.width;
        int height = c.height;
        EXPECT_EQ(FitShadowMapToBudget(width, height, c.budgetKB, estimate), c.fits) << c.name;
        EXPECT_EQ(width, c.endWidth) << c.name;
        EXPECT_EQ(height, c.endHeight) << c.name;
    }
    // 512 MB, 100 MB in use: 30 % of the 412 MB left.
    EXPECT_EQ(CalculateShadowMapBudgetKB(512.0f, int64_t(100) * 1024 * 1024),
              int64_t(412 * 1024 * 0.3));
}

TEST(ShadowMapLayoutTest, CascadeTiles)
{
    // Cascade count, columns, rows. Four cascades fill a 2 × 2 grid; three, like a count of zero,
    // get a 1 × 1 layout.
    const int layouts[][3] = {{1, 1, 1}, {2, 2, 1}, {3, 1, 1}, {4, 2, 2}, {0, 1, 1}};
    for (const auto& layout : layouts)
    {
        // No expected layout contains a zero, so an output that is never written fails the test.
        int columns = 0;
        int rows = 0;
        GetCascadeTileLayout(layout[0], columns, rows);
        EXPECT_EQ(columns, layout[1]) << layout[0];
        EXPECT_EQ(rows, layout[2]) << layout[0];
    }
}

using CascadeSplitsTest = CameraQualityScene;

TEST_F(CascadeSplitsTest, SplitsFollowTheQualityLevel)
{
    // Two cascades need one inner split and four need three. Three cascades use neither setting
    // and are cut into equal thirds.
    Level().shadowCascade2Split = 0.25f;
    Level().shadowCascade4Split = Vector3f(0.1f, 0.3f, 0.6f);
    struct Case
    {
        int count;
        std::vector<float> fractions;
    } cases[] = {
        {1, {0.0f, 1.0f}},
        {2, {0.0f, 0.25f, 1.0f}},
        {3, {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f}},
        {4, {0.0f, 0.1f, 0.3f, 0.6f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        float distances[5] = {};
        float fractions[5] = {};
        // The range from 1 to 101 is 100 long, so a fraction of 0.25 lies at distance 1 + 25 = 26.
        CalculateCascadeSplits(c.count, distances, fractions, 1.0f, 101.0f);
        for (int i = 0; i <= c.count; ++i)
        {
            EXPECT_FLOAT_EQ(fractions[i], c.fractions[size_t(i)]) << c.count << " " << i;
            EXPECT_FLOAT_EQ(distances[i], 1.0f + 100.0f * c.fractions[size_t(i)])
                << c.count << " " << i;
        }
    }
}

TEST(ShadowCasterOrderTest, KeysSortTwoSidedFirstThenMaterialMeshAndDepth)
{
    // Depth is clamped to 0..1 and scaled to 14 bits with the fraction cut off: 0.5 · 16383 =
    // 8191.5 → 8191.
    struct Case
    {
        float depth;
        int64_t bits;
    } depths[] = {{-0.5f, 0}, {0.0f, 0}, {0.5f, 8191}, {1.0f, 16383}, {1.7f, 16383}};
    for (const Case& c : depths)
        EXPECT_EQ(MakeShadowCasterSortKey(false, 0, 0, c.depth), c.bits) << c.depth;

    // The material sits above bit 32, the mesh in bits 16 to 31 and the depth below. The mesh
    // keeps its low 16 bits, so 0x12345 becomes 0x2345 and can't spill into the material.
    const int64_t key = MakeShadowCasterSortKey(false, 0x80000005u, 0x12345u, 0.0f);
    EXPECT_EQ(key >> 32, 5);  // the material's top bit is dropped
    EXPECT_EQ((key >> 16) & 0xFFFF, 0x2345);
    EXPECT_EQ(key & 0xC000, 0);

    std::vector<int64_t> keys = {
        MakeShadowCasterSortKey(false, 1, 0, 0.1f), MakeShadowCasterSortKey(true, 9, 9, 0.9f),
        MakeShadowCasterSortKey(false, 0, 7, 0.9f), MakeShadowCasterSortKey(false, 0, 7, 0.2f),
        MakeShadowCasterSortKey(true, 2, 0, 0.0f)};
    std::sort(keys.begin(), keys.end());
    // Material outranks depth: material 1 comes last although its depth of 0.1 is the smallest
    // among the one-sided casters.
    const std::vector<int64_t> expected = {
        MakeShadowCasterSortKey(true, 2, 0, 0.0f), MakeShadowCasterSortKey(true, 9, 9, 0.9f),
        MakeShadowCasterSortKey(false, 0, 7, 0.2f), MakeShadowCasterSortKey(false, 0, 7, 0.9f),
        MakeShadowCasterSortKey(false, 1, 0, 0.1f)};
    EXPECT_EQ(keys, expected);
    // Two-sided keys are negative, which puts them first in a signed sort, even with the other
    // fields at their maximum.
    EXPECT_LT(MakeShadowCasterSortKey(true, 0x7FFFFFFFu, 0xFFFFu, 2.0f), 0);
}

TEST(ShadowCasterOrderTest, FadesBatchBySixteenthsOrWithinAMillionthWhenNegative)
{
    // Fades from zero up are compared as int(fade · 16): 0.26 and 0.30 both give 4, but 0.40 gives
    // 6. A negative fade doesn't batch with a positive one, however close.
    struct Case
    {
        float a;
        float b;
        bool batch;
    } cases[] = {
        {0.26f, 0.30f, true},   {0.30f, 0.40f, false},      {0.0f, 0.05f, true},
        {1.0f, 1.0f, true},     {-0.5f, -0.5000005f, true}, {-0.5f, -0.51f, false},
        {-0.01f, 0.01f, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ShadowCasterFadesBatch(c.a, c.b), c.batch) << c.a << " " << c.b;
        // The answer must not depend on which caster comes first.
        EXPECT_EQ(ShadowCasterFadesBatch(c.b, c.a), c.batch) << c.b << " " << c.a;
    }
}
}  // namespace
