/*
 * Keeps the installed allocator in one atomic pointer, where null stands for the default.
 * KitDelete looks the allocator up again when it frees, so objects should be gone before another
 * allocator takes over.
 */
#include "Kits/GIKit/GIKitAllocator.h"

#include <atomic>

#include "Foundation/Allocator/MemoryManager.h"

namespace Enlighten
{
namespace
{
std::atomic<AnsiAllocator*> s_Installed{nullptr};

AnsiAllocator& DefaultAllocator()
{
    // Constructed on first use, which C++ guarantees to happen once even across threads.
    static AnsiAllocator s_Default;
    return s_Default;
}
}  // namespace

void* AnsiAllocator::Allocate(size_t size, size_t alignment)
{
    return TAVIX_MALLOC_ALIGNED(kMemGI, size, alignment);
}

void AnsiAllocator::Free(void* memory)
{
    if (memory != nullptr)
        TAVIX_FREE(kMemGI, memory);
}

AnsiAllocator* SetMemoryAllocator(AnsiAllocator* allocator)
{
    return s_Installed.exchange(allocator);
}

AnsiAllocator& GetMemoryAllocator()
{
    AnsiAllocator* installed = s_Installed.load();
    return installed != nullptr ? *installed : DefaultAllocator();
}
}  // namespace Enlighten
