/*
 * Hands out blocks of one memory area from free lists sorted by size, where two levels of bitmaps
 * lead to a fitting list without scanning. An allocation rounds the request, unlinks a block, cuts
 * off the surplus and marks the rest used; a free marks the block, merges it with free neighbours
 * and files the result under its new size. Between calls no two free blocks touch, and the trim
 * steps rely on that. All state lives inside the area, in Control and the block headers, and
 * nothing here locks, so calls on one pool must not overlap.
 */
#include "Foundation/Allocator/TLSFPool.h"

#include <cstdint>
#include <cstring>

#include "Foundation/Allocator/AllocatorCalls.h"

namespace
{
// Sizes and block starts are multiples of 8; each power-of-two size class is cut
// into 32 linear lists; sizes below 256 share class 0 in steps of 8.
constexpr int kAlignSizeLog2 = 3;
constexpr size_t kAlignSize = size_t(1) << kAlignSizeLog2;
constexpr int kSLIndexCountLog2 = 5;
constexpr int kSLIndexCount = 1 << kSLIndexCountLog2;
constexpr int kFLIndexMax = 32;
constexpr int kFLIndexShift = kSLIndexCountLog2 + kAlignSizeLog2;
// 32 - 8 + 1 = 25 classes: class 0 for sizes below 256, then one for each power of two from 256 to
// 2 GiB.
constexpr int kFLIndexCount = kFLIndexMax - kFLIndexShift + 1;
constexpr size_t kSmallBlockSize = size_t(1) << kFLIndexShift;

// A block header. The previous-physical pointer lives in the last word of the
// previous block and is valid only while that block is free; the free-list
// links live in the payload and are valid only while this block is free.
struct BlockHeader
{
    BlockHeader* prevPhysical;
    size_t size;  // payload size | kFreeBit | kPrevFreeBit
    BlockHeader* nextFree;
    BlockHeader* prevFree;
};

constexpr size_t kFreeBit = 1;
constexpr size_t kPrevFreeBit = 2;
constexpr size_t kFlagBits = kFreeBit | kPrevFreeBit;
// A used block costs only its size word; the user pointer follows it.
constexpr size_t kBlockOverhead = sizeof(size_t);
constexpr size_t kBlockStartOffset = offsetof(BlockHeader, size) + sizeof(size_t);
// 32 - 8 = 24 bytes: a freed payload must hold both list links and, in its last word, the next
// block's previous-physical pointer.
constexpr size_t kBlockSizeMin = sizeof(BlockHeader) - sizeof(BlockHeader*);
constexpr size_t kBlockSizeMax = size_t(1) << kFLIndexMax;

struct Control
{
    // Terminates every free list. Its previous-physical field (never used as
    // such) remembers the pool's sentinel for tlsf_check.
    BlockHeader nullBlock;
    // Bit fl is set exactly while slBitmap[fl] is non-zero, and bit sl there exactly while
    // blocks[fl][sl] holds a block. Searches choose a list by these bits alone.
    uint32_t flBitmap;
    uint32_t slBitmap[kFLIndexCount];
    BlockHeader* blocks[kFLIndexCount][kSLIndexCount];
};

static_assert(kBlockSizeMin == kTLSFMinimumBlockSize);
static_assert(sizeof(Control) == kTLSFControlSize);
static_assert(kTLSFPoolOverhead == 2 * kBlockOverhead);

int Fls(size_t value)  // index of the highest set bit; value != 0
{
    return 63 - __builtin_clzll(value);
}

int Ffs(uint32_t value)  // index of the lowest set bit; value != 0
{
    return __builtin_ctz(value);
}

size_t AlignUp(size_t x, size_t align)
{
    return (x + (align - 1)) & ~(align - 1);
}

size_t AlignDown(size_t x, size_t align)
{
    return x - (x & (align - 1));
}

char* AlignPointer(char* p, size_t align)
{
    return reinterpret_cast<char*>(AlignUp(reinterpret_cast<uintptr_t>(p), align));
}

size_t BlockSize(const BlockHeader* block)
{
    return block->size & ~kFlagBits;
}
void SetBlockSize(BlockHeader* block, size_t size)
{
    block->size = size | (block->size & kFlagBits);
}
bool IsLast(const BlockHeader* block)
{
    return BlockSize(block) == 0;
}
bool IsFree(const BlockHeader* block)
{
    return (block->size & kFreeBit) != 0;
}
void SetFree(BlockHeader* block)
{
    block->size |= kFreeBit;
}
void SetUsed(BlockHeader* block)
{
    block->size &= ~kFreeBit;
}
bool IsPrevFree(const BlockHeader* block)
{
    return (block->size & kPrevFreeBit) != 0;
}
void SetPrevFree(BlockHeader* block)
{
    block->size |= kPrevFreeBit;
}
void SetPrevUsed(BlockHeader* block)
{
    block->size &= ~kPrevFreeBit;
}

BlockHeader* BlockFromPointer(const void* ptr)
{
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(ptr)) -
                                          kBlockStartOffset);
}
char* BlockToPointer(BlockHeader* block)
{
    return reinterpret_cast<char*>(block) + kBlockStartOffset;
}
BlockHeader* OffsetToBlock(void* ptr, ptrdiff_t offset)
{
    return reinterpret_cast<BlockHeader*>(static_cast<char*>(ptr) + offset);
}
// The next header begins 8 bytes before this payload ends, because its first field overlays the
// payload's last word.
BlockHeader* NextBlock(BlockHeader* block)
{
    return OffsetToBlock(BlockToPointer(block),
                         static_cast<ptrdiff_t>(BlockSize(block)) - ptrdiff_t(kBlockOverhead));
}
// Writes into the last 8 payload bytes of block, so it may run only where they hold no user data:
// on a free block, or one that has just absorbed its successor.
BlockHeader* LinkNext(BlockHeader* block)
{
    BlockHeader* next = NextBlock(block);
    next->prevPhysical = block;
    return next;
}
// The state is recorded on both sides, so that a later free of the successor can find this block
// and merge with it.
void MarkAsFree(BlockHeader* block)
{
    SetPrevFree(LinkNext(block));
    SetFree(block);
}
void MarkAsUsed(BlockHeader* block)
{
    SetPrevUsed(NextBlock(block));
    SetUsed(block);
}

