// Interpolated and extrapolated bodies between fixed steps.

#include <gtest/gtest.h>

#include <vector>

#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"

using namespace dynamicstest;

namespace
{
constexpr float kFixedStep = 0.02f;

// Dereferences the lookup unchecked, so the object must have been made with a Rigidbody.
Rigidbody& BodyOf(GameObject& gameObject)
{
    return *static_cast<Rigidbody*>(gameObject.QueryComponentExactClass(ClassID(Rigidbody)));
}

TEST(RigidbodyInterpolation, ABodyIsShownBetweenItsLastTwoSimulatedPoses)
{
    ScopedPhysicsManager manager;
    GameObject& ball = MakeObject("Ball", Vector3f(0, 10, 0), {"SphereCollider", "Rigidbody"});
    Rigidbody& body = BodyOf(ball);
    // Mode 1 interpolates, mode 2 extrapolates and 0 turns both off. A mode other than 0 puts the
    // body on the manager's interpolated list.
    body.SetInterpolation(1);
    ASSERT_EQ(manager->GetInterpolatedBodies().size(), 1u);
    body.SetVelocity(Vector3f(4, 0, 0));
    manager->SimulateFixedStep(kFixedStep);  // the skip flag is cleared, the pose before kept
    const float before = 0.0f;
    const float after = body.GetPosition().x;
    ASSERT_GT(after, before);
    // A quarter of the way into the step: at 4 m/s the body moved about 0.08 in 0.02 s, so the
    // transform should show about 0.02.
    manager->InterpolatePosesAt(0.25f * kFixedStep, kFixedStep);
    EXPECT_NEAR(ball.GetTransform()->GetPosition().x, 0.25f * after + 0.75f * before, 1e-5f);

    // A teleport is not interpolated across: the transform keeps its place.
    body.SetPosition(Vector3f(50, 10, 0));
    // Read after the teleport, so it holds whatever place SetPosition left the transform in.
    // Blending half way from the old pose would show an x near 25 instead.
    const Vector3f shown = ball.GetTransform()->GetPosition();
    manager->InterpolatePosesAt(0.5f * kFixedStep, kFixedStep);
    EXPECT_EQ(ball.GetTransform()->GetPosition(), shown);
    DestroyObjectImmediate(&ball);
}

TEST(RigidbodyInterpolation, AnExtrapolatedBodyRunsAheadByItsVelocity)
{
    ScopedPhysicsManager manager;
    GameObject& ball = MakeObject("Ball", Vector3f(0, 10, 0), {"SphereCollider", "Rigidbody"});
    Rigidbody& body = BodyOf(ball);
    // Leaves the set velocity as the sole cause of motion.
    body.SetUseGravity(false);
    body.SetInterpolation(2);
    body.SetVelocity(Vector3f(0, 0, 3));
    manager->SimulateFixedStep(kFixedStep);
    const Vector3f simulated = body.GetPosition();
    // Extrapolation starts from the newest simulated pose: 0.01 s at 3 m/s puts the transform 0.03
    // ahead of the body.
    manager->InterpolatePosesAt(0.01f, kFixedStep);
    EXPECT_NEAR(ball.GetTransform()->GetPosition().z, simulated.z + 0.03f, 1e-5f);
    body.SetInterpolation(0);
    EXPECT_TRUE(manager->GetInterpolatedBodies().empty());
    DestroyObjectImmediate(&ball);
}
}  // namespace

namespace
{
// A floor and a pile of boxes and balls in a fresh scene (Bullet's pair order
// follows the scene's history), 300 fixed steps: the poses of every body,
// whoever ran the kit's tasks.
std::vector<Vector3f> PileAfterSteps(int workers)
{
    // A negative count makes no job queue at all, which gives the reference run; 0 still makes a
    // queue, but one without workers.
    if (workers >= 0)
        CreateJobQueue(workers);
    std::vector<Vector3f> poses;
    {
        // The inner block ends the manager's life before the job queue is destroyed, while poses,
        // declared outside, outlives both.
        ScopedPhysicsManager manager;
        PhysicsManager::RecreateEmptyScene();
        std::vector<GameObject*> objects;
        GameObject& floor = MakeObject("Floor", Vector3f(0, -0.5f, 0), {"BoxCollider"});
        floor.GetTransform()->SetLocalScale(Vector3f(10, 1, 10));
        objects.push_back(&floor);
        // Offsets repeat every 3 bodies in x and every 2 in z, so the falling bodies land unevenly
        // on each other. For i = 5 that is a ball at (1.2, 6, 0.3).
        for (int i = 0; i < 12; ++i)
            objects.push_back(&MakeObject(
                "Body", Vector3f(float(i % 3) * 0.6f, 1.0f + float(i), float(i % 2) * 0.3f),
                {i % 2 == 0 ? "BoxCollider" : "SphereCollider", "Rigidbody"}));
        // 300 steps of 0.02 s are 6 s, time for the pile to fall, collide and begin to settle.
        for (int step = 0; step < 300; ++step)
            manager->SimulateFixedStep(kFixedStep);
        for (GameObject* gameObject : objects)
            poses.push_back(gameObject->GetTransform()->GetPosition());
        for (GameObject* gameObject : objects)
            DestroyObjectImmediate(gameObject);
    }
    if (workers >= 0)
        DestroyJobQueue();
    return poses;
}

TEST(PhysicsStep, ThreeHundredStepsGiveTheSamePosesOnEveryWorkerCount)
{
    const std::vector<Vector3f> inPlace = PileAfterSteps(-1);
    // Compared with EXPECT_EQ and no tolerance: contacts amplify small differences, so a result
    // that depended on task order should show up here. Index 0 is the floor, the bodies follow
    // from 1.
    for (int workers : {0, 1, 4})
    {
        const std::vector<Vector3f> poses = PileAfterSteps(workers);
        ASSERT_EQ(poses.size(), inPlace.size());
        for (size_t i = 0; i < poses.size(); ++i)
            EXPECT_EQ(poses[i], inPlace[i]) << workers << " workers, body " << i;
    }
}
}  // namespace
