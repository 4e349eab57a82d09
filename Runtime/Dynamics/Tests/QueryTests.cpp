// The physics manager's ray casts and capsule sweeps, a collider's own ray
// cast, and the raycast service that other subsystems reach physics through.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "Runtime/Dynamics/PhysicsRaycast.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/IRaycast.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transform.h"

using namespace dynamicstest;

namespace
{
// Passed as a distance it leaves a query unbounded, which is the default of AllNames and what
// ClosestName and CapsuleName use.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// A layer mask is a set of bits, one per layer, and -1 has every bit set, the sign bit for layer
// 31 included.
constexpr int kAllLayers = -1;
const Vector3f kRight(1, 0, 0);

class QueryTest : public PhysicsObjectsTest
{
protected:
    // The trigger switch sits on the manager and not on a scene object, so destroying the objects
    // would not undo it. It goes back to true here, which gtest runs even after a fatal assertion
    // has ended the test body.
    void TearDown() override
    {
        m_Manager->SetRaycastsHitTriggers(true);
        PhysicsObjectsTest::TearDown();
    }
    // Asks for the base type, so the same helper serves the box, sphere and capsule colliders
    // these tests create.
    Collider& ColliderOf(GameObject& gameObject) { return Get<Collider>(gameObject); }
    // The names of the colliders RaycastAll finds, in its order.
    std::vector<std::string> AllNames(const Vector3f& origin, const Vector3f& direction,
                                      float distance = kInfinity, int mask = kAllLayers)
    {
        // Repeated names are kept, so the size of the result is the number of hits, and a collider
        // reported twice would show up in a comparison.
        std::vector<std::string> names;
        for (const RaycastHitRecord& hit : m_Manager->RaycastAll(origin, direction, distance, mask))
            names.push_back(hit.collider->GetName());
        return names;
    }
    // Turns the nearest hit of an unbounded ray into a name, so that a case table can state hits
    // and misses in one column. The record is read only when the cast reports a hit.
    std::string ClosestName(const Vector3f& origin, const Vector3f& direction,
                            int mask = kAllLayers)
    {
        RaycastHitRecord hit;
        if (!m_Manager->RaycastClosest(origin, direction, kInfinity, mask, hit))
            return "";
        return hit.collider->GetName();
    }
    // Both capsule points are the same, which makes the shape a sphere of radius 0.1. It is swept
    // along +x without a distance limit, so its result can be compared with that of a ray from the
    // same origin.
    std::string CapsuleName(const Vector3f& from, int mask = kAllLayers)
    {
        RaycastHitRecord hit;
        if (!m_Manager->CapsuleCast(from, from, 0.1f, kRight, kInfinity, mask, hit))
            return "";
        return hit.collider->GetName();
    }
};

// The ray starts at the centre of the first box. Neither RaycastClosest nor RaycastAll may report
// that box, unlike the particle batch further down, which does report a collider the segment
// starts in.
TEST_F(QueryTest, RayStartingInsideABoxSkipsItAndFindsTheNext)
{
    Make("Inside", Vector3f(0, 0, 0));
    Make("Next", Vector3f(5, 0, 0));
    RaycastHitRecord hit;
    ASSERT_TRUE(m_Manager->RaycastClosest(Vector3f(0, 0, 0), kRight, kInfinity, kAllLayers, hit));
    EXPECT_EQ(hit.collider->GetName(), std::string("Next"));
    // The boxes are one unit wide, so the near face of the one at x = 5 lies at 5 - 0.5 = 4.5. As
    // the ray starts at 0, distance and point.x agree.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    // A box has no mesh triangles, and -1 says so.
    EXPECT_EQ(hit.triangleIndex, -1);
    EXPECT_EQ(AllNames(Vector3f(0, 0, 0), kRight), std::vector<std::string>{"Next"});
    // A distance that ends before the box finds nothing.
    EXPECT_FALSE(m_Manager->RaycastClosest(Vector3f(0, 0, 0), kRight, 4.0f, kAllLayers, hit));
}

// The trigger stands in front of the solid box on the same ray, so the closest hit changes with
// the switch: Solid while triggers are ignored, Trigger while they are seen. The three kinds of
// manager query have to agree on it.
TEST_F(QueryTest, TriggersAreSeenOnlyWhileQueriesHitTriggers)
{
    GameObject& trigger = Make("Trigger", Vector3f(3, 0, 0));
    ColliderOf(trigger).SetIsTrigger(true);
    Make("Solid", Vector3f(6, 0, 0));
    struct Case
    {
        bool hitTriggers;
        const char* closest;
        // A multiset leaves the order of the hits out of the comparison but still counts repeats.
        std::multiset<std::string> all;
        const char* capsule;
    };
    const Case cases[] = {
        {false, "Solid", {"Solid"}, "Solid"},
        {true, "Trigger", {"Trigger", "Solid"}, "Trigger"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hitTriggers);
        // Set anew for each case, since the queries take no argument for it and read the manager's
        // current setting.
        m_Manager->SetRaycastsHitTriggers(c.hitTriggers);
        const Vector3f origin(-2, 0, 0);
        EXPECT_EQ(ClosestName(origin, kRight), c.closest);
        const std::vector<std::string> all = AllNames(origin, kRight);
        EXPECT_EQ(std::multiset<std::string>(all.begin(), all.end()), c.all);
        EXPECT_EQ(CapsuleName(origin), c.capsule);
    }
}

// High stands nearer than Low, so Low can be the closest hit only when the mask leaves layer 31
// out.
TEST_F(QueryTest, LayerMaskPicksTheCollidersLayers)
{
    GameObject& high = Make("High", Vector3f(3, 0, 0));
    // Layer 31 is the sign bit of the int mask, where a signed comparison or shift would go wrong
    // first.
    high.SetLayer(31);
    Make("Low", Vector3f(6, 0, 0));  // layer 0
    struct Case
    {
        int mask;
        const char* closest;
    };
    // The shifts are done on unsigned values and then converted, as bit 31 is the sign bit of an
    // int. Mask 0 selects no layer, mask 1 selects layer 0, and ~(1u << 31) selects every layer
    // but 31.
    const Case cases[] = {
        {0, ""},    {int(1u << 31), "High"}, {int(~(1u << 31)), "Low"},
        {1, "Low"}, {kAllLayers, "High"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(ClosestName(Vector3f(-2, 0, 0), kRight, c.mask), c.closest);
        EXPECT_EQ(CapsuleName(Vector3f(-2, 0, 0), c.mask), c.closest);
        const std::vector<std::string> all =
            AllNames(Vector3f(-2, 0, 0), kRight, kInfinity, c.mask);
        // The first character is the terminator just in the case that expects no hit, so
        // RaycastAll has to come back without hits there and with some in the others.
        EXPECT_EQ(all.empty(), *c.closest == 0);
    }
}

// More hits than the touch buffer holds come in batches, none lost.
TEST_F(QueryTest, RaycastAllGivesEveryHitBeyondTheTouchBuffer)
{
    // Unit boxes stand two apart from x = 0 to x = 398, which leaves a gap of 1 between neighbours
    // and gives the ray a separate entry face on each.
    for (int i = 0; i < 200; ++i)
    {
        GameObject& box = Make("Box", Vector3f(float(2 * i), 0, 0));
        // The index becomes the name, so that a box found twice can be told from two boxes. A size
        // of 200 together with 200 distinct names means none was lost and none doubled.
        box.SetName(std::to_string(i).c_str());
    }
    const std::vector<std::string> first = AllNames(Vector3f(-3, 0, 0), kRight);
    ASSERT_EQ(first.size(), 200u);
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), 200u);
    // The same scene asked again answers in the same order.
    EXPECT_EQ(AllNames(Vector3f(-3, 0, 0), kRight), first);
    // A finite distance stops at it.
    EXPECT_EQ(AllNames(Vector3f(-3, 0, 0), kRight, 12.0f).size(), 5u);
}

