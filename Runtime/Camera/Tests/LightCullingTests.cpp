// A camera's light cull: which lights it collects, the main directional light,
// the frustum test with its fading band, the rectangles on screen and the
// order of the records, whatever the job ranges, and the lights the occlusion
// module hides.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/Camera/Tests/ScriptedUmbra.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// A camera at the origin looking down +z (fov 60, near 0.3, far 100) and
// lights on game objects of their own.
class LightCullingTest : public CameraScene
{
protected:
    // Creates the light registry only if none exists yet, and m_MadeRegistry records that, so the
    // destructor destroys just a registry this fixture made and leaves one that was there before.
    LightCullingTest()
    {
        if (GetLightRegistryPtr() == nullptr)
        {
            CreateLightRegistry();
            m_MadeRegistry = true;
        }
    }
    ~LightCullingTest() override
    {
        // Newest first, and before the registry is destroyed below, so the lights go while it
        // still exists. The list is then cleared, so the base fixture, whose destructor runs after
        // this one, finds no pointers to destroyed objects.
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            DestroyObjectImmediate(*it);
        m_GameObjects.clear();
        if (m_MadeRegistry)
            DestroyLightRegistry();
    }

    // With aspect 1 the frustum is as wide as it is high: at fov 60 it reaches z × tan 30° to each
    // side, about 23.1 at z = 40. The positions in the tests below are chosen against this and the
    // far plane at 100.
    Camera& NewViewCamera()
    {
        Camera& camera = NewCamera();
        camera.SetFarClipPlane(100.0f);
        camera.SetAspect(1.0f);
        return camera;
    }

    // An enabled light at the position, turned by the rotation, in the registry.
    Light& NewLight(int type, const Vector3f& position,
                    const Quaternionf& rotation = Quaternionf::Identity())
    {
        return NewLightObject(m_GameObjects, type, position, rotation);
    }

    // Culls and hands back a copy of the light part alone, as the CullResults ends with this
    // function. The records still point at the lights, so read them only while the fixture's game
    // objects live.
    static ActiveLights Cull(Camera& camera)
    {
        CullResults results;
        camera.Cull(results);
        ActiveLights lights;
        lights.lights = results.activeLights.lights;
        std::memcpy(lights.groupCounts, results.activeLights.groupCounts,
                    sizeof(lights.groupCounts));
        lights.numLights = results.activeLights.numLights;
        lights.hasMainLight = results.activeLights.hasMainLight;
        lights.hasDirectionalShadows = results.activeLights.hasDirectionalShadows;
        return lights;
    }

    bool m_MadeRegistry = false;
};

// The group counts as a vector, so that one comparison checks all of them and a failure prints
// them together. The order is directional, on-screen spots, on-screen points, off-screen spots,
// off-screen points, which is also the order of the records.
std::vector<int> Counts(const ActiveLights& lights)
{
    return std::vector<int>(std::begin(lights.groupCounts), std::end(lights.groupCounts));
}

