#pragma once
// StrideIterator: one channel of interleaved vertices, as the address of the
// first vertex's value and the distance in bytes between vertices. An empty
// iterator has a null pointer.

#include <cstddef>
#include <cstdint>

template <class T>
class StrideIterator
{
public:
    StrideIterator() = default;
    StrideIterator(void* pointer, uint32_t stride)
        : m_Pointer(static_cast<uint8_t*>(pointer)), m_Stride(stride)
    {
    }

    T& operator*() const { return *reinterpret_cast<T*>(m_Pointer); }
    T* operator->() const { return reinterpret_cast<T*>(m_Pointer); }
    T& operator[](size_t index) const
    {
        return *reinterpret_cast<T*>(m_Pointer + index * m_Stride);
    }
    StrideIterator& operator++()
    {
        m_Pointer += m_Stride;
        return *this;
    }
    bool operator==(const StrideIterator& other) const { return m_Pointer == other.m_Pointer; }
    bool operator!=(const StrideIterator& other) const { return m_Pointer != other.m_Pointer; }

    bool IsNull() const { return m_Pointer == nullptr; }
    uint8_t* GetPointer() const { return m_Pointer; }
    uint32_t GetStride() const { return m_Stride; }

private:
    uint8_t* m_Pointer = nullptr;
    uint32_t m_Stride = 0;
};
