// The character and configurable joints: what their limits, drives and
// projection send the kit, the frames of world-space axes and swapped bodies,
// and the stored forms of every joint class with their older versions.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Foundation/Math/Rotations.h"
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/Joints.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TypeTree.h"

using namespace dynamicstest;

namespace
{
class SixAxisJointTest : public PhysicsObjectsTest
{
protected:
    // The joint is listed after the Rigidbody it acts on. With no connected body set, it holds
    // that body to the world.
    GameObject& Jointed(const char* name, const Vector3f& position, const char* joint)
    {
        return Make(name, position, {"BoxCollider", "Rigidbody", joint});
    }
    // The cast is unchecked, so this may be used only on joints that are built on the kit's
    // six-axis joint, as the character and configurable joints are here.
    static physics3d::D6Joint& Kit(Joint& joint)
    {
        return *static_cast<physics3d::D6Joint*>(joint.GetKitJoint());
    }
};

// Two forms of each limit are compared: the stored one in degrees, kept within -180 to 180, and
// the sent one in radians, kept within 177 degrees either way. A pair given the wrong way round is
// swapped, and equal limits lock the twist.
TEST_F(SixAxisJointTest, CharacterTwistLimitsAreOrderedAndSentWithinTheKitsRange)
{
    struct Case
    {
        float low, high;
        float storedLow, storedHigh, lower, upper;
        int motion;
    };
    // For 30 and -10 the stored pair becomes -10 and 30, sent as -0.1745 and 0.5236. A low limit
    // of -250 is stored as -180 and sent as -177 degrees, which is -3.0892.
    const Case cases[] = {
        {-20, 70, -20, 70, -0.34906587f, 1.2217305f, physics3d::kD6Limited},
        {30, -10, -10, 30, -0.17453294f, 0.5235988f, physics3d::kD6Limited},
        {-180, 180, -180, 180, -3.0892329f, 3.0892329f, physics3d::kD6Limited},
        {-250, 10, -180, 10, -3.0892329f, 0.17453294f, physics3d::kD6Limited},
        {15, 15, 15, 15, 0.2617994f, 0.2617994f, physics3d::kD6Locked},
    };
    GameObject& limb = Jointed("Limb", Vector3f(0, 0, 0), "CharacterJoint");
    CharacterJoint& joint = Get<CharacterJoint>(limb);
    for (const Case& c : cases)
    {
        // From the widest high limit, so that the earlier case's high limit does not order them.
        joint.SetHighTwistLimit(SoftJointLimit{180, 0, 0});
        joint.SetLowTwistLimit(SoftJointLimit{c.low, 0, 0});
        joint.SetHighTwistLimit(SoftJointLimit{c.high, 0, 0});
        joint.Create();
        EXPECT_EQ(joint.GetLowTwistLimit().limit, c.storedLow) << c.low << " " << c.high;
        EXPECT_EQ(joint.GetHighTwistLimit().limit, c.storedHigh) << c.low << " " << c.high;
        const physics3d::JointAngularLimitPair sent = Kit(joint).getTwistLimit();
        EXPECT_FLOAT_EQ(sent.lower, c.lower) << c.low << " " << c.high;
        EXPECT_FLOAT_EQ(sent.upper, c.upper) << c.low << " " << c.high;
        // The limits above are given with zeros after the angle, and the kit still receives 0.2
        // here, in the locked case too.
        EXPECT_FLOAT_EQ(sent.contactDistance, 0.2f);
        EXPECT_EQ(Kit(joint).getMotion(physics3d::kD6Twist), c.motion);
    }
    // A character joint holds its linear axes locked whatever its angular limits are.
    for (uint32_t axis : {physics3d::kD6X, physics3d::kD6Y, physics3d::kD6Z})
        EXPECT_EQ(Kit(joint).getMotion(axis), physics3d::kD6Locked);
}

TEST_F(SixAxisJointTest, CharacterSwingLimitsKeepWithinThreeAnd177Degrees)
{
    struct Case
    {
        float limit, stored, sent;
        int motion;
    };
    // A limit of 1 stays limited but is widened to 3 degrees (0.0524) on its way to the kit. A
    // limit of 0, or a negative one stored as 0, locks the swing while the cone is still sent at 3
    // degrees. At the other end 200 is stored as 180 and sent as 177 degrees.
    const Case cases[] = {
        {40, 40, 0.6981317f, physics3d::kD6Limited},   {1, 1, 0.05235988f, physics3d::kD6Limited},
        {200, 180, 3.0892329f, physics3d::kD6Limited}, {0, 0, 0.05235988f, physics3d::kD6Locked},
        {-5, 0, 0.05235988f, physics3d::kD6Locked},
    };
    GameObject& limb = Jointed("Limb", Vector3f(0, 0, 0), "CharacterJoint");
    CharacterJoint& joint = Get<CharacterJoint>(limb);
    for (const Case& c : cases)
    {
        // No Create follows these calls, so the setters themselves have to pass the change on to
        // the existing kit joint.
        joint.SetSwing1Limit(SoftJointLimit{c.limit, 0, 0});
        joint.SetSwing2Limit(SoftJointLimit{c.limit, 0.5f, 0});
        EXPECT_EQ(joint.GetSwing1Limit().limit, c.stored) << c.limit;
        const physics3d::JointLimitCone cone = Kit(joint).getSwingLimit();
        EXPECT_FLOAT_EQ(cone.yAngle, c.sent) << c.limit;
        EXPECT_FLOAT_EQ(cone.zAngle, c.sent) << c.limit;
        // The cone's bounce and contact distance come from the second swing limit.
        EXPECT_EQ(cone.restitution, 0.5f);
        EXPECT_EQ(cone.contactDistance, 1e-5f);
        EXPECT_EQ(Kit(joint).getMotion(physics3d::kD6Swing1), c.motion) << c.limit;
        EXPECT_EQ(Kit(joint).getMotion(physics3d::kD6Swing2), c.motion) << c.limit;
    }
}

// Negative and NaN spring values are stored as 0, while valid ones pass through unchanged. Spring
// reaches the kit as stiffness and damper as damping.
TEST_F(SixAxisJointTest, CharacterSpringsAreNeverNegativeAndProjectionIsOptional)
{
    GameObject& limb = Jointed("Limb", Vector3f(0, 0, 0), "CharacterJoint");
    CharacterJoint& joint = Get<CharacterJoint>(limb);
    joint.SetTwistLimitSpring(SoftJointLimitSpring{-3, 2});
    // NaN fails every ordered comparison, so a clamp has to be written in a way that still turns
    // it into 0.
    joint.SetSwingLimitSpring(SoftJointLimitSpring{4, NAN});
    EXPECT_EQ(joint.GetTwistLimitSpring().spring, 0.0f);
    EXPECT_EQ(joint.GetTwistLimitSpring().damper, 2.0f);
    EXPECT_EQ(joint.GetSwingLimitSpring().damper, 0.0f);
    EXPECT_EQ(Kit(joint).getTwistLimit().damping, 2.0f);
    EXPECT_EQ(Kit(joint).getSwingLimit().stiffness, 4.0f);
    // Masked to the projection bit, so that other flags on the joint do not matter here.
    EXPECT_EQ(Kit(joint).getConstraintFlags() & physics3d::kConstraintProjection, 0);
    joint.SetEnableProjection(true);
    joint.Create();
    EXPECT_EQ(Kit(joint).getConstraintFlags() & physics3d::kConstraintProjection,
              physics3d::kConstraintProjection);
    EXPECT_FLOAT_EQ(Kit(joint).getProjectionLinearTolerance(), 0.1f);
    // This is 180 degrees in radians.
    EXPECT_FLOAT_EQ(Kit(joint).getProjectionAngularTolerance(), 3.1415927f);
}

TEST_F(SixAxisJointTest, ConfigurableLimitsReachTheKit)
{
    GameObject& crane = Jointed("Crane", Vector3f(0, 0, 0), "ConfigurableJoint");
    ConfigurableJoint& joint = Get<ConfigurableJoint>(crane);
    // These members are written directly, which tells the kit nothing. Create has to bring the
    // stored values into order and then send them, so the checks come after it.
    joint.m_XMotion = physics3d::kD6Limited;
    joint.m_YMotion = physics3d::kD6Limited;
    joint.m_AngularXMotion = physics3d::kD6Limited;
    joint.m_AngularYMotion = physics3d::kD6Limited;
    joint.m_LowAngularXLimit.limit = 40;
    joint.m_HighAngularXLimit.limit = -40;
    joint.m_AngularYLimit.limit = 0;
    joint.m_LinearLimit.limit = -1;
    joint.Create();
    // The reference stays in use after the second Create below, so Create has to reconfigure the
    // existing kit joint and not replace it.
    auto& kit = Kit(joint);
    EXPECT_EQ(joint.m_LowAngularXLimit.limit, -40.0f);
    EXPECT_EQ(joint.m_HighAngularXLimit.limit, 40.0f);
    // The swapped pair of -40 and 40 degrees, in radians.
    EXPECT_FLOAT_EQ(kit.getTwistLimit().lower, -0.6981317f);
    EXPECT_FLOAT_EQ(kit.getTwistLimit().upper, 0.6981317f);
    // A negative linear limit is stored as 0, which locks the limited linear axes.
    EXPECT_EQ(joint.m_LinearLimit.limit, 0.0f);
    EXPECT_EQ(kit.getMotion(physics3d::kD6X), physics3d::kD6Locked);
    EXPECT_EQ(kit.getMotion(physics3d::kD6Y), physics3d::kD6Locked);
    EXPECT_EQ(kit.getMotion(physics3d::kD6Z), physics3d::kD6Free);
    // A Y limit of 0 locks swing 1, though the cone is sent 3 degrees wide.
    EXPECT_EQ(kit.getMotion(physics3d::kD6Swing1), physics3d::kD6Locked);
    EXPECT_FLOAT_EQ(kit.getSwingLimit().yAngle, 0.05235988f);

    // With a limit above 0 the same motion setting now gives a limited axis, so the earlier lock
    // came from the value 0 and had left m_XMotion itself as it was.
    joint.m_LinearLimit = SoftJointLimit{0.5f, 0, 0};
    joint.Create();
    EXPECT_EQ(kit.getMotion(physics3d::kD6X), physics3d::kD6Limited);
    EXPECT_EQ(kit.getLinearLimit().value, 0.5f);
    EXPECT_FLOAT_EQ(kit.getLinearLimit().contactDistance, 0.2f);
}

// The first member of a JointDrive is its mode, read as two bits: 1 lets the spring through, 2 the
// damper, 3 both and 0 neither. The force limit is sent in every mode.
TEST_F(SixAxisJointTest, ConfigurableDrivesFollowTheirModes)
{
    GameObject& crane = Jointed("Crane", Vector3f(0, 0, 0), "ConfigurableJoint");
    ConfigurableJoint& joint = Get<ConfigurableJoint>(crane);
    joint.m_XDrive = JointDrive{2, 10, 3, 50};
    joint.m_YDrive = JointDrive{0, 10, 3, 60};
    joint.m_ZDrive = JointDrive{3, 10, 3, 70};
    joint.m_AngularXDrive = JointDrive{1, 5, 1, 80};
    joint.m_AngularYZDrive = JointDrive{1, 6, 1, 90};
    joint.m_TargetRotation = Quaternionf(0, 0, 0.5f, 0.8660254f);
    joint.m_TargetVelocity = Vector3f(1, 2, 3);
    joint.Create();
    auto& kit = Kit(joint);
    struct Expected
    {
        uint32_t drive;
        float stiffness, damping, force;
    };
    // The X drive has mode 2, so its spring of 10 is sent as 0 and its damper of 3 is kept. Both
    // angular drives have mode 1, which keeps the springs 5 and 6 and drops the dampers.
    const Expected expected[] = {
        {physics3d::kD6DriveX, 0, 3, 50},     {physics3d::kD6DriveY, 0, 0, 60},
        {physics3d::kD6DriveZ, 10, 3, 70},    {physics3d::kD6DriveTwist, 5, 0, 80},
        {physics3d::kD6DriveSwing, 6, 0, 90},
    };
    for (const Expected& e : expected)
    {
        EXPECT_EQ(kit.getDrive(e.drive).stiffness, e.stiffness) << e.drive;
        EXPECT_EQ(kit.getDrive(e.drive).damping, e.damping) << e.drive;
        EXPECT_EQ(kit.getDrive(e.drive).forceLimit, e.force) << e.drive;
    }
    EXPECT_EQ(kit.getDrivePosition().q.z, 0.5f);
    physics3d::Vec3 linear, angular;
    kit.getDriveVelocity(linear, angular);
    EXPECT_EQ(linear.z, 3.0f);

    // The spherical-interpolation mode sends only that drive.
    joint.m_RotationDriveMode = 1;
    joint.m_SlerpDrive = JointDrive{3, 7, 2, 100};
    joint.m_AngularXDrive = JointDrive{};
    joint.m_ProjectionMode = 2;
    joint.Create();
    EXPECT_EQ(kit.getDrive(physics3d::kD6DriveSlerp).stiffness, 7.0f);
    // The twist drive was cleared on the component just before, yet the kit still has the 5 from
    // the first Create. This shows that the twist drive is left alone in this mode and not sent as
    // zero.
    EXPECT_EQ(kit.getDrive(physics3d::kD6DriveTwist).stiffness, 5.0f);
    // Projection mode 2 does not raise the kit's projection flag.
    EXPECT_EQ(kit.getConstraintFlags() & physics3d::kConstraintProjection, 0);
}

// Applies a kit rotation to an engine vector by copying the quaternion component by component,
// both being in x, y, z, w order.
Vector3f Turned(const physics3d::Quat& q, const Vector3f& v)
{
    return RotateVectorByQuat(Quaternionf(q.x, q.y, q.z, q.w), v);
}

TEST_F(SixAxisJointTest, WorldSpaceAxesIgnoreTheBodysTurnAndSwappedBodiesKeepTheirFrames)
{
    for (bool world : {false, true})
    {
        GameObject& crane = Make("Crane", Vector3f(0, 0, 0), {"BoxCollider", "Rigidbody"});
        // A quarter turn about z, which carries the body's x axis onto the world's y. That is why
        // (0, 1, 0) is expected when the axes are the body's.
        crane.GetTransform()->SetRotation(Quaternionf(0, 0, 0.70710677f, 0.70710677f));
        auto* joint = static_cast<ConfigurableJoint*>(
            AddComponentWithoutChecks(crane, ClassID(ConfigurableJoint), nullptr));
        // The member is written after the joint was added, so the kit joint is taken down and
        // built again for its frames to follow the new setting.
        joint->m_ConfiguredInWorldSpace = world;
        joint->Cleanup();
        joint->Create();
        // The world's frame turns the joint's x axis onto the world's x, or the body's.
        const Vector3f axis = Turned(joint->GetKitJoint()->getLocalPose(1).q, Vector3f(1, 0, 0));
        const Vector3f expected = world ? Vector3f(1, 0, 0) : Vector3f(0, 1, 0);
        EXPECT_NEAR(axis.x, expected.x, 1e-5f) << world;
        EXPECT_NEAR(axis.y, expected.y, 1e-5f) << world;
    }

    GameObject& arm = Jointed("Arm", Vector3f(0, 0, 0), "ConfigurableJoint");
    GameObject& base = Jointed("Base", Vector3f(2, 0, 0), "ConfigurableJoint");
    // A quarter turn about y, so that a direction looks different in the base's space than in the
    // arm's.
    base.GetTransform()->SetRotation(Quaternionf(0, 0.70710677f, 0, 0.70710677f));
    ConfigurableJoint& joint = Get<ConfigurableJoint>(arm);
    // Set before the setters below, as no explicit Create follows. They have to carry the swap to
    // the kit along with their own change.
    joint.m_SwapBodies = true;
    joint.SetConnectedBody(PPtr<Rigidbody>(&Get<Rigidbody>(base)));
    joint.SetAxis(Vector3f(0, 0, 1));
    // The swap puts the connected body first and the joint's own body second, and the frames have
    // to change places with them. A frame left with the wrong actor would give the axis in the
    // other body's space.
    physics3d::RigidActor* actors[2] = {};
    joint.GetKitJoint()->getActors(actors[0], actors[1]);
    EXPECT_EQ(actors[0], Get<Rigidbody>(base).GetActor());
    EXPECT_EQ(actors[1], Get<Rigidbody>(arm).GetActor());
    // The arm's frame (actor 1) holds the axis in the arm's space, the base's
    // frame (actor 0) in the base's turned space.
    const Vector3f own = Turned(joint.GetKitJoint()->getLocalPose(1).q, Vector3f(1, 0, 0));
    const Vector3f other = Turned(joint.GetKitJoint()->getLocalPose(0).q, Vector3f(1, 0, 0));
    // In the arm's unturned space the axis stays +z. Undoing the base's quarter turn about y takes
    // +z to -x, hence the -1 for the other frame.
    EXPECT_NEAR(own.z, 1.0f, 1e-5f);
    EXPECT_NEAR(other.x, -1.0f, 1e-5f);
    const physics3d::Vec3 anchor = joint.GetKitJoint()->getLocalPose(0).p;
    // The anchor is at the arm's origin, which is (-2, 0, 0) as seen from the base before its
    // turn. Undoing the turn gives (0, 0, -2).
    EXPECT_NEAR(anchor.z, -2.0f, 1e-5f);
}

// With every motion free (the reset state) the joint holds nothing back: the
// body falls as a free one does, and a velocity drive towards rest then slows
// its fall to a crawl (Bullet bounds a drive's damping by the mass over the step).
TEST_F(SixAxisJointTest, AllMotionsFreeLeaveOnlyTheDrives)
{
    GameObject& free = Jointed("Free", Vector3f(0, 0, 0), "ConfigurableJoint");
    // The unjointed body is the reference for a free fall. It stands 3 units away, so the two unit
    // boxes do not touch.
    GameObject& loose = Make("Loose", Vector3f(3, 0, 0), {"BoxCollider", "Rigidbody"});
    // Twenty-five steps of 0.02 make half a second.
    for (int i = 0; i < 25; ++i)
        m_Manager->SimulateFixedStep(0.02f);
    EXPECT_NEAR(free.GetTransform()->GetPosition().y, loose.GetTransform()->GetPosition().y, 1e-4f);
    // Makes sure that the bodies really fell, as two bodies at rest would pass the comparison
    // above too.
    EXPECT_LT(free.GetTransform()->GetPosition().y, -1.0f);

    ConfigurableJoint& joint = Get<ConfigurableJoint>(free);
    // Mode 2 passes on the damper alone, and the target velocity is left at its reset value, so
    // the drive works against any motion along y. The force limit is the largest float, in effect
    // no limit.
    joint.m_YDrive = JointDrive{2, 0, 1000, 3.4028235e38f};
    joint.Create();
    // Takes away the speed gained in the first half second, so that the second measurement starts
    // from rest.
    Get<Rigidbody>(free).SetVelocity(Vector3f(0, 0, 0));
    // The body has already fallen by now, so the drop is measured from here and not from the
    // origin.
    const float held = free.GetTransform()->GetPosition().y;
    for (int i = 0; i < 25; ++i)
        m_Manager->SimulateFixedStep(0.02f);
    // Falling freely from rest it would drop 1.2 in this time.
    EXPECT_NEAR(free.GetTransform()->GetPosition().y, held, 0.15f);
}
}  // namespace
