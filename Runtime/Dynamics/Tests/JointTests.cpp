// The 3D joints in the kit scene: what the hinge and spring joints send the
// kit, the local frames, pendulums and springs over seconds of fixed steps,
// breaking and its message, and bodies that leave under a joint.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Foundation/Math/Rotations.h"
#include "Runtime/Dynamics/Joints.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Testing/LogCapture.h"

using namespace dynamicstest;

namespace
{
// Puts joints on small boxes in a simulated scene and checks them from two sides. Some tests set
// properties and read the kit's joint back, while others run fixed steps and measure where the
// bodies went or which messages came. Jointed makes the boxes, Kit gives the typed kit joint and
// Steps moves time on. A hinge can change its kit type when it is created again, so its kit joint
// is fetched after Create. The break test hands its joint and the measured force through two
// file-level variables.
constexpr float kJointStep = 0.02f;

class JointTest : public PhysicsObjectsTest
{
protected:
    // At 0.02 a step, 50 steps are one second, so the loops of 250 below cover five.
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Manager->SimulateFixedStep(kJointStep);
    }
    // A 0.4 box with a rigid body and the joint, at the position.
    GameObject& Jointed(const char* name, const Vector3f& position, const char* joint)
    {
        // The Rigidbody is named before the joint because creating a joint without one reports an
        // error. The 0.4 scale set below also applies to anchors: a local anchor of 2.5 lies one
        // unit from the centre.
        GameObject& gameObject = Make(name, position, {"BoxCollider", "Rigidbody", joint});
        gameObject.GetTransform()->SetLocalScale(Vector3f(0.4f, 0.4f, 0.4f));
        return gameObject;
    }
    // The cast is unchecked: the caller must name the type the joint has at that moment and be
    // sure a kit joint exists. For a hinge, UsesD6 tells which of the two types it is.
    template <class KitJoint>
    KitJoint& Kit(Joint& joint)
    {
        return *static_cast<KitJoint*>(joint.GetKitJoint());
    }
};

Vector3f Rotate(const physics3d::Quat& q, const Vector3f& v)
{
    return RotateVectorByQuat(Quaternionf(q.x, q.y, q.z, q.w), v);
}

