// The depth-of-field effects as their callbacks run, against the recording
// surface: texture sizes, clamps, and the passes of each path.

#include <gtest/gtest.h>

#include <algorithm>

#include "Game/ImageEffects/DepthOfFieldEffects.h"
#include "Game/ImageEffects/Tests/EffectTestScene.h"

namespace EffectTests
{
namespace
{
using namespace Game::ImageEffects;
using Lines = std::vector<std::string>;

// Supplies a 64x32 source and destination for both depth-of-field effects. The tests tell the
// paths of an effect apart by shader pass number, by the sizes of the temporaries and by what is
// drawn to dst, so renumbering the passes of a shader means changing these expectations too. Most
// tests change one field between frames of the same effect, which also shows that the field is
// read anew on each frame.
class DepthOfFieldTest : public EffectScene
{
protected:
    void SetUp() override
    {
        EffectScene::SetUp();
        source = NewTexture("src", 64, 32);
        destination = NewTexture("dst", 64, 32);
    }
    // Twelve and five passes make the highest ones used here, 11 and 4, valid. The bokeh shader is
    // left unset on purpose; a test that wants bokeh assigns it.
    DepthOfFieldDeprecated* NewDeprecated()
    {
        auto* dof = AddEffect<DepthOfFieldDeprecated>(NewEye());
        dof->dofShader = NewShader("Test/DoF", 12);
        dof->dofBlurShader = NewShader("Test/DoFBlur", 5);
        return dof;
    }

    RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
};

TEST_F(DepthOfFieldTest, TheResolutionPicksTheMediumAndLowDividers)
{
    DepthOfFieldDeprecated* dof = NewDeprecated();
    struct Case
    {
        int32_t resolution;
        const char* medium;
        const char* low;
    };
    // Resolution 4 halves the medium textures and quarters the low one, 2 keeps the medium at full
    // size and halves the low one, and 3 halves both.
    for (const Case& c :
         {Case{4, "32x16", "16x8"}, Case{2, "64x32", "32x16"}, Case{3, "32x16", "32x16"}})
    {
        SCOPED_TRACE(c.resolution);
        dof->resolution = c.resolution;
        const Lines temporaries = Starting(Render(dof, source, destination), "temporary");
        ASSERT_GE(temporaries.size(), 3u);
        // The spaces around the size make the match exact, so that "32x16" is not found inside a
        // longer number. The order matters as well: two medium textures are taken before the first
        // low one.
        EXPECT_NE(temporaries[0].find(std::string(" ") + c.medium + " "), std::string::npos);
        EXPECT_NE(temporaries[1].find(std::string(" ") + c.medium + " "), std::string::npos);
        EXPECT_NE(temporaries[2].find(std::string(" ") + c.low + " "), std::string::npos);
    }
}

// The preparing pass reads and writes the source: it goes through a copy of
// the source's size and format, copied back.
TEST_F(DepthOfFieldTest, ThePassOverTheSourceGoesThroughATemporaryAndBack)
{
    DepthOfFieldDeprecated* dof = NewDeprecated();
    const Lines lines = Render(dof, source, destination);
    const auto at = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& line)
                                 { return line.find("Test/DoF pass 3") != std::string::npos; });
    ASSERT_NE(at, lines.end());
    // Makes sure that a line exists before the match, since the next statement steps back by one.
    ASSERT_GE(at - lines.begin(), 1);
    const std::string temporary = *(at - 1);
    EXPECT_NE(
        temporary.find(" 64x32 depth 0 format " + std::to_string(int32_t(source->get_format()))),
        std::string::npos)
        << temporary;
    // "temporary " is 10 characters long, so the name runs from there to the next space:
    // "temporary T4 64x32 ..." gives "T4". Reading the name from the line keeps this test
    // independent of how many temporaries came before.
    const std::string name = temporary.substr(10, temporary.find(' ', 10) - 10);
    EXPECT_EQ(*at, "blit src -> " + name + " Test/DoF pass 3");
    EXPECT_EQ(*(at + 1), "copy " + name + " -> src");
    EXPECT_EQ(*(at + 2), "release " + name);
    // A draw from a texture into itself must not occur at all, in this pass or in another.
    EXPECT_EQ(CountOf(lines, "blit src -> src"), 0u);
}

