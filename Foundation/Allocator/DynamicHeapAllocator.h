/*
 * Serves a request from the front TLSF pool of one of two lists, then from the other pools, then
 * from a new pool, and at last from a system block of its own. A free needs only the pointer:
 * pools are recognised by address range, large blocks by a list of records. Changes to the lists
 * take the mutex even when locking is off, because Contains may walk them from another thread. The
 * mutex is recursive, since methods that hold it call others that take it again.
 */
#pragma once
// TLSF pools taken from the system a block at a time, plus separately tracked
// large blocks. A pool goes back to the system as soon as its last block is
// freed. Serves the memory manager before start-up and after shutdown.

#include <cstdint>
#include <mutex>

#include "Foundation/Allocator/AllocationHeader.h"
#include "Foundation/Allocator/AllocatorCalls.h"
#include "Foundation/Allocator/BaseAllocator.h"
#include "Foundation/Allocator/LowLevelAllocator.h"
#include "Foundation/Allocator/TLSFPool.h"

template <class LLAllocator = LowLevelAllocator>
class DynamicHeapAllocator : public BaseAllocator
{
public:
    // Requests rounded below splitSize use the small-pool list, the others the
    // large-pool list. Without locking the allocator serves one thread, but
    // still guards its lists and answers Contains from any thread.
    DynamicHeapAllocator(uint32_t poolBlockSize, size_t splitSize, bool useLocking,
                         LLAllocator* lowLevelAllocator, const char* name)
        : BaseAllocator(name), m_LowLevelAllocator(lowLevelAllocator), m_SplitSize(splitSize),
          m_UseLocking(useLocking), m_PoolBlockSize(poolBlockSize)
    {
    }

