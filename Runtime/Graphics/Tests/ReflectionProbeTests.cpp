// Reflection probes: the component's repairs, stored form and older
// intensities, the steps a realtime render queues and what becomes of them
// when the probe goes, the manager's entries and the choice and blend of
// probes for a renderer's box, and the roughness levels of the cube filter.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/CubeFilter.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/ReflectionProbe.h"
#include "Runtime/Graphics/ReflectionProbes.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// The manager is global and may exist before the test, so the fixture borrows it or makes one, and
// has to leave it without entries for its own probes.
class ReflectionProbeTest : public ::testing::Test
{
protected:
    ReflectionProbeTest()
    {
        // Creating a second manager over an existing one is avoided, and the flag records who has
        // to destroy it.
        if (GetReflectionProbesPtr() == nullptr)
        {
            ReflectionProbes::Create();
            m_MadeManager = true;
        }
    }
    ~ReflectionProbeTest() override
    {
        // The probes go with their game objects while the manager still exists, and the manager's
        // data is rebuilt afterwards so that a borrowed manager keeps no trace of them. Destroying
        // a manager made here has to come last.
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            DestroyObjectImmediate(*it);
        GetReflectionProbes().RebuildProbeData();
        if (m_MadeManager)
            ReflectionProbes::Destroy();
    }

    // A probe on an active game object at the position, registered.
    ReflectionProbe& NewProbe(const Vector3f& position, int mode = kReflectionProbeBaked,
                              int refreshMode = kReflectionProbeRefreshViaScripting,
                              const Vector3f& boxSize = Vector3f(10.0f, 10.0f, 10.0f),
                              bool hdr = false)
    {
        // The object is made inactive so that the fields can be filled in before the probe comes
        // alive. The attach and the activation come last: the mode and refresh mode seen then
        // decide whether a render is queued at once.
        const char* components[] = {"Transform"};
        GameObject& object = CreateGameObjectWithHideFlags("Probe", false, 0, components, 1);
        // Only the game object is recorded. It carries the probe from the attach on, so destroying
        // it takes the probe along.
        m_GameObjects.push_back(&object);
        object.GetTransform()->SetPosition(position);
        auto* probe = NewObjectOfClass<ReflectionProbe>();
        // Reset restores the defaults and would wipe the arguments if it came after them.
        probe->Reset();
        probe->m_Mode = mode;
        probe->m_RefreshMode = refreshMode;
        probe->m_BoxSize = boxSize;
        probe->m_HDR = hdr;
        object.AttachComponentAndNotify(*probe);
        object.Activate();
        return *probe;
    }

    static ReflectionProbes& Manager() { return GetReflectionProbes(); }

    // Gives the instance ID, the form in which GetTexture reports its result, and 0 if there is no
    // black cube.
    static int BlackCube()
    {
        const Cubemap* black = GetBlackCubeTexture();
        return black != nullptr ? black->GetInstanceID() : 0;
    }

    std::vector<GameObject*> m_GameObjects;
    bool m_MadeManager = false;
};

TEST_F(ReflectionProbeTest, CheckConsistencyRaisesTheResolutionAndSeparatesTheClipPlanes)
{
    // The resolution is raised to at least 2 but not rounded to a power of two: 0 and 1 become 2,
    // while 3 stays. A far plane at or before the near one is moved to 0.00001 behind it, so near
    // 2 with far 1 gives 2.00001.
    const struct
    {
        int resolution, expectedResolution;
        float nearClip, farClip, expectedFar;
    } cases[] = {
        {0, 2, 0.3f, 1000.0f, 1000.0f},
        {1, 2, 0.5f, 0.5f, 0.5f + 0.00001f},
        {3, 3, 2.0f, 1.0f, 2.0f + 0.00001f},
    };
    for (const auto& c : cases)
    {
        ReflectionProbe* probe = NewObjectOfClass<ReflectionProbe>();
        probe->Reset();
        probe->m_Resolution = c.resolution;
        probe->m_NearClip = c.nearClip;
        probe->m_FarClip = c.farClip;
        // Both negative values are raised to zero; they are the same in all the cases.
        probe->m_IntensityMultiplier = -1.0f;
        probe->m_ShadowDistance = -3.0f;
        probe->CheckConsistency();
        EXPECT_EQ(probe->m_Resolution, c.expectedResolution) << c.resolution;
        EXPECT_FLOAT_EQ(probe->m_FarClip, c.expectedFar) << c.resolution;
        EXPECT_EQ(probe->m_IntensityMultiplier, 0.0f);
        EXPECT_EQ(probe->m_ShadowDistance, 0.0f);
        // These probes have no game object and are not known to the fixture, so the test destroys
        // them itself.
        DestroySingleObject(probe);
    }
}

