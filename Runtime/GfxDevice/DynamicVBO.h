#pragma once
// The device's buffer for per-frame geometry: a chunk is reserved, filled,
// committed and drawn.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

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

// One mesh skinned on the GPU: its positions, normals and tangents blended by
// the pose's bone matrices into the destination buffer. Jobs queue until one
// comes with flush set.
struct GPUSkinningInfo
{
    VertexStreamSource source;           // position, normal, tangent
    VertexBuffer* skinBuffer = nullptr;  // bone weights and indices
    GPUSkinPoseBuffer* poseBuffer = nullptr;
    VertexBuffer* destination = nullptr;
    int32_t vertexCount = 0;
    int32_t bonesPerVertex = 0;  // 1, 2 or 4
    uint32_t channelMask = 0;    // position, normal (bit 1), tangent (bit 7)
    bool flush = false;
};
