// The game sample in the player process, headless on the default 640 x 960
// screen and the virtual clock (so every run plays the same frames), beside
// the board sample (a board of sprites alone) and the level sample (the game's
// board alone), each on the same screen: the start of a later launch to the
// first frame of the map (frame 24, where the start-up scene has handed over),
// beside each sample's start to its first frame; and a steady frame of level 1
// (the board settled under the in-level screen, the head-up texts and their
// canvases, frames 500 to 800 of play.txt's run), beside a steady frame of
// each sample's board (frames 100 to 400). A steady frame is the difference of
// two runs that end that many frames apart, divided by the frames, so that
// start-up and shutdown drop out. The samples are built into a temporary
// folder, with Mesa's shader cache, removed at the end.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Sample/PlayerProcess.h"

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A temporary folder holding a bundle of each sample, removed at exit.
class SampleBundles
{
public:
    SampleBundles()
    {
        char pattern[] = "/tmp/tavix-game-benchmark-XXXXXX";
        m_Folder = mkdtemp(pattern);
        Build(TAVIX_GAME_SAMPLE, "Game");
        Build(TAVIX_LEVEL_SAMPLE, "Level");
        Build(TAVIX_BOARD_SAMPLE, "Board");
    }
    ~SampleBundles() { fs::remove_all(m_Folder); }
    SampleBundles(const SampleBundles&) = delete;
    SampleBundles& operator=(const SampleBundles&) = delete;

    const fs::path& Folder() const { return m_Folder; }

private:
    void Build(const char* description, const char* bundle)
    {
        BuildSample(description, (m_Folder / bundle / "Data").string());
    }

    fs::path m_Folder;
};

const SampleBundles& Bundles()
{
    static const SampleBundles bundles;
    return bundles;
}

// The player on a bundle for the frames, from a later launch's preferences
// (written afresh, so that every run starts alike) with the input script; the
// seconds from its start to its exit, or a negative number when it failed.
double PlaySeconds(const char* bundle, int frames, const char* input = nullptr,
                   const std::vector<std::string>& more = {})
{
    const fs::path& folder = Bundles().Folder();
    std::ofstream(folder / "prefs") << "s\tBirthDate\t01/01/2006 00:00:00\ni\tFirstLaunch\t1\n";
    std::vector<std::string> arguments = {TAVIX_PLAYER,  "--headless",
                                          "--frames",    std::to_string(frames),
                                          "--bundle",    (folder / bundle).string(),
                                          "--library",   (folder / "Library").string(),
                                          "--caches",    (folder / "Caches").string(),
                                          "--documents", (folder / "Documents").string(),
                                          "--prefs",     (folder / "prefs").string()};
    if (input != nullptr)
        arguments.insert(arguments.end(), {"--input", input});
    arguments.insert(arguments.end(), more.begin(), more.end());
    const Clock::time_point start = Clock::now();
    int output = -1;
    const pid_t pid = Spawn(arguments, &output);
    const bool finished = pid > 0 && Finish(pid, output);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return finished ? seconds : -1.0;
}

// Mesa's shader cache in the temporary folder, warmed by an untimed run.
class WarmShaderCache
{
public:
    explicit WarmShaderCache(const char* bundle)
        : m_On("MESA_SHADER_CACHE_DISABLE", nullptr),
          m_Folder("MESA_SHADER_CACHE_DIR", (Bundles().Folder() / "MesaCache").c_str())
    {
        PlaySeconds(bundle, 2);
    }

private:
    ScopedEnvironment m_On;
    ScopedEnvironment m_Folder;
};

// The player from its start to the end of the frame given by the argument.
void StartToFrame(benchmark::State& state, const char* bundle)
{
    WarmShaderCache cache(bundle);
    for (auto _ : state)
        if (PlaySeconds(bundle, int(state.range(0))) < 0.0)
        {
            state.SkipWithError("the player did not run its frames");
            break;
        }
}

void BM_GameSample_StartToFirstMapFrame(benchmark::State& state)
{
    StartToFrame(state, "Game");
}
BENCHMARK(BM_GameSample_StartToFirstMapFrame)
    ->ArgName("frames")
    ->Arg(24)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LevelSample_StartToFirstFrame(benchmark::State& state)
{
    StartToFrame(state, "Level");
}
BENCHMARK(BM_LevelSample_StartToFirstFrame)
    ->ArgName("frames")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_BoardSample_StartToFirstFrame(benchmark::State& state)
{
    StartToFrame(state, "Board");
}
BENCHMARK(BM_BoardSample_StartToFirstFrame)
    ->ArgName("frames")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

TAVIX_BENCHMARK_COMPARE("BM_GameSample_StartToFirstMapFrame/frames:24/real_time",
                        "BM_BoardSample_StartToFirstFrame/frames:1/real_time");
TAVIX_BENCHMARK_COMPARE("BM_GameSample_StartToFirstMapFrame/frames:24/real_time",
                        "BM_LevelSample_StartToFirstFrame/frames:1/real_time");

