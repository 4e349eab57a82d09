// Dynamic batching of the device base: small meshes, sprites and billboards
// transformed on the CPU into one chunk of the dynamic vertex buffer and
// drawn at once.

#include <cstring>

#include "Foundation/Utilities/Assert.h"
#include "Platform/Host/HostTime.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TransformVertices.h"

namespace
{
// Bit n of the result stands for channel n, the same numbering as the channelMask given to
// BeginDynamicBatching, so the two can be combined with a bitwise and.
uint32_t ChannelMaskOf(const VertexChannelsLayout& layout)
{
    uint32_t mask = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (layout.channels[channel].IsValid())
            mask |= 1u << channel;
    return mask;
}

// Where a channel of the source starts for vertex 0; null when the channel
// is absent.
const uint8_t* ChannelStart(const BatchVertexSource& source, int channel)
{
    // A stream number outside the arrays of the source counts as an absent channel, which keeps
    // the lookup in streamOffsets within bounds. The result ignores firstVertex; callers add that
    // themselves, times the stride of the stream.
    const ChannelInfo& info = source.channels.channels[channel];
    if (!info.IsValid() || info.stream >= kMaxVertexStreams)
        return nullptr;
    return source.data + source.streamOffsets[info.stream] + info.offset;
}

// The indices written by one mesh: quads as triangles, offsets applied, a
// strip joined to the strip before it by degenerate indices.
uint32_t CopyBatchIndices(uint16_t* out, const uint16_t* indices, uint32_t count, int topology,
                          uint32_t offset, bool joinStrip)
{
    // Joining reads out[-1], so it needs at least one index already in the chunk and one in this
    // mesh. Padding an odd strip keeps the total even, so the next strip starts with its own
    // winding. Two strips 0,1,2 of three vertices each become 0,1,2,2 and then 2,3,3,4,5,5.
    uint16_t* start = out;
    if (joinStrip)
    {
        *out = out[-1];
        ++out;
        *out++ = uint16_t(indices[0] + offset);
    }
    for (uint32_t i = 0; i < count; ++i)
        *out++ = uint16_t(indices[i] + offset);
    if (topology == kPrimitiveTriangleStrip && (count & 1) != 0)
    {
        *out = out[-1];
        ++out;
    }
    return uint32_t(out - start);
}
}  // namespace

// Opens a batch: the DynamicBatch methods then append at the two write cursors, and
// EndDynamicBatching draws the result. The counts are upper limits for the whole batch. For
// strips, indexCount must also cover the joining and padding indices, because DynamicBatchMesh
// counts them against it.
bool GfxDevice::BeginDynamicBatching(const ChannelAssigns* channels, uint32_t channelMask,
                                     uint32_t stride, VertexDeclaration* declaration,
                                     uint32_t vertexCount, uint32_t indexCount, int topology)
{
    DynamicBatchState& batch = m_Batch;
    batch.startTime = HostGetTicks();
    batch.channels = channels;
    batch.channelMask = channelMask;
    batch.vertexCount = vertexCount;
    // Each quad of four indices is stored as two triangles, so 8 indices reserve room for 12. The
    // limit kept here is in written indices, not in those of the caller.
    batch.indexCount = topology == kPrimitiveQuads ? indexCount / 4 * 6 : indexCount;
    batch.topology = topology;
    batch.stride = stride;
    batch.declaration = declaration;
    batch.verticesWritten = 0;
    batch.indicesWritten = 0;
    batch.meshesAdded = 0;
    void* vertices = nullptr;
    void* indices = nullptr;
    int chunkTopology = topology == kPrimitiveQuads ? kPrimitiveTriangles : topology;
    bool reserved = GetDynamicVBO().ReserveChunk(stride, vertexCount, batch.indexCount,
                                                 chunkTopology, &vertices, &indices);
    // Null cursors mark a batch without a chunk, and the methods that add geometry then return
    // without writing.
    batch.vertexWrite = reserved ? static_cast<uint8_t*>(vertices) : nullptr;
    batch.indexWrite = reserved ? static_cast<uint16_t*>(indices) : nullptr;
    return reserved;
}

