#pragma once
// The allocator every object of the GI kit comes from. The host installs one;
// until it does, the kit allocates from a default one of the same kind (GI
// memory label).

#include <cstddef>
#include <new>
#include <utility>

namespace Enlighten
{
class AnsiAllocator
{
public:
    virtual ~AnsiAllocator() = default;
    virtual void* Allocate(size_t size, size_t alignment);
    virtual void Free(void* memory);
};

// Installs allocator (null: the default again); answers the previous one.
AnsiAllocator* SetMemoryAllocator(AnsiAllocator* allocator);
AnsiAllocator& GetMemoryAllocator();

// An object of the kit's allocator; null when the allocation fails.
template <class T, class... Args>
T* KitNew(Args&&... args)
{
    void* memory = GetMemoryAllocator().Allocate(sizeof(T), alignof(T) < 16 ? 16 : alignof(T));
    return memory != nullptr ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

template <class T>
void KitDelete(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    GetMemoryAllocator().Free(object);
}
}  // namespace Enlighten
