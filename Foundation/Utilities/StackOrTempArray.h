#pragma once
// A scratch array of count elements: on the stack up to kOnStack of them,
// else from the temporary allocator. The elements are left uninitialised.

#include <cstddef>

#include "Foundation/Utilities/DynamicArray.h"

template <class T, int kOnStack>
class StackOrTempArray
{
public:
    explicit StackOrTempArray(int count) : m_Heap(kMemTempAlloc)
    {
        if (count > kOnStack)
            m_Heap.resize_uninitialized(size_t(count));
    }
    StackOrTempArray(const StackOrTempArray&) = delete;
    StackOrTempArray& operator=(const StackOrTempArray&) = delete;

    T* data() { return m_Heap.empty() ? m_Stack : m_Heap.data(); }

private:
    alignas(16) T m_Stack[kOnStack];
    dynamic_array<T> m_Heap;
};
