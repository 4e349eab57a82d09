// Scripts reach the engine's objects through the managed classes: a transform's
// position read and written from managed code beside the same engine calls made
// directly from C++, and the typed component search beside a direct query.

#include <benchmark/benchmark.h>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace
{
// A game object with its transform for one benchmark, destroyed afterwards.
class BenchmarkGameObject
{
public:
    // Each benchmark run builds its own scene, so BuildScriptWorld is called again and again in
    // one process and has to allow that. It comes before the object is created and before Managed
    // asks for a scripting object. The 1 is the number of component names passed.
    BenchmarkGameObject()
    {
        BuildScriptWorld();
        const char* transform = "Transform";
        m_GameObject = &CreateGameObjectWithComponents("Bench", &transform, 1);
    }
    // Runs when the benchmark function returns, after its timed loop.
    ~BenchmarkGameObject() { DestroyObjectImmediate(m_GameObject); }
    // A copy would hold the same pointer and destroy the game object a second time.
    BenchmarkGameObject(const BenchmarkGameObject&) = delete;
    BenchmarkGameObject& operator=(const BenchmarkGameObject&) = delete;

    ::GameObject& Get() const { return *m_GameObject; }
    ::Transform& GetTransform() const { return *m_GameObject->GetTransform(); }
    // The cast is unchecked, so the caller must name the managed class that belongs to the engine
    // object, such as TavixEngine::Transform for a ::Transform.
    template <class T>
    T* Managed(::Object& object) const
    {
        return static_cast<T*>(GetOrCreateScriptingObject(&object));
    }

private:
    ::GameObject* m_GameObject;
};

// Each pass reads what the previous one wrote and moves x by 1, so the getter and setter are timed
// as a pair. The wrapper is fetched once, outside the loop.
void BM_PositionFromManagedCode(benchmark::State& state)
{
    BenchmarkGameObject scene;
    auto* transform = scene.Managed<TavixEngine::Transform>(scene.GetTransform());
    for (auto _ : state)
    {
        TavixEngine::Vector3 position = transform->get_position();
        position.x += 1.0f;
        transform->set_position(position);
    }
    benchmark::DoNotOptimize(transform->get_position());
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_PositionFromEngineCode(benchmark::State& state)
{
    BenchmarkGameObject scene;
    ::Transform* transform = &scene.GetTransform();
    for (auto _ : state)
    {
        // Hides the pointer from the compiler, so the position is read through it again on every
        // pass.
        benchmark::DoNotOptimize(transform);
        Vector3f position = transform->GetPosition();
        position.x += 1.0f;
        transform->SetPosition(position);
    }
    benchmark::DoNotOptimize(transform->GetPosition());
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_GetComponentFromManagedCode(benchmark::State& state)
{
    BenchmarkGameObject scene;
    auto* gameObject = scene.Managed<TavixEngine::GameObject>(scene.Get());
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(gameObject);
        // The scene's object was created with a Transform, so this times a search for a component
        // that is there.
        benchmark::DoNotOptimize(gameObject->GetComponent<TavixEngine::Transform>());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_GetComponentFromEngineCode(benchmark::State& state)
{
    BenchmarkGameObject scene;
    ::GameObject* gameObject = &scene.Get();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(gameObject);
        // The class is named directly here, whereas the managed search gets it from its template
        // argument.
        benchmark::DoNotOptimize(gameObject->QueryComponentDerivedFrom(ClassID(Transform)));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
}  // namespace

BENCHMARK(BM_PositionFromManagedCode);
BENCHMARK(BM_PositionFromEngineCode);
BENCHMARK(BM_GetComponentFromManagedCode);
BENCHMARK(BM_GetComponentFromEngineCode);
// The names are plain strings and must follow any renaming of the functions.
TAVIX_BENCHMARK_COMPARE("BM_PositionFromManagedCode", "BM_PositionFromEngineCode");
TAVIX_BENCHMARK_COMPARE("BM_GetComponentFromManagedCode", "BM_GetComponentFromEngineCode");
