// The shadow values the render loops publish for a light: its fade vector
// and whether the soft filter may run.

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderLoops/SceneLighting.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// The tests write to the caps and the quality level directly, so the fixture copies the caps when
// it is built and writes the copy back when it ends. Without that, a flag switched off by one test
// would still be off in the tests that run after it.
class ShadowValuesTest : public CameraQualityScene
{
protected:
    ShadowValuesTest() : m_SavedCaps(GetGraphicsCaps()) {}
    ~ShadowValuesTest() override { GetGraphicsCaps() = m_SavedCaps; }

    GraphicsCaps m_SavedCaps;
};

TEST_F(ShadowValuesTest, FadeStartsAtFourFifthsOfTheSphereAndIsOffWithoutOne)
{
    Camera& camera = NewCamera();
    camera.SetFarClipPlane(300.0f);
    Vector4f fade;
    // A sphere radius of 0 takes the case without a fade: only the strength counts, and x = 1 -
    // 0.75 = 0.25.
    CalculateLightShadowFade(camera, fade, 0.75f, 100.0f, 0.0f);
    EXPECT_FLOAT_EQ(fade.x, 0.25f);
    EXPECT_TRUE(std::isinf(fade.y) && fade.y > 0.0f);
    EXPECT_EQ(fade.z, 0.0f);
    EXPECT_EQ(fade.w, 1.0f);

    // Here far / shadow distance is 300 / 100 = 3. The fade covers distances 80 to 100, so z = 1 /
    // 20 = 0.05 and w = -80 / 20 = -4.
    CalculateLightShadowFade(camera, fade, 1.0f, 100.0f, 100.0f);
    EXPECT_EQ(fade.x, 0.0f);
    EXPECT_FLOAT_EQ(fade.y, 3.0f);
    EXPECT_FLOAT_EQ(fade.z, 0.05f);
    EXPECT_FLOAT_EQ(fade.w, -4.0f);
    // Fully shadowed at distance 80, faded out at 100.
    EXPECT_NEAR(fade.z * 80.0f + fade.w, 0.0f, 1e-5f);
    EXPECT_NEAR(fade.z * 100.0f + fade.w, 1.0f, 1e-5f);
}

TEST_F(ShadowValuesTest, SoftFilterNeedsSoftShadowsADistanceAndTheDevice)
{
    // The first row is the one that passes, and each later row changes one input of it, so a
    // failure points at a single condition.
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
    // Each row makes at most one change to a setup that has everything. The lambdas capture
    // nothing, which lets them convert to the plain function pointer in the table.
    struct Case
    {
        const char* name;
        void (*change)(GraphicsCaps&, QualitySetting&);
        bool available;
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
        // The caps and the level keep what the previous row did to them, so the full setup is
        // written again before each change.
        caps.supportsRenderToTexture = caps.supportsRenderToCubemap = caps.supportsShadowMaps =
            true;
        caps.npotRenderTextureSupport = 1;
        Level().shadows = 1;
        Level().shadowDistance = 40.0f;
        c.change(caps, Level());
        EXPECT_EQ(ShadowsAvailable(false), c.available) << c.name;
        // The two expectations differ in the last row alone, where shadows are on but the distance
        // is 0.
        EXPECT_EQ(ShadowsAvailable(true), c.availableWithDistance) << c.name;
    }
}
}  // namespace
