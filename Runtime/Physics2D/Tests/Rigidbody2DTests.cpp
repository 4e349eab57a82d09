// Rigid bodies: the stored form with the version-1 fixed angle, the consistency
// pass (NaN takes the field's default), the body's mass data without fixtures,
// the constraints and their freeze joints, becoming kinematic, and root motion.

#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <limits>

#include "Runtime/Animation/Animator/AnimatorMoveBuiltinData.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

namespace
{
using BodyAccess = Rigidbody2DTestAccess;

// Writes the body in stored order with the given mass and constraints and fixed values elsewhere.
// It ends right after the constraints, so a caller can append the old flag byte as the next field.
void BuildBodyForm(ByteBuilder& b, float mass, int32_t constraints)
{
    b.Reference(0, 0);  // game object
    b.F32(mass).F32(0.5f).F32(0.25f).F32(-2.0f);
    b.U8(1).U8(2).U8(0).U8(1).Align();
    b.I32(constraints);
}

// Writes through BodyAccess reach only the stored fields. A test must then call Reapply or
// ApplyConstraints before the Box2D body shows them, whereas setters such as SetMass update both
// at once.
class Rigidbody2DTest : public Physics2DScene
{
protected:
    // Steps the world as the fixed loop does, n times.
    static void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            GetPhysics2DManager()->FixedStep();
    }

    // Applies changed fields as an activation does.
    static void Reapply(Rigidbody2D& body) { body.OnAfterLoad(kActivateAwakeFromLoad); }
};

// The first half compares one set of values with its expected bytes and reads it back. The second
// half builds a version-1 tree by hand to check how the old flag merges into the constraints.
TEST_F(Rigidbody2DTest, StoredFormInEveryBackendAndTheVersionOneFixedAngle)
{
    // Detached, so that its game object reference is stored as (0, 0).
    Rigidbody2D& body = *NewObjectOfClass<Rigidbody2D>();
    BodyAccess::Mass(body) = 3.0f;
    BodyAccess::LinearDrag(body) = 0.5f;
    BodyAccess::AngularDrag(body) = 0.25f;
    BodyAccess::GravityScale(body) = -2.0f;
    body.SetIsKinematic(true);
    BodyAccess::Interpolate(body) = 2;
    BodyAccess::Constraints(body) = Rigidbody2D::kFreezePositionY;
    // The sleeping mode stays 1, the collision detection 0.
    CheckReadInEveryBackend<Rigidbody2D>(
        body,
        [](ByteBuilder& b)
        {
            b.Reference(0, 0);
            b.F32(3.0f).F32(0.5f).F32(0.25f).F32(-2.0f);
            b.U8(1).U8(2).U8(1).U8(0).Align().I32(2);
        },
        [](Rigidbody2D& read)
        {
            EXPECT_EQ(read.GetMass(), 3.0f);
            EXPECT_EQ(read.GetGravityScale(), -2.0f);
            EXPECT_TRUE(read.GetIsKinematic());
            EXPECT_EQ(read.GetInterpolate(), 2);
            EXPECT_EQ(read.GetConstraints(), 2);
        });

    // Version 1 stored the frozen rotation as m_FixedAngle after the constraints.
    TypeTree tree;
    GenerateObjectTypeTree(body, tree, kNoTransferOptions);
    TypeTree old = tree;
    // The old tree is the current one with its root version lowered to 1 and one bool child added.
    // The child comes last, so its byte must follow the constraints in the data.
    old.GetNode(0).version = 1;
    const int fixedAngle = old.AddChildNode(0);
    old.GetNode(fixedAngle).byteSize = 1;
    old.SetTypeName(fixedAngle, "bool");
    old.SetFieldName(fixedAngle, "m_FixedAngle");
    // The old flag decides the rotation bit, which is 4, and leaves the position bits alone.
    // Constraints 1 with the flag set give 1 + 4 = 5, 5 with the flag clear lose the 4 and give 1,
    // and 4 with the flag set stay 4.
    const struct
    {
        int32_t constraints;
        uint8_t fixed;
        int32_t loaded;
    } cases[] = {{1, 1, 5}, {5, 0, 1}, {4, 1, 4}};
    for (const auto& c : cases)
    {
        ByteBuilder b;
        BuildBodyForm(b, 1.0f, c.constraints);
        b.U8(c.fixed);
        Rigidbody2D* read = NewObjectOfClass<Rigidbody2D>();
        // The read returns the number of bytes it used, so equality shows that the trailing flag
        // byte was consumed as well.
        EXPECT_EQ(ReadObjectByTypeTree(old, b.Get(), *read), b.Get().size());
        EXPECT_EQ(read->GetConstraints(), c.loaded) << c.constraints << " " << int(c.fixed);
        DestroySingleObject(read);
    }
    // A version-2 tree never reads the old flag.
    ByteBuilder current;
    // The data has no flag byte here and the tree has no such child, so constraints 1 must come
    // back without a rotation bit.
    BuildBodyForm(current, 1.0f, 1);
    Rigidbody2D* read = NewObjectOfClass<Rigidbody2D>();
    ReadObjectByTypeTree(tree, current.Get(), *read);
    EXPECT_EQ(read->GetConstraints(), 1);
    DestroySingleObject(read);
    DestroySingleObject(&body);
}

