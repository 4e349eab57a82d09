// Objects: creation from class ID with an instance ID in the object map, and
// destruction, beside plain new/delete (and new/delete with a
// std::unordered_map doing the bookkeeping); instance-ID lookups beside a
// std::unordered_map holding the same IDs. 10^5 objects per iteration.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/EditorExtension.h"

namespace
{
// Each creation benchmark makes this many objects before it destroys the first, so the allocator
// and any map hold all of them at the peak. The lookup benchmarks keep one set alive for the whole
// run and time only the searches.
constexpr int kObjectCount = 100000;

// A plain polymorphic record of Object's size.
struct PlainObject
{
    // The virtual destructor gives the record a vtable pointer, as a polymorphic class has.
    virtual ~PlainObject() = default;
    int instanceID = 0;
    uint32_t flags = 0;
    void* events = nullptr;
    uint32_t handle = 0;
    void* wrapper = nullptr;
};
// Equal sizes mean equal allocation requests, so the comparison shows the cost of the bookkeeping.
// With 8-byte pointers and usual alignment the record takes 40 bytes: 8 + 4 + 4 + 8 + 4, 4 of
// padding, and 8.
static_assert(sizeof(PlainObject) == sizeof(Object));

void BM_CreateAndDestroyObjects(benchmark::State& state)
{
    EnsureClassesRegistered();
    std::vector<Object*> objects(kObjectCount);
    for (auto _ : state)
    {
        for (Object*& o : objects)
            o = CreateObjectFromClassID(ClassID(EditorExtension), 0, kMemBaseObject,
                                        kCreateObjectDefault);
        for (Object* o : objects)
            DestroySingleObject(o);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
}

void BM_PlainNewDelete(benchmark::State& state)
{
    std::vector<PlainObject*> objects(kObjectCount);
    for (auto _ : state)
    {
        for (PlainObject*& o : objects)
            o = new PlainObject;
        // Makes the compiler treat the written objects as observed, so it can't drop the stores or
        // fold each new into its delete.
        benchmark::ClobberMemory();
        for (PlainObject* o : objects)
            delete o;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
}

void BM_NewDeleteWithUnorderedMap(benchmark::State& state)
{
    std::vector<PlainObject*> objects(kObjectCount);
    std::unordered_map<int, PlainObject*> map;
    // The reserve is below the 100,000 entries, so the map may grow while it is first filled.
    // Erasing doesn't shrink the bucket array, so later iterations reuse it.
    map.reserve(65536);
    int nextID = -10;
    for (auto _ : state)
    {
        for (PlainObject*& o : objects)
        {
            o = new PlainObject;
            // The ID is lowered before it is stored: the first is -12, the next -14. The counter
            // isn't reset between iterations, so keys aren't reused.
            o->instanceID = nextID -= 2;
            map.emplace(o->instanceID, o);
        }
        for (PlainObject* o : objects)
        {
            // The entry goes first, because the ID is read from the object that the next line
            // frees.
            map.erase(o->instanceID);
            delete o;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
}

// The IDs of kObjectCount live objects, in a shuffled order.
struct LiveObjects
{
    LiveObjects()
    {
        EnsureClassesRegistered();
        for (int i = 0; i < kObjectCount; ++i)
        {
            Object* o = CreateObjectFromClassID(ClassID(EditorExtension), 0, kMemBaseObject,
                                                kCreateObjectDefault);
            objects.push_back(o);
            ids.push_back(o->GetInstanceID());
            map.emplace(o->GetInstanceID(), o);
        }
        // Only the IDs are shuffled, so the lookups don't follow the order of creation. The fixed
        // seed gives each run the same permutation.
        std::shuffle(ids.begin(), ids.end(), std::mt19937(1));
    }
    ~LiveObjects()
    {
        // Destroying the objects here keeps one benchmark's set from staying alive into the next.
        for (Object* o : objects)
            DestroySingleObject(o);
    }
    std::vector<Object*> objects;
    std::vector<int> ids;
    std::unordered_map<int, Object*> map;
};

void BM_LookupInstanceIDs(benchmark::State& state)
{
    LiveObjects live;
    for (auto _ : state)
        for (int id : live.ids)
            benchmark::DoNotOptimize(Object::IDToPointer(id));
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
}

void BM_LookupInstanceIDsThreadSafe(benchmark::State& state)
{
    LiveObjects live;
    // Same IDs and same order of access as the plain lookup, so the two differ only in the
    // function called.
    for (auto _ : state)
        for (int id : live.ids)
            benchmark::DoNotOptimize(InstanceIDToObjectThreadSafe(id, kInstanceIDLookupThreadSafe));
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
}

void BM_LookupUnorderedMap(benchmark::State& state)
{
    LiveObjects live;
    for (auto _ : state)
        for (int id : live.ids)
            benchmark::DoNotOptimize(live.map.find(id));
    state.SetItemsProcessed(int64_t(state.iterations()) * kObjectCount);
}
}  // namespace

BENCHMARK(BM_CreateAndDestroyObjects);
BENCHMARK(BM_PlainNewDelete);
BENCHMARK(BM_NewDeleteWithUnorderedMap);
BENCHMARK(BM_LookupInstanceIDs);
BENCHMARK(BM_LookupInstanceIDsThreadSafe);
BENCHMARK(BM_LookupUnorderedMap);
