#pragma once
// The memory manager: owns the allocators, routes each request by its label,
// serves requests made before start-up and after shutdown from the fallback
// allocator, gives each engine thread its temporary stack, prints the memory
// overview and reports allocations the system cannot satisfy.

#include <cstdint>
#include <mutex>

#include "Foundation/Allocator/MemoryManager.h"

class BaseAllocator;
class TLSAllocator;

class MemoryManager
{
public:
    MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    void* Allocate(size_t size, int alignment, MemLabelIdentifier label, int options,
                   const char* file, int line);
    void* Reallocate(void* ptr, size_t size, int alignment, MemLabelIdentifier label, int options,
                     const char* file, int line);
    void Deallocate(void* ptr, MemLabelIdentifier label);

    // Creates the default allocators and routes the labels to them.
    void InitializeDefaultAllocators();
    // Gives the calling thread its temporary stack (0: 1 MB for the main thread
    // at start-up, 64 KB otherwise).
    void ThreadInitialize(size_t stackSize);
    // Releases the calling thread's temporary stack; on the main thread this is
    // the shutdown.
    void ThreadCleanup();
    // Resizes the calling thread's (empty) temporary stack, keeping its contents.
    void SetTempAllocatorSize(size_t size);
    void ThreadFrameMaintenance();
    void FrameMaintenance(bool cleanup);

    BaseAllocator* GetAllocator(MemLabelIdentifier label);
    // The allocator that owns a block, or null.
    BaseAllocator* FindAllocator(const void* ptr);

    // Appends the memory overview to text (a string type with append).
    template <class Text>
    void PrintMemoryOverview(Text& text)
    {
        char buffer[2048];
        size_t length = FormatMemoryOverview(buffer, sizeof(buffer));
        text.append(buffer, length);
    }
    void ReportOutOfMemory(size_t size, int alignment, MemLabelIdentifier label, int line,
                           const char* file);

    bool IsActive() const { return m_Active; }
    int GetAllocatorCount() const { return m_NumAllocators; }
    BaseAllocator* GetAllocatorAt(int index) const { return m_Allocators[index]; }
    BaseAllocator* GetFallbackAllocator() const { return m_FallbackAllocator; }
    BaseAllocator* GetTempThreadAllocator() const;

    enum
    {
        kMaxAllocators = 16,
        kCustomLabelSlots = 512,
        kLabelIsExact = 2,  // freed by the label's own allocator, unasked
        kArenaSize = 11800,
        kMainThreadStackSize = 1024 * 1024,
        kThreadStackSize = 64 * 1024,
        kTempJobBlockSize = 256 * 1024,
        kTempJobMaximumBlocks = 64,
    };

private:
    struct LabelEntry
    {
        BaseAllocator* allocator;
        int flags;
    };

    void RegisterAllocator(BaseAllocator* allocator);
    void RouteEveryLabelTo(BaseAllocator* allocator);
    size_t FormatMemoryOverview(char* buffer, size_t capacity);

    int m_NumAllocators = 0;
    BaseAllocator* m_Allocators[kMaxAllocators] = {};
    bool m_DefaultsCreated = false;
    bool m_Active = false;
    TLSAllocator* m_TempThreadAllocator = nullptr;
    BaseAllocator* m_FallbackAllocator = nullptr;
    std::recursive_mutex m_CustomLabelMutex;
    // Slot values up to kCustomLabelSlots are free-list links; larger ones are
    // allocators.
    uintptr_t m_CustomLabels[kCustomLabelSlots];
    LabelEntry m_Labels[kMemLabelCount];
};

// The bodies of the global operator new and delete, which the engine's own
// executables route here (label NewDelete, alignment 16).
void* GlobalOperatorNew(size_t size, const char* file);
void* GlobalOperatorNewNoThrow(size_t size) noexcept;
void GlobalOperatorDelete(void* ptr) noexcept;
