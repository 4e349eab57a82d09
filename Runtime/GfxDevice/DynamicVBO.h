#pragma once
// The device's buffer for per-frame geometry: a chunk is reserved, filled,
// committed and drawn.

#include <cstdint>

class ChannelAssigns;
class VertexDeclaration;

class DynamicVBO
{
public:
    virtual ~DynamicVBO() = default;

    // Room for the vertices (and indices, when outIndices is given) of one chunk.
    virtual bool ReserveChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices,
                              int32_t renderMode, void** outVertices, void** outIndices) = 0;
    virtual void CommitChunk(uint32_t vertexCount, uint32_t indexCount) = 0;
    virtual void DrawCommittedChunk(const ChannelAssigns* channels,
                                    VertexDeclaration* declaration) = 0;
};

// Instances that the billboard batch manager writes into a dynamic batch.
struct BillboardInstances
{
    virtual ~BillboardInstances() = default;
    // Writes the instances' vertices and indices (each index raised by
    // baseVertex) and answers how many of each it wrote.
    virtual void Write(void* vertices, uint16_t* indices, uint32_t baseVertex,
                       uint32_t& vertexCount, uint32_t& indexCount) const = 0;
};

// Bone matrices of GPU skinning.
class GPUSkinPoseBuffer
{
public:
    virtual ~GPUSkinPoseBuffer() = default;
};