TEST_F(ReflectionProbeTest, StoredFormAndTheLinearIntensitiesOfVersionOne)
{
    ReflectionProbe* probe = NewObjectOfClass<ReflectionProbe>();
    probe->Reset();
    // The fields set here differ from one another, so two of them stored in the wrong order would
    // change the bytes.
    probe->m_Mode = kReflectionProbeRealtime;
    probe->m_Importance = 3;
    probe->m_BoxOffset = Vector3f(1.0f, 2.0f, 3.0f);
    probe->m_CullingMask = 0x00FF00FFu;
    probe->m_BoxProjection = true;
    probe->m_CustomBakedTexture.SetInstanceID(7);
    probe->m_BakedTexture.SetInstanceID(9);
    // The importance 3 closes the first row of integers, and the box size comes before its offset
    // (1, 2, 3). Background colour channels are stored as fractions of 255. The four flag bytes
    // fill one word, so the alignment after them adds nothing, whereas the single enabled byte at
    // the start is padded. The custom texture, 7, comes before the baked one, 9.
    CheckObjectStoredForm(*probe,
                          [](ByteBuilder& b)
                          {
                              b.Reference(0, 0).U8(1).Align();
                              b.U32(0).U32(1).U32(0).U32(0).U32(128).U32(0).U32(3);
                              b.F32(10.0f).F32(10.0f).F32(10.0f).F32(1.0f).F32(2.0f).F32(3.0f);
                              b.F32(0.3f).F32(1000.0f).F32(100.0f).U32(1);
                              b.F32(49.0f / 255.0f).F32(77.0f / 255.0f).F32(121.0f / 255.0f);
                              b.F32(0.0f).U32(0x00FF00FFu).F32(1.0f);
                              b.U8(1).U8(1).U8(0).U8(1).Align();
                              b.Reference(7, 0).Reference(9, 0);
                          });
    TypeTree tree;
    GenerateObjectTypeTree(*probe, tree, kNoTransferOptions);
    EXPECT_EQ(tree.GetNode(0).version, 2);
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "m_CullingMask.m_Bits", &flags), "unsigned int");
    EXPECT_EQ(flags, kFieldHidden | kFieldBitMask);
    EXPECT_EQ(NodeAt(tree, "m_BakedTexture"), "PPtr<Texture>");

    // A version 1 value is converted from linear to gamma: 0.5 lies on the sRGB curve and becomes
    // about 0.735, while 2.0 is above 1 and uses the plain power, giving about 1.370. From version
    // 2 on the number is taken as it is.
    const struct
    {
        int version;
        float stored, expected;
    } cases[] = {
        {1, 0.5f, 1.055f * std::pow(0.5f, 0.41666f) - 0.055f},
        {1, 2.0f, std::pow(2.0f, 0.45454547f)},
        {2, 0.5f, 0.5f},
        {2, 2.0f, 2.0f},
    };
    for (const auto& c : cases)
    {
        probe->m_IntensityMultiplier = c.stored;
        TypeTree stored;
        GenerateObjectTypeTree(*probe, stored, kNoTransferOptions);
        // Only the version number of the tree is changed; the bytes and the field layout are the
        // same in all four cases. The conversion therefore hangs on the version alone.
        stored.GetNode(0).version = c.version;
        const StreamBytes bytes = WriteObjectStream(*probe);
        ReflectionProbe* copy = NewObjectOfClass<ReflectionProbe>();
        // The value is read into a new probe, so the source can be given the next case's number
        // without carrying over a converted one.
        EXPECT_EQ(ReadObjectByTypeTree(stored, bytes, *copy), bytes.size());
        EXPECT_NEAR(copy->m_IntensityMultiplier, c.expected, 1e-6f) << c.version << c.stored;
        DestroySingleObject(copy);
    }
    DestroySingleObject(probe);
}

