// The contrast effects as their callbacks run, against the recording
// surface: the unsharp mask's blur of a quarter-size copy, the luminance
// reduce chain and adaptation step of the contrast stretch, and the crease
// shading's blurred half-size depth.

#include <gtest/gtest.h>

#include "Game/ImageEffects/ContrastEffects.h"
#include "Game/ImageEffects/Tests/EffectTestScene.h"
#include "ScriptInterface/ScriptingAPI/Material.h"

namespace EffectTests
{
namespace
{
using namespace Game::ImageEffects;
using Lines = std::vector<std::string>;

// Supplies only the destination, since the tests need sources of different sizes. The effects draw
// through chains of temporaries labelled T1, T2 and so on in the order they are taken, and the
// numbers run on from frame to frame. The expected lists therefore depend on how many temporaries
// earlier frames used, and one more or one fewer in an effect shifts the later labels.
class ContrastEffectTest : public EffectScene
{
protected:
    void SetUp() override
    {
        EffectScene::SetUp();
        destination = NewTexture("dst", 64, 32);
    }
    // All four shaders are assigned before Start, and the effect must still be enabled after it; a
    // stretch that switched itself off here would make the later comparisons meaningless.
    ContrastStretch* NewStretch()
    {
        auto* stretch = AddEffect<ContrastStretch>(NewEye());
        stretch->shaderLum = NewShader("Test/Luminance", 1);
        stretch->shaderReduce = NewShader("Test/Reduce", 1);
        stretch->shaderAdapt = NewShader("Test/Adapt", 1);
        stretch->shaderApply = NewShader("Test/Apply", 1);
        stretch->Start();
        EXPECT_TRUE(stretch->get_enabled());
        return stretch;
    }

