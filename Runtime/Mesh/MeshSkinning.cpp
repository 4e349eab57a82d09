/*
 * Turns a skinning record into deformed vertices on the CPU. A record is allocated as one block,
 * filled by the caller, deformed, and then freed. The deformation waits for the job that supplies
 * the bone matrices, adds active blend shapes into a scratch copy so that the source stays
 * untouched, and sends the result through bone skinning or a plain copy. Tightly packed vertex
 * layouts go to the active vector kernels, and other layouts take a scalar loop. The channel
 * lookups at the end search linearly and are separate from that path.
 */
#include "Runtime/Mesh/MeshSkinning.h"

#include <algorithm>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/VectorKernels.h"
#include "Runtime/Mesh/Mesh.h"

namespace
{
constexpr size_t kRecordAlignment = 64;

size_t RecordHeaderSize()
{
    // Rounds up to the next multiple of 64, so a 130-byte record would take 192. The matrices that
    // follow then start on a 64-byte boundary, as the block itself does.
    return (sizeof(SkinningRecord) + kRecordAlignment - 1) & ~(kRecordAlignment - 1);
}

// The offset is in bytes. Only three floats are reached, so a write to a tangent leaves its fourth
// component alone.
Vector3f& At3(uint8_t* vertex, int offset)
{
    return *reinterpret_cast<Vector3f*>(vertex + offset);
}

// Adds fraction × the shape's deltas to the vertices it names.
void ApplyShape(const SkinningRecord& record, const BlendShape& shape, float fraction,
                uint8_t* vertices)
{
    if (fraction <= kBlendShapeWeightEpsilon)
        return;
    // A single-frame channel driven past its full weight arrives here with a fraction above 1. The
    // clamp stops it at the whole shape.
    fraction = std::min(fraction, 1.0f);
    const BlendShapeData& data = *record.blendShapeData;
    const bool normals = record.hasNormals != 0 && shape.hasNormals;
    const bool tangents = normals && record.hasTangents != 0 && shape.hasTangents;
    // firstVertex and vertexCount select a run of deltas in data.vertices, not mesh vertices. The
    // sum is made in size_t so that it can't wrap at 32 bits, and it is cut to the deltas that
    // exist.
    const size_t end =
        std::min<size_t>(size_t(shape.firstVertex) + shape.vertexCount, data.vertices.size());
    for (size_t i = shape.firstVertex; i < end; ++i)
    {
        const BlendShapeVertex& delta = data.vertices[i];
        if (delta.index >= uint32_t(record.vertexCount))
            continue;
        uint8_t* vertex = vertices + size_t(delta.index) * size_t(record.sourceStride);
        At3(vertex, 0) += delta.vertex * fraction;
        if (normals)
            At3(vertex, record.normalOffset) += delta.normal * fraction;
        if (tangents)
            At3(vertex, record.tangentOffset) += delta.tangent * fraction;
    }
}

// The record's active channels added into a copy of its source.
void ApplyBlendShapes(const SkinningRecord& record, uint8_t* vertices)
{
    const BlendShapeData& data = *record.blendShapeData;
    const float* full = data.fullWeights.data();
    // shapes and fullWeights run in parallel, entry for entry, so only indices present in both can
    // be used.
    const size_t shapeCount = std::min(data.shapes.size(), data.fullWeights.size());
    auto apply = [&](int64_t shape, float fraction)
    {
        if (shape >= 0 && size_t(shape) < shapeCount)
            ApplyShape(record, data.shapes[size_t(shape)], fraction, vertices);
    };
    const int channels = std::min<int>(record.blendShapeCount, int(data.channels.size()));
    for (int k = 0; k < channels; ++k)
    {
        const float x = record.blendShapeWeights[k];
        // Written as a negated comparison so that a NaN weight is skipped too.
        if (!(x > kBlendShapeWeightEpsilon))
            continue;
        const BlendShapeChannel& channel = data.channels[size_t(k)];
        const int64_t first = channel.frameIndex;
        const int n = channel.frameCount;
        if (n <= 0 || first < 0 || size_t(first) + size_t(n) > shapeCount)
            continue;
        // A zero full weight applies its frame whole instead of dividing by 0.
        if (x < full[first] || n == 1)
        {
            // Below the first frame the shape fades in from nothing: with a full weight of 100, a
            // weight of 25 applies a quarter of it.
            apply(first, full[first] != 0.0f ? x / full[first] : 1.0f);
            continue;
        }
        int j = 0;
        // Stops at the frame pair that encloses x. With full weights 50 and 100, x = 75 stays at j
        // = 0, while x = 120 moves on to j = 1, the last frame. The strict comparison leaves x =
        // 100 in the pair, where it gives t = 1.
        while (j < n - 1 && full[first + j + 1] < x)
            ++j;
        if (j == n - 1)
        {
            // Beyond the last frame's full weight: the last frame, whole.
            apply(first + n - 1, 1.0f);
            continue;
        }
        const int64_t lower = first + j, upper = lower + 1;
        const float span = full[upper] - full[lower];
        // Two neighbouring frames with the same full weight leave nothing to interpolate over, and
        // the division below would be by zero.
        if (span == 0.0f)
        {
            apply(upper, 1.0f);
            continue;
        }
        const float t = (x - full[lower]) / span;
        // The two fractions add up to 1: x = 75 between 50 and 100 applies half of each frame. A
        // fraction of 0 at either end is dropped by ApplyShape.
        apply(lower, 1.0f - t);
        apply(upper, t);
    }
}

// The bone matrix of one vertex: the weighted sum of all its bones' matrices.
Matrix4x4f BlendedMatrix(const SkinningRecord& record, int32_t v)
{
    const Matrix4x4f* bones = record.boneMatrices;
    Matrix4x4f m;
    auto add = [&](const Matrix4x4f& bone, float weight, bool first)
    {
        // The first bone assigns instead of adding, so the result doesn't depend on what m held
        // before. Weights are used as stored, without being normalised.
        for (int e = 0; e < 16; ++e)
            m.m_Data[e] = first ? bone.m_Data[e] * weight : m.m_Data[e] + bone.m_Data[e] * weight;
    };
    switch (record.bonesPerVertex)
    {
        case 1:
            // With one bone the influences are bare bone indices with no weight, so the matrix is
            // taken whole.
            m = bones[static_cast<const int32_t*>(record.boneInfluences)[v]];
            break;
        case 2:
        {
            const BoneInfluence2& influence =
                static_cast<const BoneInfluence2*>(record.boneInfluences)[v];
            add(bones[influence.index[0]], influence.weight[0], true);
            add(bones[influence.index[1]], influence.weight[1], false);
            break;
        }
        default:
        {
            const BoneInfluence& influence =
                static_cast<const BoneInfluence*>(record.boneInfluences)[v];
            for (int k = 0; k < 4; ++k)
                add(bones[influence.boneIndex[k]], influence.weight[k], k == 0);
            break;
        }
    }
    return m;
}

// Any layout: positions, then normals and tangents where the record has them
// (tangents only with normals). The vertex's other bytes (colours, texture
// coordinates, a tangent's w) come through from the source unchanged.
void SkinPortable(const SkinningRecord& record, const uint8_t* source, uint8_t* destination)
{
    const bool normals = record.hasNormals != 0;
    const bool tangents = normals && record.hasTangents != 0;
    // The smaller stride bounds the copy, so it neither reads into the next source vertex nor
    // writes into the next destination vertex.
    const size_t vertexBytes = size_t(std::min(record.sourceStride, record.destinationStride));
    for (int32_t v = 0; v < record.vertexCount; ++v)
    {
        const uint8_t* in = source + size_t(v) * size_t(record.sourceStride);
        uint8_t* out = destination + size_t(v) * size_t(record.destinationStride);
        std::memcpy(out, in, vertexBytes);
        const Matrix4x4f m = BlendedMatrix(record, v);
        const Vector3f position = *reinterpret_cast<const Vector3f*>(in);
        At3(out, 0) = m.MultiplyPoint3(position);
        if (normals)
        {
            const Vector3f normal = *reinterpret_cast<const Vector3f*>(in + record.normalOffset);
            At3(out, record.normalOffset) = m.MultiplyVector3(normal);
        }
        if (tangents)
        {
            const Vector3f tangent = *reinterpret_cast<const Vector3f*>(in + record.tangentOffset);
            At3(out, record.tangentOffset) = m.MultiplyVector3(tangent);
        }
    }
}

void SkinVertices(const SkinningRecord& record, const uint8_t* source, uint8_t* destination)
{
    // BlendedMatrix treats any count other than 1 or 2 as four influences, and the kernel table
    // has three rows, so other counts leave here with the destination unwritten.
    if (record.bonesPerVertex != 1 && record.bonesPerVertex != 2 && record.bonesPerVertex != 4)
        return;
    // The kernels take packed vertices: position, normal at 12, tangent at 24.
    const int layout = record.hasNormals == 0 ? 0 : record.hasTangents == 0 ? 1 : 2;
    static const int kStrides[3] = {12, 24, 40};
    // Layout 0 is position only (12 bytes), 1 adds a normal (24), and 2 adds a four-float tangent
    // (40). Both strides and the offsets must match exactly. Tangents without normals fit no
    // kernel and go to the portable loop.
    const bool packed =
        record.sourceStride == kStrides[layout] && record.destinationStride == kStrides[layout] &&
        (layout == 0 || record.normalOffset == 12) && (layout < 2 || record.tangentOffset == 24) &&
        (layout > 0 || record.hasTangents == 0);
    if (!packed)
    {
        SkinPortable(record, source, destination);
        return;
    }
    const VectorKernelSet& kernels = GetActiveVectorKernels();
    // Maps 1, 2 and 4 bones to table rows 0, 1 and 2.
    const int bones = record.bonesPerVertex == 4 ? 2 : record.bonesPerVertex - 1;
    const SkinVerticesKernel kernel = kernels.skin[bones][layout];
    kernel(record.boneMatrices, source, source + size_t(record.vertexCount) * kStrides[layout],
           record.boneInfluences, destination);
}
}  // namespace

