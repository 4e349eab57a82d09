// The noise effects as their callbacks run, against the recording surface:
// the grain's passes and softness, and the scratches' random positions.

#include <gtest/gtest.h>

#include "Game/ImageEffects/NoiseEffects.h"
#include "Game/ImageEffects/Tests/EffectTestScene.h"
#include "Runtime/GameCode/Random.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Testing/LogCapture.h"

namespace EffectTests
{
namespace
{
using namespace Game::ImageEffects;
using Lines = std::vector<std::string>;

// The message the grain effect logs when it has no noise texture, held here for the warning
// expectation.
const char kNoNoiseTexture[] =
    "Noise & Grain effect failing as noise texture is not assigned. please assign.";

// The three textures are made anew for each test. The source is 200 x 100, so an expected smaller
// texture can be worked out from it: half of it is 100 x 50.
class NoiseEffectTest : public EffectScene
{
protected:
    void SetUp() override
    {
        // The base scene is set up first. The names given to the textures are the ones that appear
        // in the recorded lines, as in "copy src -> dst".
        EffectScene::SetUp();
        source = NewTexture("src", 200, 100);
        destination = NewTexture("dst", 200, 100);
        noise = NewTexture("noise", 64, 64);
    }
    // Puts a grain effect with its shaders and texture on an eye of its own. The shader sizes
    // cover the passes the tests expect: 3 passes reach index 2, and 5 passes reach index 4.
    NoiseAndGrain* NewGrain()
    {
        auto* grain = AddEffect<NoiseAndGrain>(NewEye());
        grain->noiseShader = NewShader("Test/Grain", 3);
        grain->dx11NoiseShader = NewShader("Test/GrainCompute", 5);
        grain->noiseTexture = noise;
        return grain;
    }
    // The passes and blits of a frame, without the values set.
    template <class T>
    Lines Draws(T* effect)
    {
        Lines draws;
        // A search that may only match at position 0 is a test for a prefix, so a line that merely
        // contains "set " further on is kept.
        for (const std::string& line : Render(effect, source, destination))
            if (line.rfind("set ", 0) != 0 && line.rfind("material", 0) != 0)
                draws.push_back(line);
        return draws;
    }

    RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
    RenderTexture* noise = nullptr;
};

TEST_F(NoiseEffectTest, GrainWithoutANoiseTextureCopiesAndWarnsEveryFrame)
{
    NoiseAndGrain* grain = NewGrain();
    grain->noiseTexture = nullptr;
    // The warning is expected anew inside the loop, so an effect that warned once and then kept
    // quiet would fail on the second frame.
    for (int frame = 0; frame < 2; ++frame)
    {
        TestLog::ExpectWarning(kNoNoiseTexture);
        EXPECT_EQ(Draws(grain), (Lines{"copy src -> dst"}));
    }
    // The effect stays on, which is why the second frame comes to the same copy and warning.
    EXPECT_TRUE(grain->get_enabled());
}

TEST_F(NoiseEffectTest, GrainDrawsStraightOverThePictureOrThroughASmallerTextureForSoftness)
{
    NoiseAndGrain* grain = NewGrain();
    EXPECT_EQ(Draws(grain), (Lines{"active dst", "pass Test/Grain 0"}));
    // Softness 1 is kept at 0.99: the grain is drawn at 1 % of the source
    // (a little less: 1 - 0.99 in single precision is under 0.01, and the
    // sides are truncated).
    grain->softness = 1.0f;
    // 1000 and 500 times a little under 0.01 give 9.99 and 4.99, truncated to 9 x 4. The fixture's
    // 200 x 100 would come out as 1 x 0.
    source = NewTexture("src", 1000, 500);
    EXPECT_EQ(Draws(grain),
              (Lines{"temporary T1 9x4 depth 0 format 7", "active T1", "pass Test/Grain 2",
                     "blit src -> dst Test/Grain pass 1", "release T1"}));
    // The clamped softness is written back to the field, not only used for the frame.
    EXPECT_FLOAT_EQ(grain->softness, 0.99f);
    // The amounts are the intensities times the multiplier.
    grain->intensityMultiplier = 0.5f;
    // At a multiplier of 0.5 these amounts come from intensities of 0.5, 1 and 1. Softness is
    // still on, but only the lines that set the amounts are compared.
    EXPECT_EQ(Starting(Render(grain, source, destination), "set Test/Grain _NoiseAmount"),
              (Lines{"set Test/Grain _NoiseAmount (0.25, 0.5, 0.5, 0)"}));
}

TEST_F(NoiseEffectTest, TheComputeCapableGrainRunsOnlyWithTheComputeFlag)
{
    NoiseAndGrain* grain = NewGrain();
    grain->dx11Grain = true;
    grain->monochrome = true;
    // The flag alone is not enough: the first shader still draws, with its pass 0 although
    // monochrome is set.
    EXPECT_EQ(Draws(grain), (Lines{"active dst", "pass Test/Grain 0"}));
    GetGraphicsCaps().shaderLevel = 50;
    GetGraphicsCaps().supportsComputeShaders = true;
    // Once the capabilities are raised, the same effect object moves to the second shader on its
    // next frame, without being made again.
    EXPECT_EQ(Draws(grain), (Lines{"active dst", "pass Test/GrainCompute 1"}));
    grain->softness = 0.5f;
    // Softness 0.5 leaves 1 - 0.5 of each side, so 200 x 100 becomes 100 x 50. The soft picture is
    // combined by pass 4 here, where the first shader uses pass 1.
    EXPECT_EQ(Draws(grain), (Lines{"temporary T1 100x50 depth 0 format 7", "active T1",
                                   "pass Test/GrainCompute 3",
                                   "blit src -> dst Test/GrainCompute pass 4", "release T1"}));
}

class ScratchesTest : public NoiseEffectTest
{
protected:
    // The offsets' scales read the screen's size.
    void SetUp() override
    {
        // The textures and the scene come first, then the screen manager. TearDown undoes them in
        // the opposite order.
        NoiseEffectTest::SetUp();
        CreateScreenManager();
        GetScreenManager().SetScreenSize(640.0f, 960.0f);
    }
    void TearDown() override
    {
        ReleaseScreenManager();
        NoiseEffectTest::TearDown();
    }
    NoiseAndScratches* NewScratches()
    {
        auto* scratches = AddEffect<NoiseAndScratches>(NewEye());
        scratches->shaderRGB = NewShader("Test/Scratches", 1);
        scratches->shaderYUV = NewShader("Test/ScratchesColor", 1);
        scratches->grainTexture = noise;
        scratches->scratchTexture = noise;
        // Start comes after the shaders are assigned, because it switches off an effect that lacks
        // one, as the last case of the shader test shows.
        scratches->Start();
        return scratches;
    }
    // The scratch offsets of frames of 0.02 s from the seed.
    Lines Positions(NoiseAndScratches* scratches, uint32_t seed, int frames)
    {
        *GetGlobalRandomState() = MakeRandomState(seed);
        // The global random state has just been set from the seed, so the positions below depend
        // on the seed and on what the effect itself kept from earlier frames.
        Lines positions;
        for (int i = 0; i < frames; ++i)
        {
            // The time moves on before each render, so the first recorded frame already has 0.02 s
            // behind it.
            Frame(0.02);
            for (const std::string& line :
                 Starting(Render(scratches, source, destination), "set Test/Scratches"))
                if (line.find("_ScratchOffsetScale") != std::string::npos)
                    positions.push_back(line);
        }
        return positions;
    }
};

TEST_F(ScratchesTest, TheSameSeedGivesTheSamePositionsAndEachHoldsForAtMostTwoScratchFrames)
{
    NoiseAndScratches* scratches = NewScratches();
    scratches->scratchJitter = 0.0f;
    const Lines first = Positions(scratches, 1234u, 60);
    // The time left is kept in the effect. Without this reset the second run would start with the
    // remainder of the first one's last position, and its changes would fall on other frames.
    scratches->scratchTimeLeft = 0.0f;
    EXPECT_EQ(Positions(scratches, 1234u, 60), first);
    // At 10 scratch frames a second a position holds for 0.2 s at most:
    // ten frames of 0.02 s.
    int run = 1, longest = 1, changes = 0;
    for (size_t i = 1; i < first.size(); ++i)
    {
        // The positions A A B give runs of 1, 2 and 1, so one change and a longest run of 2. The
        // first position is not counted as a change.
        run = first[i] == first[i - 1] ? run + 1 : 1;
        changes += run == 1;
        longest = std::max(longest, run);
    }
    EXPECT_LE(longest, 10);
    // 60 frames held for at most ten each make at least six positions, and so at least five
    // changes.
    EXPECT_GE(changes, 5);
}

TEST_F(ScratchesTest, TheBasicShaderServesMonochromeAndStandsInForTheColourOne)
{
    NoiseAndScratches* scratches = NewScratches();
    EXPECT_EQ(Draws(scratches), (Lines{"blit src -> dst Test/Scratches pass -1"}));
    scratches->monochrome = false;
    EXPECT_EQ(Draws(scratches), (Lines{"blit src -> dst Test/ScratchesColor pass -1"}));

    auto* fallback = AddEffect<NoiseAndScratches>(NewEye());
    fallback->shaderRGB = NewShader("Test/Scratches", 1);
    // The false marks the shader as unsupported. It is assigned all the same, so Start keeps the
    // effect on and the drawing falls back to the basic shader even with monochrome off.
    fallback->shaderYUV = NewShader("Test/Unsupported", 1, false);
    fallback->grainTexture = fallback->scratchTexture = noise;
    fallback->monochrome = false;
    fallback->Start();
    EXPECT_TRUE(fallback->get_enabled());
    EXPECT_EQ(Draws(fallback), (Lines{"blit src -> dst Test/Scratches pass -1"}));

    // A missing shader switches the effect off at start.
    auto* bare = AddEffect<NoiseAndScratches>(NewEye());
    // The colour shader is left null here, which Start treats differently from one that is present
    // but unsupported.
    bare->shaderRGB = NewShader("Test/Scratches", 1);
    bare->Start();
    EXPECT_FALSE(bare->get_enabled());
}

// Parameters out of range are clamped and stored.
TEST_F(ScratchesTest, TheParametersAreClampedIntoTheirRanges)
{
    NoiseAndScratches* scratches = NewScratches();
    scratches->grainIntensityMax = 9.0f;
    scratches->scratchFPS = 0.0f;
    scratches->scratchJitter = -1.0f;
    scratches->grainSize = 100.0f;
    // Start has already run inside NewScratches, before these values were written, so it is the
    // render that clamps them. Each parameter is tried at one end of its range: 9 comes down to 5,
    // and 0 comes up to 1.
    Render(scratches, source, destination);
    EXPECT_EQ(scratches->grainIntensityMax, 5.0f);
    EXPECT_EQ(scratches->scratchFPS, 1.0f);
    EXPECT_EQ(scratches->scratchJitter, 0.0f);
    EXPECT_EQ(scratches->grainSize, 50.0f);
}
}  // namespace
}  // namespace EffectTests
