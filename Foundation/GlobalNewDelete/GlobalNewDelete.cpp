// The global operator new and delete of the engine's own executables, routed
// through the memory manager with label NewDelete. Linked into the player only:
// test and benchmark frameworks free memory after the manager has shut down,
// when such frees are ignored.

#include <new>

#include "Foundation/Allocator/MemoryManagerClass.h"

void* operator new(size_t size)
{
    return GlobalOperatorNew(size, "Overloaded New");
}

void* operator new[](size_t size)
{
    return GlobalOperatorNew(size, "Overloaded New[]");
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return GlobalOperatorNewNoThrow(size);
}

void operator delete(void* ptr) noexcept
{
    GlobalOperatorDelete(ptr);
}

void operator delete[](void* ptr) noexcept
{
    GlobalOperatorDelete(ptr);
}

void operator delete(void* ptr, size_t) noexcept
{
    GlobalOperatorDelete(ptr);
}

void operator delete[](void* ptr, size_t) noexcept
{
    GlobalOperatorDelete(ptr);
}
