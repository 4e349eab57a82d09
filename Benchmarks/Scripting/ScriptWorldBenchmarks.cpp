// The script world beside plain C++, in one run:
// - the managed wrapper of an engine object that has one (the question every
//   internal call asks) beside a std::unordered_map from object to wrapper;
// - a script message called through the class's message table (the entry read,
//   the engine's direct invoke) beside a C++ virtual call of the same method.

#include <benchmark/benchmark.h>

#include <cstdarg>
#include <unordered_map>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"
#include "Platform/ClassLibrary/SystemObject.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Utilities/Logging.h"

// The managed classes the engine looks for (the engine assembly brings them later).
namespace TavixEngine
{
class Object : public System::Object
{
    TAVIX_MANAGED_CLASS(Object, System::Object)
    int32_t m_InstanceID;
    void* m_CachedPtr;
};
class TextAsset : public Object
{
    TAVIX_MANAGED_CLASS(TextAsset, Object)
};
class Behaviour : public Object
{
    TAVIX_MANAGED_CLASS(Behaviour, Object)
};
class MonoBehaviour : public Behaviour
{
    TAVIX_MANAGED_CLASS(MonoBehaviour, Behaviour)
};
}  // namespace TavixEngine

namespace WorldBenchmarks
{
class Spinner : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Spinner, TavixEngine::MonoBehaviour)
    [[gnu::noinline]] void Update() { ++frames; }
    int32_t frames;
};

// The same behaviour as a plain C++ class with a virtual Update.
struct PlainBehaviour
{
    virtual ~PlainBehaviour() = default;
    virtual void Update() = 0;
};
struct PlainSpinner : PlainBehaviour
{
    // Not inlined, so that the call is a real virtual call.
    [[gnu::noinline]] void Update() override { ++frames; }
    int32_t frames = 0;
};
}  // namespace WorldBenchmarks

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::Object, "TavixEngine", "TavixEngine", "Object")
{
    b.Field("m_InstanceID", &TavixEngine::Object::m_InstanceID, kScriptingFieldPrivate);
    b.Field("m_CachedPtr", &TavixEngine::Object::m_CachedPtr, kScriptingFieldPrivate);
}
TAVIX_MANAGED_CLASS_METADATA(TavixEngine::TextAsset, "TavixEngine", "TavixEngine", "TextAsset")
{
}
TAVIX_MANAGED_CLASS_METADATA(TavixEngine::Behaviour, "TavixEngine", "TavixEngine", "Behaviour")
{
}
TAVIX_MANAGED_CLASS_METADATA(TavixEngine::MonoBehaviour, "TavixEngine", "TavixEngine",
                             "MonoBehaviour")
{
}
TAVIX_MANAGED_CLASS_METADATA(WorldBenchmarks::Spinner, "Assembly-Benchmarks", "Benchmarks",
                             "Spinner")
{
    b.Field("frames", &WorldBenchmarks::Spinner::frames);
    b.Method("Update", &WorldBenchmarks::Spinner::Update);
}

namespace
{
using namespace WorldBenchmarks;

constexpr int kObjects = 1024;

// Text assets with their wrappers; destroyed at the end.
struct WrappedAssets
{
    WrappedAssets()
    {
        BuildScriptWorld();
        for (int i = 0; i < kObjects; ++i)
        {
            Object* asset = CreateObjectFromClassID(ClassID(TextAsset), 0, kMemBaseObject,
                                                    kCreateObjectDefault);
            objects.push_back(asset);
            GetOrCreateScriptingObject(asset);
        }
    }
    ~WrappedAssets()
    {
        for (Object* object : objects)
            DestroySingleObject(object);
    }
    std::vector<Object*> objects;
};

void BM_WrapperOfEngineObject(benchmark::State& state)
{
    WrappedAssets assets;
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(GetOrCreateScriptingObject(assets.objects[i]));
        i = (i + 1) % kObjects;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WrapperOfEngineObject);

void BM_UnorderedMapObjectToWrapper(benchmark::State& state)
{
    WrappedAssets assets;
    std::unordered_map<Object*, ScriptingObject*> wrappers;
    for (Object* object : assets.objects)
        wrappers.emplace(object, object->GetCachedScriptingObject());
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(wrappers.find(assets.objects[i])->second);
        i = (i + 1) % kObjects;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UnorderedMapObjectToWrapper);
TAVIX_BENCHMARK_COMPARE("BM_WrapperOfEngineObject", "BM_UnorderedMapObjectToWrapper");

void BM_MessageThroughScriptCache(benchmark::State& state)
{
    BuildScriptWorld();
    MonoScriptCache* cache = MonoScriptCache::Create(Spinner::GetScriptingClassStatic(), 0);
    MonoScriptCache::Retain(cache);
    uint32_t handle = ScriptRuntimeGCHandleNewPinned(New<Spinner>());
    auto* spinner = static_cast<Spinner*>(ScriptRuntimeGCHandleGetTarget(handle));
    System::Exception* exception = nullptr;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(spinner);
        const ScriptingMethodRef& update = cache->GetMethod(kScriptMessageUpdate);
        if (update.method != nullptr)
            ScriptRuntimeInvokeUnboxed(update.method, spinner, nullptr, nullptr, &exception);
    }
    benchmark::DoNotOptimize(spinner->frames);
    state.SetItemsProcessed(state.iterations());
    ScriptRuntimeGCHandleFree(handle);
    MonoScriptCache::Release(cache);
    ScriptRuntimeCollect();
}
BENCHMARK(BM_MessageThroughScriptCache);

void BM_CppVirtualUpdate(benchmark::State& state)
{
    PlainSpinner spinner;
    PlainBehaviour* behaviour = &spinner;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(behaviour);
        behaviour->Update();
    }
    benchmark::DoNotOptimize(spinner.frames);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CppVirtualUpdate);
TAVIX_BENCHMARK_COMPARE("BM_MessageThroughScriptCache", "BM_CppVirtualUpdate");
}  // namespace
