// The TLSF pool and DynamicHeapAllocator beside glibc malloc/free on one random
// size mix (16 B to 64 KB, log-uniform), at a steady live set of 10^3 or 10^5
// blocks: each step frees a random live block and allocates a new one. Every
// operation is timed alone (10^6 samples); the counters give the mean and the
// 50th, 99th and 99.9th percentiles of the latency per operation in
// nanoseconds as timed, the timer's own cost included, beside timer_ns, the
// median of the same timing around no work (a cost that moves with the load, so
// it is reported rather than subtracted), and for the pools their
// fragmentation (the TLSF pool: 1 - largest free block / free bytes; the heap:
// 1 - allocated / reserved bytes). The ratios printed after the run compare
// each percentile with glibc's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Foundation/Allocator/DynamicHeapAllocator.h"
#include "Foundation/Allocator/TLSFPool.h"

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kSteps = 500000;  // two timed samples each

struct Mix
{
    std::vector<size_t> sizes;    // sizes of the initial fill, then of each step
    std::vector<uint32_t> slots;  // the live block each step replaces
};

const Mix& MixFor(size_t live)
{
    static Mix mixes[2];
    Mix& mix = mixes[live > 1000];
    if (mix.sizes.empty())
    {
        std::mt19937 random(20240601);
        std::uniform_real_distribution<double> exponent(4.0, 16.0);
        for (size_t i = 0; i < live + kSteps; ++i)
            mix.sizes.push_back(static_cast<size_t>(std::exp2(exponent(random))));
        for (int i = 0; i < kSteps; ++i)
            mix.slots.push_back(static_cast<uint32_t>(random() % live));
    }
    return mix;
}

// The median of the timing below around no work: what every sample includes.
double TimerCost()
{
    std::vector<float> samples(10001);
    for (float& sample : samples)
    {
        auto t0 = Clock::now();
        auto t1 = Clock::now();
        sample = std::chrono::duration<float, std::nano>(t1 - t0).count();
    }
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

struct Glibc
{
    void* Allocate(size_t size) { return std::malloc(size); }
    void Free(void* ptr) { std::free(ptr); }
    static constexpr bool kMeasuresFragmentation = false;
};

struct Pool
{
    static constexpr bool kMeasuresFragmentation = true;
    explicit Pool(size_t bytes) : memory(std::calloc(1, bytes)), tlsf(nullptr)
    {
        std::memset(memory, 0, bytes);  // touch every page before timing
        tlsf = tlsf_create(memory, bytes);
    }
    ~Pool() { std::free(memory); }
    void* Allocate(size_t size) { return tlsf_memalign(tlsf, 16, size); }
    void Free(void* ptr) { tlsf_free(tlsf, ptr); }
    double Fragmentation()
    {
        struct Free
        {
            size_t total = 0, largest = 0;
        } free;
        tlsf_walk_pool(
            tlsf,
            [](void*, size_t size, int used, void* user)
            {
                Free* f = static_cast<Free*>(user);
                if (!used)
                {
                    f->total += size;
                    f->largest = std::max(f->largest, size);
                }
            },
            &free);
        return free.total == 0 ? 0.0 : 1.0 - double(free.largest) / double(free.total);
    }
    void* memory;
    tlsf_t tlsf;
};

// Configured as the memory manager's fallback allocator.
struct Heap
{
    static constexpr bool kMeasuresFragmentation = true;
    DynamicHeapAllocator<> heap{1024 * 1024, 0, true, nullptr, "ALLOC_BENCHMARK"};
    void* Allocate(size_t size) { return heap.Allocate(size, 16); }
    void Free(void* ptr) { heap.Deallocate(ptr); }
    double Fragmentation()
    {
        return 1.0 - double(heap.AllocatedBytes()) / double(heap.ReservedBytes());
    }
};

template <class Allocator>
void RunMix(benchmark::State& state, Allocator& allocator)
{
    const size_t live = static_cast<size_t>(state.range(0));
    const Mix& mix = MixFor(live);
    std::vector<void*> blocks(live);
    for (size_t i = 0; i < live; ++i)
        blocks[i] = allocator.Allocate(mix.sizes[i]);
    std::vector<float> latencies;
    latencies.reserve(2 * kSteps);
    int failed = 0;
    // One untimed pass first, so that the timed one meets no fresh pages.
    for (int step = 0; step < kSteps; ++step)
    {
        void*& slot = blocks[mix.slots[step]];
        allocator.Free(slot);
        slot = allocator.Allocate(mix.sizes[live + step]);
    }
    for (auto _ : state)
    {
        latencies.clear();
        for (int step = 0; step < kSteps; ++step)
        {
            void*& slot = blocks[mix.slots[step]];
            auto t0 = Clock::now();
            allocator.Free(slot);
            auto t1 = Clock::now();
            slot = allocator.Allocate(mix.sizes[live + step]);
            auto t2 = Clock::now();
            failed += slot == nullptr;
            latencies.push_back(std::chrono::duration<float, std::nano>(t1 - t0).count());
            latencies.push_back(std::chrono::duration<float, std::nano>(t2 - t1).count());
        }
    }
    double sum = 0;
    for (float l : latencies)
        sum += l;
    std::sort(latencies.begin(), latencies.end());
    auto percentile = [&](size_t perThousand)
    { return latencies[latencies.size() * perThousand / 1000]; };
    state.counters["mean_ns"] = sum / double(latencies.size());
    state.counters["p50_ns"] = percentile(500);
    state.counters["p99_ns"] = percentile(990);
    state.counters["p99.9_ns"] = percentile(999);
    state.counters["timer_ns"] = TimerCost();
    if constexpr (Allocator::kMeasuresFragmentation)
        state.counters["fragmentation"] = allocator.Fragmentation();
    if (failed != 0)
        state.SkipWithError("an allocation failed: the figures would time a different mix");
    state.SetItemsProcessed(state.iterations() * 2 * kSteps);
    for (void* block : blocks)
        allocator.Free(block);
}

void BM_HeapMix_GlibcMalloc(benchmark::State& state)
{
    Glibc glibc;
    RunMix(state, glibc);
}

void BM_HeapMix_TLSFPool(benchmark::State& state)
{
    // Room for the live set at the mix's mean size, twice over.
    Pool pool(state.range(0) > 1000 ? size_t(1800) << 20 : size_t(24) << 20);
    RunMix(state, pool);
}

void BM_HeapMix_DynamicHeapAllocator(benchmark::State& state)
{
    Heap heap;
    RunMix(state, heap);
}
}  // namespace

BENCHMARK(BM_HeapMix_GlibcMalloc)
    ->Arg(1000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeapMix_TLSFPool)
    ->Arg(1000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeapMix_DynamicHeapAllocator)
    ->Arg(1000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
#define TAVIX_HEAP_COMPARE(allocator, live)                                                        \
    TAVIX_BENCHMARK_COMPARE("BM_HeapMix_" allocator "/" live "/iterations:1",                      \
                            "BM_HeapMix_GlibcMalloc/" live "/iterations:1",                        \
                            {"mean_ns", "p50_ns", "p99_ns", "p99.9_ns"})
TAVIX_HEAP_COMPARE("TLSFPool", "1000");
TAVIX_HEAP_COMPARE("TLSFPool", "100000");
TAVIX_HEAP_COMPARE("DynamicHeapAllocator", "1000");
TAVIX_HEAP_COMPARE("DynamicHeapAllocator", "100000");
