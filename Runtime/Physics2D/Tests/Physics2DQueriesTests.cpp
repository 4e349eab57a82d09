// The 2D queries: rays with their start-inside hits, infinite distances and
// one hit per collider; the trigger setting and the depth range; points in
// depth order; 3D rays through the colliders' planes; the hit's receiver;
// swept circles.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

namespace
{
using SettingsAccess = Physics2DSettingsTestAccess;
// Every bit is set, so the mask lets all layers through.
constexpr int kAllLayers = -1;

// The tests share one global settings object. Those that depend on a flag set it themselves before
// the query, and the destructor puts both flags back, so the order in which the tests run does not
// matter.
class Physics2DQueriesTest : public Physics2DScene
{
protected:
    // The flags are restored here and not at the end of each test because a failed ASSERT leaves
    // the test body early, while the fixture is still destroyed. Without this a flag left off
    // would carry over into the next test.
    ~Physics2DQueriesTest() override
    {
        SettingsAccess::HitTriggers(GetPhysics2DSettings()) = true;
        SettingsAccess::StartInColliders(GetPhysics2DSettings()) = true;
    }
    // A unit box (or a scaled one) on the ground body.
    BoxCollider2D& NewBox(const Vector3f& position, const Vector2f& size = Vector2f(1, 1))
    {
        // No rigidbody is added, so a hit on such a box has no attached body. The default size
        // gives half extents of 0.5, from which the expected faces below follow: a box at x = 5.5
        // has its near face at x = 5.
        GameObject& gameObject = NewGameObject(position);
        auto& box =
            *static_cast<BoxCollider2D*>(AddComponent(gameObject, ClassID(BoxCollider2D), nullptr));
        box.SetSize(size);
        return box;
    }
    static Physics2DManager& Manager() { return *GetPhysics2DManager(); }
    // The default depth range is unbounded, so a caller that leaves it out gets hits at every z.
    static std::vector<RaycastHit2D> RayAll(const Vector2f& origin, const Vector2f& direction,
                                            float distance, float minDepth = -INFINITY,
                                            float maxDepth = INFINITY)
    {
        // The hits are gathered in temp memory and copied into a vector before the return, so a
        // caller can keep them across later queries.
        dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
        Manager().RaycastAll(origin, direction, kAllLayers, false, hits, distance, minDepth,
                             maxDepth);
        return std::vector<RaycastHit2D>(hits.begin(), hits.end());
    }
};

TEST_F(Physics2DQueriesTest, RaysStartInsideReachFarAndListEachColliderOnce)
{
    BoxCollider2D& around = NewBox(Vector3f(0, 0, 0));
    BoxCollider2D& far = NewBox(Vector3f(5.5f, 0, 0));

    // Starting inside: the box first, at the origin, facing back along the ray.
    SettingsAccess::StartInColliders(GetPhysics2DSettings()) = true;
    // The direction has length 2 on purpose: the distance counts in world units along the
    // normalized direction. The far box's face at x = 5 is therefore at 5 / 10 = 0.5; were the
    // direction's length multiplied in, the fraction would be 0.25.
    std::vector<RaycastHit2D> hits = RayAll(Vector2f(0, 0), Vector2f(2, 0), 10.0f);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, &around);
    EXPECT_EQ(hits[0].fraction, 0.0f);
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[0].point, Vector2f(0, 0));
    EXPECT_EQ(hits[0].centroid, Vector2f(0, 0));
    // There is no surface at the starting point to take a normal from, so the reversed and
    // normalized direction stands in for it: (2, 0) gives (-1, 0).
    EXPECT_EQ(hits[0].normal, Vector2f(-1, 0));
    EXPECT_EQ(hits[1].collider, &far);
    EXPECT_NEAR(hits[1].fraction, 0.5f, 1e-5f);
    EXPECT_NEAR(hits[1].point.x, 5.0f, 1e-5f);
    SettingsAccess::StartInColliders(GetPhysics2DSettings()) = false;
    // With the setting off the surrounding box is dropped altogether. The ray still leaves it
    // through the face at x = 0.5, but that exit is not reported as a hit.
    hits = RayAll(Vector2f(0, 0), Vector2f(1, 0), 10.0f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, &far);

    // An infinite distance: the fraction measures world units.
    hits = RayAll(Vector2f(0, 5.5f), Vector2f(0, -1), INFINITY);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, &around);
    // The ray starts at y = 5.5 and the box's top face is at y = 0.5, so it travels 5 units. An
    // infinite length cannot be divided by, hence fraction and distance are the same number here.
    EXPECT_NEAR(hits[0].fraction, 5.0f, 1e-3f);
    EXPECT_NEAR(hits[0].distance, 5.0f, 1e-3f);

    // Raycast keeps the nearest N; N = 0 answers nothing.
    RaycastHit2D one{};
    // Both boxes lie on this ray, at x = -0.5 and x = 5, but the buffer holds one record. The
    // returned count is what was written, not what was found.
    EXPECT_EQ(Manager().Raycast(Vector2f(-3, 0), Vector2f(1, 0), kAllLayers, false, &one, 1, 20.0f,
                                -INFINITY, INFINITY),
              1);
    EXPECT_EQ(one.collider, &around);
    EXPECT_EQ(Manager().Raycast(Vector2f(-3, 0), Vector2f(1, 0), kAllLayers, false, &one, 0, 20.0f,
                                -INFINITY, INFINITY),
              0);

    // A polygon of two pieces crossed twice: one hit, the nearer.
    GameObject& shape = NewGameObject(Vector3f(0, 10, 0));
    auto& polygon =
        *static_cast<PolygonCollider2D*>(AddComponent(shape, ClassID(PolygonCollider2D), nullptr));
    // The object sits at y = 10, so the pieces cover y from 9 to 11, the left one x from -3 to -2
    // and the right one x from 2 to 3. The ray from x = -5 enters them at fractions 0.2 and 0.7.
    const Vector2f left[] = {Vector2f(-3, -1), Vector2f(-2, -1), Vector2f(-2, 1), Vector2f(-3, 1)};
    const Vector2f right[] = {Vector2f(2, -1), Vector2f(3, -1), Vector2f(3, 1), Vector2f(2, 1)};
    // SetPoints fills the first path, then the count is raised to make room for the second. The
    // paths are edited directly, so RefreshShape has to follow to build the fixtures from them.
    polygon.GetPaths().SetPoints(left, 4);
    polygon.GetPaths().SetPathCount(2);
    polygon.GetPaths().GetPath(1).assign(right, right + 4);
    polygon.RefreshShape();
    // Two fixtures are the precondition of the check below: with a single one, getting one hit
    // would prove nothing about merging hits by collider.
    ASSERT_EQ(polygon.GetFixtures().size(), 2u);
    hits = RayAll(Vector2f(-5, 10), Vector2f(1, 0), 10.0f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, &polygon);
    EXPECT_NEAR(hits[0].point.x, -3.0f, 1e-5f);
}