TEST_F(ReflectionProbeTest, TheTimeSlicingModeDecidesTheQueuedSteps)
{
    // A mask has one bit per face: 1, 2, 4, 8, 16 and 32 are single faces and 63 is all six
    // together. Slicing by faces needs six steps of kind 0 and then one each of kinds 1 and 2,
    // eight in all. Taking the faces at once needs three, and no slicing puts a single step in the
    // other queue.
    const struct
    {
        int mode;
        std::vector<int> masks, kinds;
        size_t immediate;
    } cases[] = {
        {kReflectionProbeIndividualFaces,
         {1, 2, 4, 8, 16, 32, 63, 63},
         {0, 0, 0, 0, 0, 0, 1, 2},
         0},
        {kReflectionProbeAllFacesAtOnce, {63, 63, 63}, {0, 1, 2}, 0},
        {kReflectionProbeNoTimeSlicing, {}, {}, 1},
    };
    for (const auto& c : cases)
    {
        // NewProbe's default refresh mode waits for a script, so activation queues nothing and the
        // steps found below all come from RenderProbe.
        ReflectionProbe& probe = NewProbe(Vector3f(0.0f, 0.0f, 0.0f), kReflectionProbeRealtime);
        probe.RenderProbe(c.mode);
        EXPECT_TRUE(probe.IsRenderInProgress());
        const auto& queue = Manager().GetTimeSlicedSteps();
        // Fatal, because the loop below indexes the expected lists by the queue's size.
        ASSERT_EQ(queue.size(), c.masks.size()) << c.mode;
        for (size_t i = 0; i < queue.size(); ++i)
        {
            EXPECT_EQ(queue[i].faceMask, c.masks[i]) << c.mode << " step " << i;
            EXPECT_EQ(queue[i].kind, c.kinds[i]) << c.mode << " step " << i;
        }
        ASSERT_EQ(Manager().GetImmediateSteps().size(), c.immediate) << c.mode;
        if (c.immediate != 0)
        {
            // This one step covers the faces and the work after them, so it takes the place of the
            // whole sliced sequence.
            EXPECT_EQ(Manager().GetImmediateSteps()[0].kind, kProbeStepComplete);
        }
        // A pending render starts nothing new.
        probe.RenderProbe(c.mode);
        // The first call marked the probe as rendering and no update has run since, so the second
        // call must leave both queues at their size.
        EXPECT_EQ(Manager().GetTimeSlicedSteps().size(), c.masks.size());
        EXPECT_EQ(Manager().GetImmediateSteps().size(), c.immediate);
        // Disabled mid-render: no step stays behind.
        probe.SetEnabled(false);
        EXPECT_TRUE(Manager().GetTimeSlicedSteps().empty());
        EXPECT_TRUE(Manager().GetImmediateSteps().empty());
        // The half-made texture is dropped, so a realtime probe falls back to the black cube. The
        // entry index -1 says that the manager no longer lists it.
        EXPECT_EQ(probe.GetRealtimeTexture(), nullptr);
        EXPECT_EQ(probe.GetTexture(), BlackCube());
        EXPECT_EQ(probe.GetEntryIndex(), -1);
    }
}

