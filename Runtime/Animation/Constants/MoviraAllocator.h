#pragma once
// The allocators every animation record and constant blob is made through:
// one interface, a labelled heap allocator, a bump allocator over a chain of
// blocks freed together, and a bump allocator over one caller-owned block.

#include <cstddef>
#include <cstdint>
#include <new>

#include "Foundation/Allocator/MemoryLabels.h"

namespace movira
{
namespace memory
{
class Allocator
{
public:
    virtual ~Allocator() = default;
    // size bytes at a power-of-two alignment of at most 16, or null.
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* pointer) = 0;

    // A T constructed with its defaults, or null.
    template <class T>
    T* Construct()
    {
        void* memory = Allocate(sizeof(T), alignof(T));
        return memory != nullptr ? new (memory) T() : nullptr;
    }

    // count Ts constructed with their defaults, or null for 0 or no storage.
    template <class T>
    T* ConstructArray(size_t count, size_t alignment = alignof(T))
    {
        void* memory = count != 0 ? Allocate(sizeof(T) * count, alignment) : nullptr;
        if (memory == nullptr)
            return nullptr;
        T* elements = static_cast<T*>(memory);
        for (size_t i = 0; i < count; ++i)
            new (elements + i) T();
        return elements;
    }
};

// The engine's labelled heap.
class MoviraAllocator : public Allocator
{
public:
    explicit MoviraAllocator(MemLabelIdentifier label) : m_Label(label) {}
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    MemLabelIdentifier GetLabel() const { return m_Label; }

private:
    MemLabelIdentifier m_Label;
};

// Bumps through [start, start + size); a request that does not fit answers
// null and changes nothing.
class InPlaceAllocator : public Allocator
{
public:
    InPlaceAllocator(void* start, size_t size)
        : m_Current(static_cast<uint8_t*>(start)), m_Start(static_cast<uint8_t*>(start)),
          m_Size(size)
    {
    }
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}
    void* GetCurrent() const { return m_Current; }

private:
    uint8_t* m_Current;
    uint8_t* m_Start;
    size_t m_Size;
};

// Bumps through a chain of blocks from the Animation label; nothing is given
// back before Reset (or the destructor) frees every block.
class ChainedAllocator : public Allocator
{
public:
    explicit ChainedAllocator(size_t defaultBlockSize) : m_DefaultBlockSize(defaultBlockSize) {}
    ~ChainedAllocator() override { Reset(); }
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}

    // Appends one block of exactly size usable bytes and continues there; 0
    // does nothing.
    void Reserve(size_t size);
    void Reset();

    size_t GetDefaultBlockSize() const { return m_DefaultBlockSize; }
    void SetDefaultBlockSize(size_t size) { m_DefaultBlockSize = size; }

    // Each block starts with this header; its usable area begins at the first
    // 16-byte boundary after it.
    struct BlockHeader
    {
        BlockHeader* next;
        uint8_t* start;
        size_t capacity;
    };
    const BlockHeader* GetFirstBlock() const { return m_First; }
    const BlockHeader* GetLastBlock() const { return m_Last; }
    void* GetCurrent() const { return m_Current; }

private:
    // Appends a block and moves the position to its start; false when none came.
    bool AppendBlock(size_t capacity);

    BlockHeader* m_First = nullptr;
    BlockHeader* m_Last = nullptr;
    uint8_t* m_Current = nullptr;
    size_t m_DefaultBlockSize;
};
}  // namespace memory
}  // namespace movira