TEST_F(Physics2DQueriesTest, TriggersDepthsAndPointsInDepthOrder)
{
    BoxCollider2D& trigger = NewBox(Vector3f(3, 0, 0));
    trigger.SetIsTrigger(true);
    SettingsAccess::HitTriggers(GetPhysics2DSettings()) = false;
    // The trigger is the sole box in this test so far, and the same ray is cast twice, so the
    // setting alone accounts for the difference between no hit and one.
    EXPECT_TRUE(RayAll(Vector2f(0, 0), Vector2f(1, 0), 10.0f).empty());
    SettingsAccess::HitTriggers(GetPhysics2DSettings()) = true;
    EXPECT_EQ(RayAll(Vector2f(0, 0), Vector2f(1, 0), 10.0f).size(), 1u);

    // Depths 10 and -10 are the range [-10, 10].
    BoxCollider2D& deep = NewBox(Vector3f(0, 5, 20));
    BoxCollider2D& near = NewBox(Vector3f(0, 7, 5));
    // The range is passed the wrong way round, minimum 10 and maximum -10, and is put in order by
    // the query. The box at z = 20 falls outside although the ray reaches it first, at y = 4.5;
    // the one at z = 5 is hit at y = 6.5.
    const std::vector<RaycastHit2D> hits = RayAll(Vector2f(0, 0), Vector2f(0, 1), 10.0f, 10, -10);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, &near);
    (void)deep;

    // Three colliders over one point, listed by z.
    std::vector<Collider2D*> stacked;
    // Created in the order 3, -1, 0, so neither creation order nor its reverse matches the
    // expected ascending z of -1, 0, 3.
    for (float z : {3.0f, -1.0f, 0.0f})
        stacked.push_back(&NewBox(Vector3f(20, 0, z)));
    dynamic_array<Collider2D*> found(kMemTempAlloc);
    ASSERT_EQ(Manager().OverlapPoint(Vector2f(20, 0), kAllLayers, found, -INFINITY, INFINITY), 3);
    EXPECT_EQ(found[0], stacked[1]);
    EXPECT_EQ(found[1], stacked[2]);
    EXPECT_EQ(found[2], stacked[0]);
    // The mask: layer 0 left out.
    EXPECT_EQ(Manager().OverlapPoint(Vector2f(20, 0), ~1, found, -INFINITY, INFINITY), 0);
}

