// The single-pass effects as their callbacks run: the pass sequence, the
// values each sets, the temporaries (all given back) and the materials
// (made in the first frame only), against a recording surface.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Game/ImageEffects/CameraEffects.h"
#include "Game/ImageEffects/EffectUtilities.h"
#include "Game/ImageEffects/ScreenEffects.h"
#include "Game/ImageEffects/Tests/EffectTestScene.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Mesh.h"
#include "ScriptInterface/ScriptingAPI/Shader.h"

namespace EffectTests
{
namespace
{
using namespace Game::ImageEffects;
using Lines = std::vector<std::string>;

// Shared setup for the tests below. Each one adds an effect to a new camera object, gives it test
// shaders, calls Render and compares the returned lines with the exact text expected. The order of
// the lines is part of the check, so swapping two harmless calls in an effect also fails a test.
class EffectPassTest : public EffectScene
{
protected:
    void SetUp() override
    {
        EffectScene::SetUp();
        // Both textures are 64x32. The sizes and offsets expected below follow from this: half
        // size is 32x16, quarter size is 16x8, and the aspect is 2.
        source = NewTexture("src", 64, 32);
        destination = NewTexture("dst", 64, 32);
    }

    // The frame's lines, then a second frame's, which must make no material.
    template <class T>
    Lines TwoFrames(T* effect)
    {
        Lines first = Render(effect, source, destination);
        // Read between the two frames, so the check covers only what the second frame makes.
        const int made = surface.materialsMade;
        Lines second = Render(effect, source, destination);
        EXPECT_EQ(surface.materialsMade, made) << "a material was made after the first frame";
        // Apart from the lines for new materials, both frames must be equally long. Only the
        // counts are compared, since a temporary can carry another number in the second frame,
        // such as T2 in place of T1.
        EXPECT_EQ(first.size() - std::count_if(first.begin(), first.end(),
                                               [](const std::string& line)
                                               { return line.rfind("material ", 0) == 0; }),
                  second.size());
        // Callers compare the second frame, which holds no material lines.
        return second;
    }

    RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
};

TEST_F(EffectPassTest, EdgeDetectionSetsItsValuesAndDrawsThePassOfItsMode)
{
    auto* effect = AddEffect<EdgeDetection>(NewEye());
    effect->edgeDetectShader = NewShader("Test/Edges", 4);
    effect->edgesOnly = 0.5f;
    // The mode is left at its default here, and the pass number in the last line is that mode. The
    // value set above, 0.5, arrives as _BgFade.
    EXPECT_EQ(TwoFrames(effect),
              (Lines{"set Test/Edges _Sensitivity (1, 1, 1, 1)", "set Test/Edges _BgFade 0.5",
                     "set Test/Edges _SampleDistance 1", "set Test/Edges _BgColor (1, 1, 1, 1)",
                     "set Test/Edges _Exponent 1", "set Test/Edges _Threshold 0.2",
                     "blit src -> dst Test/Edges pass 3"}));
}

TEST_F(EffectPassTest, EdgeDetectionAddsTheCameraBitsOfANewModeAndNeverRemovesThem)
{
    GameObject& eye = NewEye();
    auto* effect = AddEffect<EdgeDetection>(eye);
    effect->edgeDetectShader = NewShader("Test/Edges", 4);
    effect->mode = 2;
    effect->Start();
    // Cleared after Start, so the bits read below are only those that the following frames add.
    CameraOf(eye)->SetDepthTextureMode(0);
    Render(effect, source, destination);
    EXPECT_EQ(CameraOf(eye)->GetDepthTextureMode(), 1);  // the base's depth request
    effect->mode = 0;
    Render(effect, source, destination);
    // Mode 0 adds its bits to those already there, 1 becoming 3. Going back to mode 2 below leaves
    // 3, because bits are only ever added.
    EXPECT_EQ(CameraOf(eye)->GetDepthTextureMode(), 3);
    effect->mode = 2;
    Render(effect, source, destination);
    EXPECT_EQ(CameraOf(eye)->GetDepthTextureMode(), 3);
}

// A stored mode outside the shader's passes still reaches the blit as it is;
// the blit reports it and the frame shows the source.
TEST_F(EffectPassTest, AModeOutsideTheShadersPassesCopiesTheSourceAfterTheBlitsReport)
{
    // The shader has passes 0 to 3, and -1 stands for all of them. So 4 is the first number too
    // high and -2 the first too low.
    for (int32_t mode : {4, -2})
    {
        SCOPED_TRACE(mode);
        GameObject& eye = NewEye();
        CameraOf(eye)->SetDepthTextureMode(0);
        auto* effect = AddEffect<EdgeDetection>(eye);
        // The mode is part of the shader's name, so the error and the lines of each round can be
        // told apart.
        effect->edgeDetectShader = NewShader("Test/Edges" + std::to_string(mode), 4);
        effect->mode = mode;
        effect->Start();
        effect->OnEnable();
        // The expected error has to be announced before the frame that logs it.
        TestLog::ExpectError("Invalid pass number (" + std::to_string(mode) +
                             ") for Graphics.Blit. Material=Test/Edges" + std::to_string(mode) +
                             ", npasses=4");
        const Lines lines = Render(effect, source, destination);
        // Stops the test before the index size - 2 could wrap around on a shorter list.
        ASSERT_GE(lines.size(), 2u);
        // The rejected blit is recorded with its pass number unchanged, and the plain copy follows
        // as the last line. The pass is therefore neither clamped nor replaced on the way to the
        // blit.
        EXPECT_EQ(lines[lines.size() - 2], "blit src -> dst Test/Edges" + std::to_string(mode) +
                                               " pass " + std::to_string(mode));
        EXPECT_EQ(lines.back(), "copy src -> dst");
        EXPECT_EQ(CameraOf(eye)->GetDepthTextureMode(), 1);  // no bit of its own
    }

    auto* overlay = AddEffect<ScreenOverlay>(NewEye());
    overlay->overlayShader = NewShader("Test/Overlay", 5);
    // The overlay's five passes are 0 to 4, so 7 is out of range in the same way.
    overlay->blendMode = 7;
    TestLog::ExpectError("Invalid pass number (7) for Graphics.Blit. Material=Test/Overlay, "
                         "npasses=5");
    EXPECT_EQ(Render(overlay, source, destination).back(), "copy src -> dst");
}

TEST_F(EffectPassTest, FisheyeCorrectsItsStrengthForTheAspect)
{
    auto* effect = AddEffect<Fisheye>(NewEye());
    effect->fishEyeShader = NewShader("Test/Fisheye", 1);
    RenderTexture* wide = NewTexture("wide", 1280, 720);
    // The first frame also records the making of the material. Its lines are dropped so that the
    // second can be compared whole.
    Render(effect, wide, destination);
    const Lines lines = Render(effect, wide, destination);
    // The horizontal strength is the vertical one times the aspect: 0.0078125 x 1280 / 720 =
    // 0.0138889. Both values are sent twice, as xy and again as zw.
    EXPECT_EQ(lines, (Lines{"set Test/Fisheye _FisheyeIntensity (0.0138889, 0.0078125, "
                            "0.0138889, 0.0078125)",
                            "blit wide -> dst Test/Fisheye pass -1"}));
}

TEST_F(EffectPassTest, TwirlAndVortexRotateAroundTheirCentreMirroredOnAFlippedSource)
{
    auto* twirl = AddEffect<Twirl>(NewEye());
    twirl->shader = NewShader("Test/Twirl", 1);
    twirl->center = TavixEngine::Vector2{0.25f, 0.25f};
    const Lines lines = Render(twirl, source, destination);
    // The checks below index the lines directly, so a wrong count has to stop the test here. This
    // is a first frame, hence the material at index 0.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "material Test/Twirl");
    // A turn of 50 degrees about z.
    const float c = std::cos(50.0f * kDegreesToRadians), s = std::sin(50.0f * kDegreesToRadians);
    char rotation[200];
    // The expected text is built with %g from the same cosine and sine, about 0.642788 and
    // 0.766044. The matrix is written row by row, so the first row holds c and -s and the second s
    // and c.
    std::snprintf(rotation, sizeof rotation,
                  "set Test/Twirl _RotationMatrix (%g, %g, 0, 0) (%g, %g, 0, 0) (0, 0, 1, 0) "
                  "(0, 0, 0, 1)",
                  double(c), double(-s), double(s), double(c));
    EXPECT_EQ(lines[1], rotation);
    EXPECT_EQ(lines[2], "set Test/Twirl _CenterRadius (0.25, 0.25, 0.3, 0.3)");
    // The angle is sent in radians: 50 degrees x pi / 180 = 0.872665.
    EXPECT_EQ(lines[3], "set Test/Twirl _Angle 0.872665");
    EXPECT_EQ(lines[4], "blit src -> dst Test/Twirl pass -1");

    auto* vortex = AddEffect<Vortex>(NewEye());
    vortex->shader = NewShader("Test/Vortex", 1);
    // Index 2 again, after the lines for the material and the rotation matrix.
    EXPECT_EQ(Render(vortex, source, destination)[2],
              "set Test/Vortex _CenterRadius (0.5, 0.5, 0.4, 0.4)");

    // The flipped case, straight through the utility.
    auto* material = New<Material>(NewShader("Test/Distort", 1));
    // Empties the recording, so that the lines taken below start with those of RenderDistortion
    // itself.
    surface.Take();
    RenderTexture* flipped = NewTexture("flipped", 16, 16);
    ImageEffectUtility::RenderDistortion(material, flipped, destination, 30.0f,
                                         TavixEngine::Vector2{0.5f, 0.2f},
                                         TavixEngine::Vector2{0.1f, 0.1f});
    const Lines upright = surface.Take();
    EXPECT_EQ(upright[1], "set Test/Distort _CenterRadius (0.5, 0.2, 0.1, 0.1)");
    // 30 degrees in radians. The material and its angle come straight from the caller here, with
    // no effect component involved.
    EXPECT_EQ(upright[2], "set Test/Distort _Angle 0.523599");
    // The test made this material itself, so no effect will destroy it.
    TavixEngine::Object::DestroyImmediate(material);
}

TEST_F(EffectPassTest, GlobalFogSendsItsCornerRaysAndTheScenesFog)
{
    GameObject& eye = NewEye();
    ::Camera& camera = *CameraOf(eye);
    // With a field of view of 90 degrees the half height equals the distance, as tan 45 = 1. An
    // aspect of 1 makes the half width the same, which gives round numbers for the corners at the
    // far plane.
    camera.SetFieldOfView(90.0f);
    camera.SetNearClipPlane(1.0f);
    camera.SetFarClipPlane(10.0f);
    camera.SetAspect(1.0f);
    auto* fog = AddEffect<GlobalFog>(eye);
    fog->fogShader = NewShader("Test/Fog", 3);
    fog->startDistance = -3.0f;  // as 0
    fog->height = 2.0f;          // the camera at 0 is below it
    // A first frame, so index 0 is the material and the fog's values start at 1. In the next test,
    // where the material already exists, the same values sit one index lower.
    const Lines lines = Render(fog, source, destination);
    // The corner rays reach the far plane's corners: (+-10, +-10, 10).
    EXPECT_EQ(lines[1], "set Test/Fog _FrustumCornersWS (-10, 10, 10, 0) (10, 10, 10, 0) "
                        "(10, -10, 10, 0) (-10, -10, 10, 0)");
    EXPECT_EQ(lines[2], "set Test/Fog _CameraWS (0, 0, 0, 0)");
    // The first value is the fog's height and the second the camera's height above it, 0 - 2 = -2.
    // The third is 1 for a camera below the top and 0 for one above it.
    EXPECT_EQ(lines[3], "set Test/Fog _HeightParams (2, -2, 1, 1)");
    // The start distance is raised from -3 to 0 and then sent negated, which prints as -0.
    EXPECT_EQ(lines[4], "set Test/Fog _DistanceParams (-0, 0, 0, 0)");
    // The end of the frame is checked from the back. The fog is not drawn by a blit: the target is
    // made active, the source is bound as _MainTex and the pass is then drawn.
    EXPECT_EQ(lines[lines.size() - 3], "active dst");
    EXPECT_EQ(lines[lines.size() - 2], "set Test/Fog _MainTex src");
    EXPECT_EQ(lines.back(), "pass Test/Fog 0");

    struct Case
    {
        bool distance, height;
        const char* last;
    };
    // With both kinds of fog on, the frame above drew pass 0. Distance fog alone takes pass 1,
    // height fog alone pass 2, and with neither the source is only copied.
    for (const Case& c :
         {Case{true, false, "pass Test/Fog 1"}, Case{false, true, "pass Test/Fog 2"},
          Case{false, false, "copy src -> dst"}})
    {
        fog->distanceFog = c.distance;
        fog->heightFog = c.height;
        EXPECT_EQ(Render(fog, source, destination).back(), c.last);
    }
}
TEST_F(EffectPassTest, GlobalFogTurnsTheScenesFogIntoItsTerms)
{
    struct Case
    {
        int mode;
        float density, start, end;
        const char* terms;
    };
    // The first two terms grow with the density: 1 gives 1.20112 and 0.5 gives half of it,
    // 0.600561. For the range 2 to 12 the linear terms are -1 / 10 = -0.1 and 12 / 10 = 1.2. Mode
    // 2 is not linear, so its last two terms stay 0 although the same range is set.
    const Case cases[] = {
        // Linear: -1 / (end - start) and end / (end - start).
        {1, 0.5f, 2.0f, 12.0f, "(0.600561, 0.721348, -0.1, 1.2)"},
        // Start equal to end within 0.0001: no linear terms.
        {1, 0.5f, 5.0f, 5.00005f, "(0.600561, 0.721348, -0, 0)"},
        {2, 1.0f, 2.0f, 12.0f, "(1.20112, 1.4427, 0, 0)"},
    };
    // Kept so that the slot can be given back its earlier manager at the end. The inner block
    // makes sure the scoped settings are gone before that happens.
    Object* previous = GetManagerPtrFromContext(kRenderSettingsSlot);
    {
        ScopedManager<::RenderSettings> settings(kRenderSettingsSlot);
        GameObject& eye = NewEye();
        // The fog's height is left at its default of 1, so a camera at 3 is 2 above it, the second
        // value of _HeightParams below.
        CameraOf(eye)->GetGameObject().GetTransform()->SetPosition(Vector3f(0.0f, 3.0f, 0.0f));
        auto* fog = AddEffect<GlobalFog>(eye);
        fog->fogShader = NewShader("Test/Fog", 3);
        fog->useRadialDistance = true;
        Render(fog, source, destination);  // makes the material
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.terms);
            // The settings change between frames while the effect and its material stay the same,
            // so each frame has to read the scene's fog anew.
            settings->m_FogMode = c.mode;
            settings->m_FogDensity = c.density;
            settings->m_LinearFogStart = c.start;
            settings->m_LinearFogEnd = c.end;
            const Lines lines = Render(fog, source, destination);
            // Above the fog's top: k = 0.
            EXPECT_EQ(lines[2], "set Test/Fog _HeightParams (1, 2, 0, 1)");
            EXPECT_EQ(lines[4], std::string("set Test/Fog _SceneFogParams ") + c.terms);
            // The second value is 1 because useRadialDistance is set above.
            EXPECT_EQ(lines[5],
                      "set Test/Fog _SceneFogMode (" + std::to_string(c.mode) + ", 1, 0, 0)");
        }
    }
    SetManagerInContext(kRenderSettingsSlot, previous);
}

