#pragma once
// dynamic_array: the engine's growable array of plain elements in labelled
// memory. It can also wrap memory owned elsewhere (assign_external); the top bit
// of the capacity marks such memory, which the array never frees or resizes in
// place. Elements are moved with memcpy, so they must be trivially copyable.

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#include "Foundation/Allocator/MemoryManager.h"

template <typename T, size_t Align = alignof(T)>
class dynamic_array
{
    static_assert(std::is_trivially_copyable_v<T>, "dynamic_array moves its elements with memcpy");
    static constexpr size_t kNotOwnedBit = size_t(1) << (sizeof(size_t) * 8 - 1);

public:
    using value_type = T;
    using size_type = size_t;
    using iterator = T*;
    using const_iterator = const T*;

    explicit dynamic_array(MemLabelIdentifier label = kMemDynamicArray) noexcept : m_Label(label) {}

    // size default-initialised elements.
    dynamic_array(size_t size, MemLabelIdentifier label) : m_Label(label)
    {
        resize_initialized(size);
    }

    dynamic_array(const dynamic_array& other) : m_Label(other.m_Label)
    {
        if (other.m_Size != 0)
        {
            m_Data = Allocate(other.m_Size);
            m_Capacity = other.m_Size;
            m_Size = other.m_Size;
            std::memcpy(static_cast<void*>(m_Data), other.m_Data, m_Size * sizeof(T));
        }
    }

    dynamic_array(dynamic_array&& other) noexcept
        : m_Data(other.m_Data), m_Label(other.m_Label), m_Size(other.m_Size),
          m_Capacity(other.m_Capacity)
    {
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }

    ~dynamic_array()
    {
        if (owns_data())
            FreeWithLabelNoThrow(m_Data, m_Label);
        m_Data = nullptr;
    }

    // The destination keeps its own label.
    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this == &other)
            return *this;
        if (capacity() < other.m_Size)
            reserve(other.m_Size);
        m_Size = other.m_Size;
        if (m_Size != 0)
            std::memcpy(static_cast<void*>(m_Data), other.m_Data, m_Size * sizeof(T));
        return *this;
    }

    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            swap(other);
            other.clear_dealloc();
        }
        return *this;
    }

    void swap(dynamic_array& other) noexcept
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Label, other.m_Label);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
    }

    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    size_t size() const { return m_Size; }
    size_t capacity() const { return m_Capacity & ~kNotOwnedBit; }
    bool empty() const { return m_Size == 0; }
    bool owns_data() const { return (m_Capacity & kNotOwnedBit) == 0; }
    MemLabelIdentifier get_memory_label() const { return m_Label; }

    T& operator[](size_t index) { return m_Data[index]; }
    const T& operator[](size_t index) const { return m_Data[index]; }
    T& front() { return m_Data[0]; }
    const T& front() const { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }
    iterator begin() { return m_Data; }
    iterator end() { return m_Data + m_Size; }
    const_iterator begin() const { return m_Data; }
    const_iterator end() const { return m_Data + m_Size; }

    // Grows the block to hold n elements; never shrinks. Wrapped memory is
    // copied into an owned block and left untouched.
    void reserve(size_t n)
    {
        if (capacity() >= n)
            return;
        if (!owns_data())
        {
            T* block = Allocate(n);
            if (m_Size != 0)
                std::memcpy(static_cast<void*>(block), m_Data, m_Size * sizeof(T));
            m_Data = block;
        }
        else
        {
            m_Data = static_cast<T*>(ReallocateWithLabel(m_Data, n * sizeof(T), int(Align), m_Label,
                                                         0, __FILE__, __LINE__));
        }
        m_Capacity = n;
    }

    T& push_back(const T& value)
    {
        T copy = value;  // value may live in the block that grows
        T& slot = emplace_back_uninitialized();
        slot = copy;
        return slot;
    }

    template <typename... Args>
    T& emplace_back(Args&&... args)
    {
        T made(std::forward<Args>(args)...);
        T& slot = emplace_back_uninitialized();
        slot = made;
        return slot;
    }

    // Appends an element whose bytes are left as they are.
    T& emplace_back_uninitialized()
    {
        // Grow before counting the new element: growing wrapped memory copies
        // m_Size elements out of it.
        if (capacity() == m_Size)
            reserve(capacity() == 0 ? 1 : capacity() * 2);
        return m_Data[m_Size++];
    }

    void pop_back() { --m_Size; }

    // Growth to n reserves twice the capacity when doubling is asked and n fits
    // in it, otherwise exactly n.
    void resize_uninitialized(size_t n, bool doubling = false)
    {
        GrowFor(n, doubling);
        m_Size = n;
    }

    void resize_initialized(size_t n, const T& value = T(), bool doubling = false)
    {
        T copy = value;  // value may live in the block that grows
        GrowFor(n, doubling);
        for (size_t i = m_Size; i < n; ++i)
            m_Data[i] = copy;
        m_Size = n;
    }

    void assign(const T* first, const T* last)
    {
        size_t count = size_t(last - first);
        if (capacity() < count)
            reserve(count);
        m_Size = count;
        if (count != 0)
            std::memmove(static_cast<void*>(m_Data), first, count * sizeof(T));
    }

    // Views [first, last) without copying; the memory stays its owner's.
    void assign_external(T* first, T* last)
    {
        if (owns_data() && m_Data != nullptr)
            FreeWithLabel(m_Data, m_Label);
        m_Data = first;
        m_Size = size_t(last - first);
        m_Capacity = m_Size | kNotOwnedBit;
    }

    iterator insert(const_iterator position, const T& value)
    {
        size_t index = size_t(position - m_Data);
        T copy = value;
        emplace_back_uninitialized();
        std::memmove(static_cast<void*>(m_Data + index + 1), m_Data + index,
                     (m_Size - 1 - index) * sizeof(T));
        m_Data[index] = copy;
        return m_Data + index;
    }

    iterator erase(const_iterator position) { return erase(position, position + 1); }

    iterator erase(const_iterator first, const_iterator last)
    {
        size_t index = size_t(first - m_Data);
        size_t count = size_t(last - first);
        if (count == 0)
            return m_Data + index;
        std::memmove(static_cast<void*>(m_Data + index), m_Data + index + count,
                     (m_Size - index - count) * sizeof(T));
        m_Size -= count;
        return m_Data + index;
    }

    void clear() { m_Size = 0; }

    void clear_dealloc()
    {
        if (owns_data() && m_Data != nullptr)
            FreeWithLabel(m_Data, m_Label);
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }

private:
    T* Allocate(size_t count)
    {
        return static_cast<T*>(
            AllocateWithLabel(count * sizeof(T), int(Align), m_Label, 0, __FILE__, __LINE__));
    }

    void GrowFor(size_t n, bool doubling)
    {
        size_t current = capacity();
        if (current >= n)
            return;
        reserve(doubling && n < current * 2 ? current * 2 : n);
    }

    T* m_Data = nullptr;
    MemLabelIdentifier m_Label;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
};