TEST_F(ReflectionProbeTest, LoadingSchedulesOnlyRealtimeProbesAndReenablingDoesNot)
{
    // Refresh on awake is given on purpose: it has no effect on a baked probe.
    ReflectionProbe& baked =
        NewProbe(Vector3f(0.0f, 0.0f, 0.0f), kReflectionProbeBaked, kReflectionProbeRefreshOnAwake);
    EXPECT_TRUE(Manager().GetImmediateSteps().empty());
    EXPECT_FALSE(baked.IsRenderInProgress());

    // The test device has no HDR render textures.
    TestLog::ExpectWarning("HDR Render Texture not supported, disabling HDR on reflection probe.");
    ReflectionProbe& once =
        NewProbe(Vector3f(0.0f, 0.0f, 0.0f), kReflectionProbeRealtime,
                 kReflectionProbeRefreshOnAwake, Vector3f(10.0f, 10.0f, 10.0f), true);
    // The probe's own setting is changed, so it carries on with HDR off rather than failing to
    // render.
    EXPECT_FALSE(once.m_HDR);
    ASSERT_EQ(Manager().GetImmediateSteps().size(), 1u);
    EXPECT_EQ(Manager().GetImmediateSteps()[0].probe, &once);
    // Disabling throws the waiting step away, and enabling does not queue it again: the render on
    // awake belongs to loading, not to being switched on. With nothing rendered, the texture is
    // the black cube.
    once.SetEnabled(false);
    once.SetEnabled(true);
    EXPECT_TRUE(Manager().GetImmediateSteps().empty());
    EXPECT_EQ(once.GetTexture(), BlackCube());

    // Every frame: the update starts a render, and again only once it is done.
    ReflectionProbe& everyFrame = NewProbe(Vector3f(0.0f, 0.0f, 0.0f), kReflectionProbeRealtime,
                                           kReflectionProbeRefreshEveryFrame);
    // An every-frame probe also queues a complete render when it loads. Removing it from the
    // manager drops that step, and clearing the flag lets a new render start, so the counts below
    // begin at zero.
    everyFrame.SetRenderInProgress(false);
    Manager().RemoveProbe(everyFrame);
    Manager().AddProbe(everyFrame);
    everyFrame.m_TimeSlicingMode = kReflectionProbeAllFacesAtOnce;
    // All faces at once gives three steps. The second call finds the render still in progress and
    // adds none.
    Manager().StartEveryFrameRenders();
    EXPECT_EQ(Manager().GetTimeSlicedSteps().size(), 3u);
    Manager().StartEveryFrameRenders();
    EXPECT_EQ(Manager().GetTimeSlicedSteps().size(), 3u);
    // Clearing the flag by hand stands in for a finished render. The first three steps were never
    // carried out and are still queued, so another three make six.
    everyFrame.SetRenderInProgress(false);
    Manager().StartEveryFrameRenders();
    EXPECT_EQ(Manager().GetTimeSlicedSteps().size(), 6u);

    // A mode outside the known ones logs an error and yields 0, meaning no texture, and not the
    // black cube.
    TestLog::ExpectError("Unknown probe mode: 5");
    baked.m_Mode = 5;
    EXPECT_EQ(baked.GetTexture(), 0);
}

