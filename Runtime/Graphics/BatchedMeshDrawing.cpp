/*
 * Walks a list of collected mesh draws once, front to back, and cuts it into runs of neighbours
 * that can share a draw call. PrepareNode first turns a node into a NodeMesh; the head of a run
 * then decides how the run may grow: within its static batch, by merging on the CPU, or not at
 * all. A node that ends a run is prepared again as the head of the next one. The run array stays
 * parallel to the instances from i up to end, and the drawing helpers rely on that when they index
 * nodes from 0 and instances from first.
 */
#include "Runtime/Graphics/BatchedMeshDrawing.h"

#include <algorithm>
#include <bit>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Mesh/DrawMesh.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshVertexFormat.h"

namespace
{
// This limit and the next hold together: a mask of 3 channels still allows 300 vertices, one of 4
// allows 225 and one of 5 only 180.
constexpr uint32_t kMaxDynamicBatchVertices = 300;
constexpr uint32_t kMaxDynamicBatchChannelUnits = 900;
// Limits growth only. The head is not tested against it, so a single sub-mesh above 49152 indices
// is still drawn, as a run of one.
constexpr uint32_t kStaticBatchIndexLimit = 0xC000;
// Tested on the head alone, with its strip extra included: a head that needs 32000 indices is
// drawn by itself.
constexpr uint32_t kDynamicBatchFirstIndexLimit = 31999;
constexpr uint32_t kDynamicBatchIndexLimit = 32000;
// A run's total must stay below this, so 16-bit indices can reach each merged vertex.
constexpr uint32_t kDynamicBatchVertexLimit = 65536;
// A bit of an instance's transformType, as is the next constant.
constexpr int32_t kNodeNeverBatch = 4;
constexpr int32_t kNodeTransformFlagForVertices = 2;
constexpr uint32_t kBatchVertexFlag = 16;
// Colour and the four texture-coordinate sets.
constexpr uint32_t kCopiedChannels = 0x7Cu;

// One node as the walk sees it: its mesh, sub-mesh and prepared buffers.
struct NodeMesh
{
    Mesh* mesh = nullptr;
    int staticBatchID = 0;
    // Keeps the node out of dynamic runs; static runs do not look at it.
    bool meshOverride = false;
    int subMesh = 0;
    int32_t topology = kPrimitiveTriangles;
    uint32_t indexCount = 0;
    uint32_t vertexCount = 0;
    MeshBuffers buffers;
};

// Gathers what the run tests compare. False means the node cannot be drawn: its renderer gives no
// mesh, or the mesh gives no buffers for the pass's channels. The result may then be partly filled
// and must not be used.
bool PrepareNode(const BatchInstanceData& node, uint32_t channelMask, NodeMesh& out)
{
    BatchMeshQuery query;
    if (!node.renderer->QueryBatchMesh(query) || query.mesh == nullptr)
        return false;
    Mesh& mesh = *query.mesh;
    if (!mesh.GetMeshBuffers(out.buffers, channelMask))
        return false;
    out.mesh = &mesh;
    out.staticBatchID = query.staticBatchID;
    out.meshOverride = query.meshOverride;
    // A subset past the end falls back to the last sub-mesh: subset 7 of a mesh with 3 becomes 2,
    // and a negative one becomes 0.
    out.subMesh = std::clamp(node.subsetIndex, 0, std::max(mesh.GetSubMeshCount() - 1, 0));
    const SubMesh& subMesh = mesh.GetSubMesh(out.subMesh);
    out.topology = subMesh.topology;
    out.indexCount = subMesh.indexCount;
    out.vertexCount = subMesh.vertexCount;
    return true;
}

// Extra indices to count when strips are joined into one run: 1 for the head and 3 for each later
// strip. Two strips of 10 indices count as 10 + 1 + 10 + 3 = 24. Other topologies add nothing.
uint32_t StripExtra(int32_t topology, uint32_t extra)
{
    return topology == kPrimitiveTriangleStrip ? extra : 0;
}

// The mesh's own vertices and indices hold the sub-mesh (a mesh whose CPU
// copy was dropped after upload cannot be copied).
bool HasCPUData(const NodeMesh& node)
{
    const SharedMeshData& data = node.mesh->GetSharedMeshData();
    const SubMesh& subMesh = node.mesh->GetSubMesh(node.subMesh);
    // The sums are made in 64 bits so that large offsets cannot wrap round and pass the test.
    // Indices count two bytes each, as the merge reads them as 16-bit values.
    return data.vertexData.GetDataPtr() != nullptr &&
           uint64_t(subMesh.firstVertex) + subMesh.vertexCount <=
               data.vertexData.GetVertexCount() &&
           uint64_t(subMesh.firstByte) + uint64_t(subMesh.indexCount) * 2 <=
               data.indexBuffer.size();
}

// A merged run has one vertex layout, taken from its head, so a later mesh must store the masked
// colour and texture-coordinate channels in the same format and width. Channels outside the mask
// are not compared.
bool SameCopiedFormats(const Mesh& a, const Mesh& b, uint32_t batchMask)
{
    for (int channel = kShaderChannelColor; channel <= kShaderChannelTexCoord3; ++channel)
    {
        if ((batchMask & (1u << channel)) == 0)
            continue;
        const ChannelInfo& x = a.GetVertexData().GetChannel(channel);
        const ChannelInfo& y = b.GetVertexData().GetChannel(channel);
        if (x.format != y.format || x.dimension != y.dimension)
            return false;
    }
    return true;
}

void ApplyPassState(GfxDevice& device, const BaseRenderer& renderer)
{
    if (const PropertyBlock* block = renderer.GetPropertyBlock())
        ApplyPropertyBlock(device, *block);
}

// Issues one draw with a range per node. The head's buffers and vertex declaration serve the whole
// run, so the caller must already have matched the vertex buffer, topology and channels.
void DrawStaticRun(GfxDevice& device, const BatchDescription& batch, int first, int end,
                   const NodeMesh* nodes, const ChannelAssigns& channels)
{
    const bool tessellation = IsTessellationActive(device);
    dynamic_array<DrawBuffersRange> ranges(kMemTempAlloc);
    ranges.reserve(size_t(end - first));
    uint32_t primitives = 0, vertices = 0;
    for (int i = first; i < end; ++i)
    {
        const NodeMesh& node = nodes[i - first];
        ranges.push_back(node.mesh->GetSubMeshDrawRange(node.subMesh, tessellation));
        primitives += GetPrimitiveCount(ranges.back().indexCount, ranges.back().topology);
        vertices += ranges.back().vertexCount;
    }
    const NodeMesh& head = nodes[0];
    // One matrix serves all the ranges, that of the run's first instance; the matrices of the
    // later ones are not read.
    device.SetWorldMatrixAndType(batch.instances[first].worldMatrix, 0);
    device.DrawBuffers(head.buffers.indexBuffer, head.buffers.streams,
                       int(head.buffers.streamCount), ranges.data(), int(ranges.size()),
                       head.buffers.vertexDeclaration, &channels);
    device.AddBatchStats(primitives, vertices, uint32_t(ranges.size()));
}

// False when the device has no chunk for the run.
bool DrawDynamicRun(GfxDevice& device, const BatchDescription& batch, int first, int end,
                    const NodeMesh* nodes, const ChannelAssigns& channels, uint32_t batchMask,
                    uint32_t vertexTotal, uint32_t indexTotal)
{
    const NodeMesh& head = nodes[0];
    const VertexData& vertexData = head.mesh->GetVertexData();
    // The filled mask can name channels the head lacks, so it is cut down to those present before
    // the layout and stride are built from it.
    const uint32_t mask = batchMask & vertexData.GetChannelMask();
    ChannelFormatDimension formats[kShaderChannelCount];
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        formats[channel] = {vertexData.GetChannel(channel).format,
                            vertexData.GetChannel(channel).dimension};
    VertexChannelsLayout layout;
    const uint32_t stride =
        VertexData::BuildSingleStreamChannels(mask, formats, 0, formats, layout.channels);
    VertexDeclaration* declaration =
        GetMeshVertexFormatManager().GetFormat(layout)->GetVertexDeclaration(mask);
    // The totals size the chunk, so they must cover everything the loop below adds. On failure
    // nothing has been added yet and the caller can still draw the nodes one by one.
    if (!device.BeginDynamicBatching(&channels, mask, stride, declaration, vertexTotal, indexTotal,
                                     head.topology))
        return false;
    // Set only when the pass reads normals, and handed on below only for instances whose
    // transformType carries the matching bit.
    const uint32_t vertexFlag =
        (channels.GetSourceMap() & (1u << kShaderChannelNormal)) != 0 ? kBatchVertexFlag : 0;
    for (int i = first; i < end; ++i)
    {
        const NodeMesh& node = nodes[i - first];
        const BatchInstanceData& instance = batch.instances[i];
        const SubMesh& subMesh = node.mesh->GetSubMesh(node.subMesh);
        // Each acquire is paired with the release after the copy call; an early exit between the
        // two would leave the data held.
        SharedMeshData* shared = node.mesh->AcquireSharedMeshData();
        const auto* indices =
            reinterpret_cast<const uint16_t*>(shared->indexBuffer.data() + subMesh.firstByte);
        device.DynamicBatchMesh(
            instance.worldMatrix, shared->vertexData.GetBatchSource(), subMesh.firstVertex,
            subMesh.vertexCount, indices, subMesh.indexCount,
            (instance.transformType & kNodeTransformFlagForVertices) != 0 ? vertexFlag : 0);
        device.ReleaseSharedData(shared);
    }
    device.EndDynamicBatching(0);
    return true;
}

// Applies the instance's own property block, whereas a merged run goes out with the values applied
// at the start of the walk.
void DrawAlone(GfxDevice& device, const BatchInstanceData& instance, const NodeMesh& node,
               const ChannelAssigns& channels)
{
    ApplyPassState(device, *instance.renderer);
    SetObjectMatrix(device, instance.worldMatrix, instance.transformType);
    DrawMeshBuffersRaw(node.buffers, *node.mesh, channels, node.subMesh);
}
}  // namespace