// The capsule has a radius of 0.5 and moves up along +y, while its own axis changes from case to
// case. The post is so narrow that it is hit or missed depending on whether the shape was really
// turned onto its two points.
TEST_F(QueryTest, CapsuleCastTurnsTheCapsuleOntoItsPoints)
{
    // A thin post that a capsule along x reaches with its end.
    Make("Post", Vector3f(1.3f, 3, 0)).GetTransform()->SetLocalScale(Vector3f(0.2f, 0.2f, 0.2f));
    struct Case
    {
        Vector3f point1, point2;
        bool hits;
        float distance;
    };
    // The post covers x from 1.2 to 1.4 and its underside is at y = 2.9. With the end cap centred
    // at x = 1, the cap is sqrt(0.25 - 0.04) = 0.458 high at x = 1.2, so the sweep travels 2.9 -
    // 0.458 = 2.442. The sphere right under the post travels 2.9 - 0.5 = 2.4.
    const Case cases[] = {
        // Along +x and along -x (the turned fallback): the end cap, 0.2 off
        // its centre, under the post's near edge.
        {{-1, 0, 0}, {1, 0, 0}, true, 2.9f - std::sqrt(0.21f)},
        {{1, 0, 0}, {-1, 0, 0}, true, 2.9f - std::sqrt(0.21f)},
        // Along z: nothing reaches x = 1.2.
        {{0, 0, -1}, {0, 0, 1}, false, 0},
        // Point 1 = point 2: a sphere of the radius.
        {{1.3f, 0, 0}, {1.3f, 0, 0}, true, 2.9f - 0.5f},
        {{0, 0, 0}, {0, 0, 0}, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.point1.x << " " << c.point2.x << " " << c.point2.z);
        RaycastHitRecord hit;
        const bool hits = m_Manager->CapsuleCast(c.point1, c.point2, 0.5f, Vector3f(0, 1, 0),
                                                 kInfinity, kAllLayers, hit);
        ASSERT_EQ(hits, c.hits);
        // After a miss the record holds no result to compare.
        if (!hits)
            continue;
        EXPECT_NEAR(hit.distance, c.distance, 5e-3f);
        EXPECT_EQ(hit.textureCoord.x, 0.0f);
        EXPECT_EQ(hit.triangleIndex, -1);
    }
}

