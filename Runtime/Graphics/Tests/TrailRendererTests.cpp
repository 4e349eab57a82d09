// The trail renderer under a test clock: recording, expiry, the head on the
// object, bounds, destruction when the trail has ended, and its stored form.

#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Tests/LineTrailTestScene.h"
#include "Runtime/Graphics/Tests/RendererStoredForm.h"
#include "Runtime/Graphics/TrailRenderer.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"

namespace
{
// Members are built in the order they are declared and destroyed in reverse, so the clock exists
// before the two managers and outlives them.
class TrailRendererTest : public LineTrailScene
{
protected:
    TrailRendererTest()
    {
        m_Time->ResetTime();
        m_Time->Update();  // counts only
        Frame(0.02);       // the start-up step: time 0.02
    }
    // Pending calls are dropped here, while the manager and the scene's objects still exist.
    // Members and the base class go only after this body.
    ~TrailRendererTest() override { m_Calls->ClearAll(); }

    TrailRenderer& NewTrail()
    {
        TrailRenderer& trail = NewRendererObject<TrailRenderer>("TrailRenderer");
        // The tests below choose their moves against this distance: 0.5 adds no point, 1 or more
        // does.
        trail.SetMinVertexDistance(0.5f);
        return trail;
    }
    Transform& TransformOf(TrailRenderer& trail) { return *trail.GetGameObject().GetTransform(); }

    // Advances the clock by seconds (in steps the time manager takes whole),
    // then runs the renderer update and the delayed destruction pass.
    void Frame(double seconds)
    {
        // A long frame moves the clock in several steps but updates the renderers once. Frame(6.0)
        // is 24 steps of 0.25 followed by a single update.
        while (seconds > 0)
        {
            const double step = std::min(seconds, 0.25);
            m_Clock.Advance(step);
            m_Time->Update();
            seconds -= step;
        }
        // The renderers come first, so that a destruction they queue is already waiting when the
        // delayed calls run.
        Renderer::UpdateDirtyRenderers();
        m_Calls->Update(kDelayedCallUpdate);
    }
    // Narrowed to float so that it can be compared exactly with the times a trail records.
    float Now() const { return float(m_Time->GetCurTime()); }

    ScopedVirtualClock m_Clock;
    ScopedManager<TimeManager> m_Time{kTimeManagerSlot};
    ScopedManager<DelayedCallManager> m_Calls{kDelayedCallManagerSlot};
};
}  // namespace

TEST_F(TrailRendererTest, ResetValues)
{
    TrailRenderer& trail = NewTrail();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(trail.GetColor(i).AsUInt32(), 0xFFFFFFFFu) << i;
    // The last of the five colours is white with alpha 0, while the other four are opaque white.
    EXPECT_EQ(trail.GetColor(4), ColorRGBA32(255, 255, 255, 0));
    EXPECT_EQ(trail.GetTime(), 5.0f);
    EXPECT_EQ(trail.GetStartWidth(), 1.0f);
    EXPECT_EQ(trail.GetEndWidth(), 1.0f);
    EXPECT_FALSE(trail.GetAutodestruct());
}

TEST_F(TrailRendererTest, AStillObjectKeepsOnePointUntilItExpiresStrictlyAfterTheLifetime)
{
    TrailRenderer& trail = NewTrail();
    Frame(0.25);
    ASSERT_EQ(trail.GetPoints().size(), 1u);
    const float recorded = trail.GetTimes().front();
    EXPECT_EQ(recorded, Now());
    // Looks one step ahead, so the loop stops before the step that would pass the lifetime. A
    // point whose age equals the lifetime exactly must still be there.
    while (Now() + 0.25f <= recorded + trail.GetTime())
    {
        Frame(0.25);
        EXPECT_EQ(trail.GetPoints().size(), 1u) << Now();
    }
    // The first update past recorded + lifetime drops it.
    Frame(0.25);
    EXPECT_GT(Now(), recorded + trail.GetTime());
    EXPECT_TRUE(trail.GetPoints().empty());
}