// 0 for a request that cannot be served (0 bytes or beyond the largest block).
size_t AdjustRequestSize(size_t size, size_t align)
{
    // Testing the limit before rounding keeps AlignUp from wrapping around on huge sizes.
    if (size == 0 || size > kBlockSizeMax)
        return 0;
    size_t aligned = AlignUp(size, align);
    return aligned < kBlockSizeMin ? kBlockSizeMin : aligned;
}

// Gives the list whose range contains size. Below 256 the step is 8, so 112 goes to list (0, 14).
// Above that, the top bit picks the class and the next five bits the list: for 1008 the top bit is
// 9, so the class is 9 - 7 = 2; 1008 >> 4 is 63, and the XOR leaves 31.
void MappingInsert(size_t size, int* fl, int* sl)
{
    if (size < kSmallBlockSize)
    {
        *fl = 0;
        *sl = static_cast<int>(size / (kSmallBlockSize / kSLIndexCount));
        return;
    }
    int f = Fls(size);
    *sl = static_cast<int>(size >> (f - kSLIndexCountLog2)) ^ kSLIndexCount;
    *fl = f - (kFLIndexShift - 1);
}

// Rounds up first, so that every block of the list found is large enough.
void MappingSearch(size_t size, int* fl, int* sl)
{
    // The list that contains size may also hold smaller blocks. 520 belongs to (2, 0), which
    // covers 512 to 527; adding 15 gives 535, which maps to (2, 1), where blocks start at 528.
    if (size >= size_t(kSLIndexCount))
        size += (size_t(1) << (Fls(size) - kSLIndexCountLog2)) - 1;
    MappingInsert(size, fl, sl);
}

BlockHeader* SearchSuitableBlock(Control* control, int* fl, int* sl)
{
    if (*fl >= kFLIndexCount)
        return nullptr;
    // Tries the lists of the same class from sl upwards, then the lowest filled list of a higher
    // class. fl and sl end up naming the list found, which RemoveFreeBlock needs.
    uint32_t slMap = control->slBitmap[*fl] & (~0u << *sl);
    if (slMap == 0)
    {
        uint32_t flMap = *fl + 1 < 32 ? control->flBitmap & (~0u << (*fl + 1)) : 0;
        if (flMap == 0)
            return nullptr;
        *fl = Ffs(flMap);
        slMap = control->slBitmap[*fl];
    }
    *sl = Ffs(slMap);
    return control->blocks[*fl][*sl];
}

void RemoveFreeBlock(Control* control, BlockHeader* block, int fl, int sl)
{
    BlockHeader* prev = block->prevFree;
    BlockHeader* next = block->nextFree;
    // Lists end in nullBlock rather than a null pointer, so these writes need no checks at either
    // end.
    next->prevFree = prev;
    prev->nextFree = next;
    if (control->blocks[fl][sl] == block)
    {
        control->blocks[fl][sl] = next;
        if (next == &control->nullBlock)
        {
            // The list is now empty. A bit left set here, or in flBitmap for an empty class, would
            // make a search return nullBlock as usable memory.
            control->slBitmap[fl] &= ~(1u << sl);
            if (control->slBitmap[fl] == 0)
                control->flBitmap &= ~(1u << fl);
        }
    }
}

