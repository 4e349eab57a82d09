/*
 * Routes each allocation by its label to one of a set of allocators, and finds the owner of a
 * block when the label does not tell. The manager has three phases: the fallback allocator serves
 * alone until the main thread calls ThreadInitialize, then the built-in set serves, and after the
 * main thread's ThreadCleanup the fallback serves again. Blocks may outlive the phase they came
 * from, so frees that miss the label's allocator search the others. The free functions at the end
 * are the entry points, with a short cut to the calling thread's temporary stack.
 */
#include "Foundation/Allocator/MemoryManager.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "Foundation/Allocator/AllocatorCalls.h"
#include "Foundation/Allocator/DynamicHeapAllocator.h"
#include "Foundation/Allocator/IphoneNewLabelAllocator.h"
#include "Foundation/Allocator/MemoryManagerClass.h"
#include "Foundation/Allocator/StackAllocator.h"
#include "Foundation/Allocator/TLSAllocator.h"
#include "Foundation/Allocator/TavixDefaultAllocator.h"
#include "Foundation/Allocator/ThreadsafeLinearAllocator.h"

const char* const kFreeOfUnknownPointerMessage =
    "Trying to free a pointer that no allocator handed out";
const char* const kReallocateOfUnknownPointerMessage =
    "Trying to reallocate a pointer that no allocator handed out";

namespace
{
// The manager and its built-in allocators live in one static arena, handed out
// front to back and never returned, so that the first allocation of the
// process needs no heap.
alignas(16) constinit char s_Arena[MemoryManager::kArenaSize] = {};
constinit size_t s_ArenaUsed = 0;
// Null until the first GetMemoryManager call, and set without a constructor, so static
// constructors in any order can already allocate.
constinit MemoryManager* s_MemoryManager = nullptr;

template <class T, class... Arguments>
T* ArenaNew(Arguments&&... arguments)
{
    // Rounds the start up to the type's alignment: with 100 bytes used and an alignment of 16, the
    // object starts at 112. The arena itself is 16-byte aligned, so alignments up to 16 hold.
    size_t start = (s_ArenaUsed + alignof(T) - 1) & ~(alignof(T) - 1);
    if (start + sizeof(T) > sizeof(s_Arena))
        __builtin_trap();  // the arena is sized for the built-in set
    // Must come before the constructor runs: the MemoryManager constructor calls ArenaNew itself
    // for the fallback allocator, which would otherwise land on top of the manager.
    s_ArenaUsed = start + sizeof(T);
    return new (s_Arena + start) T(std::forward<Arguments>(arguments)...);
}

using FallbackAllocator = DynamicHeapAllocator<LowLevelAllocator>;
using DefaultAllocator = TavixDefaultAllocator<LowLevelAllocator>;

// Nine objects leave eight gaps between them, and 16 bytes are allowed for each. The four default
// allocators are the default, game object, graphics and profiler ones; an allocator added to the
// set belongs in this sum too.
static_assert(sizeof(MemoryManager) + sizeof(FallbackAllocator) + 4 * sizeof(DefaultAllocator) +
                      sizeof(TLSAllocator) + sizeof(ThreadsafeLinearAllocator) +
                      sizeof(IphoneNewLabelAllocator) + 8 * 16 <=
                  MemoryManager::kArenaSize,
              "the built-in allocators must fit the static arena");

// At 1 MiB, requests under 256 KiB can open a new pool, while larger ones that do not fit the
// front pool get system blocks of their own.
constexpr size_t kFallbackPoolBlockSize = 1024 * 1024;
constexpr size_t kOutOfMemoryReportSize = 30720;

// The out-of-memory report is composed here: no allocation while memory is short.
char s_OutOfMemoryReport[kOutOfMemoryReportSize];
// One flag per thread, so that a report on one thread does not silence another thread's.
constinit thread_local bool t_ReportingOutOfMemory = false;

// Built on first use, so a report from a static constructor finds the mutex ready.
std::recursive_mutex& OutOfMemoryReportMutex()
{
    static std::recursive_mutex s_Mutex;
    return s_Mutex;
}
}  // namespace

