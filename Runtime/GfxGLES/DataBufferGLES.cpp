/*
 * Wraps GL buffer objects and recycles them by usage and size. A released buffer waits in the
 * pending list until its last marked GPU use is old enough, then joins the free list of its usage,
 * where Acquire can find it or Prune deletes it. This relies on owners calling MarkGPUUse when the
 * GPU uses a buffer and on NextFrame advancing the frame count. GL storage is made only when an
 * operation first needs it.
 */
#include "Runtime/GfxGLES/DataBufferGLES.h"

#include <algorithm>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/GLCalls.h"

namespace
{
// A buffer last used in frame 10 counts as in flight up to frame 13 and can be reused from frame
// 14.
constexpr uint32_t kFramesInFlight = 3;

uint32_t GLUsageOf(int usage)
{
    switch (usage)
    {
        case kDataBufferStaticVertex:
        case kDataBufferStaticIndex:
        case kDataBufferUnused:
            return GL_STATIC_DRAW;
        case kDataBufferGPUVertex:
            return GL_STATIC_COPY;
        case kDataBufferDynamicVertex:
        case kDataBufferDynamicIndex:
        case kDataBufferConstant:
        case kDataBufferCompute:
        case kDataBufferCounter:
            return GL_DYNAMIC_DRAW;
        default:
            PrintfConsole("ERROR: Invalid DataBufferGLES usage: %d", usage);
            return GL_DYNAMIC_DRAW;
    }
}

GLBufferKind KindOf(int usage)
{
    if (usage == kDataBufferStaticIndex || usage == kDataBufferDynamicIndex)
        return kGLBufferElementArray;
    return kGLBufferArray;
}
}  // namespace

// The last use is set four frames back, so a new buffer is not in flight. In frame 0 the unsigned
// value wraps, and the later subtraction wraps back to 4.
DataBufferGLES::DataBufferGLES(DataBufferPoolGLES& pool, int size, int usage)
    : m_Pool(pool), m_Size(size), m_Usage(usage), m_GLUsage(GLUsageOf(usage)),
      m_LastUse(pool.Frame() - kFramesInFlight - 1)
{
}

DataBufferGLES::~DataBufferGLES()
{
    // With no GL calls active, the GL name is left alone and only the object goes away.
    if (m_Buffer != 0 && ActiveGLCalls != nullptr)
        ActiveGLCalls->DeleteBuffer(m_Buffer);
}

void DataBufferGLES::AllocateStorage(int size, const void* data)
{
    GLCalls& gl = *ActiveGLCalls;
    // The GL name is created once; later calls give the same name a new store, so its old contents
    // are gone.
    if (m_Buffer == 0)
        m_Buffer = gl.CreateBuffer(KindOf(m_Usage), size, data, m_GLUsage);
    else
        gl.BufferData(m_Buffer, KindOf(m_Usage), size, data, m_GLUsage);
    m_Size = size;
    m_HasStorage = true;
}

void DataBufferGLES::EnsureStorage(int size)
{
    if (!m_HasStorage || m_Size < size)
        AllocateStorage(size, nullptr);
}

bool DataBufferGLES::Upload(int offset, int size, const void* data)
{
    if (!RangeInside(offset, size))
        return false;
    if (!m_HasStorage)
    {
        // A first upload that covers the whole buffer creates the store and fills it in one call.
        // Anything smaller needs the full store first, because BufferSubData cannot create one.
        if (offset == 0 && size == m_Size)
        {
            AllocateStorage(size, data);
            return true;
        }
        AllocateStorage(m_Size, nullptr);
    }
    // Null data leaves the contents as they are once storage exists.
    if (data != nullptr && size > 0)
        ActiveGLCalls->BufferSubData(m_Buffer, KindOf(m_Usage), offset, size, data);
    return true;
}

void* DataBufferGLES::Map(int offset, int size, uint32_t access)
{
    if (!RangeInside(offset, size) || size == 0)
        return nullptr;
    if (!m_HasStorage)
        AllocateStorage(m_Size, nullptr);
    m_MappedForReading = (access & GL_MAP_READ_BIT) != 0 && (access & GL_MAP_WRITE_BIT) == 0;
    return ActiveGLCalls->MapBufferRange(m_Buffer, KindOf(m_Usage), offset, size, access);
}

void DataBufferGLES::FlushMapped(int offset, int size)
{
    if (ActiveGLCalls->Caps().gles.supportsMapBufferRange && RangeInside(offset, size))
        ActiveGLCalls->FlushMappedBufferRange(m_Buffer, KindOf(m_Usage), offset, size);
}

void DataBufferGLES::Unmap()
{
    ActiveGLCalls->UnmapBuffer(m_Buffer);
}