// The tolerance applies to each component on its own, not to the length of the difference.
void ExpectNearVector(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The kit turns the other way, so the limits change places as well as sign: min -30 becomes the
// upper limit +30 degrees (0.5236) and max 60 the lower limit -60 degrees (-1.0472).
TEST_F(JointTest, HingeLimitsReachTheKitMirroredInRadians)
{
    struct Case
    {
        // Min, max, bounciness, bounce velocity and contact distance, in degrees where they are
        // angles.
        JointLimits limits;
        bool spring;  // the six-axis form
        float upper, lower, contactDistance;
        int twistMotion;  // six-axis form only
    };
    // Limits of 0 and 0 lock the twist instead of limiting it, and 200 degrees is cut to 177
    // (3.0892 radians). A contact distance given as 0 is sent as 0.2, or as 1e-5 in the bouncing
    // case. The -1 marks revolute cases, where no motion is compared.
    const Case cases[] = {
        {{-30, 60, 0, 0.2f, 0}, false, 0.5235988f, -1.0471976f, 0.2f, -1},
        {{-30, 60, 0, 0.2f, 0}, true, 0.5235988f, -1.0471976f, 0.2f, physics3d::kD6Limited},
        {{0, 0, 0, 0.2f, 0}, true, 0.0f, 0.0f, 0.2f, physics3d::kD6Locked},
        {{-10, 10, 0.5f, 0.2f, 0}, false, 0.17453294f, -0.17453294f, 1e-5f, -1},
        {{-200, 200, 0, 0.2f, 0}, false, 3.0892329f, -3.0892329f, 0.2f, -1},
    };
    GameObject& door = Jointed("Door", Vector3f(0, 0, 0), "HingeJoint");
    HingeJoint& hinge = Get<HingeJoint>(door);
    for (const Case& c : cases)
    {
        hinge.SetUseSpring(c.spring);
        hinge.SetUseLimits(true);
        hinge.SetLimits(c.limits);
        // One hinge goes through all the cases and changes between the two kit types, so a
        // reference from an earlier round must not be used after this.
        hinge.Create();
        // Must stop the test on failure, as the casts below rely on the form being the expected
        // one.
        ASSERT_EQ(hinge.UsesD6(), c.spring);
        physics3d::JointAngularLimitPair sent;
        if (c.spring)
        {
            auto& d6 = Kit<physics3d::D6Joint>(hinge);
            sent = d6.getTwistLimit();
            EXPECT_EQ(d6.getMotion(physics3d::kD6Twist), c.twistMotion);
            // The swing stays locked, so that the six-axis form turns about its twist axis like a
            // hinge.
            EXPECT_EQ(d6.getMotion(physics3d::kD6Swing1), physics3d::kD6Locked);
        }
        else
            sent = Kit<physics3d::RevoluteJoint>(hinge).getLimit();
        EXPECT_FLOAT_EQ(sent.upper, c.upper) << c.limits.min << " " << c.limits.max;
        EXPECT_FLOAT_EQ(sent.lower, c.lower) << c.limits.min << " " << c.limits.max;
        EXPECT_FLOAT_EQ(sent.contactDistance, c.contactDistance);
        EXPECT_FLOAT_EQ(sent.restitution, c.limits.bounciness);
    }
}

// The spring alone selects the six-axis form, and its target angle arrives as a rotation about x
// rather than as a number.
TEST_F(JointTest, TheHingeSpringAndMotorReachTheKitAsAngles)
{
    GameObject& door = Jointed("Door", Vector3f(0, 0, 0), "HingeJoint");
    HingeJoint& hinge = Get<HingeJoint>(door);
    hinge.SetSpring(JointSpring{5, 1, 90});
    hinge.SetUseSpring(true);
    hinge.Create();
    auto& d6 = Kit<physics3d::D6Joint>(hinge);
    const physics3d::Quat target = d6.getDrivePosition().q;
    // A quaternion holds half the angle: for the target of 90 degrees, x is sin 45 and w is cos
    // 45, both 0.7071.
    EXPECT_FLOAT_EQ(target.x, 0.70710677f);
    EXPECT_FLOAT_EQ(target.w, 0.70710677f);
    EXPECT_EQ(target.y, 0.0f);
    EXPECT_FLOAT_EQ(d6.getDrive(physics3d::kD6DriveTwist).stiffness, 5.0f);
    EXPECT_FLOAT_EQ(d6.getDrive(physics3d::kD6DriveTwist).damping, 1.0f);

    // With the motor on as well the revolute form is made and the spring ignored.
    hinge.SetMotor(JointMotor{180, 7, 1});
    hinge.SetUseMotor(true);
    hinge.Create();
    ASSERT_FALSE(hinge.UsesD6());
    auto& revolute = Kit<physics3d::RevoluteJoint>(hinge);
    // 180 degrees a second is pi radians a second.
    EXPECT_FLOAT_EQ(revolute.getDriveVelocity(), 3.1415927f);
    EXPECT_FLOAT_EQ(revolute.getDriveForceLimit(), 7.0f);
    // Compared as a whole, so any further flag would fail here. Free spin comes from the motor's
    // third value.
    EXPECT_EQ(revolute.getRevoluteJointFlags(),
              physics3d::kRevoluteDriveEnabled | physics3d::kRevoluteDriveFreeSpin);
}

// The frame's x axis is the hinge axis at unit length, and its y axis is a normal to it. An anchor
// off the axis fixes that normal: axis x with anchor y gives z, at right angles to both. The
// anchor (0, 0, 5) lies along the axis z and so leaves the normal as it is without an anchor.
TEST_F(JointTest, TheFramesComeFromTheAxisAndTheAnchor)
{
    struct Case
    {
        Vector3f axis, anchor, frameAxis, frameNormal;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 1}, {0, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{0, 0, 2}, {0, 0, 5}, {0, 0, 1}, {0, -1, 0}},
        {{1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    GameObject& arm = Jointed("Arm", Vector3f(0, 2, 0), "HingeJoint");
    HingeJoint& hinge = Get<HingeJoint>(arm);
    for (const Case& c : cases)
    {
        hinge.SetAnchor(c.anchor);
        hinge.SetAxis(c.axis);
        // The axis reads back as it was set, even zero or of length 2; the fallback to x and the
        // scaling to unit length affect just the frame.
        EXPECT_EQ(hinge.GetAxis(), c.axis);
        // Actor 0 is the arm and actor 1 the world, as no body is connected. The arm is not
        // turned, so both frames have the same directions.
        for (uint32_t actor : {0u, 1u})
        {
            const physics3d::Transform frame = hinge.GetKitJoint()->getLocalPose(actor);
            ExpectNearVector(Rotate(frame.q, Vector3f(1, 0, 0)), c.frameAxis);
            ExpectNearVector(Rotate(frame.q, Vector3f(0, 1, 0)), c.frameNormal);
        }
        // The anchor is scaled with the box; the world's frame sits where it is now.
        const physics3d::Transform world = hinge.GetKitJoint()->getLocalPose(1);
        // With the anchor (0, 0, 5) this is (0, 2, 0) + (0, 0, 2) = (0, 2, 2).
        ExpectNearVector(Vector3f(world.p.x, world.p.y, world.p.z),
                         Vector3f(0, 2, 0) + c.anchor * 0.4f);
    }
}

TEST_F(JointTest, AutoConfigurationPlacesTheConnectedAnchorWhereTheAnchorIsNow)
{
    GameObject& arm = Jointed("Arm", Vector3f(0, 0, 0), "HingeJoint");
    GameObject& base = Jointed("Base", Vector3f(3, 0, 0), "HingeJoint");
    HingeJoint& hinge = Get<HingeJoint>(arm);
    hinge.SetConnectedBody(PPtr<Rigidbody>(&Get<Rigidbody>(base)));
    arm.GetTransform()->SetPosition(Vector3f(1, 2, 0));
    // Set after the move, so the connected anchor has to follow from the arm's new position and
    // not from the one it was connected at.
    hinge.SetAnchor(Vector3f(0, 1, 0));
    // (1, 2.4, 0) in the base's space: (-2, 2.4, 0) over its 0.4 scale.
    ExpectNearVector(hinge.GetConnectedAnchor(), Vector3f(-5, 6, 0), 1e-4f);
    // Without a connected body the connected anchor is the world's point.
    hinge.SetConnectedBody(PPtr<Rigidbody>());
    hinge.SetAnchor(Vector3f(0, 0, 0));
    ExpectNearVector(hinge.GetConnectedAnchor(), Vector3f(1, 2, 0));
    // Switched off, the stored connected anchor is used as given.
    hinge.SetAutoConfigureConnectedAnchor(false);
    // No body is connected by now, so these are world coordinates and no scale applies to them.
    hinge.SetConnectedAnchor(Vector3f(7, 7, 7));
    const physics3d::Transform world = hinge.GetKitJoint()->getLocalPose(1);
    ExpectNearVector(Vector3f(world.p.x, world.p.y, world.p.z), Vector3f(7, 7, 7));
}

// A refused body leaves the earlier connection in place, both in the stored reference and in the
// kit's pair of actors.
TEST_F(JointTest, AJointRefusesItsOwnBodyAndOneWithoutABodyMakesNoKitJoint)
{
    GameObject& arm = Jointed("Arm", Vector3f(0, 0, 0), "FixedJoint");
    FixedJoint& fixed = Get<FixedJoint>(arm);
    GameObject& base = Jointed("Base", Vector3f(1, 0, 0), "FixedJoint");
    fixed.SetConnectedBody(PPtr<Rigidbody>(&Get<Rigidbody>(base)));
    // The expected error is registered before the call that logs it.
    TestLog::ExpectError("It is illegal for a joint to connect a rigid body to itself.");
    fixed.SetConnectedBody(PPtr<Rigidbody>(&Get<Rigidbody>(arm)));
    EXPECT_EQ(fixed.GetConnectedBody().Deref(), &Get<Rigidbody>(base));
    ASSERT_NE(fixed.GetKitJoint(), nullptr);
    physics3d::RigidActor* actors[2] = {};
    fixed.GetKitJoint()->getActors(actors[0], actors[1]);
    EXPECT_EQ(actors[0], Get<Rigidbody>(arm).GetActor());
    EXPECT_EQ(actors[1], Get<Rigidbody>(base).GetActor());

    // Each creation reports it: the load and the activation of the new component, then ours.
    for (int i = 0; i < 3; ++i)
        TestLog::ExpectError("A joint needs a Rigidbody on its game object.");
    GameObject& loose = Make("Loose", Vector3f(0, 0, 0), {});
    // The unchecked add is what gets a joint onto an object that has no Rigidbody.
    auto* orphan =
        static_cast<Joint*>(AddComponentWithoutChecks(loose, ClassID(HingeJoint), nullptr));
    orphan->Create();
    EXPECT_EQ(orphan->GetKitJoint(), nullptr);
    // Cleanup runs here with no kit joint made, so it has to accept that state.
    orphan->Cleanup();
}

// One kit reference serves the whole test, which works as long as these setters change the
// existing kit joint. A setter that made a new one would leave the reference dangling.
TEST_F(JointTest, PreprocessingAndBreakLimitsReachTheConstraint)
{
    GameObject& arm = Jointed("Arm", Vector3f(0, 0, 0), "FixedJoint");
    FixedJoint& fixed = Get<FixedJoint>(arm);
    physics3d::Joint& kit = *fixed.GetKitJoint();
    float force = 0, torque = 0;
    kit.getBreakForce(force, torque);
    // A joint without a break limit reaches the kit as the largest finite float, although the
    // stored form has infinity for the torque.
    EXPECT_EQ(force, 3.4028235e38f);
    EXPECT_EQ(torque, 3.4028235e38f);
    fixed.SetBreakForce(25.0f);
    kit.getBreakForce(force, torque);
    EXPECT_EQ(force, 25.0f);
    fixed.SetEnablePreprocessing(false);
    EXPECT_NE(kit.getConstraintFlags() & physics3d::kConstraintDisablePreprocessing, 0);
    // Switching preprocessing off also raises the constraint's response threshold from 0 to 1e-8,
    // and switching it on again must put it back.
    EXPECT_EQ(kit.getConstraint()->getMinResponseThreshold(), 1e-8f);
    fixed.SetEnablePreprocessing(true);
    EXPECT_EQ(kit.getConstraintFlags() & physics3d::kConstraintDisablePreprocessing, 0);
    EXPECT_EQ(kit.getConstraint()->getMinResponseThreshold(), 0.0f);
    fixed.SetEnableCollision(true);
    EXPECT_NE(kit.getConstraintFlags() & physics3d::kConstraintCollisionEnabled, 0);
}

// The box's turn about x, which is the hinge's angle.
float TurnDegrees(GameObject& box)
{
    // A turn by a about x is the quaternion x = sin(a/2), w = cos(a/2), so twice the arc tangent
    // gives a. The same rotation with both signs reversed would read 360 degrees away.
    const Quaternionf q = box.GetTransform()->GetRotation();
    return 2.0f * std::atan2(q.x, q.w) * 180.0f / 3.1415927f;
}

// The bob starts at (0, -1, 0) with its hinge one unit above, at the world's origin, so the length
// of its position is the radius of the swing.
TEST_F(JointTest, AHingedPendulumStaysWithinItsLimits)
{
    GameObject& bob = Jointed("Bob", Vector3f(0, -1, 0), "HingeJoint");
    HingeJoint& hinge = Get<HingeJoint>(bob);
    hinge.SetAnchor(Vector3f(0, 2.5f, 0));  // (0, 1, 0) at the box's scale
    hinge.SetLimits(JointLimits{-30, 60, 0, 0.2f, 0});
    hinge.SetUseLimits(true);
    // Up to the upper limit first, then back down to the lower one.
    Get<Rigidbody>(bob).SetVelocity(Vector3f(0, 0, -4.5f));
    // From the bottom of the circle, a velocity along -z turns the box by a positive angle about
    // x, hence toward 60 first. The starting extremes lie far outside the range, so the first
    // sample replaces both.
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 250; ++i)
    {
        Steps(1);
        lowest = std::min(lowest, TurnDegrees(bob));
        highest = std::max(highest, TurnDegrees(bob));
        const Vector3f p = bob.GetTransform()->GetPosition();
        // The hinge holds the box on its circle (the impact at a limit stretches it a little).
        ASSERT_NEAR(Magnitude(p), 1.0f, 0.04f) << i;
    }
    // Two bounds allow two degrees of overshoot. The other two demand that the box came close to
    // both limits, since one hanging still would satisfy the first pair.
    EXPECT_GE(lowest, -32.0f);
    EXPECT_LE(highest, 62.0f);
    EXPECT_GT(highest, 55.0f);
    EXPECT_LT(lowest, -25.0f);
}

// The spring acts outside the range from 1 to 3 and leaves the ball free within it. The connected
// anchor is the world's origin, so the ball's distance is the length of its position.
TEST_F(JointTest, ASpringJointKeepsItsAnchorsBetweenItsDistances)
{
    GameObject& ball = Jointed("Ball", Vector3f(2, 0, 0), "SpringJoint");
    SpringJoint& spring = Get<SpringJoint>(ball);
    // Auto-configuration would put the connected anchor where the ball's own anchor is, and the
    // distance would start at zero.
    spring.SetAutoConfigureConnectedAnchor(false);
    spring.SetConnectedAnchor(Vector3f(0, 0, 0));
    spring.SetMinDistance(1.0f);
    spring.SetMaxDistance(3.0f);
    // Stiff enough that the ball passes a distance by 0.05 at most.
    spring.SetSpring(1e6f);
    spring.SetDamper(10.0f);
    spring.Create();
    const auto& kit = Kit<physics3d::DistanceJoint>(spring);
    EXPECT_EQ(kit.getMinDistance(), 1.0f);
    EXPECT_EQ(kit.getMaxDistance(), 3.0f);
    EXPECT_EQ(kit.getDistanceJointFlags(), physics3d::kDistanceMaxEnabled |
                                               physics3d::kDistanceMinEnabled |
                                               physics3d::kDistanceSpringEnabled);
    Get<Rigidbody>(ball).SetVelocity(Vector3f(-4, 3, 0));
    float nearest = 1e9f, farthest = 0.0f;
    for (int i = 0; i < 250; ++i)
    {
        Steps(1);
        const float d = Magnitude(ball.GetTransform()->GetPosition());
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
    }
    // As with the pendulum, the second pair of bounds shows that both ends of the range were
    // reached.
    EXPECT_GE(nearest, 0.95f);
    EXPECT_LE(farthest, 3.05f);
    EXPECT_LT(nearest, 1.2f);
    EXPECT_GT(farthest, 2.9f);
}

// Set before the step and read inside the message handler, which captures nothing. The joint is
// destroyed in that same step, so the pointer must not be followed afterwards.
Joint* s_Breaking = nullptr;
float s_ForceAtBreak = 0.0f;

// The order matters: the message goes out while the joint still exists, so that a handler can ask
// it for its forces, and the joint is destroyed after that.
TEST_F(JointTest, AJointBreaksInTheFirstStepWithItsForceAndIsDestroyed)
{
    GameObject& weight = Jointed("Weight", Vector3f(0, 5, 0), "FixedJoint");
    Get<Rigidbody>(weight).SetMass(5.0f);
    FixedJoint& fixed = Get<FixedJoint>(weight);
    // Far below what holding a mass of 5 takes, about 49 at a gravity of 9.81, so the first step
    // is enough.
    fixed.SetBreakForce(10.0f);
    TestPhysicsListener& listener = Listen(weight);
    s_Breaking = &fixed;
    listener.onMessage = [](TestPhysicsListener&)
    {
        Vector3f force, torque;
        s_Breaking->GetAppliedForces(force, torque);
        s_ForceAtBreak = Magnitude(force);
    };
    Steps(1);
    ASSERT_EQ(listener.messages, std::vector<std::string>{"OnJointBreak"});
    EXPECT_GT(listener.value, 5.0f);
    // The value sent is the magnitude of the same force the handler read, so the two match
    // exactly.
    EXPECT_EQ(listener.value, s_ForceAtBreak);
    EXPECT_EQ(weight.QueryComponentDerivedFrom(ClassID(Joint)), nullptr);
    // After 0.6 seconds a free weight has fallen well below 4, while one still held would be at 5.
    // The message count must not grow meanwhile.
    Steps(30);
    EXPECT_LT(weight.GetTransform()->GetPosition().y, 4.0f);
    EXPECT_EQ(listener.messages.size(), 1u);
}

// A break the kit reported for the joint, as its report arrives.
void ReportBreak(PhysicsManager& manager, Joint& joint)
{
    // The record lives on the stack, so the manager has to take what it needs from it during the
    // call. Sending messages and destroying the joint wait for the next step.
    physics3d::ConstraintInfo info{joint.GetKitJoint()->getConstraint(), joint.GetKitJoint(),
                                   joint.GetKitJoint()->getConcreteType()};
    manager.onConstraintBreak(&info, 1);
}

// What counts is the state when the message would be sent, not when the break was reported. Both
// objects are active at the report and change before the step.
TEST_F(JointTest, ABrokenJointOfAnInactiveOrDestroyedObjectGetsNoMessage)
{
    GameObject& sleeper = Jointed("Sleeper", Vector3f(0, 0, 0), "FixedJoint");
    TestPhysicsListener& asleep = Listen(sleeper);
    ReportBreak(*m_Manager, Get<FixedJoint>(sleeper));
    sleeper.SetActive(false);
    GameObject& gone = Jointed("Gone", Vector3f(3, 0, 0), "FixedJoint");
    TestPhysicsListener& removed = Listen(gone);
    ReportBreak(*m_Manager, Get<FixedJoint>(gone));
    // Destroys the component while its break is still waiting, so the step must not follow a
    // pointer to it.
    DestroyObjectImmediate(&Get<FixedJoint>(gone), true);
    Steps(1);
    EXPECT_TRUE(asleep.messages.empty());
    EXPECT_TRUE(removed.messages.empty());
    // The inactive object gets no message, but its broken joint is removed all the same.
    EXPECT_EQ(sleeper.QueryComponentDerivedFrom(ClassID(Joint)), nullptr);
}

TEST_F(JointTest, ABodyThatLeavesUnderAJointLeavesNothingDangling)
{
    GameObject& arm = Jointed("Arm", Vector3f(0, 0, 0), "HingeJoint");
    GameObject& base = Jointed("Base", Vector3f(1, 0, 0), "FixedJoint");
    // A kinematic base is not moved by the forces of the hinge.
    Get<Rigidbody>(base).SetIsKinematic(true);
    HingeJoint& hinge = Get<HingeJoint>(arm);
    hinge.SetConnectedBody(PPtr<Rigidbody>(&Get<Rigidbody>(base)));
    Steps(2);
    // The base's actor is made again out of the scene: the joint lets go of it.
    base.SetActive(false);
    // Stepping with the base gone shows that the solver no longer reaches the old actor.
    Steps(5);
    physics3d::RigidActor* actors[2] = {};
    hinge.GetKitJoint()->getActors(actors[0], actors[1]);
    EXPECT_EQ(actors[1], nullptr);
    // Back and bound again at the joint's next creation.
    base.SetActive(true);
    hinge.SetConnectedBody(PPtr<Rigidbody>(&Get<Rigidbody>(base)));
    hinge.GetKitJoint()->getActors(actors[0], actors[1]);
    // The actor is asked for again here because the base has been given a new one since the first
    // connection.
    EXPECT_EQ(actors[1], Get<Rigidbody>(base).GetActor());
    Steps(5);
    // Destroyed for good under the joint.
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), &base));
    // The base has just left m_Objects, so the fixture's list keeps no pointer to the object
    // destroyed here.
    DestroyObjectImmediate(&base);
    Steps(5);
    // The reference itself stays in the joint but resolves to null once its target is gone.
    EXPECT_EQ(hinge.GetConnectedBody().Deref(), nullptr);
}

