// The camera motion blur as its callback runs, against the recording
// surface: the clamps of the maximum velocity, the tile sizes, and the passes
// of each filter type.

#include <gtest/gtest.h>

#include <algorithm>

#include "Foundation/Threads/JobQueue.h"
#include "Game/ImageEffects/CameraMotionBlur.h"
#include "Game/ImageEffects/Tests/EffectTestScene.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"

namespace EffectTests
{
namespace
{
using namespace Game::ImageEffects;
using Lines = std::vector<std::string>;

// The temporaries' sizes and the blits, in order.
Lines Draws(const Lines& lines)
{
    // Cutting at " depth" leaves the size as the last word, as in "temporary T2 125x63", so a test
    // can read it from behind the last space. The set lines and releases are dropped.
    Lines draws;
    for (const std::string& line : lines)
        if (line.rfind("blit ", 0) == 0)
            draws.push_back(line);
        else if (line.rfind("temporary ", 0) == 0)
            draws.push_back(line.substr(0, line.find(" depth")));
    return draws;
}

// Uses a source of 1000x500, whose sides do not divide evenly by 7 or 3, so that the rounding of
// the tile and velocity sizes can be seen.
class CameraMotionBlurTest : public EffectScene
{
protected:
    void SetUp() override
    {
        EffectScene::SetUp();
        source = NewTexture("src", 1000, 500);
        destination = NewTexture("dst", 1000, 500);
    }
    // Start is called by hand after the shaders are assigned. The pass counts cover the highest
    // passes expected, 7 for the main shader and 2 for the compute one.
    CameraMotionBlur* NewBlur()
    {
        auto* blur = AddEffect<CameraMotionBlur>(NewEye());
        blur->shader = NewShader("Test/MotionBlur", 8);
        blur->dx11MotionBlurShader = NewShader("Test/MotionBlurCompute", 3);
        blur->Start();
        return blur;
    }

    RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
};

// The lower limit of 2 holds for the plain types too, as 0.5 becomes 2 with type 0. The upper
// limit of 10 applies to the reconstruction types, while type 1 keeps its 25. The result is
// written back to the field, so a large value is lost once a reconstruction type has run.
TEST_F(CameraMotionBlurTest, TheMaximumVelocityIsAtLeastTwoAndAtMostTheRadiusForReconstruction)
{
    CameraMotionBlur* blur = NewBlur();
    struct Case
    {
        int32_t filterType;
        float given, stored;
    };
    for (const Case& c : {Case{2, 1.0f, 2.0f}, Case{2, 25.0f, 10.0f}, Case{4, 25.0f, 10.0f},
                          Case{1, 25.0f, 25.0f}, Case{0, 0.5f, 2.0f},
                          // Type 3 without compute support falls back to type 2.
                          Case{3, 25.0f, 10.0f}})
    {
        SCOPED_TRACE(c.filterType);
        blur->filterType = c.filterType;
        blur->maxVelocity = c.given;
        Render(blur, source, destination);
        EXPECT_EQ(blur->maxVelocity, c.stored);
    }
}

TEST_F(CameraMotionBlurTest, TheTilesCoverTheVelocityInStepsOfTheMaximumVelocity)
{
    CameraMotionBlur* blur = NewBlur();
    blur->filterType = 1;
    struct Case
    {
        float maxVelocity;
        const char* tiles;
        const char* used;
    };
    for (const Case& c : {Case{8.0f, "125x63", "8"}, Case{7.0f, "143x72", "6"}})
    {
        SCOPED_TRACE(c.maxVelocity);
        blur->maxVelocity = c.maxVelocity;
        const Lines lines = Render(blur, source, destination);
        const Lines draws = Draws(lines);
        // Three temporaries and two blits. Type 1 takes the two tile textures but draws neither;
        // it writes the velocity with pass 0 and goes straight to pass 5.
        ASSERT_EQ(draws.size(), 5u);
        EXPECT_NE(draws[0].find(" 1000x500"), std::string::npos);
        EXPECT_EQ(draws[1].substr(draws[1].rfind(' ') + 1), c.tiles);
        EXPECT_EQ(draws[2].substr(draws[2].rfind(' ') + 1), c.tiles);
        EXPECT_EQ(draws[3].substr(0, 11), "blit src ->");
        EXPECT_NE(draws[3].find("Test/MotionBlur pass 0"), std::string::npos);
        EXPECT_EQ(draws[4], "blit src -> dst Test/MotionBlur pass 5");
        EXPECT_EQ(Starting(lines, "set Test/MotionBlur _MaxVelocity"),
                  (Lines{std::string("set Test/MotionBlur _MaxVelocity ") + c.used}));
    }
}

TEST_F(CameraMotionBlurTest, EachFilterTypeRunsItsPasses)
{
    CameraMotionBlur* blur = NewBlur();
    // Keeps the shader and pass of each blit and cuts off the texture names, which change from one
    // frame to the next. The same effect is used throughout, so the settings of one step stay
    // until the next one changes them.
    auto passes = [&]
    {
        Lines found;
        for (const std::string& line : Render(blur, source, destination))
            if (line.rfind("blit ", 0) == 0)
                found.push_back(line.substr(line.find("Test/")));
        return found;
    };
    blur->filterType = 2;
    EXPECT_EQ(passes(), (Lines{"Test/MotionBlur pass 0", "Test/MotionBlur pass 2",
                               "Test/MotionBlur pass 3", "Test/MotionBlur pass 4"}));
    // Type 4 is told apart from type 2 by its last pass, 7 instead of 4.
    blur->filterType = 4;
    EXPECT_EQ(passes().back(), "Test/MotionBlur pass 7");
    // Type 0 needs no velocity texture, so its single blit is the whole effect.
    blur->filterType = 0;
    EXPECT_EQ(passes(), (Lines{"Test/MotionBlur pass 6"}));
    // Show velocity draws the velocity whatever the type, written first for
    // types other than 0.
    blur->showVelocity = true;
    EXPECT_EQ(passes(), (Lines{"Test/MotionBlur pass 1"}));
    blur->filterType = 2;
    EXPECT_EQ(passes(), (Lines{"Test/MotionBlur pass 0", "Test/MotionBlur pass 1"}));
    blur->showVelocity = false;

    // With compute support type 3 runs the compute-capable material's passes.
    GetGraphicsCaps().shaderLevel = 50;
    // Both the shader level and the compute support are raised before type 3 is chosen; otherwise
    // it would run as type 2. The velocity still comes from the main material, and the three
    // passes after it move to the other one.
    GetGraphicsCaps().supportsComputeShaders = true;
    blur->filterType = 3;
    EXPECT_EQ(passes(), (Lines{"Test/MotionBlur pass 0", "Test/MotionBlurCompute pass 0",
                               "Test/MotionBlurCompute pass 1", "Test/MotionBlurCompute pass 2"}));
}

// The forward blur is the last component of _BlurDirection. The text after the last ", " is that
// component with its closing bracket, so "0)" means exactly zero.
TEST_F(CameraMotionBlurTest, TheCameraMotionFilterWithoutMovementScaleSendsNoForwardBlur)
{
    CameraMotionBlur* blur = NewBlur();
    blur->filterType = 0;
    blur->movementScale = 0.0f;
    const Lines set =
        Starting(Render(blur, source, destination), "set Test/MotionBlur _BlurDirection");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].substr(set[0].rfind(", ") + 2), "0)");
}

