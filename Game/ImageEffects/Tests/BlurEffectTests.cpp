// The fast bloom and blurs as their callbacks run, against the recording
// surface: the sizes of their temporaries, their pass pairs, the shared
// material of the cone blur, and sides of at least one pixel.

#include <gtest/gtest.h>

#include "Game/ImageEffects/BlurEffects.h"
#include "Game/ImageEffects/Tests/EffectTestScene.h"
#include "ScriptInterface/ScriptingAPI/Material.h"

namespace EffectTests
{
namespace
{
using namespace Game::ImageEffects;
using Lines = std::vector<std::string>;

// Both the fast effects and the cone blur run here on a 64x32 source, whose quarter is 16x8. The
// temporaries keep the numbers the surface gave them, so a name in an expected line depends on how
// many were taken before it.
class BlurEffectTest : public EffectScene
{
protected:
    void SetUp() override
    {
        EffectScene::SetUp();
        source = NewTexture("src", 64, 32);
        destination = NewTexture("dst", 64, 32);
        // The material is a static shared by the cone blurs and outlives a single test. It is
        // cleared before and after each one, so that no test starts with a material made in
        // another and the count of materials made starts from a known state.
        Blur::s_Material = nullptr;
    }
    void TearDown() override
    {
        Blur::s_Material = nullptr;
        EffectScene::TearDown();
    }
    // The lines of the frame after the first, without the values set.
    template <class T>
    Lines Draws(T* effect, RenderTexture* from)
    {
        // The first frame may make the materials; its lines are dropped.
        Render(effect, from, destination);
        Lines draws;
        for (const std::string& line : Render(effect, from, destination))
            if (line.rfind("set ", 0) != 0)
                draws.push_back(line);
        return draws;
    }

    RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
};

// A frame has ten lines: the downsample takes a temporary and a blit, each half of the blur pair a
// temporary, a blit and a release, and the end a copy and a release. This puts the pair's blits at
// 3 and 6. Type 0 uses the passes 1 and 2, type 1 the passes 3 and 4.
TEST_F(BlurEffectTest, TheOptimizedBlurDownsamplesByTwoToItsPowerAndBlursInPairs)
{
    auto* blur = AddEffect<BlurOptimized>(NewEye());
    blur->blurShader = NewShader("Test/FastBlur", 5);
    blur->blurIterations = 1;
    struct Case
    {
        int32_t downsample, blurType;
        const char* size;
        int32_t first;
    };
    for (const Case& c : {Case{0, 0, "64x32", 1}, Case{2, 0, "16x8", 1}, Case{1, 1, "32x16", 3}})
    {
        SCOPED_TRACE(c.size);
        blur->downsample = c.downsample;
        blur->blurType = c.blurType;
        const Lines lines = Draws(blur, source);
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(lines[0].substr(0, 9), "temporary");
        EXPECT_NE(lines[0].find(c.size), std::string::npos) << lines[0];
        EXPECT_NE(lines[1].find("Test/FastBlur pass 0"), std::string::npos);
        EXPECT_NE(lines[3].find("pass " + std::to_string(c.first)), std::string::npos);
        EXPECT_NE(lines[6].find("pass " + std::to_string(c.first + 1)), std::string::npos);
        EXPECT_EQ(lines[8].substr(0, 5), "copy ");
    }
    // The parameters of the first iteration: the size scaled by 1/2^downsample.
    blur->downsample = 1;
    blur->blurIterations = 2;
    // Render is used instead of Draws because the set lines are wanted. With a downsample of 1 the
    // blur size of 3 is halved to 1.5, and the second iteration adds 1, which gives 2.5.
    const Lines all = Render(blur, source, destination);
    EXPECT_EQ(all[0], "set Test/FastBlur _Parameter (1.5, -1.5, 0, 0)");
    EXPECT_NE(std::find(all.begin(), all.end(), "set Test/FastBlur _Parameter (2.5, -2.5, 0, 0)"),
              all.end());
}

TEST_F(BlurEffectTest, TheOptimizedBloomWithoutIterationsRunsTheDownsampleAndTheComposite)
{
    auto* bloom = AddEffect<BloomOptimized>(NewEye());
    bloom->fastBloomShader = NewShader("Test/FastBloom", 6);
    bloom->blurIterations = 0;
    Render(bloom, source, destination);
    // The frame before took T1, so this one starts at T2. Without iterations the downsampled
    // texture itself is bound as _Bloom, and it is released only after the composite has read it.
    EXPECT_EQ(Render(bloom, source, destination),
              (Lines{"set Test/FastBloom _Parameter (0.5, 0, 0.25, 0.75)",
                     "temporary T2 16x8 depth 0 format 0", "blit src -> T2 Test/FastBloom pass 1",
                     "set Test/FastBloom _Bloom T2", "blit src -> dst Test/FastBloom pass 0",
                     "release T2"}));

    bloom->blurIterations = 1;
    // Resolution 1 divides the sides by 2 where the default divides by 4, so 64x32 gives 32x16.
    // Blur type 1 moves the pair to the passes 4 and 5.
    bloom->resolution = 1;
    bloom->blurType = 1;
    const Lines lines = Draws(bloom, source);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_NE(lines[0].find(" 32x16 "), std::string::npos) << lines[0];
    EXPECT_NE(lines[3].find("pass 4"), std::string::npos);
    EXPECT_NE(lines[6].find("pass 5"), std::string::npos);
    EXPECT_NE(lines[8].find("pass 0"), std::string::npos);
}

// The downsample taps lie one unit out at the corners. The blur iterations start at 0.5 and add a
// spread of 0.6 each: 0.5, then 1.1. The second frame has its downsample in T2, so its iterations
// draw T2 to T3 and T3 to T4.
TEST_F(BlurEffectTest, TheConeBlurCopiesItsQuarterDownsampleWithoutIterations)
{
    auto* blur = AddEffect<Blur>(NewEye());
    blur->blurShader = NewShader("Test/Cone", 1);
    blur->iterations = 0;
    blur->Start();
    EXPECT_TRUE(blur->get_enabled());
    EXPECT_EQ(Render(blur, source, destination),
              (Lines{"temporary T1 16x8 depth 0 format 7",
                     "taps src -> T1 Test/Cone (-1, -1) (-1, 1) (1, 1) (1, -1)", "copy T1 -> dst",
                     "release T1"}));
    blur->iterations = 2;
    const Lines lines = Render(blur, source, destination);
    EXPECT_EQ(lines[3], "taps T2 -> T3 Test/Cone (-0.5, -0.5) (-0.5, 0.5) (0.5, 0.5) (0.5, -0.5)");
    EXPECT_EQ(lines[6], "taps T3 -> T4 Test/Cone (-1.1, -1.1) (-1.1, 1.1) (1.1, 1.1) (1.1, -1.1)");
}

// The second effect finds the material of the first and makes none. Disabling the first destroys
// it for both, so the second must notice that it is gone and make a new one, or it would draw with
// a destroyed material.
TEST_F(BlurEffectTest, DisablingOneConeBlurMakesTheOtherMakeTheSharedMaterialAgain)
{
    TavixEngine::Shader* shader = NewShader("Test/Cone", 1);
    auto* first = AddEffect<Blur>(NewEye());
    auto* second = AddEffect<Blur>(NewEye());
    first->blurShader = second->blurShader = shader;
    Render(first, source, destination);
    Render(second, source, destination);
    EXPECT_EQ(surface.materialsMade, 1);
    Material* shared = Blur::s_Material;
    first->set_enabled(false);
    EXPECT_FALSE(Alive(shared));
    const Lines lines = Render(second, source, destination);
    EXPECT_EQ(surface.materialsMade, 2);
    EXPECT_TRUE(Alive(Blur::s_Material));
}

// Sources under 4 pixels a side still get temporaries of one pixel a side
// (the pool would take a side of 0 as the camera's).
TEST_F(BlurEffectTest, ATinySourceGetsTemporariesOfOnePixelASide)
{
    // A quarter of 3x2 is 0x0 in whole numbers, so both sides are raised to 1. The optimized blur
    // needs a downsample of 2 to get there, while the other two divide by 4 already.
    RenderTexture* tiny = NewTexture("tiny", 3, 2);
    auto* bloom = AddEffect<BloomOptimized>(NewEye());
    bloom->fastBloomShader = NewShader("Test/FastBloom", 6);
    auto* cone = AddEffect<Blur>(NewEye());
    cone->blurShader = NewShader("Test/Cone", 1);
    auto* fast = AddEffect<BlurOptimized>(NewEye());
    fast->blurShader = NewShader("Test/FastBlur", 5);
    fast->downsample = 2;
    for (const Lines& lines : {Render(bloom, tiny, destination), Render(cone, tiny, destination),
                               Render(fast, tiny, destination)})
        for (const std::string& line : lines)
            if (line.rfind("temporary", 0) == 0)
            {
                EXPECT_NE(line.find(" 1x1 "), std::string::npos) << line;
            }
}
}  // namespace
}  // namespace EffectTests
