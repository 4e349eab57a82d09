// The two full blooms as their callbacks run, against the recording surface:
// their passes in order, the clamped iteration counts, the HDR decision, the
// flare paths and the textures kept for the flares drawn into them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "Game/ImageEffects/BloomEffects.h"
#include "Game/ImageEffects/Tests/EffectTestScene.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"

namespace EffectTests
{
namespace
{
using namespace Game::ImageEffects;
using Lines = std::vector<std::string>;

// The lines with the frame's temporaries named T1, T2, ... in the order the
// frame takes them.
Lines Renumbered(const Lines& lines)
{
    // Maps each logged name to its new one, numbered by first mention: "temporary T7", "temporary
    // T9", "copy T9 -> T7" become "temporary T1", "temporary T2", "copy T2 -> T1". The expected
    // lists therefore hold whatever number the surface has reached when the second frame starts.
    std::map<std::string, std::string> names;
    Lines renamed;
    for (const std::string& line : lines)
    {
        std::string out;
        size_t at = 0;
        while (at < line.size())
        {
            // A name is a T at the start of the line or after a space, with a digit behind it.
            // "Test/Blend" fails on the digit, so shader names pass through unchanged. The length
            // is checked before the character at + 1 is read, and the cast keeps negative char
            // values away from isdigit, which does not accept them.
            const bool starts = line[at] == 'T' && (at == 0 || line[at - 1] == ' ') &&
                                at + 1 < line.size() && std::isdigit(uint8_t(line[at + 1]));
            if (!starts)
            {
                out += line[at++];
                continue;
            }
            // Takes the whole run of digits, so that T12 is one name and not T1 followed by a 2.
            size_t end = at + 1;
            while (end < line.size() && std::isdigit(uint8_t(line[end])))
                ++end;
            const std::string name = line.substr(at, end - at);
            // emplace leaves an existing entry alone, so a repeated name gets its first number
            // back. The new number is worked out before the insertion: with two names known, the
            // third becomes T3.
            auto found = names.emplace(name, "T" + std::to_string(names.size() + 1)).first;
            out += found->second;
            at = end;
        }
        renamed.push_back(out);
    }
    return renamed;
}

// Holds one source, one destination and a factory for each of the two effects. A test sets fields
// on the effect, runs a frame and compares the logged lines, so a change in the order of passes
// shows up as a changed list.
class BloomTest : public EffectScene
{
protected:
    void SetUp() override
    {
        EffectScene::SetUp();
        // With 64x32 the half size is 32x16, the quarter 16x8 and the aspect 2, all without
        // rounding. The expected sizes and offsets in the tests depend on these numbers.
        source = NewTexture("src", 64, 32);
        destination = NewTexture("dst", 64, 32);
    }
    // The caller passes the eye, so that a test can set up its camera before the effect is added,
    // as the HDR test does. The pass counts must cover the highest pass expected: blend pass 10
    // needs 11 passes, blur pass 4 needs 5 and bright pass 1 needs 2.
    Bloom* NewBloom(GameObject& eye)
    {
        auto* bloom = AddEffect<Bloom>(eye);
        bloom->screenBlendShader = NewShader("Test/Blend", 11);
        bloom->lensFlareShader = NewShader("Test/Flares", 1);
        bloom->blurAndFlaresShader = NewShader("Test/Blur", 5);
        bloom->brightPassShader = NewShader("Test/Bright", 2);
        return bloom;
    }
    // Makes its own eye, since no test of this effect needs the camera. The shaders have different
    // names, so a logged line tells which material drew; the highest anamorphic pass expected is
    // 3, hence 4 passes.
    BloomAndFlares* NewBloomAndFlares()
    {
        auto* bloom = AddEffect<BloomAndFlares>(NewEye());
        bloom->screenBlendShader = NewShader("Test/Blend", 11);
        bloom->lensFlareShader = NewShader("Test/Flares", 1);
        bloom->vignetteShader = NewShader("Test/Vignette", 1);
        bloom->separableBlurShader = NewShader("Test/Separable", 1);
        bloom->addBrightShader = NewShader("Test/Add", 1);
        bloom->anamorphicFlaresShader = NewShader("Test/Anamorphic", 4);
        bloom->brightPassShader = NewShader("Test/Bright", 1);
        return bloom;
    }
    // The second frame's lines (the first makes the materials), its
    // temporaries numbered from T1.
    template <class T>
    Lines Frame(T* effect, RenderTexture* from)
    {
        // This frame also stores the clamped settings back into the effect, so the frame whose
        // lines are returned starts from values already in range.
        Render(effect, from, destination);
        return Renumbered(Render(effect, from, destination));
    }
    TavixEngine::Texture2D* NewMask()
    {
        auto* mask = New<TavixEngine::Texture2D>(4, 4, TavixEngine::TextureFormat(4), false, true);
        m_Made.push_back(mask);
        // The label is what the log prints for the texture, so that an expected line can read
        // "_ColorBuffer mask".
        surface.Label(mask, "mask");
        return mask;
    }

    RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
};

// Apart from T1, which is held to the end, a temporary is released as soon as the next one has
// been drawn from it. No more than three are held at a time, the last being T1, T4 and T5. Taking
// them in another order would change the numbers in this list.
TEST_F(BloomTest, AFastBloomBlursTheBrightPartsAtAQuarterAndAddsThem)
{
    Bloom* bloom = NewBloom(NewEye());
    // Quality 0 selects the fast path: the half-size step is a plain copy instead of a blend pass,
    // and the blur result goes straight to the composite without adding up levels.
    bloom->quality = 0;
    bloom->bloomBlurIterations = 1;
    EXPECT_EQ(
        Frame(bloom, source),
        (Lines{"temporary T1 16x8 depth 0 format 7", "temporary T2 32x16 depth 0 format 7",
               "copy src -> T2", "blit T2 -> T1 Test/Blend pass 6", "release T2",
               "temporary T3 16x8 depth 0 format 7",
               "set Test/Bright _BloomThreshold (0.5, 0.5, 0.5, 0.5)",
               "blit T1 -> T3 Test/Bright pass 1", "temporary T4 16x8 depth 0 format 7",
               // Vertical by 2.5 steps of 1/512, then horizontal by that over the aspect 2.
               "set Test/Blur _BloomBlurOffsets (0, 0.00488281, 0, 0)",
               "blit T3 -> T4 Test/Blur pass 4", "release T3", "temporary T5 16x8 depth 0 format 7",
               "set Test/Blur _BloomBlurOffsets (0.00244141, 0, 0, 0)",
               "blit T4 -> T5 Test/Blur pass 4", "release T4", "set Test/Blend _Intensity 0.5",
               "set Test/Blend _ColorBuffer src", "blit T5 -> dst Test/Blend pass 1", "release T1",
               "release T5"}));
}

// The limits are tested from both sides: 0 and -3 rise to 1, 11 drops to 10, and 4 stays. The
// clamped number replaces the field's value, so the effect does not remember that 11 was asked
// for.
TEST_F(BloomTest, TheBlurIterationsAreClampedToOneToTenAndStored)
{
    Bloom* bloom = NewBloom(NewEye());
    bloom->quality = 0;
    struct Case
    {
        int32_t iterations, kept;
    };
    for (const Case& c : {Case{0, 1}, Case{-3, 1}, Case{4, 4}, Case{11, 10}})
    {
        SCOPED_TRACE(c.iterations);
        bloom->bloomBlurIterations = c.iterations;
        const Lines lines = Frame(bloom, source);
        EXPECT_EQ(bloom->bloomBlurIterations, c.kept);
        // An iteration is one vertical and one horizontal blit, so the 10 kept from 11 give 20.
        // The streak and ghost paths use blur pass 4 too, so this count holds only while the
        // flares are off.
        EXPECT_EQ(CountOf(lines, "Test/Blur pass 4"), size_t(2 * c.kept));
    }
    // Each iteration spreads a quarter wider: (1 + 0.25 i) x 2.5 / 512.
    bloom->bloomBlurIterations = 3;
    // i counts from 0, so three iterations use the factors 1, 1.25 and 1.5. The two checks take
    // the later ones: 1.25 x 2.5 / 512 = 0.00610352 and 1.5 x 2.5 / 512 = 0.00732422. Both look at
    // the vertical offset, where the aspect plays no part.
    const Lines lines = Frame(bloom, source);
    EXPECT_EQ(CountOf(lines, "set Test/Blur _BloomBlurOffsets (0, 0.00610352, 0, 0)"), 1u);
    EXPECT_EQ(CountOf(lines, "set Test/Blur _BloomBlurOffsets (0, 0.00732422, 0, 0)"), 1u);
}

// Quality is left at its default, which is the high one. T1 has two uses: it first holds the
// downsampled image, and once the bright parts are in T4 it is cleared and becomes the sum of the
// blur levels. T6 is the first level and T8 the second. The clear must therefore come after the
// bright pass has read T1.
TEST_F(BloomTest, HighQualityDownsamplesTwiceAndAddsUpTheBlurLevels)
{
    Bloom* bloom = NewBloom(NewEye());
    // Two iterations are the fewest that show both cases: the first level replaces what T1 held,
    // and the second is drawn over it with pass 10 after a restore, because a target that is added
    // to must keep its contents.
    bloom->bloomBlurIterations = 2;
    // The first level is copied into the cleared quarter, the second added.
    EXPECT_EQ(WithoutValues(Frame(bloom, source)), (Lines{"temporary T1 16x8 depth 0 format 7",
                                                          "temporary T2 32x16 depth 0 format 7",
                                                          "blit src -> T2 Test/Blend pass 2",
                                                          "temporary T3 16x8 depth 0 format 7",
                                                          "blit T2 -> T3 Test/Blend pass 2",
                                                          "blit T3 -> T1 Test/Blend pass 6",
                                                          "release T3",
                                                          "release T2",
                                                          "temporary T4 16x8 depth 0 format 7",
                                                          "blit T1 -> T4 Test/Bright pass 1",
                                                          "temporary T5 16x8 depth 0 format 7",
                                                          "blit T4 -> T5 Test/Blur pass 4",
                                                          "release T4",
                                                          "temporary T6 16x8 depth 0 format 7",
                                                          "blit T5 -> T6 Test/Blur pass 4",
                                                          "release T5",
                                                          "active T1",
                                                          "clear (0, 0, 0, 1)",
                                                          "copy T6 -> T1",
                                                          "temporary T7 16x8 depth 0 format 7",
                                                          "blit T6 -> T7 Test/Blur pass 4",
                                                          "release T6",
                                                          "temporary T8 16x8 depth 0 format 7",
                                                          "blit T7 -> T8 Test/Blur pass 4",
                                                          "release T7",
                                                          "restore T1",
                                                          "blit T8 -> T1 Test/Blend pass 10",
                                                          "active T8",
                                                          "clear (0, 0, 0, 1)",
                                                          "blit T1 -> T8 Test/Blend pass 6",
                                                          "temporary T9 32x16 depth 0 format 7",
                                                          "copy T8 -> T9",
                                                          "blit T9 -> dst Test/Blend pass 1",
                                                          "release T9",
                                                          "release T1",
                                                          "release T8"}));
}

// The decision is read in three ways: the stored flag, the format of the temporaries and the pass
// of the composite. The camera is HDR in all the cases, so the outcome turns on the mode, the
// source and the support for half floats. Forcing the mode on does not override missing support.
TEST_F(BloomTest, TheHDRDecisionFollowsTheModeTheSourceTheCameraAndThePlatform)
{
    GameObject& eye = NewEye();
    CameraOf(eye)->SetHDR(true);
    Bloom* bloom = NewBloom(eye);
    bloom->quality = 0;
    bloom->bloomBlurIterations = 1;
    // With blend mode 0 the composite outside HDR is pass 0 and can be told from the pass 1 of
    // HDR. The default mode ends in pass 1 outside HDR as well, which would hide the difference.
    bloom->blendMode = 0;
    RenderTexture* hdrSource = NewTexture("hdr", 64, 32, kHDRFormat);
    struct Case
    {
        const char* name;
        int32_t mode;
        bool hdrSource, halfFloats, hdr;
    };
    for (const Case& c :
         {Case{"automatic, default source", 0, false, true, false},
          Case{"automatic, HDR source", 0, true, true, true}, Case{"on", 1, false, true, true},
          Case{"on without half floats", 1, false, false, false},
          Case{"off", 2, true, true, false}})
    {
        SCOPED_TRACE(c.name);
        // Set anew for each case, so that the case without half floats does not carry over into
        // the next one. The index is the format number that the log prints, 2.
        GetGraphicsCaps().supportsRenderTextureFormat[2] = c.halfFloats;
        bloom->hdrMode = c.mode;
        const Lines lines = Frame(bloom, c.hdrSource ? hdrSource : source);
        EXPECT_EQ(bloom->hdrThisFrame, c.hdr);
        // The fast path with one iteration takes five temporaries, and the decision applies to all
        // of them alike. A single one in the other format would make the count 4.
        EXPECT_EQ(CountOf(lines, c.hdr ? "format 2" : "format 7"), 5u);
        // HDR adds the bloom (pass 1); else the blend mode's pass (screen).
        EXPECT_EQ(CountOf(lines, c.hdr ? "-> dst Test/Blend pass 1" : "-> dst Test/Blend pass 0"),
                  1u);
    }
}

// The flare branch needs an intensity above Mathf::Epsilon. The value of Epsilon itself still
// counts as none, so the five temporaries of the plain fast path remain.
TEST_F(BloomTest, NoFlareIntensityTakesNoFlareTexture)
{
    Bloom* bloom = NewBloom(NewEye());
    bloom->quality = 0;
    bloom->bloomBlurIterations = 1;
    for (float intensity : {0.0f, TavixEngine::Mathf::Epsilon})
        EXPECT_EQ(CountOf(Frame(bloom, source), "temporary"), 5u) << intensity;
    bloom->lensFlareIntensity = 0.5f;
    const Lines lines = Frame(bloom, source);
    // One more temporary is enough however many streak passes run, because they go back and forth
    // between it and the quarter texture, which the fast path no longer needs by then.
    EXPECT_EQ(CountOf(lines, "temporary"), 6u);
    EXPECT_EQ(CountOf(lines, "Test/Flares"), 0u) << "anamorphic streaks alone";
}

// Seven blits alternate between T1 and T6, starting from T5, so the result ends in T1: the passes
// 2 and 3, three stretches with pass 1, and one pair of pass 4 for the single flare blur
// iteration. Targets that are fully redrawn are discarded first; T5 is restored instead, since the
// streaks are added to the bloom in it.
TEST_F(BloomTest, AnamorphicStreaksStartFromTheBlurredBrightPartsAndAreAddedToThem)
{
    Bloom* bloom = NewBloom(NewEye());
    bloom->quality = 0;
    bloom->bloomBlurIterations = 1;
    bloom->flareBlurIterations = 1;
    bloom->lensFlareIntensity = 2.0f;
    const Lines lines = Frame(bloom, source);
    const Lines draws = WithoutValues(lines);
    // Quarter T1, bright parts blurred into T5, flares T6.
    const auto first = std::find(draws.begin(), draws.end(), "temporary T6 16x8 depth 0 format 7");
    // Stops the test here when the flare texture was not taken. Going on would build the range
    // from first + 1, which lies past the end.
    ASSERT_NE(first, draws.end());
    EXPECT_EQ(Lines(first + 1, draws.end()),
              (Lines{"discard T1", "blit T5 -> T1 Test/Blur pass 2",
                     "discard T6", "blit T1 -> T6 Test/Blur pass 3",
                     "discard T1", "blit T6 -> T1 Test/Blur pass 1",
                     "discard T6", "blit T1 -> T6 Test/Blur pass 1",
                     "discard T1", "blit T6 -> T1 Test/Blur pass 1",
                     "discard T6", "blit T1 -> T6 Test/Blur pass 4",
                     "discard T1", "blit T6 -> T1 Test/Blur pass 4",
                     "restore T5", "blit T1 -> T5 Test/Blend pass 9",
                     "release T6", "blit T5 -> dst Test/Blend pass 1",
                     "release T1", "release T5"}));
    // Colour A by its alpha and the intensity; the stretch widths 1, 2, 4 times 2.5.
    EXPECT_EQ(CountOf(lines, "set Test/Blur _FlareTint (0.6, 0.6, 1.2, 1.125)"), 1u);
    EXPECT_EQ(CountOf(lines, "set Test/Blur _BloomThreshold (0.3, 1, 0, 0)"), 1u);
    EXPECT_EQ(CountOf(lines, "set Test/Blur _Saturation 0.75"), 1u);
    for (const char* width : {" 2.5", " 5", " 10"})
        EXPECT_EQ(CountOf(lines, std::string("set Test/Blur _StretchWidth") + width), 1u) << width;
    // The bloom's own horizontal blur sets this value once, as in the fast bloom without flares,
    // and the streaks set it once more: 2.5 / 2 / 512 = 0.00244141.
    EXPECT_EQ(CountOf(lines, "set Test/Blur _BloomBlurOffsets (0.00244141, 0, 0, 0)"), 2u);
    // The composite sets 0.5, so the single 1 belongs to the blit that adds the streaks to the
    // bloom.
    EXPECT_EQ(CountOf(lines, "set Test/Blend _Intensity 1"), 1u);

    // Both: the streaks vignetted (a clear and a copy without a mask) and
    // their ghosts added to them.
    bloom->lensFlareMode = 2;
    // Mode 2 first runs the same streak passes, so the streaks are again in T1 when T6 is cleared.
    // That makes "active T6" a mark for the start of the vignette. The ghosts are then drawn from
    // T6 back over the streaks in T1, which is why T1 is restored before it, and T5 gets both in
    // one blit.
    const Lines both = WithoutValues(Frame(bloom, source));
    const auto vignette = std::find(both.begin(), both.end(), "active T6");
    ASSERT_NE(vignette, both.end());
    EXPECT_EQ(Lines(vignette, vignette + 7),
              (Lines{"active T6", "clear (0, 0, 0, 1)", "copy T1 -> T6", "restore T1",
                     "blit T6 -> T1 Test/Flares pass -1", "restore T5",
                     "blit T1 -> T5 Test/Blend pass 9"}));
}

// The quality is left high and one iteration is run, so the blurred bright parts are in T6 and the
// flares are T7. T1 serves as the other side of the blur pair. T7 is restored before the mask is
// drawn, because the mask works on what is already there, and T6 before the ghosts, because the
// bloom must survive under them.
TEST_F(BloomTest, GhostsAreVignettedInPlaceByTheMaskAndAddedToTheBloom)
{
    Bloom* bloom = NewBloom(NewEye());
    bloom->bloomBlurIterations = 1;
    bloom->lensFlareMode = LensFlareMode::Ghosting;
    bloom->lensFlareIntensity = 0.5f;
    bloom->flareVignetteMask = NewMask();
    const Lines lines = Frame(bloom, source);
    const Lines draws = WithoutValues(lines);
    const auto flares = std::find(draws.begin(), draws.end(), "temporary T7 16x8 depth 0 format 7");
    ASSERT_NE(flares, draws.end());
    EXPECT_EQ(
        Lines(flares + 1, flares + 13),
        (Lines{"blit T6 -> T7 Test/Bright pass 0", "active T1", "clear (0, 0, 0, 1)",
               "blit T7 -> T1 Test/Blur pass 4", "active T7", "clear (0, 0, 0, 1)",
               "blit T1 -> T7 Test/Blur pass 4", "restore T7", "blit null -> T7 Test/Blend pass 7",
               "restore T6", "blit T7 -> T6 Test/Flares pass -1", "release T7"}));
    // The ghost path puts its threshold of 0.3 in all four components, while the streaks send it
    // as (0.3, 1, 0, 0) to another material.
    EXPECT_EQ(CountOf(lines, "set Test/Bright _BloomThreshold (0.3, 0.3, 0.3, 0.3)"), 1u);
    // The mask blit has a null source, so this property is the way the mask reaches the pass.
    // Without it the pass would have no mask to draw.
    EXPECT_EQ(CountOf(lines, "set Test/Blend _ColorBuffer mask"), 1u);
    // 1.5 texels of the quarter, up then across.
    EXPECT_EQ(CountOf(lines, "set Test/Blur _BloomBlurOffsets (0, 0.1875, 0, 0)"), 1u);
    EXPECT_EQ(CountOf(lines, "set Test/Blur _BloomBlurOffsets (0.09375, 0, 0, 0)"), 1u);
    // Ghost colours are scaled by the intensity alone: colour A (0.4, 0.4, 0.8, 0.75) times 0.5
    // gives (0.2, 0.2, 0.4, 0.375). The streak tint has the alpha multiplied in as well, so at an
    // intensity of 2 its red is 0.4 x 0.75 x 2 = 0.6.
    EXPECT_EQ(CountOf(lines, "set Test/Flares _FlareColorA (0.2, 0.2, 0.4, 0.375)"), 1u);
    EXPECT_EQ(CountOf(lines, "set Test/Flares _FlareColorD (0.4, 0.2, 0, 0.375)"), 1u);
}

// One missing shader is enough to switch the effect off. The frame must still reach the
// destination, or the image would be lost for that frame, so the source is copied unchanged.
TEST_F(BloomTest, WithoutAShaderTheFrameIsCopiedAndTheEffectSwitchesOff)
{
    Bloom* bloom = NewBloom(NewEye());
    bloom->brightPassShader = nullptr;
    // The expectation is set before the frame that logs the warning. The frame is rendered once
    // and not through Frame, since the effect switches itself off during it.
    TestLog::ExpectWarning("The image effect " + bloom->ToString()->ToUTF8() +
                           " has been disabled as it's not supported on the current platform.");
    EXPECT_EQ(Starting(Render(bloom, source, destination), "copy"), (Lines{"copy src -> dst"}));
    EXPECT_FALSE(bloom->get_enabled());
}

// Adds nothing to its base; it gives the tests of the second effect a group of their own while
// they share the textures and the factories.
class BloomAndFlaresTest : public BloomTest
{
};

// This effect takes its three quarter textures at the start and reuses them until the end, where
// the other bloom takes a new one for each step. T2 shows it: it holds the downsample, is
// discarded once the bright parts are in T3, and then receives the blurred result. The threshold
// 0.5 is sent with its scale 1 / (1 - 0.5) = 2, and the vertical offset is 1.5 / 512 = 0.00292969.
TEST_F(BloomAndFlaresTest, WithoutFlaresItBlursAtAQuarterAndComposes)
{
    BloomAndFlares* bloom = NewBloomAndFlares();
    bloom->bloomBlurIterations = 1;
    EXPECT_EQ(Frame(bloom, source), (Lines{"temporary T1 32x16 depth 0 format 7",
                                           "temporary T2 16x8 depth 0 format 7",
                                           "temporary T3 16x8 depth 0 format 7",
                                           "temporary T4 16x8 depth 0 format 7",
                                           "blit src -> T1 Test/Blend pass 2",
                                           "blit T1 -> T2 Test/Blend pass 2",
                                           "release T1",
                                           "set Test/Bright _BloomThreshold (0.5, 2, 0, 0)",
                                           "set Test/Bright _AlphaMask 0.5",
                                           "blit T2 -> T3 Test/Bright pass -1",
                                           "discard T2",
                                           "set Test/Separable _Offsets (0, 0.00292969, 0, 0)",
                                           "blit T3 -> T4 Test/Separable pass -1",
                                           "discard T3",
                                           "set Test/Separable _Offsets (0.00146484, 0, 0, 0)",
                                           "blit T4 -> T2 Test/Separable pass -1",
                                           "discard T4",
                                           "set Test/Blend _Intensity 1",
                                           "set Test/Blend _ColorBuffer src",
                                           "blit T2 -> dst Test/Blend pass 1",
                                           "release T2",
                                           "release T3",
                                           "release T4"}));
}

// The lower limit is stored like that of the other bloom, but 20 stays 20 and gives 40 blur blits.
// The last of those iterations has i = 19, so its offset is 10.5 x 1.5 / 512 = 0.0307617.
TEST_F(BloomAndFlaresTest, TheBlurIterationsAreRaisedToOneWithoutAnUpperBound)
{
    BloomAndFlares* bloom = NewBloomAndFlares();
    for (int32_t iterations : {0, 20})
    {
        bloom->bloomBlurIterations = iterations;
        const Lines lines = Frame(bloom, source);
        const int32_t kept = iterations < 1 ? 1 : iterations;
        EXPECT_EQ(bloom->bloomBlurIterations, kept);
        EXPECT_EQ(CountOf(lines, "Test/Separable pass -1"), size_t(2 * kept));
    }
    // The spread grows by half the blur spread: (1 + 0.5 x 19) x 1.5 / 512.
    EXPECT_EQ(CountOf(Frame(bloom, source), "_Offsets (0, 0.0307617, 0, 0)"), 1u);
}

TEST_F(BloomAndFlaresTest, AFlareThresholdOfOnePassesAnInfiniteScaleOutsideHDR)
{
    BloomAndFlares* bloom = NewBloomAndFlares();
    bloom->lensFlares = true;
    // The scale is 1 / (1 - threshold), so a threshold of 1 divides by zero. In floating point
    // that gives infinity, which the log prints as inf, and the value is sent as it is.
    bloom->lensFlareThreshold = 1.0f;
    // Mode 0 cuts the flares with the bright-pass material and mode 1 with the anamorphic one, so
    // the scale is checked on both routes.
    for (int32_t mode : {0, 1})
    {
        bloom->lensFlareMode = mode;
        const Lines lines = Frame(bloom, source);
        const char* material = mode == 0 ? "Test/Bright" : "Test/Anamorphic";
        EXPECT_EQ(
            CountOf(lines, std::string("set ") + material + " _BloomThreshold (1, inf, 0, 0)"), 1u)
            << mode;
    }
}

// The flares are added to the texture they are drawn into: it is kept (not
// discarded) and marked to be restored, so that the bloom in it survives on
// devices that clear a discarded target.
TEST_F(BloomAndFlaresTest, GhostsAreAddedToTheKeptBloom)
{
    BloomAndFlares* bloom = NewBloomAndFlares();
    // With a single iteration the first "discard T4" is the end of the bloom blur, which is the
    // mark searched for. More iterations would put an earlier one in front of it.
    bloom->bloomBlurIterations = 1;
    bloom->lensFlares = true;
    bloom->lensFlareMode = LensFlareMode::Ghosting;
    const Lines draws = WithoutValues(Frame(bloom, source));
    const auto flares = std::find(draws.begin(), draws.end(), "discard T4");
    ASSERT_NE(flares, draws.end());
    // The bloom is in T2 throughout. T4 gets the bright parts for the flares and T3 their
    // vignetted copy, and the ghosts are drawn from T3 onto T2, the one target here that is marked
    // for restoring.
    EXPECT_EQ(Lines(flares + 1, flares + 8),
              (Lines{"blit T2 -> T4 Test/Bright pass -1", "blit T4 -> T3 Test/Vignette pass -1",
                     "discard T4", "restore T2", "blit T3 -> T2 Test/Flares pass -1", "discard T3",
                     "blit T2 -> dst Test/Blend pass 1"}));
}

// The anamorphic and separable blits alternate between T3 and T4 and end in T3. In mode 2 the
// ghosts are made from a vignetted copy in T4 and drawn back onto the streaks in T3, so T3 is
// restored first. The bloom stays in T2 until the add shader brings both to it.
TEST_F(BloomAndFlaresTest, StreaksStretchFourfoldAndAreAddedWithTheirGhosts)
{
    BloomAndFlares* bloom = NewBloomAndFlares();
    bloom->bloomBlurIterations = 1;
    bloom->flareBlurIterations = 1;
    bloom->lensFlares = true;
    bloom->lensFlareMode = 2;
    // With a mask the vignette is a blit with blend pass 3; without one, as in the ghost test, it
    // is the vignette shader.
    bloom->flareVignetteMask = NewMask();
    const Lines lines = Frame(bloom, source);
    const Lines draws = WithoutValues(lines);
    const auto flares =
        std::find(draws.begin(), draws.end(), "blit T4 -> T2 Test/Separable pass -1");
    ASSERT_NE(flares, draws.end());
    EXPECT_EQ(Lines(flares + 2, draws.end()), (Lines{"blit T4 -> T3 Test/Anamorphic pass 2",
                                                     "discard T4",
                                                     "blit T3 -> T4 Test/Anamorphic pass 3",
                                                     "discard T3",
                                                     "blit T4 -> T3 Test/Anamorphic pass 1",
                                                     "discard T4",
                                                     "blit T3 -> T4 Test/Anamorphic pass 1",
                                                     "discard T3",
                                                     "blit T4 -> T3 Test/Anamorphic pass 1",
                                                     "discard T4",
                                                     "blit T3 -> T4 Test/Separable pass -1",
                                                     "discard T3",
                                                     "blit T4 -> T3 Test/Separable pass -1",
                                                     "discard T4",
                                                     "blit T3 -> T4 Test/Blend pass 3",
                                                     "restore T3",
                                                     "blit T4 -> T3 Test/Flares pass -1",
                                                     "discard T4",
                                                     "blit T3 -> T2 Test/Add pass -1",
                                                     "discard T3",
                                                     "blit T2 -> dst Test/Blend pass 1",
                                                     "release T2",
                                                     "release T3",
                                                     "release T4"}));
    // The vignette mask stands in for the vignette's amount.
    EXPECT_EQ(CountOf(lines, "_VignetteIntensity"), 0u);
    // The scale again follows the threshold: 1 / (1 - 0.3) = 1.42857.
    EXPECT_EQ(CountOf(lines, "set Test/Anamorphic _BloomThreshold (0.3, 1.42857, 0, 0)"), 1u);
    // The blur spread of 1.5 over the aspect 2, in steps of 1/512: 0.75 / 512 = 0.00146484.
    EXPECT_EQ(CountOf(lines, "set Test/Anamorphic _Offsets (0.00146484, 0, 0, 0)"), 1u);
    for (const char* width : {" 3.5", " 7", " 14"})
        EXPECT_EQ(CountOf(lines, std::string("set Test/Anamorphic _StretchWidth") + width), 1u);
    // Twice the stretch width over the aspect, in steps of 1/512.
    EXPECT_EQ(CountOf(lines, "set Test/Separable _Offsets (0.00683594, 0, 0, 0)"), 2u);
    EXPECT_EQ(CountOf(lines, "set Test/Add _Intensity 1"), 1u);
}
}  // namespace
}  // namespace EffectTests
