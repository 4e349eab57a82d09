// The replay executable of a fuzz target:
//   <Name>Replay <folder>...              every file of the folders through the
//                                         entry point (seed corpus and crashers,
//                                         as an ordinary test)
//   <Name>Replay --write-seeds <folder>   writes the target's seeds there
//   <Name>Replay --check-seeds <folder>   fails unless the folder holds every
//                                         seed, byte for byte
// Each run fails too when a thread of the target is still running after the
// runtime's clean-up: it would outlive the statics it uses while the process
// exits.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "Fuzz/FuzzSeeds.h"
#include "Runtime/GameCode/RuntimeInitialize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{
std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

int Replay(int count, char** folders)
{
    size_t replayed = 0;
    for (int i = 0; i < count; ++i)
    {
        std::error_code error;
        if (!std::filesystem::is_directory(folders[i], error))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(folders[i]))
        {
            if (!entry.is_regular_file())
                continue;
            std::vector<uint8_t> bytes = ReadFile(entry.path());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++replayed;
        }
    }
    std::printf("replayed %zu inputs\n", replayed);
    // A target without seeds tests nothing: treat a missing corpus as a failure.
    return replayed > 0 ? 0 : 1;
}

int WriteSeeds(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const FuzzSeeds seeds = MakeFuzzSeeds();
    for (const FuzzSeed& seed : seeds)
    {
        std::ofstream out(folder / seed.name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()),
                  std::streamsize(seed.bytes.size()));
        if (!out)
        {
            std::fprintf(stderr, "could not write %s\n", (folder / seed.name).c_str());
            return 1;
        }
    }
    std::printf("wrote %zu seeds to %s\n", seeds.size(), folder.c_str());
    return 0;
}

int CheckSeeds(const std::filesystem::path& folder)
{
    const FuzzSeeds seeds = MakeFuzzSeeds();
    int stale = 0;
    for (const FuzzSeed& seed : seeds)
    {
        std::error_code error;
        const char* problem = nullptr;
        if (!std::filesystem::is_regular_file(folder / seed.name, error))
            problem = "is missing";
        else if (ReadFile(folder / seed.name) != seed.bytes)
            problem = "differs from what the generator makes";
        if (problem != nullptr)
        {
            std::fprintf(stderr, "seed %s %s\n", seed.name.c_str(), problem);
            ++stale;
        }
    }
    if (stale != 0)
        std::fprintf(stderr, "write the seeds again with --write-seeds %s\n", folder.c_str());
    else
        std::printf("%zu seeds as generated\n", seeds.size());
    return seeds.empty() || stale != 0 ? 1 : 0;
}

int ThreadCount()
{
    int threads = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/task"))
        ++threads;
    return threads;
}

// The process's threads before the runtime starts, once a thread has been
// started, joined and has left the task list: a helper thread that a runtime
// starts with the process's first thread (the thread sanitizer does) is counted
// here, not as the target's. So would a thread that a static constructor of
// ours started before main: none does, and such a thread is not checked.
int ThreadsAtStart()
{
    pid_t first = 0;
    std::thread([&first] { first = gettid(); }).join();
    const std::filesystem::path task = "/proc/self/task/" + std::to_string(first);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::error_code error;
    while (std::filesystem::exists(task, error) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return ThreadCount();
}

// The process's threads once no more than `most` are left, or after 30 s. A
// joined thread leaves the task list a moment after its join returns.
int ThreadsAtExit(int most)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int threads = ThreadCount();
    while (threads > most && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        threads = ThreadCount();
    }
    return threads;
}
}  // namespace

int main(int argc, char** argv)
{
    const int threadsAtStart = ThreadsAtStart();
    RuntimeInitialize();
    int result;
    if (argc == 3 && std::strcmp(argv[1], "--write-seeds") == 0)
        result = WriteSeeds(argv[2]);
    else if (argc == 3 && std::strcmp(argv[1], "--check-seeds") == 0)
        result = CheckSeeds(argv[2]);
    else
        result = Replay(argc - 1, argv + 1);
    RuntimeCleanup();
    if (const int threads = ThreadsAtExit(threadsAtStart); threads > threadsAtStart)
    {
        std::fprintf(stderr, "%d threads still run after the clean-up:", threads - threadsAtStart);
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        {
            std::ifstream comm(task.path() / "comm");
            std::string name;
            std::getline(comm, name);
            std::fprintf(stderr, " %s", name.c_str());
        }
        std::fprintf(stderr, "\n");
        return 1;
    }
    return result;
}
