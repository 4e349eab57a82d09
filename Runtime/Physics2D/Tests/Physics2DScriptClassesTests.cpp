// The managed 2D physics classes over the engine's 2D world: the queries'
// default depth range and zeroed records, the hit record's body and
// transform, and the body, collider and joint members reaching the engine.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DScriptClasses.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace physics2dscriptclasses
{
namespace
{
namespace TE = TavixEngine;
using TE::Vector2;

// With its negative as the minimum this spans every depth, which the calls without depth arguments
// are expected to match.
constexpr float kInf = std::numeric_limits<float>::infinity();

// The comparison is by bytes, so it covers all fields at once and is stricter than comparing
// floats: -0.0 and 0.0 differ.
bool SameRecord(const TE::RaycastHit2D& a, const TE::RaycastHit2D& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class Physics2DScriptClassesTest : public Physics2DScene
{
protected:
    // The cast is unchecked, so Managed has to be the script class of the object passed in.
    // Repeated calls for one object give the same script object, which is why the tests can
    // compare plain pointers.
    template <class Managed>
    static Managed* ManagedOf(Object& object)
    {
        return static_cast<Managed*>(GetOrCreateScriptingObject(&object));
    }
    // The class ID and the cast both come from T, so the component created and the type returned
    // cannot disagree.
    template <class T>
    static T& Add(GameObject& gameObject)
    {
        return *static_cast<T*>(AddComponent(gameObject, T::kClassID, nullptr));
    }
    static TE::Transform* TransformOf(GameObject& gameObject)
    {
        return ManagedOf<TE::Transform>(*gameObject.GetTransform());
    }
};

// A box without a body, one whose collider sits on a child of its body, and a
// miss: the four-argument ray equals the six-argument one over every depth.
TEST_F(Physics2DScriptClassesTest, RayHitsNameTheBodyAndTheTransformThatMove)
{
    BoxCollider2D& still = Add<BoxCollider2D>(NewGameObject(Vector3f(0, 3, 0)));
    Rigidbody2D& body = NewBody(Vector3f(0, -3, 0));
    body.SetGravityScale(0.0f);
    // World position again: the child lies exactly on its body, so its box spans y from -3.5 to
    // -2.5. The child has a transform of its own, which lets the test tell it from the body's.
    GameObject& child = NewGameObject(Vector3f(0, -3, 0), &body.GetGameObject());
    Add<BoxCollider2D>(child);

    struct Case
    {
        const char* name;
        Vector2 direction;
        TE::Rigidbody2D* rigidbody;
        TE::Transform* transform;
    };
    // Without a body the transform is that of the collider's own object; with one it is that of
    // the body's object, here the parent and not the child that was hit.
    const Case cases[] = {
        {"no body", {0, 1}, nullptr, TransformOf(still.GetGameObject())},
        {"a child of the body",
         {0, -1},
         ManagedOf<TE::Rigidbody2D>(body),
         TransformOf(body.GetGameObject())},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TE::RaycastHit2D hit = TE::Physics2D::Raycast({0, 0}, c.direction, 10, -1);
        ASSERT_NE(hit.get_collider(), nullptr);
        EXPECT_TRUE(
            SameRecord(hit, TE::Physics2D::Raycast({0, 0}, c.direction, 10, -1, -kInf, kInf)));
        // Both boxes have their near face 2.5 units from the origin, and 2.5 / 10 gives 0.25 in
        // either direction.
        EXPECT_FLOAT_EQ(hit.get_fraction(), 0.25f);
        EXPECT_FLOAT_EQ(hit.get_point().y, 2.5f * c.direction.y);
        EXPECT_FLOAT_EQ(hit.get_normal().y, -c.direction.y);
        EXPECT_EQ(hit.get_rigidbody(), c.rigidbody);
        EXPECT_EQ(hit.get_transform(), c.transform);
    }

    // The ray runs along y = 0 between the two boxes. The managed call answers a miss with a
    // zeroed record, whose missing collider then yields no body and no transform.
    const TE::RaycastHit2D miss = TE::Physics2D::Raycast({0, 0}, {1, 0}, 10, -1);
    EXPECT_TRUE(SameRecord(miss, TE::RaycastHit2D{}));
    EXPECT_EQ(miss.get_rigidbody(), nullptr);
    EXPECT_EQ(miss.get_transform(), nullptr);
}

TEST_F(Physics2DScriptClassesTest, AColliderDestroyedAfterTheQueryHasNoBodyOrTransform)
{
    Rigidbody2D& body = NewBody(Vector3f(0, 3, 0));
    BoxCollider2D& box = Add<BoxCollider2D>(body.GetGameObject());
    const TE::RaycastHit2D hit = TE::Physics2D::Raycast({0, 0}, {0, 1}, 10, -1);
    ASSERT_EQ(hit.get_rigidbody(), ManagedOf<TE::Rigidbody2D>(body));
    // Just the collider goes; its body and game object stay alive. The nulls below therefore show
    // that the record looks both up through the collider at each read, and does not keep what it
    // found the first time.
    DestroyObjectImmediate(&box);
    EXPECT_EQ(hit.get_rigidbody(), nullptr);
    EXPECT_EQ(hit.get_transform(), nullptr);
}

TEST_F(Physics2DScriptClassesTest, CircleCastsAndRayListsCoverEveryDepth)
{
    GameObject& deep = NewGameObject(Vector3f(4, 0, 50));
    Add<BoxCollider2D>(deep);
    Add<BoxCollider2D>(NewGameObject(Vector3f(8, 0, -50)));
    const TE::RaycastHit2D circle = TE::Physics2D::CircleCast({0, 0}, 0.5f, {1, 0}, 20, -1);
    ASSERT_NE(circle.get_collider(), nullptr);
    EXPECT_TRUE(
        SameRecord(circle, TE::Physics2D::CircleCast({0, 0}, 0.5f, {1, 0}, 20, -1, -kInf, kInf)));
    // The box at x = 4 is the nearer of the two, at a depth of 50 that a range bounded near zero
    // would miss.
    EXPECT_EQ(circle.get_transform(), TransformOf(deep));
    // Only depths from 0 to 10: the box at 50 is left out.
    EXPECT_EQ(TE::Physics2D::CircleCast({0, 0}, 0.5f, {1, 0}, 20, -1, 0, 10).get_collider(),
              nullptr);
    // The list holds both boxes, one at depth 50 and one at -50, so the default range is open at
    // both ends.
    EXPECT_EQ(TE::Physics2D::RaycastAll({0, 0}, {1, 0}, 20, -1)->get_Length(), 2);
}

TEST_F(Physics2DScriptClassesTest, IgnoringWithTwoCollidersIgnoresThePair)
{
    BoxCollider2D& a = Add<BoxCollider2D>(NewGameObject());
    BoxCollider2D& b = Add<BoxCollider2D>(NewGameObject(Vector3f(0.5f, 0, 0)));
    // Leaving out the third argument means ignoring; passing false below takes the pair back.
    TE::Physics2D::IgnoreCollision(ManagedOf<TE::Collider2D>(a), ManagedOf<TE::Collider2D>(b));
    EXPECT_TRUE(GetPhysics2DManager()->GetIgnoreCollision(&a, &b));
    TE::Physics2D::IgnoreCollision(ManagedOf<TE::Collider2D>(a), ManagedOf<TE::Collider2D>(b),
                                   false);
    EXPECT_FALSE(GetPhysics2DManager()->GetIgnoreCollision(&a, &b));
}

// AddForce pushes with a force: the velocity changes over the next step, not
// at once as an impulse would.
TEST_F(Physics2DScriptClassesTest, TheBodysMembersReachTheEngine)
{
    Rigidbody2D& body = NewBody(Vector3f(1, 2, 0));
    Add<BoxCollider2D>(body.GetGameObject());
    auto* managed = ManagedOf<TE::Rigidbody2D>(body);
    managed->set_gravityScale(0.0f);
    managed->set_mass(2.0f);
    EXPECT_FLOAT_EQ(managed->get_mass(), 2.0f);
    EXPECT_FLOAT_EQ(managed->get_position().x, 1.0f);
    EXPECT_FLOAT_EQ(managed->get_position().y, 2.0f);
    managed->AddForce({100, 0});
    // No step has run yet, so the force is still pending.
    EXPECT_EQ(body.GetVelocity().x, 0.0f);
    GetPhysics2DManager()->FixedStep();
    EXPECT_GT(body.GetVelocity().x, 0.0f);
    // A force of 100 on a mass of 2 accelerates by 50 per second, so a step shorter than a second
    // stays below 50. An impulse of the same size would give 100 / 2 = 50.
    EXPECT_LT(body.GetVelocity().x, 50.0f);
}

TEST_F(Physics2DScriptClassesTest, PolygonPointsAndJointBodiesGoThroughTheManagedClasses)
{
    PolygonCollider2D& polygon = Add<PolygonCollider2D>(NewGameObject());
    auto* points = System::ArrayOf<Vector2>::New(3);
    (*points)[0] = {0, 0};
    (*points)[1] = {2, 0};
    (*points)[2] = {0, 2};
    auto* managed = ManagedOf<TE::PolygonCollider2D>(polygon);
    managed->set_points(points);
    System::ArrayOf<Vector2>* read = managed->get_points();
    ASSERT_EQ(read->get_Length(), 3);
    // Reading gives a new array and not the one that was set, so the content is compared through a
    // value, here the x of the second point.
    EXPECT_NE(read, points);
    EXPECT_FLOAT_EQ((*read)[1].x, 2.0f);

    Rigidbody2D& body = NewBody();
    HingeJoint2D& joint = Add<HingeJoint2D>(NewBody(Vector3f(3, 0, 0)).GetGameObject());
    auto* hinge = ManagedOf<TE::HingeJoint2D>(joint);
    hinge->set_connectedBody(ManagedOf<TE::Rigidbody2D>(body));
    // The getter returns the same script object that was passed in, and null once the body has
    // been unset.
    EXPECT_EQ(hinge->get_connectedBody(), ManagedOf<TE::Rigidbody2D>(body));
    hinge->set_connectedBody(nullptr);
    EXPECT_EQ(hinge->get_connectedBody(), nullptr);
}
}  // namespace
}  // namespace physics2dscriptclasses