TEST_F(EffectPassTest, TheToneEffectsBlitEveryPassOfTheirMaterial)
{
    auto* grey = AddEffect<Grayscale>(NewEye());
    grey->shader = NewShader("Test/Grey", 1);
    grey->textureRamp = NewTexture("ramp", 256, 1);
    grey->rampOffset = -0.25f;
    // Pass -1 draws every pass of the material. The negative ramp offset is sent as it is, without
    // clamping.
    EXPECT_EQ(TwoFrames(grey),
              (Lines{"set Test/Grey _RampTex ramp", "set Test/Grey _RampOffset -0.25",
                     "blit src -> dst Test/Grey pass -1"}));
    auto* sepia = AddEffect<SepiaTone>(NewEye());
    sepia->shader = NewShader("Test/Sepia", 1);
    EXPECT_EQ(TwoFrames(sepia), (Lines{"blit src -> dst Test/Sepia pass -1"}));
}

TEST_F(EffectPassTest, TheOverlayBlendsThroughThePassOfItsBlendMode)
{
    auto* overlay = AddEffect<ScreenOverlay>(NewEye());
    overlay->overlayShader = NewShader("Test/Overlay", 5);
    overlay->blendMode = 1;
    overlay->intensity = 0.5f;
    // The blend mode is used directly as the pass number. No overlay texture is assigned, and it
    // is still sent, as null, with an identity transform for its coordinates.
    EXPECT_EQ(
        TwoFrames(overlay),
        (Lines{"set Test/Overlay _UV_Transform (1, 0, 0, 1)", "set Test/Overlay _Intensity 0.5",
               "set Test/Overlay _Overlay null", "blit src -> dst Test/Overlay pass 1"}));
}