// Checks the choice of the main light by itself and then the records built from the same list. An
// index of -1 means that no light qualifies, though the lights are still recorded.
TEST_F(LightCullingTest, TheBrightestDirectionalLightIsMainAndComesFirst)
{
    TestLights made;
    auto directional = [&](float intensity, int shadows, int renderMode)
    {
        Light& light = made.New(kLightDirectional);
        light.SetIntensity(intensity);
        light.SetShadows(shadows);
        light.SetRenderMode(renderMode);
        return &light;
    };
    struct Case
    {
        const char* name;
        std::vector<Light*> lights;
        int main;
    };
    // A shadowed light of intensity 1 ranks as 16: it holds against an unshadowed 16 because the
    // first of two equals wins, and loses to 16.5. Render mode 2 rules a light out as main even
    // when it is the brightest, at 9 against 1, or the only one.
    const Case cases[] = {
        {"equals: the first", {directional(1, 0, 0), directional(1, 0, 0)}, 0},
        {"brighter", {directional(1, 0, 0), directional(2, 0, 0)}, 1},
        {"shadows count 16", {directional(1, 1, 0), directional(16, 0, 0)}, 0},
        {"above 16 wins", {directional(1, 1, 0), directional(16.5f, 0, 0)}, 1},
        {"not important skipped", {directional(1, 0, 0), directional(9, 0, 2)}, 0},
        {"only not important", {directional(9, 0, 2)}, -1},
        {"none", {}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SelectBrightestLight(c.lights.data(), c.lights.size()), c.main);
        ActiveLights out;
        SetupMainDirectionalLight(c.lights.data(), c.lights.size(), out);
        EXPECT_EQ(out.hasMainLight, c.main >= 0);
        ASSERT_EQ(out.lights.size(), c.lights.size());
        EXPECT_EQ(out.groupCounts[kDirectionalLights], int(c.lights.size()));
        // The main light first, then the others in order.
        std::vector<Light*> expected = c.lights;
        // Index 0 is already in front and -1 has nothing to move. With main 1, {a, b} becomes {b,
        // a}; in a longer list the rest would keep their relative order.
        if (c.main > 0)
        {
            expected.erase(expected.begin() + c.main);
            expected.insert(expected.begin(), c.lights[size_t(c.main)]);
        }
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(out.lights[i].light, expected[i]) << i;
            EXPECT_EQ(out.lights[i].onScreen, 1);
            EXPECT_EQ(out.lights[i].screenRect.width, 1.0f);
            EXPECT_EQ(out.lights[i].fade, 1.0f);
            // A directional light reaches everywhere, so its record has an infinite box, the whole
            // screen as its rectangle and full fade.
            EXPECT_TRUE(std::isinf(out.lights[i].boundingBox.m_Extent.x));
        }
        // True in both cases with a shadowed light, also in "above 16 wins", where the main light
        // is the one without shadows: the flag covers the other directional lights too. The
        // std::string makes this a comparison of text, not of pointers.
        EXPECT_EQ(out.hasDirectionalShadows, c.name == std::string("shadows count 16") ||
                                                 c.name == std::string("above 16 wins"));
    }
}

// Each case changes one property of a default point light and asks whether a camera that sees only
// layer 3 collects it.
TEST_F(LightCullingTest, OnlyLightsThatLightTheCameraInRealTimeAreCollected)
{
    struct Case
    {
        const char* name;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing.
        void (*change)(Light&);
        bool collected;
    };
    // The intensity limit is inclusive: 0.001 passes and 0.0009 does not. Once a light is actually
    // lightmapped, only the baked and real-time mode keeps it; a baked-only light that has not
    // been lightmapped yet still counts as real time.
    const Case cases[] = {
        {"default", [](Light&) {}, true},
        {"intensity 0.0009", [](Light& l) { l.SetIntensity(0.0009f); }, false},
        {"intensity 0.001", [](Light& l) { l.SetIntensity(0.001f); }, true},
        {"area", [](Light& l) { l.SetType(kLightArea); }, false},
        {"disjoint mask", [](Light& l) { l.SetCullingMask(1u << 7); }, false},
        {"baked only, lightmapped",
         [](Light& l)
         {
             l.SetLightmapping(kLightmappingBakedOnly);
             l.SetActuallyLightmapped(true);
         },
         false},
        {"real time, lightmapped",
         [](Light& l)
         {
             l.SetLightmapping(kLightmappingRealtimeOnly);
             l.SetActuallyLightmapped(true);
         },
         false},
        {"baked and real time, lightmapped",
         [](Light& l)
         {
             l.SetLightmapping(kLightmappingBakedAndRealtime);
             l.SetActuallyLightmapped(true);
         },
         true},
        {"baked only, not lightmapped", [](Light& l) { l.SetLightmapping(kLightmappingBakedOnly); },
         true},
        {"range 1e-9", [](Light& l) { l.SetRange(1e-9f); }, false},
    };
    for (const Case& c : cases)
    {
        // The lights outlive the registry, which unlinks them when it goes.
        TestLights made;
        // A fresh registry for each case, so the list holds at most the one light under test.
        LightRegistry registry;
        Light& light = made.New(kLightPoint);
        c.change(light);
        registry.Add(light);
        LightCullLists lists;
        CullLights::CollectActiveLights(registry, 1u << 3, lists);
        EXPECT_EQ(lists.local.size(), c.collected ? 1u : 0u) << c.name;
        // The light's own test must give the same answer as the collection for the same mask.
        EXPECT_EQ(light.IsActiveForCamera(1u << 3), c.collected) << c.name;
    }

    // A spot light's sphere holds its cone; shadow flags follow the type.
    TestLights made;
    LightRegistry registry;
    Light& spot = made.New(kLightSpot);
    spot.SetShadows(2);
    Light& directional = made.New(kLightDirectional);
    Light& point = made.New(kLightPoint);
    point.SetRange(4.0f);
    // The directional light is registered between the two local ones but goes into its own list,
    // so the spot has local index 0 and the point index 1. Spheres and shadow flags are read by
    // that same index.
    for (Light* light : {&spot, &directional, &point})
        registry.Add(*light);
    LightCullLists lists;
    CullLights::CollectActiveLights(registry, ~0u, lists);
    ASSERT_EQ(lists.local.size(), 2u);
    EXPECT_EQ(lists.directional.size(), 1u);
    // 10 / cos 15° = 10.352762: the distance from the apex to the rim of a cone of range 10 and
    // angle 30°, which is longer than the range itself.
    EXPECT_FLOAT_EQ(lists.spheres[0].radius, 10.352762f);
    EXPECT_EQ(lists.spheres[1].radius, 4.0f);
    EXPECT_EQ(lists.shadowFlags[0], 1);
    EXPECT_EQ(lists.shadowFlags[1], 0);

    // A type no repair has clamped is reported and left out.
    Light& odd = made.New(kLightPoint);
    odd.SetType(5);
    registry.Add(odd);
    LightCullLists more;
    // The expected error has to be announced before the call that logs it. The registry now holds
    // four lights, and the local list still ends up with two.
    TestLog::ExpectError("Unsupported light type");
    CullLights::CollectActiveLights(registry, ~0u, more);
    EXPECT_EQ(more.local.size(), 2u);
}