// An infinite distance has to work for sweeps and rays alike, without being cut to some finite
// reach that ends before the wall.
TEST_F(QueryTest, UnboundedQueriesReachAFarWall)
{
    Make("Wall", Vector3f(100000, 0, 0)).GetTransform()->SetLocalScale(Vector3f(1, 50, 50));
    RaycastHitRecord hit;
    ASSERT_TRUE(m_Manager->CapsuleCast(Vector3f(0, 0, -1), Vector3f(0, 0, 1), 0.5f, kRight,
                                       kInfinity, kAllLayers, hit));
    // The wall is one unit thick, so its face is at 99999.5, and the capsule's radius takes off
    // another 0.5. The tolerance is wide because neighbouring floats near 100000 are already about
    // 0.008 apart.
    EXPECT_NEAR(hit.distance, 100000 - 0.5f - 0.5f, 0.05f);
    ASSERT_TRUE(m_Manager->RaycastClosest(Vector3f(0, 0, 0), kRight, kInfinity, kAllLayers, hit));
    EXPECT_NEAR(hit.distance, 100000 - 0.5f, 0.05f);
    // The same sweep pointed away from the wall finds nothing, so an unbounded reach does not
    // extend backwards.
    EXPECT_FALSE(m_Manager->CapsuleCast(Vector3f(0, 0, -1), Vector3f(0, 0, 1), 0.5f, -kRight,
                                        kInfinity, kAllLayers, hit));
}

// Collider::Raycast asks one collider and ignores the rest of the scene. InFront stands between
// the ray's origin and the box, and would be the answer of a query on the whole scene.
TEST_F(QueryTest, ColliderRaycastTestsOnlyItself)
{
    GameObject& box = Make("Box", Vector3f(0, 0, 0));
    Make("InFront", Vector3f(-3, 0, 0));
    const Collider& collider = ColliderOf(box);
    struct Case
    {
        Vector3f origin;
        float maxDistance;
        bool hits;
    };
    // From x = -10 the box's face is 9.5 away, so a limit of 9 falls short. That ray does cross
    // InFront, whose face is 6.5 away, and must still report a miss. In the last case the ray
    // passes above the box at y = 2.
    const Case cases[] = {
        {{-10, 0, 0}, kInfinity, true},
        {{-10, 0, 0}, 9.0f, false},
        {{-0.5f, 0, 0}, kInfinity, false},  // from the surface: distance 0
        {{-10, 2, 0}, kInfinity, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.origin.x << " " << c.maxDistance);
        RaycastHitRecord hit;
        ASSERT_EQ(collider.Raycast(RaycastRay{c.origin, kRight}, c.maxDistance, hit), c.hits);
        if (c.hits)
        {
            EXPECT_EQ(hit.collider, &collider);
            // The box's near face is at x = -0.5, so from x = -10 the distance is 9.5.
            EXPECT_NEAR(hit.distance, -0.5f - c.origin.x, 1e-3f);
        }
    }
}