TEST_F(EffectPassTest, TheMotionBlurAccumulatesInATextureOfItsOwnUntilTheSizeChanges)
{
    auto* blur = AddEffect<MotionBlur>(NewEye());
    blur->shader = NewShader("Test/Accum", 1);
    blur->blurAmount = 0.0f;
    const Lines first = Render(blur, source, destination);
    // The accumulation texture is made and filled from the source before anything is blended, so
    // the first frame has a valid history. _AccumOrig is 1 minus the blur amount, here 1 - 0. The
    // result is gathered in RT1 and only then copied to the destination.
    EXPECT_EQ(first,
              (Lines{"texture RT1 64x32 depth 0", "copy src -> RT1", "material Test/Accum",
                     "set Test/Accum _MainTex RT1", "set Test/Accum _AccumOrig 1", "restore RT1",
                     "blit src -> RT1 Test/Accum pass -1", "copy RT1 -> dst"}));
    EXPECT_EQ(ScriptingObjectGetEnginePtr(blur->accumTexture)->GetHideFlags(), 61);

    // Clamped and stored; the history is kept at the same size.
    blur->blurAmount = -1.0f;
    blur->extraBlur = true;
    const Lines second = Render(blur, source, destination);
    EXPECT_EQ(blur->blurAmount, 0.0f);
    // No texture line appears, so RT1 is reused. The extra blur copies it down to a quarter of its
    // size, 64x32 to 16x8, and back up before the new frame is blended in.
    EXPECT_EQ(second, (Lines{"temporary T1 16x8 depth 0 format 7", "restore RT1", "copy RT1 -> T1",
                             "copy T1 -> RT1", "release T1", "set Test/Accum _MainTex RT1",
                             "set Test/Accum _AccumOrig 1", "restore RT1",
                             "blit src -> RT1 Test/Accum pass -1", "copy RT1 -> dst"}));
    blur->blurAmount = 5.0f;
    blur->extraBlur = false;
    Render(blur, source, destination);
    // The upper limit. Since _AccumOrig is 1 minus this amount, the current frame always keeps a
    // weight of at least 0.08.
    EXPECT_FLOAT_EQ(blur->blurAmount, 0.92f);

    // A new size starts again from the current frame.
    RenderTexture* larger = NewTexture("larger", 128, 64);
    const Lines resized = Render(blur, larger, destination);
    // Only the start is compared: a new texture of the source's size, seeded by a copy. The
    // blending after it is covered by the first frame above.
    EXPECT_EQ(Lines(resized.begin(), resized.begin() + 2),
              (Lines{"texture RT2 128x64 depth 0", "copy larger -> RT2"}));

    // Remembered before disabling, so the check does not depend on what the effect leaves in its
    // field.
    RenderTexture* accumulation = blur->accumTexture;
    blur->set_enabled(false);
    EXPECT_FALSE(Alive(accumulation));
    EXPECT_FALSE(Alive(blur->material));
}

