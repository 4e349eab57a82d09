// The replay executable of a fuzz target:
//   <Name>Replay <folder>...              every file of the folders through the
//                                         entry point (seed corpus and crashers,
//                                         as an ordinary test)
//   <Name>Replay --write-seeds <folder>   writes the target's seeds there
//   <Name>Replay --check-seeds <folder>   fails unless the folder holds every
//                                         seed, byte for byte

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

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
}  // namespace

int main(int argc, char** argv)
{
    RuntimeInitialize();
    int result;
    if (argc == 3 && std::strcmp(argv[1], "--write-seeds") == 0)
        result = WriteSeeds(argv[2]);
    else if (argc == 3 && std::strcmp(argv[1], "--check-seeds") == 0)
        result = CheckSeeds(argv[2]);
    else
        result = Replay(argc - 1, argv + 1);
    RuntimeCleanup();
    return result;
}