TEST_F(LightCullingTest, LocalLightsByTheirDistanceOutsideTheFrustum)
{
    Camera& camera = NewViewCamera();
    // Radius 2; the far plane is at z = 100.
    struct Case
    {
        const char* name;
        float z;
        int onScreenPoints, offScreenPoints;
        float fade;
    };
    // The fade is 2 minus the distance outside in radii, held to at most 1. At z = 103 the centre
    // is 3 beyond the far plane, 1.5 radii, which gives 0.5; at 104.5 it is 2.25 radii out and the
    // light is dropped. At 101.9 the sphere still reaches the frustum, so the light is on screen.
    const Case cases[] = {
        {"inside", 50.0f, 1, 0, 1.0f},
        {"touching", 101.9f, 1, 0, 1.0f},
        {"1.5 radii out", 103.0f, 0, 1, 0.5f},
        {"2 radii out", 104.5f, 0, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Light& light = NewLight(kLightPoint, Vector3f(0.0f, 0.0f, c.z));
        light.SetRange(2.0f);
        const ActiveLights lights = Cull(camera);
        EXPECT_EQ(Counts(lights), (std::vector<int>{0, 0, c.onScreenPoints, 0, c.offScreenPoints}));
        // The dropped light leaves no record, so the last case checks the counts alone.
        if (!lights.lights.empty())
        {
            const ActiveLight& record = lights.lights[0];
            EXPECT_EQ(record.light, &light);
            EXPECT_NEAR(record.fade, c.fade, 1e-4f);
            EXPECT_EQ(record.offScreen, c.offScreenPoints);
            EXPECT_EQ(record.position.z, c.z);
            EXPECT_EQ(record.range, 2.0f);
            EXPECT_EQ(record.localIndex, 0);
        }
        // Takes the light out of the next case's cull; its game object stays until the fixture
        // ends.
        light.SetEnabled(false);
    }
}

TEST_F(LightCullingTest, ScreenRectanglesOfPointAndSpotLights)
{
    Camera& camera = NewViewCamera();

    // A point light straight ahead covers the middle of the screen.
    Light& ahead = NewLight(kLightPoint, Vector3f(0.0f, 0.0f, 20.0f));
    ahead.SetRange(1.0f);
    ActiveLights lights = Cull(camera);
    ASSERT_EQ(Counts(lights), (std::vector<int>{0, 0, 1, 0, 0}));
    // A reference into the current records: use it only before the next Cull assigns to lights.
    const Rectf& r = lights.lights[0].screenRect;
    EXPECT_NEAR(r.x + r.width * 0.5f, 0.5f, 1e-5f);
    EXPECT_NEAR(r.y + r.height * 0.5f, 0.5f, 1e-5f);
    // At z = 20 the view is 2 × 20 × tan 30° = 23.1 high, so a light 2 across covers about 0.087
    // of it, or 0.091 measured at its near side, z = 19.
    EXPECT_GT(r.width, 0.05f);
    EXPECT_LT(r.width, 0.1f);
    EXPECT_EQ(lights.lights[0].onScreen, 1);
    EXPECT_EQ(lights.lights[0].crossesNearPlane, 0);
    EXPECT_EQ(lights.lights[0].crossesFarPlane, 0);
    ahead.SetEnabled(false);

    // One around the camera still has the whole screen.
    Light& around = NewLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.0f));
    around.SetRange(5.0f);
    lights = Cull(camera);
    ASSERT_EQ(Counts(lights), (std::vector<int>{0, 0, 1, 0, 0}));
    EXPECT_FLOAT_EQ(lights.lights[0].screenRect.width, 1.0f);
    EXPECT_FLOAT_EQ(lights.lights[0].screenRect.height, 1.0f);
    EXPECT_EQ(lights.lights[0].crossesNearPlane, 1);
    around.SetEnabled(false);

    // One whose cube ends just short of the near plane reaches the frustum
    // by its sphere but has no rectangle: off screen with fade 1.
    Light& behind = NewLight(kLightPoint, Vector3f(0.0f, 0.0f, 0.3f - 2.0f + 0.0001f));
    behind.SetRange(2.0f);
    lights = Cull(camera);
    ASSERT_EQ(Counts(lights), (std::vector<int>{0, 0, 0, 0, 1}));
    // The fade alone does not tell the groups apart: this light is off screen for want of a
    // rectangle, not for its distance.
    EXPECT_EQ(lights.lights[0].fade, 1.0f);
    EXPECT_EQ(lights.lights[0].onScreen, 0);
    EXPECT_EQ(lights.lights[0].screenRect.width, 0.0f);
    behind.SetEnabled(false);

    // A spot light looking along the view: its pyramid, its bounds around
    // the five points.
    Light& spot = NewLight(kLightSpot, Vector3f(0.0f, 0.0f, 10.0f));
    spot.SetSpotAngle(90.0f);
    spot.UpdateDerivedState();
    lights = Cull(camera);
    ASSERT_EQ(Counts(lights), (std::vector<int>{0, 1, 0, 0, 0}));
    const ActiveLight& record = lights.lights[0];
    // The apex is at z = 10 and the base at z = 20, so the centre is at 15. At 90° the base
    // reaches 10 × tan 45° = 10 to each side, and the sphere's radius is the distance to the
    // cone's rim, 10 / cos 45° = 14.14.
    EXPECT_NEAR(record.boundingBox.m_Center.z, 15.0f, 1e-4f);
    EXPECT_NEAR(record.boundingBox.m_Extent.x, 10.0f, 1e-4f);
    EXPECT_NEAR(record.screenRect.x + record.screenRect.width * 0.5f, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(record.boundingSphere.radius, 10.0f * 1.4142135f);
}