TEST_F(EffectPassTest, TiltShiftPicksItsPassFromQualityAndMode)
{
    struct Case
    {
        int32_t quality, mode;
        int32_t pass;
    };
    auto* tilt = AddEffect<TiltShift>(NewEye());
    tilt->tiltShiftShader = NewShader("Test/Tilt", 7);
    // The pass is twice the quality, plus one for a mode other than 0: quality 2 with mode 1 gives
    // 2 x 2 + 1 = 5. Mode 3 adds one just as mode 1 does, so quality 1 gives 3.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 2}, Case{2, 1, 5}, Case{1, 3, 3}})
    {
        SCOPED_TRACE(c.pass);
        tilt->quality = c.quality;
        tilt->mode = c.mode;
        EXPECT_EQ(Render(tilt, source, destination).back(),
                  "blit src -> dst Test/Tilt pass " + std::to_string(c.pass));
    }

    tilt->quality = 1;
    tilt->mode = 0;
    tilt->maxBlurSize = -2.0f;
    tilt->blurArea = -1.0f;
    tilt->downsample = 1;
    // A negative blur size is raised to 0, while a negative area is sent unchanged. A downsample
    // of 1 halves both sides, 64x32 to 32x16. The blur is then drawn into that temporary, and pass
    // 6 combines it with the source. T1 is released only after that last blit has read it.
    EXPECT_EQ(
        Render(tilt, source, destination),
        (Lines{"set Test/Tilt _BlurSize 0", "set Test/Tilt _BlurArea -1",
               "temporary T1 32x16 depth 0 format 0", "blit src -> T1 Test/Tilt pass 2",
               "set Test/Tilt _Blurred T1", "blit src -> dst Test/Tilt pass 6", "release T1"}));
}