// A fixed joint stores no anchors: loaded, it holds the world where the own
// body's origin is when it is made.
TEST_F(JointTest, ALoadedFixedJointHoldsTheWorldAtTheBodysOrigin)
{
    // Written from a joint that is on no game object, so the bytes carry the settings and the
    // break force 40 but no body.
    FixedJoint* stored = NewObjectOfClass<FixedJoint>();
    stored->Reset();
    stored->SetBreakForce(40.0f);
    const StreamBytes bytes = WriteObjectStream(*stored);
    DestroySingleObject(stored);
    FixedJoint* loaded = NewObjectOfClass<FixedJoint>();
    ReadObjectStream<BinaryReadTransfer>(bytes, *loaded);
    GameObject& box = Make("Box", Vector3f(2, 3, 4), {"BoxCollider", "Rigidbody"});
    // The joint is attached before OnAfterLoad because the kit joint needs the box's Rigidbody and
    // position.
    box.AttachComponentAndNotify(*loaded);
    loaded->OnAfterLoad(kDidLoadFromDisk);
    // None of these three values is in the bytes, so they must come from the joint's own defaults.
    EXPECT_EQ(loaded->GetAnchor(), Vector3f(0, 0, 0));
    EXPECT_EQ(loaded->GetAxis(), Vector3f(1, 0, 0));
    EXPECT_TRUE(loaded->GetAutoConfigureConnectedAnchor());
    ASSERT_NE(loaded->GetKitJoint(), nullptr);
    const physics3d::Transform world = loaded->GetKitJoint()->getLocalPose(1);
    // With a zero anchor, auto-configuration places the world's frame at the box's position.
    ExpectNearVector(Vector3f(world.p.x, world.p.y, world.p.z), Vector3f(2, 3, 4));
    float force = 0, torque = 0;
    loaded->GetKitJoint()->getBreakForce(force, torque);
    EXPECT_EQ(force, 40.0f);
    // It holds the box there.
    Steps(25);
    // Half a second of free fall would be more than a unit, so the 0.01 tolerance shows that the
    // joint holds.
    ExpectNearVector(box.GetTransform()->GetPosition(), Vector3f(2, 3, 4), 0.01f);
}
}  // namespace
