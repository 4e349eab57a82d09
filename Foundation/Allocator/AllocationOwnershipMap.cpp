/*
 * Records a set of addresses, one bit for every 16 bytes, in a sparse tree that grows where
 * addresses are inserted. The upper 32 bits of an address select a window with its own root, and
 * the lower 32 bits lead through three levels of nodes to a bit in a leaf. Insert creates missing
 * nodes, Erase takes emptied leaves out again, and Contains just follows the path. The bookkeeping
 * argument is adjusted by the bytes the tree gains or loses. The code takes no lock, so callers
 * must keep changes apart from other uses.
 */
#include "Foundation/Allocator/AllocationOwnershipMap.h"

#include "Foundation/Allocator/LowLevelAllocator.h"

// Levels by the low 32 bits a of an address: root by bits 25-31, second level by
// 18-24, third by 13-17; a leaf holds 16 words (bits 9-12) of 32 bits (4-8).
struct Leaf
{
    // Number of one bits in words, so Erase learns that the leaf is empty without scanning it. A
    // leaf spans 16 * 32 * 16 bytes, which is 8 KiB.
    size_t setBits;
    uint64_t words[16];  // one word per 512 bytes; its low 32 bits are used
};
// Spans 32 leaves, or 256 KiB of addresses.
struct ThirdNode
{
    size_t count;
    Leaf* children[32];
};
// Spans 128 third-level nodes, or 32 MiB; the 128 entries of a root make up the 4 GiB of a window.
struct SecondNode
{
    size_t count;
    ThirdNode* children[128];
};
struct AllocationOwnershipMap::Root
{
    size_t count;
    SecondNode* children[128];
};

// Ties the sizes published by the class to the real layouts, so a changed node must be matched
// there. With 8-byte pointers they are 1032, 264 and 136 bytes.
static_assert(sizeof(SecondNode) == AllocationOwnershipMap::kUpperNodeBytes);
static_assert(sizeof(ThirdNode) == AllocationOwnershipMap::kThirdNodeBytes);
static_assert(sizeof(Leaf) == AllocationOwnershipMap::kLeafNodeBytes);

namespace
{
struct Index
{
    uint32_t key, root, second, third, word, bit;
};

// For address 0x123456780 the key is 1 and a is 0x23456780, which gives root 17, second 81, third
// 11, word 3 and bit 24. The low four bits are dropped, so 16 neighbouring addresses share an
// index; Erase and Contains therefore turn away unaligned pointers first.
Index IndexOf(const void* ptr)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    uint32_t a = static_cast<uint32_t>(address);
    return Index{static_cast<uint32_t>(static_cast<uint64_t>(address) >> 32),
                 a >> 25,
                 (a >> 18) & 127,
                 (a >> 13) & 31,
                 (a >> 9) & 15,
                 (a >> 4) & 31};
}

template <typename Node>
Node* NewNode(ptrdiff_t* bookkeeping)
{
    // Zeroed memory is a valid empty node: null children, or no bits set. The size is booked just
    // when the allocation succeeded.
    Node* node = static_cast<Node*>(LowLevelAllocator::Calloc(1, sizeof(Node)));
    if (node != nullptr)
        *bookkeeping += sizeof(Node);
    return node;
}
}  // namespace

AllocationOwnershipMap::~AllocationOwnershipMap()
{
    static_assert(sizeof(Root) == kUpperNodeBytes);
    // Works from the leaves upward, because a node's children can no longer be read once it is
    // freed.
    auto release = [](Root* root)
    {
        if (root == nullptr)
            return;
        for (SecondNode* second : root->children)
        {
            if (second == nullptr)
                continue;
            for (ThirdNode* third : second->children)
            {
                if (third == nullptr)
                    continue;
                for (Leaf* leaf : third->children)
                    LowLevelAllocator::Free(leaf);
                LowLevelAllocator::Free(third);
            }
            LowLevelAllocator::Free(second);
        }
        LowLevelAllocator::Free(root);
    };
    for (Window& window : m_Windows)
        release(window.root);
    for (int i = 0; i < m_MoreWindowCount; ++i)
        release(m_MoreWindows[i].root);
    LowLevelAllocator::Free(m_MoreWindows);
    // Kept leaves hang on no node, since Erase cleared their slots, so the walk above has not
    // freed them already.
    for (int i = 0; i < m_KeptLeafCount; ++i)
        LowLevelAllocator::Free(m_KeptLeaves[i]);
}

AllocationOwnershipMap::Window* AllocationOwnershipMap::FindWindow(uint32_t key) const
{
    // An unused slot is told by its null root; the key alone would not do, as 0 is a valid key.
    // The entries of m_MoreWindows need no such test, because they are counted after their root is
    // set.
    for (const Window& window : m_Windows)
        if (window.root != nullptr && window.key == key)
            return const_cast<Window*>(&window);
    for (int i = 0; i < m_MoreWindowCount; ++i)
        if (m_MoreWindows[i].key == key)
            return &m_MoreWindows[i];
    return nullptr;
}