TEST_F(TrailRendererTest, ALifetimeOfZeroNeverHoldsTwoPoints)
{
    TrailRenderer& trail = NewTrail();
    trail.SetTime(0.0f);
    for (int i = 1; i <= 6; ++i)
    {
        // Each move of 1 is over the minimum distance, so every frame records a point. The one
        // before is 0.25 old by then, past a lifetime of 0, so the trail never has two at once and
        // never counts as one that existed.
        TransformOf(trail).SetPosition(Vector3f(float(i), 0, 0));
        Frame(0.25);
        EXPECT_EQ(trail.GetPoints().size(), 1u) << i;
        EXPECT_FALSE(trail.GetHadTrail());
    }
}

TEST_F(TrailRendererTest, AMoveOfTheMinimumDistanceAddsNoPointButTheHeadFollows)
{
    TrailRenderer& trail = NewTrail();
    TransformOf(trail).SetPosition(Vector3f(0, 0, 5));
    Frame(0.25);
    TransformOf(trail).SetPosition(Vector3f(2, 0, 5));
    Frame(0.25);
    ASSERT_EQ(trail.GetPoints().size(), 2u);
    // 2, 2.5 and 0.5 are exact in floating point, so this really tests equality: the distance must
    // be greater than the minimum before a point is added.
    TransformOf(trail).SetPosition(Vector3f(2.5f, 0, 5));  // exactly 0.5 from the newest
    Frame(0.25);
    EXPECT_EQ(trail.GetPoints().size(), 2u);

    trail.Render(0, m_Channels);
    const std::vector<LineStripVertex> vertices = DrawnVertices();
    // Two points with two vertices each, one on either edge of the strip. The mean of a pair is
    // the centre line at that point.
    ASSERT_EQ(vertices.size(), 4u);
    // Newest first, on the object: view x of the head is the object's x.
    EXPECT_EQ((vertices[0].position.x + vertices[1].position.x) * 0.5f, 2.5f);
    // The older point stays where it was recorded, at x = 0.
    EXPECT_EQ((vertices[2].position.x + vertices[3].position.x) * 0.5f, 0.0f);
    EXPECT_EQ(vertices[0].u, 0.0f);
    EXPECT_EQ(vertices[0].color.AsUInt32(), 0xFFFFFFFFu);
}

TEST_F(TrailRendererTest, AnEndedTrailDestroysItsObjectOnlyAfterItHadTwoPoints)
{
    for (bool hadTwo : {true, false})
    {
        TrailRenderer& trail = NewTrail();
        trail.SetAutodestruct(true);
        GameObject* gameObject = &trail.GetGameObject();
        // Kept because the object may be destroyed below. Looking up the ID shows that without
        // touching the pointer.
        const int id = gameObject->GetInstanceID();
        Frame(0.25);
        if (hadTwo)
        {
            TransformOf(trail).SetPosition(Vector3f(3, 0, 0));
            Frame(0.25);
            EXPECT_TRUE(trail.GetHadTrail());
        }
        // Longer than the default lifetime of 5, so the points expire in one update. The short
        // frame after it gives the ended trail one more update and one more pass of delayed calls.
        Frame(6.0);
        Frame(0.25);
        const bool gone = Object::IDToPointer(id) == nullptr;
        EXPECT_EQ(gone, hadTwo) << hadTwo;
        // The scene's list still holds the pointer of the destroyed object and must drop it. Only
        // the pointer's value is compared here.
        if (gone)
            std::erase(m_GameObjects, gameObject);
    }
}

