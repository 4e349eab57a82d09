// Ambient obscurance and occlusion and sun shafts as their callbacks run,
// against the recording surface: their sizes, passes and clamps.

#include <gtest/gtest.h>

#include <algorithm>

#include "Game/ImageEffects/LightingEffects.h"
#include "Game/ImageEffects/Tests/EffectTestScene.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace EffectTests
{
namespace
{
using namespace Game::ImageEffects;
using Lines = std::vector<std::string>;

class LightingEffectTest : public EffectScene
{
protected:
    void SetUp() override
    {
        EffectScene::SetUp();
        // The base SetUp has to run first, as it makes the device. Width and height differ, so a
        // swap of the two would show in the logged sizes. EffectScene destroys both textures.
        source = NewTexture("src", 64, 32);
        destination = NewTexture("dst", 64, 32);
    }

    RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
};

TEST_F(LightingEffectTest, ObscuranceAtHalfSizeIsScaledBackBeforeTheBlur)
{
    auto* ao = AddEffect<ScreenSpaceAmbientObscurance>(NewEye());
    ao->aoShader = NewShader("Test/AO", 5);
    ao->downsample = 1;
    // A downsample of 1 halves 64x32 to 32x16 for T1, and pass 4 brings it back to full size in
    // T2. Pass 1 then blurs twice, and pass 2 combines the result with the source. Each temporary
    // is released as soon as the next one has been filled from it.
    EXPECT_EQ(
        WithoutValues(Render(ao, source, destination)),
        (Lines{"material Test/AO", "temporary T1 32x16 depth 0 format 7",
               "blit src -> T1 Test/AO pass 0", "temporary T2 64x32 depth 0 format 7",
               "blit T1 -> T2 Test/AO pass 4", "release T1", "temporary T3 64x32 depth 0 format 7",
               "blit T2 -> T3 Test/AO pass 1", "release T2", "temporary T4 64x32 depth 0 format 7",
               "blit T3 -> T4 Test/AO pass 1", "release T3", "blit src -> dst Test/AO pass 2",
               "release T4"}));
    const Lines values = surface.Take();
    // Full size without the downsample, and no blur without iterations.
    ao->downsample = 0;
    ao->blurIterations = 0;
    const Lines lines = Render(ao, source, destination);
    // Numbering goes on at T5 because taking the lines does not reset the counter. No "material"
    // line is expected, since the first render already made the material.
    EXPECT_EQ(WithoutValues(lines),
              (Lines{"temporary T5 64x32 depth 0 format 7", "blit src -> T5 Test/AO pass 0",
                     "blit src -> dst Test/AO pass 2", "release T5"}));
    EXPECT_EQ(CountOf(lines, "set Test/AO _SSAO T5"), 1u);
    EXPECT_EQ(CountOf(lines, "set Test/AO _Radius2 0.04"), 1u);
}

class OcclusionTest : public LightingEffectTest
{
protected:
    ScreenSpaceAmbientOcclusion* NewOcclusion(int passes)
    {
        auto* ssao = AddEffect<ScreenSpaceAmbientOcclusion>(NewEye());
        // The pass count is part of the shader's name, so shaders of different sizes in one test
        // stay distinct. Start is called by hand so that its check has run when the helper
        // returns.
        ssao->ssaoShader = NewShader("Test/SSAO" + std::to_string(passes), passes);
        ssao->Start();
        return ssao;
    }
};

TEST_F(OcclusionTest, OnlyAShaderOfFivePassesKeepsTheEffectOn)
{
    // One below and one above five show that the count must match exactly, and is not just a
    // minimum.
    for (int passes : {4, 5, 6})
    {
        SCOPED_TRACE(passes);
        EXPECT_EQ(NewOcclusion(passes)->get_enabled(), passes == 5);
    }
    // No shader: switched off too, with nothing made.
    auto* bare = AddEffect<ScreenSpaceAmbientOcclusion>(NewEye());
    bare->Start();
    EXPECT_FALSE(bare->get_enabled());
    EXPECT_FALSE(Alive(bare->ssaoMaterial));
}

TEST_F(OcclusionTest, AnUnsupportedFrameCopiesTheSourceAndSwitchesOff)
{
    auto* ssao = NewOcclusion(4);
    // Start has already switched the effect off for its four passes, so it is switched on again to
    // see the render do the same. The log is compared whole: no temporary is taken and no property
    // is set.
    ssao->set_enabled(true);
    EXPECT_EQ(Render(ssao, source, destination), (Lines{"copy src -> dst"}));
    EXPECT_FALSE(ssao->get_enabled());
}

TEST_F(OcclusionTest, DownsamplingZeroIsOneAndTheSampleCountIsTheOcclusionPass)
{
    auto* ssao = NewOcclusion(5);
    ssao->downsampling = 0;
    ssao->blur = 0;
    ssao->sampleCount = 2;
    EXPECT_EQ(WithoutValues(Render(ssao, source, destination)),
              (Lines{"temporary T1 64x32 depth 0 format 7", "blit src -> T1 Test/SSAO5 pass 2",
                     "blit src -> dst Test/SSAO5 pass 4", "release T1"}));
    // The corrected value is written back to the field, not just used for the frame.
    EXPECT_EQ(ssao->downsampling, 1);

    // The blur reads the occlusion from no source, then along y over the source.
    ssao->downsampling = 2;
    ssao->blur = 9;
    const Lines lines = Render(ssao, source, destination);
    EXPECT_EQ(WithoutValues(lines),
              (Lines{"temporary T2 32x16 depth 0 format 7", "blit null -> T2 Test/SSAO5 pass 2",
                     "temporary T3 64x32 depth 0 format 7", "blit null -> T3 Test/SSAO5 pass 3",
                     "release T2", "temporary T4 64x32 depth 0 format 7",
                     "blit src -> T4 Test/SSAO5 pass 3", "release T3",
                     "blit src -> dst Test/SSAO5 pass 4", "release T4"}));
    // A blur of 9 is cut to 4, and the offsets follow from that: 4 / 64 = 0.0625 along x and 4 /
    // 32 = 0.125 along y. Uncut, x would be 9 / 64 = 0.140625.
    EXPECT_EQ(ssao->blur, 4);
    EXPECT_EQ(CountOf(lines, "set Test/SSAO5 _TexelOffsetScale (0.0625, 0, 0, 0)"), 1u);
    EXPECT_EQ(CountOf(lines, "set Test/SSAO5 _TexelOffsetScale (0, 0.125, 0, 0)"), 1u);
    // The scale matches the halved 32x16 target, not the 64x32 source.
    EXPECT_EQ(CountOf(lines, "set Test/SSAO5 _NoiseScale (32, 16, 0, 0)"), 1u);
}

class SunShaftsTest : public LightingEffectTest
{
protected:
    SunShafts* NewShafts(GameObject& eye)
    {
        auto* shafts = AddEffect<SunShafts>(eye);
        shafts->sunShaftsShader = NewShader("Test/Shafts", 5);
        shafts->simpleClearShader = NewShader("Test/Clear", 1);
        return shafts;
    }
};

TEST_F(SunShaftsTest, TheResolutionDividesTheMaskAndIterationsZeroStillBlursTwice)
{
    auto* shafts = NewShafts(NewEye());
    shafts->radialBlurIterations = 0;
    struct Case
    {
        int32_t resolution;
        const char* size;
    };
    // Resolution 2 keeps the full size, 1 halves it and 0 quarters it: 64 / 4 = 16 and 32 / 4 = 8.
    // The out-of-range 7 is treated like 0.
    for (const Case& c : {Case{2, "64x32"}, Case{1, "32x16"}, Case{0, "16x8"}, Case{7, "16x8"}})
    {
        SCOPED_TRACE(c.resolution);
        shafts->resolution = c.resolution;
        const Lines lines = Render(shafts, source, destination);
        const Lines temporaries = Starting(lines, "temporary");
        ASSERT_EQ(temporaries.size(), 3u);
        // The spaces around the size make it match as a whole word, so "16x8" cannot be found
        // inside a longer number.
        for (const std::string& line : temporaries)
            EXPECT_NE(line.find(std::string(" ") + c.size + " "), std::string::npos) << line;
        EXPECT_EQ(CountOf(lines, "Test/Shafts pass 1"), 2u);
        EXPECT_EQ(CountOf(lines, "blit src -> dst Test/Shafts pass 0"), 1u);
        // The mask's border is cleared through the clear shader's pass.
        EXPECT_EQ(CountOf(lines, "pass Test/Clear 0"), 1u);
    }
    // Zero was raised to one iteration, and one iteration makes the two pass 1 blits counted
    // above.
    EXPECT_EQ(shafts->radialBlurIterations, 1);
}

TEST_F(SunShaftsTest, ASunBehindTheCameraAddsNothingButEveryBlurRuns)
{
    GameObject& eye = NewEye();
    auto* shafts = NewShafts(eye);
    GameObject& sun = NewGameObject("Sun");
    sun.GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
    shafts->sunTransform = TavixEngine::ManagedOf<TavixEngine::Transform>(sun.GetTransform());
    shafts->screenBlendMode = 1;
    const Lines lines = Render(shafts, source, destination);
    // Four blits are two iterations of two, so the default count runs in full though the sun's
    // colour is zero.
    EXPECT_EQ(CountOf(lines, "Test/Shafts pass 1"), 4u);
    EXPECT_EQ(CountOf(lines, "set Test/Shafts _SunColor (0, 0, 0, 0)"), 1u);
    EXPECT_EQ(CountOf(lines, "blit src -> dst Test/Shafts pass 4"), 1u);
    // The blur radii widen by six steps of the radius over 768 each time.
    const Lines radii = Starting(lines, "set Test/Shafts _BlurRadius4");
    // The first entry is the plain radius of 2.5. The fourth is twelve steps, twice six: 2.5 * 12
    // / 768 = 0.0390625.
    ASSERT_EQ(radii.size(), 6u);
    EXPECT_EQ(radii[0], "set Test/Shafts _BlurRadius4 (2.5, 2.5, 0, 0)");
    EXPECT_EQ(radii[3], "set Test/Shafts _BlurRadius4 (0.0390625, 0.0390625, 0, 0)");

    // In front of the camera: the sun's colour times the intensity.
    sun.GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, 10.0f));
    // The same effect is rendered again after the move, so the sun's position must be read anew
    // for each frame. Alpha is scaled along with the colour.
    EXPECT_EQ(CountOf(Render(shafts, source, destination), "set Test/Shafts _SunColor (1.15, 1.15, "
                                                           "1.15, 1.15)"),
              1u);
}

TEST_F(SunShaftsTest, WithoutTheDepthTextureTheMaskComesFromTheSkybox)
{
    GameObject& eye = NewEye();
    auto* shafts = NewShafts(eye);
    shafts->useDepthTexture = false;
    const Lines lines = WithoutValues(Render(shafts, source, destination));
    // The range below reaches to begin() + 8, which would be past the end of a shorter log, so the
    // test has to stop here in that case.
    ASSERT_GE(lines.size(), 8u);
    // T2 has the full source size because the skybox is drawn into it, while the mask in T1 is
    // halved. "clear skybox" without "and depth" means depth was not cleared, and T2 is released
    // once pass 3 has made the mask.
    EXPECT_EQ(
        Lines(lines.begin() + 2, lines.begin() + 8),
        (Lines{"temporary T1 32x16 depth 0 format 7", "temporary T2 64x32 depth 0 format 7",
               "active T2", "clear skybox", "blit src -> T1 Test/Shafts pass 3", "release T2"}));
    // Rendering must not have switched on the lowest bit of the camera's depth texture mode.
    EXPECT_EQ(CameraOf(eye)->GetDepthTextureMode() & 1, 0);
}
}  // namespace
}  // namespace EffectTests
