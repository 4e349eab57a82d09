// Unloading unused assets: 10^4 unreferenced assets per operation, beside 10^3
// scene components that each keep one more asset, collected by
// UnloadUnusedAssets (with the batch-delete thread stopped: everything freed in
// the call; running: freed on the thread). Beside it, a plain mark-and-sweep of
// the same object graph over a std::unordered_map that deletes the same number
// of heap objects. Creating the assets is not timed.

#include <benchmark/benchmark.h>

#include <cstdarg>
#include <unordered_map>
#include <vector>

#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GameCode/UnloadUnusedAssets.h"
#include "Runtime/ObjectModel/BatchDelete.h"
#include "Runtime/ObjectModel/EditorExtension.h"

namespace
{
// Both benchmarks first build a kept graph of 1,000 roots that each refer to one asset. Every
// iteration then adds 10,000 unreferenced objects with the clock paused and times their
// collection. The collection removes what was added, so each iteration starts again from the same
// 2,000 objects. The kept objects are destroyed by hand after the loop.
constexpr int kUnusedCount = 10000;
constexpr int kKeptCount = 1000;

// Swallows console output while the benchmark runs, so that printing does not weigh on the times.
int SilentConsole(ConsoleKind, const char*, va_list)
{
    return 0;
}

Object* NewAsset()
{
    return CreateObjectFromClassID(ClassID(EditorExtension), 0, kMemBaseObject,
                                   kCreateObjectDefault);
}

void BM_UnloadUnusedAssets(benchmark::State& state)
{
    EnsureClassesRegistered();
    const bool thread = state.range(0) != 0;
    if (thread)
        StartBatchDeleteThread();
    SetConsolePrintCallback(&SilentConsole);
    std::vector<Object*> parts(kKeptCount);
    for (Object*& part : parts)
    {
        part =
            CreateObjectFromClassID(kBenchmarkPartClassID, 0, kMemBaseObject, kCreateObjectDefault);
        // This reference is what keeps the asset from being unloaded.
        static_cast<BenchmarkPart*>(part)->asset = NewAsset();
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        // The returned pointers are dropped on purpose: with no reference left, these assets are
        // the ones to collect.
        for (int i = 0; i < kUnusedCount; ++i)
            NewAsset();
        state.ResumeTiming();
        UnloadUnusedAssets(false);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kUnusedCount);
    for (Object* part : parts)
    {
        // The asset goes first, because its pointer is read from the part.
        DestroySingleObject(static_cast<BenchmarkPart*>(part)->asset);
        DestroySingleObject(part);
    }
    SetConsolePrintCallback(nullptr);
    if (thread)
        StopBatchDeleteThread();
}

// The same graph as plain heap records in an id -> record map.
struct PlainAsset
{
    virtual ~PlainAsset() = default;
    int instanceID = 0;
    bool root = false;
    bool marked = false;
    int reference = 0;
};

void BM_PlainMarkAndSweepUnorderedMap(benchmark::State& state)
{
    std::unordered_map<int, PlainAsset*> objects;
    int nextID = -10;
    // Adds a record and returns its ID. IDs step down by 2 from -12, so 0 is never used and can
    // mean no reference.
    auto add = [&](bool root, int reference)
    {
        auto* asset = new PlainAsset;
        asset->instanceID = nextID -= 2;
        asset->root = root;
        asset->reference = reference;
        objects.emplace(asset->instanceID, asset);
        return asset->instanceID;
    };
    // The inner call runs first: the asset gets -12, then its root gets -14 and refers to -12.
    for (int i = 0; i < kKeptCount; ++i)
        add(true, add(false, 0));
    std::vector<PlainAsset*> stack;
    std::vector<int> unused;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < kUnusedCount; ++i)
            add(false, 0);
        state.ResumeTiming();
        for (auto& [id, asset] : objects)
        {
            // Overwrites the marks left by the previous iteration, so no separate clearing pass is
            // needed.
            asset->marked = asset->root;
            if (asset->root)
                stack.push_back(asset);
        }
        while (!stack.empty())
        {
            PlainAsset* asset = stack.back();
            stack.pop_back();
            auto found = objects.find(asset->reference);
            // A reference of 0 finds nothing. The mark test keeps a record from being pushed twice
            // and would also end a cycle.
            if (found != objects.end() && !found->second->marked)
            {
                found->second->marked = true;
                stack.push_back(found->second);
            }
        }
        unused.clear();
        // The IDs are gathered first, because erasing inside this loop would invalidate its
        // iterator.
        for (auto& [id, asset] : objects)
            if (!asset->marked)
                unused.push_back(id);
        for (int id : unused)
        {
            auto found = objects.find(id);
            delete found->second;
            objects.erase(found);
        }
        benchmark::DoNotOptimize(objects.size());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kUnusedCount);
    // Frees the 2,000 records that survive each sweep.
    for (auto& [id, asset] : objects)
        delete asset;
}
}  // namespace

BENCHMARK(BM_UnloadUnusedAssets)->ArgName("thread")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainMarkAndSweepUnorderedMap)->Unit(benchmark::kMicrosecond);
