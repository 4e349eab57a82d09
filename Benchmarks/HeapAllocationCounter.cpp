#include "Benchmarks/HeapAllocationCounter.h"

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TAVIX_SANITIZER_OWNS_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TAVIX_SANITIZER_OWNS_MALLOC 1
#endif
#endif

#ifdef TAVIX_SANITIZER_OWNS_MALLOC
// The sanitizer runtimes' allocation hooks (gcc ships no header for them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             size_t),
                                                         void (*free_hook)(const volatile void*));
#else
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* ptr, size_t size);
#endif

namespace
{
std::atomic<bool> s_Counting{false};
std::atomic<bool> s_AllThreads{false};
thread_local bool t_CountingThread = false;
alignas(std::atomic_ref<long>::required_alignment) long s_Allocations = 0;

// Every thread's allocations come here: only a counted one touches the
// counter, and atomically, so that another thread cannot erase a count.
inline void Count()
{
    if (s_Counting.load(std::memory_order_relaxed) &&
        (t_CountingThread || s_AllThreads.load(std::memory_order_relaxed)))
        std::atomic_ref<long>(s_Allocations).fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

void SetCountingHeapAllocations(bool counting, HeapCountScope scope)
{
    s_AllThreads.store(counting && scope == HeapCountScope::Process, std::memory_order_relaxed);
    t_CountingThread = counting && scope == HeapCountScope::CallingThread;
    s_Counting.store(counting, std::memory_order_relaxed);
}

long& CountedHeapAllocations()
{
    return s_Allocations;
}

#ifdef TAVIX_SANITIZER_OWNS_MALLOC
// The sanitizer's allocator serves malloc (a replacement would run before it
// has set up, and its free would not know our blocks): its hook counts instead.
namespace
{
void OnAllocation(const volatile void*, size_t)
{
    Count();
}
void OnFree(const volatile void*)
{
}
[[maybe_unused]] const int s_HooksInstalled =
    __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnFree);
}  // namespace
#else
extern "C" void* malloc(size_t size)
{
    Count();
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size)
{
    Count();
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* ptr, size_t size)
{
    Count();
    return __libc_realloc(ptr, size);
}
#endif
