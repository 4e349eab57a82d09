// The LOD group manager: level selection by distance and by orthographic
// size, fade bands, animated cross-fades, the fade a renderer gets, swap
// removal, stale and destroyed cameras, and the quality settings' push.

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <vector>

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/ObjectModel/BatchDelete.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"

namespace
{
// A group of levels at the given heights; remembers the index it was told.
class FakeGroup : public LODGroupRecordOwner
{
public:
    explicit FakeGroup(std::vector<float> heights, int fadeMode = 0, bool animate = false,
                       std::vector<float> widths = {})
        : m_Heights(std::move(heights)), m_Widths(std::move(widths)), m_FadeMode(fadeMode),
          m_Animate(animate)
    {
    }
    void GetLODLevels(LODGroupLevels& levels) const override
    {
        levels = LODGroupLevels{};
        levels.fadeMode = m_FadeMode;
        levels.animateCrossFading = m_Animate;
        levels.levelCount = int(m_Heights.size());
        for (size_t i = 0; i < m_Heights.size(); ++i)
        {
            levels.screenRelativeHeights[i] = m_Heights[i];
            levels.fadeTransitionWidths[i] = i < m_Widths.size() ? m_Widths[i] : 0.0f;
        }
        levels.lastLevelIsBillboard = billboard;
    }
    void SetLODGroupIndex(int index) override { told = index; }

    int told = -1;
    bool billboard = false;

private:
    std::vector<float> m_Heights, m_Widths;
    int m_FadeMode;
    bool m_Animate;
};

const Vector3f kGroupOrigin(0.0f, 0.0f, 0.0f);

struct LODGroupManagerTest : CameraScene
{
    LODGroupManagerTest() : camera(NewCamera()), other(NewCamera())
    {
        parameters.fieldOfView = 60.0f;
        parameters.orthographic = false;
    }

    // The camera at distance d in front of the origin, culled one second on.
    uint8_t MaskAt(float d, const Camera& which, float deltaTime = 0.0f)
    {
        parameters.lodPosition = Vector3f(0.0f, 0.0f, -d);
        now += 1.0;
        last = manager.UpdateForCamera(parameters, which, deltaTime, now);
        return last.masks[group];
    }
    uint8_t MaskAt(float d) { return MaskAt(d, camera); }