void DataBufferGLES::CopyFrom(DataBufferGLES& source, int sourceOffset, int destinationOffset,
                              int size)
{
    if (!RangeInside(destinationOffset, size) || !source.RangeInside(sourceOffset, size))
        return;
    // Both buffers need a store before GL can copy between them, even if the source has never been
    // written.
    if (!m_HasStorage)
        AllocateStorage(m_Size, nullptr);
    if (!source.m_HasStorage)
        source.AllocateStorage(source.m_Size, nullptr);
    ActiveGLCalls->CopyBufferSubData(source.m_Buffer, m_Buffer, sourceOffset, destinationOffset,
                                     size);
}

void DataBufferGLES::MarkGPUUse()
{
    m_LastUse = m_Pool.Frame();
}

bool DataBufferGLES::IsInFlight() const
{
    // Unsigned subtraction keeps the age right when the frame counter wraps.
    return m_Pool.Frame() - m_LastUse <= kFramesInFlight;
}

void DataBufferGLES::Release()
{
    m_Pool.Release(this);
}

DataBufferPoolGLES& DataBufferPoolGLES::Get()
{
    // The static is only a pointer, so no pool destructor runs at process exit; DeleteAll has to
    // be called to free the buffers.
    static DataBufferPoolGLES* s_Pool = TAVIX_NEW(DataBufferPoolGLES, kMemGfxDevice)();
    return *s_Pool;
}

DataBufferGLES* DataBufferPoolGLES::Acquire(int size, int usage)
{
    if (usage >= 0 && usage < kDataBufferUsageCount)
    {
        auto& free = m_Free[usage];
        auto found = free.lower_bound(size);
        // Takes the smallest free buffer that fits but is under twice the request: 1000 bytes
        // accepts 1000 to 1999. The result may therefore be larger than asked for and still hold
        // old contents.
        if (found != free.end() && found->first < size * 2)
        {
            DataBufferGLES* buffer = found->second;
            free.erase(found);
            return buffer;
        }
    }
    return TAVIX_NEW(DataBufferGLES, kMemGfxDevice)(*this, size, usage);
}

bool DataBufferPoolGLES::IsOld(const DataBufferGLES* buffer) const
{
    return m_Frame - buffer->LastGPUUseFrame() > kFramesInFlight;
}

void DataBufferPoolGLES::Release(DataBufferGLES* buffer)
{
    int usage = buffer->GetUsage();
    // The usage indexes m_Free, so a buffer with a value outside the array is deleted instead of
    // pooled.
    if (usage < 0 || usage >= kDataBufferUsageCount)
    {
        TAVIX_DELETE(buffer, kMemGfxDevice);
        return;
    }
    if (IsOld(buffer))
        m_Free[usage].emplace(buffer->GetSize(), buffer);
    else
        m_Pending.push_back(buffer);
}

void DataBufferPoolGLES::NextFrame()
{
    ++m_Frame;
    for (size_t i = 0; i < m_Pending.size();)
    {
        DataBufferGLES* buffer = m_Pending[i];
        if (!IsOld(buffer))
        {
            ++i;
            continue;
        }
        // The last entry fills the gap and i stays put, so the moved buffer is checked next. Order
        // in the pending list does not matter.
        m_Pending[i] = m_Pending.back();
        m_Pending.pop_back();
        m_Free[buffer->GetUsage()].emplace(buffer->GetSize(), buffer);
    }
    if (m_Frame % 10 == 0)
        Prune();
}

void DataBufferPoolGLES::Prune()
{
    for (auto& free : m_Free)
        for (auto it = free.begin(); it != free.end();)
        {
            DataBufferGLES* buffer = it->second;
            float idle = float(m_Frame - buffer->LastGPUUseFrame());
            float sizeTerm = std::min(float(buffer->GetSize()) * 0.00016666666f, 50.0f);
            // Large buffers go sooner. At 60000 bytes the size term is about 10, so about 49 idle
            // frames are enough; the term stops at 50, so even the largest gets about 9. As this
            // runs every tenth frame, deletion can come a little later.
            if (idle + sizeTerm >= 59.0f)
            {
                TAVIX_DELETE(buffer, kMemGfxDevice);
                it = free.erase(it);
            }
            else
                ++it;
        }
}

void DataBufferPoolGLES::DeleteAll()
{
    // Covers only pending and free buffers; those still held by an owner are not tracked here.
    for (DataBufferGLES* buffer : m_Pending)
        TAVIX_DELETE(buffer, kMemGfxDevice);
    m_Pending.clear();
    for (auto& free : m_Free)
    {
        for (auto& entry : free)
            TAVIX_DELETE(entry.second, kMemGfxDevice);
        free.clear();
    }
}

size_t DataBufferPoolGLES::FreeCount() const
{
    size_t count = 0;
    for (const auto& free : m_Free)
        count += free.size();
    return count;
}
