// Tonemapping as its callback runs, against the recording surface: the pass
// of each operator, the adaptive measurement's chain of textures, the
// adaptation texture's first and later frames, the curve, and a stored type
// or measuring size the effect cannot use.

#include <gtest/gtest.h>

#include "Game/ImageEffects/Tests/EffectTestScene.h"
#include "Game/ImageEffects/Tonemapping.h"
#include "Runtime/Testing/LogCapture.h"

namespace EffectTests
{
namespace
{
using namespace Game::ImageEffects;
using Lines = std::vector<std::string>;

// The effect is made with a shader of 11 passes, so that pass 10, the highest one the tests
// expect, exists. The source has the high-dynamic-range format and the destination does not.
class TonemappingTest : public EffectScene
{
protected:
    void SetUp() override
    {
        EffectScene::SetUp();
        source = NewTexture("src", 64, 32, kHDRFormat);
        destination = NewTexture("dst", 64, 32);
        effect = AddEffect<Tonemapping>(NewEye());
        effect->tonemapper = NewShader("Test/Tonemapper", 11);
    }

    RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
    Tonemapping* effect = nullptr;
};

TEST_F(TonemappingTest, EachFixedOperatorDrawsItsPassWithItsExposure)
{
    struct Case
    {
        int32_t type;
        const char* exposure;
        int32_t pass;
    };
    // Type 1 is left out because it sets a curve and its scale instead of an exposure. Type 4
    // draws with half the exposure, so 1.5 is expected as 0.75.
    for (const Case& c :
         {Case{0, "1.5", 6}, Case{2, "1.5", 5}, Case{3, "1.5", 8}, Case{4, "0.75", 7}})
    {
        SCOPED_TRACE(c.type);
        effect->type = c.type;
        const Lines lines = Render(effect, source, destination);
        // The whole list is compared, so a fixed operator that set a second value would fail here.
        EXPECT_EQ(Starting(lines, "set "),
                  Lines{std::string("set Test/Tonemapper _ExposureAdjustment ") + c.exposure});
        EXPECT_EQ(lines.back(), "blit src -> dst Test/Tonemapper pass " + std::to_string(c.pass));
    }
    effect->type = 0;
    effect->exposureAdjustment = -1.0f;
    Render(effect, source, destination);
    // The raised exposure is stored in the field, so it can be read back after the frame.
    EXPECT_FLOAT_EQ(effect->exposureAdjustment, 0.001f);
}

TEST_F(TonemappingTest, AnEmptyRemapCurveBecomesTheTwoKeyCurveOfRangeTwo)
{
    effect->type = 1;
    // This curve exists but has no keys, so it takes the length check and not the null check in
    // UpdateCurve.
    effect->remapCurve = New<TavixEngine::AnimationCurve>();
    const Lines lines = Render(effect, source, destination);
    EXPECT_EQ(effect->remapCurve->get_length(), 2);
    EXPECT_EQ(effect->remapCurve->get_Item(1).time, 2.0f);
    // The last key lies at time 2, so the scale is 1 / 2.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "set Test/Tonemapper _RangeScale 0.5"),
              lines.end());
    EXPECT_EQ(lines.back(), "blit src -> dst Test/Tonemapper pass 4");
}

TEST_F(TonemappingTest, TheAdaptiveMeasurementHalvesDownToOneTexel)
{
    effect->type = 6;
    const Lines first = Render(effect, source, destination);
    const Lines temporaries = Starting(first, "temporary");
    // The default size is 256, whose logarithm is 8: T1 is the square and T2 to T9 are the
    // halvings from 128 down to 1. The assertion ends the test before a shorter list could be read
    // past its end.
    ASSERT_EQ(temporaries.size(), 9u);  // the square and 8 halvings
    EXPECT_NE(temporaries[0].find(" 256x256 "), std::string::npos) << temporaries[0];
    EXPECT_NE(temporaries[1].find(" 128x128 "), std::string::npos) << temporaries[1];
    EXPECT_NE(temporaries[8].find(" 1x1 "), std::string::npos) << temporaries[8];
    // The measure, 7 reductions and the adaptation.
    EXPECT_EQ(Starting(first, "blit T").size(), 1u + 7u + 1u);

    // The adaptation texture was made in this frame, so the pass for a fresh one is used.
    EXPECT_NE(std::find(first.begin(), first.end(), "blit T9 -> RT1 Test/Tonemapper pass 3"),
              first.end());
    // Nine releases follow the final draw, eight for the chain and one for the square, which puts
    // it tenth from the end.
    EXPECT_EQ(first[first.size() - 10], "blit src -> dst Test/Tonemapper pass 10");
    // Later frames adapt the kept texture.
    const Lines second = Render(effect, source, destination);
    EXPECT_NE(std::find(second.begin(), second.end(), "restore RT1"), second.end());
    // The numbering of the temporaries runs on, so this frame has T10 to T18 and its last halving
    // is T18. RT1 is the same texture as before, now drawn with the pass for a kept one.
    EXPECT_NE(std::find(second.begin(), second.end(), "blit T18 -> RT1 Test/Tonemapper pass 2"),
              second.end());
}

TEST_F(TonemappingTest, AMeasuringSizeBelowTwoIsMeasuredAtTwo)
{
    effect->type = 5;
    for (int32_t size : {1, 0, -4})
    {
        SCOPED_TRACE(size);
        effect->adaptiveTextureSize = size;
        const Lines temporaries = Starting(Render(effect, source, destination), "temporary");
        // A size of 2 has the logarithm 1, which makes the square and a single halving.
        ASSERT_EQ(temporaries.size(), 2u);
        EXPECT_NE(temporaries[0].find(" 2x2 "), std::string::npos) << temporaries[0];
        EXPECT_NE(temporaries[1].find(" 1x1 "), std::string::npos) << temporaries[1];
        EXPECT_EQ(effect->adaptiveTextureSize, size);  // the field keeps its value
    }
}

TEST_F(TonemappingTest, ATypeOutsideTheOperatorsMeasuresThenReportsAndPassesThePictureOn)
{
    effect->type = 9;
    TestLog::ExpectError("No valid adaptive tonemapper type found!");
    const Lines lines = Render(effect, source, destination);
    // The default size still makes eight chain textures, but the loop over them stops at its first
    // step for this type.
    EXPECT_EQ(Starting(lines, "blit T").size(), 2u);  // the measure and the adaptation, no chain
    EXPECT_NE(std::find(lines.begin(), lines.end(), "copy src -> dst"), lines.end());
}

TEST_F(TonemappingTest, WithoutHalfFloatTexturesTheEffectSwitchesOff)
{
    GetGraphicsCaps().supportsRenderTextureFormat[2] = false;
    TestLog::ExpectWarning("The image effect " + effect->ToString()->ToUTF8() +
                           " has been disabled as it's not supported on the current platform.");
    // The material is made before support is judged, so its line precedes the copy. No temporary
    // appears, as the frame ends there.
    EXPECT_EQ(Render(effect, source, destination),
              (Lines{"material Test/Tonemapper", "copy src -> dst"}));
    EXPECT_FALSE(effect->get_enabled());
}
}  // namespace
}  // namespace EffectTests