TEST_F(Physics2DQueriesTest, ThreeDimensionalRaysCrossThePlanesInOrder)
{
    BoxCollider2D& front = NewBox(Vector3f(0, 0, 0));
    GameObject& backObject = NewGameObject(Vector3f(0, 0, 5));
    Rigidbody2D& body = AddBody(backObject);
    body.SetGravityScale(0.0f);
    // The position is in world space although a parent is given: the collider's plane is at z = 5
    // and not 10, which the distance of 15 from z = -10 confirms below.
    GameObject& child = NewGameObject(Vector3f(0, 0, 5), &backObject);
    auto& back = *static_cast<BoxCollider2D*>(AddComponent(child, ClassID(BoxCollider2D), nullptr));

    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    ASSERT_EQ(Manager().RaycastRay3DAll(Vector3f(0.2f, 0.1f, -10), Vector3f(0, 0, 1), kAllLayers,
                                        hits, INFINITY),
              2);
    EXPECT_EQ(hits[0].collider, &front);
    EXPECT_NEAR(hits[0].distance, 10.0f, 1e-4f);
    // The point is where the ray crosses the collider's plane, so the offset (0.2, 0.1) of the ray
    // survives. It lies within the half extent of 0.5, which makes the crossing a hit.
    EXPECT_NEAR(hits[0].point.x, 0.2f, 1e-6f);
    EXPECT_EQ(hits[1].collider, &back);
    EXPECT_NEAR(hits[1].fraction, 15.0f, 1e-4f);
    // From behind, the back one first; along the plane, nothing.
    ASSERT_EQ(
        Manager().RaycastRay3DAll(Vector3f(0, 0, 10), Vector3f(0, 0, -1), kAllLayers, hits, 20.0f),
        2);
    EXPECT_EQ(hits[0].collider, &back);
    // From z = 10 to the plane at z = 5 is 5 units out of 20, so 0.25.
    EXPECT_NEAR(hits[0].fraction, 0.25f, 1e-5f);
    // This ray lies in the front box's own plane and runs through its area, yet with no z
    // component it never crosses from one side to the other.
    EXPECT_EQ(
        Manager().RaycastRay3DAll(Vector3f(-5, 0, 0), Vector3f(1, 0, 0), kAllLayers, hits, 20.0f),
        0);

    // The receiver: the attached body's game object, else the collider's own.
    RaycastHit2D first{};
    ASSERT_TRUE(Manager().RaycastRay3DFirst(Vector3f(0, 0, 10), Vector3f(0, 0, -1), kAllLayers,
                                            first, INFINITY));
    // The collider sits on the child, but its body is on the parent, and the body's object takes
    // precedence.
    EXPECT_EQ(Manager().GetHitReceiver(first), &backObject);
    first.collider = &front;
    EXPECT_EQ(Manager().GetHitReceiver(first), &front.GetGameObject());
    first.collider = nullptr;
    EXPECT_EQ(Manager().GetHitReceiver(first), nullptr);
}
TEST_F(Physics2DQueriesTest, CirclesSweptAlongARayMeetEachColliderOnce)
{
    // Room for four records is more than any cast here fills. The vector is then cut to the
    // returned count, so its size is the number of hits; the fresh assign keeps records of an
    // earlier cast from showing through.
    const auto cast = [](const Vector2f& origin, const Vector2f& direction, float radius,
                         float distance, std::vector<RaycastHit2D>& hits)
    {
        hits.assign(4, RaycastHit2D{});
        hits.resize(size_t(Manager().CircleCast(origin, direction, kAllLayers, hits.data(), 4,
                                                radius, distance, -INFINITY, INFINITY)));
    };
    BoxCollider2D& box = NewBox(Vector3f(5, 0, 0), Vector2f(2, 2));  // left face at x = 4
    std::vector<RaycastHit2D> hits;
    cast(Vector2f(0, 0), Vector2f(1, 0), 0.5f, 10.0f, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, &box);
    // The circle touches the face at x = 4 when its centre is one radius short of it, at 3.5. The
    // tolerance leaves room for the sweep to stop slightly off exact contact.
    EXPECT_NEAR(hits[0].centroid.x, 3.5f, 0.02f);
    EXPECT_NEAR(hits[0].centroid.y, 0.0f, 1e-5f);
    EXPECT_NEAR(hits[0].point.x, 4.0f, 0.02f);
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-5f);
    EXPECT_NEAR(hits[0].normal.y, 0.0f, 1e-5f);
    // The distance is the way travelled by the centre, not the way to the contact point. With the
    // origin at x = 0 it equals the centroid's x.
    EXPECT_FLOAT_EQ(hits[0].distance, hits[0].centroid.x);
    EXPECT_NEAR(hits[0].fraction, hits[0].distance / 10.0f, 1e-5f);
    // An infinite distance: the fraction in world units.
    cast(Vector2f(0, 0), Vector2f(1, 0), 0.5f, INFINITY, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].fraction, 3.5f, 0.02f);
    // Too small a circle meets nothing.
    cast(Vector2f(0, 0), Vector2f(1, 0), 0.0001f, 10.0f, hits);
    // The box is still on the path, so the radius alone decides this: a tiny circle is not treated
    // as a ray.
    EXPECT_TRUE(hits.empty());

    // Starting inside: only when the settings say so, at fraction 0.
    SettingsAccess::StartInColliders(GetPhysics2DSettings()) = false;
    cast(Vector2f(5, 0), Vector2f(1, 0), 0.5f, 10.0f, hits);
    EXPECT_TRUE(hits.empty());
    SettingsAccess::StartInColliders(GetPhysics2DSettings()) = true;
    cast(Vector2f(5, 0), Vector2f(1, 0), 0.5f, 10.0f, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].fraction, 0.0f);
    // The circle has not moved, so its centroid is the origin of the cast.
    EXPECT_EQ(hits[0].centroid, Vector2f(5, 0));

    // Triggers only while the settings let queries hit them.
    box.SetIsTrigger(true);
    SettingsAccess::HitTriggers(GetPhysics2DSettings()) = false;
    cast(Vector2f(0, 0), Vector2f(1, 0), 0.5f, 10.0f, hits);
    EXPECT_TRUE(hits.empty());
    SettingsAccess::HitTriggers(GetPhysics2DSettings()) = true;

    // Two pieces of one polygon on the path: one hit, the earlier.
    GameObject& shape = NewGameObject(Vector3f(0, 10, 0));
    auto& polygon =
        *static_cast<PolygonCollider2D*>(AddComponent(shape, ClassID(PolygonCollider2D), nullptr));
    // The centre would stop at x = 1.5 for this piece and at 5.5 for the other. Both are within
    // the distance of 10, so the second is left out by the merge and not by its reach.
    const Vector2f left[] = {Vector2f(2, -1), Vector2f(3, -1), Vector2f(3, 1), Vector2f(2, 1)};
    const Vector2f right[] = {Vector2f(6, -1), Vector2f(7, -1), Vector2f(7, 1), Vector2f(6, 1)};
    polygon.GetPaths().SetPoints(left, 4);
    polygon.GetPaths().SetPathCount(2);
    polygon.GetPaths().GetPath(1).assign(right, right + 4);
    polygon.RefreshShape();
    ASSERT_EQ(polygon.GetFixtures().size(), 2u);
    cast(Vector2f(0, 10), Vector2f(1, 0), 0.5f, 10.0f, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].centroid.x, 1.5f, 0.02f);

    // An edge, met from either side, its normal facing the circle.
    GameObject& line = NewGameObject(Vector3f(0, 20, 0));
    AddComponent(line, ClassID(EdgeCollider2D), nullptr);  // (-0.5, 0) to (0.5, 0)
    for (const float side : {1.0f, -1.0f})
    {
        // For side 1 the circle starts at y = 23 and moves down to 20.25; for side -1 it starts at
        // 17 and moves up to 19.75. The expected normal is (0, 1) and then (0, -1), so it depends
        // on the approach and not on the order of the edge's points.
        cast(Vector2f(0, 20 + 3 * side), Vector2f(0, -side), 0.25f, 10.0f, hits);
        ASSERT_EQ(hits.size(), 1u) << side;
        EXPECT_NEAR(hits[0].centroid.y, 20 + 0.25f * side, 0.02f) << side;
        EXPECT_NEAR(hits[0].normal.y, side, 1e-5f) << side;
    }
}
}  // namespace
