/*
 * Fixes the memory label and alignment in the allocator's type, so every allocation and release of
 * a container goes through the labelled functions with the same label.
 */
#pragma once
// stl_allocator: the stateless adapter through which standard containers and
// strings take labelled memory.

#include <cstddef>

#include "Runtime/Allocator/MemoryManager.h"

template <typename T, MemLabelIdentifier Label = kMemSTL, int Align = 16>
class stl_allocator
{
public:
    using value_type = T;

    // Has to be spelled out: the standard's automatic rebinding handles only type parameters, and
    // Label and Align are values.
    template <typename U>
    struct rebind
    {
        using other = stl_allocator<U, Label, Align>;
    };

    stl_allocator() noexcept = default;
    template <typename U>
    stl_allocator(const stl_allocator<U, Label, Align>&) noexcept {}

    T* allocate(size_t count)
    {
        void* p = AllocateWithLabel(count * sizeof(T), Align, Label, 0, __FILE__, __LINE__);
        // Containers expect a throw and do not test for null.
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }

    void deallocate(T* p, size_t) noexcept { FreeWithLabelNoThrow(p, Label); }

    // There is no state to differ in, so containers with the same label may release each other's
    // memory.
    template <typename U>
    bool operator==(const stl_allocator<U, Label, Align>&) const noexcept
    {
        return true;
    }
};
