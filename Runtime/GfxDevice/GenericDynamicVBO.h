#pragma once
// GenericDynamicVBO: a dynamic vertex buffer over one vertex buffer and one
// index buffer of its device. Quads become indexed triangle lists.
//
// Buffer modes: 1 (kModeExact) sizes both buffers to each chunk exactly and
// starts every chunk at 0; 2 (kModeAppend) grows them to powers of two and
// appends chunk after chunk, starting over at 0 when one does not fit. The
// mode is also the buffers' usage.
//
// The streaming devices append: each chunk is drawn from its offset in the
// same two buffers, from kAppendVertexBytes and kAppendIndexBytes up.

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

class GfxDevice;
class IndexBuffer;
class VertexBuffer;

class GenericDynamicVBO : public DynamicVBO
{
public:
    enum Mode : uint32_t
    {
        kModeExact = 1,
        kModeAppend = 2,
    };
    static constexpr uint32_t kAppendVertexBytes = 4194304;
    static constexpr uint32_t kAppendIndexBytes = 65536;

    GenericDynamicVBO(GfxDevice& device, uint32_t mode, uint32_t initialVertexBytes,
                      uint32_t initialIndexBytes);
    ~GenericDynamicVBO() override;

    bool ReserveChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices,
                      int32_t renderMode, void** outVertices, void** outIndices) override;
    void CommitChunk(uint32_t vertexCount, uint32_t indexCount) override;
    void DrawCommittedChunk(const ChannelAssigns* channels,
                            VertexDeclaration* declaration) override;

    // The new size of a buffer of currentSize for a request; 0 keeps it.
    static uint64_t ComputeBufferSize(uint32_t mode, uint64_t currentSize, uint64_t requested);

    VertexBuffer* GetVertexBuffer() const { return m_VertexBuffer; }
    IndexBuffer* GetIndexBuffer() const { return m_IndexBuffer; }

private:
    // Re-specifies the buffer's storage when its mode asks; whether it now
    // holds bytes.
    template <class Buffer, class Update>
    bool EnsureCapacity(Buffer* buffer, uint64_t bytes, Update update);
    bool EnsureVertexCapacity(uint64_t bytes);
    bool EnsureIndexCapacity(uint64_t bytes);
    bool PrepareSpace(uint32_t vertexBytes, uint32_t stride, uint32_t indexBytes);
    void ConvertQuadsToTriangles();

    GfxDevice& m_Device;
    uint32_t m_Mode;
    VertexBuffer* m_VertexBuffer = nullptr;
    IndexBuffer* m_IndexBuffer = nullptr;
    uint32_t m_VertexWritePos = 0;
    uint32_t m_ChunkVertexStart = 0;
    uint32_t m_IndexWritePos = 0;
    uint32_t m_ChunkIndexStart = 0;
    uint32_t m_Stride = 0;
    uint32_t m_ChunkVertexCount = 0;
    uint32_t m_ChunkIndexCount = 0;
    int32_t m_Topology = 0;
    bool m_HasIndices = false;
    bool m_Locked = false;
    dynamic_array<uint16_t> m_QuadIndices;
};