// Creation order differs from record order on purpose, so the test sees the sorting by group and,
// within a group, by local index.
TEST_F(LightCullingTest, SpotsBeforePointsAndMixedBakedLightsWithoutShadowsLoseTheirRectangle)
{
    Camera& camera = NewViewCamera();
    Light& point = NewLight(kLightPoint, Vector3f(0.0f, 0.0f, 20.0f));
    Light& spot = NewLight(kLightSpot, Vector3f(0.0f, 0.0f, 30.0f));
    // With range 10 this light is 15 beyond the far plane, 1.5 radii, and so in the fading band.
    // The spot at 117 is 17 out against a sphere of 10.35, about 1.64 radii, and fades as well.
    Light& farPoint = NewLight(kLightPoint, Vector3f(0.0f, 0.0f, 115.0f));
    Light& farSpot = NewLight(kLightSpot, Vector3f(0.0f, 0.0f, 117.0f));
    Light& mixed = NewLight(kLightPoint, Vector3f(0.0f, 0.0f, 40.0f));
    mixed.SetLightmapping(kLightmappingBakedAndRealtime);
    mixed.SetActuallyLightmapped(true);
    const ActiveLights lights = Cull(camera);
    ASSERT_EQ(Counts(lights), (std::vector<int>{0, 1, 2, 1, 1}));
    const std::vector<Light*> order = {&spot, &point, &mixed, &farSpot, &farPoint};
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(lights.lights[i].light, order[i]) << i;
    // The point light was made first and so has local index 0, though the spot's record precedes
    // it.
    EXPECT_EQ(lights.lights[1].localIndex, 0);
    EXPECT_EQ(lights.lights[2].lightmappingClass, kLightBakedAndRealtime);
    // The mixed light stays in the on-screen group and in its count; only its flag and rectangle
    // are cleared. Being in that group therefore does not imply a rectangle.
    EXPECT_EQ(lights.lights[2].onScreen, 0);
    EXPECT_EQ(lights.lights[2].screenRect.width, 0.0f);
    EXPECT_EQ(lights.lights[1].onScreen, 1);
    EXPECT_EQ(lights.numLights, 5);
}