TEST_F(EffectPassTest, TheVignetteRunsItsPrepassOnlyWithIntensityOrBlur)
{
    auto* effect = AddEffect<VignetteAndChromaticAberration>(NewEye());
    effect->vignetteShader = NewShader("Test/Vignette", 1);
    effect->separableBlurShader = NewShader("Test/Blur", 1);
    effect->chromAberrationShader = NewShader("Test/Aberration", 3);
    const Lines aberration = {
        "set Test/Aberration _ChromaticAberration 0.2", "set Test/Aberration _AxialAberration 0.5",
        "set Test/Aberration _BlurDistance (-2.5, 2.5, 0, 0)", "set Test/Aberration _Luminance 4"};

    // The second frame's temporary is T2; the source's format is the
    // device's default.
    Lines expected = {"temporary T2 64x32 depth 0 format 0", "set Test/Vignette _Intensity 0.375",
                      "set Test/Vignette _Blur 0", "set Test/Vignette _VignetteTex null",
                      "blit src -> T2 Test/Vignette pass 0"};
    expected.insert(expected.end(), aberration.begin(), aberration.end());
    // Mode 0 draws the aberration's pass 1 from the vignette's result. The blur's temporary was
    // not needed, yet its release is still called, with null.
    expected.insert(expected.end(),
                    {"blit T2 -> dst Test/Aberration pass 1", "release T2", "release null"});
    EXPECT_EQ(TwoFrames(effect), expected);

    // With neither intensity nor blur there is no prepass: the aberration reads the source itself,
    // and both releases get null. Mode 1 draws pass 2.
    effect->intensity = 0.0f;
    effect->mode = 1;
    expected = aberration;
    expected.insert(expected.end(),
                    {"blit src -> dst Test/Aberration pass 2", "release null", "release null"});
    EXPECT_EQ(Render(effect, source, destination), expected);

    // The blur: a half-size copy through the aberration's pass 0, then two
    // rounds of vertical and horizontal blurs.
    effect->blur = 1.0f;
    const Lines blurred = Render(effect, source, destination);
    // The numbering of temporaries goes on from the earlier frames. Two frames took T1 and T2 and
    // the one without a prepass took none, so this one starts at T3.
    EXPECT_EQ(Lines(blurred.begin(), blurred.begin() + 4),
              (Lines{"temporary T3 64x32 depth 0 format 0", "temporary T4 32x16 depth 0 format 0",
                     "blit src -> T4 Test/Aberration pass 0",
                     "set Test/Blur _Offsets (0, 0.00146484, 0, 0)"}));
    // Render has already taken the recorded lines from the surface, which is why the blurs are
    // counted in the returned list.
    EXPECT_EQ(surface.Lines("set Test/Blur").size(), 0u);
    int blurs = 0;
    for (const std::string& line : blurred)
        blurs += line.find("Test/Blur pass -1") != std::string::npos;
    EXPECT_EQ(blurs, 4);
    // The horizontal offset is half the vertical one, 0.00146484 / 2 = 0.000732422. Dividing by
    // the aspect of 2 keeps the blur equally wide on the screen in both directions.
    EXPECT_NE(
        std::find(blurred.begin(), blurred.end(), "set Test/Blur _Offsets (0.000732422, 0, 0, 0)"),
        blurred.end());
}

