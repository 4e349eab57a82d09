// The mesh's stored form and the records nested in it, for every backend;
// and the checks a read mesh passes before anything draws or deforms it.

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Mesh/CompressedMesh.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferHelpers.h"

namespace
{
constexpr uint32_t kMeshVersion = 8;
// Indices are 16 bits wide, so a full mesh uses indices 0 to 65534.
constexpr uint32_t kLargestMeshVertexCount = 65535;

template <class TransferFunction>
bool ReadsSwappedData(TransferFunction& transfer)
{
    // The discarded branch isn't instantiated, so a transfer that doesn't read needs no
    // IsSwapping.
    if constexpr (TransferFunction::IsReading())
        return transfer.IsSwapping();
    else
        return false;
}

void SwapIndexBytes(dynamic_array<uint8_t>& indices)
{
    // The index buffer is transferred as plain bytes, so its 16-bit values have to be swapped
    // here: bytes 01 02 become 02 01. Testing i + 1 handles an empty buffer without underflow and
    // leaves an odd last byte alone, which CheckReadContents then rejects.
    for (size_t i = 0; i + 1 < indices.size(); i += 2)
        std::swap(indices[i], indices[i + 1]);
}

template <class T, class Array>
void CopyArrayIntoChannel(Mesh& mesh, int channel, int format, int dimension, const Array& values)
{
    StrideIterator<T> at = mesh.GetChannelIterator<T>(channel, format, dimension);
    if (at.IsNull())
        return;
    // The arrays are stored independently and can differ in length from the positions. Extra
    // values are ignored, and vertices beyond a short array keep what the channel already held.
    const size_t count = std::min<size_t>(mesh.GetVertexCount(), values.size());
    for (size_t v = 0; v < count; ++v)
        at[v] = values[v];
}

// Meshes of version 5 and older keep one array per channel.
void ReadPerChannelArrays(Mesh& mesh, TypeTreeReadTransfer& transfer)
{
    dynamic_array<Vector3f> positions(kMemTempAlloc), normals(kMemTempAlloc);
    dynamic_array<Vector2f> uv(kMemTempAlloc), uv1(kMemTempAlloc);
    dynamic_array<Vector4f> tangents(kMemTempAlloc);
    dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
    transfer.Transfer(positions, "m_Vertices", kFieldHidden);
    transfer.Transfer(uv, "m_UV", kFieldHidden);
    transfer.Transfer(uv1, "m_UV1", kFieldHidden);
    transfer.Transfer(tangents, "m_Tangents", kFieldHidden);
    transfer.Transfer(normals, "m_Normals", kFieldHidden);
    transfer.Transfer(colors, "m_Colors", kFieldHidden);

    // Positions alone set the vertex count, whatever the other arrays hold. An array of 70000
    // positions is cut to 65535.
    const uint32_t count = uint32_t(std::min<size_t>(positions.size(), kLargestMeshVertexCount));
    uint32_t mask = 0;
    // Sets the channel's bit only for an array with content, so an absent attribute takes no room
    // in the vertex layout.
    auto present = [&](bool filled, int channel) { mask |= filled ? 1u << channel : 0u; };
    present(!positions.empty(), kShaderChannelVertex);
    present(!normals.empty(), kShaderChannelNormal);
    present(!colors.empty(), kShaderChannelColor);
    present(!uv.empty(), kShaderChannelTexCoord0);
    present(!uv1.empty(), kShaderChannelTexCoord1);
    present(!tangents.empty(), kShaderChannelTangent);
    // The resize has to precede the copies below, which write through iterators into the mesh's
    // vertex storage. It is skipped when the count and channels already match.
    if (mesh.GetVertexCount() != count || mesh.GetChannelMask() != mask)
        mesh.ResizeVertices(count, mask);

    CopyArrayIntoChannel<Vector3f>(mesh, kShaderChannelVertex, kChannelFormatFloat, 3, positions);
    CopyArrayIntoChannel<Vector2f>(mesh, kShaderChannelTexCoord0, kChannelFormatFloat, 2, uv);
    CopyArrayIntoChannel<Vector2f>(mesh, kShaderChannelTexCoord1, kChannelFormatFloat, 2, uv1);
    CopyArrayIntoChannel<Vector4f>(mesh, kShaderChannelTangent, kChannelFormatFloat, 4, tangents);
    CopyArrayIntoChannel<Vector3f>(mesh, kShaderChannelNormal, kChannelFormatFloat, 3, normals);
    CopyArrayIntoChannel<ColorRGBA32>(mesh, kShaderChannelColor, kChannelFormatColor, 4, colors);
}
}  // namespace

