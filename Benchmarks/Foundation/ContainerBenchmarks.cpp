// DenseHashMap beside std::unordered_map and absl::flat_hash_map: lookups that
// hit, lookups that miss, and churn (erase one key, insert another) at a steady
// size of 10^3, 10^5 and 10^6 keys. Keys are distinct pseudo-random 32-bit
// integers; every map holds a pointer-sized value, like the instance-ID map.

#include <benchmark/benchmark.h>

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Foundation/Utilities/DenseHashMap.h"

namespace
{
// present: the keys in the map; absent: keys never inserted; fresh: further
// keys for churn. All distinct.
struct KeySet
{
    std::vector<int32_t> present;
    std::vector<int32_t> absent;
    std::vector<int32_t> fresh;
};

const KeySet& Keys(size_t count)
{
    static std::unordered_map<size_t, KeySet> cache;
    auto it = cache.find(count);
    if (it != cache.end())
        return it->second;
    std::mt19937 random{uint32_t(count)};
    std::unordered_set<int32_t> used;
    auto draw = [&](std::vector<int32_t>& out, size_t n)
    {
        while (out.size() < n)
        {
            int32_t key = int32_t(random() & 0x7fffffff);  // never -1 or -2
            if (used.insert(key).second)
                out.push_back(key);
        }
    };
    KeySet& keys = cache[count];
    draw(keys.present, count);
    draw(keys.absent, std::min<size_t>(count, 1 << 16));
    draw(keys.fresh, std::min<size_t>(count, 1 << 16));
    return keys;
}

struct Dense
{
    DenseHashMap<int32_t, void*, DenseHashInt32> map;
    Dense()
    {
        map.SetEmptyKey(-1);
        map.SetDeletedKey(-2);
    }
    void Insert(int32_t key) { map.Insert({key, nullptr}); }
    bool Find(int32_t key) { return map.Find(key) != map.end(); }
    void Erase(int32_t key) { map.Erase(key); }
};

struct Std
{
    std::unordered_map<int32_t, void*> map;
    void Insert(int32_t key) { map.emplace(key, nullptr); }
    bool Find(int32_t key) { return map.find(key) != map.end(); }
    void Erase(int32_t key) { map.erase(key); }
};

struct Absl
{
    absl::flat_hash_map<int32_t, void*> map;
    void Insert(int32_t key) { map.emplace(key, nullptr); }
    bool Find(int32_t key) { return map.find(key) != map.end(); }
    void Erase(int32_t key) { map.erase(key); }
};

template <typename Map>
void Fill(Map& map, const std::vector<int32_t>& keys)
{
    for (int32_t key : keys)
        map.Insert(key);
}

// Lookups in a shuffled order, so that consecutive keys are not neighbours.
std::vector<int32_t> Shuffled(const std::vector<int32_t>& keys, size_t limit)
{
    std::vector<int32_t> order(keys.begin(), keys.begin() + std::min(keys.size(), limit));
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    return order;
}

// Looks the keys up in turn, round and round.
template <typename Map>
void Lookups(benchmark::State& state, const std::vector<int32_t>& order)
{
    const KeySet& keys = Keys(size_t(state.range(0)));
    Map map;
    Fill(map, keys.present);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(map.Find(order[i]));
        i = i + 1 == order.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

template <typename Map>
void Hit(benchmark::State& state)
{
    Lookups<Map>(state, Shuffled(Keys(size_t(state.range(0))).present, 1 << 16));
}

template <typename Map>
void Miss(benchmark::State& state)
{
    Lookups<Map>(state, Keys(size_t(state.range(0))).absent);
}

// The map holds the window keys[t, t + count) of a ring of count + fresh keys;
// each step erases the window's first key and inserts the one after its end, so
// the size stays put while the keys move through the table.
template <typename Map>
void Churn(benchmark::State& state)
{
    const KeySet& keys = Keys(size_t(state.range(0)));
    std::vector<int32_t> ring = keys.present;
    ring.insert(ring.end(), keys.fresh.begin(), keys.fresh.end());
    const size_t count = keys.present.size();
    Map map;
    Fill(map, keys.present);
    size_t first = 0;
    size_t past = count;
    for (auto _ : state)
    {
        map.Erase(ring[first]);
        map.Insert(ring[past]);
        first = first + 1 == ring.size() ? 0 : first + 1;
        past = past + 1 == ring.size() ? 0 : past + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(100000)->Arg(1000000);
}
}  // namespace

BENCHMARK_TEMPLATE(Hit, Dense)->Name("DenseHashMap/Hit")->Apply(Sizes);
BENCHMARK_TEMPLATE(Hit, Std)->Name("std::unordered_map/Hit")->Apply(Sizes);
BENCHMARK_TEMPLATE(Hit, Absl)->Name("absl::flat_hash_map/Hit")->Apply(Sizes);
BENCHMARK_TEMPLATE(Miss, Dense)->Name("DenseHashMap/Miss")->Apply(Sizes);
BENCHMARK_TEMPLATE(Miss, Std)->Name("std::unordered_map/Miss")->Apply(Sizes);
BENCHMARK_TEMPLATE(Miss, Absl)->Name("absl::flat_hash_map/Miss")->Apply(Sizes);
BENCHMARK_TEMPLATE(Churn, Dense)->Name("DenseHashMap/Churn")->Apply(Sizes);
BENCHMARK_TEMPLATE(Churn, Std)->Name("std::unordered_map/Churn")->Apply(Sizes);
BENCHMARK_TEMPLATE(Churn, Absl)->Name("absl::flat_hash_map/Churn")->Apply(Sizes);

// The engine's map against the best public one, per operation and size.
#define TAVIX_COMPARE_HASH_MAPS(operation, size)                                                   \
    TAVIX_BENCHMARK_COMPARE("DenseHashMap/" operation "/" size,                                    \
                            "absl::flat_hash_map/" operation "/" size)
TAVIX_COMPARE_HASH_MAPS("Hit", "1000");
TAVIX_COMPARE_HASH_MAPS("Hit", "100000");
TAVIX_COMPARE_HASH_MAPS("Hit", "1000000");
TAVIX_COMPARE_HASH_MAPS("Miss", "1000");
TAVIX_COMPARE_HASH_MAPS("Miss", "100000");
TAVIX_COMPARE_HASH_MAPS("Miss", "1000000");
TAVIX_COMPARE_HASH_MAPS("Churn", "1000");
TAVIX_COMPARE_HASH_MAPS("Churn", "100000");
TAVIX_COMPARE_HASH_MAPS("Churn", "1000000");