// CheckConsistency is called directly on detached objects, so only the stored fields matter and no
// Box2D body takes part.
TEST_F(Rigidbody2DTest, ConsistencyClampsAndReplacesNaNWithTheDefault)
{
    // The rows cover values below the range, values above it including infinity, and NaN. Mass is
    // held to [0.0001, 1e6], both drags to [0, 1e6] and gravity scale to [-1e6, 1e6]. NaN needs
    // its own path, because its comparisons are false and a plain clamp can let it through.
    const struct
    {
        float stored[4];  // mass, linear drag, angular drag, gravity scale
        float loaded[4];
    } cases[] = {
        {{0.0f, -1.0f, -1.0f, -2e6f}, {0.0001f, 0.0f, 0.0f, -1e6f}},
        {{kInfinity, kInfinity, 2e6f, kInfinity}, {1e6f, 1e6f, 1e6f, 1e6f}},
        {{kNaN, kNaN, kNaN, kNaN}, {1.0f, 0.0f, 0.05f, 1.0f}},
    };
    for (const auto& c : cases)
    {
        Rigidbody2D* body = NewObjectOfClass<Rigidbody2D>();
        BodyAccess::Mass(*body) = c.stored[0];
        BodyAccess::LinearDrag(*body) = c.stored[1];
        BodyAccess::AngularDrag(*body) = c.stored[2];
        BodyAccess::GravityScale(*body) = c.stored[3];
        // An interpolation mode of 3 is out of range and goes back to 0 rather than to the nearest
        // accepted value.
        BodyAccess::Interpolate(*body) = 3;
        body->CheckConsistency();
        EXPECT_EQ(body->GetMass(), c.loaded[0]);
        EXPECT_EQ(body->GetLinearDrag(), c.loaded[1]);
        EXPECT_EQ(body->GetAngularDrag(), c.loaded[2]);
        EXPECT_EQ(body->GetGravityScale(), c.loaded[3]);
        EXPECT_EQ(body->GetInterpolate(), 0);
        DestroySingleObject(body);
    }
}