template <class TransferFunction>
void SubMesh::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(firstByte, "firstByte");
    transfer.Transfer(indexCount, "indexCount");
    transfer.Transfer(topology, "topology");
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    TransferBox(transfer, localAABB, "localAABB");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Version 1 stored a strip flag instead of a topology. This comes after the topology
        // transfer so that the flag decides the result; any nonzero value means a strip, and a
        // flag left at 0 means a triangle list.
        if (transfer.IsStoredVersion(1))
        {
            uint32_t strip = 0;
            transfer.Transfer(strip, "isTriStrip");
            topology = strip != 0 ? kPrimitiveTriangleStrip : kPrimitiveTriangles;
        }
    }
}

template <class TransferFunction>
void BlendShapeVertex::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(vertex, "vertex", kFieldVectorOrColor);
    transfer.Transfer(normal, "normal", kFieldVectorOrColor);
    transfer.Transfer(tangent, "tangent", kFieldVectorOrColor);
    // The mesh vertex these deltas are added to. Many entries, one per shape that moves it, may
    // name the same vertex.
    transfer.Transfer(index, "index");
}

template <class TransferFunction>
void BlendShape::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(hasNormals, "hasNormals");
    transfer.Transfer(hasTangents, "hasTangents");
    transfer.Align();
}

template <class TransferFunction>
void BlendShapeChannel::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(nameHash, "nameHash");
    // frameIndex and frameCount select a run in both shapes and fullWeights: 3 and 2 mean entries
    // 3 and 4.
    transfer.Transfer(frameIndex, "frameIndex");
    transfer.Transfer(frameCount, "frameCount");
}

template <class TransferFunction>
void BlendShapeData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(vertices, "vertices");
    transfer.Transfer(shapes, "shapes");
    transfer.Transfer(channels, "channels");
    transfer.Transfer(fullWeights, "fullWeights");
}

template <class TransferFunction>
void BoneInfluence::Transfer(TransferFunction& transfer)
{
    static const char* const kWeights[4] = {"weight[0]", "weight[1]", "weight[2]", "weight[3]"};
    static const char* const kBones[4] = {"boneIndex[0]", "boneIndex[1]", "boneIndex[2]",
                                          "boneIndex[3]"};
    // All four weights come before all four indices. This order is part of the stored layout, so
    // merging the loops would change the format.
    for (int k = 0; k < 4; ++k)
        transfer.Transfer(weight[k], kWeights[k]);
    for (int k = 0; k < 4; ++k)
        transfer.Transfer(boneIndex[k], kBones[k]);
}

// Fields 10 to 12: the mesh's own index buffer, bone weights and vertices,
// or (compressed) empty ones written and read ones dropped.
template <class TransferFunction>
void Mesh::TransferMeshData(TransferFunction& transfer, bool raw)
{
    dynamic_array<uint8_t> scratchIndices(kMemTempAlloc);
    dynamic_array<BoneInfluence> scratchSkin(kMemTempAlloc);
    VertexData scratchVertices;
    // The references pick the target once, so the same fields pass in the same order whether the
    // mesh is compressed or not. When it is compressed, writing emits the empty scratch objects,
    // and whatever is read into them disappears with them.
    dynamic_array<uint8_t>& indices = raw ? m_SharedData->indexBuffer : scratchIndices;
    dynamic_array<BoneInfluence>& skin = raw ? m_SharedData->skin : scratchSkin;
    VertexData& vertices = raw ? m_SharedData->vertexData : scratchVertices;
    // Scratch data is thrown away, so only raw data needs its bytes put in order.
    const bool swap = raw && ReadsSwappedData(transfer);

    TransferAlignedBytes(transfer, indices, "m_IndexBuffer", kFieldHidden);
    if (swap)
        SwapIndexBytes(indices);
    transfer.Transfer(skin, "m_Skin", kFieldHidden);
    bool perChannel = false;
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        perChannel = raw && transfer.IsStoredVersionAtMost(5);
    // ReadPerChannelArrays accepts only the type-tree reader, so the call must not be compiled for
    // other transfers. For these old meshes it takes the place of the m_VertexData field.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        if (perChannel)
            ReadPerChannelArrays(*this, transfer);
    }
    if (!perChannel)
    {
        transfer.Transfer(vertices, "m_VertexData", kFieldHidden);
        if (swap)
            vertices.ByteSwapChannels();
    }
    transfer.Align();
}

