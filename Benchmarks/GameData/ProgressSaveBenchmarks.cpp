// The progress manager's save of a record with 500 level results (the record
// written as JSON, stored in the preferences and the preferences flushed to
// their file), beside writing the same JSON text to a file with plain C++
// streams. The save is durable (a temporary file synced to disk, renamed over
// the old one and the folder synced), so it is compared with streams that do
// the same durable write, and, for scale, with streams that only flush. A
// pause and resume of the application with nothing changed, beside the two
// durable saves they made before. The preferences go to a file of the
// benchmark's own, removed after.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"
#include "Game/Services/ProgressManager.h"
#include "Platform/Host/HostUserDefaults.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"

namespace
{
using namespace Game::Board;
using namespace Game::Data;
using namespace Game::Services;

constexpr int kResults = 500;

// A folder of its own for the benchmark's files, removed with them.
struct ScratchFolder
{
    ScratchFolder()
    {
        char pattern[] = "/tmp/tavix-progress-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~ScratchFolder()
    {
        for (const std::string& file : files)
            unlink(file.c_str());
        rmdir(path.c_str());
    }
    std::string File(const char* name)
    {
        files.push_back(path + "/" + name);
        return files.back();
    }
    std::string path;
    std::vector<std::string> files;
};

// The progress manager on a game object, holding a record with the results,
// its preferences kept in the scratch folder.
struct ProgressWorld
{
    ProgressWorld()
    {
        BuildScriptWorld();
        SingletonBehaviour<ProgressManager>::s_Quitting = false;
        prefs = folder.File("UserDefaults");
        folder.File("UserDefaults.new");
        HostDefaultsSetFile(prefs.c_str());
        const char* transform = "Transform";
        object = &CreateGameObjectWithComponents("Progress", &transform, 1);
        auto* behaviour = static_cast<MonoBehaviour*>(AddComponentWithoutChecks(
            *object, ClassID(MonoBehaviour), ProgressManager::GetScriptingClassStatic(), nullptr,
            nullptr));
        progress =
            static_cast<ProgressManager*>(static_cast<System::Object*>(behaviour->GetInstance()));
        auto* record = New<PlayerSaveRecord>();
        record->Initialise();
        for (int level = 1; level <= kResults; ++level)
        {
            auto* result = New<LevelResultRecord>();
            result->Level = level;
            result->LevelGroup = level / 20;
            result->BestScore = 7000.5f + level * 13;
            result->BestStars = level % 4;
            result->Attempts = 1 + level % 7;
            record->AddLevelResult(result);
        }
        progress->Record = record;
    }
    ~ProgressWorld()
    {
        progress->Record = nullptr;  // nothing stored on the way out
        DestroyObjectImmediate(object);
        SingletonBehaviour<ProgressManager>::s_Instance = nullptr;
        SingletonBehaviour<ProgressManager>::s_Quitting = false;
        HostDefaultsSetFile(nullptr);
    }
    ProgressWorld(const ProgressWorld&) = delete;
    ProgressWorld& operator=(const ProgressWorld&) = delete;

    ScratchFolder folder;
    std::string prefs;
    GameObject* object;
    ProgressManager* progress;
};

void BM_ProgressManager_Save(benchmark::State& state)
{
    ProgressWorld world;
    for (auto _ : state)
        world.progress->Save(false);
}

void BM_ProgressSave_Streams(benchmark::State& state)
{
    ProgressWorld world;
    const std::string text = world.progress->Record->ToJson(true)->ToUTF8();
    const std::string file = world.folder.File("record.json");
    for (auto _ : state)
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
    }
}

void SyncPath(const std::string& path, int flags)
{
    int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd >= 0)
    {
        fsync(fd);
        close(fd);
    }
}

// The same text written with streams to a temporary file, which is synced,
// renamed over the file, and the folder synced: the save's own durable steps.
void BM_ProgressSave_DurableStreams(benchmark::State& state)
{
    ProgressWorld world;
    const std::string text = world.progress->Record->ToJson(true)->ToUTF8();
    const std::string file = world.folder.File("record.json");
    const std::string temporary = world.folder.File("record.json.new");
    for (auto _ : state)
    {
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << text;
        }
        SyncPath(temporary, O_WRONLY);
        if (std::rename(temporary.c_str(), file.c_str()) != 0)
            state.SkipWithError("rename failed");
        SyncPath(world.folder.path, O_RDONLY | O_DIRECTORY);
    }
}

// A pause and a resume of the application, each saving the preferences'
// changes when nothing changed (the record stored once before), beside the
// durable write each did before.
template <bool (*save)()>
void PauseAndResume(benchmark::State& state)
{
    ProgressWorld world;
    world.progress->Save(false);
    for (auto _ : state)
        for (int step = 0; step < 2; ++step)
            if (!save())
                state.SkipWithError("save failed");
}

void BM_PauseResume_SaveChanges(benchmark::State& state)
{
    PauseAndResume<&HostDefaultsSynchronizeChanges>(state);
}

void BM_PauseResume_Save(benchmark::State& state)
{
    PauseAndResume<&HostDefaultsSynchronize>(state);
}
}  // namespace

BENCHMARK(BM_PauseResume_SaveChanges);
BENCHMARK(BM_PauseResume_Save);
TAVIX_BENCHMARK_COMPARE("BM_PauseResume_SaveChanges", "BM_PauseResume_Save");
BENCHMARK(BM_ProgressManager_Save);
BENCHMARK(BM_ProgressSave_DurableStreams);
BENCHMARK(BM_ProgressSave_Streams);
TAVIX_BENCHMARK_COMPARE("BM_ProgressManager_Save", "BM_ProgressSave_DurableStreams");
TAVIX_BENCHMARK_COMPARE("BM_ProgressManager_Save", "BM_ProgressSave_Streams");
