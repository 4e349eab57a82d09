#pragma once
// Which blocks an allocator handed out: one bit per 16 bytes of address space in
// a four-level map per 4 GB window of addresses, so that an ownership question
// never has to ask the C library about a pointer. Not thread-safe: the owner
// locks. Pointers must be 16-byte aligned.

#include <cstddef>
#include <cstdint>

class AllocationOwnershipMap
{
public:
    AllocationOwnershipMap() = default;
    ~AllocationOwnershipMap();
    AllocationOwnershipMap(const AllocationOwnershipMap&) = delete;
    AllocationOwnershipMap& operator=(const AllocationOwnershipMap&) = delete;

    // Both report the change of the map's own memory in *bookkeeping. Insert
    // fails only when the system has no memory for a node; Erase answers
    // whether the map held the pointer (false for one not 16-byte aligned).
    bool Insert(const void* ptr, ptrdiff_t* bookkeeping);
    bool Erase(const void* ptr, ptrdiff_t* bookkeeping);
    bool Contains(const void* ptr) const;

    // Bytes of the map's nodes, counted as the allocator's overhead.
    enum
    {
        kUpperNodeBytes = 1032,
        kThirdNodeBytes = 264,
        kLeafNodeBytes = 136,
    };
    enum
    {
        kInlineWindows = 5,
        // Emptied leaves kept for the next leaf instead of going back to the
        // system; kept ones are not in the bookkeeping.
        kKeptLeaves = 16
    };

private:
    struct Root;
    struct Window
    {
        uint32_t key;  // the high 32 bits of the addresses the window covers
        Root* root;
    };

    Window* FindWindow(uint32_t key) const;
    Window* ClaimWindow(uint32_t key, ptrdiff_t* bookkeeping);

    Window m_Windows[kInlineWindows] = {};
    // Further windows, for address spaces spread wider than five 4 GB ranges.
    Window* m_MoreWindows = nullptr;
    int m_MoreWindowCount = 0;
    int m_MoreWindowCapacity = 0;
    void* m_KeptLeaves[kKeptLeaves] = {};
    int m_KeptLeafCount = 0;
};