template <class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kMeshVersion);
    // Reading fills m_SharedData in place, and a skinning record can hold a reference to the same
    // data, so the mesh needs its own copy before anything below changes it.
    UnshareMeshData();
    // Kept in a local so that the conversion back depends on the state at entry, whatever the
    // first conversion does to the member.
    const bool colorsConverted = m_ColorsConverted;
    if (colorsConverted)
        ConvertColorsToStoredOrder(true);
    // A remapping transfer gets nothing of the mesh's own fields, only what the base class passes
    // on.
    if constexpr (!TransferFunction::IsRemapping())
    {
        transfer.Transfer(m_SubMeshes, "m_SubMeshes", kFieldHidden);
        transfer.Transfer(m_Shapes, "m_Shapes", kFieldHidden);
        transfer.Transfer(m_SharedData->bindposes, "m_BindPose", kFieldHidden);
        transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes", kFieldHidden);
        transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", kFieldHidden);
        transfer.Transfer(m_MeshCompression, "m_MeshCompression", kFieldHidden);
        transfer.Transfer(m_IsReadable, "m_IsReadable", kFieldHidden);
        transfer.Transfer(m_KeepVertices, "m_KeepVertices", kFieldHidden);
        transfer.Transfer(m_KeepIndices, "m_KeepIndices", kFieldHidden);
        transfer.Align();

        // A clone keeps the raw data whatever the level.
        const bool raw = m_MeshCompression == 0 || (transfer.GetOptions() & kIsCloningObject) != 0;
        TransferMeshData(transfer, raw);

        CompressedMesh compressed;
        // Runs on writing only. For a raw mesh the compressed field is still transferred, but
        // empty, so the field sequence doesn't depend on the level.
        if constexpr (TransferFunction::IsWriting())
            if (!raw)
                compressed.Compress(*this, GetMeshCompressionBitSizes(m_MeshCompression));
        transfer.Transfer(compressed, "m_CompressedMesh", kFieldHidden);
        if constexpr (TransferFunction::IsReading())
        {
            // A type-tree read can meet data without this field. Decompressing then would work
            // from an empty object, so it is skipped.
            bool stored = true;
            if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
                stored = transfer.DidReadLastField();
            if (!raw && stored)
                compressed.Decompress(*this);
        }
    }
    // Comes after decompression so that freshly read colours, raw or decompressed, are converted
    // as well. On writing it restores the mesh to the order it had before.
    if (colorsConverted)
        ConvertColorsToDeviceOrder(true);
    if constexpr (!TransferFunction::IsRemapping())
    {
        TransferBox(transfer, m_LocalAABB, "m_LocalAABB", kFieldHidden);
        transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kFieldHidden);
        // Cooked collision meshes are the 3D physics module's to build; until
        // it can take them they are read and dropped. Written always empty.
        dynamic_array<uint8_t> convex(kMemTempAlloc), triangles(kMemTempAlloc);
        TransferAlignedBytes(transfer, convex, "m_BakedConvexCollisionMesh", kFieldHidden);
        TransferAlignedBytes(transfer, triangles, "m_BakedTriangleCollisionMesh", kFieldHidden);
    }
    if constexpr (TransferFunction::IsReading())
    {
        // Checked once the contents are complete, including decompressed ones. The caches and
        // dirty flags follow, so that a mesh emptied by the check also loses its old skinning data
        // and is marked for upload.
        CheckReadContents();
        DropSkinningCaches();
        m_VerticesDirty = true;
        m_IndicesDirty = true;
    }
}