// With occlusion data the module takes the frustum's visible lights: here it
// hides those from x = 15 on and puts the shadowed one first. A camera query
// that fails turns occlusion off, and the frustum alone decides again.
TEST_F(LightCullingTest, WithOcclusionTheModuleRemovesHiddenLights)
{
    ScriptedUmbra umbra;
    umbra.occluderX = 15.0f;
    SceneSettings& settings = ScriptedUmbra::LoadOcclusionScene(1);

    Camera& camera = NewViewCamera();
    camera.SetUseOcclusionCulling(true);
    std::vector<Light*> lights;
    // All four lie inside the frustum, which reaches 23.1 to each side at z = 40 while the
    // outermost spheres end at 20. A missing light was thus removed by the module, not by the
    // frustum.
    for (const float x : {-18.0f, -6.0f, 6.0f, 18.0f})
    {
        lights.push_back(&NewLight(kLightPoint, Vector3f(x, 0.0f, 40.0f)));
        lights.back()->SetRange(2.0f);
    }
    lights[2]->SetShadows(1);

    struct Case
    {
        int failingJob;
        std::vector<Light*> onScreen;
    } cases[] = {
        {-1, {lights[2], lights[0], lights[1]}},
        {0, {lights[0], lights[1], lights[2], lights[3]}},
    };
    for (const int workers : {0, 2})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << workers << " workers, failing " << c.failingJob);
            DestroyJobQueue();
            CreateJobQueue(workers);
            umbra.failingJob = c.failingJob;
            // Reset before each cull, so that the check at the end of the loop tells whether this
            // run handed any light ranges to the module.
            umbra.lightRanges = 0;
            const ActiveLights culled = Cull(camera);
            ASSERT_EQ(culled.groupCounts[kOnScreenPointLights], int(c.onScreen.size()));
            for (size_t i = 0; i < c.onScreen.size(); ++i)
            {
                EXPECT_EQ(culled.lights[i].light, c.onScreen[i]) << i;
                EXPECT_GT(culled.lights[i].screenRect.width, 0.0f) << i;
            }
            // The hidden light is gone altogether, not moved to an off-screen group.
            EXPECT_EQ(culled.numLights, int(c.onScreen.size()));
            EXPECT_EQ(umbra.lightRanges.load() > 0, c.failingJob < 0);
        }
    ScriptedUmbra::UnloadOcclusionScene(settings);
}