// Values below 1 are treated as 1 for the sizes, but the field keeps what was given, unlike the
// maximum velocity. Sizes round up: 1000 / 3 and 500 / 3 give 334x167.
TEST_F(CameraMotionBlurTest, AVelocityDownsampleBelowOneIsOne)
{
    CameraMotionBlur* blur = NewBlur();
    struct Case
    {
        int32_t downsample;
        const char* size;
    };
    for (const Case& c :
         {Case{0, "1000x500"}, Case{-3, "1000x500"}, Case{1, "1000x500"}, Case{3, "334x167"}})
    {
        SCOPED_TRACE(c.downsample);
        blur->velocityDownsample = c.downsample;
        const Lines temporaries = Starting(Render(blur, source, destination), "temporary");
        ASSERT_FALSE(temporaries.empty());
        // The first temporary is the velocity texture. The spaces around the size make it match as
        // a whole word and not as part of a longer number.
        EXPECT_NE(temporaries[0].find(std::string(" ") + c.size + " "), std::string::npos)
            << temporaries[0];
        EXPECT_EQ(blur->velocityDownsample, c.downsample);
    }
}
// Excluded layers are drawn again into the velocity by a hidden copy of the
// camera that clears nothing, made once and kept until the effect is off.
TEST_F(CameraMotionBlurTest, ExcludedLayersGetAHiddenCameraThatKeepsTheVelocity)
{
    CreateJobQueue(1);  // the hidden camera culls
    CameraMotionBlur* blur = NewBlur();
    blur->replacementClear = NewShader("Test/Clear", 1);
    // The bit of layer 8 alone. The hidden camera gets the same mask for culling, so it draws
    // nothing but the excluded layer.
    blur->excludeLayers = TavixEngine::LayerMask::op_Implicit(1 << 8);
    Render(blur, source, destination);
    ASSERT_TRUE(Alive(blur->tmpCam));
    auto* excluding = blur->tmpCam->GetComponent<TavixEngine::Camera>();
    EXPECT_EQ(blur->tmpCam->get_name()->ToUTF8(), "_Eye_MotionBlurExclusion");
    EXPECT_FALSE(excluding->get_enabled());
    // The camera draws into a velocity texture that is already filled, and a clear would wipe the
    // motion of the other layers.
    EXPECT_EQ(excluding->get_clearFlags(), TavixEngine::CameraClearFlags::Nothing);
    EXPECT_EQ(excluding->get_depthTextureMode(), TavixEngine::DepthTextureMode::None);
    EXPECT_EQ(excluding->get_cullingMask(), 1 << 8);
    // Kept apart from the field, so that the second frame can be shown to reuse the object and the
    // destroyed one can still be asked about after the effect is disabled.
    TavixEngine::GameObject* made = blur->tmpCam;
    Render(blur, source, destination);
    EXPECT_EQ(blur->tmpCam, made);
    blur->set_enabled(false);
    EXPECT_FALSE(Alive(made));
    DestroyJobQueue();
}
}  // namespace
}  // namespace EffectTests