class RaycastServiceTest : public QueryTest
{
protected:
    // Dereferences without a check, so a service has to be registered before any test calls this.
    // The first test below asserts that it is.
    IRaycast& Service() { return *GetIRaycast(); }
};

TEST_F(RaycastServiceTest, ServiceLivesWithThePhysicsClasses)
{
    ASSERT_NE(GetIRaycast(), nullptr);
    GameObject& box = Make("Box", Vector3f(3, 0, 0));
    // The service's hit names its collider by instance ID and carries no pointer, so the
    // comparisons here are made on IDs.
    RaycastHit hit{};
    // The service takes its mask unsigned, and ~0u stands for every layer as kAllLayers does for
    // the manager.
    ASSERT_TRUE(Service().Raycast(RaycastRay{Vector3f(0, 0, 0), kRight}, 10.0f, ~0u, hit));
    EXPECT_EQ(hit.colliderInstanceID, ColliderOf(box).GetInstanceID());
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-3f);
    dynamic_array<RaycastHit> all(kMemTempAlloc);
    Service().RaycastAll(RaycastRay{Vector3f(0, 0, 0), kRight}, 10.0f, ~0u, all);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].colliderInstanceID, hit.colliderInstanceID);
}

TEST_F(RaycastServiceTest, HitGameObjectIsTheBodysForAChildCollider)
{
    // The body gets no collider of its own, so the ray at the end of the test can meet it only
    // through the child.
    GameObject& body = Make("Body", Vector3f(0, 0, 0), {"Rigidbody"});
    Get<Rigidbody>(body).SetIsKinematic(true);
    GameObject& child = MakeObject("Child", Vector3f(3, 0, 0), {"BoxCollider"});
    child.GetTransform()->SetParent(body.GetTransform());  // destroyed with the body
    GameObject& loose = Make("Loose", Vector3f(0, 3, 0));
    struct Case
    {
        Collider* collider;
        GameObject* expected;
    };
    // A collider under a body leads to the body's object, one without a body to its own object.
    // The null entry becomes instance ID 0 below, for which no object is expected.
    const Case cases[] = {
        {&ColliderOf(child), &body},
        {&ColliderOf(loose), &loose},
        {nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        RaycastHit hit{};
        hit.colliderInstanceID = c.collider != nullptr ? c.collider->GetInstanceID() : 0;
        EXPECT_EQ(Service().GetHitGameObject(hit), c.expected);
    }
    RaycastHit viaRay{};
    // The direction is already of unit length (0.36 + 0.64 = 1). It reaches the child's face at z
    // = -0.5 after 4.5 / 0.8 = 5.625, at x = 3.375, which is inside the child's span from 2.5 to
    // 3.5.
    ASSERT_TRUE(Service().Raycast(RaycastRay{Vector3f(0, 0, -5), Vector3f(0.6f, 0, 0.8f)}, 20.0f,
                                  ~0u, viaRay));
    EXPECT_EQ(Service().GetHitGameObject(viaRay), &body);
}

// Hits are packed at the front of the output array: a segment without a hit takes no entry, and
// rayIndex tells which segment an entry belongs to. The return value says how many entries are
// filled.
TEST_F(RaycastServiceTest, BatchFindsTheNearestSolidHitPerSegment)
{
    GameObject& loose = Make("Loose", Vector3f(0, 0, 0));
    GameObject& carried = Make("Carried", Vector3f(4, 0, 0), {"BoxCollider", "Rigidbody"});
    Get<Rigidbody>(carried).SetIsKinematic(true);
    GameObject& trigger = Make("Trigger", Vector3f(8, 0, 0));
    ColliderOf(trigger).SetIsTrigger(true);
    Make("Behind", Vector3f(0, 0, 3));
    const RaycastParticleRay rays[] = {
        {0, {0, 0, -2}, {0, 0, 5}},   // Loose first, Behind after it
        {1, {4, 0, -2}, {4, 0, 2}},   // Carried
        {2, {8, 0, -2}, {8, 0, 2}},   // the trigger alone: no hit
        {3, {0, 0, -2}, {0, 0, -2}},  // zero length
        {4, {4, 0, -2}, {4, 0, -1}},  // ends short of Carried
    };
    // One entry per segment is enough room, as a segment gives at most its nearest hit.
    RaycastParticleHit hits[5];
    for (bool staticOnly : {false, true})
    {
        SCOPED_TRACE(staticOnly);
        const int count = Service().BatchRaycastParticles(rays, 5, hits, ~0u, staticOnly);
        // With staticOnly the collider with a Rigidbody drops out, although that body is
        // kinematic, and Loose alone remains. The count must be right before the entries are read,
        // because the second pass reuses the array of the first.
        ASSERT_EQ(count, staticOnly ? 1 : 2);
        EXPECT_EQ(hits[0].rayIndex, 0);
        EXPECT_EQ(hits[0].colliderInstanceID, ColliderOf(loose).GetInstanceID());
        // Without a body this ID falls back to the collider's own. For Carried below it is the
        // Rigidbody's.
        EXPECT_EQ(hits[0].rigidBodyOrColliderInstanceID, ColliderOf(loose).GetInstanceID());
        EXPECT_NEAR(hits[0].point.z, -0.5f, 1e-3f);
        EXPECT_NEAR(hits[0].normal.z, -1.0f, 1e-3f);
        if (staticOnly)
            continue;
        EXPECT_EQ(hits[1].rayIndex, 1);
        EXPECT_EQ(hits[1].colliderInstanceID, ColliderOf(carried).GetInstanceID());
        EXPECT_EQ(hits[1].rigidBodyOrColliderInstanceID, Get<Rigidbody>(carried).GetInstanceID());
    }
    // Mask 2 selects layer 1 alone, and no object of this test was put there.
    EXPECT_EQ(Service().BatchRaycastParticles(rays, 5, hits, 2u, false), 0);
}

// A particle's segment that starts inside a collider hits it where it
// starts, facing back along the segment, whatever the collider's kind.
TEST_F(RaycastServiceTest, BatchSegmentsStartingInsideHitWhereTheyStart)
{
    const char* kinds[] = {"BoxCollider", "SphereCollider", "CapsuleCollider"};
    for (const char* kind : kinds)
    {
        SCOPED_TRACE(kind);
        // Each round starts with an empty scene, or the collider of the previous kind would still
        // surround the start point.
        for (GameObject* gameObject : m_Objects)
            DestroyObjectImmediate(gameObject);
        // Without this the list would keep the destroyed objects, and the loop above would go over
        // them again in the next round.
        m_Objects.clear();
        GameObject& inside = Make("Inside", Vector3f(0, 0, 0), {kind});
        Make("Ahead", Vector3f(0, 0, 3));
        // The start is about 0.245 from the centre, so it is inside all three shapes, the sphere
        // of radius 0.5 included. Being off centre on each axis, it also tells a hit at the start
        // from one at the centre.
        const RaycastParticleRay rays[] = {{0, {0.1f, 0.2f, -0.1f}, {0.1f, 0.2f, 5}}};
        RaycastParticleHit hit{};
        ASSERT_EQ(Service().BatchRaycastParticles(rays, 1, &hit, ~0u, false), 1);
        EXPECT_EQ(hit.colliderInstanceID, ColliderOf(inside).GetInstanceID());
        // Compared exactly, because the start is to be handed back as it is and not computed from
        // a distance.
        EXPECT_EQ(hit.point, rays[0].start);
        // The segment runs along +z, so facing back along it means -z.
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-6f);
    }
}