TEST_F(LightCullingTest, NoLocalLightsGivesZeroCounts)
{
    Camera& camera = NewViewCamera();
    ActiveLights lights = Cull(camera);
    EXPECT_EQ(Counts(lights), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_FALSE(lights.hasMainLight);

    Light& sun = NewLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f));
    sun.SetShadows(1);
    lights = Cull(camera);
    EXPECT_EQ(Counts(lights), (std::vector<int>{1, 0, 0, 0, 0}));
    EXPECT_TRUE(lights.hasMainLight);
    EXPECT_TRUE(lights.hasDirectionalShadows);
    EXPECT_EQ(FindBrightestDirectionalLight(false), &sun);
    // At intensity 0 the sun is still found when the argument is false, and passed over when it is
    // true.
    sun.SetIntensity(0.0f);
    EXPECT_EQ(FindBrightestDirectionalLight(false), &sun);
    EXPECT_EQ(FindBrightestDirectionalLight(true), nullptr);
}

// Records compared field by field, the rectangle's bytes included.
void ExpectSameRecords(const ActiveLights& a, const ActiveLights& b)
{
    // An ASSERT leaves only this function, not the test that called it. Equal sizes are needed
    // before the loop indexes both lists.
    ASSERT_EQ(Counts(a), Counts(b));
    ASSERT_EQ(a.lights.size(), b.lights.size());
    for (size_t i = 0; i < a.lights.size(); ++i)
    {
        const ActiveLight& x = a.lights[i];
        const ActiveLight& y = b.lights[i];
        EXPECT_EQ(x.light, y.light) << i;
        EXPECT_EQ(x.localIndex, y.localIndex) << i;
        // Exact equality without a tolerance: splitting the work differently must not change even
        // the last bit. The memcmp is stricter still, as it tells 0.0 from -0.0.
        EXPECT_EQ(x.fade, y.fade) << i;
        EXPECT_EQ(std::memcmp(&x.screenRect, &y.screenRect, sizeof(Rectf)), 0) << i;
        EXPECT_EQ(x.onScreen, y.onScreen) << i;
    }
}

// Culls the same lights with no, two and seven workers and takes the run without workers as the
// reference.
TEST_F(LightCullingTest, TheSameRecordsInAscendingOrderWithAnyWorkerCount)
{
    Camera& camera = NewViewCamera();
    std::vector<Light*> lights;
    uint32_t seed = 12345u;
    auto next = [&seed]
    {
        // Unsigned arithmetic wraps, so overflow is well defined here. The upper 24 bits fit a
        // float exactly, which keeps the result in [0, 1) and never rounds it up to 1.
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    // The lights accumulate: each step adds only what is missing, 15 more to reach 16, one more
    // for 17 and 283 for 300.
    for (const int count : {1, 16, 17, 300})
    {
        SCOPED_TRACE(testing::Message() << count << " lights");
        while (int(lights.size()) < count)
        {
            // Spread around the frustum and past its far plane.
            const Vector3f position(next() * 160.0f - 80.0f, next() * 160.0f - 80.0f,
                                    next() * 130.0f - 10.0f);
            Light& light = NewLight(next() < 0.5f ? kLightSpot : kLightPoint, position);
            light.SetRange(1.0f + next() * 9.0f);
            lights.push_back(&light);
        }
        ActiveLights byWorkers[3];
        const int workers[3] = {0, 2, 7};
        for (int k = 0; k < 3; ++k)
        {
            // The old queue has to go before one with another worker count is made.
            DestroyJobQueue();
            CreateJobQueue(workers[k]);
            byWorkers[k] = Cull(camera);
        }
        ExpectSameRecords(byWorkers[0], byWorkers[1]);
        ExpectSameRecords(byWorkers[0], byWorkers[2]);
        // Within each on-screen group the local indices rise (the off-screen
        // groups append the lights without a rectangle after the job's).
        const ActiveLights& result = byWorkers[2];
        // Index of the current group's first record. The groups must be visited in record order,
        // since each count moves it on to the next; a group with fewer than two records has
        // nothing to compare.
        int first = result.groupCounts[kDirectionalLights];
        for (int group : {kOnScreenSpotLights, kOnScreenPointLights})
        {
            for (int i = first + 1; i < first + result.groupCounts[group]; ++i)
                EXPECT_LT(result.lights[size_t(i - 1)].localIndex,
                          result.lights[size_t(i)].localIndex);
            first += result.groupCounts[group];
        }
    }
    // Makes sure the scene really puts many points on screen; with only a few, the comparisons
    // above would prove little.
    EXPECT_GT(Cull(camera).groupCounts[kOnScreenPointLights], 16);
}
}  // namespace