    LODGroupManager manager;
    CameraCullingParameters parameters{};
    Camera& camera;
    Camera& other;
    LODSelection last{};
    double now = 10.0;
    int group = 0;
};

TEST_F(LODGroupManagerTest, ReservedEntryAndDefaults)
{
    EXPECT_EQ(GetLODGroupManager().GetManagerID(), 0);
    EXPECT_GT(manager.GetManagerID(), 0);
    EXPECT_EQ(GetLODGroupManagerByID(manager.GetManagerID()), &manager);
    EXPECT_EQ(manager.GetLODBias(), 1.0f);
    EXPECT_EQ(manager.GetMaximumLODLevel(), 0);
    EXPECT_EQ(manager.GetCrossFadeDuration(), 0.5f);
    ASSERT_EQ(manager.GetRecordCount(), 1);
    EXPECT_EQ(manager.GetRecord(0).levelCount, 0);
    FakeGroup g({0.5f});
    EXPECT_EQ(manager.AddLODGroup(g, kGroupOrigin, 1.0f), 1);
    EXPECT_EQ(manager.AddLODGroup(g, kGroupOrigin, 1.0f), 2);
    MaskAt(0.1f);
    EXPECT_EQ(last.count, 3);
    EXPECT_EQ(last.masks[0], 0);
    EXPECT_EQ(last.masks[1], 1);
}

TEST_F(LODGroupManagerTest, LevelByDistanceAndMaximumLevel)
{
    FakeGroup g({0.6f, 0.3f, 0.1f});
    group = manager.AddLODGroup(g, kGroupOrigin, 1.0f);
    // Level distances 1/0.6, 1/0.3, 1/0.1 over 2 tan 30°: 1.443, 2.887, 8.660.
    struct Case
    {
        int maximumLevel;
        float distance;
        uint8_t mask;
    };
    const Case cases[] = {
        {0, 0.5f, 0x1},  {0, 1.44f, 0x1}, {0, 1.45f, 0x2}, {0, 2.88f, 0x2}, {0, 2.89f, 0x4},
        {0, 8.65f, 0x4}, {0, 8.67f, 0x8}, {0, 100.f, 0x8}, {1, 0.5f, 0x2},  {1, 2.88f, 0x2},
        {1, 2.89f, 0x4}, {3, 0.5f, 0x0},  {3, 5.0f, 0x0},  {3, 9.0f, 0x8},
    };
    for (const Case& c : cases)
    {
        manager.SetMaximumLODLevel(c.maximumLevel);
        EXPECT_EQ(MaskAt(c.distance), c.mask)
            << "maximum " << c.maximumLevel << " at " << c.distance;
        EXPECT_EQ(last.fades[group], 0.0f);
        // None of the three levels' renderers passes with maximum level 3.
        if (c.maximumLevel == 3)
        {
            EXPECT_EQ(last.masks[group] & 0x7, 0);
        }
    }
}

TEST_F(LODGroupManagerTest, BiasAndOrthographicSize)
{
    FakeGroup g({0.6f, 0.3f, 0.1f});
    group = manager.AddLODGroup(g, kGroupOrigin, 1.0f);
    manager.SetLODBias(2.0f);
    EXPECT_EQ(MaskAt(2.8f), 0x1);  // the bias doubles every level distance
    manager.SetLODBias(1.0f);
    // Orthographic: s = 2 × size / bias whatever the position; beyond the last
    // level the culled bit.
    parameters.orthographic = true;
    const struct
    {
        float size;
        uint8_t mask;
    } cases[] = {{0.8f, 0x1}, {0.85f, 0x2}, {1.6f, 0x2}, {1.7f, 0x4}, {4.9f, 0x4}, {5.1f, 0x8}};
    for (const auto& c : cases)
    {
        parameters.orthographicSize = c.size;
        EXPECT_EQ(MaskAt(1000.0f), c.mask) << c.size;
    }
    manager.SetMaximumLODLevel(5);
    parameters.orthographicSize = 0.1f;
    EXPECT_EQ(MaskAt(0.0f), 1 << 5);
}

TEST_F(LODGroupManagerTest, FadeBandBetweenLevelZeroAndOne)
{
    FakeGroup g({0.6f, 0.3f, 0.1f}, 1, false, {0.5f});
    group = manager.AddLODGroup(g, kGroupOrigin, 1.0f);
    EXPECT_NEAR(manager.GetRecord(group).bandWidths[0], 1.0f / 0.6f - 1.0f / 0.8f, 1e-5f);
    EXPECT_EQ(MaskAt(1.07f), 0x1);
    float previous = 1.0f;
    for (float d = 1.09f; d < 1.44f; d += 0.05f)
    {
        ASSERT_EQ(MaskAt(d), 0x3) << d;
        const float fade = last.fades[group];
        EXPECT_LT(fade, previous) << d;
        EXPECT_GT(fade, 0.0f) << d;
        previous = fade;
        const float lower = CalculateLODFade(group, 0x1, last.masks, last.fades);
        const float upper = CalculateLODFade(group, 0x2, last.masks, last.fades);
        EXPECT_NEAR(lower, fade, 1e-4f);
        EXPECT_NEAR(upper, 1.0f - fade, 1e-4f);
        EXPECT_EQ(CalculateLODFade(group, 0x3, last.masks, last.fades), 0.0f);
    }
    EXPECT_EQ(MaskAt(1.45f), 0x2);
}

TEST_F(LODGroupManagerTest, PercentageLevelsThenBandOnTheLast)
{
    // Fade mode 2: levels below the last fade by percentage, the last by its band.
    FakeGroup g({0.5f, 0.25f}, 2, false, {0.0f, 0.5f});
    group = manager.AddLODGroup(g, kGroupOrigin, 1.0f);
    EXPECT_EQ(manager.GetRecord(group).fadeKinds[0], kLODFadePercentage);
    EXPECT_EQ(manager.GetRecord(group).fadeKinds[1], kLODFadeBand);
    const float scale = 2.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    // Level 0 runs from the world size 1 to 2: halfway gives 0.5.
    EXPECT_EQ(MaskAt(1.5f / scale), 0x1);
    EXPECT_NEAR(last.fades[group], 0.5f, 1e-4f);
    EXPECT_NEAR(CalculateLODFade(group, 0x1, last.masks, last.fades), -0.5f, 1e-4f);
    // A billboard alone on the last level moves the cross-fade one level down.
    g.billboard = true;
    manager.UpdateLODGroup(group, g, kGroupOrigin, 1.0f);
    EXPECT_EQ(manager.GetRecord(group).fadeKinds[0], kLODFadeNone);
    EXPECT_EQ(manager.GetRecord(group).fadeKinds[1], kLODFadeBand);
}

TEST_F(LODGroupManagerTest, AnimatedCrossFadeAdvancesOncePerMillisecond)
{
    FakeGroup g({0.6f, 0.3f, 0.1f}, 1, true);
    group = manager.AddLODGroup(g, kGroupOrigin, 1.0f);
    const float frame = 1.0f / 60.0f;
    EXPECT_EQ(MaskAt(1.0f, camera, frame), 0x1);
    // Moving away to level 1: both levels, the fade falling from 1.
    int blending = 0;
    float previous = 2.0f;
    while (MaskAt(2.0f, camera, frame) == 0x3)
    {
        EXPECT_LT(last.fades[group], previous);
        previous = last.fades[group];
        ++blending;
        ASSERT_LT(blending, 100);
    }
    EXPECT_EQ(last.masks[group], 0x2);
    EXPECT_EQ(blending, 30);
    // Back closer: the fade rises from 0, and a second cull within 1 ms
    // returns the same state.
    EXPECT_EQ(MaskAt(1.0f, camera, frame), 0x3);
    EXPECT_EQ(last.fades[group], 0.0f);
    EXPECT_EQ(MaskAt(1.0f, camera, frame), 0x3);
    const float fade = last.fades[group];
    now += 0.0005 - 1.0;
    EXPECT_EQ(MaskAt(1.0f, camera, frame), 0x3);
    EXPECT_EQ(last.fades[group], fade);
    // Beyond the last level the group fades out into the culled bit.
    EXPECT_EQ(MaskAt(5.0f, camera, 0.0f), 0x4);
    EXPECT_EQ(MaskAt(50.0f, camera, frame), 0xC);
    EXPECT_EQ(last.fades[group], 1.0f);
}

TEST(LODFade, RendererFadeFromGroupMaskAndFade)
{
    struct Case
    {
        uint32_t renderer;
        uint8_t mask;
        float fade;
        float expected;
    };
    const Case cases[] = {
        {0x0, 0x3, 0.3f, 0.0f},         // not in the group
        {0x1, 0x1, 0.3f, -0.3f},        // one level: the percentage, negated
        {0x1, 0x1, -0.2f, 0.0f},        //
        {0x6, 0x6, 0.3f, 0.0f},         // in both levels of the pair
        {0x2, 0x6, 0.3f, 0.3f},         // the lower level of the pair
        {0x4, 0x6, 0.3f, 0.7f},         // the higher one
        {0x2, 0x6, 0.0f, 0.0001f},      // clamped into [0.0001, 0.4999]
        {0x2, 0x6, 0.5f, 0.4999f},      //
        {0x2, 0x6, 0.50005f, 0.5001f},  // and into [0.5001, 0.9999]
        {0x4, 0x6, 0.0f, 0.9999f},      //
        {0x80, 0xC0, 0.25f, 0.75f},     // the top pair
    };
    for (const Case& c : cases)
    {
        const uint8_t masks[] = {0, c.mask};
        const float fades[] = {0.0f, c.fade};
        EXPECT_FLOAT_EQ(CalculateLODFade(1, c.renderer, masks, fades), c.expected)
            << c.renderer << " in " << int(c.mask) << " at " << c.fade;
    }
}

TEST_F(LODGroupManagerTest, RemovalSwapsTheLastRecordIntoPlace)
{
    FakeGroup near1({0.5f}), far2({0.01f}), last3({0.9f});
    manager.AddLODGroup(near1, kGroupOrigin, 1.0f);
    manager.AddLODGroup(far2, kGroupOrigin, 1.0f);
    manager.AddLODGroup(last3, Vector3f(0.0f, 0.0f, 50.0f), 1.0f);
    group = 2;
    MaskAt(10.0f);
    EXPECT_EQ(last.masks[1], 0x2);
    EXPECT_EQ(last.masks[2], 0x1);
    EXPECT_EQ(last.masks[3], 0x2);
    manager.RemoveLODGroup(1);
    EXPECT_EQ(last3.told, 1);
    EXPECT_EQ(near1.told, -1);
    ASSERT_EQ(manager.GetRecordCount(), 3);
    EXPECT_EQ(manager.GetRecord(1).group, &last3);
    // The camera's masks moved with the records before the next update.
    EXPECT_EQ(last.masks[1], 0x2);
    EXPECT_EQ(last.masks[2], 0x1);
}

TEST_F(LODGroupManagerTest, StaleAndDestroyedCamerasLoseTheirRecords)
{
    FakeGroup g({0.6f, 0.3f, 0.1f}, 1, true);
    group = manager.AddLODGroup(g, kGroupOrigin, 1.0f);
    MaskAt(1.0f, camera, 0.1f);
    MaskAt(1.0f, other, 0.1f);
    EXPECT_EQ(manager.GetCameraCount(), 2);
    // Camera 1 was last culled 1 s ago: gone once camera 2 is culled.
    manager.RemoveStaleCameraData(now);
    EXPECT_EQ(manager.GetCameraCount(), 1);
    // Its next cull starts without a blend.
    EXPECT_EQ(MaskAt(2.0f, camera, 0.1f), 0x2);
    EXPECT_EQ(manager.GetCameraCount(), 2);
    DestroyObjectImmediate(&other.GetGameObject());
    m_GameObjects.erase(m_GameObjects.begin() + 1);
    EXPECT_EQ(manager.GetCameraCount(), 1);
    manager.ClearGroups();
    EXPECT_EQ(manager.GetRecordCount(), 1);
    manager.ResizeGroups(4);
    MaskAt(1.0f);
    EXPECT_EQ(last.count, 4);
}

// The delete thread runs a destroyed camera's destructor while the main thread
// goes on culling and loading with the managers: the camera's record is gone
// when the destroy returns, before that thread frees the camera.
std::shared_future<void>* s_DeleteThreadGate = nullptr;

TEST_F(LODGroupManagerTest, ADestroyedCameraLosesItsRecordOnTheMainThread)
{
    FakeGroup g({0.6f, 0.3f, 0.1f});
    group = manager.AddLODGroup(g, kGroupOrigin, 1.0f);
    MaskAt(1.0f, camera);
    MaskAt(1.0f, other);
    ASSERT_EQ(manager.GetCameraCount(), 2);
    std::promise<void> open;
    std::shared_future<void> gate = open.get_future().share();
    s_DeleteThreadGate = &gate;
    SetDeleteBatchObserver([](int) { s_DeleteThreadGate->wait(); });
    StartBatchDeleteThread();
    DestroyObjectImmediate(&other.GetGameObject());
    m_GameObjects.erase(m_GameObjects.begin() + 1);
    EXPECT_EQ(manager.GetCameraCount(), 1);
    // A group added meanwhile grows only the live camera's arrays.
    FakeGroup added({0.5f});
    manager.AddLODGroup(added, kGroupOrigin, 1.0f);
    EXPECT_EQ(MaskAt(1.0f, camera), 0x1);
    open.set_value();
    StopBatchDeleteThread();
    SetDeleteBatchObserver(nullptr);
    s_DeleteThreadGate = nullptr;
    EXPECT_EQ(manager.GetCameraCount(), 1);
}

TEST(LODQualityTargets, QualitySettingsReachTheScenesManager)
{
    const QualitySettingsTargets saved = GetQualitySettingsTargets();
    InstallLODQualityTargets();
    QualitySettings* quality = NewObjectOfClass<QualitySettings>();
    quality->Reset();
    quality->m_CurrentQuality = 4;
    quality->m_QualitySettings[4].maximumLODLevel = 1;
    quality->m_StrippedMaximumLODLevel = 2;
    quality->ApplySettings();
    EXPECT_EQ(GetLODGroupManager().GetMaximumLODLevel(), 2);
    EXPECT_EQ(GetLODGroupManager().GetLODBias(), quality->GetCurrent().lodBias);
    DestroySingleObject(quality);
    GetLODGroupManager().SetMaximumLODLevel(0);
    GetLODGroupManager().SetLODBias(1.0f);
    SetQualitySettingsTargets(saved);
}
}  // namespace
