// Colliders and rigid bodies in the kit scene: the primitive geometries, the
// rigid body's settings, what the fixed step does to bodies, and the trigger
// and collision messages it sends.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Animation/Animator/AnimatorMoveBuiltinData.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/LogCapture.h"

using namespace dynamicstest;

namespace
{
// Seconds per fixed step. The expected values below are built on it: 50 steps are one second, and
// one step of gravity changes a velocity by 9.81 * 0.02 = 0.1962 m/s.
constexpr float kStep = 0.02f;

class BodyTest : public PhysicsObjectsTest
{
protected:
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Manager->SimulateFixedStep(kStep);
    }
    // The unit box is scaled to 20 x 1 x 20 and centred at y = -0.5, so its top face lies at y =
    // 0. Resting heights can be read straight from that: a ball of radius 0.5 comes to rest with
    // its centre at 0.5.
    GameObject& Floor()
    {
        GameObject& floor = Make("Floor", Vector3f(0, -0.5f, 0), {"BoxCollider"});
        floor.GetTransform()->SetLocalScale(Vector3f(20, 1, 20));
        return floor;
    }
};

TEST_F(BodyTest, PrimitiveGeometryFollowsSizeAndScale)
{
    GameObject& box = Make("Box", Vector3f(0, 0, 0), {"BoxCollider"});
    BoxCollider& boxCollider = Get<BoxCollider>(box);
    struct BoxCase
    {
        Vector3f size, scale, halfExtents;
    };
    // Each half extent is |size * scale| / 2 on its own axis, so signs drop out: size 4 with scale
    // -0.5 gives 1, and size -2 with scale 1 also gives 1. An axis that comes to zero, through its
    // size or its scale, gets a tiny positive extent instead.
    const BoxCase boxes[] = {
        {{0, 0, 0}, {1, 1, 1}, {1.1920929e-7f, 1.1920929e-7f, 1.1920929e-7f}},
        {{1, 2, 4}, {0, 1, 1}, {1.1920929e-7f, 1, 2}},
        {{1, 2, 4}, {-1, 2, -0.5f}, {0.5f, 2, 1}},
        {{-2, 1, 1}, {1, 1, 1}, {1, 0.5f, 0.5f}},
    };
    for (const BoxCase& c : boxes)
    {
        box.GetTransform()->SetLocalScale(c.scale);
        boxCollider.SetSize(c.size);
        const Vector3f h = boxCollider.GetGlobalExtents(Vector3f(1, 1, 1));
        EXPECT_FLOAT_EQ(h.x, c.halfExtents.x);
        EXPECT_FLOAT_EQ(h.y, c.halfExtents.y);
        EXPECT_FLOAT_EQ(h.z, c.halfExtents.z);
        // The lines above check the collider's own calculation. This one reads the kit shape, so
        // it fails if a change of scale or size does not reach the geometry that is simulated.
        const physics3d::Vec3 shape = boxCollider.GetShape()->getGeometry().halfExtents;
        EXPECT_FLOAT_EQ(shape.y, c.halfExtents.y);
    }

    GameObject& ball = Make("Ball", Vector3f(0, 0, 0), {"SphereCollider"});
    SphereCollider& sphere = Get<SphereCollider>(ball);
    // A zero radius is raised to a small minimum. A sphere cannot be stretched, so the scale with
    // the largest magnitude applies to the whole radius: for (1, -3, 2) that is 3, and 0.5 * 3 =
    // 1.5.
    sphere.SetRadius(0);
    EXPECT_FLOAT_EQ(sphere.GetGlobalRadius(Vector3f(1, 1, 1)), 0.00001f);
    sphere.SetRadius(0.5f);
    ball.GetTransform()->SetLocalScale(Vector3f(1, -3, 2));
    EXPECT_FLOAT_EQ(sphere.GetGlobalRadius(Vector3f(1, 1, 1)), 1.5f);

    GameObject& pill = Make("Pill", Vector3f(0, 0, 0), {"CapsuleCollider"});
    CapsuleCollider& capsule = Get<CapsuleCollider>(pill);
    struct CapsuleCase
    {
        float radius, height;
        int direction;
        Vector3f scale;
        float expectedRadius, expectedLength;
    };
    // The expected length is the straight part between the two caps: the scaled height less twice
    // the scaled radius. The first row gives 3 - 2 * 0.5 = 2; the third, along z, gives 2 * 3 - 2
    // * 1 = 4. Where that would be zero or negative, as in the second row (0.6 - 1), a small
    // minimum takes its place.
    const CapsuleCase capsules[] = {
        {0.5f, 3, 1, {1, 1, 1}, 0.5f, 2},
        {0.5f, 0.6f, 1, {1, 1, 1}, 0.5f, 0.00001f},  // shorter than twice the radius
        {0.5f, 2, 2, {1, 2, 3}, 1, 4},               // radius from max(1, 2), height from 3
        {0, 0, 0, {1, 1, 1}, 0.00001f, 0.00001f},
    };
    for (const CapsuleCase& c : capsules)
    {
        pill.GetTransform()->SetLocalScale(c.scale);
        capsule.SetRadius(c.radius);
        capsule.SetHeight(c.height);
        capsule.SetDirection(c.direction);
        float radius = 0, length = 0;
        capsule.GetGlobalCapsule(Vector3f(1, 1, 1), radius, length);
        EXPECT_FLOAT_EQ(radius, c.expectedRadius);
        EXPECT_FLOAT_EQ(length, c.expectedLength);
    }
}

