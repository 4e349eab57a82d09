#pragma once
// GL buffer objects of the OpenGL ES device and the process-wide pool they
// come from: a buffer the GPU used in the last frames is never rewritten but
// released, and handed out again only once it is out of flight. Idle buffers
// are deleted after a time that shrinks with their size.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class DataBufferPoolGLES;

enum DataBufferUsageGLES : int32_t
{
    kDataBufferStaticVertex = 0,
    kDataBufferDynamicVertex = 1,
    kDataBufferGPUVertex = 2,
    kDataBufferStaticIndex = 3,
    kDataBufferDynamicIndex = 4,
    kDataBufferUnused = 5,
    kDataBufferConstant = 6,
    kDataBufferCompute = 7,
    kDataBufferCounter = 8,
    kDataBufferUsageCount = 9
};

class DataBufferGLES
{
public:
    DataBufferGLES(DataBufferPoolGLES& pool, int size, int usage);
    ~DataBufferGLES();
    DataBufferGLES(const DataBufferGLES&) = delete;
    DataBufferGLES& operator=(const DataBufferGLES&) = delete;

    // Creates or re-specifies the whole storage (data may be null).
    void AllocateStorage(int size, const void* data);
    void EnsureStorage(int size);
    // Writes [offset, offset + size); false (nothing written) when the range
    // does not lie inside the buffer. Without storage, the whole buffer is
    // made first, so a partial write keeps the rest defined.
    bool Upload(int offset, int size, const void* data);
    // Null when the range does not lie inside the buffer.
    void* Map(int offset, int size, uint32_t access);
    void FlushMapped(int offset, int size);
    void Unmap();
    // A GPU copy of size bytes from the source at sourceOffset to
    // destinationOffset; nothing when a range does not lie inside its buffer.
    void CopyFrom(DataBufferGLES& source, int sourceOffset, int destinationOffset, int size);
    void MarkGPUUse();
    bool IsInFlight() const;
    void Release();

    uint32_t GetBuffer() const { return m_Buffer; }
    int GetSize() const { return m_Size; }
    int GetUsage() const { return m_Usage; }
    bool HasStorage() const { return m_HasStorage; }
    uint32_t LastGPUUseFrame() const { return m_LastUse; }

private:
    bool RangeInside(int offset, int size) const
    {
        return offset >= 0 && size >= 0 && offset <= m_Size && size <= m_Size - offset;
    }

    DataBufferPoolGLES& m_Pool;
    uint32_t m_Buffer = 0;
    int m_Size;
    int m_Usage;
    uint32_t m_GLUsage;
    bool m_HasStorage = false;
    bool m_MappedForReading = false;
    uint32_t m_LastUse;
};

class DataBufferPoolGLES
{
public:
    static DataBufferPoolGLES& Get();
    ~DataBufferPoolGLES() = default;  // DeleteAll runs while a context is current

    DataBufferGLES* Acquire(int size, int usage);
    void Release(DataBufferGLES* buffer);
    void NextFrame();
    void DeleteAll();

    uint32_t Frame() const { return m_Frame; }
    size_t PendingCount() const { return m_Pending.size(); }
    size_t FreeCount() const;

private:
    bool IsOld(const DataBufferGLES* buffer) const;
    void Prune();

    uint32_t m_Frame = 0;
    std::vector<DataBufferGLES*> m_Pending;
    std::multimap<int, DataBufferGLES*> m_Free[kDataBufferUsageCount];
};
