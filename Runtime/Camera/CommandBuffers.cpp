/*
 * Implements the lifetime of shared command buffers and of the per-event lists that own them. A
 * buffer starts with the reference its creator holds, and each list entry holds one more, which
 * clearing an event gives back.
 */
#include "Runtime/Camera/CommandBuffers.h"

#include <new>

#include "Foundation/Allocator/MemoryManager.h"

RenderingCommandBuffer::RenderingCommandBuffer(const char* name)
    : m_Name(name != nullptr ? name : "")
{
}

RenderingCommandBuffer* RenderingCommandBuffer::Create(const char* name)
{
    return TAVIX_NEW(RenderingCommandBuffer, kMemRenderer)(name);
}

// fetch_sub returns the count before the decrement, so only the caller that sees 1 deletes; the
// object must not be touched after that.
void RenderingCommandBuffer::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
    {
        RenderingCommandBuffer* self = this;
        TAVIX_DELETE(self, kMemRenderer);
    }
}

CommandBufferArray::CommandBufferArray(int eventCount) : m_Count(eventCount > 0 ? eventCount : 0)
{
    // Room for at least one list is requested, so a count of 0 still gets a block to free.
    m_Lists = static_cast<List*>(AllocateWithLabel(sizeof(List) * size_t(m_Count ? m_Count : 1),
                                                   int(alignof(List)), kMemRenderer, 0, __FILE__,
                                                   __LINE__));
    for (int i = 0; i < m_Count; ++i)
        new (&m_Lists[i]) List(kMemRenderer);
}

CommandBufferArray::~CommandBufferArray()
{
    // The lists hold plain pointers, so the references must be released before the list
    // destructors run.
    ClearAll();
    for (int i = m_Count - 1; i >= 0; --i)
        m_Lists[i].~List();
    FreeWithLabel(m_Lists, kMemRenderer);
}

CommandBufferArray* CommandBufferArray::Create(int eventCount)
{
    return TAVIX_NEW(CommandBufferArray, kMemRenderer)(eventCount);
}

void CommandBufferArray::Destroy(CommandBufferArray* array)
{
    if (array != nullptr)
        TAVIX_DELETE(array, kMemRenderer);
}

void CommandBufferArray::ClearEvent(int event)
{
    List& list = m_Lists[size_t(event)];
    for (RenderingCommandBuffer* buffer : list)
        buffer->Release();
    list.clear_dealloc();
}

void CommandBufferArray::ClearAll()
{
    for (int event = 0; event < GetEventCount(); ++event)
        ClearEvent(event);
}