void InsertFreeBlock(Control* control, BlockHeader* block, int fl, int sl)
{
    BlockHeader* current = control->blocks[fl][sl];
    block->nextFree = current;
    block->prevFree = &control->nullBlock;
    current->prevFree = block;
    control->blocks[fl][sl] = block;
    control->flBitmap |= 1u << fl;
    control->slBitmap[fl] |= 1u << sl;
}

// The list is derived from the current size, so call this before changing the block's size.
void BlockRemove(Control* control, BlockHeader* block)
{
    int fl, sl;
    MappingInsert(BlockSize(block), &fl, &sl);
    RemoveFreeBlock(control, block, fl, sl);
}

void BlockInsert(Control* control, BlockHeader* block)
{
    int fl, sl;
    MappingInsert(BlockSize(block), &fl, &sl);
    InsertFreeBlock(control, block, fl, sl);
}

// The remainder must be a block of its own: 8 bytes of size word and at least 24 of payload, 32
// together.
bool CanSplit(const BlockHeader* block, size_t size)
{
    return BlockSize(block) >= sizeof(BlockHeader) + size;
}

// Cuts the block after size payload bytes; the remainder is marked free.
BlockHeader* Split(BlockHeader* block, size_t size)
{
    BlockHeader* remaining =
        OffsetToBlock(BlockToPointer(block), static_cast<ptrdiff_t>(size - kBlockOverhead));
    // Must be computed before the front shrinks. Cutting a 1000-byte block at 112 leaves 1000 -
    // 120 = 880. The plain store also clears the flags, so callers set the previous-free bit
    // themselves.
    remaining->size = BlockSize(block) - (size + kBlockOverhead);
    SetBlockSize(block, size);
    MarkAsFree(remaining);
    return remaining;
}

// The previous block takes in the block and its header.
BlockHeader* Absorb(BlockHeader* prev, BlockHeader* block)
{
    prev->size += BlockSize(block) + kBlockOverhead;
    LinkNext(prev);
    return prev;
}

BlockHeader* MergePrev(Control* control, BlockHeader* block)
{
    if (IsPrevFree(block))
    {
        BlockHeader* prev = block->prevPhysical;
        BlockRemove(control, prev);
        block = Absorb(prev, block);
    }
    return block;
}

BlockHeader* MergeNext(Control* control, BlockHeader* block)
{
    BlockHeader* next = NextBlock(block);
    // The sentinel is never marked free, so merging stops at the pool's end.
    if (IsFree(next))
    {
        BlockRemove(control, next);
        block = Absorb(block, next);
    }
    return block;
}

// Returns the tail of a free block beyond size to the free lists.
void TrimFree(Control* control, BlockHeader* block, size_t size)
{
    if (CanSplit(block, size))
    {
        BlockHeader* remaining = Split(block, size);
        LinkNext(block);
        // The front part is still marked free here; MarkAsUsed clears this bit later. The tail
        // needs no merge, because the block after a free one is in use.
        SetPrevFree(remaining);
        BlockInsert(control, remaining);
    }
}

// Returns the tail of a used block beyond size to the free lists.
void TrimUsed(Control* control, BlockHeader* block, size_t size)
{
    if (CanSplit(block, size))
    {
        BlockHeader* remaining = Split(block, size);
        SetPrevUsed(remaining);
        // Unlike in TrimFree, the block that follows may be free, so the tail is merged before it
        // is filed.
        remaining = MergeNext(control, remaining);
        BlockInsert(control, remaining);
    }
}

// Cuts gap bytes off the front of a free block as a free block of its own.
BlockHeader* TrimFreeLeading(Control* control, BlockHeader* block, size_t gap)
{
    BlockHeader* remaining = block;
    if (CanSplit(block, gap))
    {
        // The second block's size word takes the last 8 bytes of the gap, so its payload starts
        // exactly gap bytes after the old one.
        remaining = Split(block, gap - kBlockOverhead);
        SetPrevFree(remaining);
        LinkNext(block);
        BlockInsert(control, block);
    }
    return remaining;
}

BlockHeader* LocateFree(Control* control, size_t size)
{
    if (size == 0)
        return nullptr;
    int fl, sl;
    MappingSearch(size, &fl, &sl);
    BlockHeader* block = SearchSuitableBlock(control, &fl, &sl);
    if (block != nullptr)
        RemoveFreeBlock(control, block, fl, sl);
    return block;
}