    ~DynamicHeapAllocator() override
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        // The record is freed together with its pool, so each pool leaves the list before it is
        // destroyed and the loop reads a fresh first pool every time.
        for (PoolList* list : {&m_SmallPools, &m_LargePools})
        {
            while (Pool* pool = list->first)
            {
                Unlink(*list, pool);
                DestroyPool(pool);
            }
        }
    }

    void* Allocate(size_t size, int alignment) override
    {
        OptionalLock lock(m_Mutex, m_UseLocking);
        const size_t align = size_t(alignment);
        // Rounds the size up to a multiple of the alignment, which must be a power of two for the
        // mask to work: 100 bytes at 16 become 112.
        size_t request = (size + align - 1) & ~(align - 1);
        // Below 32 the shift would turn negative, so small requests skip this step. For 5000 bytes
        // at alignment 16 the request is 5008 here; its top bit is 4096, which gives a step of 128
        // and a final request of 5120.
        if (request > 32)
        {
            // 32 size classes per power of two, as the TLSF pool indexes them.
            size_t step = size_t(1) << (63 - __builtin_clzll(request) - 5);
            request = (request + step - 1) & ~(step - 1);
        }
        // A split size of 0 sends every request to the large-pool list.
        PoolList& list = request < m_SplitSize ? m_SmallPools : m_LargePools;

        Pool* served = nullptr;
        void* ptr = nullptr;
        // The front pool is the newest one or the one that last served a scan, so it is the
        // likeliest to have room and is tried alone first.
        if (size < m_PoolBlockSize && list.first != nullptr)
        {
            ptr = tlsf_memalign(list.first->tlsf, align, request);
            served = list.first;
        }
        // Only requests under a quarter of the pool block size are worth a scan or a new pool;
        // with 1 MiB pools that means under 262144 bytes. Larger ones that miss the front pool go
        // straight to a block of their own. The scan runs from the back, and the pool that serves
        // moves to the front for the next request.
        if (ptr == nullptr && size < m_PoolBlockSize / 4)
        {
            for (Pool* pool = list.last; pool != nullptr && ptr == nullptr; pool = pool->prev)
            {
                ptr = tlsf_memalign(pool->tlsf, align, request);
                served = pool;
            }
            if (ptr != nullptr)
                MoveToFront(list, served);
            else if (2 * size < m_PoolBlockSize && (served = NewPool(list, size)) != nullptr)
                ptr = tlsf_memalign(served->tlsf, align, request);
        }
        if (ptr != nullptr)
        {
            ++served->liveCount;
            // Counts the size TLSF gave the block, which can exceed the request. TryDeallocate
            // subtracts the same measure, so the counter returns to its old value.
            Add(m_AllocatedBytes, tlsf_block_size(ptr));
            UpdatePeak();
            AddCount(1);
            return ptr;
        }
        // Small requests end up here too when the system refuses memory for a new pool.
        return AllocateLarge(size, align);
    }

    void* Reallocate(void* ptr, size_t size, int alignment) override
    {
        if (ptr == nullptr)
            return Allocate(size, alignment);
        if (size == 0)
        {
            Deallocate(ptr);
            return nullptr;
        }
        OptionalLock lock(m_Mutex, m_UseLocking);
        const size_t align = size_t(alignment);
        size_t oldSize;
        if (Pool* pool = FindPool(ptr))
        {
            // The old size has to be read before the resize, after which the old block may be
            // gone.
            oldSize = tlsf_block_size(ptr);
            void* resized = tlsf_realloc(pool->tlsf, ptr, align, (size + align - 1) & ~(align - 1));
            if (resized != nullptr)
            {
                // The new size is added before the old one is taken off, so the counter never dips
                // below zero and the peak sees both: resizing 100 to 200 bytes measures the peak
                // with 300 counted. The pool's live count stays, as one block replaces another in
                // the same pool.
                Add(m_AllocatedBytes, tlsf_block_size(resized));
                UpdatePeak();
                Subtract(m_AllocatedBytes, oldSize);
                return resized;
            }
        }
        else
        {
            // A large block is never resized in place; it goes on to the copy below, even when it
            // shrinks.
            oldSize = AllocationHeader::RequestedSize(ptr);
        }
        // Also reached when the pool has no room for the new size. This allocates and frees
        // through the public methods, which take the mutex again while it is held here.
        return ReallocateByCopy(ptr, oldSize, size, alignment);
    }

    // A pointer that is not found is ignored without a report.
    void Deallocate(void* ptr) override { TryDeallocate(ptr); }

    bool TryDeallocate(void* ptr) override
    {
        if (ptr == nullptr)
            return true;
        OptionalLock lock(m_Mutex, m_UseLocking);
        PoolList* list = nullptr;
        if (Pool* pool = FindPool(ptr, &list))
        {
            // The size must be read while the block is still allocated, so the statistics come
            // before tlsf_free.
            Subtract(m_AllocatedBytes, tlsf_block_size(ptr));
            AddCount(-1);
            tlsf_free(pool->tlsf, ptr);
            if (--pool->liveCount == 0)
            {
                // Taken even when locking is off: a Contains call on another thread could
                // otherwise walk into the pool while it is unlinked and freed.
                std::lock_guard<std::recursive_mutex> listLock(m_Mutex);
                Unlink(*list, pool);
                Subtract(m_ReservedBytes, pool->size);
                DestroyPool(pool);
            }
            return true;
        }
        std::lock_guard<std::recursive_mutex> listLock(m_Mutex);
        // Walks the links rather than the records, so that removing the first record and removing
        // a later one are the same assignment.
        for (LargeAllocation** link = &m_LargeAllocations; *link != nullptr; link = &(*link)->next)
        {
            LargeAllocation* large = *link;
            if (large->user != ptr)
                continue;
            Subtract(m_AllocatedBytes, large->requestedSize);
            Subtract(m_OverheadBytes, large->rawSize - large->requestedSize);
            AddCount(-1);
            *link = large->next;
            // Mirrors AllocateLarge, which reserves only the requested size and books the rest of
            // the raw block as overhead.
            Subtract(m_ReservedBytes, large->requestedSize);
            LLAllocator::Free(large->raw);
            LLAllocator::Free(large);
            return true;
        }
        return false;
    }

    bool Contains(const void* ptr) override
    {
        // Without locking, only the main thread may read the lists bare. An address anywhere
        // inside a pool counts as contained, a large block only by its exact start.
        OptionalLock lock(m_Mutex, m_UseLocking || !AllocatorOnMainThread());
        return FindPool(ptr) != nullptr || FindLarge(ptr) != nullptr;
    }

    size_t GetPtrSize(const void* ptr) override
    {
        OptionalLock lock(m_Mutex, m_UseLocking || !AllocatorOnMainThread());
        if (FindPool(ptr) != nullptr)
            return tlsf_block_size(const_cast<void*>(ptr));
        // Relies on the pointer being a large block of this allocator: no list is searched, the
        // size is read from the header written in front of the block.
        return AllocationHeader::RequestedSize(ptr);
    }

    // Runs the TLSF consistency check and walk of every pool; false when any
    // pool is inconsistent.
    bool CheckIntegrity() override
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        bool consistent = true;
        for (PoolList* list : {&m_SmallPools, &m_LargePools})
            for (Pool* pool = list->first; pool != nullptr; pool = pool->next)
            {
                // Accumulates instead of returning early, so the remaining pools are still checked
                // after a bad one.
                consistent &= tlsf_check(pool->tlsf) == 0;
                tlsf_walk_pool(
                    pool->tlsf, [](void*, size_t, int, void*) {}, nullptr);
            }
        return consistent;
    }

    // Bytes of the pools that are free: a measure of fragmentation.
    size_t FreePoolBytes()
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        size_t free = 0;
        for (PoolList* list : {&m_SmallPools, &m_LargePools})
            for (Pool* pool = list->first; pool != nullptr; pool = pool->next)
                tlsf_walk_pool(
                    pool->tlsf,
                    [](void*, size_t size, int used, void* total)
                    {
                        // The walk visits used and free blocks alike; only the free ones are
                        // summed, through the pointer passed as user data.
                        if (!used)
                            *static_cast<size_t*>(total) += size;
                    },
                    &free);
        return free;
    }