// A missing chunk is an ordinary refusal, while running over the reserved counts also asserts,
// since it means the counts given at the start were too small.
bool GfxDevice::DynamicBatchHasRoom(uint32_t vertexCount, uint32_t indexCount) const
{
    const DynamicBatchState& batch = m_Batch;
    if (batch.vertexWrite == nullptr)
        return false;
    // The sums are made in 64 bits so that large counts cannot wrap around and appear to fit.
    bool fits = uint64_t(batch.verticesWritten) + vertexCount <= batch.vertexCount &&
                uint64_t(batch.indicesWritten) + indexCount <= batch.indexCount;
    TAVIX_ASSERT(fits);
    return fits;
}

// Appends one mesh, or leaves the batch unchanged when it has no positions or does not fit. The
// indices may refer to a range of a larger vertex buffer; they are rebased from firstVertex to the
// place of the mesh in the chunk.
void GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const BatchVertexSource& vertices,
                                 uint32_t firstVertex, uint32_t vertexCount,
                                 const uint16_t* indices, uint32_t indexCount, uint32_t flags)
{
    DynamicBatchState& batch = m_Batch;
    // Declared at function scope because indices may point into it until CopyBatchIndices has run.
    dynamic_array<uint16_t> quadIndices(kMemTempAlloc);
    if (batch.topology == kPrimitiveQuads)
    {
        quadIndices.resize_uninitialized(indexCount / 4 * 6);
        uint16_t* out = quadIndices.data();
        // An incomplete last quad is dropped: 10 indices give two quads and 12 triangle indices,
        // matching the size reserved above.
        for (uint32_t i = 0; i + 4 <= indexCount; i += 4)
        {
            const uint16_t* q = indices + i;
            const uint16_t triangles[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
            std::memcpy(out, triangles, sizeof(triangles));
            out += 6;
        }
        indices = quadIndices.data();
        indexCount = uint32_t(quadIndices.size());
    }
    const uint8_t* position = ChannelStart(vertices, kShaderChannelVertex);
    TAVIX_ASSERT(position != nullptr);
    if (position == nullptr)
        return;
    bool strip = batch.topology == kPrimitiveTriangleStrip;
    bool joinStrip = strip && batch.indicesWritten != 0 && indexCount != 0;
    // This must equal what CopyBatchIndices will write, or the room check is wrong. A strip of 5
    // indices added to a non-empty batch takes 5 + 2 + 1 = 8.
    uint32_t written = indexCount + (joinStrip ? 2 : 0) + (strip ? (indexCount & 1) : 0);
    if (!DynamicBatchHasRoom(vertexCount, written))
        return;

    // Indices go first, while verticesWritten is still the base of this mesh. The unsigned
    // difference may wrap, yet the sum comes out right: with 10 vertices written and firstVertex
    // 100, index 103 becomes 13.
    uint32_t count = CopyBatchIndices(batch.indexWrite, indices, indexCount, batch.topology,
                                      batch.verticesWritten - firstVertex, joinStrip);
    batch.indexWrite += count;
    batch.indicesWritten += count;

    // Positions, normals and tangents transformed; the colour and texture
    // coordinates of the mask copied as one run of words.
    const uint32_t mask = batch.channelMask & ChannelMaskOf(vertices.channels);
    const uint32_t stride =
        vertices.streamStrides[vertices.channels.channels[kShaderChannelVertex].stream];
    // Distance in bytes from the position to another channel, or -1 when the batch does not want
    // it or the mesh lacks it. Normals and tangents are stepped with the position's stride, so
    // their streams must share it.
    auto offsetFromPosition = [&](int channel)
    {
        const uint8_t* start = (mask & (1u << channel)) ? ChannelStart(vertices, channel) : nullptr;
        return start != nullptr ? int(start - position) : -1;
    };
    int normalOffset = offsetFromPosition(kShaderChannelNormal);
    int tangentOffset = offsetFromPosition(kShaderChannelTangent);

    // The words between the normal and the tangent of an output vertex.
    const uint8_t* extra = nullptr;
    int extraStride = 0;
    // Only the first present channel is located. The others must follow it directly in the source,
    // in the order of the output vertex.
    for (int channel = kShaderChannelColor; channel <= kShaderChannelTexCoord3; ++channel)
        if ((mask & (1u << channel)) != 0)
        {
            extra = ChannelStart(vertices, channel);
            extraStride = int(vertices.streamStrides[vertices.channels.channels[channel].stream]);
            break;
        }
    // What remains of the output stride after the position (12 bytes), normal (12) and tangent
    // (16) is the length of the run. A stride of 36 with a normal and no tangent leaves 12 bytes.
    int extraBytes =
        int(batch.stride) - 12 - (normalOffset >= 0 ? 12 : 0) - (tangentOffset >= 0 ? 16 : 0);
    TAVIX_ASSERT(extraBytes >= 0 && (extra != nullptr) == (extraBytes > 0));
    if (extra == nullptr || extraBytes <= 0)
    {
        extra = nullptr;
        extraBytes = 0;
        extraStride = 0;
    }
    else
        extra += size_t(firstVertex) * uint32_t(extraStride);

    // The normal and tangent offsets need no shift by firstVertex because they are relative to the
    // position, which is already moved.
    TransformVerticesStrided(batch.vertexWrite, matrix, vertexCount,
                             position + size_t(firstVertex) * stride, normalOffset, tangentOffset,
                             int(stride), extra, extraBytes, extraStride, flags);
    batch.vertexWrite += size_t(vertexCount) * batch.stride;
    batch.verticesWritten += vertexCount;
    ++batch.meshesAdded;
}

// Appends vertices that WriteSpriteVertices lays out by the channel mask. A null matrix means the
// vertices are used untransformed.
void GfxDevice::DynamicBatchSprite(const Matrix4x4f* matrix, const void* vertices,
                                   uint32_t vertexCount, const uint16_t* indices,
                                   uint32_t indexCount, uint32_t color)
{
    DynamicBatchState& batch = m_Batch;
    if (!DynamicBatchHasRoom(vertexCount, indexCount))
        return;
    // Lives outside the branch so that matrix can still point to it during the write below.
    Matrix4x4f identity;
    if (matrix == nullptr)
    {
        identity.SetIdentity();
        matrix = &identity;
    }
    WriteSpriteVertices(batch.vertexWrite, batch.indexWrite, batch.channelMask, *matrix, vertices,
                        vertexCount, indices, indexCount, color, batch.verticesWritten);
    batch.vertexWrite += size_t(vertexCount) * batch.stride;
    batch.indexWrite += indexCount;
    batch.verticesWritten += vertexCount;
    batch.indicesWritten += indexCount;
    ++batch.meshesAdded;
}

// Write reports its counts only through the two references, after filling the chunk, so the counts
// reserved in BeginDynamicBatching must cover all the instances.
void GfxDevice::DynamicBatchBillboards(const BillboardInstances& instances)
{
    DynamicBatchState& batch = m_Batch;
    if (batch.vertexWrite == nullptr)
        return;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    instances.Write(batch.vertexWrite, batch.indexWrite, batch.verticesWritten, vertexCount,
                    indexCount);
    batch.vertexWrite += size_t(vertexCount) * batch.stride;
    batch.indexWrite += indexCount;
    batch.verticesWritten += vertexCount;
    batch.indicesWritten += indexCount;
}

void GfxDevice::EndDynamicBatching(int transformType)
{
    DynamicBatchState& batch = m_Batch;
    DynamicVBO& vbo = GetDynamicVBO();
    // Commits the counts really written, which may be below those reserved.
    vbo.CommitChunk(batch.verticesWritten, batch.indicesWritten);
    // With the cursors cleared, further additions are refused until the next BeginDynamicBatching.
    batch.vertexWrite = nullptr;
    batch.indexWrite = nullptr;

    // The vertices were already transformed on the CPU, so the draw needs an identity world
    // matrix; the object's own matrix would apply the transform twice. It must be set before the
    // draw.
    Matrix4x4f identity;
    identity.SetIdentity();
    SetWorldMatrixAndType(identity, transformType);
    vbo.DrawCommittedChunk(batch.channels, batch.declaration);

    // Quads were written as triangles.
    int drawn = batch.topology == kPrimitiveQuads ? kPrimitiveTriangles : batch.topology;
    // Counting with the stored topology matters: one quad holds 6 indices here and counts as two
    // triangles.
    uint32_t primitives = GetPrimitiveCount(batch.indicesWritten, drawn);
    // The time runs from BeginDynamicBatching and includes the draw call.
    m_Stats.batchingTime += HostGetTicks() - batch.startTime;
    AddBatchStats2(primitives, batch.verticesWritten, batch.meshesAdded);
}