TEST_F(ReflectionProbeTest, RemovingAProbeKeepsTheOtherStepsInOrder)
{
    ReflectionProbe& a = NewProbe(Vector3f(0.0f, 0.0f, 0.0f), kReflectionProbeRealtime);
    ReflectionProbe& b = NewProbe(Vector3f(1.0f, 0.0f, 0.0f), kReflectionProbeRealtime);
    ReflectionProbe& c = NewProbe(Vector3f(2.0f, 0.0f, 0.0f), kReflectionProbeRealtime);
    // The queue now holds 3 steps of a, 3 of b and 8 of c, 14 in all. Taking out the three in the
    // middle leaves 11, with a at 0 to 2 and c moved up to 3 to 10.
    a.RenderProbe(kReflectionProbeAllFacesAtOnce);
    b.RenderProbe(kReflectionProbeAllFacesAtOnce);
    c.RenderProbe(kReflectionProbeIndividualFaces);
    Manager().RemoveProbe(b);
    const auto& queue = Manager().GetTimeSlicedSteps();
    ASSERT_EQ(queue.size(), 11u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(queue[i].probe, &a);
    for (size_t i = 3; i < 11; ++i)
        EXPECT_EQ(queue[i].probe, &c);
    // The list of active probes closes the gap in the same way, without reordering.
    const auto& active = Manager().GetActiveProbes();
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[0], &a);
    EXPECT_EQ(active[1], &c);
    // The probe is registered again, so the fixture later destroys it in the same state as the
    // other two.
    Manager().AddProbe(b);
}

TEST_F(ReflectionProbeTest, TheQualitySwitchHoldsTheStepsAndACompleteRenderFinishes)
{
    // Both settings managers live in these scoped objects for the length of the test; Update reads
    // the switch and the bounce count from them.
    ScopedManager<QualitySettings> quality(kQualitySettingsSlot);
    ScopedManager<RenderSettings> settings(kRenderSettingsSlot);
    settings->m_ReflectionBounces = 3;
    // Turned off before the probes exist. Loading still queues their renders; the switch holds
    // back the carrying out, not the queuing.
    const_cast<QualitySetting&>(quality->GetCurrent()).realtimeReflectionProbes = false;
    ReflectionProbe& sliced = NewProbe(Vector3f(0.0f, 0.0f, 0.0f), kReflectionProbeRealtime,
                                       kReflectionProbeRefreshEveryFrame);
    ReflectionProbe& complete = NewProbe(Vector3f(0.0f, 0.0f, 0.0f), kReflectionProbeRealtime,
                                         kReflectionProbeRefreshOnAwake);
    // Both probes queued a complete render when loaded; the every-frame one
    // waits for it before it slices another.
    ASSERT_EQ(Manager().GetImmediateSteps().size(), 2u);
    // Three updates in a row may neither run the two steps nor drop them, and the every-frame
    // probe may not add sliced ones.
    for (int frame = 0; frame < 3; ++frame)
        Manager().Update();
    EXPECT_EQ(Manager().GetImmediateSteps().size(), 2u);
    EXPECT_TRUE(Manager().GetTimeSlicedSteps().empty());
    EXPECT_EQ(complete.GetTexture(), BlackCube());

    const_cast<QualitySetting&>(quality->GetCurrent()).realtimeReflectionProbes = true;
    // The mode is changed while the first render is still waiting, so it applies from the next
    // render on; the queued step remains a complete one.
    sliced.m_TimeSlicingMode = kReflectionProbeAllFacesAtOnce;
    // A single update finishes both probes, with all three bounces, since complete renders are not
    // spread over frames.
    Manager().Update();
    EXPECT_TRUE(Manager().GetImmediateSteps().empty());
    EXPECT_FALSE(complete.IsRenderInProgress());
    // Fatal on null, because the texture is used below.
    ASSERT_NE(complete.GetRealtimeTexture(), nullptr);
    EXPECT_TRUE(complete.IsRealtimeTextureValid());
    EXPECT_EQ(complete.GetTexture(), complete.GetRealtimeTexture()->GetInstanceID());
    // Equal probes share one pooled pair, given back after each finish.
    ASSERT_EQ(Manager().GetResourcesPool().size(), 1u);
    // One entry is enough for two probes because they render one after the other, and the first
    // gives the pair back before the second asks for it.
    EXPECT_TRUE(Manager().GetResourcesPool()[0]->free);
    EXPECT_EQ(complete.GetRenderResources(), nullptr);
    // The finished every-frame probe slices its next render, one step a frame.
    Manager().Update();
    // The probe queued three steps and the same update carried one out, so two are left and the
    // render is still going on.
    EXPECT_EQ(Manager().GetTimeSlicedSteps().size(), 2u);
    EXPECT_TRUE(sliced.IsRenderInProgress());
}