TEST_F(TrailRendererTest, BoundsGrowByHalfTheLargerWidthAndADrawMakesThemExact)
{
    TrailRenderer& trail = NewTrail();
    // The margin is half the larger width: 1.0 / 2 = 0.5 on every side, whatever the smaller one
    // is.
    trail.SetWidths(0.2f, 1.0f);
    TransformOf(trail).SetPosition(Vector3f(1, 2, 3));
    Frame(0.25);
    // The first point widens the zero box it started from.
    EXPECT_EQ(trail.GetBounds().min, Vector3f(0, 0, 0));
    // The point (1, 2, 3) plus 0.5 gives the maximum. The minimum stays at the origin because the
    // box is only widened at this stage.
    EXPECT_EQ(trail.GetBounds().max, Vector3f(1.5f, 2.5f, 3.5f));
    TransformOf(trail).SetPosition(Vector3f(4, 2, 3));
    Frame(0.25);
    trail.Render(0, m_Channels);
    // The draw builds the box from the points alone. x runs from 1 to 4 and so from 0.5 to 4.5
    // with the margin, and the origin no longer counts.
    EXPECT_EQ(trail.GetBounds().min, Vector3f(0.5f, 1.5f, 2.5f));
    EXPECT_EQ(trail.GetBounds().max, Vector3f(4.5f, 2.5f, 3.5f));
    trail.UpdateTransformInfo();
    // The centre is (0.5 + 4.5) / 2 = 2.5 and the half size (4.5 - 0.5) / 2 = 2 along x.
    EXPECT_EQ(trail.GetTransformInfo().worldAABB.m_Center, Vector3f(2.5f, 2, 3));
    EXPECT_EQ(trail.GetTransformInfo().worldAABB.m_Extent, Vector3f(2, 0.5f, 0.5f));
    // The local box is relative to the object, which stands at x = 4: 2.5 - 4 = -1.5.
    EXPECT_EQ(trail.GetTransformInfo().localAABB.m_Center, Vector3f(-1.5f, 0, 0));
}

TEST_F(TrailRendererTest, StoredFormAndLoadingWithoutAutodestructClearsHadTrail)
{
    // Created outside NewTrail, so the test has to destroy this one itself further down.
    TrailRenderer& trail = *NewObjectOfClass<TrailRenderer>();
    SetUpStoredFormRenderer(trail);
    trail.Reset();
    trail.SetWidths(0.5f, 2.0f);
    trail.SetColor(1, ColorRGBA32(1, 2, 3, 4));
    trail.SetAutodestruct(true);
    CheckObjectStoredForm(trail,
                          [](ByteBuilder& b)
                          {
                              RendererFields(b, true);
                              b.F32(5.0f).F32(0.5f).F32(2.0f);
                              // Colours are stored with red in the lowest byte: (1, 2, 3, 4)
                              // becomes 0x04030201, and white with alpha 0 becomes 0x00FFFFFF.
                              b.U32(0xFFFFFFFFu).U32(0x04030201u).U32(0xFFFFFFFFu);
                              b.U32(0xFFFFFFFFu).U32(0x00FFFFFFu);
                              b.F32(0.1f).U8(1);
                          });
    TypeTree tree;
    GenerateObjectTypeTree(trail, tree, kNoTransferOptions);
    EXPECT_EQ(NodeAt(tree, "m_Colors"), "Gradient");
    EXPECT_EQ(NodeAt(tree, "m_Colors.m_Color[4]"), "ColorRGBA");
    DestroySingleObject(&trail);

    // A trail that had its two points, read back with autodestruct off.
    TrailRenderer& moving = NewTrail();
    Frame(0.25);
    TransformOf(moving).SetPosition(Vector3f(3, 0, 0));
    Frame(0.25);
    ASSERT_TRUE(moving.GetHadTrail());
    moving.SetAutodestruct(false);
    const StreamBytes bytes = WriteObjectStream(moving);
    // Read back into the same object, whose flag was true a moment ago, so it is the loading that
    // clears it.
    ReadObjectStream<BinaryReadTransfer>(bytes, moving);
    EXPECT_FALSE(moving.GetHadTrail());
}
