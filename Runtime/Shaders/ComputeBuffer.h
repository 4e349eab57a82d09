#pragma once
// ComputeBuffer: count elements of stride bytes of GPU memory that scripts
// create, fill and release. The record owns one device buffer named by a
// compute buffer ID from the device's process-wide counter (never reused).
// Every buffer is linked into one process-wide list while it lives.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class ComputeBuffer
{
public:
    // Type bits that give the device buffer a hidden 32-bit counter.
    enum : int32_t
    {
        kTypeAppend = 2,
        kTypeCounter = 4,
    };

    // A new record as the script call makes it; DestroyBuffer frees it.
    static ComputeBuffer* InitBuffer(int32_t count, int32_t stride, int32_t type);
    static void DestroyBuffer(ComputeBuffer* buffer);

    // Links the record and makes its device buffer. A count or stride of 0
    // or less makes none: the calls below then do nothing.
    ComputeBuffer(int32_t count, int32_t stride, int32_t type);
    // Releases the device buffer and unlinks the record.
    ~ComputeBuffer();
    ComputeBuffer(const ComputeBuffer&) = delete;
    ComputeBuffer& operator=(const ComputeBuffer&) = delete;

    // Uploads the whole elements of data that fit, from offset 0; nothing for
    // null data or a length of 0.
    void SetData(const void* data, uint64_t byteLength);
    // Copies the source's hidden counter into destination at the byte offset,
    // when both have device buffers and the source has a counter.
    static void CopyCount(const ComputeBuffer* source, const ComputeBuffer* destination,
                          uint32_t destinationOffset);

    uint64_t GetCount() const { return m_Count; }
    uint64_t GetStride() const { return m_Stride; }
    int32_t GetType() const { return m_Type; }
    ComputeBufferID GetDeviceBuffer() const { return m_DeviceBuffer; }

    // The live buffers, newest first.
    static ComputeBuffer* GetFirst();
    ComputeBuffer* GetNext() const;

private:
    void CreateDeviceBuffer();
    void ReleaseDeviceBuffer();

    uint64_t m_Count;
    uint64_t m_Stride;
    int32_t m_Type;
    ComputeBufferID m_DeviceBuffer = 0;
    ComputeBuffer* m_Next = nullptr;
    ComputeBuffer* m_Previous = nullptr;
};
