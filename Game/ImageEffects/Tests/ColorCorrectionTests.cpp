// The colour correction effects: the curves' channel textures, the passes
// with and without depth and the selective replacement, the lookup's strip
// conversion and its pass by colour space, and the ramp.

#include <gtest/gtest.h>

#include <cmath>

#include "Game/ImageEffects/ColorCorrectionEffects.h"
#include "Game/ImageEffects/Tests/EffectTestScene.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Streaming/PlayerSettings.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Material.h"

namespace EffectTests
{
namespace
{
using namespace Game::ImageEffects;
using Lines = std::vector<std::string>;
using TavixEngine::Texture2D;

// Supplies the 64x32 source and destination that the frames here are drawn between. A test
// attaches an effect to a fresh eye, assigns its shaders, calls Render and compares the lines of
// text it returns, where a draw reads "blit from -> to shader pass n". Sizes, parameters, order
// and releases are all checked as strings, so reordering two calls in an effect fails a test even
// when the picture would be the same.
class ColorCorrectionTest : public EffectScene
{
protected:
    void SetUp() override
    {
        EffectScene::SetUp();
        source = NewTexture("src", 64, 32);
        destination = NewTexture("dst", 64, 32);
    }
    // Does not call Start, so each test does that itself once the shaders are in place.
    ColorCorrectionCurves* NewCurves()
    {
        auto* curves = AddEffect<ColorCorrectionCurves>(NewEye());
        curves->simpleColorCorrectionCurvesShader = NewShader("Test/Curves", 1);
        curves->colorCorrectionCurvesShader = NewShader("Test/CurvesDepth", 1);
        curves->colorCorrectionSelectiveShader = NewShader("Test/Selective", 1);
        return curves;
    }
    Texture2D* Strip(int32_t width, int32_t height)
    {
        auto* strip = New<Texture2D>(width, height);
        m_Made.push_back(strip);
        return strip;
    }

    RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
};

TEST_F(ColorCorrectionTest, TheDefaultCurvesFillTheChannelTextureWithTheirFlatTangentShape)
{
    ColorCorrectionCurves* curves = NewCurves();
    curves->Start();
    curves->UpdateParameters();
    // One texture holds the curves as rows of 256 texels, so texel x of a row is at row * 256 + x.
    // The array has four rows, of which the loop reads the first three, through the r component.
    System::ArrayOf<TavixEngine::Color>* pixels = curves->rgbChannelTex->GetPixels();
    ASSERT_EQ(pixels->get_Length(), 256 * 4);
    auto at = [&](int32_t x, int32_t row) { return pixels->Data()[row * 256 + x].r; };
    for (int32_t row = 0; row < 3; ++row)
    {
        EXPECT_EQ(at(0, row), 0.0f);
        EXPECT_EQ(at(255, row), 1.0f);
        // Flat tangents: 3t^2 - 2t^3, not t (within a byte).
        const float t = 64.0f / 255.0f;
        // For x = 64, t is about 0.251 and the eased value about 0.157. The tolerance of 1/255
        // allows for storage in bytes, and the next check rules out a straight line, which would
        // be about 0.094 higher.
        EXPECT_NEAR(at(64, row), 3 * t * t - 2 * t * t * t, 1.0f / 255.0f);
        EXPECT_GT(std::fabs(at(64, row) - t), 0.05f);
    }
}

TEST_F(ColorCorrectionTest, TheCurvesDrawWithOrWithoutDepthAndSelectThroughATemporary)
{
    ColorCorrectionCurves* curves = NewCurves();
    curves->Start();
    // The result is dropped so that the comparison below sees a settled frame, without the lines
    // of the one-time setup.
    Render(curves, source, destination);  // the textures are made and filled
    EXPECT_EQ(Render(curves, source, destination),
              (Lines{"set Test/Curves _RgbTex ?", "set Test/Curves _Saturation 1",
                     "blit src -> dst Test/Curves pass -1"}));

    // With the selective step on, the curves can no longer draw straight to the destination. They
    // draw into T1, which has the source's size, the selective pass reads T1, and T1 is released
    // only after that read.
    curves->useDepthCorrection = true;
    curves->selectiveCc = true;  // the same colours: the extra pass still runs
    const Lines lines = Render(curves, source, destination);
    EXPECT_EQ(lines, (Lines{"temporary T1 64x32 depth 0 format 7", "set Test/CurvesDepth _RgbTex ?",
                            "set Test/CurvesDepth _ZCurve ?", "set Test/CurvesDepth _RgbDepthTex ?",
                            "set Test/CurvesDepth _Saturation 1",
                            "blit src -> T1 Test/CurvesDepth pass -1",
                            "set Test/Selective _FromColor (1, 1, 1, 1)",
                            "set Test/Selective _ToColor (1, 1, 1, 1)",
                            "blit T1 -> dst Test/Selective pass -1", "release T1"}));
}

TEST_F(ColorCorrectionTest, OnlyAStripOfSquareSlicesAsManyAsTheirSideConvertsToALookup)
{
    auto* lookup = AddEffect<ColorCorrectionLookup>(NewEye());
    // 256x16 is a row of 16 slices, each 16x16, so the width must be the height squared. The
    // result is 16 texels along a side.
    lookup->Convert(Strip(256, 16), System::String::New("strip"));
    ASSERT_TRUE(Alive(lookup->converted3DLut));
    EXPECT_EQ(lookup->converted3DLut->get_width(), 16);
    EXPECT_EQ(lookup->converted3DLut->get_height(), 16);
    EXPECT_EQ(lookup->basedOnTempTex->ToUTF8(), "strip");
    // Kept to prove by pointer that a refused strip leaves this very texture in place, not an
    // equal one built again.
    TavixEngine::Texture3D* converted = lookup->converted3DLut;

    // 15 is not floor(sqrt(256)); 255 x 15 has the right floor but rows of
    // 225 texels, which would scramble the lookup.
    for (auto [width, height] : {std::pair{256, 15}, std::pair{255, 15}})
    {
        Texture2D* strip = Strip(width, height);
        // Announced before the calls below, with the strip's own name, because the warning text
        // contains it.
        TestLog::ExpectWarning("The given 2D texture " + strip->get_name()->ToUTF8() +
                               " cannot be used as a 3D LUT.");
        EXPECT_FALSE(lookup->ValidDimensions(strip));
        lookup->Convert(strip, System::String::New("bad"));
        EXPECT_EQ(lookup->converted3DLut, converted);  // the previous one stays
        EXPECT_EQ(lookup->basedOnTempTex->ToUTF8(), "");
    }
    EXPECT_TRUE(lookup->ValidDimensions(Strip(64, 8)));
}

TEST_F(ColorCorrectionTest, TheLookupDrawsPassOneInALinearColourSpace)
{
    auto* lookup = AddEffect<ColorCorrectionLookup>(NewEye());
    // Two passes, so that both pass 0 and pass 1 exist to be chosen.
    lookup->shader = NewShader("Test/Lookup", 2);
    GetGraphicsCaps().supports3DTextures = true;
    GetGraphicsCaps().supportsSRGBWrite = true;
    // Declared outside the loop, so that the same settings object serves both colour spaces and
    // only its field changes.
    ScopedManager<PlayerSettings> settings(kPlayerSettingsSlot);
    struct Case
    {
        int32_t colorSpace;
        const char* blit;
    };
    for (const Case& c : {Case{0, "blit src -> dst Test/Lookup pass 0"},
                          Case{1, "blit src -> dst Test/Lookup pass 1"}})
    {
        settings->m_ActiveColorSpace = c.colorSpace;
        const Lines lines = Render(lookup, source, destination);
        EXPECT_EQ(lines.back(), c.blit);
        // These values fit a lookup of side 16: the scale is 15/16 and the offset 1/32. A colour
        // of 0 lands at 0.03125, the centre of the first texel, and a colour of 1 at 0.96875, the
        // centre of the last, so the ends of the range are not blended past the outer texels.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "set Test/Lookup _Scale 0.9375"),
                  lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(), "set Test/Lookup _Offset 0.03125"),
                  lines.end());
    }
    // Convert is not called in this test, so the effect must have supplied this lookup itself
    // while rendering.
    EXPECT_EQ(lookup->converted3DLut->get_width(), 16);  // the identity lookup
}

TEST_F(ColorCorrectionTest, TheRampSetsItsTextureAndBlitsEveryPass)
{
    auto* ramp = AddEffect<ColorCorrectionRamp>(NewEye());
    ramp->shader = NewShader("Test/Ramp", 1);
    ramp->textureRamp = NewTexture("ramp", 256, 1);
    // This is the effect's first frame, so the line for making the material is part of the
    // expected list, unlike in the curves test, where a frame is drawn beforehand.
    EXPECT_EQ(Render(ramp, source, destination),
              (Lines{"material Test/Ramp", "set Test/Ramp _RampTex ramp",
                     "blit src -> dst Test/Ramp pass -1"}));
}
}  // namespace
}  // namespace EffectTests