TEST_F(RaycastServiceTest, BatchTestsOnlyTheFirstShapesFound)
{
    // There are 44 boxes more than a batch tests, and each has one vertical segment of its own.
    // The number of hits is therefore the number of shapes that were tested.
    const int boxes = kBatchRaycastShapeLimit + 44;
    std::vector<RaycastParticleRay> rays;
    for (int i = 0; i < boxes; ++i)
    {
        Make("Box", Vector3f(float(2 * i), 0, 0));
        rays.push_back({i, {float(2 * i), 2, 0}, {float(2 * i), -2, 0}});
    }
    std::vector<RaycastParticleHit> hits(rays.size());
    EXPECT_EQ(
        Service().BatchRaycastParticles(rays.data(), int(rays.size()), hits.data(), ~0u, false),
        kBatchRaycastShapeLimit);
    // A batch around fewer shapes tests them all.
    EXPECT_EQ(Service().BatchRaycastParticles(rays.data(), 10, hits.data(), ~0u, false), 10);
}
// Triggers are never hit, so they take none of the shapes a batch tests: a
// field crowded with them still leaves room for every solid box.
TEST_F(RaycastServiceTest, BatchShapeSlotsGoToSolidShapesOnly)
{
    // Twice as many triggers as a batch has room for, laid out in rows of 32 along x. For example,
    // i = 33 gives x = 1, z = 1.
    for (int i = 0; i < 2 * kBatchRaycastShapeLimit; ++i)
    {
        GameObject& trigger = Make("Trigger", Vector3f(float(i % 32), 0, float(i / 32)));
        ColliderOf(trigger).SetIsTrigger(true);
    }
    std::vector<RaycastParticleRay> rays;
    for (int i = 0; i < 8; ++i)
    {
        // Above the triggers, each ray going on down through them.
        const Vector3f at(float(4 * i) + 0.5f, 3, float(2 * i) + 0.5f);
        Make("Solid", at);
        // Each segment goes from y = 5 at its start down to y = -2 at its end, through the solid
        // box at y = 3 and past the triggers' level at y = 0, so the triggers lie within the space
        // the batch covers.
        rays.push_back({i, at + Vector3f(0, 2, 0), at - Vector3f(0, 5, 0)});
    }
    std::vector<RaycastParticleHit> hits(rays.size());
    ASSERT_EQ(
        Service().BatchRaycastParticles(rays.data(), int(rays.size()), hits.data(), ~0u, false),
        int(rays.size()));
    // Indexing by segment works because the assertion above made sure that each segment has a hit,
    // so packing leaves no shift. The top of a solid box is at 3 + 0.5.
    for (size_t r = 0; r < rays.size(); ++r)
        EXPECT_NEAR(hits[r].point.y, 3.5f, 1e-3f) << r;
}

