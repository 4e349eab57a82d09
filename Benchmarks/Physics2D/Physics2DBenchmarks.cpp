// One fixed step of the 2D world with the write-back of every body's pose into
// its transform, for 50, 200 and 1000 falling bodies without contacts, beside
// b2World::Step alone on the same bodies in a world of their own. The
// benchmark main prints the ratios.

#include <benchmark/benchmark.h>

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"

namespace
{
constexpr float kFixedStep = 0.02f;

}  // namespace

// Engine start-up for classes and the 2D module, once per process; the
// settings and time managers in their slots.
void EnsurePhysics2DStarted()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    EnsureEngineStarted();
    for (int classID : {ClassID(Physics2DSettings), ClassID(TimeManager)})
    {
        Object* manager = CreateObjectFromClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
        manager->Reset();
        manager->OnAfterLoad(kDefaultAwakeFromLoad);
        SetManagerInContext(
            classID == ClassID(TimeManager) ? kTimeManagerSlot : kPhysics2DSettingsSlot, manager);
    }
}

namespace
{
// Where body i starts; far apart, so that nothing would touch.
b2Vec2 StartOf(int i)
{
    return b2Vec2(float(i % 50) * 3.0f, float(i / 50) * 3.0f);
}

void BM_Physics2D_FixedStepWithWriteBack(benchmark::State& state)
{
    EnsurePhysics2DStarted();
    const int count = int(state.range(0));
    std::vector<GameObject*> objects;
    const char* components[] = {"Transform", "Rigidbody2D"};
    for (int i = 0; i < count; ++i)
    {
        GameObject& object = CreateGameObjectWithHideFlags("Body", false, 0, components, 2);
        const b2Vec2 start = StartOf(i);
        object.GetTransform()->SetPosition(Vector3f(start.x, start.y, 0.0f));
        object.Activate();
        objects.push_back(&object);
    }
    Physics2DManager& manager = *GetPhysics2DManager();
    for (auto _ : state)
        manager.FixedStep();
    state.SetItemsProcessed(state.iterations() * count);
    for (GameObject* object : objects)
        DestroyObjectImmediate(object);
}

void BM_Physics2D_BareWorldStep(benchmark::State& state)
{
    EnsurePhysics2DStarted();
    const int count = int(state.range(0));
    b2World world(b2Vec2(0.0f, -9.81f));
    for (int i = 0; i < count; ++i)
    {
        b2BodyDef definition;
        definition.type = b2_dynamicBody;
        definition.position = StartOf(i);
        definition.angularDamping = 0.05f;
        b2Body* body = world.CreateBody(&definition);
        b2MassData mass{1.0f, b2Vec2(0.0f, 0.0f), 1.0f};
        body->SetMassData(&mass);
    }
    const Physics2DSettings& settings = GetPhysics2DSettings();
    for (auto _ : state)
        world.Step(kFixedStep, settings.GetVelocityIterations(), settings.GetPositionIterations());
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_Physics2D_FixedStepWithWriteBack)->Arg(50)->Arg(200)->Arg(1000);
BENCHMARK(BM_Physics2D_BareWorldStep)->Arg(50)->Arg(200)->Arg(1000);
TAVIX_BENCHMARK_COMPARE("BM_Physics2D_FixedStepWithWriteBack/50", "BM_Physics2D_BareWorldStep/50");
TAVIX_BENCHMARK_COMPARE("BM_Physics2D_FixedStepWithWriteBack/200",
                        "BM_Physics2D_BareWorldStep/200");
TAVIX_BENCHMARK_COMPARE("BM_Physics2D_FixedStepWithWriteBack/1000",
                        "BM_Physics2D_BareWorldStep/1000");
}  // namespace
