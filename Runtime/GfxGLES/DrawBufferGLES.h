#pragma once
// Vertex and index buffers of the OpenGL ES device: a GL buffer from the pool
// and, where GL buffers cannot be mapped, a CPU copy that writes go through.

#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxGLES/DataBufferGLES.h"

// The pool's usage kind of a buffer usage.
struct VertexBufferUsageMapperGLES
{
    static constexpr int kInitialKind = kDataBufferStaticVertex;
    static int Kind(int usage)
    {
        if (usage == kGfxBufferStatic)
            return kDataBufferStaticVertex;
        return usage == kGfxBufferWrittenByGPU ? kDataBufferGPUVertex : kDataBufferDynamicVertex;
    }
};
struct IndexBufferUsageMapperGLES
{
    static constexpr int kInitialKind = kDataBufferStaticIndex;
    static int Kind(int usage)
    {
        return usage == kGfxBufferStatic ? kDataBufferStaticIndex : kDataBufferDynamicIndex;
    }
};

template <typename Base, typename Mapper>
class DrawBufferGLES : public Base
{
public:
    DrawBufferGLES() : m_Staging(kMemGfxDevice) {}
    ~DrawBufferGLES() override { ReleaseBuffer(); }

    // Gives the buffer size bytes, filled from data when it is not null. A
    // new usage drops the GL buffer, whatever its size.
    void Update(int usage, int mode, uint64_t size, const void* data);
    // Memory for [offset, offset + size) of the buffer (size 0: up to its
    // end), or null when the range does not lie inside the buffer. A write of
    // the whole buffer may move it to a fresh GL buffer; a partial one keeps
    // the GL buffer and what lies outside the range.
    void* BeginWrite(uint64_t offset, uint64_t size);
    void EndWrite(uint64_t bytesWritten);

    DataBufferGLES* GetDataBuffer() const { return m_Buffer; }
    uint32_t GetGLBuffer() const { return m_Buffer != nullptr ? m_Buffer->GetBuffer() : 0; }
    int GetUsageKind() const { return m_UsageKind; }
    bool HasStaging() const { return !m_Staging.empty(); }

private:
    void EnsureBuffer(int size);
    void ReleaseBuffer();

    DataBufferGLES* m_Buffer = nullptr;
    int m_UsageKind = Mapper::kInitialKind;
    dynamic_array<uint8_t> m_Staging;
    bool m_Mapped = false;
    bool m_Writing = false;
    uint64_t m_WriteOffset = 0;
    uint64_t m_WriteSize = 0;
};

using VertexBufferGLES = DrawBufferGLES<VertexBuffer, VertexBufferUsageMapperGLES>;
using IndexBufferGLES = DrawBufferGLES<IndexBuffer, IndexBufferUsageMapperGLES>;

extern template class DrawBufferGLES<VertexBuffer, VertexBufferUsageMapperGLES>;
extern template class DrawBufferGLES<IndexBuffer, IndexBufferUsageMapperGLES>;
