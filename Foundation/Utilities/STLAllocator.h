#pragma once
// stl_allocator: the stateless adapter through which standard containers and
// strings take labelled memory. Every instance of one type compares equal.

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "Foundation/Allocator/MemoryManager.h"

template <typename T, MemLabelIdentifier Label = kMemSTL, int Align = 16>
class stl_allocator
{
public:
    using value_type = T;
    using size_type = size_t;
    using difference_type = ptrdiff_t;
    using is_always_equal = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;

    template <typename U>
    struct rebind
    {
        using other = stl_allocator<U, Label, Align>;
    };

    stl_allocator() noexcept = default;
    template <typename U>
    stl_allocator(const stl_allocator<U, Label, Align>&) noexcept
    {
    }

    T* allocate(size_t count)
    {
        if (count > max_size())
            throw std::bad_array_new_length();
        void* p = AllocateWithLabel(count * sizeof(T), Align, Label, 0, __FILE__, __LINE__);
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }

    void deallocate(T* p, size_t) noexcept { FreeWithLabelNoThrow(p, Label); }

    // Byte-sized elements stop at 2^32 - 33, which limits the engine's strings
    // to 2^31 - 17 characters: text lengths are stored as signed 32-bit values.
    static constexpr size_t max_size() noexcept
    {
        if constexpr (sizeof(T) == 1)
            return size_t(0xFFFFFFDF);
        else
            return size_t(PTRDIFF_MAX) / sizeof(T);
    }

    template <typename U>
    bool operator==(const stl_allocator<U, Label, Align>&) const noexcept
    {
        return true;
    }
};
