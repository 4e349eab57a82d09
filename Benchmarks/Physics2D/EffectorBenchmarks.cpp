// One fixed step of 200 bodies inside a trigger zone whose area effector
// holds them up against gravity, beside the same fixed step of the same scene
// with the zone's collider left to no effector and the same forces applied by
// a plain loop of Box2D calls over the bodies. The benchmark main prints the
// ratio.

#include <benchmark/benchmark.h>

#include <box2d/b2_body.h>

#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Physics2D/AreaEffector2D.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

void EnsurePhysics2DStarted();

// The stored fields no operation sets.
struct Collider2DTestAccess
{
    static bool& UsedByEffector(Collider2D& collider) { return collider.m_UsedByEffector; }
};
struct Effector2DTestAccess
{
    static float& ForceAngle(AreaEffector2D& e) { return e.m_ForceAngle; }
    static float& ForceMagnitude(AreaEffector2D& e) { return e.m_ForceMagnitude; }
};

namespace
{
constexpr int kZoneBodies = 200;
// Straight up, as strong as gravity on a body of mass 1: the bodies float.
const b2Vec2 kLift(0.0f, 9.81f);

// The zone (20 x 20, a trigger) and 200 balls in a grid inside it, apart.
class EffectorScene
{
public:
    explicit EffectorScene(bool withEffector)
    {
        EnsurePhysics2DStarted();
        const char* zoneComponents[] = {"Transform"};
        GameObject& zone = CreateGameObjectWithHideFlags("Zone", true, 0, zoneComponents, 1);
        m_Objects.push_back(&zone);
        if (withEffector)
        {
            m_Effector =
                static_cast<AreaEffector2D*>(AddComponent(zone, ClassID(AreaEffector2D), nullptr));
            Effector2DTestAccess::ForceAngle(*m_Effector) = 90.0f;
            Effector2DTestAccess::ForceMagnitude(*m_Effector) = kLift.y;
        }
        auto& box =
            *static_cast<BoxCollider2D*>(AddComponent(zone, ClassID(BoxCollider2D), nullptr));
        box.SetSize(Vector2f(20.0f, 20.0f));
        box.SetIsTrigger(true);
        Collider2DTestAccess::UsedByEffector(box) = withEffector;

        const char* components[] = {"Transform", "Rigidbody2D", "CircleCollider2D"};
        for (int i = 0; i < kZoneBodies; ++i)
        {
            GameObject& ball = CreateGameObjectWithHideFlags("Ball", false, 0, components, 3);
            ball.GetTransform()->SetPosition(
                Vector3f(-9.0f + float(i % 20) * 0.9f, -4.5f + float(i / 20) * 0.9f, 0.0f));
            ball.Activate();
            static_cast<CircleCollider2D*>(ball.QueryComponentExactClass(ClassID(CircleCollider2D)))
                ->SetRadius(0.25f);
            m_Objects.push_back(&ball);
            m_Bodies.push_back(
                static_cast<Rigidbody2D*>(ball.QueryComponentExactClass(ClassID(Rigidbody2D)))
                    ->GetBody());
        }
        // The contacts begin in the first step, before the effector pushes.
        GetPhysics2DManager()->FixedStep();
        for (b2Body* body : m_Bodies)
            body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    }
    ~EffectorScene()
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObjectImmediate(*it);
    }
    EffectorScene(const EffectorScene&) = delete;
    EffectorScene& operator=(const EffectorScene&) = delete;

    const std::vector<b2Body*>& Bodies() const { return m_Bodies; }
    const AreaEffector2D* Effector() const { return m_Effector; }

private:
    AreaEffector2D* m_Effector = nullptr;
    std::vector<GameObject*> m_Objects;
    std::vector<b2Body*> m_Bodies;
};

void BM_Physics2D_AreaEffectorStep(benchmark::State& state)
{
    EffectorScene scene(true);
    Physics2DManager& manager = *GetPhysics2DManager();

    for (auto _ : state)
        manager.FixedStep();
    state.counters["tracked"] = double(scene.Effector()->GetContactCount());
}

void BM_Physics2D_PlainForceLoopStep(benchmark::State& state)
{
    EffectorScene scene(false);
    Physics2DManager& manager = *GetPhysics2DManager();
    for (auto _ : state)
    {
        for (b2Body* body : scene.Bodies())
        {
            body->SetAwake(true);
            body->ApplyForceToCenter(kLift, false);
        }
        manager.FixedStep();
    }
}

BENCHMARK(BM_Physics2D_AreaEffectorStep);
BENCHMARK(BM_Physics2D_PlainForceLoopStep);
TAVIX_BENCHMARK_COMPARE("BM_Physics2D_AreaEffectorStep", "BM_Physics2D_PlainForceLoopStep");
}  // namespace