TAVIX_IMPLEMENT_TRANSFER(Mesh);

// The tests form one chain and the first failure names the fault. The order matters: the vertex
// count and the even byte count are settled before the indices are examined. An empty mesh passes,
// but a mesh with no vertices and any index fails.
void Mesh::CheckReadContents()
{
    const SharedMeshData& shared = *m_SharedData;
    const uint32_t vertexCount = shared.vertexData.GetVertexCount();
    const size_t indexBytes = shared.indexBuffer.size();
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(shared.indexBuffer.data());
    const char* fault = nullptr;
    if (vertexCount > kLargestMeshVertexCount)
        fault = "more than 65535 vertices";
    else if (indexBytes % 2 != 0)
        fault = "an index buffer of an odd byte count";
    else if (std::any_of(indices, indices + indexBytes / 2,
                         [&](uint16_t index) { return index >= vertexCount; }))
        fault = "indices past its vertices";
    else if (std::any_of(m_SubMeshes.begin(), m_SubMeshes.end(),
                         [&](const SubMesh& s)
                         {
                             // The offset is in bytes and each index takes two, so it must be
                             // even. Offset 12 with 6 indices ends at byte 24, which a 24-byte
                             // buffer just holds. The 64-bit sum keeps huge stored values from
                             // wrapping round to a small end.
                             return s.firstByte % 2 != 0 ||
                                    uint64_t(s.firstByte) + 2 * uint64_t(s.indexCount) > indexBytes;
                         }))
        fault = "sub-meshes past its index buffer";
    else if (!shared.skin.empty() && shared.skin.size() != vertexCount)
        fault = "bone weights of another count than its vertices";
    else if (std::any_of(m_Shapes.vertices.begin(), m_Shapes.vertices.end(),
                         [&](const BlendShapeVertex& v) { return v.index >= vertexCount; }))
        fault = "blend-shape vertices past its vertices";
    else if (std::any_of(m_Shapes.shapes.begin(), m_Shapes.shapes.end(),
                         [&](const BlendShape& s) {
                             // Widened before adding, so a large start and count can't wrap and
                             // pass the test.
                             return uint64_t(s.firstVertex) + s.vertexCount >
                                    m_Shapes.vertices.size();
                         }))
        fault = "blend shapes past its blend-shape vertices";
    else if (std::any_of(m_Shapes.channels.begin(), m_Shapes.channels.end(),
                         [&](const BlendShapeChannel& c)
                         {
                             // The run must fit both arrays: index 3 with 2 frames ends at 5 and
                             // needs at least five shapes and five full weights. A count of 0 is
                             // accepted, and ApplyBlendShapes skips such a channel.
                             const int64_t end = int64_t(c.frameIndex) + c.frameCount;
                             return c.frameIndex < 0 || c.frameCount < 0 ||
                                    end > int64_t(m_Shapes.shapes.size()) ||
                                    end > int64_t(m_Shapes.fullWeights.size());
                         }))
        fault = "blend-shape channels past its shapes";
    if (fault == nullptr)
        return;

    ErrorStringObject(
        FormatString("Mesh '%s' is damaged (%s) and is left empty.", GetName(), fault).c_str(),
        GetInstanceID());
    // Sub-meshes refer to indices, and indices, weights and shapes refer to vertices, so they are
    // all dropped together and none is left pointing into missing data. Bind poses, bone name
    // hashes and the bounds stay as read.
    m_SubMeshes.clear();
    m_Shapes.Clear();
    m_SharedData->indexBuffer.clear_dealloc();
    m_SharedData->skin.clear_dealloc();
    VertexData empty;
    // The old vertices move into the local object and go away with it at the end of the function.
    m_SharedData->vertexData.Swap(empty);
    // No colours remain in device order, so the next transfer must not convert any back.
    m_ColorsConverted = false;
}
