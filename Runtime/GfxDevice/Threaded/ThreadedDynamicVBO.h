#pragma once
// The threaded client's dynamic vertex buffer. While the client writes
// commands, a chunk is reserved in memory of its own, and the committed
// vertices and indices travel in the stream for the worker to reserve, fill,
// commit and draw on the real device's buffer. While the calling thread owns
// the real device, every operation goes straight to the real buffer.

#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

class GfxDeviceClient;

class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client);

    bool ReserveChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices,
                      int32_t renderMode, void** outVertices, void** outIndices) override;
    void CommitChunk(uint32_t vertexCount, uint32_t indexCount) override;
    void DrawCommittedChunk(const ChannelAssigns* channels,
                            VertexDeclaration* declaration) override;

    bool IsDrawable() const { return m_Drawable; }

private:
    // The real device's buffer, for the calling thread that owns the device.
    DynamicVBO& RealBuffer() const;

    GfxDeviceClient& m_Client;
    dynamic_array<uint8_t> m_Vertices;
    dynamic_array<uint16_t> m_Indices;
    int32_t m_VertexCount = 0;
    int32_t m_IndexCount = 0;
    int32_t m_Stride = 0;
    int32_t m_RenderMode = 0;
    bool m_ChunkOpen = false;
    bool m_Drawable = false;
};
