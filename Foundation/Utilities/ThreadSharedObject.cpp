/*
 * Ends a shared object's life in the Release call that finds the count at 1.
 */
#include "Foundation/Utilities/ThreadSharedObject.h"

#include "Foundation/Allocator/MemoryManager.h"

void ThreadSharedObject::Release(MemLabelIdentifier label) const
{
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) != 1)
        return;
    auto* self = const_cast<ThreadSharedObject*>(this);
    // Taken before the destructor runs, as dynamic_cast needs the live object.
    void* block = dynamic_cast<void*>(self);  // the most derived object's start
    self->~ThreadSharedObject();
    FreeWithLabel(block, label);
}
