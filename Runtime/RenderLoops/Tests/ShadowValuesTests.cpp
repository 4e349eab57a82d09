// The shadow values the render loops publish for a light: its keywords, its
// fade vector, whether the soft filter may run, the cascade values and the
// shadows collected on screen.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/RenderLoops/SceneLighting.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"

namespace
{
// Sets the global device capabilities and the current quality level, calls the functions that work
// out a light's shadow values, and reads the results back. Keywords are read from a
// ShaderGlobalState, built-in vectors and matrices from a recording device, and the fade vector
// from an output argument. Since the capabilities are shared by the whole process, the fixture
// copies them before a test body runs and puts them back afterwards. The quality level is edited
// through Level() of the base fixture.
class ShadowValuesTest : public CameraQualityScene
{
protected:
    ShadowValuesTest() : m_SavedCaps(GetGraphicsCaps()) {}
    ~ShadowValuesTest() override
    {
        // The screen shadow test makes its own camera current; the registry must not keep pointing
        // at it once the test is over. This destructor runs before the base fixture's, so the
        // scene is still there.
        GetRenderRegistry().SetCurrentCamera(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    GraphicsCaps m_SavedCaps;
};

// The shadow keywords that are on, by name.
std::vector<std::string> ShadowKeywords(const ShaderGlobalState& state)
{
    // The names stand in the order of the keyword constants, which the loop takes as eight
    // consecutive values from kKeywordShadowsOff. The result has the same order, so expected lists
    // must follow it too: CUBE before SOFT, DEPTH before NATIVE.
    static const char* const kNames[] = {"OFF",  "DEPTH",         "SCREEN", "CUBE",
                                         "SOFT", "SPLIT_SPHERES", "NATIVE", "SINGLE_CASCADE"};
    std::vector<std::string> on;
    for (int i = 0; i < 8; ++i)
        if (state.globalKeywords.IsEnabled(kKeywordShadowsOff + i))
            on.push_back(kNames[i]);
    return on;
}

TEST_F(ShadowValuesTest, KeywordsByLightTypeShadowTypeFitAndDevice)
{
    using Names = std::vector<std::string>;
    struct Case
    {
        const char* name;
        int lightType;
        int shadowType;
        bool screenSpace;
        // SOFT needs this as well as shadow type 2; a soft point light without it gets CUBE alone.
        bool softAllowed;
        // 1 is the stable fit, which adds SPLIT_SPHERES for a directional light; 0 is the close
        // fit.
        int projection;
        // Adds NATIVE for spot lights and for directional lights on screen, but not for point
        // lights.
        bool nativeShadowMaps;
        // With this on, a directional light on screen goes without NATIVE although the device has
        // native maps.
        bool cascadedShadows;
        Names keywords;
    } cases[] = {
        {"point", kLightPoint, 1, false, true, 0, true, false, {"CUBE"}},
        {"point, soft", kLightPoint, 2, false, true, 0, true, false, {"CUBE", "SOFT"}},
        {"point, soft not allowed", kLightPoint, 2, false, false, 0, true, false, {"CUBE"}},
        {"spot, native maps", kLightSpot, 1, false, false, 0, true, false, {"DEPTH", "NATIVE"}},
        {"spot, depth maps", kLightSpot, 1, false, false, 0, false, false, {"DEPTH"}},
        {"directional, stable fit",
         kLightDirectional,
         1,
         false,
         false,
         1,
         false,
         false,
         {"DEPTH", "SPLIT_SPHERES"}},
        {"directional, close fit", kLightDirectional, 1, false, false, 0, false, false, {"DEPTH"}},
        {"directional on screen, native without cascades",
         kLightDirectional,
         1,
         true,
         false,
         0,
         true,
         false,
         {"SCREEN", "NATIVE"}},
        {"directional on screen with cascades",
         kLightDirectional,
         1,
         true,
         false,
         1,
         true,
         true,
         {"SCREEN", "SPLIT_SPHERES"}},
    };
    // One state serves all rows, so a keyword that an earlier row left on would show up in a later
    // one.
    ShaderGlobalState state;
    for (const Case& c : cases)
    {
        Level().shadowProjection = c.projection;
        GetGraphicsCaps().supportsNativeShadowMaps = c.nativeShadowMaps;
        GetGraphicsCaps().supportsCascadedShadows = c.cascadedShadows;
        // Turning shadows off must clear what the row before had set and leave OFF alone; setting
        // the new keywords must then clear OFF.
        SetShadowsOffKeyword(state);
        EXPECT_EQ(ShadowKeywords(state), Names{"OFF"}) << c.name;
        SetShadowKeywords(state, c.lightType, c.shadowType, c.screenSpace, c.softAllowed);
        EXPECT_EQ(ShadowKeywords(state), c.keywords) << c.name;
    }
}

TEST_F(ShadowValuesTest, CascadeValuesScaleEachCascadeAgainstTheFirst)
{
    InstalledRecordingDevice device;
    ShadowCullData cullData;
    // Five distances bound four cascades: the first four are the near ends and the last four the
    // far ends, so 5, 15 and 30 appear in both vectors.
    const float splits[5] = {0.3f, 5.0f, 15.0f, 30.0f, 50.0f};
    for (int i = 0; i < 5; ++i)
        cullData.splitDistances[i] = splits[i];
    // The centre's x is the cascade's index and w is its radius, 4, 8, 12 and 16, which makes each
    // sphere recognisable in the published vectors.
    for (int i = 0; i < 4; ++i)
        cullData.cascadeSpheres[i] = Vector4f(float(i), 0.0f, 0.0f, float(i + 1) * 4.0f);
    Matrix4x4f worldToShadow[4];
    // Each published scale is the first cascade's divided by the cascade's own: 0.4 / 0.4 = 1, 0.4
    // / 0.2 = 2, 0.4 / 0.1 = 4 and 0.4 / 0.05 = 8.
    const float scales[4] = {0.4f, 0.2f, 0.1f, 0.05f};
    for (int i = 0; i < 4; ++i)
        worldToShadow[i].SetScale(Vector3f(scales[i], scales[i], scales[i]));
    ShaderGlobalState state;
    // Four has to come last, because the checks after the loop read what the last call left on the
    // device. Starting with one also shows that the single cascade keyword is switched off again.
    const int counts[] = {1, 2, 4};
    for (const int count : counts)
    {
        cullData.cascadeCount = count;
        SetCascadedShadowShaderParams(worldToShadow, cullData, state);
        EXPECT_EQ(state.globalKeywords.IsEnabled(kKeywordShadowsSingleCascade), count < 2) << count;
    }
    const Vector4f cascadeScales = device.GetBuiltinVector(kShaderVecShadowCascadeScales);
    EXPECT_FLOAT_EQ(cascadeScales.x, 1.0f);
    EXPECT_NEAR(cascadeScales.y, 2.0f, 1e-4f);
    EXPECT_NEAR(cascadeScales.z, 4.0f, 1e-4f);
    EXPECT_NEAR(cascadeScales.w, 8.0f, 1e-3f);
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecLightSplitsNear),
              Vector4f(0.3f, 5.0f, 15.0f, 30.0f));
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecLightSplitsFar),
              Vector4f(5.0f, 15.0f, 30.0f, 50.0f));
    // The w of each sphere is expected as it was given.
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecShadowSplitSqRadii),
              Vector4f(4.0f, 8.0f, 12.0f, 16.0f));
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecShadowSplitSpheres2),
              Vector4f(2.0f, 0.0f, 0.0f, 12.0f));
    // A tolerance of zero asks for the very matrix that was passed in for the fourth cascade.
    EXPECT_TRUE(
        device.GetBuiltinMatrix(kShaderMatWorld2Shadow3).ApproxEqual(worldToShadow[3], 0.0f));
}