TEST_F(Rigidbody2DTest, WithoutFixturesTheMassIsTheFieldsAndTheInertiaOne)
{
    Rigidbody2D& body = NewBody(Vector3f(2.0f, 3.0f, 0.0f));
    BodyAccess::Mass(body) = 4.0f;
    // The mass was written straight to the field, so the Box2D body takes it over only in this
    // call.
    Reapply(body);
    // This reference is used until the end of the test, which relies on SetMass changing the
    // existing body instead of making a new one.
    const b2Body& b2 = *body.GetBody();
    EXPECT_EQ(b2.GetMass(), 4.0f);
    EXPECT_EQ(b2.GetInertia(), 1.0f);
    EXPECT_EQ(b2.GetLocalCenter().x, 0.0f);
    // With the local centre at the origin, the world centre is the body's own position, so x is 2.
    EXPECT_EQ(b2.GetWorldCenter().x, 2.0f);

    // Setting the mass stores the clamped value, and a NaN mass the default:
    // the body still falls as a body of mass 1.
    const struct
    {
        float set;
        float stored;
    } cases[] = {{0.0f, 0.0001f}, {kNaN, 1.0f}, {5e6f, 1e6f}};
    for (const auto& c : cases)
    {
        body.SetMass(c.set);
        EXPECT_EQ(body.GetMass(), c.stored);
        EXPECT_EQ(b2.GetMass(), c.stored);
    }
    // The loop left the mass at 1e6, so this call has to bring in the default again. A NaN that
    // reached the solver would spread into the position, which the finite check after the steps
    // would show.
    body.SetMass(kNaN);
    Step(5);
    EXPECT_TRUE(std::isfinite(body.GetPosition().y));
    EXPECT_LT(body.GetPosition().y, 3.0f);
    EXPECT_LT(body.GetVelocity().y, 0.0f);
}

// Each row freezes some axes, pushes the body along x, y and its rotation together, and checks
// that just the free ones moved. The bodies stay in the world after their row, which the joint
// count further down depends on.
TEST_F(Rigidbody2DTest, ConstraintsFreezeTheRotationAndHoldTheCentreInPlace)
{
    const struct
    {
        int32_t constraints;
        bool turns;
        bool movesX;
        bool movesY;
    } cases[] = {
        {0, true, true, true},
        {Rigidbody2D::kFreezeRotation, false, true, true},
        {Rigidbody2D::kFreezePositionX, true, false, true},
        {Rigidbody2D::kFreezePositionY, true, true, false},
        {Rigidbody2D::kFreezePositionX | Rigidbody2D::kFreezePositionY, true, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.constraints);
        Rigidbody2D& body = NewBody(Vector3f(1.0f, 2.0f, 0.0f));
        BodyAccess::Constraints(body) = c.constraints;
        body.ApplyConstraints(false);
        // A position constraint is held by a joint of its own, so the joint pointer must exist
        // exactly when its bit is set.
        EXPECT_EQ(BodyAccess::FreezeX(body) != nullptr,
                  (c.constraints & Rigidbody2D::kFreezePositionX) != 0);
        EXPECT_EQ(BodyAccess::FreezeY(body) != nullptr,
                  (c.constraints & Rigidbody2D::kFreezePositionY) != 0);
        b2Body& b2 = *body.GetBody();
        // Frozen rotation makes no joint. It shows as zero inertia, which is why the angular
        // impulse below has no effect on such a body.
        EXPECT_EQ(b2.GetInertia(), c.turns ? 1.0f : 0.0f);
        // With inertia 1, the impulse of 1 gives 1 radian per second. Gravity works against the
        // upward start velocity, so the distance covered in y depends on the number of steps; keep
        // that in mind when changing the 10 or the 0.01 threshold.
        b2.SetLinearVelocity(b2Vec2(1.0f, 1.0f));
        body.AddTorque(1.0f, Rigidbody2D::kImpulse);
        Step(10);
        EXPECT_EQ(std::fabs(b2.GetAngle()) > 0.01f, c.turns);
        EXPECT_EQ(std::fabs(b2.GetPosition().x - 1.0f) > 0.01f, c.movesX);
        EXPECT_EQ(std::fabs(b2.GetPosition().y - 2.0f) > 0.01f, c.movesY);
        // The frozen axes keep their place under gravity too.
        if (!c.movesY)
        {
            EXPECT_NEAR(b2.GetPosition().y, 2.0f, 0.01f);
        }
    }
    // Removing every constraint removes the joints.
    Rigidbody2D& body = NewBody();
    // 7 sets all three bits: 1 for x, 2 for y and 4 for the rotation.
    BodyAccess::Constraints(body) = 7;
    body.ApplyConstraints(false);
    // The earlier bodies still hold their joints: one from the x row, one from the y row and two
    // from the row with both. This body adds two more, which makes 6.
    EXPECT_EQ(GetBox2DWorld()->GetJointCount(), 1 + 1 + 2 + 2);
    BodyAccess::Constraints(body) = 0;
    body.ApplyConstraints(false);
    EXPECT_EQ(BodyAccess::FreezeX(body), nullptr);
    EXPECT_EQ(body.GetBody()->GetInertia(), 1.0f);
}

