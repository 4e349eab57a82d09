// The script world beside plain C++, in one run:
// - the managed wrapper of an engine object that has one (the question every
//   internal call asks) beside a std::unordered_map from object to wrapper;
// - a script message called through the class's message table (the entry read,
//   the engine's direct invoke) beside a C++ virtual call of the same method;
// - one update pass over 10^4 script components whose Update does nothing
//   beside 10^4 C++ virtual calls;
// - starting 10^4 coroutines that yield once and finishing them in the next
//   frame's pass beside 10^4 std::function calls. Both script benchmarks count
//   the managed allocations of one steady frame (the goal is none).

#include <benchmark/benchmark.h>

#include <gc.h>

#include <cstdarg>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"
#include "Foundation/Utilities/Logging.h"
#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ClassLibrary/SystemObject.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"

// The managed classes the engine looks for (the engine assembly brings them later).
namespace TavixEngine
{
#define TAVIX_ENGINE_OBJECT_MEMBERS(X)                                                             \
    X(Field, int32_t, m_InstanceID, kScriptingFieldPrivate)                                        \
    X(Field, void*, m_CachedPtr, kScriptingFieldPrivate)

// Root of the engine-side managed classes. The fields are declared only here; TextAsset, Behaviour
// and MonoBehaviour inherit them and register no members of their own.
class Object : public System::Object
{
    TAVIX_MANAGED_CLASS(Object, System::Object)
    TAVIX_MANAGED_MEMBERS(TAVIX_ENGINE_OBJECT_MEMBERS)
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
// Update has to be in the member list as well as in the class, because the script cache finds it
// as a registered method.
#define WORLD_BENCHMARKS_SPINNER_MEMBERS(X)                                                        \
    X(Field, int32_t, frames, kScriptingFieldPublic)                                               \
    X(Method, Update)

// Counts its calls so that Update has a visible effect, with the same body as
// PlainSpinner::Update. Both are kept out of line, so the comparison is between the two ways of
// calling.
class Spinner : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Spinner, TavixEngine::MonoBehaviour)
    [[gnu::noinline]] void Update() { ++frames; }
    TAVIX_MANAGED_MEMBERS(WORLD_BENCHMARKS_SPINNER_MEMBERS)
};

#define IDLE_MEMBERS(X) X(Method, Update)

// An empty Update leaves only the cost of the update pass itself. The coroutine benchmark also
// uses this class, as the script of the behaviour that owns the coroutines.
class Idle : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Idle, TavixEngine::MonoBehaviour)
    [[gnu::noinline]] void Update() {}

    TAVIX_MANAGED_MEMBERS(IDLE_MEMBERS)
};

#define ONE_YIELD_MEMBERS(X)                                                                       \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, int32_t, steps, kScriptingFieldPublic)                                                \
    X(Methods, MoveNext, get_Current, Reset)

// Yields null once, then ends.
class OneYield : public System::Object, public System::Collections::IEnumerator
{
    // MoveNext tests the count before raising it: the first call sees 0 and returns true, the
    // second sees 1 and returns false. An object is therefore good for one run only, and each
    // frame needs new ones.
    TAVIX_MANAGED_CLASS(OneYield, System::Object)
    bool MoveNext() override { return steps++ == 0; }
    System::Object* get_Current() override { return nullptr; }
    // Leaves steps as it is, so a finished enumerator stays finished.
    void Reset() override {}
    TAVIX_MANAGED_MEMBERS(ONE_YIELD_MEMBERS)
};

// The same behaviour as a plain C++ class with a virtual Update.
struct PlainBehaviour
{
    // Needed because BM_CppVirtualUpdates deletes PlainSpinner objects through pointers to this
    // base.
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

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Object, "TavixEngine", "TavixEngine", "Object",
                                 TAVIX_ENGINE_OBJECT_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::TextAsset, "TavixEngine", "TavixEngine", "TextAsset",
                                 TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Behaviour, "TavixEngine", "TavixEngine", "Behaviour",
                                 TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::MonoBehaviour, "TavixEngine", "TavixEngine",
                                 "MonoBehaviour", TAVIX_NO_MEMBERS);