// The pointer is set only after the constructor returns, so nothing in that constructor may call
// this function: it would start a second manager.
MemoryManager& GetMemoryManager()
{
    // The first use comes from the main thread before any other thread exists.
    if (s_MemoryManager == nullptr)
        s_MemoryManager = ArenaNew<MemoryManager>();
    return *s_MemoryManager;
}

MemoryManager::MemoryManager()
{
    // Fills the slots with the small numbers 1 to kCustomLabelSlots. GetAllocator and
    // FindAllocator take a slot for an allocator's address only when its value is above
    // kCustomLabelSlots, so all slots start out without one.
    for (int slot = 0; slot < kCustomLabelSlots; ++slot)
        m_CustomLabels[slot] = static_cast<uintptr_t>(slot + 1);
    // The split size 0 puts all pools in one list. Locking is on because any thread may free a
    // block from before start-up.
    m_FallbackAllocator =
        ArenaNew<FallbackAllocator>(kFallbackPoolBlockSize, 0, true, nullptr, "ALLOC_FALLBACK");
    RouteEveryLabelTo(m_FallbackAllocator);
}

// Also clears the flags, so labels with an allocator or flag of their own must be set after this
// call.
void MemoryManager::RouteEveryLabelTo(BaseAllocator* allocator)
{
    for (LabelEntry& entry : m_Labels)
        entry = LabelEntry{allocator, 0};
}

// The order of registration is the order in which FindAllocator asks. A full table stops the
// process.
void MemoryManager::RegisterAllocator(BaseAllocator* allocator)
{
    if (m_NumAllocators >= kMaxAllocators)
        __builtin_trap();
    m_Allocators[m_NumAllocators++] = allocator;
}

BaseAllocator* MemoryManager::GetTempThreadAllocator() const
{
    return m_TempThreadAllocator;
}

void MemoryManager::InitializeDefaultAllocators()
{
    BaseAllocator* defaultAllocator = ArenaNew<DefaultAllocator>("ALLOC_DEFAULT");
    RegisterAllocator(defaultAllocator);
    // Gives every label a default first; the assignments below then overwrite single entries.
    RouteEveryLabelTo(defaultAllocator);

    m_TempThreadAllocator = ArenaNew<TLSAllocator>("ALLOC_TEMP_THREAD");
    // The temporary allocator is not registered, so thread clean-up, frame maintenance and
    // FindAllocator each handle it separately. The exact flag means that a free with this label
    // goes to this allocator without an ownership check.
    m_Labels[kMemTempAlloc] = LabelEntry{m_TempThreadAllocator, kLabelIsExact};

    BaseAllocator* tempJob = ArenaNew<ThreadsafeLinearAllocator>(
        kTempJobBlockSize, kTempJobMaximumBlocks, "ALLOC_TEMP_JOB");
    RegisterAllocator(tempJob);
    m_Labels[kMemTempJobAlloc] = LabelEntry{tempJob, kLabelIsExact};
    // Stays with the default allocator, but its frees skip the ownership check.
    m_Labels[kMemTempOverflow].flags = kLabelIsExact;

    BaseAllocator* newDelete = ArenaNew<IphoneNewLabelAllocator>("IOS new_delete");
    RegisterAllocator(newDelete);
    // Not exact: blocks made by operator new before this point came from the fallback allocator,
    // and their frees must still be able to search for it.
    m_Labels[kMemNewDelete].allocator = newDelete;

    BaseAllocator* gameObject = ArenaNew<DefaultAllocator>("ALLOC_GAMEOBJECT");
    BaseAllocator* gfx = ArenaNew<DefaultAllocator>("ALLOC_GFX");
    BaseAllocator* profiler = ArenaNew<DefaultAllocator>("ALLOC_PROFILER");
    RegisterAllocator(gameObject);
    RegisterAllocator(gfx);
    RegisterAllocator(profiler);
    for (MemLabelIdentifier label : {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry,
                                     kMemGeometry, kMemBatchedGeometry, kMemTexture})
        m_Labels[label].allocator = gfx;
    m_Labels[kMemBaseObject].allocator = gameObject;
    for (MemLabelIdentifier label : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        m_Labels[label].allocator = profiler;

    m_DefaultsCreated = true;
    // Set last, so that until the whole set is in place requests keep going to the fallback
    // allocator.
    m_Active = true;
}

// Built-in labels index the table directly, custom labels go through their slots under the mutex,
// and anything else gives null, as does a custom slot without an allocator.
BaseAllocator* MemoryManager::GetAllocator(MemLabelIdentifier label)
{
    if (label >= 0 && label < kMemLabelCount)
        return m_Labels[label].allocator;
    if (label < kMemFirstCustomLabel || label - kMemFirstCustomLabel >= kCustomLabelSlots)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_CustomLabelMutex);
    uintptr_t slot = m_CustomLabels[label - kMemFirstCustomLabel];
    return slot > kCustomLabelSlots ? reinterpret_cast<BaseAllocator*>(slot) : nullptr;
}