// Velocities are set on the Box2D body itself, so the zeros read afterwards can only come from the
// change of type.
TEST_F(Rigidbody2DTest, BecomingKinematicStopsTheBodyAndDynamicAgainKeepsItStill)
{
    Rigidbody2D& body = NewBody();
    body.GetBody()->SetLinearVelocity(b2Vec2(3.0f, 4.0f));
    body.GetBody()->SetAngularVelocity(2.0f);
    body.SetIsKinematic(true);
    EXPECT_EQ(body.GetBody()->GetType(), b2_kinematicBody);
    EXPECT_EQ(body.GetVelocity().x, 0.0f);
    EXPECT_EQ(body.GetAngularVelocityDegrees(), 0.0f);
    // Box2D gives a body that is not dynamic no mass. The engine must therefore put the field's
    // mass back when the body becomes dynamic again, as checked below.
    EXPECT_EQ(body.GetBody()->GetMass(), 0.0f);
    body.SetIsKinematic(false);
    EXPECT_EQ(body.GetBody()->GetMass(), 1.0f);
    EXPECT_EQ(body.GetVelocity().y, 0.0f);
    // Forces act on dynamic bodies only.
    body.AddForce(Vector2f(0.0f, 2.0f), Rigidbody2D::kImpulse);
    // An impulse changes the velocity at once by impulse / mass, here 2 / 1 = 2, so no step is
    // needed.
    EXPECT_EQ(body.GetVelocity().y, 2.0f);
    // This switch clears the velocity of 2 left by the first impulse, and the second impulse is
    // then ignored, so the result is 0 and not 2 or 4.
    body.SetIsKinematic(true);
    body.AddForce(Vector2f(0.0f, 2.0f), Rigidbody2D::kImpulse);
    EXPECT_EQ(body.GetVelocity().y, 0.0f);
}

TEST_F(Rigidbody2DTest, GravityScaleZeroLeavesASleepingBodyAsleep)
{
    Rigidbody2D& body = NewBody();
    for (auto [scale, sleeps] : {std::pair{0.0f, true}, std::pair{0.5f, false}})
    {
        // Both rows must start asleep, or the second would prove nothing about waking. A scale of
        // 0.5 wakes the body so that gravity can act on it again.
        body.GetBody()->SetAwake(false);
        body.SetGravityScale(scale);
        EXPECT_EQ(body.IsSleeping(), sleeps) << scale;
    }
    body.SetGravityScale(kNaN);
    EXPECT_EQ(body.GetGravityScale(), 1.0f);
}