    RenderTexture* destination = nullptr;
};

TEST_F(ContrastEffectTest, TheUnsharpMaskBlursAQuarterSizeCopyBothWays)
{
    auto* effect = AddEffect<ContrastEnhance>(NewEye());
    effect->separableBlurShader = NewShader("Test/Blur", 1);
    effect->contrastCompositeShader = NewShader("Test/Composite", 1);
    RenderTexture* source = NewTexture("src", 64, 32);
    // Uses up T1 to T4 and gets the one-time setup out of the way, which is why the compared frame
    // begins at T5.
    Render(effect, source, destination);
    // The source is halved twice, from 64x32 to 32x16 to 16x8. The blur offsets are one texel of
    // the small copy: 1/8 of its height first, then 1/16 of its width. Each temporary is released
    // as soon as the next one has been drawn from it, except T8, which must last until the
    // composite has read it.
    EXPECT_EQ(
        Render(effect, source, destination),
        (Lines{"temporary T5 32x16 depth 0 format 7", "copy src -> T5",
               "temporary T6 16x8 depth 0 format 7", "copy T5 -> T6", "release T5",
               "set Test/Blur _Offsets (0, 0.125, 0, 0)", "temporary T7 16x8 depth 0 format 7",
               "blit T6 -> T7 Test/Blur pass -1", "release T6",
               "set Test/Blur _Offsets (0.0625, 0, 0, 0)", "temporary T8 16x8 depth 0 format 7",
               "blit T7 -> T8 Test/Blur pass -1", "release T7", "set Test/Composite _Blurred T8",
               "set Test/Composite _Intensity 0.5", "set Test/Composite _Threshold 0",
               "blit src -> dst Test/Composite pass -1", "release T8"}));
}

TEST_F(ContrastEffectTest, TheStretchReducesTheLuminanceToOneTexel)
{
    struct Case
    {
        int32_t width, height;
        Lines reduces;
    };
    // Each step halves both sides, rounding down but never below 1. 5x3 becomes 2x1 and then 1x1,
    // two reductions. 4x1 also needs two, because the longer side decides when the chain ends. 1x1
    // needs none.
    const Case cases[] = {
        {5, 3, {"blit T1 -> T2 Test/Reduce pass -1", "blit T2 -> T3 Test/Reduce pass -1"}},
        {1, 1, {}},
        {4, 1, {"blit T1 -> T2 Test/Reduce pass -1", "blit T2 -> T3 Test/Reduce pass -1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        ContrastStretch* stretch = NewStretch();
        stretch->OnEnable();
        RenderTexture* source = NewTexture("src", c.width, c.height);
        // A fresh recorder starts the temporaries at T1 again, which the expected strings rely on
        // in every case. It also forgets the labels, so source and destination are named once
        // more.
        surface = RecordingSurface();
        surface.Label(source, "src");
        surface.Label(destination, "dst");
        const Lines lines = Render(stretch, source, destination);
        EXPECT_EQ(Starting(lines, "blit T"), c.reduces);
        const Lines temporaries = Starting(lines, "temporary");
        // Even the 1x1 source takes a temporary, the one its luminance is drawn into. This also
        // guards the call to back() below.
        ASSERT_FALSE(temporaries.empty());
        EXPECT_NE(temporaries.back().find(" 1x1 "), std::string::npos) << temporaries.back();
        // Index 0 is the full-size luminance, so index 1 is the first reduced texture.
        if (c.width == 5)
        {
            EXPECT_NE(temporaries[1].find(" 2x1 "), std::string::npos) << temporaries[1];
        }
    }
}

TEST_F(ContrastEffectTest, TheAdaptationMovesByTheFrameTimeAndAtLeastAHundredth)
{
    ContrastStretch* stretch = NewStretch();
    stretch->adaptationSpeed = 1.0f;
    RenderTexture* source = NewTexture("src", 2, 2);
    // Renders one frame and returns its adaptation line. With no such line it returns an empty
    // string, so the comparison fails cleanly where front() on an empty list would be undefined.
    auto adaptation = [&]
    {
        const Lines lines = Render(stretch, source, destination);
        const Lines set = Starting(lines, "set Test/Adapt _AdaptParams");
        return set.empty() ? std::string() : set.front();
    };
    // The first component is the size of the step. It is 1 here and 0.01 once time stops, while
    // 0.2 and 0.6 stay the same, so only the step depends on the frame time.
    Frame(0.02);
    EXPECT_EQ(adaptation(), "set Test/Adapt _AdaptParams (1, 0.2, 0.6, 0)");
    // Time stands still: a frame time of 0 gives the lower clamp.
    m_Time->SetTimeScale(0.0f);
    Frame(0.02);
    EXPECT_EQ(adaptation(), "set Test/Adapt _AdaptParams (0.01, 0.2, 0.6, 0)");
    m_Time->SetTimeScale(1.0f);
    // The two textures take turns: each frame draws the other one.
    const Lines first = Starting(Render(stretch, source, destination), "blit RT");
    // No Frame call separates the two renders, so the exchange of textures follows the rendered
    // frames and not the clock.
    const Lines second = Starting(Render(stretch, source, destination), "blit RT");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(first, second);
    // The two adaptation textures outlive a frame, unlike the temporaries, so they must be
    // destroyed when the effect is switched off.
    stretch->set_enabled(false);
    EXPECT_FALSE(Alive((*stretch->adaptRenderTex)[0]) || Alive((*stretch->adaptRenderTex)[1]));
}

TEST_F(ContrastEffectTest, CreaseShadingWithoutSoftnessUsesThePlainHalfSizeDepth)
{
    auto* crease = AddEffect<CreaseShading>(NewEye());
    crease->blurShader = NewShader("Test/Blur", 1);
    crease->depthFetchShader = NewShader("Test/DepthFetch", 1);
    crease->creaseApplyShader = NewShader("Test/Crease", 1);
    // With no softness the half-size copy T4 goes unblurred into _LrDepthTex, beside the full-size
    // depth T3. Both are released only after the final draw, which reads them.
    crease->softness = 0;
    RenderTexture* source = NewTexture("src", 64, 32);
    Render(crease, source, destination);
    EXPECT_EQ(Render(crease, source, destination),
              (Lines{"temporary T3 64x32 depth 0 format 7", "temporary T4 32x16 depth 0 format 7",
                     "blit src -> T3 Test/DepthFetch pass -1", "copy T3 -> T4",
                     "set Test/Crease _HrDepthTex T3", "set Test/Crease _LrDepthTex T4",
                     "set Test/Crease _Intensity 0.5", "blit src -> dst Test/Crease pass -1",
                     "release T3", "release T4"}));
    // The blur runs vertically and then horizontally. The vertical offset is 1/512 and the
    // horizontal one 1/1024, half as much, in keeping with the source being twice as wide as it is
    // high; neither is a texel of the 32x16 copy.
    crease->softness = 1;
    const Lines soft = Render(crease, source, destination);
    EXPECT_EQ(Starting(soft, "set Test/Blur"),
              (Lines{"set Test/Blur _Offsets (0, 0.00195312, 0, 0)",
                     "set Test/Blur _Offsets (0.000976562, 0, 0, 0)"}));
}
}  // namespace
}  // namespace EffectTests