bool CanDynamicBatch(const Mesh& mesh, uint32_t channelMask, uint32_t vertexCount)
{
    if (mesh.GetChannelMask() == 0 || vertexCount > kMaxDynamicBatchVertices)
        return false;
    // The count was capped at 300 above, so this product cannot overflow. It uses the channels of
    // the mask, whether or not the mesh has them.
    return vertexCount * uint32_t(std::popcount(channelMask)) <= kMaxDynamicBatchChannelUnits;
}

uint32_t GetBatchChannelMask(uint32_t channelMask)
{
    const uint32_t copied = channelMask & kCopiedChannels;
    if (copied == 0)
        return channelMask;
    const int low = std::countr_zero(copied);
    const int high = 31 - std::countl_zero(copied);
    // Sets the bits from low to high. For a mask of 0x25 the copied part is 0x24, low is 2 and
    // high is 5, so the run is 0x3F without 0x03, or 0x3C, and the result is 0x3D.
    const uint32_t run = ((2u << high) - 1u) & ~((1u << low) - 1u);
    return channelMask | run;
}

void DrawBatchedMeshNodes(const BatchDescription& batch, const ChannelAssigns& channels)
{
    if (batch.count <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // The first renderer's values stand for the merged draws, so renderers with different blocks
    // should not be collected into one batch.
    ApplyPassState(device, *batch.instances[0].renderer);
    const uint32_t channelMask = channels.GetSourceMap();
    const uint32_t batchMask = GetBatchChannelMask(channelMask);
    dynamic_array<NodeMesh> run(kMemTempAlloc);
    int i = 0;
    while (i < batch.count)
    {
        NodeMesh head;
        if (!PrepareNode(batch.instances[i], channelMask, head))
        {
            // A node that cannot be prepared also ends the run before it; it is met again here as
            // a head and skipped.
            ++i;
            continue;
        }
        run.resize_uninitialized(0);
        run.push_back(head);
        uint32_t indexTotal = head.indexCount + StripExtra(head.topology, 1);
        uint32_t vertexTotal = head.vertexCount;
        const uint32_t headChannels = head.mesh->GetChannelMask() & channelMask;
        int end = i + 1;
        if (head.staticBatchID != 0)
        {
            for (; end < batch.count; ++end)
            {
                NodeMesh next;
                // The channel test matters because the head's declaration is used for the whole
                // run.
                if (!PrepareNode(batch.instances[end], channelMask, next) ||
                    next.staticBatchID != head.staticBatchID || next.topology != head.topology ||
                    next.buffers.streams[0].buffer != head.buffers.streams[0].buffer ||
                    (next.mesh->GetChannelMask() & channelMask) != headChannels)
                    break;
                const uint32_t total = indexTotal + next.indexCount + StripExtra(next.topology, 3);
                if (total > kStaticBatchIndexLimit)
                    break;
                indexTotal = total;
                run.push_back(next);
            }
            DrawStaticRun(device, batch, i, end, run.data(), channels);
            i = end;
            continue;
        }
        // When this is false the loop below does not start, the run keeps its one node, and that
        // node is drawn alone.
        const bool dynamic = batch.dynamicBatching && HasCPUData(head) &&
                             CanDynamicBatch(*head.mesh, batchMask, head.vertexCount) &&
                             indexTotal <= kDynamicBatchFirstIndexLimit &&
                             (batch.instances[i].transformType & kNodeNeverBatch) == 0 &&
                             head.topology != kPrimitiveLineStrip && !head.meshOverride;
        const uint32_t headBatchChannels = head.mesh->GetChannelMask() & batchMask;
        for (; dynamic && end < batch.count; ++end)
        {
            const BatchInstanceData& instance = batch.instances[end];
            if ((instance.transformType & kNodeNeverBatch) != 0)
                break;
            NodeMesh next;
            if (!PrepareNode(instance, channelMask, next) || next.staticBatchID != 0 ||
                next.meshOverride || next.topology != head.topology || !HasCPUData(next) ||
                !CanDynamicBatch(*next.mesh, batchMask, next.vertexCount))
                break;
            const uint32_t vertices = vertexTotal + next.vertexCount;
            const uint32_t indices = indexTotal + next.indexCount + StripExtra(next.topology, 3);
            if (vertices >= kDynamicBatchVertexLimit || indices > kDynamicBatchIndexLimit ||
                !SameCopiedFormats(*head.mesh, *next.mesh, batchMask) ||
                (next.mesh->GetChannelMask() & batchMask) != headBatchChannels)
                break;
            vertexTotal = vertices;
            indexTotal = indices;
            run.push_back(next);
        }
        // Merging pays only from two nodes on. A run with no vertices or no indices counts as
        // merged without a draw, which drops it; a failed chunk request sends its nodes to
        // DrawAlone.
        const bool merged =
            run.size() >= 2 && (vertexTotal == 0 || indexTotal == 0 ||
                                DrawDynamicRun(device, batch, i, end, run.data(), channels,
                                               batchMask, vertexTotal, indexTotal));
        if (!merged)
            for (int k = i; k < end; ++k)
                DrawAlone(device, batch.instances[k], run[size_t(k - i)], channels);
        i = end;
    }
}