// A steady frame: a run to the first frame given and one 300 frames longer.
void SteadyFrame(benchmark::State& state, const char* bundle, int from, const char* input)
{
    constexpr int kFrames = 300;
    WarmShaderCache cache(bundle);
    for (auto _ : state)
    {
        const double shorter = PlaySeconds(bundle, from, input);
        const double longer = PlaySeconds(bundle, from + kFrames, input);
        if (shorter < 0.0 || longer < 0.0)
        {
            state.SkipWithError("the player did not run its frames");
            break;
        }
        state.SetIterationTime((longer - shorter) / kFrames);
    }
}

void BM_GameSample_LevelFrame(benchmark::State& state)
{
    SteadyFrame(state, "Game", 500, TAVIX_GAME_SAMPLE_PLAY);
}
BENCHMARK(BM_GameSample_LevelFrame)->Iterations(3)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_LevelSample_Frame(benchmark::State& state)
{
    SteadyFrame(state, "Level", 100, nullptr);
}
BENCHMARK(BM_LevelSample_Frame)->Iterations(3)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_BoardSample_Frame(benchmark::State& state)
{
    SteadyFrame(state, "Board", 100, nullptr);
}
BENCHMARK(BM_BoardSample_Frame)->Iterations(3)->Unit(benchmark::kMicrosecond)->UseManualTime();

// What 100 frames allocate in every thread of the player (--gl none, so that
// the drawing is the engine's alone): a run to the first frame and one 100
// frames longer, each counting from its start to its exit, differ by those
// frames' heap allocations (malloc, calloc, realloc, aligned) and managed
// bytes, the virtual clock playing the same frames in both. Idle: level 1 of
// the game settled (frames 500 to 600 of play.txt's run), and the level
// sample's board settled (frames 100 to 200). Cascade: the level sample's drag
// at frame 70 (drag.txt), its four pieces cleared and the pieces above falling
// (frames 65 to 165). The goal for an idle frame is no heap allocation.
struct ProcessAllocations
{
    double heap = 0.0;
    double managedBytes = 0.0;
};

bool CountAllocations(const char* bundle, int frames, const char* input, const char* size,
                      ProcessAllocations& counts)
{
    const fs::path file = Bundles().Folder() / "allocation-counts";
    fs::remove(file);
    {
        ScopedEnvironment preload("LD_PRELOAD", TAVIX_ALLOCATION_COUNT_PRELOAD);
        ScopedEnvironment counts("TAVIX_ALLOCATION_COUNTS", file.c_str());
        std::vector<std::string> more = {"--gl", "none"};
        if (size != nullptr)
            more.insert(more.end(), {"--size", size});
        if (PlaySeconds(bundle, frames, input, more) < 0.0)
            return false;
    }
    std::ifstream in(file);
    return bool(in >> counts.heap >> counts.managedBytes);
}

void FrameAllocations(benchmark::State& state, const char* bundle, int from, const char* input,
                      const char* size)
{
    constexpr int kFrames = 100;
    ProcessAllocations shorter;
    ProcessAllocations longer;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        if (!CountAllocations(bundle, from, input, size, shorter) ||
            !CountAllocations(bundle, from + kFrames, input, size, longer))
        {
            state.SkipWithError("the player did not run its frames or left no counts");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["heap_allocations_100_frames"] = longer.heap - shorter.heap;
    state.counters["heap_allocations_per_frame"] = (longer.heap - shorter.heap) / kFrames;
    state.counters["managed_bytes_per_frame"] =
        (longer.managedBytes - shorter.managedBytes) / kFrames;
}

void BM_GameSample_LevelIdleFrameAllocations(benchmark::State& state)
{
    FrameAllocations(state, "Game", 500, TAVIX_GAME_SAMPLE_PLAY, nullptr);
}
BENCHMARK(BM_GameSample_LevelIdleFrameAllocations)->Iterations(1)->UseManualTime();

void BM_LevelSample_IdleFrameAllocations(benchmark::State& state)
{
    FrameAllocations(state, "Level", 100, nullptr, "256x256");
}
BENCHMARK(BM_LevelSample_IdleFrameAllocations)->Iterations(1)->UseManualTime();

void BM_LevelSample_CascadeFrameAllocations(benchmark::State& state)
{
    FrameAllocations(state, "Level", 65, TAVIX_LEVEL_SAMPLE_DRAG, "256x256");
}
BENCHMARK(BM_LevelSample_CascadeFrameAllocations)->Iterations(1)->UseManualTime();

TAVIX_BENCHMARK_COMPARE("BM_GameSample_LevelFrame/iterations:3/manual_time",
                        "BM_BoardSample_Frame/iterations:3/manual_time");
TAVIX_BENCHMARK_COMPARE("BM_GameSample_LevelFrame/iterations:3/manual_time",
                        "BM_LevelSample_Frame/iterations:3/manual_time");
}  // namespace
