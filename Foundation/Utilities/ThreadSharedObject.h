#pragma once
// Base of reference-counted objects that threads share. The count starts at 1;
// the last Release destroys the object and frees its memory with the label it
// was allocated with (objects are made with TAVIX_NEW).

#include <atomic>
#include <cstdint>

#include "Foundation/Allocator/MemoryLabels.h"

class ThreadSharedObject
{
public:
    ThreadSharedObject() = default;
    ThreadSharedObject(const ThreadSharedObject&) = delete;
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

    void AddRef() const { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    void Release(MemLabelIdentifier label) const;
    int GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

protected:
    virtual ~ThreadSharedObject() = default;

private:
    mutable std::atomic<int32_t> m_RefCount{1};
};
