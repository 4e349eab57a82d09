/*
 * Puts vertex and index buffers on top of pooled GL buffers. Update replaces the contents in one
 * call, while BeginWrite and EndWrite bracket a write through mapped memory or, without map
 * support, a staging copy. Both routes use EnsureBuffer, which swaps a buffer that is too small or
 * still in flight for another from the pool.
 */
#include "Runtime/GfxGLES/DrawBufferGLES.h"

#include <algorithm>
#include <climits>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/GLCalls.h"

template <typename Base, typename Mapper>
void DrawBufferGLES<Base, Mapper>::Update(int usage, int mode, uint64_t size, const void* data)
{
    // GL buffer sizes are held as int, so a larger request is dropped before any state changes.
    if (size > uint64_t(INT_MAX))
        return;
    this->m_Mode = mode;
    if (usage != this->m_Usage)
    {
        this->m_Usage = usage;
        m_UsageKind = Mapper::Kind(usage);
        // The pool files buffers by usage, so one of the old kind cannot be kept.
        ReleaseBuffer();
    }
    this->m_BufferSize = size;
    if (size == 0)
        return;
    EnsureBuffer(int(size));
    m_Buffer->Upload(0, int(size), data);
}

template <typename Base, typename Mapper>
void* DrawBufferGLES<Base, Mapper>::BeginWrite(uint64_t offset, uint64_t size)
{
    const uint64_t bufferSize = this->m_BufferSize;
    if (m_Writing || offset >= bufferSize)
        return nullptr;
    // Size 0 means up to the end: offset 40 in a 100-byte buffer gives 60.
    if (size == 0)
        size = bufferSize - offset;
    // Comparing with the remainder avoids the overflow that offset + size could have.
    if (size > bufferSize - offset)
        return nullptr;

    // Only a write of the whole buffer may take a fresh GL buffer: a partial
    // one must keep the contents outside its range.
    const bool whole = offset == 0 && size == bufferSize;
    if (whole || m_Buffer == nullptr)
        EnsureBuffer(int(bufferSize));
    m_Mapped = ActiveGLCalls->Caps().gles.supportsMapBufferRange;
    m_WriteOffset = offset;
    m_WriteSize = size;
    if (m_Mapped)
    {
        uint32_t discard = whole ? GL_MAP_INVALIDATE_BUFFER_BIT : GL_MAP_INVALIDATE_RANGE_BIT;
        void* memory = m_Buffer->Map(int(offset), int(size),
                                     GL_MAP_WRITE_BIT | discard | GL_MAP_FLUSH_EXPLICIT_BIT);
        // If mapping fails, no write is open and EndWrite does nothing.
        m_Writing = memory != nullptr;
        return memory;
    }
    // Staging spans the whole buffer, so the same offset applies in both; only the written range
    // is uploaded.
    if (m_Staging.size() < bufferSize)
        m_Staging.resize_uninitialized(size_t(bufferSize));
    m_Writing = true;
    return m_Staging.data() + offset;
}

template <typename Base, typename Mapper>
void DrawBufferGLES<Base, Mapper>::EndWrite(uint64_t bytesWritten)
{
    if (!m_Writing)
        return;
    m_Writing = false;
    bytesWritten = std::min(bytesWritten, m_WriteSize);
    if (m_Mapped)
    {
        // GL counts flush offsets from the start of the mapped range, hence 0 even for a write
        // that began further in.
        m_Buffer->FlushMapped(0, int(bytesWritten));
        m_Buffer->Unmap();
        m_Mapped = false;
        return;
    }
    m_Buffer->Upload(int(m_WriteOffset), int(bytesWritten), m_Staging.data() + m_WriteOffset);
    // Static buffers free their staging memory; others keep it for the next write.
    if (this->m_Usage == kGfxBufferStatic)
        m_Staging.clear_dealloc();
}

template <typename Base, typename Mapper>
void DrawBufferGLES<Base, Mapper>::EnsureBuffer(int size)
{
    if (m_Buffer != nullptr && (m_Buffer->GetSize() < size || m_Buffer->IsInFlight()))
        ReleaseBuffer();
    if (m_Buffer == nullptr)
        m_Buffer = DataBufferPoolGLES::Get().Acquire(size, m_UsageKind);
    // GPU vertex buffers get storage at once; other kinds wait for their first upload or map.
    if (m_UsageKind == kDataBufferGPUVertex)
        m_Buffer->EnsureStorage(size);
}

template <typename Base, typename Mapper>
void DrawBufferGLES<Base, Mapper>::ReleaseBuffer()
{
    if (m_Buffer == nullptr)
        return;
    // An open mapping must end before the pool can hand the buffer to another owner. Clearing the
    // flags turns a later EndWrite into a no-op.
    if (m_Writing && m_Mapped)
        m_Buffer->Unmap();
    m_Writing = m_Mapped = false;
    m_Buffer->Release();
    m_Buffer = nullptr;
}

// The member definitions live in this source file, so other files can link only against the
// instantiations named here.
template class DrawBufferGLES<VertexBuffer, VertexBufferUsageMapperGLES>;
template class DrawBufferGLES<IndexBuffer, IndexBufferUsageMapperGLES>;