SkinningRecord* AllocateSkinningRecord(int boneCount, int blendShapeCount, bool cloth)
{
    // Without bones, a record that has shapes and isn't a cloth gets no matrix slot, so its
    // boneMatrices must not be read. A cloth gets one, which PlaceClothPositions uses.
    const size_t matrices =
        size_t(std::max(boneCount, boneCount == 0 && (blendShapeCount == 0 || cloth) ? 1 : 0));
    const size_t size = RecordHeaderSize() + matrices * sizeof(Matrix4x4f) +
                        size_t(blendShapeCount) * sizeof(float);
    uint8_t* block =
        static_cast<uint8_t*>(TAVIX_MALLOC_ALIGNED(kMemTempJobAlloc, size, kRecordAlignment));
    // No constructor runs, so this fill is the record's only initialisation. It leaves optional
    // pointers null, but the matrices are zero rather than identity and must be filled before
    // skinning.
    std::memset(block, 0, size);
    auto* record = reinterpret_cast<SkinningRecord*>(block);
    record->boneMatrices = reinterpret_cast<Matrix4x4f*>(block + RecordHeaderSize());
    record->blendShapeWeights =
        reinterpret_cast<float*>(block + RecordHeaderSize() + matrices * sizeof(Matrix4x4f));
    return record;
}