void* MemoryManager::Allocate(size_t size, int alignment, MemLabelIdentifier label, int options,
                              const char* file, int line)
{
    // A zero-byte request still gets a block with an address of its own.
    if (size == 0)
        size = 1;
    alignment = RoundAllocationAlignment(alignment);
    void* ptr;
    if (!m_Active)
    {
        ptr = m_FallbackAllocator->Allocate(size, alignment);
    }
    else if (label == kMemTempAlloc)
    {
        ptr = m_TempThreadAllocator->Allocate(size, alignment);
        // The retry under the default label makes its own out-of-memory report, so its result is
        // returned at once and not reported twice.
        if (ptr == nullptr)  // no stack on this thread, or its overflow failed
            return Allocate(size, alignment, kMemDefault, options, file, line);
    }
    else
    {
        BaseAllocator* allocator = GetAllocator(label);
        // A label without an allocator ends like a failed allocation: it is reported below and
        // null is returned.
        ptr = allocator != nullptr ? allocator->Allocate(size, alignment) : nullptr;
    }
    // The report does not stop the process; the caller gets null either way.
    if (ptr == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        ReportOutOfMemory(size, alignment, label, line, file);
    return ptr;
}

void MemoryManager::Deallocate(void* ptr, MemLabelIdentifier label)
{
    if (ptr == nullptr)
        return;
    if (!m_Active)
    {
        // Blocks of allocators destroyed at shutdown are no longer found: ignored.
        if (BaseAllocator* owner = FindAllocator(ptr))
            owner->Deallocate(ptr);
        return;
    }
    if (label == kMemTempAlloc)
    {
        // A block that is not in this thread's stack (it fell back to the
        // default allocator) is freed by its owner.
        if (!m_TempThreadAllocator->TryDeallocate(ptr))
            Deallocate(ptr, kMemDefault);
        return;
    }
    BaseAllocator* allocator = GetAllocator(label);
    // The range check comes before the table access because custom labels have no table entry.
    // Negative labels never get that far, as GetAllocator gave null for them.
    if (allocator != nullptr && label < kMemLabelCount && (m_Labels[label].flags & kLabelIsExact))
    {
        allocator->Deallocate(ptr);
        return;
    }
    // The label is only a hint here. The likely owner is tried first, and the search through all
    // allocators runs only when it declines.
    if (allocator != nullptr && allocator->TryDeallocate(ptr))
        return;
    if (BaseAllocator* owner = FindAllocator(ptr))
    {
        owner->Deallocate(ptr);
        return;
    }
    AllocatorLogError(kFreeOfUnknownPointerMessage, __LINE__);
}

void* MemoryManager::Reallocate(void* ptr, size_t size, int alignment, MemLabelIdentifier label,
                                int options, const char* file, int line)
{
    if (ptr == nullptr)
        return Allocate(size, alignment, label, options, file, line);
    if (size == 0)
    {
        Deallocate(ptr, label);
        return nullptr;
    }
    alignment = RoundAllocationAlignment(alignment);
    if (!m_Active)
    {
        TAVIX_ALLOCATOR_FAIL_IF(!m_FallbackAllocator->Contains(ptr),
                                kReallocateOfUnknownPointerMessage, nullptr);
        void* resized = m_FallbackAllocator->Reallocate(ptr, size, alignment);
        if (resized == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
            ReportOutOfMemory(size, alignment, label, line, file);
        return resized;
    }

    BaseAllocator* allocator = GetAllocator(label);
    // The temporary label counts as exact whatever its flags say.
    const bool exact = label == kMemTempAlloc || (label >= 0 && label < kMemLabelCount &&
                                                  (m_Labels[label].flags & kLabelIsExact));
    if (exact)
    {
        void* resized = allocator->Reallocate(ptr, size, alignment);
        if (resized != nullptr)
            return resized;
        // A temporary block that cannot grow where it is, for example because the stack is full,
        // moves to the default allocator. That allocator does not own it, so the second call finds
        // the owner, copies the block and frees the old one. The recursion ends there because the
        // default label is not exact.
        return Reallocate(ptr, size, alignment, kMemDefault, options, file, line);
    }
    // Ownership is checked first, since a block can carry this label and still come from
    // elsewhere, such as the fallback allocator before start-up.
    if (allocator != nullptr && allocator->Contains(ptr))
    {
        void* resized = allocator->Reallocate(ptr, size, alignment);
        if (resized == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
            ReportOutOfMemory(size, alignment, label, line, file);
        return resized;
    }

    // Another allocator owns the block: move it into the label's allocator.
    BaseAllocator* owner = FindAllocator(ptr);
    TAVIX_ALLOCATOR_FAIL_IF(owner == nullptr, kReallocateOfUnknownPointerMessage, nullptr);
    // The new block is taken before the old one is touched, so on failure the caller's block is
    // still valid. Allocate has already reported the failure.
    void* fresh = Allocate(size, alignment, label, options, file, line);
    if (fresh == nullptr)
        return nullptr;
    size_t oldSize = owner->GetPtrSize(ptr);
    // Growing from 64 to 200 bytes copies 64; shrinking from 64 to 32 copies 32.
    std::memcpy(fresh, ptr, oldSize < size ? oldSize : size);
    owner->Deallocate(ptr);
    return fresh;
}

// Asks the registered allocators in order, then the fallback, which is never registered, then the
// custom ones, and the temporary allocator last. Null means that none of them knows the pointer.
BaseAllocator* MemoryManager::FindAllocator(const void* ptr)
{
    for (int i = 0; i < m_NumAllocators; ++i)
        if (m_Allocators[i]->IsAvailable() && m_Allocators[i]->Contains(ptr))
            return m_Allocators[i];
    if (m_FallbackAllocator->Contains(ptr))
        return m_FallbackAllocator;
    {
        std::lock_guard<std::recursive_mutex> lock(m_CustomLabelMutex);
        for (uintptr_t slot : m_CustomLabels)
            if (slot > kCustomLabelSlots && reinterpret_cast<BaseAllocator*>(slot)->Contains(ptr))
                return reinterpret_cast<BaseAllocator*>(slot);
    }
    if (m_TempThreadAllocator != nullptr && m_TempThreadAllocator->Contains(ptr))
        return m_TempThreadAllocator;
    return nullptr;
}

void MemoryManager::ThreadInitialize(size_t stackSize)
{
    size_t defaultSize = kThreadStackSize;
    // Only the first call on the main thread creates the built-in set. m_DefaultsCreated stays
    // true after shutdown, so the set is never built a second time in the same arena.
    if (AllocatorOnMainThread() && !m_DefaultsCreated)
    {
        InitializeDefaultAllocators();
        defaultSize = kMainThreadStackSize;
    }
    // A thread that already has a stack keeps it, so a repeated call changes nothing. After
    // shutdown there is no temporary allocator, and the call ends here as well.
    if (m_TempThreadAllocator == nullptr || TLSAllocator::GetCurrentAllocator() != nullptr)
        return;
    // A size of 0 selects the default: the main thread's size in the call that created the
    // allocators, the ordinary thread size otherwise.
    StackAllocator* stack = TAVIX_NEW(StackAllocator, kMemManager)(
        stackSize != 0 ? stackSize : defaultSize, "ALLOC_TEMP_THREAD");
    m_TempThreadAllocator->ThreadInitialize(stack);
}

void MemoryManager::ThreadCleanup()
{
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->ThreadCleanup();
    if (m_TempThreadAllocator != nullptr)
        m_TempThreadAllocator->ThreadCleanup();
    // Other threads only release their own share. The rest is the process shutdown, which m_Active
    // lets run once.
    if (!AllocatorOnMainThread() || !m_Active)
        return;

    // Shutdown: the fallback allocator serves again. The new/delete allocator
    // stays: its blocks come from the system heap, and libraries free theirs in
    // their own exit handlers, after this.
    BaseAllocator* newDelete = m_Labels[kMemNewDelete].allocator;
    m_TempThreadAllocator = nullptr;
    // Cleared before the destructors run, so that anything allocated from here on comes from the
    // fallback allocator.
    m_Active = false;
    // Destroys in reverse order of creation. Only the destructor is called, never delete, since
    // the arena is not heap memory.
    for (int i = m_NumAllocators - 1; i >= 0; --i)
        if (m_Allocators[i] != newDelete)
            m_Allocators[i]->~BaseAllocator();  // their storage is the static arena
    // The list restarts with the new/delete allocator alone, so FindAllocator no longer reaches a
    // destroyed one but still recognises blocks from operator new.
    m_NumAllocators = 0;
    RegisterAllocator(newDelete);
    RouteEveryLabelTo(m_FallbackAllocator);
}

void MemoryManager::SetTempAllocatorSize(size_t size)
{
    // Affects the calling thread only, and does nothing on a thread without a stack.
    if (StackAllocator* stack = TLSAllocator::GetCurrentAllocator())
        stack->Resize(size);
}

void MemoryManager::ThreadFrameMaintenance()
{
    if (StackAllocator* stack = TLSAllocator::GetCurrentAllocator())
        stack->FrameMaintenance(false);
}

void MemoryManager::FrameMaintenance(bool cleanup)
{
    if (m_TempThreadAllocator != nullptr)
        m_TempThreadAllocator->FrameMaintenance(cleanup);
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->FrameMaintenance(cleanup);
}

size_t MemoryManager::FormatMemoryOverview(char* buffer, size_t capacity)
{
    size_t length = 0;
    // snprintf returns the length it wanted, not what it wrote, so the sum is held at capacity -
    // 1. With a capacity of 100, a length of 90 and 30 more characters wanted, length becomes 99,
    // and later calls have one byte left, for the terminator. The capacity must be at least 1, or
    // the subtraction wraps around.
    auto append = [&](int written)
    {
        if (written > 0)
            length += static_cast<size_t>(written);
        if (length >= capacity)
            length = capacity - 1;
    };
    append(std::snprintf(buffer, capacity, "Memory overview\n\n"));
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        append(std::snprintf(buffer + length, capacity - length,
                             "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n",
                             allocator->GetName(), allocator->AllocatedBytes(),
                             allocator->PeakAllocatedBytes(), allocator->ReservedBytes()));
    }
    return length;
}

void MemoryManager::ReportOutOfMemory(size_t size, int alignment, MemLabelIdentifier label,
                                      int line, const char* file)
{
    // A report that itself runs out of memory must not report again.
    if (t_ReportingOutOfMemory)
        return;
    t_ReportingOutOfMemory = true;
    {
        // All threads share the one report buffer, so it stays locked until the text has been both
        // printed and logged.
        std::lock_guard<std::recursive_mutex> lock(OutOfMemoryReportMutex());
        char* text = s_OutOfMemoryReport;
        int written = std::snprintf(text, kOutOfMemoryReportSize,
                                    "Could not allocate memory: System out of memory!\n"
                                    "Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n"
                                    "Allocation happend at: Line:%d in %s\n",
                                    size, alignment, GetMemLabelName(label), line,
                                    file != nullptr ? file : "");
        // This is the wanted length again: if the first part alone filled the buffer, there is no
        // room for the overview and it is left out.
        size_t length = written > 0 ? static_cast<size_t>(written) : 0;
        if (length < kOutOfMemoryReportSize)
            FormatMemoryOverview(text + length, kOutOfMemoryReportSize - length);
        // The text goes through %s because a file name in it could contain percent signs.
        AllocatorPrintConsole("%s", text);
        AllocatorLogGravestError(text);
    }
    t_ReportingOutOfMemory = false;
}

// Has to run on the main thread, after the logging calls are installed; otherwise the fallback
// allocator goes on serving everything.
void StartMemoryManager()
{
    GetMemoryManager().ThreadInitialize(0);
}

void StopMemoryManager()
{
    GetMemoryManager().ThreadCleanup();
}

namespace
{
// Temporary memory of the calling thread's stack, without the way through the
// manager: null when the manager is not running, the thread has no stack, or
// the block does not fit the stack.
StackAllocator* ActiveTempStack()
{
    // Reads the pointer directly instead of calling GetMemoryManager, so that asking does not
    // create the manager.
    return s_MemoryManager != nullptr && s_MemoryManager->IsActive()
               ? TLSAllocator::GetCurrentAllocator()
               : nullptr;
}
}  // namespace

void* AllocateWithLabel(size_t size, int alignment, MemLabelIdentifier label, int options,
                        const char* file, int line)
{
    // The short cut bypasses the manager, so it repeats the manager's rules that size 0 becomes 1
    // and the alignment is rounded. A block that does not fit takes the full path, where overflow
    // and the default allocator are tried.
    if (label == kMemTempAlloc)
        if (StackAllocator* stack = ActiveTempStack())
            if (void* ptr = stack->AllocateInBlock(size != 0 ? size : 1,
                                                   size_t(RoundAllocationAlignment(alignment))))
                return ptr;
    return GetMemoryManager().Allocate(size, alignment, label, options, file, line);
}

void* NewWithLabel(size_t size, MemLabelIdentifier label, int alignment, const char* file, int line)
{
    // Options of 0 mean that a failure is reported, but the caller still has to expect null.
    return GetMemoryManager().Allocate(size, alignment, label, 0, file, line);
}

void* ReallocateWithLabel(void* ptr, size_t size, int alignment, MemLabelIdentifier label,
                          int options, const char* file, int line)
{
    return GetMemoryManager().Reallocate(ptr, size, alignment, label, options, file, line);
}

void FreeWithLabel(void* ptr, MemLabelIdentifier label)
{
    // A block that is not in this thread's stack block falls through to the manager, which looks
    // for its owner.
    if (label == kMemTempAlloc)
        if (StackAllocator* stack = ActiveTempStack())
            if (stack->DeallocateInBlock(ptr))
                return;
    GetMemoryManager().Deallocate(ptr, label);
}

void FreeWithLabelNoThrow(void* ptr, MemLabelIdentifier label) noexcept
{
    FreeWithLabel(ptr, label);
}

void* GlobalOperatorNew(size_t size, const char* file)
{
    // The fixed alignment of 16 suits the ownership map, which holds one bit per 16 bytes. A
    // failure has already been reported when the exception is thrown.
    void* ptr = GetMemoryManager().Allocate(size == 0 ? 4 : size, 16, kMemNewDelete, 0, file, 0);
    if (ptr == nullptr)
        throw std::bad_alloc();
    return ptr;
}

void* GlobalOperatorNewNoThrow(size_t size) noexcept
{
    // Size 0 is passed on as it is, because Allocate turns it into 1. A failure is reported here
    // too, but comes back as null.
    return GetMemoryManager().Allocate(size, 16, kMemNewDelete, 0, "Overloaded New", 0);
}

void GlobalOperatorDelete(void* ptr) noexcept
{
    // Null is ignored, and a block from before start-up is traced to the fallback allocator.
    // During normal running, a pointer that nobody owns is logged and left alone.
    GetMemoryManager().Deallocate(ptr, kMemNewDelete);
}
