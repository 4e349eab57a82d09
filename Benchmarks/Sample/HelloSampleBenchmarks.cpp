// The hello sample end to end: the player process from its start to its first
// frame presented (and, as a counter, from there to its exit) beside a process
// that starts and ends at once; and the sample's steady frames in this process,
// with what they allocate. The frames run on a clock
// that stands still, so game time moves the least step a frame (10 us) and the
// greeter's one-second wait, which would load the second scene, is never over:
// every frame, in every repetition, is a frame of the first scene.
// The sample's data is built into a temporary folder that is removed at the end.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gc.h>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/HeapAllocationCounter.h"
#include "Benchmarks/Sample/PlayerProcess.h"
#include "Classes/EntryPoints/FrontEndEntryPoints.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Game/Samples/HelloScripts.h"
#include "Platform/Host/HostFolders.h"
#include "Platform/Host/HostUserDefaults.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Scripting/Scripting.h"

namespace
{
namespace fs = std::filesystem;

// The folder of the built sample: <folder>/Data, plus the host's folders.
const fs::path& SampleFolder()
{
    static const fs::path folder = []
    {
        char pattern[] = "/tmp/tavix-hello-benchmark-XXXXXX";
        fs::path made = mkdtemp(pattern);
        BuildSample(TAVIX_HELLO_SAMPLE, (made / "Data").string());
        return made;
    }();
    return folder;
}

// From the player's start to its first frame presented: the second frame's
// first script line ("Greeter Update 2") comes right after that present, so the
// first frame's drawing is timed. Argument 0: Mesa's shader cache cold (an empty
// folder at every start); 1: warm (one folder, filled by an untimed start). The
// engine's own program binary cache is on in both, in the sample's caches
// folder. The shutdown that follows is not timed, but given as exit_ms: from
// that line to the process reaped.
void BM_HelloSample_StartToFirstFrame(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const bool warm = state.range(0) != 0;
    Clock::duration exiting{};
    const fs::path& folder = SampleFolder();
    const fs::path mesaCache = folder / (warm ? "MesaCacheWarm" : "MesaCacheCold");
    ScopedEnvironment cacheOn("MESA_SHADER_CACHE_DISABLE", nullptr);
    ScopedEnvironment cacheFolder("MESA_SHADER_CACHE_DIR", mesaCache.c_str());
    const std::vector<std::string> arguments = {TAVIX_PLAYER, "--headless",
                                                "--frames",   "2",
                                                "--bundle",   folder.string(),
                                                "--library",  (folder / "Library").string(),
                                                "--caches",   (folder / "Caches").string(),
                                                "--prefs",    (folder / "prefs").string()};
    auto play = [&](bool timed)
    {
        int output = -1;
        pid_t pid = Spawn(arguments, &output);
        bool framed = pid > 0 && ReadUntilLine(output, "Greeter Update 2");
        if (timed)
            state.PauseTiming();
        Clock::time_point framedAt = Clock::now();
        bool finished = pid > 0 && Finish(pid, output);
        if (timed)
            exiting += Clock::now() - framedAt;
        return framed && finished;
    };
    // The engine's binary cache is filled before either run; Mesa's only for warm.
    bool played = play(false);
    for (auto _ : state)
    {
        if (!warm)
        {
            state.PauseTiming();
            fs::remove_all(mesaCache);
            state.ResumeTiming();
        }
        played = played && play(true);
        state.ResumeTiming();
        if (!played)
        {
            state.SkipWithError("the player did not present its first frame");
            break;
        }
    }
    fs::remove_all(mesaCache);
    state.counters["exit_ms"] =
        benchmark::Counter(std::chrono::duration<double, std::milli>(exiting).count(),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HelloSample_StartToFirstFrame)
    ->ArgName("warm_mesa_cache")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor of any process: start, exit, reap.
void BM_Process_StartAndExit(benchmark::State& state)
{
    const std::vector<std::string> arguments = {"/bin/true"};
    for (auto _ : state)
    {
        int output = -1;
        pid_t pid = Spawn(arguments, &output);
        if (pid <= 0 || !Finish(pid, output))
        {
            state.SkipWithError("/bin/true did not run");
            break;
        }
    }
}
BENCHMARK(BM_Process_StartAndExit)->Unit(benchmark::kMillisecond)->UseRealTime();

TAVIX_BENCHMARK_COMPARE("BM_HelloSample_StartToFirstFrame/warm_mesa_cache:0/real_time",
                        "BM_Process_StartAndExit/real_time");
TAVIX_BENCHMARK_COMPARE("BM_HelloSample_StartToFirstFrame/warm_mesa_cache:1/real_time",
                        "BM_Process_StartAndExit/real_time");

// The sample started in this process as the player starts it (null graphics
// device), on the still clock, once; taken down before the runtime is.
bool s_EngineStarted = false;

double StillClock()
{
    return 1.0;
}

void EnsureEngine()
{
    if (s_EngineStarted)
        return;
    s_EngineStarted = true;
    const fs::path& folder = SampleFolder();
    HostSetFolder(kHostLibraryFolder, (folder / "Library").c_str());
    HostDefaultsSetFile((folder / "prefs").c_str());
    SetConsolePrintCallback([](ConsoleKind, const char*, va_list) { return 0; });
    SetGfxDeviceFactory(&CreateNullGfxDeviceFor);
    TimeManager::SetRealClock(&StillClock);
    InitApplicationNoGraphics(folder.c_str());
    InitApplicationGraphics();
    StartFirstLevel();
}

InitCleanupRegistration s_Engine(
    nullptr,
    [](void*)
    {
        if (s_EngineStarted)
            PlayerCleanup(true);
        TimeManager::SetRealClock(nullptr);
        SetConsolePrintCallback(nullptr);
        HostDefaultsSetFile(nullptr);
        HostSetFolder(kHostLibraryFolder, nullptr);
        if (s_EngineStarted || !SampleFolder().empty())
            fs::remove_all(SampleFolder());
    },
    1000);

// The sample's script components of the running scene.
std::vector<Game::Samples::Greeter*> Greeters()
{
    std::vector<Game::Samples::Greeter*> greeters;
    dynamic_array<Object*, alignof(Object*)> behaviours(kMemTempAlloc);
    Object::FindAllDerivedObjects(ClassID(MonoBehaviour), &behaviours, false);
    ScriptingClassPtr greeterClass = Game::Samples::Greeter::s_ScriptingRegistration.klass;
    for (Object* object : behaviours)
        if (MonoBehaviour* script = MonoBehaviour::FromObject(object))
            if (ScriptingObjectPtr instance = script->GetInstance())
                if (ScriptingObjectGetClass(instance) == greeterClass)
                    greeters.push_back(static_cast<Game::Samples::Greeter*>(instance));
    return greeters;
}

int64_t GreeterUpdates()
{
    int64_t updates = 0;
    for (Game::Samples::Greeter* greeter : Greeters())
        updates += greeter->updates;
    return updates;
}

// A steady frame of the first scene. No hand-written loop does a frame's own
// work, so the figure stands alone; the counters give what a steady frame
// allocates (the goal is none): managed bytes and the heap allocations of the
// frame's own thread (the sound library's device thread is left out).
void BM_HelloSample_Frame(benchmark::State& state)
{
    EnsureEngine();
    std::vector<Game::Samples::Greeter*> greeters = Greeters();
    if (greeters.empty())
        state.SkipWithError("no greeter in the running scene");
    int64_t updatesBefore = GreeterUpdates();
    for (auto _ : state)
        PlayerLoop(false, true);
    constexpr int kMeasured = 100;
    const size_t managedBefore = GC_get_total_bytes();
    CountedHeapAllocations() = 0;
    SetCountingHeapAllocations(true, HeapCountScope::CallingThread);
    for (int i = 0; i < kMeasured; ++i)
        PlayerLoop(false, true);
    SetCountingHeapAllocations(false);
    const size_t managedAfter = GC_get_total_bytes();
    if (Greeters() != greeters)
        state.SkipWithError("the running scene changed during the run");
    state.counters["script_updates_per_frame"] =
        double(GreeterUpdates() - updatesBefore) / double(state.iterations() + kMeasured);
    state.counters["managed_bytes_per_frame"] = double(managedAfter - managedBefore) / kMeasured;
    state.counters["heap_allocations_per_frame"] = double(CountedHeapAllocations()) / kMeasured;
}
BENCHMARK(BM_HelloSample_Frame)->Iterations(1000)->Unit(benchmark::kMicrosecond);
}  // namespace
