#pragma once
// The interface of every allocator the memory manager routes to, with the
// statistics shown in the memory overview.

#include <atomic>
#include <cstddef>

class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator();
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, int alignment) = 0;
    // Null when the block cannot be resized; the old block then stays valid.
    virtual void* Reallocate(void* ptr, size_t size, int alignment) = 0;
    virtual void Deallocate(void* ptr) = 0;
    // Frees the block when this allocator owns it; answers whether it did.
    virtual bool TryDeallocate(void* ptr);
    virtual bool Contains(const void* ptr) = 0;
    // Usable size of a block of this allocator.
    virtual size_t GetPtrSize(const void* ptr) = 0;
    // FindAllocator skips an allocator that is not available.
    virtual bool IsAvailable() { return true; }
    virtual bool CheckIntegrity() { return true; }

    virtual size_t AllocatedBytes() { return m_AllocatedBytes.load(std::memory_order_relaxed); }
    virtual size_t ReservedBytes() { return m_ReservedBytes.load(std::memory_order_relaxed); }
    virtual size_t PeakAllocatedBytes()
    {
        return m_PeakAllocatedBytes.load(std::memory_order_relaxed);
    }
    virtual size_t OverheadBytes() { return m_OverheadBytes.load(std::memory_order_relaxed); }
    virtual int AllocationCount() { return m_AllocationCount.load(std::memory_order_relaxed); }

    // Per-thread set-up and clean-up (the temporary allocators bind a stack
    // allocator to the calling thread), and once-per-frame maintenance.
    virtual void ThreadInitialize(BaseAllocator*) {}
    virtual void ThreadCleanup() {}
    virtual void FrameMaintenance(bool /*cleanup*/) {}

    const char* GetName() const { return m_Name; }
    int GetAllocatorIdentifier() const { return m_AllocatorIdentifier; }

protected:
    // Moves a block that cannot be resized in place: a new block of this
    // allocator, min(oldSize, size) bytes copied, the old block freed. Null (the
    // old block kept) when there is no new block.
    void* ReallocateByCopy(void* ptr, size_t oldSize, size_t size, int alignment);

    // Statistics. Each allocator serialises its own writers (a lock, or one
    // owning thread); readers on other threads see whole values.
    static void Add(std::atomic<size_t>& counter, size_t amount)
    {
        counter.store(counter.load(std::memory_order_relaxed) + amount, std::memory_order_relaxed);
    }
    static void Subtract(std::atomic<size_t>& counter, size_t amount)
    {
        counter.store(counter.load(std::memory_order_relaxed) - amount, std::memory_order_relaxed);
    }
    void AddCount(int amount)
    {
        m_AllocationCount.store(m_AllocationCount.load(std::memory_order_relaxed) + amount,
                                std::memory_order_relaxed);
    }
    void UpdatePeak()
    {
        size_t allocated = m_AllocatedBytes.load(std::memory_order_relaxed);
        if (allocated > m_PeakAllocatedBytes.load(std::memory_order_relaxed))
            m_PeakAllocatedBytes.store(allocated, std::memory_order_relaxed);
    }

    const char* m_Name;
    int m_AllocatorIdentifier;
    std::atomic<int> m_AllocationCount{0};
    std::atomic<size_t> m_AllocatedBytes{0};
    std::atomic<size_t> m_ReservedBytes{0};
    std::atomic<size_t> m_PeakAllocatedBytes{0};
    std::atomic<size_t> m_OverheadBytes{0};
};