TEST_F(ShadowValuesTest, ScreenShadowsAreCollectedIntoAClearedTextureOfTheCamerasSize)
{
    InstalledRecordingDevice device;
    ShaderAssetScope scope;
    // Gives the collecting step a shader to find under this name; one empty pass is enough for the
    // recording device.
    scope.Add("Shader \"Hidden/Internal-PrePassCollectShadows\" { SubShader { Pass { } } }");
    GraphicsCaps& caps = GetGraphicsCaps();
    // The texture to be made is 320 × 200, so the device must allow render textures whose sides
    // aren't powers of two.
    caps.supportsRenderToTexture = true;
    caps.maxRenderTargetSize = 4096;
    caps.npotRenderTextureSupport = 2;
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = true;
    // The close fit keeps SPLIT_SPHERES out, so SCREEN is the one keyword expected at the end.
    Level().shadowProjection = 0;
    GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 320.0f, 200.0f));
    Camera& camera = NewCamera();
    GetRenderRegistry().SetCurrentCamera(&camera);
    std::vector<GameObject*> lights;
    Light& light =
        NewLightObject(lights, kLightDirectional, Vector3f(0, 0, 0), Quaternionf::Identity());
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    // Counted before the map is borrowed, so that one more than this at the end means the map was
    // returned and the screen texture is still out.
    const size_t inUse = pool.GetInUseCount();
    RenderTexture* map = pool.GetTempBuffer(256, 256, kDepthBuffer16, kRTFormatDepth, 0,
                                            TempRenderTexturePool::kReadWriteLinear, 1);
    ASSERT_NE(map, nullptr);
    ShaderGlobalState state;
    // Drops the calls made during setup; the counts below belong to the collecting step alone.
    device.ClearCalls();
    // The call gives the map back to the pool itself, so the test must not release it again.
    RenderTexture* screen = CollectScreenSpaceShadows(camera, light, map, 1, state);
    ASSERT_NE(screen, nullptr);
    EXPECT_STREQ(screen->GetName(), "Screenspace ShadowMap");
    EXPECT_EQ(screen->GetWidth(), 320);
    EXPECT_EQ(screen->GetHeight(), 200);
    const RecordingGfxDevice::CallList clears = device.GetCalls("Clear");
    ASSERT_EQ(clears.size(), 1u);
    // Exactly one clear is expected, and the single batch of four vertices below covers the
    // target.
    EXPECT_STREQ(clears[0].c_str(), "Clear(1, {1, 0, 1, 0}, 1, 0)");
    EXPECT_EQ(device.GetCalls("ImmediateBegin").size(), 1u);
    EXPECT_EQ(device.GetCalls("ImmediateVertex").size(), 4u);
    // The map went back; the screen texture is the caller's.
    EXPECT_EQ(pool.GetInUseCount(), inUse + 1);
    EXPECT_EQ(ShadowKeywords(state), (std::vector<std::string>{"SCREEN"}));
    // The caller has to return the screen texture to the pool when done with it.
    pool.ReleaseTempBuffer(screen);
    // The pool's textures go while the device that made their surfaces lives.
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    pool.DestroyAllTextures();
    for (GameObject* gameObject : lights)
        DestroyObjectImmediate(gameObject);
}

