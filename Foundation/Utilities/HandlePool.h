#pragma once
// HandlePool: hands out 32-bit handles naming slots of an owner's table and
// detects handles that outlive their slot. A handle is the slot index in its low
// 24 bits and a generation in its high 8 bits; taking a freed slot again
// advances its generation, so the old handle no longer matches. Slot 0 is
// reserved, so 0 is never a valid handle.

#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"

class HandlePool
{
public:
    enum : uint32_t
    {
        kIndexMask = 0x00FFFFFF,
        kGenerationShift = 24,
        // In an entry's low bits: no further free slot.
        kEndOfFreeList = 0x00FFFFFF,
    };

    explicit HandlePool(MemLabelIdentifier label);

    // A handle of a free slot (index | generation << 24); 0 when all 2^24 - 2
    // usable slots are in use, or after Clear.
    uint32_t Allocate();
    // Allocate without the generation: the slot index alone.
    uint32_t AllocateIndex() { return Allocate() & kIndexMask; }

    // Put the slot back at the head of the free list; its generation stays.
    // A handle or index that does not name a slot in use is ignored.
    void Free(uint32_t handle);
    void FreeIndex(uint32_t index);

    // The slot is in use and its generation matches.
    bool IsValid(uint32_t handle) const;

    // Releases every slot in use, from index 1 upwards.
    void FreeAll();
    // Frees the entry array; the pool hands out nothing more.
    void Clear();

    static uint32_t GetIndex(uint32_t handle) { return handle & kIndexMask; }

private:
    bool InUse(uint32_t index) const
    {
        return index != 0 && index < m_Entries.size() && (m_Entries[index] & kIndexMask) == index;
    }
    void Release(uint32_t index);

    dynamic_array<uint32_t> m_Entries;
    uint32_t m_FreeHead;
};
