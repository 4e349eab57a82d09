// Particles of the world-collision module against the physics world through
// the raycast service, their update jobs running on workers while the main
// thread moves another collider, as a late-update script does between the
// particles' start and end of update (run under the thread sanitizer too).

#include <gtest/gtest.h>

#include "Foundation/Math/Rotations.h"
#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

using namespace dynamicstest;

namespace
{
class ParticleWorldCollisionTest : public PhysicsObjectsTest
{
protected:
    void SetUp() override { CreateJobQueue(2); }
    void TearDown() override
    {
        PhysicsObjectsTest::TearDown();
        DestroyJobQueue();
    }
};

TEST_F(ParticleWorldCollisionTest, ParticlesBounceOffABoxWhileAnotherColliderMoves)
{
    GameObject& floor = Make("Floor", Vector3f(0, -2, 0));
    floor.GetTransform()->SetLocalScale(Vector3f(20, 1, 20));  // its top at y = -1.5
    GameObject& mover = Make("Mover", Vector3f(2, -1, 0));

    // Emitting straight down from the origin, in world space, without gravity.
    GameObject& emitter = Make("Emitter", Vector3f(0, 0, 0), {"ParticleSystem"});
    emitter.GetTransform()->SetRotation(EulerToQuaternion(Vector3f(1.5707964f, 0, 0)));
    auto& system = Get<ParticleSystem>(emitter);
    system.GetSettings().moveWithTransform = false;
    system.GetShapeModule().SetEnabled(false);
    system.GetInitialModule().GetSpeedCurve().scalar = 5.0f;
    system.GetInitialModule().GetSpeedCurve().BuildPolynomials();
    system.GetEmissionModule().GetRate().scalar = 200.0f;
    system.GetEmissionModule().GetRate().BuildPolynomials();
    CollisionModule& collision = system.GetCollisionModule();
    collision.SetEnabled(true);
    collision.type = kCollisionTypeWorld;
    collision.particleRadius = 0.05f;
    system.Play();

    int bounced = 0;
    for (int frame = 0; frame < 60; ++frame)
    {
        ParticleSystem::BeginUpdateAll(0.02f);
        mover.GetTransform()->SetPosition(Vector3f(2, -1, float(frame % 10) * 0.2f - 1.0f));
        ParticleSystem::EndUpdateAll();
        const ParticleSystemParticles& p = system.GetParticles();
        for (size_t i = 0; i < p.GetParticleCount(); ++i)
        {
            EXPECT_GT(p.position[i].y, -1.5f) << frame;
            bounced += p.velocity[i].y > 0.0f ? 1 : 0;
        }
    }
    EXPECT_GT(bounced, 0);
}
}  // namespace
