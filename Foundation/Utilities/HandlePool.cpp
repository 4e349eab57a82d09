#include "Foundation/Utilities/HandlePool.h"

HandlePool::HandlePool(MemLabelIdentifier label) : m_Entries(label), m_FreeHead(1)
{
    m_Entries.push_back(kEndOfFreeList);  // slot 0, never handed out
}

uint32_t HandlePool::Allocate()
{
    const uint32_t index = m_FreeHead;
    // Index 0xFFFFFF would read as the end of the free list.
    if (index >= kEndOfFreeList)
        return 0;
    if (index == m_Entries.size())
        m_Entries.push_back((index + 1) & kIndexMask);
    const uint32_t entry = m_Entries[index];
    m_FreeHead = entry & kIndexMask;
    const uint32_t generation = ((entry >> kGenerationShift) + 1) & 0xFF;
    const uint32_t handle = index | generation << kGenerationShift;
    m_Entries[index] = handle;
    return handle;
}

void HandlePool::Release(uint32_t index)
{
    m_Entries[index] = m_FreeHead | (m_Entries[index] & ~uint32_t(kIndexMask));
    m_FreeHead = index;
}

void HandlePool::Free(uint32_t handle)
{
    // Freeing a slot twice would link it to itself in the free list.
    if (IsValid(handle))
        Release(handle & kIndexMask);
}

void HandlePool::FreeIndex(uint32_t index)
{
    if (InUse(index))
        Release(index);
}

bool HandlePool::IsValid(uint32_t handle) const
{
    // An entry equal to the whole handle has its own index in its low bits.
    const uint32_t index = handle & kIndexMask;
    return index < m_Entries.size() && m_Entries[index] == handle;
}

void HandlePool::FreeAll()
{
    for (uint32_t index = 1; index < m_Entries.size(); ++index)
    {
        if (InUse(index))
            Release(index);
    }
}

void HandlePool::Clear()
{
    m_Entries.clear_dealloc();
    m_FreeHead = 0xFFFFFFFF;
}
