#pragma once
// The general allocator: system-heap blocks with an 8-byte header, and an
// ownership map that answers Contains without asking the C library.

#include <algorithm>
#include <cstring>
#include <mutex>

#include "Foundation/Allocator/AllocationHeader.h"
#include "Foundation/Allocator/AllocationOwnershipMap.h"
#include "Foundation/Allocator/BaseAllocator.h"
#include "Foundation/Allocator/LowLevelAllocator.h"

template <class LLAllocator = LowLevelAllocator>
class TavixDefaultAllocator : public BaseAllocator
{
public:
    explicit TavixDefaultAllocator(const char* name) : BaseAllocator(name) {}

    // Bookkeeping counted per block: the header and the largest pad at 16.
    enum
    {
        kOverheadPerBlock = 15 + AllocationHeader::kHeaderSize
    };

    void* Allocate(size_t size, int alignment) override
    {
        const size_t align = Alignment(alignment);
        void* raw = LLAllocator::Malloc(AllocationHeader::RawSize(size, align));
        if (raw == nullptr)
            return nullptr;
        void* user = AllocationHeader::Write(raw, AllocationHeader::PadFor(raw, align), size);
        if (!Register(user, size))
        {
            LLAllocator::Free(raw);
            return nullptr;
        }
        return user;
    }

    void* Reallocate(void* ptr, size_t size, int alignment) override
    {
        if (ptr == nullptr)
            return Allocate(size, alignment);
        const size_t align = Alignment(alignment);
        const size_t oldSize = AllocationHeader::RequestedSize(ptr);
        const size_t oldPad = AllocationHeader::Pad(ptr);
        void* oldRaw = AllocationHeader::RawBlock(ptr);

        // Give the address up before the system may hand it to another thread,
        // which would register it as its own.
        Unregister(ptr, oldSize);
        // Room for the kept bytes at their old offset too, should the new
        // alignment need less padding than the old block had.
        const size_t slack = std::max(align - 1, oldPad);
        void* raw = LLAllocator::Realloc(oldRaw, size + slack + AllocationHeader::kHeaderSize);
        if (raw == nullptr)
        {
            Register(ptr, oldSize);  // still allocated and still ours
            return nullptr;
        }
        const size_t pad = AllocationHeader::PadFor(raw, align);
        char* base = static_cast<char*>(raw) + AllocationHeader::kHeaderSize;
        if (pad != oldPad)
            std::memmove(base + pad, base + oldPad, std::min(size, oldSize));
        void* user = AllocationHeader::Write(raw, pad, size);
        if (!Register(user, size))
        {
            LLAllocator::Free(raw);
            return nullptr;
        }
        return user;
    }

    void Deallocate(void* ptr) override
    {
        if (ptr == nullptr)
            return;
        Unregister(ptr, AllocationHeader::RequestedSize(ptr));
        LLAllocator::Free(AllocationHeader::RawBlock(ptr));
    }

    bool TryDeallocate(void* ptr) override
    {
        if (ptr == nullptr)
            return true;
        {
            // One walk of the map answers and erases; the header is read only
            // once the block is known to be ours.
            std::lock_guard<std::recursive_mutex> lock(m_Mutex);
            ptrdiff_t bookkeeping = 0;
            if (!m_Map.Erase(ptr, &bookkeeping))
                return false;
            Add(m_OverheadBytes, bookkeeping);
            Uncount(AllocationHeader::RequestedSize(ptr));
        }
        LLAllocator::Free(AllocationHeader::RawBlock(ptr));
        return true;
    }

    bool Contains(const void* ptr) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        return m_Map.Contains(ptr);
    }

    size_t GetPtrSize(const void* ptr) override { return AllocationHeader::RequestedSize(ptr); }

private:
    // User pointers are 16-byte aligned at least, as the ownership map needs.
    static size_t Alignment(int alignment) { return alignment < 16 ? 16 : size_t(alignment); }

    bool Register(void* user, size_t size)
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        ptrdiff_t bookkeeping = 0;
        bool registered = m_Map.Insert(user, &bookkeeping);
        Add(m_OverheadBytes, bookkeeping);
        if (!registered)
            return false;
        Add(m_AllocatedBytes, size);
        Add(m_OverheadBytes, kOverheadPerBlock);
        UpdatePeak();
        AddCount(1);
        Add(m_ReservedBytes, size + kOverheadPerBlock);
        return true;
    }

    void Unregister(void* user, size_t size)
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        Uncount(size);
        ptrdiff_t bookkeeping = 0;
        m_Map.Erase(user, &bookkeeping);
        Add(m_OverheadBytes, bookkeeping);
    }

    // The counters of one block given back; the caller locks.
    void Uncount(size_t size)
    {
        Subtract(m_AllocatedBytes, size);
        Subtract(m_OverheadBytes, kOverheadPerBlock);
        AddCount(-1);
        Subtract(m_ReservedBytes, size + kOverheadPerBlock);
    }

    AllocationOwnershipMap m_Map;
    std::recursive_mutex m_Mutex;
};
