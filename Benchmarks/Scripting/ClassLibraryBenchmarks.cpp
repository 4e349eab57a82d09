// The class library's containers beside the C++ library's, in one run:
// - a dictionary of 1024 integer keys filled anew, and every key looked up,
//   beside std::unordered_map doing the same;
// - a list of 1024 integers sorted with a comparison delegate beside
//   std::stable_sort with a plain comparison function.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"

namespace
{
using System::Collections::Generic::Dictionary;
using System::Collections::Generic::List;

constexpr int32_t kCount = 1024;

// Scattered keys, the same in every benchmark.
const std::vector<int32_t>& Keys()
{
    // Made on the first call and kept for the whole run. The fixed seed gives the same sequence
    // each time, so both sides of a comparison work on equal data.
    static const std::vector<int32_t> keys = []
    {
        std::vector<int32_t> k(kCount);
        std::mt19937 random(11);
        // The generator gives unsigned 32-bit values, so the cast makes those from 2147483648 up
        // negative: 4294967295 becomes -1. The keys therefore span the full int32_t range.
        for (int32_t& key : k)
            key = static_cast<int32_t>(random());
        return k;
    }();
    return keys;
}

void BM_DictionaryFill(benchmark::State& state)
{
    for (auto _ : state)
    {
        // A new dictionary without a given capacity for each pass, so its growth is part of the
        // time. The old ones are left to the collector.
        auto* map = New<Dictionary<int32_t, int32_t>>();
        for (int32_t key : Keys())
            map->set_Item(key, key);
        benchmark::DoNotOptimize(map);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    // Clears the dictionaries of this run, so that their garbage does not weigh on the next
    // benchmark.
    ScriptRuntimeCollect();
}
BENCHMARK(BM_DictionaryFill);

void BM_UnorderedMapFill(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Built and destroyed inside the loop, so freeing the map is timed as well as filling it.
        std::unordered_map<int32_t, int32_t> map;
        for (int32_t key : Keys())
            map[key] = key;
        benchmark::DoNotOptimize(map);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_UnorderedMapFill);

void BM_DictionaryLookup(benchmark::State& state)
{
    auto* map = New<Dictionary<int32_t, int32_t>>();
    for (int32_t key : Keys())
        map->set_Item(key, key);
    for (auto _ : state)
    {
        // The sum needs 64 bits: 1024 keys near 2^31 can add up to about 2^41.
        int64_t sum = 0;
        for (int32_t key : Keys())
            sum += map->get_Item(key);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    ScriptRuntimeCollect();
}
BENCHMARK(BM_DictionaryLookup);

void BM_UnorderedMapLookup(benchmark::State& state)
{
    std::unordered_map<int32_t, int32_t> map;
    for (int32_t key : Keys())
        map[key] = key;
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (int32_t key : Keys())
            sum += map.at(key);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_UnorderedMapLookup);

int32_t Ascending(int32_t a, int32_t b)
{
    // Compares instead of subtracting, because the keys span the whole range: 2000000000 minus
    // -2000000000 would overflow int32_t. For (3, 5) the result is -1, for (5, 3) it is 1 and for
    // (4, 4) it is 0.
    return a < b ? -1 : a > b ? 1 : 0;
}

void BM_ListSortComparison(benchmark::State& state)
{
    // The argument only reserves room. The Add calls make the elements that set_Item later
    // overwrites by index.
    auto* list = New<List<int32_t>>(kCount);
    for (int32_t key : Keys())
        list->Add(key);
    // One delegate serves all passes, so its allocation is not timed.
    auto* comparison = System::Comparison<int32_t>::Bind<&Ascending>();
    for (auto _ : state)
    {
        // Each sort leaves the list ascending, so the scattered order is put back, untimed, before
        // the next one. Otherwise every pass after the first would sort sorted input.
        state.PauseTiming();
        for (int32_t i = 0; i < kCount; ++i)
            list->set_Item(i, Keys()[static_cast<size_t>(i)]);
        state.ResumeTiming();
        list->Sort(comparison);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    ScriptRuntimeCollect();
}
BENCHMARK(BM_ListSortComparison);

void BM_StdStableSort(benchmark::State& state)
{
    std::vector<int32_t> values(kCount);
    for (auto _ : state)
    {
        state.PauseTiming();
        values = Keys();
        state.ResumeTiming();
        // The standard sort wants a strict "less than", so the three-way result is tested against
        // 0, and equal values give false both ways.
        std::stable_sort(values.begin(), values.end(),
                         [](int32_t a, int32_t b) { return Ascending(a, b) < 0; });
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_StdStableSort);
}  // namespace

TAVIX_BENCHMARK_COMPARE("BM_DictionaryFill", "BM_UnorderedMapFill");
TAVIX_BENCHMARK_COMPARE("BM_DictionaryLookup", "BM_UnorderedMapLookup");
TAVIX_BENCHMARK_COMPARE("BM_ListSortComparison", "BM_StdStableSort");