private:
    // Kept in a system block of its own, outside the memory it describes. The pool is destroyed
    // when liveCount falls to 0, so each successful allocation and free must change it by exactly
    // one.
    struct Pool
    {
        Pool* prev;
        Pool* next;
        tlsf_t tlsf;
        char* memory;
        uint32_t size;
        uint32_t liveCount;
    };
    // raw is what the system returned and must be freed; user is the aligned address inside it
    // that callers hold. rawSize minus requestedSize is the header and padding.
    struct LargeAllocation
    {
        LargeAllocation* next;
        void* raw;
        void* user;
        size_t rawSize;
        size_t requestedSize;
    };
    struct PoolList
    {
        Pool* first = nullptr;
        Pool* last = nullptr;
    };
    // With 8-byte pointers, a Pool is four pointers and two 32-bit fields, a LargeAllocation three
    // pointers and two sizes: 40 bytes each.
    static_assert(sizeof(Pool) == 40 && sizeof(LargeAllocation) == 40);

    // Decides once, at construction, whether to lock, and remembers it as a null or non-null
    // pointer, so the destructor unlocks exactly what was locked.
    class OptionalLock
    {
    public:
        OptionalLock(std::recursive_mutex& mutex, bool lock) : m_Mutex(lock ? &mutex : nullptr)
        {
            if (m_Mutex != nullptr)
                m_Mutex->lock();
        }
        ~OptionalLock()
        {
            if (m_Mutex != nullptr)
                m_Mutex->unlock();
        }

    private:
        std::recursive_mutex* m_Mutex;
    };

    // A missing neighbour means the pool is at an end of the list, and then the list's own first
    // or last pointer is changed instead.
    static void Unlink(PoolList& list, Pool* pool)
    {
        (pool->prev != nullptr ? pool->prev->next : list.first) = pool->next;
        (pool->next != nullptr ? pool->next->prev : list.last) = pool->prev;
        pool->prev = pool->next = nullptr;
    }

    // In an empty list the pool becomes the last one as well as the first.
    static void PushFront(PoolList& list, Pool* pool)
    {
        pool->prev = nullptr;
        pool->next = list.first;
        (list.first != nullptr ? list.first->prev : list.last) = pool;
        list.first = pool;
    }

    void MoveToFront(PoolList& list, Pool* pool)
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        Unlink(list, pool);
        PushFront(list, pool);
    }

    // The caller must have unlinked the pool. The TLSF control data lies in the pool's memory, so
    // it is destroyed before that memory is freed.
    static void DestroyPool(Pool* pool)
    {
        tlsf_destroy(pool->tlsf);
        LLAllocator::Free(pool->memory);
        LLAllocator::Free(pool);
    }

    // A pool of the pool block size, halved after each refusal of the system
    // while it stays above twice the request.
    Pool* NewPool(PoolList& list, size_t size)
    {
        // For a 200000-byte request and a 1048576-byte block, the sizes tried are 1048576 and
        // 524288; 262144 is not above 400000, so the loop ends and null is returned.
        size_t poolSize = m_PoolBlockSize;
        char* memory = nullptr;
        while (2 * size < poolSize &&
               (memory = static_cast<char*>(LLAllocator::Malloc(poolSize))) == nullptr)
            poolSize /= 2;
        if (memory == nullptr)
            return nullptr;
        Pool* pool = static_cast<Pool*>(LLAllocator::Malloc(sizeof(Pool)));
        tlsf_t tlsf = pool != nullptr ? tlsf_create(memory, poolSize) : nullptr;
        // Either the record or the TLSF set-up failed. Both blocks go back, and a null record is
        // fine for the system's free.
        if (tlsf == nullptr)
        {
            LLAllocator::Free(pool);
            LLAllocator::Free(memory);
            return nullptr;
        }
        Add(m_ReservedBytes, poolSize);
        *pool = Pool{nullptr, nullptr, tlsf, memory, static_cast<uint32_t>(poolSize), 0};
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        PushFront(list, pool);
        return pool;
    }

    // Takes two system blocks, the list record and the raw block with header and padding, and
    // gives both back or keeps both.
    void* AllocateLarge(size_t size, size_t align)
    {
        LargeAllocation* large =
            static_cast<LargeAllocation*>(LLAllocator::Malloc(sizeof(LargeAllocation)));
        const size_t rawSize = AllocationHeader::RawSize(size, align);
        void* raw = large != nullptr ? LLAllocator::Malloc(rawSize) : nullptr;
        if (raw == nullptr)
        {
            AllocatorPrintConsole(
                "DynamicHeapAllocator out of memory - Could not get memory for large "
                "allocation\n");
            LLAllocator::Free(large);
            return nullptr;
        }
        void* user = AllocationHeader::Write(raw, AllocationHeader::PadFor(raw, align), size);
        Add(m_ReservedBytes, size);
        {
            // Only the linking needs the mutex; nobody else can see the record before it becomes
            // the list head.
            std::lock_guard<std::recursive_mutex> lock(m_Mutex);
            *large = LargeAllocation{m_LargeAllocations, raw, user, rawSize, size};
            m_LargeAllocations = large;
        }
        Add(m_AllocatedBytes, size);
        Add(m_OverheadBytes, rawSize - size);
        UpdatePeak();
        AddCount(1);
        return user;
    }

    // The end of a pool's range is exclusive, as the next byte may belong to another block. The
    // owning list is reported because Unlink needs it to fix the list's ends.
    Pool* FindPool(const void* ptr, PoolList** owner = nullptr)
    {
        const char* p = static_cast<const char*>(ptr);
        for (PoolList* list : {&m_SmallPools, &m_LargePools})
            for (Pool* pool = list->first; pool != nullptr; pool = pool->next)
                if (p >= pool->memory && p < pool->memory + pool->size)
                {
                    if (owner != nullptr)
                        *owner = list;
                    return pool;
                }
        return nullptr;
    }

    LargeAllocation* FindLarge(const void* ptr)
    {
        for (LargeAllocation* large = m_LargeAllocations; large != nullptr; large = large->next)
            if (large->user == ptr)
                return large;
        return nullptr;
    }

    LLAllocator* m_LowLevelAllocator;  // kept, not used: the policy is static
    size_t m_SplitSize;
    PoolList m_SmallPools;
    PoolList m_LargePools;
    std::recursive_mutex m_Mutex;
    bool m_UseLocking;
    size_t m_PoolBlockSize;
    LargeAllocation* m_LargeAllocations = nullptr;
};
