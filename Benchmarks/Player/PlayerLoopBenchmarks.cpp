// One frame of the player loop with every hook empty, and one over 10^4
// behaviours, beside a plain loop that makes the same 10^4 Update calls. The
// engine is started as the player starts it (no data, no graphics device) and
// taken down after the run.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Player/PlayerBenchmarkEngine.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Testing/TestClassIDs.h"
#include "ScriptInterface/ScriptingAPI/ScriptRuntimeStartup.h"

namespace
{
// Each benchmark first calls EnsurePlayerBenchmarkEngine, which does the startup once and returns
// at once on later calls. The two behaviour benchmarks then build a BehaviourScene and reach the
// same virtual Update by different routes: through PlayerLoop and the behaviour manager's list, or
// straight from an array of pointers. Both zero s_Updates just before timing and check it
// afterwards, so a run that skipped or repeated calls reports an error.
constexpr int kBehaviourCount = 10000;
int64_t s_Updates = 0;

// A behaviour whose Update counts; it joins the update list while enabled.
class BenchmarkBehaviour : public Behaviour
{
public:
    explicit BenchmarkBehaviour(MemLabelIdentifier label, ObjectCreationMode mode)
        : Behaviour(label, mode)
    {
    }
    int GetClassIDVirtual() const override { return kBenchmarkBehaviourClassID; }
    void Update() override { ++s_Updates; }
    void AddToManager() override { GetBehaviourManager().AddBehaviour(m_UpdateNode, 0); }
    void RemoveFromManager() override { GetBehaviourManager().RemoveBehaviour(m_UpdateNode); }

protected:
    ~BenchmarkBehaviour() override = default;

private:
    // Handed to both AddBehaviour and RemoveBehaviour, so a removal names the same entry the
    // insertion made.
    BehaviourListNode m_UpdateNode{this};
};

void RegisterBenchmarkBehaviour()
{
    RegisterClassInfo(kBenchmarkBehaviourClassID, ClassID(Behaviour), "BenchmarkBehaviour",
                      sizeof(BenchmarkBehaviour),
                      &ClassRegistrationDetail::ProduceObject<BenchmarkBehaviour>, false);
}

bool s_EngineStarted = false;
}  // namespace

void EnsurePlayerBenchmarkEngine()
{
    if (s_EngineStarted)
        return;
    // Set before the startup calls, so the cleanup below also runs if startup ends partway.
    s_EngineStarted = true;
    const char* const arguments[] = {"benchmark"};
    InitializeScriptRuntime(".", ".", 1, arguments);
    CreatePersistentManager();
    RegisterClass(kBenchmarkBehaviourClassID, &RegisterBenchmarkBehaviour, nullptr, nullptr,
                  nullptr);
    InitializeEngine();
    // Console messages raised while the graphics start go to a callback that prints nothing; the
    // null afterwards detaches it.
    SetConsolePrintCallback([](ConsoleKind, const char*, va_list) { return 0; });
    PlayerInitEngineGraphics();
    SetConsolePrintCallback(nullptr);
}

namespace
{
// Taken down before the runtime is.
InitCleanupRegistration s_Engine(
    nullptr,
    [](void*)
    {
        // Stays false when no benchmark in the run asked for the engine, and then there is nothing
        // to take down.
        if (s_EngineStarted)
            PlayerCleanup(true);
    },
    1000);

struct BehaviourScene
{
    std::vector<GameObject*> gameObjects;
    std::vector<Behaviour*> behaviours;

    BehaviourScene()
    {
        for (int i = 0; i < kBehaviourCount; ++i)
        {
            GameObject& gameObject = CreateGameObjectWithComponents("Behaviour", nullptr, 0);
            behaviours.push_back(static_cast<Behaviour*>(
                AddComponent(gameObject, kBenchmarkBehaviourClassID, nullptr)));
            gameObjects.push_back(&gameObject);
        }
    }
    // Destroying a game object takes its behaviour with it. Objects left behind would join the
    // next scene's frames, giving 20,000 updates instead of 10,000 and failing its check.
    ~BehaviourScene()
    {
        for (GameObject* gameObject : gameObjects)
            DestroyObjectImmediate(gameObject);
    }
};

void BM_PlayerLoop_EmptyFrame(benchmark::State& state)
{
    EnsurePlayerBenchmarkEngine();
    for (auto _ : state)
        PlayerLoop(false, true);
}
BENCHMARK(BM_PlayerLoop_EmptyFrame);

void BM_PlayerLoop_Behaviours(benchmark::State& state)
{
    EnsurePlayerBenchmarkEngine();
    BehaviourScene scene;
    PlayerLoop(false, true);  // the new behaviours join their lists
    // Zeroed after the warm-up frame, so that updates made in it stay out of the total.
    s_Updates = 0;
    for (auto _ : state)
        PlayerLoop(false, true);
    // 50 iterations must give 500,000 updates. The product is taken in 64 bits because it passes
    // the 32-bit range from 214,749 iterations on.
    if (s_Updates != int64_t(state.iterations()) * kBehaviourCount)
        state.SkipWithError("not every behaviour was updated once per frame");
}
BENCHMARK(BM_PlayerLoop_Behaviours);

void BM_PlainLoop_BehaviourUpdates(benchmark::State& state)
{
    EnsurePlayerBenchmarkEngine();
    BehaviourScene scene;
    // No warm-up frame is needed here, as the calls don't depend on the update list.
    s_Updates = 0;
    for (auto _ : state)
    {
        for (Behaviour* behaviour : scene.behaviours)
            behaviour->Update();
        // Makes the compiler store s_Updates on each pass instead of merging the increments of
        // several passes.
        benchmark::ClobberMemory();
    }
    if (s_Updates != int64_t(state.iterations()) * kBehaviourCount)
        state.SkipWithError("not every behaviour was updated once per loop");
}
BENCHMARK(BM_PlainLoop_BehaviourUpdates);

TAVIX_BENCHMARK_COMPARE("BM_PlayerLoop_Behaviours", "BM_PlainLoop_BehaviourUpdates");
}  // namespace
