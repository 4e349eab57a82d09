/*
 * Takes a chunk of vertices and indices through reserve, commit and draw, in that order. When
 * serialising, the caller fills m_Vertices and m_Indices, CommitChunk copies them into the command
 * stream and frees them, and DrawCommittedChunk writes a separate draw command. Otherwise the
 * three calls are forwarded to the real device's buffer. The mode must not change between
 * reserving and drawing, since each call chooses its path anew.
 */
#include "Runtime/GfxDevice/Threaded/ThreadedDynamicVBO.h"

#include <algorithm>

#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/ThreadedPayloads.h"

ThreadedDynamicVBO::ThreadedDynamicVBO(GfxDeviceClient& client)
    : m_Client(client), m_Vertices(kMemDynamicGeometry), m_Indices(kMemDynamicGeometry)
{
}

DynamicVBO& ThreadedDynamicVBO::RealBuffer() const
{
    return m_Client.GetRealDevice()->GetDynamicVBO();
}

bool ThreadedDynamicVBO::ReserveChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices,
                                      int32_t renderMode, void** outVertices, void** outIndices)
{
    if (!m_Client.IsSerializing())
        return m_Client.GetRealDevice() != nullptr &&
               RealBuffer().ReserveChunk(stride, maxVertices, maxIndices, renderMode, outVertices,
                                         outIndices);
    m_ChunkOpen = true;
    m_Stride = int32_t(stride);
    m_RenderMode = renderMode;
    m_Vertices.resize_uninitialized(size_t(stride * maxVertices));
    *outVertices = m_Vertices.data();
    // Without indices outIndices is left unset, and the empty m_Indices later tells CommitChunk
    // that the chunk is not indexed.
    if (maxIndices != 0)
    {
        m_Indices.resize_uninitialized(maxIndices);
        if (outIndices != nullptr)
            *outIndices = m_Indices.data();
    }
    return true;
}

// Counts are cut to the reserved room: 400 bytes at stride 20 hold 20 vertices, so a commit of 25
// sends 20. The stride test avoids a division by zero.
void ThreadedDynamicVBO::CommitChunk(uint32_t vertexCount, uint32_t indexCount)
{
    if (!m_Client.IsSerializing())
    {
        if (m_Client.GetRealDevice() != nullptr)
            RealBuffer().CommitChunk(vertexCount, indexCount);
        return;
    }
    // Never more than was reserved.
    if (m_Stride > 0)
        vertexCount =
            std::min<uint32_t>(vertexCount, uint32_t(m_Vertices.size() / uint32_t(m_Stride)));
    indexCount = std::min<uint32_t>(indexCount, uint32_t(m_Indices.size()));
    m_VertexCount = int32_t(vertexCount);
    m_IndexCount = int32_t(indexCount);
    m_ChunkOpen = false;
    // A chunk that reserved indices but committed none has nothing to draw, so it is neither sent
    // nor drawable.
    bool send = false;
    if (vertexCount == 0)
        m_Drawable = false;
    else if (m_Indices.empty())
        m_Drawable = send = true;
    else
        m_Drawable = send = indexCount != 0;
    if (send)
    {
        const uint32_t vertexBytes = uint32_t(m_Stride) * vertexCount;
        ThreadedCommandWriter writer(m_Client.GetCurrentQueue(), kGfxCmdDynamicVBOChunk);
        writer.Value(DynamicVBOChunkPayload{m_Stride, m_VertexCount, m_IndexCount, m_RenderMode});
        writer.Chunked(m_Vertices.data(), vertexBytes);
        // The index block is written only for a nonzero count, so the reader must check indexCount
        // before expecting one. Indices are 16-bit: 300 of them take 600 bytes.
        if (indexCount != 0)
            writer.Chunked(m_Indices.data(), indexCount * 2u);
        writer.End();
    }
    // From here the pointers handed out by ReserveChunk are invalid.
    m_Vertices.clear_dealloc();
    m_Indices.clear_dealloc();
}

void ThreadedDynamicVBO::DrawCommittedChunk(const ChannelAssigns* channels,
                                            VertexDeclaration* declaration)
{
    if (!m_Client.IsSerializing())
    {
        if (m_Client.GetRealDevice() != nullptr)
            RealBuffer().DrawCommittedChunk(channels, RealDeclaration(declaration));
        return;
    }
    if (!m_Drawable)
        return;
    // Runs before the writer is opened, so any command it writes lands ahead of the draw and not
    // inside it.
    m_Client.BeforeDrawCall();
    DynamicVBODrawPayload payload = {};
    if (channels != nullptr)
        payload.channels = *channels;
    // The client's declaration is sent as it is; only the direct path above converts it with
    // RealDeclaration.
    payload.declaration = declaration;
    ThreadedCommandWriter writer(m_Client.GetCurrentQueue(), kGfxCmdDynamicVBODraw);
    writer.Value(payload);
    writer.End();
}