TEST(ReflectionBlendTest, BoxOverlapVolumeOfTouchingAndApartBoxes)
{
    // The second argument is half the size, so both boxes are 2 wide. Moving one by 1 leaves 1 x 2
    // x 2 = 4. Boxes that only touch give a tiny positive volume instead of 0, which keeps them
    // apart from boxes with a gap, reported as -1.
    const AABB unit(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    const struct
    {
        Vector3f center;
        float expected;
    } cases[] = {
        {{0.0f, 0.0f, 0.0f}, 8.0f},
        {{1.0f, 0.0f, 0.0f}, 4.0f},
        {{2.0f, 0.0f, 0.0f}, 0.00001f},
        {{2.5f, 0.0f, 0.0f}, -1.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(BoxOverlapVolume(unit, AABB(c.center, Vector3f(1.0f, 1.0f, 1.0f))),
                        c.expected)
            << c.center.x;
}

TEST_F(ReflectionProbeTest, BlendingChoosesAndWeighsTheCoveringProbes)
{
    // A unit cube, so an overlap volume is also the covered share of the renderer.
    const AABB renderer(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
    // The weight belongs to the first slot. In "outer first" the outer probe's centre is nearer,
    // at 0.05 against 0.4, so it comes first, but with weight 0, which leaves everything to the
    // inner one. In "equal overlaps" the boxes cover x from -0.5 to -0.2 and from 0.2 to 0.5, 0.3
    // each, hence 0.5. In "half" the box starts at x = 0 and covers half the cube.
    const struct
    {
        const char* name;
        std::vector<Vector3f> positions, sizes;
        int usage;
        int expectedFirst;  // index into positions; -1: the sky
        float weight;
    } cases[] = {
        // Nested boxes of equal importance: the inner probe, in either order.
        {"inner first", {{0.2f, 0, 0}, {3, 0, 0}}, {{2, 2, 2}, {10, 10, 10}}, 1, 0, 1.0f},
        {"outer first", {{0.05f, 0, 0}, {0.4f, 0, 0}}, {{20, 20, 20}, {2, 2, 2}}, 1, 0, 0.0f},
        // Equal overlaps, not nested: the nearer centre first at half weight.
        {"equal overlaps", {{-2.2f, 0, 0}, {1.2f, 0, 0}}, {{4, 2, 2}, {2, 2, 2}}, 1, 1, 0.5f},
        // One probe over half the renderer: usage 2 leaves the rest to the sky.
        {"half, sky", {{1.0f, 0, 0}}, {{2, 2, 2}}, 2, 0, 0.5f},
        {"half, probes", {{1.0f, 0, 0}}, {{2, 2, 2}}, 1, 0, 1.0f},
        {"none", {{9.0f, 0, 0}}, {{2, 2, 2}}, 1, -1, 1.0f},
    };
    for (const auto& c : cases)
    {
        std::vector<ReflectionProbe*> probes;
        // The sizes are full edge lengths, unlike the half extents an AABB takes.
        for (size_t i = 0; i < c.positions.size(); ++i)
            probes.push_back(&NewProbe(c.positions[i], kReflectionProbeBaked,
                                       kReflectionProbeRefreshViaScripting, c.sizes[i]));
        // The entries are rebuilt after the probes are placed and before the blend is asked for,
        // so the manager works with this case's boxes.
        Manager().RebuildProbeData();
        ReflectionBlendData data;
        Manager().GetBlendInfo(renderer, nullptr, c.usage, data);
        EXPECT_NEAR(data.blendWeight, c.weight, 1e-5f) << c.name;
        // The sky's slot has its box centre at the origin, which no probe in these cases shares.
        const Vector3f expectedCenter = c.expectedFirst < 0
                                            ? Vector3f(0.0f, 0.0f, 0.0f)
                                            : probes[size_t(c.expectedFirst)]->GetBoxCenter();
        EXPECT_EQ(data.slots[0].boxCenter, expectedCenter) << c.name;
        if (c.positions.size() == 1)
        {
            // With one probe the second slot is the sky, recognised by a box without limits. In
            // the case "none" both slots are the sky.
            EXPECT_TRUE(std::isinf(data.slots[1].boxExtents.x)) << c.name;
        }
        // Disabled probes drop out of the next rebuild, so a case sees just its own. The objects
        // themselves stay until the fixture destroys them.
        for (ReflectionProbe* probe : probes)
            probe->SetEnabled(false);
    }
}

TEST_F(ReflectionProbeTest, AnAnchorProbeWinsAndBoxProjectionEnclosesTheRenderer)
{
    ReflectionProbe& far = NewProbe(Vector3f(50.0f, 0.0f, 0.0f));
    // The lower importance and the distance both speak against this probe, so it can only be
    // chosen because of the anchor.
    far.m_Importance = 0;
    ReflectionProbe& near = NewProbe(Vector3f(0.0f, 0.0f, 0.0f), kReflectionProbeBaked,
                                     kReflectionProbeRefreshViaScripting, Vector3f(1, 1, 1));
    near.m_BoxProjection = true;
    near.m_Importance = 5;
    Manager().RebuildProbeData();

    // The anchor's probe at full weight, far from the renderer.
    const AABB renderer(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(2.0f, 0.25f, 0.25f));
    ReflectionBlendData anchored;
    // Usage 2 would normally give the uncovered part to the sky. The renderer is entirely outside
    // this probe's box, yet the weight is 1, so the overlap is not used here.
    Manager().GetBlendInfo(renderer, far.GetGameObject().GetTransform(), 2, anchored);
    EXPECT_EQ(anchored.blendWeight, 1.0f);
    EXPECT_EQ(anchored.slots[0].boxCenter, Vector3f(50.0f, 0.0f, 0.0f));

    // Without an anchor: the box-projected probe's box grows to the union.
    ReflectionBlendData grown;
    // The renderer reaches 2 along x but 0.25 along y and z, and the probe's box reaches 0.5 each
    // way. The union takes the larger on each axis, (2, 0.5, 0.5); both are centred on the origin,
    // so the centre does not move.
    Manager().GetBlendInfo(renderer, nullptr, 1, grown);
    EXPECT_EQ(grown.slots[0].boxProjection, 1.0f);
    EXPECT_EQ(grown.slots[0].boxCenter, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(grown.slots[0].boxExtents, Vector3f(2.0f, 0.5f, 0.5f));
    // Two records of the same blend compare equal byte for byte.
    ReflectionBlendData again;
    // The second record is a separate variable, so leftover bytes in either of them would show up
    // as a difference.
    Manager().GetBlendInfo(renderer, nullptr, 1, again);
    EXPECT_TRUE(again == grown);
}

TEST(CubeFilterTest, TheRoughnessLevelsOfAProbeOf128)
{
    // The entries are for mips 1 to 7, hence k - 1. The level climbs steeply at first, to 2.7278
    // at mip 1, and reaches 7 at mip 7, where a face of 128 is down to one pixel.
    const float expected[] = {2.7278f, 4.2218f, 5.1223f, 5.7278f, 6.2074f, 6.5871f, 7.0f};
    for (int k = 1; k <= 7; ++k)
        EXPECT_NEAR(GetRoughnessMipLevel(128, k), expected[k - 1], 1e-3f) << k;
    // A face of 2 is down to one pixel at mip 1 already, so this mip gets 7 as well: the level
    // depends on the resolution and not on the mip number alone.
    EXPECT_EQ(GetRoughnessMipLevel(2, 1), 7.0f);
}
}  // namespace