TEST_F(BodyTest, ACapsuleTurnsTheKitsAxisOntoItsDirection)
{
    const Vector3f x(1, 0, 0);
    // Indexed by direction: x, y, z. Only magnitudes are compared below, because a capsule is the
    // same shape when turned end for end, so either sign along the axis will do.
    const Vector3f expected[] = {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    for (int direction = 0; direction < 3; ++direction)
    {
        const Vector3f turned = RotateVectorByQuat(CapsuleCollider::AxisRotation(direction), x);
        EXPECT_NEAR(std::fabs(turned.x), std::fabs(expected[direction].x), 1e-6f);
        EXPECT_NEAR(std::fabs(turned.y), std::fabs(expected[direction].y), 1e-6f);
        EXPECT_NEAR(std::fabs(turned.z), std::fabs(expected[direction].z), 1e-6f);
    }
}

TEST_F(BodyTest, AnOldBoxStoresHalfItsSize)
{
    BoxCollider* written = NewObjectOfClass<BoxCollider>();
    written->Reset();
    written->SetSize(Vector3f(0.5f, 1, 2));
    const StreamBytes bytes = WriteObjectStream(*written);
    TypeTree tree;
    GenerateObjectTypeTree(*written, tree, kNoTransferOptions);
    DestroySingleObject(written);
    // The bytes stay as written and only their description changes: the field is renamed to
    // m_Extents and the root node is marked version 1. The reader must then take the stored 0.5,
    // 1, 2 as half sizes and double them to 1, 2, 4.
    TypeTree older =
        EditedTree(tree, [](const std::string&) { return true; }, {{"m_Size", "m_Extents"}});
    older.GetNode(0).version = 1;
    BoxCollider* loaded = NewObjectOfClass<BoxCollider>();
    ReadObjectByTypeTree(older, bytes, *loaded);
    EXPECT_FLOAT_EQ(loaded->GetSize().x, 1.0f);
    EXPECT_FLOAT_EQ(loaded->GetSize().y, 2.0f);
    EXPECT_FLOAT_EQ(loaded->GetSize().z, 4.0f);
    DestroySingleObject(loaded);
}

TEST_F(BodyTest, ASphereDroppedOnAFloorComesToRest)
{
    Floor();
    GameObject& ball = Make("Ball", Vector3f(0, 5, 0), {"SphereCollider", "Rigidbody"});
    Rigidbody& body = Get<Rigidbody>(ball);
    ASSERT_NE(body.GetActor(), nullptr);
    EXPECT_EQ(Get<SphereCollider>(ball).GetRigidbody(), &body);
    int steps = 0;
    // At most 150 steps, or 3 seconds. Sleep does not end the loop during the first 20 steps, so a
    // body that reports sleep early is not taken for one that has landed; the 4.5 m drop alone
    // lasts nearly a second. Running out of steps is no failure in itself, since only height and
    // speed are checked.
    while (steps < 150 && !(steps > 20 && body.IsSleeping()))
    {
        Steps(1);
        ++steps;
    }
    EXPECT_NEAR(ball.GetTransform()->GetPosition().y, 0.5f, 0.02f);
    EXPECT_NEAR(body.GetVelocity().y, 0.0f, 0.05f);
}

TEST_F(BodyTest, AFreeFallFollowsTheIntegrator)
{
    GameObject& ball = Make("Ball", Vector3f(0, 100, 0), {"SphereCollider", "Rigidbody"});
    Steps(50);  // one second
    // Semi-implicit Euler: y = y0 - g dt^2 n (n + 1) / 2.
    const float expected = 100.0f - 9.81f * kStep * kStep * 50 * 51 / 2;
    // The formula gives a fall of about 5.003 m, and the tolerance is one percent of it, about
    // 0.05 m. The exact parabola would give 4.905 m, which is outside that range, so the test also
    // tells the integrator from the closed form.
    EXPECT_NEAR(ball.GetTransform()->GetPosition().y, expected, 0.01f * (100.0f - expected));
}

TEST_F(BodyTest, FrictionTellsSlidingFromResting)
{
    // Returns how far a crate moves in two seconds on a slope when both have the given friction.
    // It removes everything it made, so the second call does not meet the first call's slope.
    auto slide = [this](float friction)
    {
        PhysicMaterial* surface = NewObjectOfClass<PhysicMaterial>();
        surface->staticFriction = surface->dynamicFriction = friction;
        surface->OnAfterLoad(kDidLoadFromDisk);
        // A turn of 0.35 radians, about 20 degrees, around z; a quaternion holds the sine and
        // cosine of half the angle. The slope's tangent is about 0.37, so friction 1 can hold the
        // crate and friction 0 cannot.
        const Quaternionf tilt(0, 0, std::sin(0.5f * 0.35f), std::cos(0.5f * 0.35f));
        GameObject& slope = Make("Slope", Vector3f(0, 0, 0), {"BoxCollider"});
        slope.GetTransform()->SetRotation(tilt);
        slope.GetTransform()->SetLocalScale(Vector3f(20, 1, 20));
        Get<BoxCollider>(slope).SetMaterial(surface);
        // The offset is turned with the slope, so it runs along the surface normal: half the
        // slope's thickness, half the crate and a gap of 0.01. The crate starts parallel to the
        // surface and just clear of it.
        GameObject& crate = Make("Crate", RotateVectorByQuat(tilt, Vector3f(0, 1.01f, 0)),
                                 {"BoxCollider", "Rigidbody"});
        crate.GetTransform()->SetRotation(tilt);
        Get<BoxCollider>(crate).SetMaterial(surface);
        // Taken before the crate settles, so closing the 0.01 gap counts as movement. The limit of
        // 0.05 for the resting case leaves room for that.
        const Vector3f start = crate.GetTransform()->GetPosition();
        Steps(100);
        const float distance = Magnitude(crate.GetTransform()->GetPosition() - start);
        DestroyObjectImmediate(&crate);
        DestroyObjectImmediate(&slope);
        // The last two entries are the crate and the slope just destroyed, so they must leave the
        // list before anything walks it. The material goes last, once no collider uses it.
        m_Objects.resize(m_Objects.size() - 2);
        DestroySingleObject(surface);
        return distance;
    };
    EXPECT_LT(slide(1.0f), 0.05f);
    // Without friction the crate should travel about 9.81 * sin(0.35) * 2 * 2 / 2 = 6.7 m. That is
    // well past the limit and still on the slope, which reaches 10 m from its centre.
    EXPECT_GT(slide(0.0f), 1.0f);
}

TEST_F(BodyTest, RigidBodySettingsAreCheckedAndApplied)
{
    GameObject& crate = Make("Crate", Vector3f(0, 10, 0), {"BoxCollider", "Rigidbody"});
    Rigidbody& body = Get<Rigidbody>(crate);
    // Pairs of mass set and mass read back. Values are held between 1e-7 and 1e9, and NaN, which
    // fails ordinary comparisons, ends at the minimum. The row of 2 must stay last, because the
    // force checks below go on with that mass.
    const float masses[][2] = {{0, 1e-7f}, {2e9f, 1e9f}, {NAN, 1e-7f}, {2, 2}};
    for (const auto& m : masses)
    {
        body.SetMass(m[0]);
        EXPECT_FLOAT_EQ(body.GetMass(), m[1]);
    }
    // Acceleration mode on a 2 kg body: a force of 2v, so one step adds v dt.
    body.SetUseGravity(false);
    body.AddForce(Vector3f(3, 0, 0), kForceModeAcceleration);
    Steps(1);
    EXPECT_NEAR(body.GetVelocity().x, 3 * kStep, 1e-4f);
    // A velocity change ignores both mass and step length, so the full 4 m/s is there after one
    // step, where the acceleration above gave only 3 * 0.02 = 0.06.
    body.AddForce(Vector3f(0, 0, 4), kForceModeVelocityChange);
    Steps(1);
    EXPECT_NEAR(body.GetVelocity().z, 4.0f, 1e-4f);

    // Unfreezing rotation must clear the 0x70 bits and leave 0x02 as it was.
    body.SetConstraints(0x02 | 0x70);
    body.SetFreezeRotation(false);
    EXPECT_EQ(body.GetConstraints(), 0x02);

    // An expected error is announced before the call that logs it. A single zero coordinate is
    // enough to refuse a tensor, and the quaternion below has length 2.
    TestLog::ExpectError("Inertia tensor must be larger then zero in all coordinates.");
    body.SetInertiaTensor(Vector3f(1, 0, 1));
    TestLog::ExpectError("Rotation quaternions must be unit length.");
    body.MoveRotation(Quaternionf(0, 0, 0, 2));
}

TEST_F(BodyTest, RootMotionMovesKinematicBodiesAndSteersDynamicOnes)
{
    GameObject& walker = Make("Walker", Vector3f(0, 1, 0), {"CapsuleCollider", "Rigidbody"});
    Rigidbody& body = Get<Rigidbody>(walker);
    const Quaternionf turned(0, 0.38268343f, 0, 0.92387953f);  // 45 degrees about y
    AnimatorMoveBuiltinData move{Vector3f(0.5f, 0, 0), turned, 1.0f, false};
    MessageData data;
    // The message carries a pointer to the local record, so the handler's mark in `handled` can be
    // read here after the send and is seen by the next send too.
    data.SetData<AnimatorMoveBuiltinData*>(&move, kMessageParameterAnimatorMoveBuiltin);
    body.SetIsKinematic(true);
    // The kinematic body is teleported, so its pose is read at once, with no step in between.
    walker.SendMessage(kOnAnimatorMoveBuiltin, data);
    EXPECT_TRUE(move.handled);
    EXPECT_FLOAT_EQ(body.GetPosition().x, 0.5f);
    EXPECT_NEAR(body.GetRotation().y, turned.y, 1e-6f);
    // A handled move is left alone.
    walker.SendMessage(kOnAnimatorMoveBuiltin, data);
    EXPECT_FLOAT_EQ(body.GetPosition().x, 0.5f);

    // Dynamic: the wanted velocity is the delta over the frame (here 1 s), the
    // vertical part kept by a gravity weight of 1.
    body.SetIsKinematic(false);
    // The kinematic half left the body turned by 45 degrees, so the rotation is put back before
    // the dynamic half.
    body.SetRotation(Quaternionf(0, 0, 0, 1));
    body.SetVelocity(Vector3f(0, -2, 0));
    // A new record also clears `handled`, without which this send would be ignored. Its upward
    // delta of 0.5 must not show in the result: the vertical velocity stays at -2.
    move = AnimatorMoveBuiltinData{Vector3f(0.25f, 0.5f, 0), turned, 1.0f, false};
    walker.SendMessage(kOnAnimatorMoveBuiltin, data);
    EXPECT_TRUE(move.handled);
    EXPECT_NEAR(body.GetVelocity().x, 0.25f, 1e-5f);
    EXPECT_NEAR(body.GetVelocity().y, -2.0f, 1e-5f);
}

TEST_F(BodyTest, AWrittenBackBodyTellsItsVelocityWhenAsked)
{
    GameObject& ball = Make("Ball", Vector3f(0, 10, 0), {"SphereCollider", "Rigidbody"});
    TestPhysicsListener& ears = Listen(ball, 0x20);
    Get<Rigidbody>(ball).SetVelocity(Vector3f(0, 2, 0));
    Steps(1);
    // 2 m/s up less one step of gravity, in hundredths.
    EXPECT_EQ(ears.messages, (std::vector<std::string>{"OnDidVelocityChange 180"}));
    // The listener's mask is changed first and the game object then takes it up. With no side
    // asking for it, the second step adds no message and the count stays at 1.
    ears.supported = 0;
    ball.UpdateSupportedMessages();
    Steps(1);
    EXPECT_EQ(ears.messages.size(), 1u);
}

TEST_F(BodyTest, ABodyOfTriggersOnlyHasUnitInertia)
{
    GameObject& sensor = Make("Sensor", Vector3f(0, 0, 0), {"BoxCollider", "Rigidbody"});
    Get<BoxCollider>(sensor).SetSize(Vector3f(4, 1, 1));
    Rigidbody& body = Get<Rigidbody>(sensor);
    // About y the inertia is (4 * 4 + 1 * 1) / 12, about 1.42.
    EXPECT_GT(body.GetInertiaTensor().y, 1.0f);  // a solid 4 x 1 x 1 box of 1 kg
    // The switch to a trigger leaves the body no solid shape to take inertia from. The tensor was
    // never set by hand, so it is worked out anew and falls back to one on each axis.
    Get<BoxCollider>(sensor).SetIsTrigger(true);
    const Vector3f inertia = body.GetInertiaTensor();
    EXPECT_FLOAT_EQ(inertia.x, 1.0f);
    EXPECT_FLOAT_EQ(inertia.y, 1.0f);
    EXPECT_FLOAT_EQ(inertia.z, 1.0f);
}

TEST_F(BodyTest, AKinematicBodyOutsideTheSceneDoesNotMove)
{
    GameObject& lift = Make("Lift", Vector3f(0, 0, 0), {"BoxCollider", "Rigidbody"});
    Rigidbody& body = Get<Rigidbody>(lift);
    body.SetIsKinematic(true);
    // Makes the body's actor again, this time outside the scene. The move below must then leave
    // the pose alone.
    body.Create(false);
    body.MovePosition(Vector3f(0, 3, 0));
    EXPECT_FLOAT_EQ(body.GetPosition().y, 0.0f);
}

TEST_F(BodyTest, ATransformChangeDuringWriteBackIsIgnoredUnlessTheBodySleeps)
{
    GameObject& crate = Make("Crate", Vector3f(0, 10, 0), {"BoxCollider", "Rigidbody"});
    Rigidbody& body = Get<Rigidbody>(crate);
    // With these messages off, the manager is in the state it has while it writes poses back. The
    // awake body must ignore the new x of 5, or each write-back would return to the actor as a
    // teleport.
    m_Manager->SetColliderTransformMessages(false);
    crate.GetTransform()->SetPosition(Vector3f(5, 10, 0));
    EXPECT_FLOAT_EQ(body.GetPosition().x, 0.0f);
    // A sleeping body takes the change even in this state, so x becomes 7.
    body.GetActor()->putToSleep();
    crate.GetTransform()->SetPosition(Vector3f(7, 10, 0));
    EXPECT_FLOAT_EQ(body.GetPosition().x, 7.0f);
    m_Manager->SetColliderTransformMessages(true);
}

TEST_F(BodyTest, ABodyTooDeepIsWrittenBackFromTheLastBucket)
{
    GameObject* parent = &Make("Root", Vector3f(0, 0, 0), {});
    // Hangs 69 links below the root, which puts the last one deeper than the last bucket, number
    // 63.
    for (int depth = 1; depth < 70; ++depth)
    {
        GameObject& child = MakeObject("Link", Vector3f(0, 0, 0), {});
        child.GetTransform()->SetParent(parent->GetTransform());
        parent = &child;
    }
    // Added at run time the body is woken twice (attached, then added), and
    // each wake puts it in its bucket again.
    for (int wake = 0; wake < 2; ++wake)
        TestLog::ExpectError("Too deep hierarchy to perform rigidbody ordering. Nested "
                             "rigidbodies might look strange");
    auto* body = static_cast<Rigidbody*>(AddComponent(*parent, ClassID(Rigidbody), nullptr));
    ASSERT_NE(body, nullptr);
    // Two wakes must still leave one entry, not a duplicate.
    EXPECT_EQ(m_Manager->GetDepthBucket(63).size(), 1u);
    const float y = parent->GetTransform()->GetPosition().y;
    Steps(5);
    // Falling shows that the transform is really written from that bucket, not merely that the
    // body is listed there.
    EXPECT_LT(parent->GetTransform()->GetPosition().y, y);
}

TEST_F(BodyTest, ATriggerOnABodyEntersEachSideOnce)
{
    GameObject& ground = Make("Ground", Vector3f(0, 0, 0), {"BoxCollider"});
    TestPhysicsListener& groundEars = Listen(ground);
    GameObject& sensor = Make("Sensor", Vector3f(0, 3, 0), {"SphereCollider", "Rigidbody"});
    Get<SphereCollider>(sensor).SetIsTrigger(true);
    TestPhysicsListener& sensorEars = Listen(sensor);
    // In 1.2 seconds the sensor falls about 7 m, from y = 3 to about -4, so it goes right through
    // the ground box and both enter and exit happen within the run.
    Steps(60);
    auto count = [](const TestPhysicsListener& listener, const std::string& message)
    {
        int n = 0;
        for (const std::string& m : listener.messages)
            n += m == message;
        return n;
    };
    EXPECT_EQ(count(groundEars, "OnTriggerEnter Sensor"), 1);
    EXPECT_EQ(count(sensorEars, "OnTriggerEnter Ground"), 1);
    EXPECT_EQ(count(groundEars, "OnTriggerExit Sensor"), 1);  // it fell through
}

TEST_F(BodyTest, AChildsTriggerMessagesGoToTheParentsBody)
{
    GameObject& zone = Make("Zone", Vector3f(0, 0, 0), {"BoxCollider"});
    Get<BoxCollider>(zone).SetIsTrigger(true);
    Get<BoxCollider>(zone).SetSize(Vector3f(4, 4, 4));
    GameObject& parent = Make("Parent", Vector3f(0, 0, 0), {"Rigidbody"});
    Get<Rigidbody>(parent).SetUseGravity(false);
    GameObject& child = MakeObject("Child", Vector3f(0, 0, 0), {});
    child.GetTransform()->SetParent(parent.GetTransform());
    // The collider is added only after the child hangs under the parent, so that its shape goes to
    // the parent's body. The child has no body of its own.
    AddComponent(child, ClassID(SphereCollider), nullptr);
    TestPhysicsListener& parentEars = Listen(parent);
    TestPhysicsListener& childEars = Listen(child);
    Steps(3);
    EXPECT_EQ(parentEars.messages, (std::vector<std::string>{"OnTriggerEnter Zone"}));
    EXPECT_TRUE(childEars.messages.empty());
}

TEST_F(BodyTest, CollisionsEnterAndExitOnBothSidesWithTheirPoints)
{
    GameObject& floor = Floor();
    TestPhysicsListener& floorEars = Listen(floor);
    // The crate starts 0.01 above the floor; five steps of free fall would cover about 0.06, so
    // contact is certain to begin within them.
    GameObject& crate = Make("Crate", Vector3f(0, 0.51f, 0), {"BoxCollider", "Rigidbody"});
    TestPhysicsListener& crateEars = Listen(crate);
    Steps(5);
    ASSERT_FALSE(floorEars.messages.empty());
    // The number after the name is the count of contact points: four for the crate's flat face,
    // and none on exit, when nothing touches any more.
    EXPECT_EQ(floorEars.messages[0], "OnCollisionEnter Crate 4");
    EXPECT_EQ(crateEars.messages[0], "OnCollisionEnter Floor 4");
    // Lifted away: exit on both sides.
    Get<Rigidbody>(crate).SetPosition(Vector3f(0, 10, 0));
    Steps(1);
    EXPECT_EQ(floorEars.messages.back(), "OnCollisionExit Crate 0");
    EXPECT_EQ(crateEars.messages.back(), "OnCollisionExit Floor 0");
}

TEST_F(BodyTest, AShapeRemovedInATriggerSendsNoExit)
{
    GameObject& zone = Make("Zone", Vector3f(0, 0, 0), {"BoxCollider"});
    Get<BoxCollider>(zone).SetIsTrigger(true);
    Get<BoxCollider>(zone).SetSize(Vector3f(4, 4, 4));
    TestPhysicsListener& zoneEars = Listen(zone);
    GameObject& ball = Make("Ball", Vector3f(0, 0, 0), {"SphereCollider", "Rigidbody"});
    Get<Rigidbody>(ball).SetUseGravity(false);
    Steps(2);
    EXPECT_EQ(zoneEars.messages, (std::vector<std::string>{"OnTriggerEnter Ball"}));
    // Disabling the collider takes its shape out while it still overlaps the zone. Unlike a body
    // that moves away, this adds nothing to the zone's list.
    Get<SphereCollider>(ball).SetEnabled(false);
    Steps(2);
    EXPECT_EQ(zoneEars.messages, (std::vector<std::string>{"OnTriggerEnter Ball"}));
}

TEST_F(BodyTest, TriggerStayOnlyWhenASideHandlesIt)
{
    GameObject& zone = Make("Zone", Vector3f(0, 0, 0), {"BoxCollider"});
    Get<BoxCollider>(zone).SetIsTrigger(true);
    Get<BoxCollider>(zone).SetSize(Vector3f(4, 4, 4));
    // A mask of 0 asks for no messages. The enter still arrives, but three steps of overlap bring
    // no stay. Gravity is off below so that the ball remains inside the zone.
    TestPhysicsListener& zoneEars = Listen(zone, 0);
    GameObject& ball = Make("Ball", Vector3f(0, 0, 0), {"SphereCollider", "Rigidbody"});
    Get<Rigidbody>(ball).SetUseGravity(false);
    Steps(3);
    EXPECT_EQ(zoneEars.messages, (std::vector<std::string>{"OnTriggerEnter Ball"}));
    // Now one side handles stay, which is enough even though the ball has no listener.
    zoneEars.supported = 0x200;
    zone.UpdateSupportedMessages();
    Steps(2);
    EXPECT_EQ(zoneEars.messages.back(), "OnTriggerStay Ball");
}

TEST_F(BodyTest, ImmediateDestructionIsRefusedDuringTheDispatch)
{
    GameObject& floor = Floor();
    TestPhysicsListener& floorEars = Listen(floor);
    GameObject& crate = Make("Crate", Vector3f(0, 0.51f, 0), {"BoxCollider", "Rigidbody"});
    // Tries to destroy the listener from inside its own callback. The call is refused, so the
    // listener still exists on the next line, where the hook is removed to keep the attempt, and
    // its error, to one.
    floorEars.onMessage = [](TestPhysicsListener& listener)
    {
        DestroyObjectImmediate(&listener);
        listener.onMessage = nullptr;
    };
    TestLog::ExpectError("Destroying components immediately is not permitted during physics "
                         "trigger/contact, animation event callbacks or OnValidate. You must use "
                         "Destroy instead.");
    Steps(5);
    EXPECT_FALSE(floorEars.messages.empty());
    (void)crate;
}

// A collider added before its body first makes a static actor of its own, which
// the body's actor then replaces: nothing of that may stay behind, so both
// orders give one body that falls, turns and sleeps alike.
TEST_F(BodyTest, ABodyWhoseColliderCameFirstFallsAndSleepsAsOneMadeBodyFirst)
{
    // What one run leaves to compare: the scene's actor counts and the body's shapes and inertia
    // before the first step, then the step at which it fell asleep (-1: never) and its final pose.
    struct Outcome
    {
        uint32_t statics = 0;
        uint32_t dynamics = 0;
        uint32_t shapes = 0;
        physics3d::Vec3 inertia;
        int sleptAt = -1;
        Vector3f position;
        Quaternionf rotation;
    };
    // Drops a ball whose components are added in the given order. It clears the scene afterwards,
    // so that the actor counts of the next run start from nothing.
    auto run = [this](std::initializer_list<const char*> components)
    {
        GameObject& floor = Floor();
        GameObject& ball = Make("Ball", Vector3f(0.3f, 2, 0.1f), components);
        // The values are not of unit length, so they are normalised. The tilt makes a box or
        // capsule land on an edge and tumble, which lets a difference in inertia show in the path.
        ball.GetTransform()->SetRotation(NormalizeSafe(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)));
        Rigidbody& body = Get<Rigidbody>(ball);
        Outcome outcome;
        outcome.statics = GetPhysicsScene()->getNbActors(physics3d::kActorRigidStatic);
        outcome.dynamics = GetPhysicsScene()->getNbActors(physics3d::kActorRigidDynamic);
        outcome.shapes = body.GetActor()->getNbShapes();
        outcome.inertia = body.GetActor()->getMassSpaceInertiaTensor();
        // Ends at the first step that finds the body asleep, or after 500 steps, which is 10
        // seconds.
        for (int step = 0; step < 500 && outcome.sleptAt < 0; ++step)
        {
            Steps(1);
            if (body.IsSleeping())
                outcome.sleptAt = step;
        }
        outcome.position = ball.GetTransform()->GetPosition();
        outcome.rotation = ball.GetTransform()->GetRotation();
        DestroyObjectImmediate(&ball);
        DestroyObjectImmediate(&floor);
        m_Objects.clear();
        return outcome;
    };
    for (const char* collider : {"BoxCollider", "SphereCollider", "CapsuleCollider"})
    {
        SCOPED_TRACE(collider);
        const Outcome first = run({collider, "Rigidbody"});
        const Outcome second = run({"Rigidbody", collider});
        EXPECT_EQ(first.statics, 1u);  // the floor's alone
        EXPECT_EQ(second.statics, 1u);
        EXPECT_EQ(first.dynamics, 1u);
        EXPECT_EQ(second.dynamics, 1u);
        EXPECT_EQ(first.shapes, 1u);
        EXPECT_EQ(second.shapes, 1u);
        // Inertia, sleep step and pose are compared exactly, with no tolerance: both orders should
        // feed the solver the same input, so even a small difference means that something of the
        // static actor stayed behind.
        EXPECT_EQ(first.inertia.x, second.inertia.x);
        EXPECT_EQ(first.inertia.y, second.inertia.y);
        EXPECT_EQ(first.inertia.z, second.inertia.z);
        // Without this check, two runs that never slept would agree at -1 and pass.
        EXPECT_GE(first.sleptAt, 0);
        EXPECT_EQ(first.sleptAt, second.sleptAt);
        EXPECT_EQ(first.position, second.position);
        EXPECT_EQ(first.rotation, second.rotation);
    }
}
}  // namespace
