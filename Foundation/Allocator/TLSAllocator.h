#pragma once
// The temporary-thread allocator: one object that forwards every request to the
// calling thread's own StackAllocator. Lookups go through a thread-local
// pointer without a lock; the table of registered stacks (for the statistics)
// is guarded by a process-wide mutex.

#include "Foundation/Allocator/BaseAllocator.h"

class StackAllocator;

class TLSAllocator final : public BaseAllocator
{
public:
    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    enum
    {
        kMaxThreads = 128
    };

    // Binds a stack allocator to the calling thread.
    void ThreadInitialize(BaseAllocator* stackAllocator) override;
    // Unbinds the calling thread's stack allocator, destroys and frees it.
    void ThreadCleanup() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;
    bool IsAvailable() override { return GetCurrentAllocator() != nullptr; }
    bool CheckIntegrity() override { return true; }
    size_t AllocatedBytes() override;
    size_t ReservedBytes() override;
    size_t OverheadBytes() override;
    void FrameMaintenance(bool cleanup) override;

    // The calling thread's stack allocator, or null.
    static StackAllocator* GetCurrentAllocator() { return t_Current; }

private:
    static constinit thread_local StackAllocator* t_Current;

    template <typename Statistic>
    size_t Sum(Statistic statistic);

    StackAllocator* m_Stacks[kMaxThreads] = {};
};

extern const char* const kSecondTLSAllocatorMessage;