// The assembly name is the default script assembly of BuildScriptWorld without its ".dll", and the
// two must agree.
TAVIX_MANAGED_CLASS_REGISTRATION(WorldBenchmarks::Spinner, "Assembly-Benchmarks", "Benchmarks",
                                 "Spinner", WORLD_BENCHMARKS_SPINNER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(WorldBenchmarks::Idle, "Assembly-Benchmarks", "Benchmarks", "Idle",
                                 IDLE_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(WorldBenchmarks::OneYield, "Assembly-Benchmarks", "Benchmarks",
                                 "OneYield", ONE_YIELD_MEMBERS);

namespace
{
using namespace WorldBenchmarks;

constexpr int kObjects = 1024;

// Text assets with their wrappers; destroyed at the end.
struct WrappedAssets
{
    WrappedAssets()
    {
        // The classes must be registered before an object can be created by class ID.
        BuildScriptWorld();
        for (int i = 0; i < kObjects; ++i)
        {
            Object* asset = CreateObjectFromClassID(ClassID(TextAsset), 0, kMemBaseObject,
                                                    kCreateObjectDefault);
            objects.push_back(asset);
            // Makes the wrapper ahead of time, so the benchmarks measure finding a wrapper and not
            // creating one.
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
        // Takes the "get" path on every iteration, since WrappedAssets has already made the
        // wrapper of each object.
        benchmark::DoNotOptimize(GetOrCreateScriptingObject(assets.objects[i]));
        // Walks all the objects in a circle instead of asking for one again and again: after index
        // 1023 comes (1023 + 1) % 1024 = 0.
        i = (i + 1) % kObjects;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WrapperOfEngineObject);

void BM_UnorderedMapObjectToWrapper(benchmark::State& state)
{
    WrappedAssets assets;
    std::unordered_map<Object*, ScriptingObject*> wrappers;
    // Reads the wrappers that the WrappedAssets constructor made, so the map holds the same pairs
    // that the engine's own lookup answers.
    for (Object* object : assets.objects)
        wrappers.emplace(object, object->GetCachedScriptingObject());
    size_t i = 0;
    for (auto _ : state)
    {
        // The result of find can be dereferenced unchecked because every object in assets was put
        // in the map above.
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
    // Holds a reference for the length of the benchmark, given back by the Release at the end.
    MonoScriptCache::Retain(cache);
    // The pinned handle keeps the object alive and at one address, so the plain pointer taken from
    // it stays valid until the handle is freed.
    uint32_t handle = ScriptRuntimeGCHandleNewPinned(New<Spinner>());
    auto* spinner = static_cast<Spinner*>(ScriptRuntimeGCHandleGetTarget(handle));
    System::Exception* exception = nullptr;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(spinner);
        // Read anew in each iteration on purpose, because reading the table entry is part of the
        // cost of sending a message.
        const ScriptingMethodRef& update = cache->GetMethod(kScriptMessageUpdate);
        // An entry without a method means that the class does not handle the message. Spinner has
        // Update, so the call is made each time, and the test is timed with it.
        if (update.method != nullptr)
            ScriptRuntimeInvokeUnboxed(update.method, spinner, nullptr, nullptr, &exception);
    }
    benchmark::DoNotOptimize(spinner->frames);
    state.SetItemsProcessed(state.iterations());
    // The handle is freed before the collection, since a pinned object could not be reclaimed by
    // it.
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
        // Hides the concrete type from the compiler, which could otherwise see that the pointer
        // leads to a PlainSpinner and skip the virtual call.
        benchmark::DoNotOptimize(behaviour);
        behaviour->Update();
    }
    benchmark::DoNotOptimize(spinner.frames);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CppVirtualUpdate);
TAVIX_BENCHMARK_COMPARE("BM_MessageThroughScriptCache", "BM_CppVirtualUpdate");

constexpr int kScripts = 10000;

// The managed allocations that one call of frame makes: with a collection
// forced before every allocation, each one counts a collection.
template <typename Frame>
double ManagedAllocationsOf(Frame frame)
{
    // The count is the difference of the collector's collection numbers around a single call: a
    // frame with 3 allocations raises the number by 3, one with none leaves it alone. A collection
    // that frame started for another reason would be counted too. The switch must be turned off
    // again afterwards, or every later allocation would pay for a full collection.
    ScriptRuntimeSetCollectBeforeEveryAllocation(true);
    const GC_word before = GC_get_gc_no();
    frame();
    const GC_word after = GC_get_gc_no();
    ScriptRuntimeSetCollectBeforeEveryAllocation(false);
    return double(after - before);
}

void BM_ScriptComponentUpdatePass(benchmark::State& state)
{
    // Declared first so that it is destroyed last, after the game objects have been destroyed at
    // the end of the body.
    BenchmarkFrameManagers managers;
    const char* transform = "Transform";
    std::vector<GameObject*> gameObjects;
    for (int i = 0; i < kScripts; ++i)
    {
        // The component list is one name, passed as the address of the pointer with a count of 1.
        // The script component is added separately because it also needs its managed class.
        GameObject& gameObject = CreateGameObjectWithComponents("Idle", &transform, 1);
        AddComponentWithoutChecks(gameObject, ClassID(MonoBehaviour),
                                  Idle::GetScriptingClassStatic(), nullptr, nullptr);
        gameObjects.push_back(&gameObject);
    }
    BehaviourManager& updates = GetBehaviourManager();
    // Done before timing starts, or the first timed pass would carry the joining of all 10000
    // behaviours.
    updates.Update();  // joins the pending behaviours
    for (auto _ : state)
        updates.Update();
    state.SetItemsProcessed(state.iterations() * kScripts);
    // Counted in an extra pass after the loop: by then the frame is a steady one, and the forced
    // collections do not disturb the timing.
    state.counters["managed_allocations_per_frame"] =
        ManagedAllocationsOf([&] { updates.Update(); });
    for (GameObject* gameObject : gameObjects)
        DestroyObjectImmediate(gameObject);
    ScriptRuntimeCollect();
}
BENCHMARK(BM_ScriptComponentUpdatePass)->Unit(benchmark::kMicrosecond);

void BM_CppVirtualUpdates(benchmark::State& state)
{
    std::vector<std::unique_ptr<PlainBehaviour>> behaviours;
    // Each object is allocated on its own and reached through a base pointer, so the pass follows
    // a pointer and makes a virtual call for every behaviour.
    for (int i = 0; i < kScripts; ++i)
        behaviours.push_back(std::make_unique<PlainSpinner>());
    for (auto _ : state)
        for (auto& behaviour : behaviours)
            behaviour->Update();
    state.SetItemsProcessed(state.iterations() * kScripts);
}
BENCHMARK(BM_CppVirtualUpdates)->Unit(benchmark::kMicrosecond);
TAVIX_BENCHMARK_COMPARE("BM_ScriptComponentUpdatePass", "BM_CppVirtualUpdates");

void BM_CoroutinesStartAndFinish(benchmark::State& state)
{
    BenchmarkFrameManagers managers;
    const char* transform = "Transform";
    // One game object with one behaviour owns all the coroutines, so the number of components
    // plays no part in the time.
    GameObject& gameObject = CreateGameObjectWithComponents("Runner", &transform, 1);
    auto* behaviour = static_cast<MonoBehaviour*>(AddComponentWithoutChecks(
        gameObject, ClassID(MonoBehaviour), Idle::GetScriptingClassStatic(), nullptr, nullptr));
    TimeManager& time = GetTimeManager();
    DelayedCallManager& calls = GetDelayedCallManager();
    // The enumerators are made before each frame: what is timed is the start,
    // the first step, the wait and the last step.
    std::vector<uint32_t> handles(kScripts);
    // Overwrites the handles without freeing them, so each call must be followed by one of run,
    // which frees them. New enumerators are needed every time because a used OneYield returns
    // false at once.
    auto prepare = [&]
    {
        for (uint32_t& handle : handles)
            handle = ScriptRuntimeGCHandleNewPinned(New<OneYield>());
    };
    // Plays one frame change. For each enumerator the start makes the first MoveNext, which
    // returns true and leaves steps at 1; the later pass makes the second, which returns false and
    // ends the coroutine.
    auto run = [&]
    {
        for (uint32_t handle : handles)
            behaviour->CreateCoroutine(ScriptRuntimeGCHandleGetTarget(handle), nullptr);
        // Time has to advance before the delayed calls run, so that coroutines waiting for the
        // next frame are due in this pass.
        time.Update();
        calls.Update(kDelayedCallUpdate);
        // Freed only after the pass, because the waiting coroutines still have to step these
        // enumerators. The frees fall within the timed part.
        for (uint32_t handle : handles)
            ScriptRuntimeGCHandleFree(handle);
    };
    for (auto _ : state)
    {
        // Making 10000 enumerators and handles is kept off the clock.
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        run();
    }
    state.SetItemsProcessed(state.iterations() * kScripts);
    // The last run freed its handles, so the counted frame needs a new set. It is made before
    // counting starts, which keeps these 10000 allocations out of the result.
    prepare();
    state.counters["managed_allocations_per_frame"] = ManagedAllocationsOf(run);
    // Destroys the owner while the time and delayed-call managers still exist.
    DestroyObjectImmediate(&gameObject);
    ScriptRuntimeCollect();
}
BENCHMARK(BM_CoroutinesStartAndFinish)->Unit(benchmark::kMicrosecond);

void BM_StdFunctionCalls(benchmark::State& state)
{
    std::vector<std::function<void()>> functions;
    int32_t calls = 0;
    // All the functions raise the same counter through a captured reference, so each call has an
    // effect that the compiler must keep.
    for (int i = 0; i < kScripts; ++i)
        functions.emplace_back([&calls] { ++calls; });
    for (auto _ : state)
        for (auto& function : functions)
            function();
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * kScripts);
}
// Reported in microseconds like the coroutine benchmark, since one iteration of either covers
// 10000 items.
BENCHMARK(BM_StdFunctionCalls)->Unit(benchmark::kMicrosecond);
TAVIX_BENCHMARK_COMPARE("BM_CoroutinesStartAndFinish", "BM_StdFunctionCalls");
}  // namespace
