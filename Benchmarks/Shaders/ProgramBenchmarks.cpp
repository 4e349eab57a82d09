// A program's variant lookup when the requested keyword set is already cached,
// beside absl::flat_hash_map finds of the same 128-bit keys. Programs of 8, 64
// and 512 cached requests over 8 variants; keys are pseudo-random with bits in
// both words, looked up in a shuffled order.

#include <benchmark/benchmark.h>

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Shaders/PassRenderState.h"
#include "Runtime/Shaders/Program.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
using Shadron::Program;
using Shadron::SubProgram;

// Both benchmarks look up the same keys in the same order, because MakeKeys and the shuffle run
// from fixed seeds. The program side adds its variants, requests every key once to fill the cache,
// and only then times repeated requests. The hash map side is filled with the same requests
// beforehand, so its timed finds all hit.
const int kVariants = 8;

std::vector<ShaderKeywordSet> MakeKeys(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<ShaderKeywordSet> keys;
    while (keys.size() < count)
    {
        ShaderKeywordSet set;
        for (int bit = 0; bit < 128; ++bit)
            if (random() % 8 == 0)
                set.Enable(bit);
        // A repeated set is drawn again, so exactly count distinct keys come back; a duplicate
        // would leave fewer cached entries than the benchmark's argument says. Each bit is on with
        // a chance of 1 in 8, about 16 of 128 per key.
        if (std::find(keys.begin(), keys.end(), set) == keys.end())
            keys.push_back(set);
    }
    return keys;
}

std::pair<uint64_t, uint64_t> Words(const ShaderKeywordSet& set)
{
    return {set.GetWord(0), set.GetWord(1)};
}

// The current device while it lives; variants of a skipped text make no
// GPU program and log nothing.
struct DeviceScope
{
    // Members are built before this body runs, so the device is complete when it becomes current;
    // the destructor body likewise restores the previous one before the member is destroyed.
    DeviceScope() : previous(GetGfxDevicePtr()) { SetGfxDevice(&device); }
    ~DeviceScope() { SetGfxDevice(previous); }
    NullGfxDevice device;
    GfxDevice* previous;
};

void BM_ProgramCachedVariant(benchmark::State& state)
{
    DeviceScope scope;
    // Seed 7 here and 11 for the variants, so the requests are drawn independently of the
    // variants' own keyword sets.
    const std::vector<ShaderKeywordSet> requests = MakeKeys(size_t(state.range(0)), 7);
    Program* program = TAVIX_NEW(Program, kMemShader)(kVariants, Shadron::kProgramVertex);
    for (const ShaderKeywordSet& keys : MakeKeys(kVariants, 11))
    {
        SubProgram* variant = TAVIX_NEW(SubProgram, kMemShader)("vs_4_0", nullptr);
        variant->keywords = keys;
        program->AddSubProgram(variant);
    }
    ShaderKeywordSet chosen;
    int status = 0;
    for (const ShaderKeywordSet& keys : requests)
        program->GetSubProgram(keys, chosen, status);  // fills the cache

    std::vector<ShaderKeywordSet> order = requests;
    std::shuffle(order.begin(), order.end(), std::mt19937(3));
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(program->GetSubProgram(order[i], chosen, status));
        benchmark::DoNotOptimize(chosen);
        // Wraps by comparison, which keeps a division out of the timed loop: with 8 keys, 6 goes
        // to 7 and 7 to 0.
        i = i + 1 == order.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
    // Released under the label it was allocated with, while the scope's device is still current.
    program->Release(kMemShader);
}

void BM_AbslFlatHashMapFind(benchmark::State& state)
{
    const std::vector<ShaderKeywordSet> requests = MakeKeys(size_t(state.range(0)), 7);
    // Sized once and never resized, since the map stores the addresses of its elements; request 9
    // maps to element 1.
    std::vector<SubProgram*> variants(kVariants);  // stand-in answers, never read
    absl::flat_hash_map<std::pair<uint64_t, uint64_t>, SubProgram**> map;
    for (size_t k = 0; k < requests.size(); ++k)
        map.emplace(Words(requests[k]), &variants[k % kVariants]);

    std::vector<std::pair<uint64_t, uint64_t>> order;
    for (const ShaderKeywordSet& keys : requests)
        order.push_back(Words(keys));
    std::shuffle(order.begin(), order.end(), std::mt19937(3));
    size_t i = 0;
    for (auto _ : state)
    {
        // Dereferenced without an end check, because every key in the order was inserted above.
        auto it = map.find(order[i]);
        benchmark::DoNotOptimize(it->second);
        i = i + 1 == order.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(8)->Arg(64)->Arg(512);
}
}  // namespace

BENCHMARK(BM_ProgramCachedVariant)->Apply(Sizes);
BENCHMARK(BM_AbslFlatHashMapFind)->Apply(Sizes);
TAVIX_BENCHMARK_COMPARE("BM_ProgramCachedVariant/8", "BM_AbslFlatHashMapFind/8");
TAVIX_BENCHMARK_COMPARE("BM_ProgramCachedVariant/64", "BM_AbslFlatHashMapFind/64");
TAVIX_BENCHMARK_COMPARE("BM_ProgramCachedVariant/512", "BM_AbslFlatHashMapFind/512");