TEST_F(ShadowValuesTest, FadeStartsAtFourFifthsOfTheSphereAndIsOffWithoutOne)
{
    Camera& camera = NewCamera();
    // The far plane shows in the second component, which is the far distance divided by the
    // sphere's radius: 300 / 100 = 3.
    camera.SetFarClipPlane(300.0f);
    Vector4f fade;
    // The last argument is the sphere's radius. At zero the division gives positive infinity, and
    // z = 0 with w = 1 makes the fade 1 at any distance.
    CalculateLightShadowFade(camera, fade, 0.75f, 100.0f, 0.0f);
    // One minus the shadow strength: 1 − 0.75 = 0.25.
    EXPECT_FLOAT_EQ(fade.x, 0.25f);
    EXPECT_TRUE(std::isinf(fade.y) && fade.y > 0.0f);
    EXPECT_EQ(fade.z, 0.0f);
    EXPECT_EQ(fade.w, 1.0f);

    CalculateLightShadowFade(camera, fade, 1.0f, 100.0f, 100.0f);
    EXPECT_EQ(fade.x, 0.0f);
    EXPECT_FLOAT_EQ(fade.y, 3.0f);
    // The fade runs over the last fifth of the radius, from 80 to 100, so z = 1 / 20 = 0.05 and w
    // = −80 / 20 = −4.
    EXPECT_FLOAT_EQ(fade.z, 0.05f);
    EXPECT_FLOAT_EQ(fade.w, -4.0f);
    // Fully shadowed at distance 80, faded out at 100.
    EXPECT_NEAR(fade.z * 80.0f + fade.w, 0.0f, 1e-5f);
    EXPECT_NEAR(fade.z * 100.0f + fade.w, 1.0f, 1e-5f);
}