TEST_F(DepthOfFieldTest, TheForegroundPassNeedsQualityTwoAndAFocalPointBeyondTheNearPlane)
{
    DepthOfFieldDeprecated* dof = NewDeprecated();
    dof->quality = 2;
    struct Case
    {
        float focalPoint;
        bool foreground;
    };
    // The camera's near plane is at 0.3.
    for (const Case& c : {Case{0.3f, false}, Case{0.1f, false}, Case{1.0f, true}})
    {
        SCOPED_TRACE(c.focalPoint);
        dof->focalPoint = c.focalPoint;
        const Lines lines = Render(dof, source, destination);
        EXPECT_EQ(CountOf(lines, "Test/DoF pass 5"), c.foreground ? 1u : 0u);
        EXPECT_EQ(CountOf(lines, "-> dst Test/DoF pass 4"), c.foreground ? 1u : 0u);
        EXPECT_EQ(CountOf(lines, "-> dst Test/DoF pass 0"), c.foreground ? 0u : 1u);
    }
    // The focal point is still 1 from the last case, so quality alone now suppresses the
    // foreground.
    dof->quality = 1;
    EXPECT_EQ(CountOf(Render(dof, source, destination), "Test/DoF pass 5"), 0u);
}

TEST_F(DepthOfFieldTest, BokehTexturesAreMadeAndClearedEvenWhenTheFlagsDrawNoSprites)
{
    DepthOfFieldDeprecated* dof = NewDeprecated();
    dof->bokehShader = NewShader("Test/Bokeh", 1);
    dof->bokeh = true;
    Lines lines = Render(dof, source, destination);
    // Two textures are taken in format 2 but only one clear is recorded. With the flags at their
    // default, pass 11 and the mesh draws are absent although bokeh is on.
    EXPECT_EQ(CountOf(lines, " format 2"), 2u);
    EXPECT_EQ(CountOf(lines, "clear (0, 0, 0, 0)"), 1u);
    EXPECT_EQ(CountOf(lines, "Test/DoF pass 11"), 0u);
    EXPECT_EQ(CountOf(lines, "mesh"), 0u);

    // Bit 2 of the flags draws the sprites from the quad batch.
    dof->bokehDestination = 2;
    // Compared with the frame before, the sprites bring pass 11, the sprite shader's own pass 0,
    // at least one mesh draw, and DoF pass 8.
    lines = Render(dof, source, destination);
    EXPECT_EQ(CountOf(lines, "Test/DoF pass 11"), 1u);
    EXPECT_EQ(CountOf(lines, "pass Test/Bokeh 0"), 1u);
    EXPECT_GE(CountOf(lines, "mesh"), 1u);
    EXPECT_EQ(CountOf(lines, "Test/DoF pass 8"), 1u);
}

// Without a bokeh shader the effect runs without bokeh.
TEST_F(DepthOfFieldTest, AMissingBokehShaderTurnsBokehOff)
{
    DepthOfFieldDeprecated* dof = NewDeprecated();
    // Asks for exactly what drew sprites in the test above, but without the shader. The effect
    // clears its own bokeh field and stays enabled, so the frame still ends in the ordinary
    // composite, pass 0.
    dof->bokeh = true;
    dof->bokehDestination = 2;
    const Lines lines = Render(dof, source, destination);
    EXPECT_TRUE(dof->get_enabled());
    EXPECT_FALSE(dof->bokehSupport);
    EXPECT_FALSE(dof->bokeh);
    EXPECT_EQ(CountOf(lines, " format 2"), 0u);
    EXPECT_EQ(CountOf(lines, "-> dst Test/DoF pass 0"), 1u);
}