void* PrepareUsed(Control* control, BlockHeader* block, size_t size)
{
    if (block == nullptr)
        return nullptr;
    // Trimming comes first, because MarkAsUsed clears the previous-free bit of whatever follows,
    // and that must be the new tail.
    TrimFree(control, block, size);
    MarkAsUsed(block);
    return BlockToPointer(block);
}

// The first header's previous-physical field overlaps the last list head in Control. It must not
// be written, or that list would be lost.
BlockHeader* FirstBlock(Control* control)
{
    return OffsetToBlock(reinterpret_cast<char*>(control) + sizeof(Control),
                         -ptrdiff_t(kBlockOverhead));
}

void PrintBlock(void* ptr, size_t size, int used, void*)
{
    AllocatorPrintConsole("\t%p %s size: %x (%p)\n", ptr, used ? "used" : "free",
                          static_cast<unsigned>(size), static_cast<void*>(BlockFromPointer(ptr)));
}
}  // namespace

tlsf_t tlsf_create(void* memory, size_t bytes)
{
    const size_t overhead = sizeof(Control) + kTLSFPoolOverhead;
    // For a 1 MiB area, 1048576 - 6552 leaves 1042024 bytes. Too small an area gives 0 instead of
    // wrapping around.
    size_t poolBytes = bytes > overhead ? AlignDown(bytes - overhead, kAlignSize) : 0;
    if (memory == nullptr || poolBytes < kBlockSizeMin || poolBytes > kBlockSizeMax)
    {
        AllocatorPrintConsole("tlsf_create: Pool size must be at least %d bytes.\n",
                              int(kTLSFMinimumAreaSize));
        return nullptr;
    }

    Control* control = static_cast<Control*>(memory);
    control->nullBlock.nextFree = &control->nullBlock;
    control->nullBlock.prevFree = &control->nullBlock;
    control->nullBlock.size = 0;
    control->flBitmap = 0;
    for (int i = 0; i < kFLIndexCount; ++i)
    {
        control->slBitmap[i] = 0;
        for (int j = 0; j < kSLIndexCount; ++j)
            control->blocks[i][j] = &control->nullBlock;
    }

    // One free block over the whole pool, then a used sentinel of size 0.
    BlockHeader* block = FirstBlock(control);
    block->size = poolBytes | kFreeBit;
    BlockInsert(control, block);
    BlockHeader* sentinel = LinkNext(block);
    sentinel->size = kPrevFreeBit;
    control->nullBlock.prevPhysical = sentinel;
    return control;
}

void tlsf_destroy(tlsf_t)
{
}

void* tlsf_memalign(tlsf_t tlsf, size_t alignment, size_t size)
{
    Control* control = static_cast<Control*>(tlsf);
    const size_t adjust = AdjustRequestSize(size, kAlignSize);
    // Room to cut a leading free block of at least one header off the front.
    const size_t gapMinimum = sizeof(BlockHeader);
    const bool aligning = adjust != 0 && alignment > kAlignSize;
    // Leaves room for the largest gap. For 100 bytes at alignment 64, adjust is 104 and 104 + 64 +
    // 32 = 200 is rounded up to 256. A sum beyond the largest block turns into 0, which LocateFree
    // answers with null.
    const size_t searchSize =
        aligning ? AdjustRequestSize(adjust + alignment + gapMinimum, alignment) : adjust;

    BlockHeader* block = LocateFree(control, searchSize);
    if (block != nullptr && aligning)
    {
        char* ptr = BlockToPointer(block);
        char* aligned = AlignPointer(ptr, alignment);
        size_t gap = static_cast<size_t>(aligned - ptr);
        if (gap != 0 && gap < gapMinimum)
        {
            // A gap under 32 bytes cannot form a block, so the address moves further on. At
            // alignment 64, a gap of 16 gives offset 16, raised to 64, and the gap becomes 80. At
            // alignment 16, a gap of 8 gives offset 24 and a final gap of 40.
            size_t offset = gapMinimum - gap;
            if (offset < alignment)
                offset = alignment;
            aligned = AlignPointer(aligned + offset, alignment);
            gap = static_cast<size_t>(aligned - ptr);
        }
        if (gap != 0)
            block = TrimFreeLeading(control, block, gap);
    }
    return PrepareUsed(control, block, adjust);
}

