// The constant force pushes its game object's own rigid body every fixed step.

#include <gtest/gtest.h>

#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Testing/LogCapture.h"

using namespace dynamicstest;

namespace
{
// Expected text of the error the second test provokes, so it has to follow the wording the
// component logs.
constexpr const char* kNoBody = "ConstantForce requires a Rigidbody component, but non is present.";

// One fixed step as these tests need it: the behaviours run first, then the simulation. In the
// other order the first step would see gravity alone, and 0.02 s of it already leaves the body
// falling at about 0.196 m/s.
void FixedStep(PhysicsManager& manager)
{
    GetFixedBehaviourManager().Update();
    manager.SimulateFixedStep(0.02f);
}

TEST(ConstantForce, AnUpwardForceOfGravityKeepsAOneKilogramBodyHovering)
{
    ScopedPhysicsManager manager;
    GameObject& drone =
        MakeObject("Drone", Vector3f(0, 10, 0), {"SphereCollider", "Rigidbody", "ConstantForce"});
    auto& push =
        *static_cast<ConstantForce*>(drone.QueryComponentExactClass(ClassID(ConstantForce)));
    // Cancels gravity for a body of mass 1. With no push, 100 steps of 0.02 s are 2 s of free
    // fall, about 19.6 m, so the 0.01 tolerance below can't pass by accident.
    push.m_Force = Vector3f(0, 9.81f, 0);
    for (int i = 0; i < 100; ++i)
        FixedStep(*manager);
    EXPECT_NEAR(drone.GetTransform()->GetPosition().y, 10.0f, 0.01f);
    // A torque about y in the body's own frame spins it about y.
    push.m_RelativeTorque = Vector3f(0, 1, 0);
    FixedStep(*manager);
    auto& body = *static_cast<Rigidbody*>(drone.QueryComponentExactClass(ClassID(Rigidbody)));
    EXPECT_GT(body.GetAngularVelocity().y, 0.0f);
    EXPECT_NEAR(body.GetAngularVelocity().x, 0.0f, 1e-6f);
    // Destroyed while the manager, a local of this test, is still alive.
    DestroyObjectImmediate(&drone);
}

TEST(ConstantForce, WithoutABodyOnItsOwnObjectItReportsEveryStep)
{
    ScopedPhysicsManager manager;
    GameObject& parent = MakeObject("Parent", Vector3f(0, 0, 0), {"Rigidbody"});
    // Added without the checks, which would give it a body of its own.
    GameObject& child = MakeObject("Child", Vector3f(0, 0, 0), {});
    AddComponentWithoutChecks(child, ClassID(ConstantForce), nullptr);
    // The error is expected just because the child has no body, so the test stops here if it got
    // one.
    ASSERT_EQ(child.QueryComponentExactClass(ClassID(Rigidbody)), nullptr);
    // The parent does have a body. Expecting the error all the same shows that the search doesn't
    // climb to it.
    child.GetTransform()->SetParent(parent.GetTransform());
    for (int i = 0; i < 3; ++i)
    {
        // Announced anew before each of the three steps, so a component that reported once and
        // then fell silent would not pass.
        TestLog::ExpectError(kNoBody);
        FixedStep(*manager);
    }
    DestroyObjectImmediate(&parent);
}

TEST(ConstantForce, StoresItsFourVectorsInOrder)
{
    ConstantForce* force = NewObjectOfClass<ConstantForce>();
    force->m_Force = Vector3f(1, 2, 3);
    force->m_RelativeForce = Vector3f(4, 5, 6);
    force->m_Torque = Vector3f(7, 8, 9);
    force->m_RelativeTorque = Vector3f(10, 11, 12);
    // The vectors hold 1 to 12 without a repeat, so two swapped vectors or components would change
    // the stored form.
    CheckObjectStoredForm(*force,
                          [](ByteBuilder& b)
                          {
                              b.Reference(0, 0).U8(1).Align();
                              for (int i = 1; i <= 12; ++i)
                                  b.F32(float(i));
                          });
    // Comes after the form check because it wipes the values; the last vector held (10, 11, 12)
    // until here.
    force->Reset();
    EXPECT_EQ(force->m_RelativeTorque, Vector3f(0, 0, 0));
    DestroySingleObject(force);
}
}  // namespace