void FreeSkinningRecord(SkinningRecord* record)
{
    if (record == nullptr)
        return;
    // The job may still be writing matrices into this block, so the wait must come before the
    // free. The matrices and weights live in the same block and need no free of their own.
    if (!record->fence.IsEmpty())
        SyncJobFence(record->fence);
    if (record->sharedMeshData != nullptr)
        record->sharedMeshData->Release(kMemVertexData);
    TAVIX_FREE(kMemTempJobAlloc, record);
}

int GetActiveBlendShapeCount(const float* weights, int weightCount, int channelCount)
{
    // Scans from the top, so weights 0, 40, 0, 0 give 2. Inactive channels below the last active
    // one still count, and ApplyBlendShapes skips them. An empty or negative count gives 0.
    for (int k = std::min(weightCount, channelCount) - 1; k >= 0; --k)
        if (weights[k] > kBlendShapeWeightEpsilon)
            return k + 1;
    return 0;
}

namespace
{
// A cloth's copied positions through the 3×3 part of the first matrix.
void PlaceClothPositions(const SkinningRecord& record, uint8_t* vertices)
{
    if (record.clothMatrix == 0)
        return;
    const Matrix4x4f& m = record.boneMatrices[0];
    for (int32_t v = 0; v < record.vertexCount; ++v)
    {
        Vector3f p;
        uint8_t* at = vertices + size_t(v) * size_t(record.destinationStride);
        std::memcpy(&p, at, sizeof(p));
        // Only the position changes and no translation is added; the rest of the vertex stays as
        // copied.
        p = m.MultiplyVector3(p);
        std::memcpy(at, &p, sizeof(p));
    }
}
}  // namespace