AllocationOwnershipMap::Window* AllocationOwnershipMap::ClaimWindow(uint32_t key,
                                                                    ptrdiff_t* bookkeeping)
{
    if (Window* window = FindWindow(key))
        return window;
    Window* window = nullptr;
    bool extra = false;
    for (Window& candidate : m_Windows)
        if (candidate.root == nullptr)
        {
            window = &candidate;
            break;
        }
    if (window == nullptr)
    {
        if (m_MoreWindowCount == m_MoreWindowCapacity)
        {
            // The capacity goes 8, 16, 32 and so on. Growing may move the array, so a Window
            // pointer into it must not be kept across a later claim.
            int capacity = m_MoreWindowCapacity == 0 ? 8 : m_MoreWindowCapacity * 2;
            void* grown = LowLevelAllocator::Realloc(m_MoreWindows, capacity * sizeof(Window));
            if (grown == nullptr)
                return nullptr;
            *bookkeeping += (capacity - m_MoreWindowCapacity) * ptrdiff_t(sizeof(Window));
            m_MoreWindows = static_cast<Window*>(grown);
            m_MoreWindowCapacity = capacity;
        }
        window = &m_MoreWindows[m_MoreWindowCount];
        extra = true;
    }
    Root* root = NewNode<Root>(bookkeeping);
    if (root == nullptr)
        return nullptr;
    window->key = key;
    window->root = root;
    // Counted last: if the root could not be allocated, the slot stays outside the count and the
    // next claim uses it again.
    if (extra)
        ++m_MoreWindowCount;
    return window;
}

bool AllocationOwnershipMap::Insert(const void* ptr, ptrdiff_t* bookkeeping)
{
    // False means that memory ran out, while an address already present gives true. Nodes made
    // before a failure stay linked and booked, ready for the next attempt. The pointer should be
    // 16-byte aligned, as no test is made here.
    Index index = IndexOf(ptr);
    Window* window = ClaimWindow(index.key, bookkeeping);
    if (window == nullptr)
        return false;
    SecondNode*& second = window->root->children[index.root];
    if (second == nullptr && (second = NewNode<SecondNode>(bookkeeping)) == nullptr)
        return false;
    ThirdNode*& third = second->children[index.second];
    if (third == nullptr && (third = NewNode<ThirdNode>(bookkeeping)) == nullptr)
        return false;
    Leaf*& leaf = third->children[index.third];
    if (leaf == nullptr && m_KeptLeafCount > 0)
    {
        // An emptied leaf is all zero.
        leaf = static_cast<Leaf*>(m_KeptLeaves[--m_KeptLeafCount]);
        *bookkeeping += sizeof(Leaf);
    }
    if (leaf == nullptr && (leaf = NewNode<Leaf>(bookkeeping)) == nullptr)
        return false;
    uint64_t mask = uint64_t(1) << index.bit;
    // A repeated insert must not raise setBits, or the count would not return to 0 when the
    // address is erased.
    if ((leaf->words[index.word] & mask) == 0)
    {
        leaf->words[index.word] |= mask;
        ++leaf->setBits;
    }
    return true;
}

bool AllocationOwnershipMap::Erase(const void* ptr, ptrdiff_t* bookkeeping)
{
    if ((reinterpret_cast<uintptr_t>(ptr) & 15) != 0)
        return false;
    Index index = IndexOf(ptr);
    // Uses FindWindow rather than ClaimWindow, so erasing an unknown address allocates nothing and
    // changes nothing.
    Window* window = FindWindow(index.key);
    if (window == nullptr)
        return false;
    SecondNode* second = window->root->children[index.root];
    ThirdNode* third = second != nullptr ? second->children[index.second] : nullptr;
    Leaf* leaf = third != nullptr ? third->children[index.third] : nullptr;
    uint64_t mask = uint64_t(1) << index.bit;
    if (leaf == nullptr || (leaf->words[index.word] & mask) == 0)
        return false;
    leaf->words[index.word] &= ~mask;
    if (--leaf->setBits == 0)
    {
        // Keeping a few empty leaves spares a free and a new allocation when an address is erased
        // and inserted in turn. A kept leaf is booked out like a freed one, and Insert books it in
        // again.
        if (m_KeptLeafCount < kKeptLeaves)
            m_KeptLeaves[m_KeptLeafCount++] = leaf;
        else
            LowLevelAllocator::Free(leaf);
        // The slot must be cleared in both cases, since the leaf is either freed or may soon serve
        // another part of the tree. The nodes above stay until the destructor, even when they have
        // no leaf left.
        third->children[index.third] = nullptr;
        *bookkeeping -= sizeof(Leaf);
    }
    return true;
}

bool AllocationOwnershipMap::Contains(const void* ptr) const
{
    if ((reinterpret_cast<uintptr_t>(ptr) & 15) != 0)
        return false;
    Index index = IndexOf(ptr);
    Window* window = FindWindow(index.key);
    if (window == nullptr)
        return false;
    SecondNode* second = window->root->children[index.root];
    ThirdNode* third = second != nullptr ? second->children[index.second] : nullptr;
    Leaf* leaf = third != nullptr ? third->children[index.third] : nullptr;
    // A missing node anywhere on the path means the address was not recorded, so the bit is read
    // just when a leaf exists.
    return leaf != nullptr && (leaf->words[index.word] & (uint64_t(1) << index.bit)) != 0;
}