// A batch's hit is each segment's own: the nearest one a single ray cast finds,
// whatever shape the batch's box has (flat, long, thin, cubic).
TEST_F(RaycastServiceTest, BatchHitsAreTheSingleRayCastsOfEveryBatchShape)
{
    // Thirty-six boxes two apart, with heights that step through 0, 1 and 2. For example, x = 2
    // and z = 3 gives a box at (4, 2, 6).
    for (int x = 0; x < 6; ++x)
        for (int z = 0; z < 6; ++z)
            Make("Box", Vector3f(float(2 * x), float((x + z) % 3), float(2 * z)));
    // None of these segments starts inside a box, where the batch and the single ray cast answer
    // differently, and none has zero length, which would make the division below meaningless. In
    // the long batch the two directions meet different boxes: one stops at x = -0.5, the other at
    // x = 6.5.
    const std::vector<std::vector<RaycastParticleRay>> batches = {
        // flat: short steps down over the whole field
        {{0, {0.3f, 3, 0.2f}, {0.4f, -1, 0.3f}},
         {1, {10, 2.7f, 10.2f}, {9.8f, 0.5f, 9.9f}},
         {2, {4.2f, 3, 6.1f}, {4.1f, 1.2f, 6}}},
        // long along x, one row of boxes
        {{0, {-2, 0.1f, 0}, {11, 0.1f, 0}}, {1, {11, 0.2f, 0.1f}, {-2, 0.2f, 0.1f}}},
        // thin, straight down a column
        {{0, {6, 5, 6}, {6, -5, 6}}},
        // cubic: across the field and up through it
        {{0, {-1, -1, -1}, {11, 3, 11}},
         {1, {10, -1, 0}, {0, 3, 10}},
         {2, {5.9f, -4, 8}, {6, 4, 8}}},
    };
    for (size_t b = 0; b < batches.size(); ++b)
    {
        SCOPED_TRACE(b);
        const std::vector<RaycastParticleRay>& rays = batches[b];
        std::vector<RaycastParticleHit> hits(rays.size());
        const int count =
            Service().BatchRaycastParticles(rays.data(), int(rays.size()), hits.data(), ~0u, false);
        // Walks the packed hits alongside the segments and moves on only when the single ray cast
        // hits too. This also requires the batch to keep its hits in segment order.
        int next = 0;
        for (size_t r = 0; r < rays.size(); ++r)
        {
            SCOPED_TRACE(r);
            const Vector3f d = rays[r].end - rays[r].start;
            RaycastHitRecord single;
            // The segment becomes a unit direction with its own length as the limit, so the ray
            // ends where the segment does.
            if (!m_Manager->RaycastClosest(rays[r].start, d / Magnitude(d), Magnitude(d),
                                           kAllLayers, single))
                continue;
            ASSERT_LT(next, count);
            EXPECT_EQ(hits[next].rayIndex, int(r));
            EXPECT_EQ(hits[next].colliderInstanceID, single.collider->GetInstanceID());
            EXPECT_NEAR(Magnitude(hits[next].point - single.point), 0.0f, 1e-4f);
            ++next;
        }
        // Catches surplus hits, that is, entries for segments the single ray cast found nothing
        // on.
        EXPECT_EQ(next, count);
    }
}