void DeformSkinnedVertices(SkinningRecord& record)
{
    // This must come before any use of boneMatrices, which the fenced job fills.
    if (!record.fence.IsEmpty())
        SyncJobFence(record.fence);
    uint8_t* destination = record.outputOverride != nullptr
                               ? static_cast<uint8_t*>(record.outputOverride)
                               : record.destination;
    if (destination == nullptr || record.source == nullptr || record.vertexCount <= 0)
        return;
    // Sized by the source stride. The paths without bones copy this many bytes straight to the
    // destination, so there both strides have to agree.
    const size_t bytes = size_t(record.sourceStride) * size_t(record.vertexCount);
    const bool shapes = record.blendShapeCount > 0 && record.blendShapeData != nullptr;
    const bool bones = record.boneCount > 0 && record.boneInfluences != nullptr;
    if (!shapes && !bones)
    {
        std::memcpy(destination, record.source, bytes);
        PlaceClothPositions(record, destination);
        return;
    }
    if (shapes)
    {
        // Shapes are added in place, and the source may be the mesh's own vertex data, so they go
        // into a temporary copy that is freed before returning.
        uint8_t* scratch = static_cast<uint8_t*>(TAVIX_MALLOC_ALIGNED(kMemTempJobAlloc, bytes, 16));
        std::memcpy(scratch, record.source, bytes);
        ApplyBlendShapes(record, scratch);
        if (bones)
            SkinVertices(record, scratch, destination);
        else
        {
            std::memcpy(destination, scratch, bytes);
            PlaceClothPositions(record, destination);
        }
        TAVIX_FREE(kMemTempJobAlloc, scratch);
        return;
    }
    SkinVertices(record, record.source, destination);
}

int BlendShapeData::GetChannelIndex(const char* name) const
{
    for (size_t k = 0; k < channels.size(); ++k)
    {
        const char* own = channels[k].name.c_str();
        // The first match wins. A channel whose string is null compares as an empty name; the name
        // passed in must not be null.
        if (std::strcmp(own != nullptr ? own : "", name) == 0)
            return int(k);
    }
    return -1;
}

int BlendShapeData::GetChannelIndexByHash(uint32_t nameHash) const
{
    // Compares hashes alone, so if two channels share one, the lower index is returned.
    for (size_t k = 0; k < channels.size(); ++k)
        if (channels[k].nameHash == nameHash)
            return int(k);
    return -1;
}

const char* BlendShapeData::GetChannelName(int channel) const
{
    // A bad index yields an empty string, never null. Otherwise the pointer belongs to the
    // channel's own string and lasts only as long as that string is unchanged.
    if (channel < 0 || size_t(channel) >= channels.size() ||
        channels[size_t(channel)].name.c_str() == nullptr)
        return "";
    return channels[size_t(channel)].name.c_str();
}
