/*
 * Streams short-lived geometry through one vertex and one index buffer in three steps: reserve a
 * chunk and fill the returned memory, commit the counts really written, then draw. The write
 * positions say where the next chunk goes, while the chunk fields remember where the committed one
 * lies and what it holds. Quads take a detour, as their indices wait in CPU memory until the
 * commit rewrites them as triangles in the index buffer. Each reserve that succeeds must be
 * committed before the next one.
 */
#include "Runtime/GfxDevice/GenericDynamicVBO.h"

#include <algorithm>
#include <cstdint>

#include "Foundation/Utilities/Assert.h"
#include "Runtime/GfxDevice/GfxDevice.h"

GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, uint32_t mode, uint32_t initialVertexBytes,
                                     uint32_t initialIndexBytes)
    : m_Device(device), m_Mode(mode), m_QuadIndices(kMemTempAlloc)
{
    m_IndexBuffer = m_Device.CreateIndexBuffer();
    // The result is not checked here; a buffer that is missing or too small makes a later
    // ReserveChunk return false.
    EnsureIndexCapacity(initialIndexBytes);
    m_VertexBuffer = m_Device.CreateVertexBuffer();
    EnsureVertexCapacity(initialVertexBytes);
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    if (m_IndexBuffer != nullptr)
        m_Device.DeleteIndexBuffer(m_IndexBuffer);
    if (m_VertexBuffer != nullptr)
        m_Device.DeleteVertexBuffer(m_VertexBuffer);
}

uint64_t GenericDynamicVBO::ComputeBufferSize(uint32_t mode, uint64_t currentSize,
                                              uint64_t requested)
{
    // An exact request of 0 also returns 0, which keeps the buffer. ConvertQuadsToTriangles relies
    // on this when it asks for index space only.
    if (mode == kModeExact || mode == 4)
        return requested == currentSize ? 0 : requested;
    if (currentSize >= requested)
        return 0;
    // Rounds up to a power of two, so a request for 70000 bytes gives 131072. Requests must not
    // exceed 2^63, or the shift would reach 0 and the loop would not end.
    uint64_t size = 1;
    while (size < requested)
        size <<= 1;
    return size;
}

template <class Buffer, class Update>
bool GenericDynamicVBO::EnsureCapacity(Buffer* buffer, uint64_t bytes, Update update)
{
    if (buffer == nullptr)
        return false;
    uint64_t size = ComputeBufferSize(m_Mode, buffer->GetBufferSize(), bytes);
    // No data is passed, so new storage starts without the old contents.
    if (size != 0)
        (m_Device.*update)(buffer, int(m_Mode), kGfxBufferModeDynamic, size, nullptr, 0);
    // Asks the buffer again, so storage the device could not provide shows up as a failure.
    return buffer->GetBufferSize() >= bytes;
}

bool GenericDynamicVBO::EnsureVertexCapacity(uint64_t bytes)
{
    return EnsureCapacity(m_VertexBuffer, bytes, &GfxDevice::UpdateVertexBuffer);
}

bool GenericDynamicVBO::EnsureIndexCapacity(uint64_t bytes)
{
    return EnsureCapacity(m_IndexBuffer, bytes, &GfxDevice::UpdateIndexBuffer);
}

bool GenericDynamicVBO::PrepareSpace(uint32_t vertexBytes, uint32_t stride, uint32_t indexBytes)
{
    if (!EnsureVertexCapacity(vertexBytes) || !EnsureIndexCapacity(indexBytes))
        return false;
    if (m_Mode != kModeAppend)
    {
        m_VertexWritePos = 0;
        m_IndexWritePos = 0;
        return true;
    }
    // Appending: a chunk that does not fit starts the buffer over. The GPU
    // still reading the old contents is the device's concern.
    if (stride != 0)
        m_VertexWritePos = (m_VertexWritePos + stride - 1) / stride * stride;
    // The test is >=, so a chunk that would end exactly at the buffer's end starts over too.
    if (uint64_t(m_VertexWritePos) + vertexBytes >= m_VertexBuffer->GetBufferSize())
        m_VertexWritePos = 0;
    if (uint64_t(m_IndexWritePos) + indexBytes >= m_IndexBuffer->GetBufferSize())
        m_IndexWritePos = 0;
    return true;
}

bool GenericDynamicVBO::ReserveChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices,
                                     int32_t renderMode, void** outVertices, void** outIndices)
{
    TAVIX_ASSERT(!m_Locked);
    // The index limit keeps the byte count below within 32 bits.
    if (maxVertices == 0 || maxIndices > UINT32_MAX / sizeof(uint16_t))
        return false;
    // These fields are replaced even if the reserve then fails, so draw the committed chunk before
    // reserving another.
    m_Stride = stride;
    m_Topology = renderMode;
    m_HasIndices = maxIndices != 0;
    uint32_t indexBytes = maxIndices * uint32_t(sizeof(uint16_t));
    bool quadScratch = m_HasIndices && renderMode == kPrimitiveQuads;
    if (quadScratch)
    {
        // Quad indices are gathered here and turned into triangles on commit.
        m_QuadIndices.resize_uninitialized(maxIndices);
        indexBytes = 0;
    }
    uint64_t vertexBytes = uint64_t(maxVertices) * stride;
    if (vertexBytes > UINT32_MAX || !PrepareSpace(uint32_t(vertexBytes), stride, indexBytes))
        return false;
    void* vertices = m_Device.BeginVertexBufferWrite(m_VertexBuffer, m_VertexWritePos, vertexBytes);
    if (vertices == nullptr)
        return false;
    void* indices = quadScratch ? m_QuadIndices.data() : nullptr;
    if (indexBytes != 0)
    {
        indices = m_Device.BeginIndexBufferWrite(m_IndexBuffer, m_IndexWritePos, indexBytes);
        if (indices == nullptr)
        {
            // Closes the vertex write already begun, with 0 bytes, so that the caller can reserve
            // again after the failure.
            m_Device.EndVertexBufferWrite(m_VertexBuffer, 0);
            return false;
        }
    }
    *outVertices = vertices;
    if (outIndices != nullptr)
        *outIndices = indices;
    m_Locked = true;
    return true;
}