TEST_F(ShadowValuesTest, SoftFilterNeedsSoftShadowsADistanceAndTheDevice)
{
    // The first row meets all three conditions and each later row breaks just one, so a failure
    // points to the condition at fault. All three are set again for each row.
    struct Case
    {
        const char* name;
        int shadows;
        float distance;
        bool excluded;
        bool allowed;
    } cases[] = {
        {"soft", 2, 50.0f, false, true},
        {"hard only", 1, 50.0f, false, false},
        {"no distance", 2, 0.0f, false, false},
        {"device without the filter", 2, 50.0f, true, false},
    };
    for (const Case& c : cases)
    {
        Level().shadows = c.shadows;
        Level().shadowDistance = c.distance;
        GetGraphicsCaps().excludesSoftShadowFilter = c.excluded;
        EXPECT_EQ(SoftShadowFilterAllowed(), c.allowed) << c.name;
    }
}
TEST_F(ShadowValuesTest, ShadowsNeedTheDeviceAndTheQualityLevel)
{
    struct Case
    {
        const char* name;
        // Applied to a device and level that allow shadows, so each row shows the effect of a
        // single missing thing.
        void (*change)(GraphicsCaps&, QualitySetting&);
        bool available;
        // The answer when the shadow distance is asked for too. It differs from the plain answer
        // in the last row alone, where the distance is zero.
        bool availableWithDistance;
    } cases[] = {
        {"everything there", [](GraphicsCaps&, QualitySetting&) {}, true, true},
        {"no render textures",
         [](GraphicsCaps& caps, QualitySetting&) { caps.supportsRenderToTexture = false; }, false,
         false},
        {"no cube targets",
         [](GraphicsCaps& caps, QualitySetting&) { caps.supportsRenderToCubemap = false; }, false,
         false},
        {"no shadow maps",
         [](GraphicsCaps& caps, QualitySetting&) { caps.supportsShadowMaps = false; }, false,
         false},
        {"power-of-two render textures only",
         [](GraphicsCaps& caps, QualitySetting&) { caps.npotRenderTextureSupport = 0; }, false,
         false},
        {"shadows off", [](GraphicsCaps&, QualitySetting& level) { level.shadows = 0; }, false,
         false},
        {"no distance", [](GraphicsCaps&, QualitySetting& level) { level.shadowDistance = 0.0f; },
         true, false},
    };
    for (const Case& c : cases)
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        // Capabilities and level outlive a row, so whatever the previous row switched off must be
        // switched on again before the next change.
        caps.supportsRenderToTexture = caps.supportsRenderToCubemap = caps.supportsShadowMaps =
            true;
        // A support level of 1 is enough here; 0 turns shadows off.
        caps.npotRenderTextureSupport = 1;
        // Hard shadows alone count as shadows being on.
        Level().shadows = 1;
        Level().shadowDistance = 40.0f;
        c.change(caps, Level());
        EXPECT_EQ(ShadowsAvailable(false), c.available) << c.name;
        EXPECT_EQ(ShadowsAvailable(true), c.availableWithDistance) << c.name;
    }
}
}  // namespace