void* tlsf_realloc(tlsf_t tlsf, void* ptr, size_t alignment, size_t size)
{
    Control* control = static_cast<Control*>(tlsf);
    if (ptr != nullptr && size == 0)
    {
        tlsf_free(tlsf, ptr);
        return nullptr;
    }
    if (ptr == nullptr)
        return tlsf_memalign(tlsf, alignment, size);

    BlockHeader* block = BlockFromPointer(ptr);
    BlockHeader* next = NextBlock(block);
    const size_t current = BlockSize(block);
    const size_t combined = current + BlockSize(next) + kBlockOverhead;
    const size_t adjust = AdjustRequestSize(size, kAlignSize);
    if (adjust == 0)
        return nullptr;
    const bool aligned =
        alignment <= kAlignSize || reinterpret_cast<uintptr_t>(ptr) % alignment == 0;

    // Moves the block if its address misses the alignment asked for, or if growth exceeds the
    // block plus a free successor. 112 bytes followed by a free 1000 can grow in place up to 112 +
    // 1000 + 8 = 1120.
    if (!aligned || (adjust > current && (!IsFree(next) || adjust > combined)))
    {
        void* fresh = tlsf_memalign(tlsf, alignment, size);
        // When no new block is found, the old one stays allocated and its contents untouched.
        if (fresh != nullptr)
        {
            std::memcpy(fresh, ptr, current < size ? current : size);
            tlsf_free(tlsf, ptr);
        }
        return fresh;
    }
    if (adjust > current)
    {
        MergeNext(control, block);
        // The block after the absorbed one still records a free predecessor; this clears that bit.
        MarkAsUsed(block);
    }
    TrimUsed(control, block, adjust);
    return ptr;
}

void tlsf_free(tlsf_t tlsf, void* ptr)
{
    if (ptr == nullptr)
        return;
    Control* control = static_cast<Control*>(tlsf);
    BlockHeader* block = BlockFromPointer(ptr);
    // Must precede the merges: Absorb keeps the flags of the front block, which may be this one.
    MarkAsFree(block);
    block = MergePrev(control, block);
    block = MergeNext(control, block);
    // Filed only now, because the merges change the size that picks the list.
    BlockInsert(control, block);
}

size_t tlsf_block_size(void* ptr)
{
    return ptr != nullptr ? BlockSize(BlockFromPointer(ptr)) : 0;
}

int tlsf_check(tlsf_t tlsf)
{
    Control* control = static_cast<Control*>(tlsf);
    int problems = 0;
    auto expect = [&problems](bool condition)
    {
        if (!condition)
            ++problems;
    };

    for (int i = 0; i < kFLIndexCount; ++i)
    {
        const bool flSet = (control->flBitmap & (1u << i)) != 0;
        expect(flSet == (control->slBitmap[i] != 0));
        for (int j = 0; j < kSLIndexCount; ++j)
        {
            const bool slSet = (control->slBitmap[i] & (1u << j)) != 0;
            BlockHeader* block = control->blocks[i][j];
            if (!slSet)
            {
                expect(block == &control->nullBlock);
                continue;
            }
            expect(block != &control->nullBlock);
            while (block != &control->nullBlock)
            {
                expect(IsFree(block));
                expect(!IsPrevFree(block));         // would have merged backwards
                expect(!IsFree(NextBlock(block)));  // would have merged forwards
                expect(IsPrevFree(NextBlock(block)));
                expect(BlockSize(block) >= kBlockSizeMin);
                int fl, sl;
                MappingInsert(BlockSize(block), &fl, &sl);
                expect(fl == i && sl == j);
                block = block->nextFree;
            }
        }
    }

    // Walk the pool: each previous-free bit must match its predecessor, and the
    // sizes must chain up to the sentinel exactly.
    BlockHeader* sentinel = control->nullBlock.prevPhysical;
    BlockHeader* block = FirstBlock(control);
    bool prevFree = false;
    // The address test ends the walk if a damaged size jumps past the sentinel; the check below
    // then counts it.
    while (block < sentinel && !IsLast(block))
    {
        expect(IsPrevFree(block) == prevFree);
        prevFree = IsFree(block);
        block = NextBlock(block);
    }
    expect(block == sentinel);
    if (block == sentinel)
        expect(IsPrevFree(sentinel) == prevFree && !IsFree(sentinel));
    return -problems;
}

void tlsf_walk_pool(tlsf_t tlsf, tlsf_walker walker, void* user)
{
    if (walker == nullptr)
        walker = &PrintBlock;
    BlockHeader* block = FirstBlock(static_cast<Control*>(tlsf));
    while (!IsLast(block))
    {
        walker(BlockToPointer(block), BlockSize(block), !IsFree(block), user);
        // The successor is computed after the callback, so the walker must not free or resize the
        // block it receives.
        block = NextBlock(block);
    }
}
