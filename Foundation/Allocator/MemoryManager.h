#pragma once
// The engine's allocation entry points. Every allocation carries a memory label
// that selects the allocator serving it; alignment requests are rounded up to a
// multiple of 16.

#include <cstddef>
#include <new>
#include <type_traits>

#include "Foundation/Allocator/MemoryLabels.h"

enum AllocateOptions
{
    kAllocateOptionNone = 0,
    kAllocateOptionReturnNullIfOutOfMemory = 1,
};

void* AllocateWithLabel(size_t size, int alignment, MemLabelIdentifier label, int options,
                        const char* file, int line);
void* NewWithLabel(size_t size, MemLabelIdentifier label, int alignment, const char* file,
                   int line);
void* ReallocateWithLabel(void* ptr, size_t size, int alignment, MemLabelIdentifier label,
                          int options, const char* file, int line);
void FreeWithLabel(void* ptr, MemLabelIdentifier label);
void FreeWithLabelNoThrow(void* ptr, MemLabelIdentifier label) noexcept;

// Rounds an alignment request up to a multiple of 16 (1..16 -> 16, 17..32 -> 32).
constexpr int RoundAllocationAlignment(int alignment)
{
    return ((alignment - 1) | 15) + 1;
}

// The front end that routes every labelled request (MemoryManagerClass.h).
class MemoryManager;
MemoryManager& GetMemoryManager();

// Start-up on the main thread (the main thread's temporary stack and the default
// allocators), and shutdown (back to the fallback allocator).
void StartMemoryManager();
void StopMemoryManager();

// Reported for a pointer that no allocator handed out.
extern const char* const kFreeOfUnknownPointerMessage;
extern const char* const kReallocateOfUnknownPointerMessage;

#define TAVIX_MALLOC(label, size) AllocateWithLabel((size), 16, (label), 0, __FILE__, __LINE__)
#define TAVIX_MALLOC_ALIGNED(label, size, align)                                                   \
    AllocateWithLabel((size), (align), (label), 0, __FILE__, __LINE__)
#define TAVIX_REALLOC_ALIGNED(label, ptr, size, align)                                             \
    ReallocateWithLabel((ptr), (size), (align), (label), 0, __FILE__, __LINE__)
#define TAVIX_FREE(label, ptr) FreeWithLabel((ptr), (label))

// TAVIX_NEW(Type, label)(constructor arguments): placement-constructs in labelled memory.
#define TAVIX_NEW(type, label)                                                                     \
    new (NewWithLabel(sizeof(type), (label), alignof(type), __FILE__, __LINE__)) type

// Destroys an object made with TAVIX_NEW and frees its memory with the label.
template <typename T>
inline void TavixDelete(T* object, MemLabelIdentifier label)
{
    if (object == nullptr)
        return;
    object->~T();
    FreeWithLabel(const_cast<std::remove_cv_t<T>*>(object), label);
}
#define TAVIX_DELETE(ptr, label) TavixDelete((ptr), (label))
