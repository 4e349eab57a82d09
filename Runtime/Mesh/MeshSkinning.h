#pragma once
// Deforming a mesh's vertices on the CPU: its active blend shapes added first,
// then bone skinning with 1, 2 or 4 bones per vertex. A skinning record holds
// everything the deformation reads, so that a worker job can run it while the
// main thread goes on.

#include <cstdint>

#include "Foundation/Threads/JobQueue.h"

struct BlendShapeData;
struct Matrix4x4f;
class SharedMeshData;
class VertexBuffer;

// Weights at or below this leave a channel or shape out.
constexpr float kBlendShapeWeightEpsilon = 0.0001f;

struct SkinningRecord
{
    void* outputOverride;  // the mapped vertex buffer; replaces the destination when set
    int32_t bonesPerVertex;
    const void* boneInfluences;  // the mesh's form for bonesPerVertex (Mesh::GetBoneWeights)
    int32_t boneCount;           // 0: no bone skinning
    const uint8_t* source;       // stream 0 of the mesh's vertices
    uint8_t* destination;
    int32_t sourceStride;
    int32_t destinationStride;
    int32_t normalOffset;
    int32_t tangentOffset;
    uint8_t hasNormals;
    uint8_t hasTangents;
    int32_t vertexCount;
    Matrix4x4f* boneMatrices;  // inside the record's block
    float* blendShapeWeights;  // inside the record's block
    int32_t blendShapeCount;   // 0: no blend shapes
    const BlendShapeData* blendShapeData;
    JobFence fence;       // the job computing the bone matrices from an animator, when one was made
    uint8_t clothMatrix;  // no bones: the first matrix places the copied positions (cloth)
    uint8_t gpuSkinning;
    VertexBuffer* gpuInfluenceBuffer;
    SharedMeshData* sharedMeshData;  // a reference the record releases when freed
};

// One zero-filled block of alignment 64 (temporary job memory): the record,
// then boneCount matrices and blendShapeCount weights (one matrix slot when
// both are 0, or without bones for a cloth).
SkinningRecord* AllocateSkinningRecord(int boneCount, int blendShapeCount, bool cloth = false);
// Waits for the record's fence, releases its shared mesh data and frees the block.
void FreeSkinningRecord(SkinningRecord* record);

// 1 + the largest channel index below min(channelCount, weightCount) whose
// weight exceeds the epsilon; 0 when none does.
int GetActiveBlendShapeCount(const float* weights, int weightCount, int channelCount);

// After the record's fence, the record's source, blend shapes added, skinned
// into its destination (or its output override).
void DeformSkinnedVertices(SkinningRecord& record);
