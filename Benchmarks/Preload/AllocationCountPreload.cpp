// Preloaded into a process (LD_PRELOAD) to count its heap allocations in every
// thread: each malloc, calloc, realloc and aligned allocation from the start to
// the exit. At the exit the count and the collector's total of managed bytes
// allocated (0 when the process has no collector) are written as two numbers,
// "<allocations> <managed bytes>\n", to the file TAVIX_ALLOCATION_COUNTS names.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* ptr, size_t size);
extern "C" void* __libc_memalign(size_t alignment, size_t size);

namespace
{
std::atomic<long> s_Allocations{0};

inline void Count()
{
    s_Allocations.fetch_add(1, std::memory_order_relaxed);
}

__attribute__((destructor)) void WriteCounts()
{
    const char* path = getenv("TAVIX_ALLOCATION_COUNTS");
    if (path == nullptr)
        return;
    using TotalBytes = size_t (*)();
    auto totalBytes = reinterpret_cast<TotalBytes>(dlsym(RTLD_DEFAULT, "GC_get_total_bytes"));
    char text[64];
    int length = snprintf(text, sizeof(text), "%ld %zu\n", s_Allocations.load(),
                          totalBytes != nullptr ? totalBytes() : size_t(0));
    int file = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0)
        return;
    ssize_t written = write(file, text, size_t(length));
    (void)written;
    close(file);
}
}  // namespace

extern "C"
{
    void* malloc(size_t size)
    {
        Count();
        return __libc_malloc(size);
    }

    void* calloc(size_t count, size_t size)
    {
        Count();
        return __libc_calloc(count, size);
    }

    void* realloc(void* ptr, size_t size)
    {
        Count();
        return __libc_realloc(ptr, size);
    }

    void* memalign(size_t alignment, size_t size)
    {
        Count();
        return __libc_memalign(alignment, size);
    }

    void* aligned_alloc(size_t alignment, size_t size)
    {
        Count();
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** result, size_t alignment, size_t size)
    {
        if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        Count();
        void* memory = __libc_memalign(alignment, size);
        if (memory == nullptr && size != 0)
            return ENOMEM;
        *result = memory;
        return 0;
    }
}
