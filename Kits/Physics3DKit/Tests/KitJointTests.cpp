// The kit's joints over Bullet: limits that hold for seconds of steps, the
// distance bounds, breaking by force and by torque with its report, and
// actors released from under a joint.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Kits/Physics3DKit/Tests/KitTestSupport.h"

using namespace physics3d;
using kittest::At;
using kittest::KitWorld;

namespace
{
const Geometry kSmallBox = Geometry::Box(Vec3{0.2f, 0.2f, 0.2f});
constexpr float kDegree = 3.1415927f / 180.0f;

class BreakRecorder final : public SimulationEventCallback
{
public:
    void onConstraintBreak(ConstraintInfo* constraints, uint32_t count) override
    {
        for (uint32_t i = 0; i < count; ++i)
            broken.push_back(static_cast<Joint*>(constraints[i].externalReference));
    }
    void onWake(Actor**, uint32_t) override {}
    void onSleep(Actor**, uint32_t) override {}
    void onContact(const ContactPairHeader&, const ContactPair*, uint32_t) override {}
    void onTrigger(TriggerPair*, uint32_t) override {}
    std::vector<Joint*> broken;
};

Quat Multiply(const Quat& a, const Quat& b)
{
    return Quat{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quat Conjugate(const Quat& q)
{
    return Quat{-q.x, -q.y, -q.z, q.w};
}

// The turn of actor 1's frame (the world's) about actor 0's frame's x axis, in
// degrees, for a body whose frame is not turned.
float TwistDegrees(const RigidDynamic& body)
{
    const Quat relative = Multiply(Conjugate(body.getGlobalPose().q), Quat());
    return 2.0f * std::atan2(relative.x, relative.w) / kDegree;
}

struct SwingRange
{
    float lowest = 1e9f, highest = -1e9f;
};

// A box hanging 1 below a hinge about x at the world's origin, pushed about the
// axis, for 5 s of fixed steps; the twist range it went through.
SwingRange SwingHinged(bool sixAxis, float lowerDegrees, float upperDegrees)
{
    KitWorld kit(0);
    RigidDynamic* box = kit.AddDynamic(At(0, -1, 0), kSmallBox, *kit.material);
    // The hinge, seen from the box and from the world, its frames turned a
    // quarter about x.
    const Quat quarter{0.70710677f, 0, 0, 0.70710677f};
    const Transform frame0{quarter, Vec3{0, 1, 0}};
    const Transform frame1{quarter, Vec3{0, 0, 0}};
    Joint* joint = nullptr;
    const JointAngularLimitPair limit{
        0, 0, 0, 0, 0.2f, upperDegrees * kDegree, lowerDegrees * kDegree};
    if (sixAxis)
    {
        D6Joint* d6 = D6JointCreate(*kit.physics, box, frame0, nullptr, frame1);
        d6->setMotion(kD6Twist, kD6Limited);
        d6->setTwistLimit(limit);
        joint = d6;
    }
    else
    {
        RevoluteJoint* hinge = RevoluteJointCreate(*kit.physics, box, frame0, nullptr, frame1);
        hinge->setLimit(limit);
        hinge->setRevoluteJointFlag(kRevoluteLimitEnabled, lowerDegrees < upperDegrees);
        joint = hinge;
    }
    box->setAngularVelocity(Vec3{4.5f, 0, 0});
    box->setLinearVelocity(Vec3{0, 0, -4.5f});
    SwingRange range;
    for (int i = 0; i < 250; ++i)
    {
        kit.Step(0.02f);
        const float twist = TwistDegrees(*box);
        range.lowest = std::min(range.lowest, twist);
        range.highest = std::max(range.highest, twist);
        // The box stays on its circle about the hinge.
        const Vec3 p = box->getGlobalPose().p;
        EXPECT_NEAR(std::hypot(p.y, p.z), 1.0f, 0.02f) << i;
        EXPECT_NEAR(p.x, 0.0f, 0.02f) << i;
    }
    joint->release();
    return range;
}

TEST(PhysicsKitJoints, AHingeLimitHoldsThePendulumBothWays)
{
    for (bool sixAxis : {false, true})
    {
        const SwingRange range = SwingHinged(sixAxis, -60.0f, 30.0f);
        EXPECT_GE(range.lowest, -62.0f) << sixAxis;
        EXPECT_LE(range.highest, 32.0f) << sixAxis;
        // It reached both limits.
        EXPECT_LT(range.lowest, -50.0f) << sixAxis;
        EXPECT_GT(range.highest, 20.0f) << sixAxis;
    }
}

TEST(PhysicsKitJoints, WithoutItsLimitTheHingeTurnsFreely)
{
    const SwingRange range = SwingHinged(false, 0.0f, 0.0f);
    // With the limit flag off a push about the axis takes it past a quarter turn.
    EXPECT_GT(range.highest - range.lowest, 90.0f);
}

TEST(PhysicsKitJoints, ADistanceJointKeepsItsEndsWithinTheBounds)
{
    KitWorld kit(0);
    RigidDynamic* ball = kit.AddDynamic(At(2, 0, 0), kSmallBox, *kit.material);
    DistanceJoint* joint =
        DistanceJointCreate(*kit.physics, ball, Transform(), nullptr, Transform());
    joint->setMinDistance(1.0f);
    joint->setMaxDistance(3.0f);
    joint->setStiffness(1e6f);
    joint->setDamping(10.0f);
    joint->setDistanceJointFlags(kDistanceMinEnabled | kDistanceMaxEnabled |
                                 kDistanceSpringEnabled);
    kit.scene->setGravity(Vec3{0, 0, 0});
    ball->setLinearVelocity(Vec3{5, 0, 0});
    float nearest = 1e9f, farthest = 0.0f;
    for (int i = 0; i < 250; ++i)
    {
        kit.Step(0.02f);
        const float d = joint->getDistance();
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
        if (i == 60)
            ball->setLinearVelocity(Vec3{-5, 0.5f, 0});
    }
    EXPECT_GE(nearest, 0.95f);
    EXPECT_LE(farthest, 3.05f);
    EXPECT_LT(nearest, 1.1f);
    EXPECT_GT(farthest, 2.9f);
    joint->release();
}

TEST(PhysicsKitJoints, BreaksAboveItsForceOrTorqueAndReportsItOnce)
{
    struct Case
    {
        float force, torque;
        Vec3 anchor;  // where the fixed joint holds the 5 kg box, from its centre
        bool breaks;
    };
    const Case cases[] = {
        {10.0f, 3.4028235e38f, Vec3{0, 0, 0}, true},
        {1000.0f, 3.4028235e38f, Vec3{0, 0, 0}, false},
        {3.4028235e38f, 5.0f, Vec3{1, 0, 0}, true},
        {3.4028235e38f, 500.0f, Vec3{1, 0, 0}, false},
    };
    for (const Case& c : cases)
    {
        KitWorld kit(0);
        BreakRecorder recorder;
        kit.scene->setSimulationEventCallback(&recorder);
        RigidDynamic* box = kit.AddDynamic(At(0, 5, 0), kSmallBox, *kit.material);
        box->setMass(5.0f);
        FixedJoint* joint = FixedJointCreate(*kit.physics, box, Transform{Quat(), c.anchor},
                                             nullptr, At(c.anchor.x, 5 + c.anchor.y, c.anchor.z));
        joint->setBreakForce(c.force, c.torque);
        kit.Step(0.02f);
        kit.Step(0.02f);
        ASSERT_EQ(recorder.broken.size(), c.breaks ? 1u : 0u) << c.force << " " << c.torque;
        EXPECT_EQ((joint->getConstraintFlags() & kConstraintBroken) != 0, c.breaks);
        Vec3 force, torque;
        joint->getConstraint()->getForce(force, torque);
        EXPECT_GT(std::hypot(force.x, force.y, force.z), 1.0f);
        for (int i = 0; i < 30; ++i)
            kit.Step(0.02f);
        EXPECT_EQ(recorder.broken.size(), c.breaks ? 1u : 0u);
        if (c.breaks)
        {
            EXPECT_EQ(recorder.broken[0], joint);
        }
        // A broken joint lets the box fall; a whole one holds it.
        EXPECT_EQ(box->getGlobalPose().p.y < 4.5f, c.breaks);
        joint->release();
    }
}

TEST(PhysicsKitJoints, AReleasedActorLeavesItsJointsUntilTheyAreBoundAgain)
{
    KitWorld kit(0);
    RigidDynamic* first = kit.AddDynamic(At(0, 0, 0), kSmallBox, *kit.material);
    D6Joint* joint = D6JointCreate(*kit.physics, first, Transform(), nullptr, Transform());
    kit.Step(0.02f);
    kit.actors.erase(std::find(kit.actors.begin(), kit.actors.end(), first));
    first->release();
    RigidActor* actor0 = nullptr;
    RigidActor* actor1 = nullptr;
    joint->getActors(actor0, actor1);
    EXPECT_EQ(actor0, nullptr);
    EXPECT_EQ(actor1, nullptr);
    kit.Step(0.02f);
    // Bound to a new body, it holds that one (every axis locked at the origin).
    RigidDynamic* second = kit.AddDynamic(At(0, 0, 0), kSmallBox, *kit.material);
    joint->setActors(second, nullptr);
    for (int i = 0; i < 20; ++i)
        kit.Step(0.02f);
    EXPECT_NEAR(second->getGlobalPose().p.y, 0.0f, 0.01f);
    joint->release();
}

// A swing limit holds a box turned about the frame's y or z axis on both sides.
TEST(PhysicsKitJoints, ASwingLimitHoldsBothWays)
{
    for (uint32_t axis : {kD6Swing1, kD6Swing2})
        for (float push : {5.0f, -5.0f})
        {
            KitWorld kit(0);
            kit.scene->setGravity(Vec3{0, 0, 0});
            RigidDynamic* box = kit.AddDynamic(At(0, 0, 0), kSmallBox, *kit.material);
            D6Joint* joint = D6JointCreate(*kit.physics, box, Transform(), nullptr, Transform());
            JointLimitCone cone;
            cone.yAngle = 30.0f * kDegree;
            cone.zAngle = 45.0f * kDegree;
            joint->setSwingLimit(cone);
            joint->setMotion(axis, kD6Limited);
            const bool aboutY = axis == kD6Swing1;
            box->setAngularVelocity(aboutY ? Vec3{0, push, 0} : Vec3{0, 0, push});
            float widest = 0.0f;
            for (int i = 0; i < 100; ++i)
            {
                kit.Step(0.02f);
                const Quat q = box->getGlobalPose().q;
                const float turn = 2.0f * std::atan2(aboutY ? q.y : q.z, q.w) / kDegree;
                widest = std::max(widest, std::fabs(turn));
            }
            const float limit = aboutY ? 30.0f : 45.0f;
            EXPECT_LE(widest, limit + 2.0f) << axis << " " << push;
            EXPECT_GT(widest, limit - 5.0f) << axis << " " << push;
            joint->release();
        }
}
}  // namespace
