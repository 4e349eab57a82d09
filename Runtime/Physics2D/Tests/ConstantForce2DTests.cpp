// The constant 2D force: its stored form and repairs, and what it adds to its
// game object's rigid body at each fixed step.

#include <gtest/gtest.h>

#include <box2d/b2_body.h>

#include <cmath>

#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/Physics2D/ConstantForce2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

// Follows a constant 2D force from its stored bytes to the velocity it gives a Box2D body. The
// access struct writes the three fields directly, so a test can plant NaN and infinity as easily
// as ordinary numbers. The fixture builds the body first and then adds the force component to the
// same game object. In the motion tests the order matters: the component's fixed update adds its
// force to the body, the manager's FixedStep turns it into motion, and only then is the velocity
// read.
struct ConstantForce2DTestAccess
{
    static void Set(ConstantForce2D& f, const Vector2f& force, const Vector2f& relative,
                    float torque)
    {
        f.m_Force = force;
        f.m_RelativeForce = relative;
        f.m_Torque = torque;
    }
};

namespace
{
class ConstantForce2DTest : public Physics2DScene
{
protected:
    // A body without gravity or drag, pushed by a constant force.
    ConstantForce2D& NewPushedBody(const Vector2f& force, const Vector2f& relative, float torque,
                                   Rigidbody2D** bodyOut = nullptr)
    {
        Rigidbody2D& body = NewBody();
        body.SetGravityScale(0.0f);
        Rigidbody2DTestAccess::AngularDrag(body) = 0.0f;
        // Runs after the drag is written straight into its field, so that the load callback sees
        // the new value.
        body.OnAfterLoad(kActivateAwakeFromLoad);
        auto& push = *static_cast<ConstantForce2D*>(
            AddComponent(body.GetGameObject(), ClassID(ConstantForce2D), nullptr));
        ConstantForce2DTestAccess::Set(push, force, relative, torque);
        if (bodyOut != nullptr)
            *bodyOut = &body;
        return push;
    }
};

TEST_F(ConstantForce2DTest, StoredFormAndRepairs)
{
    // Each field is repaired on its own, but a vector is dropped whole: {NaN, 3} loads as {0, 0}
    // and loses its 3, while the torque of 90 in the same row survives.
    const struct
    {
        Vector2f force, relative;
        float torque;
        Vector2f loadedForce, loadedRelative;
        float loadedTorque;
    } cases[] = {
        {{1.0f, kInfinity}, {1.0f, 2.0f}, kNaN, {0.0f, 0.0f}, {1.0f, 2.0f}, 0.0f},
        {{kNaN, 3.0f}, {-kInfinity, 0.0f}, 90.0f, {0.0f, 0.0f}, {0.0f, 0.0f}, 90.0f},
        {{1.0f, 2.0f}, {3.0f, 4.0f}, kInfinity, {1.0f, 2.0f}, {3.0f, 4.0f}, 0.0f},
    };
    for (const auto& c : cases)
    {
        // Detached, so that its game object is stored as (0, 0).
        ConstantForce2D& push = *NewObjectOfClass<ConstantForce2D>();
        ConstantForce2DTestAccess::Set(push, c.force, c.relative, c.torque);
        CheckReadInEveryBackend<ConstantForce2D>(
            push,
            [&](ByteBuilder& b)
            {
                b.Reference(0, 0).U8(1).Align();
                // The bytes carry the unrepaired values, so the zeros expected below can only come
                // from the read.
                b.F32(c.force.x).F32(c.force.y).F32(c.relative.x).F32(c.relative.y);
                b.F32(c.torque);
            },
            [&](ConstantForce2D& read)
            {
                EXPECT_EQ(read.GetForce(), c.loadedForce);
                EXPECT_EQ(read.GetRelativeForce(), c.loadedRelative);
                EXPECT_EQ(read.GetTorque(), c.loadedTorque);
            });
        // The type tree does not depend on the field values, so the first row is enough.
        if (&c == &cases[0])
            ExpectReviewedTypeTree(push, "ConstantForce2D.tree");
        push.Reset();
        EXPECT_EQ(push.GetForce(), Vector2f(0.0f, 0.0f));
        EXPECT_EQ(push.GetTorque(), 0.0f);
        // No game object owns the detached component, so each round destroys its own.
        DestroySingleObject(&push);
    }
}

TEST_F(ConstantForce2DTest, ActsInTheSameFixedStep)
{
    Rigidbody2D* body = nullptr;
    NewPushedBody(Vector2f(10.0f, 0.0f), Vector2f(0.0f, 0.0f), 0.0f, &body);
    // The fixed pass, then the 2D step, as the player loop runs them.
    GetFixedBehaviourManager().Update();
    // Box2D integrates the forces gathered so far, so a force added after this call would show up
    // one step late and the velocity would still be 0.
    GetPhysics2DManager()->FixedStep();
    EXPECT_FLOAT_EQ(GetTimeManager().GetFixedDeltaTime(), 0.02f);
    // Force 10 on mass 1 for 0.02 s gives 10 * 0.02 = 0.2.
    EXPECT_NEAR(body->GetVelocity().x, 0.2f, 1e-6f);
    EXPECT_EQ(body->GetVelocity().y, 0.0f);
}

TEST_F(ConstantForce2DTest, RelativeForceAndTorqueFollowTheBody)
{
    Rigidbody2D* body = nullptr;
    ConstantForce2D& push = NewPushedBody(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), 90.0f, &body);
    // A quarter turn about z: the relative force (1, 0) then points along world (0, 1), so the
    // speed must appear in y and not in x.
    body->GetGameObject().GetTransform()->SetRotation(
        Quaternionf(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)));
    // Two passes before one step: the step sees twice the torque of one.
    push.FixedUpdate();
    push.FixedUpdate();
    GetPhysics2DManager()->FixedStep();
    const float h = GetTimeManager().GetFixedDeltaTime();
    // Mass 1 and inertia 1 without colliders.
    EXPECT_NEAR(body->GetVelocity().x, 0.0f, 1e-6f);
    EXPECT_NEAR(body->GetVelocity().y, 2.0f * h, 1e-6f);
    // The torque is given in degrees: 90 becomes 1.5707963, and two passes over 0.02 s give about
    // 0.0628 radians per second.
    EXPECT_NEAR(body->GetBody()->GetAngularVelocity(), 2.0f * 1.5707963f * h, 1e-6f);
}