TEST_F(DepthOfFieldTest, TheSecondBlurIsTwoPassesHexagonalOrHexagonalAndTwoMore)
{
    DepthOfFieldDeprecated* dof = NewDeprecated();
    struct Case
    {
        int32_t bluriness;
        size_t passes;
    };
    // The first blur is always one pair (pass 4); the second blur's pass is 0.
    for (const Case& c : {Case{1, 2}, Case{2, 4}, Case{3, 6}})
    {
        SCOPED_TRACE(c.bluriness);
        dof->bluriness = c.bluriness;
        const Lines lines = Render(dof, source, destination);
        EXPECT_EQ(CountOf(lines, "Test/DoFBlur pass 4"), 2u);
        EXPECT_EQ(CountOf(lines, "Test/DoFBlur pass 0"), c.passes);
    }
}

// Reuses the textures of the fixture above for the second effect, whose paths show in the order of
// passes of a single large shader.
class LensDepthOfFieldTest : public DepthOfFieldTest
{
protected:
    DepthOfField* NewDepthOfField()
    {
        auto* dof = AddEffect<DepthOfField>(NewEye());
        dof->dofHdrShader = NewShader("Test/Lens", 22);
        dof->dx11BokehShader = NewShader("Test/Splat", 3);
        return dof;
    }
    // The passes of the depth-of-field material, in order.
    static Lines Passes(const Lines& lines)
    {
        // Keeps only draws with this effect's main shader, so copies and splat draws are left out,
        // and takes the last word of each line: "blit src -> T1 Test/Lens pass 0" gives "0".
        Lines passes;
        for (const std::string& line : lines)
            if (line.rfind("blit ", 0) == 0 && line.find("Test/Lens") != std::string::npos)
                passes.push_back(line.substr(line.rfind(' ') + 1));
        return passes;
    }
};

TEST_F(LensDepthOfFieldTest, TheSizesAreClampedAndStored)
{
    DepthOfField* dof = NewDepthOfField();
    // Each value lies outside its range: 3 comes down to 2, -1 goes up to 0, and 0 goes up to 0.1.
    // The clamped values are written back to the fields, so they can be read after the frame.
    dof->focalSize = 3.0f;
    dof->aperture = -1.0f;
    dof->maxBlurSize = 0.0f;
    const Lines lines = Render(dof, source, destination);
    EXPECT_EQ(dof->focalSize, 2.0f);
    EXPECT_EQ(dof->aperture, 0.0f);
    EXPECT_FLOAT_EQ(dof->maxBlurSize, 0.1f);
    const Lines curve = Starting(lines, "set Test/Lens _CurveParams");
    ASSERT_EQ(curve.size(), 1u);
    // Cuts the line at its last comma, which leaves the fourth component out of the comparison.
    // The second component, 2, is the clamped focal size and not the 3 that was assigned.
    EXPECT_EQ(curve[0].substr(0, curve[0].rfind(',')), "set Test/Lens _CurveParams (1, 2, 0");
}

TEST_F(LensDepthOfFieldTest, EachSampleCountHasItsBlurAndCompositionPasses)
{
    DepthOfField* dof = NewDepthOfField();
    struct Case
    {
        int32_t samples;
        const char *blur, *compose;
    };
    // The two choices change at different counts: the blur moves from pass 11 to 17 at count 1,
    // the composition from 12 to 18 only at count 2.
    for (const Case& c : {Case{0, "11", "12"}, Case{1, "17", "12"}, Case{2, "17", "18"}})
    {
        SCOPED_TRACE(c.samples);
        dof->blurSampleCount = c.samples;
        // The circle of confusion (pass 0, through a copy), the half-size
        // downsample, the blur and the composition.
        EXPECT_EQ(Passes(Render(dof, source, destination)), (Lines{"0", "6", c.blur, c.compose}));
    }
}