// Of two shapes hit at the same point, the batch picks one whatever the rest
// of the batch is (its other segments change how the shapes are binned).
TEST_F(RaycastServiceTest, BatchTieGoesTheSameWayInEveryBatch)
{
    // A whole box and a thin slab beside it, their tops level at y = 0.5 and
    // touching at x = 0.5; made in either order.
    for (bool slabFirst : {false, true})
    {
        SCOPED_TRACE(slabFirst);
        for (GameObject* gameObject : m_Objects)
            DestroyObjectImmediate(gameObject);
        m_Objects.clear();
        GameObject* slab = nullptr;
        if (slabFirst)
            slab = &Make("Slab", Vector3f(1, 0, 0));
        Make("Box", Vector3f(0, 0, 0));
        if (!slabFirst)
            slab = &Make("Slab", Vector3f(1, 0, 0));
        // Size and centre put the slab between y = 0.3 and 0.5 and between x = 0.5 and 1.5, so its
        // top edge meets the box's at the point where the seam segment comes down.
        Get<BoxCollider>(*slab).SetSize(Vector3f(1, 0.2f, 1));
        Get<BoxCollider>(*slab).SetCenter(Vector3f(0, 0.4f, 0));
        // These stand apart from the seam, at z = 6 and from x = -9 to x = 12, and give the
        // companion segments surroundings that change the extent of the batch.
        for (int i = 0; i < 8; ++i)
            Make("Far", Vector3f(float(3 * i) - 9.0f, 0, 6));
        const RaycastParticleRay seam{0, {0.5f, 2, 0}, {0.5f, -2, 0}};
        const RaycastParticleRay companions[] = {
            {1, {-9, 0.2f, 6}, {12, 0.2f, 6}},     {1, {-9, 20, 7}, {-9, -20, 7}},
            {1, {0.5f, 8, 6}, {0.5f, 7, 6}},       {1, {-9, -3, 7}, {12, 3, 7}},
            {1, {0.7f, 0.1f, 9}, {0.3f, 0.1f, 9}},
        };
        // The seam cast alone sets the reference. Which of the two shapes wins is left open, and
        // only a change of winner between batches fails the test.
        RaycastParticleHit alone[1];
        ASSERT_EQ(Service().BatchRaycastParticles(&seam, 1, alone, ~0u, false), 1);
        EXPECT_NEAR(alone[0].point.y, 0.5f, 1e-5f);
        for (const RaycastParticleRay& companion : companions)
        {
            SCOPED_TRACE(testing::Message() << companion.start.x << " " << companion.start.y << " "
                                            << companion.end.x);
            for (bool seamFirst : {true, false})
            {
                const RaycastParticleRay rays[2] = {seamFirst ? seam : companion,
                                                    seamFirst ? companion : seam};
                RaycastParticleHit hits[2];
                const int count = Service().BatchRaycastParticles(rays, 2, hits, ~0u, false);
                const RaycastParticleHit* found = nullptr;
                // The hit is looked up by the segment's place in the array handed in. The seam
                // holds 0 in its first field throughout, yet is expected under index 1 when it
                // comes second.
                for (int h = 0; h < count; ++h)
                    if (hits[h].rayIndex == (seamFirst ? 0 : 1))
                        found = &hits[h];
                ASSERT_NE(found, nullptr);
                EXPECT_EQ(found->colliderInstanceID, alone[0].colliderInstanceID);
            }
        }
    }
}
}  // namespace
