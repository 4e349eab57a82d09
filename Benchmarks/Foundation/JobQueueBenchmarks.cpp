// The job queue beside a plain loop and std::threads, on 1, 2 and all cores
// the process may run on (its CPU affinity; the calling thread plus 0, 1 and
// cores - 1 workers): an empty job's round
// trip (schedule, then wait), and a for-each over 10^6 items, split into job
// ranges as the engine does and, to show the cost per job, one job per item.
// The threaded stream buffer's MB/s between two threads beside memcpy through a
// buffer of the same size.

#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "Foundation/Threads/CommandStreamBuffer.h"
#include "Foundation/Threads/JobQueue.h"

namespace
{
constexpr int kItems = 1000000;

// The CPUs this process may run on, not those the machine has.
int Cores()
{
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0)
        return std::max(1, CPU_COUNT(&cpus));
    return std::max(1, int(std::thread::hardware_concurrency()));
}

void CoreCounts(benchmark::internal::Benchmark* b)
{
    b->ArgName("cores")->Arg(1)->Arg(2);
    if (Cores() > 2)
        b->Arg(Cores());
    b->UseRealTime();
}

struct ScopedQueue
{
    explicit ScopedQueue(int cores) { CreateJobQueue(cores - 1); }
    ~ScopedQueue() { DestroyJobQueue(); }
};

void EmptyJob(void*)
{
}

// A small amount of arithmetic per item, so that the loop is not memory bound
// alone and cannot be folded away. Never inlined: every contender runs the same
// machine code over its share.
__attribute__((noinline)) void Work(float* data, size_t begin, size_t end)
{
    for (size_t i = begin; i < end; ++i)
        data[i] = data[i] * 1.0001f + 0.5f;
}

std::vector<float>& Items()
{
    static std::vector<float> items(kItems, 1.0f);
    return items;
}

void BM_JobRoundTrip(benchmark::State& state)
{
    ScopedQueue queue(int(state.range(0)));
    JobFence fence;
    for (auto _ : state)
    {
        ScheduleJob(fence, &EmptyJob, nullptr, kJobReleaseImmediately);
        SyncJobFence(fence);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JobRoundTrip)->Apply(CoreCounts);

// The job is left pending for a worker to take.
void BM_JobRoundTripPending(benchmark::State& state)
{
    ScopedQueue queue(int(state.range(0)));
    JobFence fence;
    for (auto _ : state)
    {
        ScheduleJob(fence, &EmptyJob, nullptr);
        SyncJobFence(fence);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JobRoundTripPending)->Apply(CoreCounts);

void BM_StdThreadRoundTrip(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::thread thread(&EmptyJob, nullptr);
        thread.join();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdThreadRoundTrip)->UseRealTime();

void BM_PlainLoop(benchmark::State& state)
{
    float* data = Items().data();
    for (auto _ : state)
    {
        Work(data, 0, kItems);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_PlainLoop)->UseRealTime();

struct RangeJobs
{
    JobRange ranges[kMaxJobRanges];
    float* data;

    static void Run(void* self, unsigned index)
    {
        auto* jobs = static_cast<RangeJobs*>(self);
        const JobRange& range = jobs->ranges[index];
        Work(jobs->data, range.start, range.start + range.count);
    }
};

void BM_JobForEachRanges(benchmark::State& state)
{
    ScopedQueue queue(int(state.range(0)));
    RangeJobs jobs;
    jobs.data = Items().data();
    const int count = SplitIntoJobRanges(jobs.ranges, kItems, 4096);
    JobFence fence;
    for (auto _ : state)
    {
        ScheduleJobForEach(fence, &RangeJobs::Run, &jobs, count, nullptr, kJobReleaseImmediately);
        SyncJobFence(fence);
    }
    state.counters["jobs"] = count;
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_JobForEachRanges)->Apply(CoreCounts);

void BM_JobForEachPerItem(benchmark::State& state)
{
    ScopedQueue queue(int(state.range(0)));
    float* data = Items().data();
    JobFence fence;
    for (auto _ : state)
    {
        ScheduleJobForEach(
            fence, [](void* p, unsigned i) { Work(static_cast<float*>(p), i, i + 1); }, data,
            kItems, nullptr, kJobReleaseImmediately);
        SyncJobFence(fence);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_JobForEachPerItem)->Apply(CoreCounts);

// One std::thread per core for each pass, the calling thread taking a share.
void BM_StdThreadsForEach(benchmark::State& state)
{
    const int cores = int(state.range(0));
    float* data = Items().data();
    const size_t share = (kItems + cores - 1) / cores;
    for (auto _ : state)
    {
        std::vector<std::thread> threads;
        for (int c = 1; c < cores; ++c)
            threads.emplace_back(&Work, data, c * share, std::min<size_t>((c + 1) * share, kItems));
        Work(data, 0, std::min<size_t>(share, kItems));
        for (std::thread& thread : threads)
            thread.join();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_StdThreadsForEach)->Apply(CoreCounts);

// Stream buffer: 64 MB per pass through a 1 MB ring in 256 KB chunks.
constexpr uint32_t kRing = 1 << 20;
constexpr uint32_t kStream = 64 << 20;
constexpr uint32_t kChunk = 256 << 10;

std::vector<uint8_t>& Source()
{
    static std::vector<uint8_t> bytes(kStream, 7);
    return bytes;
}

// A destination whose pages are already mapped, so that no contender pays for
// first touches inside its timing.
std::vector<uint8_t> Destination()
{
    return std::vector<uint8_t>(kStream, 0);
}

void BM_CommandStreamBuffer(benchmark::State& state)
{
    CommandStreamBuffer buffer(CommandStreamBuffer::kModeThreaded, kRing);
    std::vector<uint8_t> destination = Destination();
    for (auto _ : state)
    {
        std::thread reader([&]
                           { buffer.ReadChunkedBlock(destination.data(), kStream, 16, kChunk); });
        buffer.WriteChunkedBlock(Source().data(), kStream, 16, kChunk);
        reader.join();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kStream);
}
BENCHMARK(BM_CommandStreamBuffer)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same bytes copied into a 1 MB buffer and out again on one thread.
void BM_MemcpyThroughBuffer(benchmark::State& state)
{
    std::vector<uint8_t> ring(kRing);
    std::vector<uint8_t> destination = Destination();
    for (auto _ : state)
    {
        for (uint32_t offset = 0; offset < kStream; offset += kChunk)
        {
            uint8_t* slot = ring.data() + offset % kRing;
            std::memcpy(slot, Source().data() + offset, kChunk);
            std::memcpy(destination.data() + offset, slot, kChunk);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kStream);
}
BENCHMARK(BM_MemcpyThroughBuffer)->UseRealTime()->Unit(benchmark::kMillisecond);

// A single memcpy of the whole stream.
void BM_Memcpy(benchmark::State& state)
{
    std::vector<uint8_t> destination = Destination();
    for (auto _ : state)
    {
        std::memcpy(destination.data(), Source().data(), kStream);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kStream);
}
BENCHMARK(BM_Memcpy)->UseRealTime()->Unit(benchmark::kMillisecond);
}  // namespace