TEST_F(EffectPassTest, ALuminanceDependencyOfZeroSendsInfinity)
{
    auto* effect = AddEffect<VignetteAndChromaticAberration>(NewEye());
    effect->vignetteShader = NewShader("Test/Vignette", 1);
    effect->separableBlurShader = NewShader("Test/Blur", 1);
    effect->chromAberrationShader = NewShader("Test/Aberration", 3);
    effect->luminanceDependency = 0.0f;
    const Lines lines = Render(effect, source, destination);
    // The factor grows without bound as the dependency falls to 0, and the infinity is sent to the
    // shader as it is, neither clamped nor skipped.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "set Test/Aberration _Luminance inf"),
              lines.end());
}

TEST_F(EffectPassTest, GridBatchesSplitIntoMeshesOfAtMostTheirCellCount)
{
    // 1920 x 1080 = 2073600 cells, and 2073600 / 10833 is a little over 191, so 192 meshes are
    // needed. The first 191 hold 2069103 cells, which leaves 4497 for the last, at index 191.
    EXPECT_EQ(BatchMeshCount(1920 * 1080, QuadMeshBatch::kQuadsPerMesh), 192);
    EXPECT_EQ(BatchMeshCells(1920 * 1080, QuadMeshBatch::kQuadsPerMesh, 191), 4497);
    EXPECT_EQ(BatchMeshCells(1920 * 1080, QuadMeshBatch::kQuadsPerMesh, 0), 10833);
    // Exactly one full mesh, then one triangle more, which needs a second. No cells at all give no
    // mesh.
    EXPECT_EQ(BatchMeshCount(21666, TriangleMeshBatch::kTrianglesPerMesh), 1);
    EXPECT_EQ(BatchMeshCount(21667, TriangleMeshBatch::kTrianglesPerMesh), 2);
    EXPECT_EQ(BatchMeshCount(0, QuadMeshBatch::kQuadsPerMesh), 0);

    // Built once for a cell count: another shape of the same count is the cache.
    auto* meshes = QuadMeshBatch::GetMeshes(100, 200);
    ASSERT_EQ(meshes->get_Length(), 2);
    EXPECT_TRUE(QuadMeshBatch::HasMeshes());
    EXPECT_EQ((*meshes)[0]->get_vertices()->get_Length(), 4 * 10833);
    EXPECT_EQ((*meshes)[1]->get_vertices()->get_Length(), 4 * (20000 - 10833));
    // Cell 101 of a 100-wide grid: x = 1/100, y = 1/200 in clip space.
    const TavixEngine::Vector3 corner = (*(*meshes)[0]->get_vertices())[4 * 101];
    EXPECT_FLOAT_EQ(corner.x, 2.0f * 0.01f - 1.0f);
    EXPECT_FLOAT_EQ(corner.y, 2.0f * 0.005f - 1.0f);
    EXPECT_EQ(QuadMeshBatch::GetMeshes(200, 100), meshes);
    QuadMeshBatch::Cleanup();
    EXPECT_FALSE(QuadMeshBatch::HasMeshes());
    // Read through the array fetched before the cleanup, to show that the mesh itself was
    // destroyed and not just dropped from the cache.
    EXPECT_FALSE(Alive((*meshes)[0]));

    auto* triangles = TriangleMeshBatch::GetMeshes(10, 10);
    ASSERT_EQ(triangles->get_Length(), 1);
    // 10 x 10 cells with three vertices each.
    EXPECT_EQ((*triangles)[0]->get_vertices()->get_Length(), 300);
    // The cache belongs to the class and not to a test's object, so it would otherwise last beyond
    // this test.
    TriangleMeshBatch::Cleanup();
}
}  // namespace
}  // namespace EffectTests