TEST_F(ConstantForce2DTest, OnlyDynamicBodiesAreWokenAndPushed)
{
    const struct
    {
        const char* name;
        bool kinematic;
        Vector2f force;
        bool awake;
    } cases[] = {
        {"dynamic, all zero", false, {0.0f, 0.0f}, true},
        {"dynamic", false, {1.0f, 0.0f}, true},
        {"kinematic", true, {1.0f, 0.0f}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rigidbody2D* body = nullptr;
        // The comparison counts as 1 or 0, so the torque is 45 in the pushed rows and 0 in the all
        // zero row.
        ConstantForce2D& push = NewPushedBody(c.force, c.force, 45.0f * (c.force.x != 0), &body);
        body->SetIsKinematic(c.kinematic);
        // Must follow the type change, because Box2D wakes a body whose type changes.
        body->GetBody()->SetAwake(false);
        push.FixedUpdate();
        EXPECT_EQ(!body->IsSleeping(), c.awake);
        // Woken by hand so that a kinematic body that stays still does so for lack of a push, not
        // because it sleeps.
        body->GetBody()->SetAwake(true);
        GetPhysics2DManager()->FixedStep();
        EXPECT_EQ(body->GetVelocity().x != 0.0f, !c.kinematic && c.force.x != 0.0f);
    }

    // Without a rigid body nothing happens and nothing is said.
    GameObject& gameObject = NewGameObject();
    auto* push = static_cast<ConstantForce2D*>(
        AddComponentWithoutChecks(gameObject, ClassID(ConstantForce2D), nullptr));
    ConstantForce2DTestAccess::Set(*push, Vector2f(1.0f, 1.0f), Vector2f(1.0f, 1.0f), 1.0f);
    push->FixedUpdate();
    EXPECT_TRUE(TestLog::Reports().empty());
}
}  // namespace