TEST_F(LensDepthOfFieldTest, HighResolutionDoublesTheBlurWidthAndBlursAtOnce)
{
    DepthOfField* dof = NewDepthOfField();
    // At full resolution there is no half-size downsample (pass 6) and no composition. Pass 17
    // follows the circle of confusion directly, with the width doubled from 2 to 4.
    dof->highResolution = true;
    dof->maxBlurSize = 2.0f;
    const Lines lines = Render(dof, source, destination);
    EXPECT_EQ(Passes(lines), (Lines{"0", "17"}));
    EXPECT_EQ(Starting(lines, "set Test/Lens _BloomBlurOffsets"),
              (Lines{"set Test/Lens _BloomBlurOffsets (0, 4, 0.025, 4)"}));
}

// Showing the focus draws the circle of confusion at once: its only
// temporary is the copy its pass over the source goes through.
TEST_F(LensDepthOfFieldTest, VisualizeFocusTakesNoTemporaryButTheCopy)
{
    DepthOfField* dof = NewDepthOfField();
    dof->visualizeFocus = true;
    const Lines lines = Render(dof, source, destination);
    EXPECT_EQ(Passes(lines), (Lines{"0", "16"}));
    EXPECT_EQ(Starting(lines, "temporary").size(), 1u);
    EXPECT_EQ(CountOf(lines, "restore src"), 1u);
}

TEST_F(LensDepthOfFieldTest, SplattingMakesItsBuffersOnlyWithComputeAndDrawsThePointsIndirectly)
{
    DepthOfField* dof = NewDepthOfField();
    dof->blurType = 1;
    Lines lines = Render(dof, source, destination);
    EXPECT_EQ(CountOf(lines, "buffer"), 0u);
    // Without compute support the splatting request falls back to the passes that sample count 2
    // gives in the test above, and makes no buffers.
    EXPECT_EQ(Passes(lines), (Lines{"0", "6", "17", "18"}));

    GetGraphicsCaps().shaderLevel = 50;
    GetGraphicsCaps().supportsComputeShaders = true;
    lines = Render(dof, source, destination);
    // B1 is a single 16-byte record of four integers, the arguments of the indirect draw: no
    // vertices yet, one instance, and both starts at 0. B2 has room for 90000 points of 28 bytes
    // each. The count copied to offset 0 of B1 replaces the first 0, so the number of points drawn
    // is decided on the graphics device.
    EXPECT_EQ(Starting(lines, "buffer"),
              (Lines{"buffer B1 1x16 type 256", "buffer B2 90000x28 type 2"}));
    EXPECT_EQ(Starting(lines, "data"), (Lines{"data B1 0 1 0 0"}));
    // Gives the position of the first line containing the text. A text that is not found gets the
    // number of lines, so a missing earlier step fails its comparison below.
    const auto at = [&](const std::string& text)
    {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const std::string& line)
                            { return line.find(text) != std::string::npos; }) -
               lines.begin();
    };
    // Points are appended while the buffer is bound, then counted and drawn.
    EXPECT_LT(at("random write 1 B2"), at("Test/Splat pass 0"));
    EXPECT_LT(at("Test/Splat pass 0"), at("clear random writes"));
    EXPECT_LT(at("count B2 -> B1 at 0"), at("pass Test/Splat 1"));
    EXPECT_LT(at("pass Test/Splat 1"), at("draw indirect 5 B1 at 0"));
    EXPECT_EQ(Passes(lines).back(), "9");

    // A second frame keeps the buffers; switching off releases them.
    EXPECT_EQ(CountOf(Render(dof, source, destination), "buffer B"), 0u);
    // Empties the recording, so that what is taken after the switch-off holds only the lines it
    // caused.
    surface.Take();
    dof->set_enabled(false);
    EXPECT_EQ(Starting(surface.Take(), "release buffer"),
              (Lines{"release buffer B1", "release buffer B2"}));
    EXPECT_EQ(dof->cbPoints, nullptr);
}
}  // namespace
}  // namespace EffectTests
