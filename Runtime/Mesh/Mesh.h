#pragma once
// Mesh: the asset of renderable geometry. Its vertices, 16-bit indices, bind
// poses and bone weights live in a reference-counted SharedMeshData, so that
// renderers and the graphics device read a snapshot while the mesh changes:
// every change first gives the mesh a private copy when another holder shares
// it. Indices are grouped into sub-meshes that cover the index buffer in
// order. Changes mark the device buffers dirty (only dirty parts upload again)
// and are announced through engine messages to the message users and through
// hooks to the render users.

#include <cstdint>
#include <vector>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Color.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Vector2.h"
#include "Foundation/Math/Vector4.h"
#include "Foundation/Math/VectorKernels.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/ThreadSharedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Mesh/MeshUserList.h"
#include "Runtime/Mesh/StrideIterator.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/ObjectModel/MeshCollisionData.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/Serialize/SharedName.h"

class CompressedMesh;
class IndexBuffer;
class MeshVertexFormat;
class VertexBuffer;
struct MeshBuffers;
struct MessageIdentifier;

// Four bone weights and their bone indices.
struct BoneInfluence
{
    float weight[4];
    int32_t boneIndex[4];

    static const char* GetTypeString() { return "BoneInfluence"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One blend-shape vertex: a vertex index and its deltas.
struct BlendShapeVertex
{
    Vector3f vertex;
    Vector3f normal;
    Vector3f tangent;
    uint32_t index;

    static const char* GetTypeString() { return "BlendShapeVertex"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One frame of a blend-shape channel: a run of blend-shape vertices.
struct BlendShape
{
    uint32_t firstVertex;
    uint32_t vertexCount;
    bool hasNormals;
    bool hasTangents;

    static const char* GetTypeString() { return "MeshBlendShape"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A named channel: frameCount frames (shapes) from frameIndex on.
struct BlendShapeChannel
{
    SharedName name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;

    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct BlendShapeData
{
    explicit BlendShapeData(MemLabelIdentifier label)
        : vertices(label), shapes(label), fullWeights(label)
    {
    }
    void Clear()
    {
        vertices.clear_dealloc();
        shapes.clear_dealloc();
        channels.clear();
        channels.shrink_to_fit();
        fullWeights.clear_dealloc();
    }

    // The first channel of the name (or hash); -1 for none.
    int GetChannelIndex(const char* name) const;
    int GetChannelIndexByHash(uint32_t nameHash) const;
    // Empty for a channel out of range.
    const char* GetChannelName(int channel) const;

    static const char* GetTypeString() { return "BlendShapeData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    dynamic_array<BlendShapeVertex> vertices;
    dynamic_array<BlendShape> shapes;
    std::vector<BlendShapeChannel> channels;  // names are not trivially copyable
    dynamic_array<float> fullWeights;         // one per shape
};

// One sub-mesh. Its first seven fields are the draw range the device takes.
struct SubMesh
{
    int32_t topology = -1;  // GfxPrimitiveType; -1 while never set
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t instanceCount = 0;
    // Where the uploaded triangle list of a strip or quad sub-mesh lies.
    uint32_t triangulatedFirstByte = 0;
    uint32_t triangulatedIndexCount = 0;
    AABB localAABB = AABB::zero;

    static const char* GetTypeString() { return "SubMesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The mesh data that renderers and the device may hold a reference to.
class alignas(16) SharedMeshData : public ThreadSharedObject
{
public:
    explicit SharedMeshData(MemLabelIdentifier label);
    // A copy: the vertex data restricted to its present channels, the arrays
    // element by element.
    SharedMeshData(const SharedMeshData& source, MemLabelIdentifier label);

    VertexData vertexData;
    dynamic_array<uint8_t> indexBuffer;  // the 16-bit indices of every sub-mesh
    dynamic_array<Matrix4x4f> bindposes;
    dynamic_array<BoneInfluence> skin;
    dynamic_array<BoneInfluence2> skin2;  // the first two weights scaled to sum 1
    dynamic_array<int32_t> skin1;

    // The bone weights with 4 (skin), 2 (skin2) or 1 (skin1, the first bone's
    // index) bones per vertex, the last two built on the first request; null
    // for any other count and without bone weights.
    const void* GetBoneWeights(int bonesPerVertex);
};

// Each bone's box of the vertices it weights, in the bone's space (its bind
// pose applied). With blend shapes a vertex counts at the two corners of the
// box around its position and its shapes' positions.
void ComputeBoneBounds(const Matrix4x4f* bindPoses, const StrideIterator<Vector3f>& positions,
                       const BoneInfluence* weights, uint32_t vertexCount,
                       const BlendShapeData& shapes, MinMaxAABB* boneBounds);

// What batched drawing reads of a mesh's vertices.
struct MeshDrawBufferInfo
{
    VertexChannelsLayout channels;
    VertexStream streams[kMaxVertexStreams];
    const uint8_t* data = nullptr;
    uint32_t dataSize = 0;
    uint32_t vertexCount = 0;
};

enum MeshSetIndicesFlags
{
    kMeshIndices16Bit = 1,
    kMeshIndicesMarkCollisionStale = 4,
    kMeshIndicesTrusted = 8,  // no checks and no copy: the caller writes the indices
    kMeshIndicesWholeMeshRange = 16,
    kMeshIndicesKeepBounds = 32,
};

enum MeshUsageBits
{
    kMeshUsageBakeConvex = 2,
    kMeshUsageBakeTriangles = 4,
};

using MeshMessageUserNode = MeshUserNodeOf<Object>;

class alignas(16) Mesh : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(Mesh, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit Mesh(MemLabelIdentifier label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
    void OnAfterLoadThreaded() override;
    bool IgnoresReferencesInUnusedAssetScan() const override { return true; }
    int GetRuntimeMemorySize() const override { return 0; }

    // Shared data.
    void UnshareMeshData();
    // One more reference for the caller, who releases it with ThreadSharedObject::Release.
    SharedMeshData* AcquireSharedMeshData();
    const SharedMeshData& GetSharedMeshData() const { return *m_SharedData; }
    const VertexData& GetVertexData() const { return m_SharedData->vertexData; }

    // Changes and users.
    void SetChannelsDirty(uint32_t channelMask, bool indicesChanged);
    void NotifyObjectUsers(const MessageIdentifier& message);
    void AddObjectUser(MeshMessageUserNode& node) { m_ObjectUsers.Link(node); }
    void AddRenderUser(MeshUserNode& node) { m_RenderUsers.Link(node); }
    bool HasObjectUsers() const { return !m_ObjectUsers.IsEmpty(); }
    bool HasRenderUsers() const { return !m_RenderUsers.IsEmpty(); }

    // Facts.
    uint32_t GetVertexCount() const { return m_SharedData->vertexData.GetVertexCount(); }
    uint32_t GetChannelMask() const { return m_SharedData->vertexData.GetChannelMask(); }
    int GetSubMeshCount() const { return int(m_SubMeshes.size()); }
    const SubMesh& GetSubMesh(int index) const { return m_SubMeshes[index]; }
    const AABB& GetBounds() const { return m_LocalAABB; }
    bool CanAccessFromScript() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    uint32_t GetSortKey() const { return m_SortKey; }
    int32_t GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int32_t flags) { m_MeshUsageFlags = flags; }
    bool GetVerticesDirty() const { return m_VerticesDirty; }
    bool GetIndicesDirty() const { return m_IndicesDirty; }
    bool HasBoneWeights() const { return !m_SharedData->skin.empty(); }
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }
    const dynamic_array<uint32_t>& GetBoneNameHashes() const { return m_BoneNameHashes; }
    dynamic_array<uint32_t>& GetBoneNameHashes() { return m_BoneNameHashes; }
    BlendShapeData& GetBlendShapeData() { return m_Shapes; }
    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
    MeshCollisionData& GetCollisionData() { return m_CollisionData; }
    void MarkDynamic() { m_BufferUsage = 1; }
    uint8_t GetBufferUsage() const { return m_BufferUsage; }
    void SetBufferMode(uint8_t mode) { m_BufferMode = mode; }
    bool GetColorsConverted() const { return m_ColorsConverted; }
    void* GetSharedTriangleMesh() { return m_CollisionData.GetTriangleMesh(*this); }
    void* GetSharedConvexMesh() { return m_CollisionData.GetConvexMesh(*this); }

    // Channel access (StrideIterator.h): empty when the channel's format is
    // another or its dimension smaller; null with stride 1 without the channel.
    template <class T>
    StrideIterator<T> GetChannelIterator(int channel, int format, int minimumDimension);
    template <class T>
    StrideIterator<T> GetChannelEndIterator(int channel, int format, int minimumDimension);

    // Layout.
    void ResizeVertices(uint32_t vertexCount, uint32_t channelMask);
    void ResizeVertices(uint32_t vertexCount, uint32_t channelMask, uint32_t forcedChannels,
                        const ChannelFormatDimension* formats);
    VertexStreamsLayout GetStreamsLayout() const;
    void SetChannelFormat(int channel, int format, int dimension);
    void RemoveChannel(int channel);

    // Vertex channels; counts must match the vertex count (except vertices).
    void SetVertices(const Vector3f* vertices, uint32_t count);
    void SetNormals(const Vector3f* normals, uint32_t count);
    void SetTangents(const Vector4f* tangents, uint32_t count);
    void SetUV(int set, const float* uvs, int dimension, uint32_t count);
    void SetUVChannel(int set, const Vector2f* uvs, uint32_t count);
    void SetColors(const ColorRGBA* colors, uint32_t count);
    void SetColors32(const ColorRGBA32* colors, uint32_t count);
    // Destinations hold one entry per vertex.
    void GetColors32(ColorRGBA32* colors) const;
    void GetColors(ColorRGBA* colors) const;
    void ExtractVertexArray(Vector3f* vertices) const;
    void CopyUVChannelAsFloats(int set, float* destination, int dimension) const;

    // Indices and sub-meshes.
    bool SetIndices(const void* indices, uint32_t count, uint32_t subMesh, int topology,
                    uint32_t flags);
    bool SetTrianglesChecked(const int32_t* triangles, uint32_t count, uint32_t subMesh)
    {
        return SetIndices(triangles, count, subMesh, kPrimitiveTriangles,
                          kMeshIndicesMarkCollisionStale);
    }
    void GetTriangles(dynamic_array<uint32_t>& triangles) const;
    void GetTriangles(dynamic_array<uint32_t>& triangles, uint32_t subMesh) const;
    void SetSubMeshCount(uint32_t count, bool recalculateBounds);
    // Replaces every sub-mesh with count triangle lists of indexCounts[i]
    // indices each, laid out one after the other in one resize; the caller
    // writes the indices (GetSubMeshIndexPointer) and then each range and box.
    void SetTriangleSubMeshLayout(const uint32_t* indexCounts, uint32_t count);
    // The vertex range and box of a sub-mesh whose indices the caller wrote.
    void SetSubMeshRangeAndBounds(uint32_t subMesh, uint32_t firstVertex, uint32_t vertexCount,
                                  const AABB& bounds);
    uint16_t* GetSubMeshIndexPointer(uint32_t subMesh);
    void UpdateSubMeshVertexRange(uint32_t subMesh);
    uint32_t GetTotalIndexCount() const { return uint32_t(m_SharedData->indexBuffer.size() / 2); }
    uint32_t GetPrimitiveCount() const;

    // Bounds and normals.
    void RecalculateBounds();
    void SetBounds(const AABB& bounds);
    void RecalculateSubMeshBounds(uint32_t subMesh);
    void RecalculateNormals();

    // The hash naming the root bone of a skinned mesh; 0 for none.
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }

    // Skin data.
    // Bone weights: one per vertex, or none (count 0).
    void SetBoneWeights(const BoneInfluence* weights, uint32_t count);
    void SetBindposes(const Matrix4x4f* poses, uint32_t count);
    const void* GetBoneWeights(int bonesPerVertex);
    // The form's device buffer, made and filled on first request; none
    // without the form or index buffer.
    VertexBuffer* GetBoneWeightsBuffer(int bonesPerVertex);
    // Every bone index of every vertex, weighted or not, is at least 0 and
    // below boneCount (the scan runs once per change).
    bool BoneIndicesInRange(int boneCount);
    // One box per bind pose, computed once per change; empty (with an error)
    // when a bone index lies outside the bind poses.
    const dynamic_array<MinMaxAABB>& GetCachedBonesBounds();

    // Whole mesh.
    void Clear(bool keepVertexLayout);
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);

    // Device buffers.
    void UploadToGfxDevice();
    void UnloadFromGfxDevice();
    bool GetMeshBuffers(MeshBuffers& buffers, uint32_t requestedChannels,
                        Mesh* additionalStreams = nullptr, uint32_t flags = 0);
    DrawBuffersRange GetSubMeshDrawRange(int subMesh, bool tessellationActive) const;
    void GetDrawBufferInfo(MeshDrawBufferInfo& info) const;
    void AdjustChannelFormatsForDevice();
    void ConvertColorsToDeviceOrder(bool convert);
    void ConvertColorsToStoredOrder(bool convert);
    static void AppendTriangulatedSubMeshes(dynamic_array<SubMesh>& subMeshes,
                                            dynamic_array<uint16_t>& indices);
    IndexBuffer* GetIndexBuffer() const { return m_IndexBuffer; }
    const VertexStreamSource& GetVertexStream(int stream) const { return m_VertexStreams[stream]; }
    MeshVertexFormat* GetVertexFormat() const { return m_VertexFormat; }

protected:
    ~Mesh() override;

private:
    friend class CompressedMesh;

    template <class TransferFunction>
    void TransferMeshData(TransferFunction& transfer, bool raw);
    // Empties a mesh read from damaged data: indices past the vertices,
    // sub-meshes past the index buffer, bone weights of another count than
    // the vertices, blend shapes pointing outside their arrays.
    void CheckReadContents();
    void FinishLoading();
    // Normals and tangents: the channel as float × dimension, or removed.
    void SetFloatChannel(int channel, int dimension, const float* values, uint32_t count,
                         const char* name);
    void SetIndicesInternal(const void* indices, uint32_t count, uint32_t subMesh, int topology,
                            uint32_t flags);
    void NotifyBoundsChanged();
    void DropSkinningCaches();
    void ReleaseBoneBuffers();
    uint32_t GetLargestIndex() const;
    void ComputeBounds(const uint16_t* indices, uint32_t count, bool withBlendShapes,
                       AABB& bounds) const;

    SharedMeshData* m_SharedData;
    uint8_t m_MeshCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    uint32_t m_SortKey = 0;
    int32_t m_MeshUsageFlags = 0;
    dynamic_array<SubMesh> m_SubMeshes;
    BlendShapeData m_Shapes;
    dynamic_array<uint32_t> m_BoneNameHashes;
    uint32_t m_RootBoneNameHash = 0;
    // Skinning caches.
    dynamic_array<MinMaxAABB> m_CachedBonesAABB;
    VertexBuffer* m_BoneBuffers[3] = {};
    int32_t m_MaxBoneIndex = -1;
    AABB m_LocalAABB = AABB::zero;
    MeshCollisionData m_CollisionData;
    MeshUserListOf<Object> m_ObjectUsers;
    MeshUserList m_RenderUsers;
    // Device data.
    IndexBuffer* m_IndexBuffer = nullptr;
    VertexStreamSource m_VertexStreams[kMaxVertexStreams];
    MeshVertexFormat* m_VertexFormat = nullptr;
    bool m_VerticesDirty = true;
    bool m_IndicesDirty = true;
    uint8_t m_BufferUsage = 0;
    uint8_t m_BufferMode = 0;
    bool m_ColorsConverted = false;
};

template <class T>
StrideIterator<T> Mesh::GetChannelIterator(int channel, int format, int minimumDimension)
{
    VertexData& data = m_SharedData->vertexData;
    const ChannelInfo& info = data.GetChannel(channel);
    if (info.IsValid() && (info.format != format || info.dimension < minimumDimension))
        return StrideIterator<T>();
    if (data.GetDataPtr() == nullptr || !info.IsValid())
        return StrideIterator<T>(nullptr, 1);
    const VertexStream& stream = data.GetStream(info.stream);
    return StrideIterator<T>(data.GetDataPtr() + stream.offset + info.offset, stream.stride);
}

template <class T>
StrideIterator<T> Mesh::GetChannelEndIterator(int channel, int format, int minimumDimension)
{
    StrideIterator<T> begin = GetChannelIterator<T>(channel, format, minimumDimension);
    if (begin.IsNull())
        return begin;
    return StrideIterator<T>(begin.GetPointer() + size_t(GetVertexCount()) * begin.GetStride(),
                             begin.GetStride());
}
