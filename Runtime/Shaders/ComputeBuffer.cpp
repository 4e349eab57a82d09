/*
 * Keeps each script-made buffer as a record in a doubly linked list and forwards its work to the
 * graphics device. A nonzero m_DeviceBuffer means the device buffer exists, and uploads and
 * counter copies check it first. The list head is shared by all records, so construction and
 * destruction both change it.
 */
#include "Runtime/Shaders/ComputeBuffer.h"

#include <algorithm>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
ComputeBuffer* s_First = nullptr;
}  // namespace

ComputeBuffer::ComputeBuffer(int32_t count, int32_t stride, int32_t type)
    : m_Count(uint64_t(int64_t(count))), m_Stride(uint64_t(int64_t(stride))), m_Type(type)
{
    m_Next = s_First;
    if (s_First != nullptr)
        s_First->m_Previous = this;
    s_First = this;
    // Tests the signed arguments, because a negative count has already become a huge value in the
    // unsigned m_Count.
    if (count > 0 && stride > 0)
        CreateDeviceBuffer();
}

ComputeBuffer::~ComputeBuffer()
{
    ReleaseDeviceBuffer();
    if (m_Previous != nullptr)
        m_Previous->m_Next = m_Next;
    else
        s_First = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Previous = m_Previous;
    m_Next = m_Previous = nullptr;
}

ComputeBuffer* ComputeBuffer::InitBuffer(int32_t count, int32_t stride, int32_t type)
{
    return TAVIX_NEW(ComputeBuffer, kMemGfxDevice)(count, stride, type);
}

void ComputeBuffer::DestroyBuffer(ComputeBuffer* buffer)
{
    if (buffer != nullptr)
        TAVIX_DELETE(buffer, kMemGfxDevice);
}

ComputeBuffer* ComputeBuffer::GetFirst()
{
    return s_First;
}

ComputeBuffer* ComputeBuffer::GetNext() const
{
    return m_Next;
}

void ComputeBuffer::CreateDeviceBuffer()
{
    m_DeviceBuffer = GetRealGfxDevice().CreateComputeBufferID();
    GetGfxDevice().CreateComputeBuffer(m_DeviceBuffer, m_Count, m_Stride, uint32_t(m_Type));
}

void ComputeBuffer::ReleaseDeviceBuffer()
{
    if (m_DeviceBuffer == 0)
        return;
    // The device buffer goes before its ID is given back; the zero then makes a second release do
    // nothing.
    GetGfxDevice().DestroyComputeBuffer(m_DeviceBuffer);
    GetRealGfxDevice().FreeComputeBufferID(m_DeviceBuffer);
    m_DeviceBuffer = 0;
}

void ComputeBuffer::SetData(const void* data, uint64_t byteLength)
{
    if (data == nullptr || byteLength == 0 || m_DeviceBuffer == 0)
        return;
    // Rounds down to whole elements: with 10 elements of 16 bytes and 100 bytes of data, min(160,
    // 100) / 16 * 16 uploads 96.
    const uint64_t size =
        m_Stride == 0 ? 0 : std::min(m_Count * m_Stride, byteLength) / m_Stride * m_Stride;
    GetGfxDevice().SetComputeBufferData(m_DeviceBuffer, data, size);
}

void ComputeBuffer::CopyCount(const ComputeBuffer* source, const ComputeBuffer* destination,
                              uint32_t destinationOffset)
{
    // Only the source needs a counter type; the destination may be of any type.
    if (source == nullptr || source->m_DeviceBuffer == 0 || destination == nullptr ||
        destination->m_DeviceBuffer == 0 || (source->m_Type & (kTypeAppend | kTypeCounter)) == 0)
        return;
    GetGfxDevice().CopyComputeBufferCount(source->m_DeviceBuffer, destination->m_DeviceBuffer,
                                          destinationOffset);
}