void GenericDynamicVBO::CommitChunk(uint32_t vertexCount, uint32_t indexCount)
{
    TAVIX_ASSERT(m_Locked);
    m_Locked = false;
    m_ChunkVertexCount = vertexCount;
    m_ChunkIndexCount = indexCount;
    uint32_t vertexBytes = vertexCount * m_Stride;
    m_Device.EndVertexBufferWrite(m_VertexBuffer, vertexBytes);
    // Saved before the quad conversion, whose PrepareSpace call may set m_VertexWritePos back to
    // 0.
    m_ChunkVertexStart = m_VertexWritePos;
    m_VertexWritePos += vertexBytes;

    if (m_Topology == kPrimitiveQuads)
    {
        ConvertQuadsToTriangles();
        // Only after the conversion has read them; the index pointer handed out by ReserveChunk is
        // invalid from here on.
        m_QuadIndices.clear_dealloc();
    }
    else if (m_HasIndices)
    {
        uint32_t indexBytes = indexCount * uint32_t(sizeof(uint16_t));
        m_Device.EndIndexBufferWrite(m_IndexBuffer, indexBytes);
        m_ChunkIndexStart = m_IndexWritePos;
        m_IndexWritePos += indexBytes;
    }
}

void GenericDynamicVBO::ConvertQuadsToTriangles()
{
    // Without indices the vertices are taken in order, four to a quad. With them, the count is
    // held to what was reserved.
    uint32_t count = m_HasIndices
                         ? std::min<uint32_t>(m_ChunkIndexCount, uint32_t(m_QuadIndices.size()))
                         : m_ChunkVertexCount;
    if (count == 0)
        return;
    // An incomplete quad is dropped: 10 corners give 2 quads, 12 indices and 24 bytes.
    uint32_t quads = count / 4;
    uint32_t bytes = quads * 6 * uint32_t(sizeof(uint16_t));
    uint16_t* out = nullptr;
    if (PrepareSpace(0, 0, bytes))
        out = static_cast<uint16_t*>(
            m_Device.BeginIndexBufferWrite(m_IndexBuffer, m_IndexWritePos, bytes));
    if (out == nullptr)
    {
        // With zero counts DrawCommittedChunk skips this chunk.
        m_ChunkVertexCount = 0;
        m_ChunkIndexCount = 0;
        return;
    }
    for (uint32_t quad = 0; quad < quads; ++quad)
    {
        uint16_t corner[4];
        for (uint32_t i = 0; i < 4; ++i)
            corner[i] = m_HasIndices ? m_QuadIndices[quad * 4 + i] : uint16_t(quad * 4 + i);
        // Splits the quad along the diagonal from corner 0 to 2, keeping the winding. Unindexed
        // quad 1 has corners 4 to 7 and gives 4, 5, 6 and 4, 6, 7.
        const uint16_t triangles[6] = {corner[0], corner[1], corner[2],
                                       corner[0], corner[2], corner[3]};
        for (uint16_t index : triangles)
            *out++ = index;
    }
    // From here the chunk is an ordinary indexed triangle list, even if it was reserved without
    // indices.
    m_Topology = kPrimitiveTriangles;
    m_HasIndices = true;
    m_ChunkIndexCount = quads * 6;
    m_Device.EndIndexBufferWrite(m_IndexBuffer, bytes);
    m_ChunkIndexStart = m_IndexWritePos;
    m_IndexWritePos += bytes;
}

void GenericDynamicVBO::DrawCommittedChunk(const ChannelAssigns* channels,
                                           VertexDeclaration* declaration)
{
    if ((m_HasIndices && m_ChunkIndexCount == 0) || m_ChunkVertexCount == 0)
        return;
    VertexStreamSource stream;
    stream.buffer = m_VertexBuffer;
    stream.stride = m_Stride;
    // Exact, since PrepareSpace aligned the start: byte 2400 at stride 24 is vertex 100.
    uint32_t firstVertex = m_Stride != 0 ? m_ChunkVertexStart / m_Stride : 0;
    DrawBuffersRange range;
    range.topology = m_Topology;
    range.vertexCount = m_ChunkVertexCount;
    if (m_HasIndices)
    {
        // The index start is in bytes, the vertex start in vertices. baseVertex lets each chunk
        // number its vertices from 0 wherever it lies in the buffer.
        range.firstIndexByte = m_ChunkIndexStart;
        range.indexCount = m_ChunkIndexCount;
        range.baseVertex = firstVertex;
    }
    else
        range.firstVertex = firstVertex;
    m_Device.DrawBuffers(m_HasIndices ? m_IndexBuffer : nullptr, &stream, 1, &range, 1, declaration,
                         channels);
}