TEST_F(Rigidbody2DTest, RootMotionWithFullGravityWeightKeepsTheVerticalVelocity)
{
    TimeManager& time = GetTimeManager();
    Rigidbody2D& body = NewBody();
    body.GetBody()->SetLinearVelocity(b2Vec2(0.0f, -3.0f));
    body.GetBody()->SetAngularVelocity(0.5f);
    // The move asks for 0.02 in x and 0.5 in y, with no rotation as the target and a gravity
    // weight of 1. At that weight the y part is ignored and the falling speed of -3 stays.
    AnimatorMoveBuiltinData move{Vector3f(0.02f, 0.5f, 0.0f), Quaternionf(0, 0, 0, 1), 1.0f, false};
    MessageData data;
    data.SetData(&move, kMessageParameterAnimatorMoveBuiltin);
    body.GetGameObject().SendMessage(kOnAnimatorMoveBuiltin, data);
    EXPECT_TRUE(move.handled);
    // No compensating force: the accumulator stays empty.
    EXPECT_EQ(body.GetBody()->GetLinearVelocity().y, -3.0f);
    // The x movement becomes the velocity that covers 0.02 in one fixed step.
    EXPECT_EQ(body.GetBody()->GetLinearVelocity().x, 0.02f * time.GetInvDeltaTime());
    // The angular velocity turns the body back to the target angle within the
    // step; the pending one is reported meanwhile and comes back after it.
    EXPECT_EQ(body.GetBody()->GetAngularVelocity(), 0.0f);
    // The reported value is the pending 0.5 radians per second in degrees, about 28.65, although
    // the Box2D body itself holds 0 at this point.
    EXPECT_NEAR(body.GetAngularVelocityDegrees(), 0.5f * 57.29578f, 1e-4f);
    // Damping is 0 while the turn is pending, so it cannot shorten the turn. The step puts back
    // 0.05 together with the saved angular velocity.
    EXPECT_EQ(body.GetBody()->GetAngularDamping(), 0.0f);
    Step();
    EXPECT_EQ(body.GetBody()->GetAngularVelocity(), 0.5f);
    EXPECT_EQ(body.GetBody()->GetAngularDamping(), 0.05f);
    EXPECT_FALSE(body.GetInterpolationPose().pendingAngular);

    // A handled record is left alone.
    AnimatorMoveBuiltinData taken{Vector3f(1, 1, 0), Quaternionf(0, 0, 1, 0), 0.0f, true};
    data.SetData(&taken, kMessageParameterAnimatorMoveBuiltin);
    // The record asks for a half turn, so handling it would leave an angular velocity pending. The
    // flag must stay false.
    body.GetGameObject().SendMessage(kOnAnimatorMoveBuiltin, data);
    EXPECT_FALSE(body.GetInterpolationPose().pendingAngular);
}

TEST_F(Rigidbody2DTest, RootMotionWithoutGravityWeightCancelsGravityAndTurnsTheBody)
{
    Rigidbody2D& body = NewBody();
    // A quaternion holds half the angle, so sin(0.05) and cos(0.05) stand for a turn of 0.1
    // radians about z.
    AnimatorMoveBuiltinData move{Vector3f(0.0f, 0.0f, 0.0f),
                                 Quaternionf(0, 0, std::sin(0.05f), std::cos(0.05f)), 0.0f, false};
    MessageData data;
    data.SetData(&move, kMessageParameterAnimatorMoveBuiltin);
    body.GetGameObject().SendMessage(kOnAnimatorMoveBuiltin, data);
    Step();
    // Gravity and the opposing force cancel; the body turned by 0.1 radians.
    EXPECT_NEAR(body.GetPosition().y, 0.0f, 1e-6f);
    EXPECT_NEAR(body.GetBody()->GetAngle(), 0.1f, 1e-5f);
    // The body was not turning before the message, so the velocity restored after the step is 0
    // and the turn does not carry on.
    EXPECT_EQ(body.GetBody()->GetAngularVelocity(), 0.0f);
}

// Deactivation must leave nothing behind in the world or in the manager's depth list. Reactivation
// must rebuild all of it from the stored fields, since the test does not call ApplyConstraints a
// second time.
TEST_F(Rigidbody2DTest, DeactivationDestroysTheBodyAndItsJoints)
{
    Rigidbody2D& body = NewBody();
    // 3 is the x bit plus the y bit, so the body has two freeze joints.
    BodyAccess::Constraints(body) = 3;
    body.ApplyConstraints(false);
    const int bodies = GetBox2DWorld()->GetBodyCount();
    body.GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(body.GetBody(), nullptr);
    EXPECT_EQ(GetBox2DWorld()->GetBodyCount(), bodies - 1);
    EXPECT_EQ(GetBox2DWorld()->GetJointCount(), 0);
    // -1 means that the body is in no depth list; after activation it is found at index 0 again.
    EXPECT_EQ(GetPhysics2DManager()->FindDepthList(body), -1);
    body.GetGameObject().Activate();
    ASSERT_NE(body.GetBody(), nullptr);
    EXPECT_EQ(GetBox2DWorld()->GetJointCount(), 2);
    EXPECT_EQ(GetPhysics2DManager()->FindDepthList(body), 0);
}
}  // namespace
