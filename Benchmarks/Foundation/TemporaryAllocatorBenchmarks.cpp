// A temporary allocation and its free (label TempAlloc, the calling thread's
// stack allocator) beside glibc malloc/free and a plain bump pointer, single
// threaded and with 8 threads. Sizes are drawn from 16 B to 1 KB; each
// iteration allocates a nest of four blocks and frees them in reverse, as
// scratch memory is used.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Foundation/Allocator/MemoryManagerClass.h"
#include "Foundation/Allocator/TLSAllocator.h"

namespace
{
constexpr int kNest = 4;

const std::vector<size_t>& Sizes()
{
    static const std::vector<size_t> sizes = []
    {
        std::vector<size_t> s;
        std::mt19937 random(7);
        for (int i = 0; i < 4096; ++i)
            s.push_back(16 + random() % 1009);
        return s;
    }();
    return sizes;
}

// Benchmark threads are not engine threads: give each its temporary stack.
struct ThreadStack
{
    ThreadStack()
    {
        if (TLSAllocator::GetCurrentAllocator() == nullptr)
        {
            GetMemoryManager().ThreadInitialize(0);
            owned = true;
        }
    }
    ~ThreadStack()
    {
        if (owned)
            GetMemoryManager().ThreadCleanup();
    }
    bool owned = false;
};

template <class Allocate, class Free>
void RunNests(benchmark::State& state, Allocate allocate, Free free)
{
    const std::vector<size_t>& sizes = Sizes();
    size_t next = static_cast<size_t>(state.thread_index()) * 97;
    void* blocks[kNest];
    for (auto _ : state)
    {
        for (int i = 0; i < kNest; ++i)
        {
            blocks[i] = allocate(sizes[next++ & 4095]);
            benchmark::DoNotOptimize(blocks[i]);
        }
        for (int i = kNest - 1; i >= 0; --i)
            free(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kNest);
}

void BM_Temp_StackAllocator(benchmark::State& state)
{
    ThreadStack stack;
    RunNests(
        state,
        [](size_t size)
        { return AllocateWithLabel(size, 16, kMemTempAlloc, 0, __FILE__, __LINE__); },
        [](void* ptr) { FreeWithLabel(ptr, kMemTempAlloc); });
}

void BM_Temp_GlibcMalloc(benchmark::State& state)
{
    RunNests(
        state, [](size_t size) { return std::malloc(size); }, [](void* ptr) { std::free(ptr); });
}

// The least a temporary allocator can do: bump a pointer, pop it on free.
void BM_Temp_BumpPointer(benchmark::State& state)
{
    static thread_local char s_Buffer[64 * 1024];
    static thread_local char* s_Top;
    s_Top = s_Buffer;
    RunNests(
        state,
        [](size_t size)
        {
            char* block = s_Top;
            s_Top += (size + 15) & ~size_t(15);
            return static_cast<void*>(block);
        },
        [](void* ptr) { s_Top = static_cast<char*>(ptr); });
}

void BM_Temp_JobAllocator(benchmark::State& state)
{
    RunNests(
        state,
        [](size_t size)
        { return AllocateWithLabel(size, 16, kMemTempJobAlloc, 0, __FILE__, __LINE__); },
        [](void* ptr) { FreeWithLabel(ptr, kMemTempJobAlloc); });
}
}  // namespace

BENCHMARK(BM_Temp_StackAllocator)->Threads(1)->Threads(8);
BENCHMARK(BM_Temp_GlibcMalloc)->Threads(1)->Threads(8);
BENCHMARK(BM_Temp_BumpPointer)->Threads(1)->Threads(8);
BENCHMARK(BM_Temp_JobAllocator)->Threads(1)->Threads(8);
TAVIX_BENCHMARK_COMPARE("BM_Temp_StackAllocator/threads:1", "BM_Temp_GlibcMalloc/threads:1");
TAVIX_BENCHMARK_COMPARE("BM_Temp_StackAllocator/threads:8", "BM_Temp_GlibcMalloc/threads:8");
TAVIX_BENCHMARK_COMPARE("BM_Temp_JobAllocator/threads:1", "BM_Temp_GlibcMalloc/threads:1");
TAVIX_BENCHMARK_COMPARE("BM_Temp_JobAllocator/threads:8", "BM_Temp_GlibcMalloc/threads:8");
