// A level of 10^4 objects (5000 game objects with their transforms) loaded
// additively through the preload manager, stepped back to back as frames, beside
// the same file loaded synchronously on the main thread. Each iteration's time
// is the time to activation; the counters give the main thread's time per step
// (the largest and the mean) and the number of steps. The loaded objects are
// destroyed and the file closed outside the timing; the file is removed at the
// end of each benchmark.

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Player/PlayerBenchmarkEngine.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GameCode/LevelLoading.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Streaming/SceneLoadOperation.h"

namespace
{
constexpr int kGameObjects = 5000;
const char* const kTransform[] = {"Transform"};
using Clock = std::chrono::steady_clock;

// The level file in a folder of its own, removed with it.
struct LevelFile
{
    std::string folder;
    std::string path;

    LevelFile()
    {
        char pattern[] = "/tmp/tavix-scene-bench-XXXXXX";
        folder = mkdtemp(pattern);
        path = folder + "/level";
        SerializedFileContents contents{path, {}};
        dynamic_array<GameObject*> made(kMemTempAlloc);
        for (int i = 0; i < kGameObjects; ++i)
        {
            GameObject& gameObject = CreateGameObjectWithComponents("Bench", kTransform, 1);
            contents.objects.push_back({2 * i + 1, &gameObject});
            contents.objects.push_back({2 * i + 2, gameObject.GetTransform()});
            made.push_back(&gameObject);
        }
        WriteSerializedFiles(&contents, 1, false);
        for (GameObject* gameObject : made)
            DestroyObjectImmediate(gameObject);
    }
    ~LevelFile()
    {
        unlink(path.c_str());
        rmdir(folder.c_str());
    }

    // Destroys what a load made and closes the file.
    void Clear() const
    {
        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindAllDerivedObjects(ClassID(GameObject), &objects, false);
        for (Object* object : objects)
            DestroyObjectImmediate(object);
        GetPersistentManager().UnloadStream(path, true);
    }
};

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

void BM_SceneLoad_PreloadManager(benchmark::State& state)
{
    EnsurePlayerBenchmarkEngine();
    LevelFile level;
    double largest = 0.0, total = 0.0;
    int64_t steps = 0;
    for (auto _ : state)
    {
        LoadSceneOperation* operation =
            CreateLoadSceneOperation(level.path.c_str(), "", -1, kSceneLoadAdditive, false);
        while (!operation->IsDone())
        {
            const Clock::time_point start = Clock::now();
            GetPreloadManager().UpdatePreloadingSingleStep(0);
            const double spent = Milliseconds(Clock::now() - start);
            largest = std::max(largest, spent);
            total += spent;
            ++steps;
        }
        operation->Release();
        state.PauseTiming();
        level.Clear();
        state.ResumeTiming();
    }
    state.counters["main_ms_step_max"] = largest;
    state.counters["main_ms_step_mean"] = steps != 0 ? total / double(steps) : 0.0;
    state.counters["steps"] = double(steps) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kGameObjects);
}
BENCHMARK(BM_SceneLoad_PreloadManager)->Unit(benchmark::kMillisecond);

void BM_SceneLoad_Synchronous(benchmark::State& state)
{
    EnsurePlayerBenchmarkEngine();
    LevelFile level;
    double largest = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        const bool loaded = LoadSceneSynchronously(level.path.c_str(), "", -1, kSceneLoadAdditive);
        largest = std::max(largest, Milliseconds(Clock::now() - start));
        if (!loaded)
        {
            state.SkipWithError("the scene did not load");
            break;
        }
        state.PauseTiming();
        level.Clear();
        state.ResumeTiming();
    }
    state.counters["main_ms_step_max"] = largest;
    state.counters["main_ms_step_mean"] = largest;
    state.counters["steps"] = 1;
    state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kGameObjects);
}
BENCHMARK(BM_SceneLoad_Synchronous)->Unit(benchmark::kMillisecond);
TAVIX_BENCHMARK_COMPARE("BM_SceneLoad_PreloadManager", "BM_SceneLoad_Synchronous",
                        {"main_ms_step_max"});
}  // namespace
