/*
 * Keeps vertex, index and skin data in a reference-counted block that meshes and the device can
 * hold together, and turns it into device buffers for drawing. A setter such as SetNormals first
 * makes the block its own through UnshareMeshData, then rewrites the data, sets a dirty mark and
 * tells the object users. UploadToGfxDevice consumes the dirty marks, and GetMeshBuffers may call
 * it before handing out streams and a vertex declaration. Reduced bone weights, bone boxes and
 * bone buffers are derived on demand and dropped by DropSkinningCaches. After loading, a mesh may
 * give up its stored copy and live on in device buffers.
 */
#include "Runtime/Mesh/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Utilities/HandlePool.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mesh/MeshUtility.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/MessageHandler.h"

TAVIX_IMPLEMENT_CLASS(Mesh);

namespace
{
constexpr uint32_t kPositionBit = 1u << kShaderChannelVertex;
constexpr uint32_t kNormalBit = 1u << kShaderChannelNormal;
constexpr uint32_t kColorBit = 1u << kShaderChannelColor;
constexpr uint32_t kTexCoordBits = 0x78;
// Indices are stored in 16 bits. With at most 65535 vertices the highest index is 65534, which
// still fits.
constexpr uint32_t kMaxMeshVertices = 65535;

// The sort keys of live meshes: one 24-bit slot each.
struct MeshKeyPool
{
    HandlePool slots{kMemGeometry};
};
StaticObjectHolder<MeshKeyPool> s_MeshKeyPool("MeshKeyPool", "Managers", kMemGeometry,
                                              kStaticCreateOnFirstAccess);

// The vertex data's description of one channel as an outside array.
void CopyChannelInto(const VertexData& source, int channel, void* destination, int format,
                     int dimension)
{
    // The view lays the caller's array out as a vertex buffer with a single channel, so the
    // general channel copy does any format conversion. The destination needs room for one element
    // per vertex of the source.
    VertexData view;
    view.InitSingleChannelView(destination, source.GetVertexCount(), channel, format, dimension);
    CopyVertexChannels(source.GetVertexCount(), 1u << channel, source, view);
}

// Writes count elements of elementSize bytes into a channel, vertex by vertex.
void CopyIntoChannel(VertexData& data, int channel, const void* elements, size_t elementSize,
                     uint32_t count)
{
    // Copies raw bytes without converting, so the channel must already have the format and width
    // of the elements; the setters call SetChannelFormat or Resize first. The count is not checked
    // against the vertex count here.
    const ChannelInfo& info = data.GetChannel(channel);
    if (data.GetDataPtr() == nullptr || !info.IsValid())
        return;
    const VertexStream& stream = data.GetStream(info.stream);
    // A vertex's element lies at stream offset + channel offset + vertex * stride. With a stride
    // of 24 and a channel offset of 12, elements go to bytes 12, 36 and 60 of the stream, while
    // the source advances by the element size alone.
    uint8_t* at = data.GetDataPtr() + stream.offset + info.offset;
    const uint8_t* from = static_cast<const uint8_t*>(elements);
    for (uint32_t v = 0; v < count; ++v, at += stream.stride, from += elementSize)
        std::memcpy(at, from, elementSize);
}

// A channel of float components read without a format check.
template <class T>
StrideIterator<T> RawChannel(const VertexData& data, int channel)
{
    const ChannelInfo& info = data.GetChannel(channel);
    // Gives a null iterator when there is no data, the channel is absent or not float, or it is
    // narrower than T: two floats (8 bytes) cannot be read as a Vector3f (12 bytes), four floats
    // can. Callers have to test IsNull before they index.
    if (data.GetDataPtr() == nullptr || !info.IsValid() || info.format != kChannelFormatFloat ||
        info.dimension * sizeof(float) < sizeof(T))
        return StrideIterator<T>();
    const VertexStream& stream = data.GetStream(info.stream);
    // The const is cast away so that the same helper also serves writers such as CopyTransformed.
    // Whoever writes through the iterator must have unshared the data first.
    return StrideIterator<T>(const_cast<uint8_t*>(data.GetDataPtr()) + stream.offset + info.offset,
                             stream.stride);
}

// A vector too short to have a usable direction becomes zero instead of being divided by a length
// near 0, which would give huge or non-finite components.
Vector3f NormalizeOrZero(const Vector3f& v)
{
    float length = Magnitude(v);
    return length > 0.00001f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

// Declared ahead because SetBoneWeights uses it before the definition further down.
void ReportChannelOutOfBounds(const char* name);

// AABB is built from a centre and a half size: a minimum of 0 and a maximum of 4 on an axis give
// centre 2 and half size 2.
AABB BoxFromMinMax(const MinMaxAABB& box)
{
    return AABB((box.m_Max + box.m_Min) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
}
}  // namespace

// SharedMeshData

SharedMeshData::SharedMeshData(MemLabelIdentifier label)
    : indexBuffer(kMemVertexData), bindposes(label), skin(label), skin2(label), skin1(label)
{
}

// The derived skin2 and skin1 arrays are copied along with skin. Code that replaces skin after
// unsharing therefore still has to call DropSkinningCaches, or the copy would go on serving
// weights of the old skin.
SharedMeshData::SharedMeshData(const SharedMeshData& source, MemLabelIdentifier)
    : vertexData(source.vertexData, source.vertexData.GetChannelMask()),
      indexBuffer(source.indexBuffer), bindposes(source.bindposes), skin(source.skin),
      skin2(source.skin2), skin1(source.skin1)
{
}

// Life

Mesh::Mesh(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_SharedData(TAVIX_NEW(SharedMeshData, kMemVertexData)(label)),
      m_SubMeshes(kMemGeometry), m_Shapes(label), m_BoneNameHashes(label), m_CachedBonesAABB(label)
{
    // A new mesh has one empty sub-mesh, so SetIndices on sub-mesh 0 passes its bounds check
    // without a SetSubMeshCount call. Clear restores the same state.
    m_SubMeshes.push_back(SubMesh());
}

Mesh::~Mesh()
{
    // CleanupBeforeDestroy releases the block and nulls the pointer; the test keeps the reference
    // from being released twice when cleanup has already run.
    if (m_SharedData != nullptr)
        m_SharedData->Release(kMemVertexData);
}

void Mesh::CleanupBeforeDestroy()
{
    // Users hear of the deletion first, while the mesh still has its data and its links. Unlinking
    // before this would leave nobody to notify.
    NotifyObjectUsers(kOnDidModifyMeshDelete);
    m_ObjectUsers.UnlinkAll();
    m_RenderUsers.NotifyAndUnlinkAll(kMeshUserMeshChanged);
    m_CollisionData.Release();
    UnloadFromGfxDevice();
    m_VertexFormat = nullptr;
    ReleaseBoneBuffers();
    // The device buffers are gone at this point, so both marks go back to dirty: an upload would
    // have to rebuild everything.
    m_VerticesDirty = true;
    m_IndicesDirty = true;
    if (m_SharedData != nullptr)
    {
        m_SharedData->Release(kMemVertexData);
        // From here on the mesh has no data block. Methods that reach through m_SharedData, which
        // includes most accessors below, must not be called any more.
        m_SharedData = nullptr;
    }
    if (m_SortKey != 0)
    {
        // A sort key of 0 means that none was allocated. Resetting it keeps a repeated cleanup
        // from freeing a slot that may already belong to another mesh.
        s_MeshKeyPool.Get().slots.FreeIndex(m_SortKey);
        m_SortKey = 0;
    }
    Super::CleanupBeforeDestroy();
}

void Mesh::OnAfterLoadThreaded()
{
    m_CollisionData.Prebake(*this, uint32_t(m_MeshUsageFlags));
}

void Mesh::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    FinishLoading();
    // A mesh that is loaded again keeps the key it already has; allocating anew would leak the old
    // slot.
    if (m_SortKey == 0)
        m_SortKey = s_MeshKeyPool.Get().slots.AllocateIndex();
}

void Mesh::FinishLoading()
{
    // The order matters: formats the device cannot read are converted before the upload, and the
    // stored copies are dropped after it, since the upload reads them.
    DropSkinningCaches();
    AdjustChannelFormatsForDevice();
    UploadToGfxDevice();
    // Readable meshes keep their data for the getters, and skinned ones keep it because the bone
    // weight forms and bone bounds are computed from it later.
    if (m_IsReadable || HasBoneWeights())
        return;
    // The block may still be held by another mesh or by the device. Freeing the arrays in place
    // would take the data away from that holder, so this mesh first gets a block of its own.
    UnshareMeshData();
    if (!m_KeepVertices)
        m_SharedData->vertexData.Deallocate();
    if (!m_KeepIndices)
        m_SharedData->indexBuffer.clear_dealloc();
}

// Shared data and changes

void Mesh::UnshareMeshData()
{
    // A count of 1 means this mesh is the only holder and may write in place. Otherwise the mesh
    // moves to a copy, so references and pointers into the block taken before this call no longer
    // refer to this mesh's data; fetch them afterwards.
    if (m_SharedData->GetRefCount() == 1)
        return;
    SharedMeshData* copy =
        TAVIX_NEW(SharedMeshData, kMemVertexData)(*m_SharedData, GetMemoryLabel());
    // The old block is released only after the copy is made, because the other holder could let go
    // in the meantime and leave this mesh with the last reference.
    m_SharedData->Release(kMemVertexData);
    m_SharedData = copy;
}

SharedMeshData* Mesh::AcquireSharedMeshData()
{
    // The caller owns the added reference and must release it. While it is held, the next
    // UnshareMeshData sees a count above 1 and copies, so the holder keeps reading unchanged data.
    m_SharedData->AddRef();
    return m_SharedData;
}

void Mesh::SetChannelsDirty(uint32_t channelMask, bool indicesChanged)
{
    // The marks accumulate over several edits until UploadToGfxDevice clears them; a call with
    // mask 0 leaves an earlier vertex mark standing.
    m_VerticesDirty |= channelMask != 0;
    m_IndicesDirty |= indicesChanged;
    // Collision data and bone boxes depend on where the surface is. Changes to other channels,
    // such as UVs, leave both valid and avoid rebuilding them.
    if ((channelMask & kPositionBit) != 0 || indicesChanged)
    {
        m_CollisionData.MarkChanged();
        m_CachedBonesAABB.clear_dealloc();
    }
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::NotifyObjectUsers(const MessageIdentifier& message)
{
    MessageData data;
    data.SetData(static_cast<Object*>(this), ClassID(Mesh));
    m_ObjectUsers.ForEach([&](Object* user) { SendMessageToObject(*user, message, data); });
}

void Mesh::NotifyBoundsChanged()
{
    // Bounds changes go to two separate lists: object users get a message, render users a direct
    // notification.
    NotifyObjectUsers(kOnDidModifyMeshBounds);
    m_RenderUsers.Notify(kMeshUserBoundsChanged);
}

void Mesh::DropSkinningCaches()
{
    m_CachedBonesAABB.clear_dealloc();
    // The derived arrays live in the shared block, so they are cleared in a private copy. The test
    // avoids copying a shared block when there is nothing to clear.
    if (!m_SharedData->skin2.empty() || !m_SharedData->skin1.empty())
    {
        UnshareMeshData();
        m_SharedData->skin2.clear_dealloc();
        m_SharedData->skin1.clear_dealloc();
    }
    ReleaseBoneBuffers();
    // -1 means not scanned yet: the next BoneIndicesInRange call walks the weights again.
    m_MaxBoneIndex = -1;
}

// Skin data

const void* SharedMeshData::GetBoneWeights(int bonesPerVertex)
{
    // Returns the weights in the form for 4, 2 or 1 bones per vertex, or null for other counts and
    // for a mesh without skin. The reduced forms are built on first request and kept in the block,
    // so the returned pointer lasts until DropSkinningCaches or a change of the skin.
    if (skin.empty())
        return nullptr;
    switch (bonesPerVertex)
    {
        case 4:
            return skin.data();
        case 2:
            if (skin2.empty())
            {
                skin2.resize_uninitialized(skin.size());
                for (size_t v = 0; v < skin.size(); ++v)
                {
                    const BoneInfluence& from = skin[v];
                    BoneInfluence2& to = skin2[v];
                    // The first two influences are taken in stored order, without sorting, and
                    // rescaled to sum to 1: weights 0.6 and 0.2 have the sum 0.8 and become 0.75
                    // and 0.25. Without the rescale the skinned vertex would shrink towards the
                    // origin.
                    const float sum = from.weight[0] + from.weight[1];
                    // A vertex whose first two weights are 0 would divide by 0.
                    if (sum > 0.0f)
                    {
                        const float scale = 1.0f / sum;
                        to.weight[0] = from.weight[0] * scale;
                        to.weight[1] = from.weight[1] * scale;
                    }
                    else
                    {
                        // Such a vertex follows its first bone completely, so its weights still
                        // sum to 1.
                        to.weight[0] = 1.0f;
                        to.weight[1] = 0.0f;
                    }
                    to.index[0] = from.boneIndex[0];
                    to.index[1] = from.boneIndex[1];
                }
            }
            return skin2.data();
        case 1:
            if (skin1.empty())
            {
                skin1.resize_uninitialized(skin.size());
                // With one bone per vertex the weight is implied to be 1, so the index alone is
                // stored.
                for (size_t v = 0; v < skin.size(); ++v)
                    skin1[v] = skin[v].boneIndex[0];
            }
            return skin1.data();
        default:
            return nullptr;
    }
}

const void* Mesh::GetBoneWeights(int bonesPerVertex)
{
    return m_SharedData->GetBoneWeights(bonesPerVertex);
}

void Mesh::SetBoneWeights(const BoneInfluence* weights, uint32_t count)
{
    // A count of 0 is accepted and removes the skin. Any other count must match the vertices,
    // because the weights are read by vertex index.
    if (count != 0 && count != GetVertexCount())
    {
        ReportChannelOutOfBounds("boneWeights");
        return;
    }
    UnshareMeshData();
    m_SharedData->skin.assign(weights, weights + count);
    // Runs after the assignment so that the reduced weights, the bone boxes, the bone buffers and
    // the largest bone index are all derived again from the new weights.
    DropSkinningCaches();
    m_VerticesDirty = true;
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::SetBindposes(const Matrix4x4f* poses, uint32_t count)
{
    UnshareMeshData();
    m_SharedData->bindposes.assign(poses, poses + count);
    // The cached bone boxes are expressed in the space of the old bind poses. They are recognised
    // as current by their number alone, so replacing poses one for one would otherwise go
    // unnoticed.
    DropSkinningCaches();
    NotifyObjectUsers(kOnDidModifyMesh);
}

VertexBuffer* Mesh::GetBoneWeightsBuffer(int bonesPerVertex)
{
    const void* form = GetBoneWeights(bonesPerVertex);
    if (form == nullptr)
        return nullptr;
    MeshBuffers buffers;
    // Has to come before the cached buffer is looked up: this call may upload pending changes, and
    // an upload releases the bone buffers. A pointer read earlier could refer to a deleted buffer.
    GetMeshBuffers(buffers, GetChannelMask(), nullptr, 0);
    if (buffers.indexBuffer == nullptr || !IsGfxDevice())
        return nullptr;
    // Slot 0 holds the four-bone form, slot 1 the two-bone form and slot 2 the one-bone form. The
    // reference lets the creation below fill the slot in place.
    VertexBuffer*& buffer = m_BoneBuffers[bonesPerVertex == 4 ? 0 : bonesPerVertex == 2 ? 1 : 2];
    if (buffer != nullptr)
        return buffer;
    // Indexed by bones per vertex minus 1: 4 bytes for a lone index, 16 for two weights with two
    // indices, 32 for four of each. The entry for three bones is not reached, since GetBoneWeights
    // returns null for 3. A mesh of 100 vertices with two bones takes 1600 bytes.
    static const uint32_t kBytesPerVertex[4] = {4, 16, 1, 32};
    const uint32_t bytes =
        bonesPerVertex >= 1 && bonesPerVertex <= 4 ? kBytesPerVertex[bonesPerVertex - 1] : 1;
    GfxDevice& device = GetGfxDevice();
    buffer = device.CreateVertexBuffer();
    device.UpdateVertexBuffer(buffer, 0, 0, uint64_t(bytes) * GetVertexCount(), form, 0);
    return buffer;
}

bool Mesh::BoneIndicesInRange(int boneCount)
{
    // m_MaxBoneIndex has three states: -2 for a negative index found, -1 for not scanned, and 0 or
    // more for the largest index. The scan thus runs once per skin, whatever bone counts are asked
    // about.
    if (m_MaxBoneIndex == -2)
        return false;
    if (m_MaxBoneIndex == -1)
    {
        // Set to the failed state up front, so the early return on a negative index leaves the
        // right answer cached.
        m_MaxBoneIndex = -2;
        int32_t largest = 0;
        for (const BoneInfluence& influence : m_SharedData->skin)
            for (int32_t index : influence.boneIndex)
            {
                if (index < 0)
                    return false;
                largest = std::max(largest, index);
            }
        m_MaxBoneIndex = largest;
    }
    // With a largest index of 3 the mesh needs at least 4 bones: 3 < 4 passes, 3 < 3 does not. A
    // mesh without skin has 0 here and passes for any count above 0.
    return m_MaxBoneIndex < boneCount;
}

const dynamic_array<MinMaxAABB>& Mesh::GetCachedBonesBounds()
{
    const dynamic_array<Matrix4x4f>& poses = m_SharedData->bindposes;
    const size_t bones = poses.size();
    // One box per bind pose means the cache is current; invalidation works by emptying the array.
    // A mesh without bind poses returns its empty array here.
    if (m_CachedBonesAABB.size() == bones)
        return m_CachedBonesAABB;
    // ComputeBoneBounds indexes poses and boxes by bone without checking, so the indices have to
    // be verified first.
    if (BoneIndicesInRange(int(bones)))
    {
        m_CachedBonesAABB.resize_uninitialized(bones);
        // The computation only grows boxes, so each has to start out empty. A bone that no vertex
        // follows keeps this initial state.
        for (MinMaxAABB& box : m_CachedBonesAABB)
            box.Init();
        const VertexData& data = m_SharedData->vertexData;
        ComputeBoneBounds(
            poses.data(), RawChannel<Vector3f>(data, kShaderChannelVertex),
            m_SharedData->skin.data(),
            std::min<uint32_t>(data.GetVertexCount(), uint32_t(m_SharedData->skin.size())),
            m_Shapes, m_CachedBonesAABB.data());
    }
    else
    {
        ErrorStringObject("Bone influences index is not within the number of bones.",
                          GetInstanceID());
        // The empty array tells the caller that there are no bounds. Its size still differs from
        // the bone count, so each further call reports the error again, though the weights are not
        // rescanned.
        m_CachedBonesAABB.clear_dealloc();
    }
    return m_CachedBonesAABB;
}

void ComputeBoneBounds(const Matrix4x4f* bindPoses, const StrideIterator<Vector3f>& positions,
                       const BoneInfluence* weights, uint32_t vertexCount,
                       const BlendShapeData& shapes, MinMaxAABB* boneBounds)
{
    // Grows the box of each bone, in that bone's own space, by the vertices that follow it. The
    // caller supplies initialised boxes, one per bind pose, and bone indices already known to be
    // in range. Without positions or weights the boxes stay as they were.
    if (positions.IsNull() || weights == nullptr)
        return;
    if (shapes.vertices.empty())
    {
        for (uint32_t v = 0; v < vertexCount; ++v)
            for (int j = 0; j < 4; ++j)
                if (weights[v].weight[j] > 0.0f)
                {
                    const int32_t bone = weights[v].boneIndex[j];
                    boneBounds[bone].Encapsulate(bindPoses[bone].MultiplyPoint3(positions[v]));
                }
        return;
    }
    // Each vertex's low and high corners over its shapes; on the stack while small.
    const size_t bytes = size_t(vertexCount) * sizeof(Vector3f) * 2;
    alignas(16) uint8_t local[2000];
    // Each vertex needs two corners of 12 bytes. 82 vertices take 1968 bytes, and with the margin
    // of 15 stay below 2000 on the stack; 83 take 1992, reach 2007 and go to the heap.
    void* block = bytes + 15 >= sizeof(local) ? TAVIX_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16)
                                              : static_cast<void*>(local);
    Vector3f* lo = static_cast<Vector3f*>(block);
    Vector3f* hi = lo + vertexCount;
    for (uint32_t v = 0; v < vertexCount; ++v)
        lo[v] = hi[v] = positions[v];
    for (const BlendShapeVertex& shape : shapes.vertices)
    {
        // A shape may name a vertex beyond the range being processed, for example when there are
        // fewer weights than vertices; writing its corner would run past the block.
        if (shape.index >= vertexCount)
            continue;
        const Vector3f p = positions[shape.index] + shape.vertex;
        lo[shape.index] = Min(lo[shape.index], p);
        hi[shape.index] = Max(hi[shape.index], p);
    }
    for (uint32_t v = 0; v < vertexCount; ++v)
        for (int j = 0; j < 4; ++j)
            if (weights[v].weight[j] > 0.0f)
            {
                const int32_t bone = weights[v].boneIndex[j];
                boneBounds[bone].Encapsulate(bindPoses[bone].MultiplyPoint3(lo[v]));
                boneBounds[bone].Encapsulate(bindPoses[bone].MultiplyPoint3(hi[v]));
            }
    // Only a heap block is freed; the small case used the local array.
    if (block != local)
        TAVIX_FREE(kMemTempAlloc, block);
}

void Mesh::ReleaseBoneBuffers()
{
    for (VertexBuffer*& buffer : m_BoneBuffers)
    {
        // Without a device there is nothing to delete the buffer with, but the pointer is cleared
        // all the same so that it cannot be used later.
        if (buffer != nullptr && IsGfxDevice())
            GetGfxDevice().DeleteVertexBuffer(buffer);
        buffer = nullptr;
    }
}

// Layout

void Mesh::ResizeVertices(uint32_t vertexCount, uint32_t channelMask)
{
    ResizeVertices(vertexCount, channelMask, 0, kDefaultChannelFormats);
}

void Mesh::ResizeVertices(uint32_t vertexCount, uint32_t channelMask, uint32_t forcedChannels,
                          const ChannelFormatDimension* formats)
{
    // With nothing to change the data is neither unshared nor marked dirty. Forced channels rule
    // this shortcut out, since their format may change while count and mask stay the same.
    if (vertexCount == GetVertexCount() && channelMask == GetChannelMask() && forcedChannels == 0)
        return;
    UnshareMeshData();
    uint32_t current = GetChannelMask();
    // Packed colours that are about to become another format return to the stored order first,
    // because the mark for the device's order applies to packed colours alone.
    if ((forcedChannels & current & kColorBit) != 0 &&
        formats[kShaderChannelColor].format != kChannelFormatColor)
        ConvertColorsToStoredOrder(true);
    // Channels to add are those wanted and not present, plus the forced ones; channels to remove
    // are those present and not wanted. With current mask 0011 and wanted mask 0101, 0100 is added
    // and 0010 removed.
    m_SharedData->vertexData.Resize(vertexCount, forcedChannels | (channelMask & ~current),
                                    current & ~channelMask, GetStreamsLayout(), formats);
    dynamic_array<BoneInfluence>& skin = m_SharedData->skin;
    if (!skin.empty())
    {
        size_t old = skin.size();
        // The weights are matched to vertices by index, so they follow the vertex count. Added
        // entries are zeroed: they have weight 0 on bone 0 until real weights are set.
        skin.resize_uninitialized(vertexCount);
        if (vertexCount > old)
            std::memset(static_cast<void*>(skin.data() + old), 0,
                        (vertexCount - old) * sizeof(BoneInfluence));
    }
    // Users are not notified here; that is left to the caller, which usually still has data to
    // write into the new layout.
    m_VerticesDirty = true;
}

VertexStreamsLayout Mesh::GetStreamsLayout() const
{
    // Skinned and blend-shape meshes use one fixed division of channels into streams, whatever
    // their present one is.
    if (HasBoneWeights() || !m_Shapes.channels.empty())
        return kVertexStreamsSkinned;
    VertexStreamsLayout layout = m_SharedData->vertexData.GetStreamChannelMasks();
    // Stream 0 takes each channel that no other stream claims, so a newly added channel always has
    // a place. If stream 1 holds mask 06 (hex) and streams 2 and 3 are empty, stream 0 gets F9.
    layout.channelMasks[0] =
        0xFF & ~(layout.channelMasks[1] | layout.channelMasks[2] | layout.channelMasks[3]);
    return layout;
}

void Mesh::SetChannelFormat(int channel, int format, int dimension)
{
    // Works on the block as it is, so the caller must have unshared it. The setters that use it do
    // so in their first lines.
    VertexData& data = m_SharedData->vertexData;
    ChannelFormatDimension formats[kShaderChannelCount];
    // Starting from the present formats keeps the other channels as they are while the one channel
    // is rebuilt.
    GetChannelFormats(data.GetChannels(), formats);
    formats[channel] = {uint8_t(format), uint8_t(dimension)};
    data.Resize(data.GetVertexCount(), 1u << channel, 0, GetStreamsLayout(), formats);
}

void Mesh::RemoveChannel(int channel)
{
    VertexData& data = m_SharedData->vertexData;
    data.Resize(data.GetVertexCount(), 0, 1u << channel, GetStreamsLayout(),
                kDefaultChannelFormats);
}

// Vertex channels

uint32_t Mesh::GetLargestIndex() const
{
    // Looks at the stored indices of all sub-meshes together, without any base vertex. An empty
    // buffer also gives 0, so the result alone does not tell whether index 0 is used.
    const dynamic_array<uint8_t>& buffer = m_SharedData->indexBuffer;
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(buffer.data());
    uint32_t largest = 0;
    for (size_t i = 0, count = buffer.size() / 2; i < count; ++i)
        largest = std::max<uint32_t>(largest, indices[i]);
    return largest;
}

void Mesh::SetVertices(const Vector3f* vertices, uint32_t count)
{
    TAVIX_FAIL_IF_OBJECT(
        count > kMaxMeshVertices,
        "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.",
        GetInstanceID());
    // A shorter array is refused when an index would point past its end: with a largest index of
    // 9, 10 vertices pass and 9 do not. The total index count is tested as well, because an empty
    // index buffer reports 0 as its largest index and would block setting 0 vertices.
    TAVIX_FAIL_IF_OBJECT(count < GetVertexCount() && GetTotalIndexCount() != 0 &&
                             GetLargestIndex() >= count,
                         "Mesh.vertices is too small. The supplied vertex array has less "
                         "vertices than are referenced by the triangles array.",
                         GetInstanceID());
    UnshareMeshData();
    const uint32_t old = GetVertexCount();
    if (count != old)
    {
        // The mask is read before the resize, so that it names the channels that held data. Their
        // new tail gets default values; without this the added vertices would carry unset normals,
        // colours or UVs.
        uint32_t mask = GetChannelMask();
        ResizeVertices(count, mask | kPositionBit);
        uint32_t others = mask & ~kPositionBit;
        if (count > old && old != 0 && others != 0)
            m_SharedData->vertexData.FillChannelDefaults(old, count - old, others);
    }
    VertexData& data = m_SharedData->vertexData;
    // The position channel may have another format after loading. It is brought to the default
    // format even when the count is unchanged, because the copy below writes plain Vector3f bytes.
    data.Resize(data.GetVertexCount(), kPositionBit, 0, GetStreamsLayout(), kDefaultChannelFormats);
    if (vertices != nullptr)
        CopyIntoChannel(data, kShaderChannelVertex, vertices, sizeof(Vector3f),
                        std::min(data.GetVertexCount(), count));
    SetChannelsDirty(kPositionBit, false);
    // When the count stays the same the boxes are left alone, so a caller that moves vertices each
    // frame does not pay for a full pass and updates the bounds itself with RecalculateBounds or
    // SetBounds.
    if (count != old)
        RecalculateBounds();
}

namespace
{
void ReportChannelOutOfBounds(const char* name)
{
    ErrorString(FormatString("Mesh.%s is out of bounds. The supplied array needs to be the same "
                             "size as the Mesh.vertices array.",
                             name)
                    .c_str());
}
}  // namespace

void Mesh::SetFloatChannel(int channel, int dimension, const float* values, uint32_t count,
                           const char* name)
{
    // Shared path for normals and tangents. A count of 0 or a null array removes the channel; a
    // count other than the vertex count is reported and leaves the old channel in place.
    UnshareMeshData();
    if (count != 0 && values != nullptr)
    {
        if (count != GetVertexCount())
        {
            ReportChannelOutOfBounds(name);
            return;
        }
        // The format comes before the copy: it creates the channel if it is missing and makes its
        // elements as wide as the source's.
        SetChannelFormat(channel, kChannelFormatFloat, dimension);
        CopyIntoChannel(m_SharedData->vertexData, channel, values,
                        sizeof(float) * size_t(dimension), count);
    }
    else
        RemoveChannel(channel);
    m_VerticesDirty = true;
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::SetNormals(const Vector3f* normals, uint32_t count)
{
    SetFloatChannel(kShaderChannelNormal, 3, normals != nullptr ? &normals->x : nullptr, count,
                    "normals");
}

void Mesh::SetTangents(const Vector4f* tangents, uint32_t count)
{
    SetFloatChannel(kShaderChannelTangent, 4, tangents != nullptr ? &tangents->x : nullptr, count,
                    "tangents");
}

void Mesh::SetUV(int set, const float* uvs, int dimension, uint32_t count)
{
    // Sets 0 to 3 with 1 to 4 components are accepted; anything else is ignored without a message.
    if (set < 0 || set > 3 || dimension <= 0 || dimension > 4)
        return;
    UnshareMeshData();
    const int channel = kShaderChannelTexCoord0 + set;
    if (count != 0 && uvs != nullptr)
    {
        if (count != GetVertexCount())
        {
            ReportChannelOutOfBounds(set == 1 ? "uv2" : "uv");
            return;
        }
        SetChannelFormat(channel, kChannelFormatFloat, dimension);
        CopyIntoChannel(m_SharedData->vertexData, channel, uvs, sizeof(float) * size_t(dimension),
                        count);
    }
    else
        RemoveChannel(channel);
    // The mask has no position bit, so collision data and bone boxes survive a UV change.
    SetChannelsDirty(1u << channel, false);
}

void Mesh::SetUVChannel(int set, const Vector2f* uvs, uint32_t count)
{
    SetUV(set, uvs != nullptr ? &uvs->x : nullptr, 2, count);
}

void Mesh::SetColors32(const ColorRGBA32* colors, uint32_t count)
{
    UnshareMeshData();
    if (count != 0 && colors != nullptr)
    {
        if (count != GetVertexCount())
        {
            ReportChannelOutOfBounds("colors");
            return;
        }
        SetChannelFormat(kShaderChannelColor, kChannelFormatColor, 4);
        // The mark is set straight to what the device wants. No bytes are rearranged, as
        // ConvertColorsToDeviceOrder below explains.
        m_ColorsConverted = GetGraphicsCaps().needsSwappedVertexColors;
        CopyIntoChannel(m_SharedData->vertexData, kShaderChannelColor, colors, sizeof(ColorRGBA32),
                        count);
    }
    else
    {
        RemoveChannel(kShaderChannelColor);
        m_ColorsConverted = false;
    }
    m_VerticesDirty = true;
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::SetColors(const ColorRGBA* colors, uint32_t count)
{
    UnshareMeshData();
    if (count != 0 && colors != nullptr && count != GetVertexCount())
    {
        ReportChannelOutOfBounds("colors");
        return;
    }
    if (count == 0 || colors == nullptr)
        RemoveChannel(kShaderChannelColor);
    else
    {
        // Float colours keep their full range and precision, at 16 bytes a vertex instead of 4.
        // The byte-order mark does not apply to them and is cleared below.
        SetChannelFormat(kShaderChannelColor, kChannelFormatFloat, 4);
        CopyIntoChannel(m_SharedData->vertexData, kShaderChannelColor, colors, sizeof(ColorRGBA),
                        count);
    }
    m_ColorsConverted = false;
    m_VerticesDirty = true;
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::GetColors32(ColorRGBA32* colors) const
{
    const VertexData& data = m_SharedData->vertexData;
    const ChannelInfo& info = data.GetChannel(kShaderChannelColor);
    // Packed colours are copied byte for byte, vertex by vertex, since other channels may lie
    // between them in the stream. Other formats go through the converting copy. The caller's array
    // needs one entry per vertex.
    if (info.IsValid() && info.format == kChannelFormatColor && data.GetDataPtr() != nullptr)
    {
        const VertexStream& stream = data.GetStream(info.stream);
        const uint8_t* at = data.GetDataPtr() + stream.offset + info.offset;
        for (uint32_t v = 0; v < data.GetVertexCount(); ++v, at += stream.stride)
            std::memcpy(&colors[v], at, sizeof(ColorRGBA32));
        return;
    }
    CopyChannelInto(data, kShaderChannelColor, colors, kChannelFormatColor, 4);
}

void Mesh::GetColors(ColorRGBA* colors) const
{
    const VertexData& data = m_SharedData->vertexData;
    const ChannelInfo& info = data.GetChannel(kShaderChannelColor);
    // Packed colours are expanded by hand below, mapping 0..255 to 0..1: a byte of 51 gives 0.2.
    // Other formats are converted by the channel copy.
    if (!(info.IsValid() && info.format == kChannelFormatColor))
    {
        CopyChannelInto(data, kShaderChannelColor, colors, kChannelFormatFloat, 4);
        return;
    }
    if (data.GetDataPtr() == nullptr)
        return;
    const VertexStream& stream = data.GetStream(info.stream);
    const uint8_t* at = data.GetDataPtr() + stream.offset + info.offset;
    for (uint32_t v = 0; v < data.GetVertexCount(); ++v, at += stream.stride)
        colors[v] = ColorRGBA(at[0] / 255.0f, at[1] / 255.0f, at[2] / 255.0f, at[3] / 255.0f);
}

void Mesh::ExtractVertexArray(Vector3f* vertices) const
{
    CopyChannelInto(m_SharedData->vertexData, kShaderChannelVertex, vertices, kChannelFormatFloat,
                    3);
}

void Mesh::CopyUVChannelAsFloats(int set, float* destination, int dimension) const
{
    CopyChannelInto(m_SharedData->vertexData, kShaderChannelTexCoord0 + set, destination,
                    kChannelFormatFloat, dimension);
}

// Indices and sub-meshes

namespace
{
// The sub-mesh's indices as far as they lie inside the buffer (a mesh that
// dropped its indices after upload keeps its sub-mesh ranges).
const uint16_t* SubMeshIndices(const dynamic_array<uint8_t>& buffer, const SubMesh& subMesh,
                               uint32_t& count)
{
    // The start is clamped to the buffer and rounded down to a whole index, and the count is cut
    // to what remains. A sub-mesh at byte 12 with 6 indices in an 18-byte buffer yields 3, and an
    // emptied buffer yields 0.
    size_t first = std::min<size_t>(subMesh.firstByte, buffer.size()) & ~size_t(1);
    count = uint32_t(std::min<size_t>(subMesh.indexCount, (buffer.size() - first) / 2));
    return reinterpret_cast<const uint16_t*>(buffer.data() + first);
}
}  // namespace

bool Mesh::SetIndices(const void* indices, uint32_t count, uint32_t subMesh, int topology,
                      uint32_t flags)
{
    // Argument checks come before any change to the indices, so a refused call leaves the sub-mesh
    // as it was. Each refusal is reported and returns false.
    UnshareMeshData();
    const bool trusted = (flags & kMeshIndicesTrusted) != 0;
    TAVIX_FAIL_IF_OBJECT(indices == nullptr && count != 0 && !trusted,
                         "failed setting triangles. triangles is NULL", GetInstanceID(), false);
    TAVIX_FAIL_IF_OBJECT(subMesh >= m_SubMeshes.size(),
                         "Failed setting triangles. Submesh index is out of bounds.",
                         GetInstanceID(), false);
    TAVIX_FAIL_IF_OBJECT(topology == kPrimitiveTriangles && count % 3 != 0,
                         "Failed setting triangles. The number of supplied triangle indices "
                         "must be a multiple of 3.",
                         GetInstanceID(), false);
    // Each index is compared with the vertex count, so vertices must be set before the triangles
    // that use them. kMeshIndicesTrusted skips this pass over the data.
    if (!trusted)
    {
        const uint32_t vertexCount = GetVertexCount();
        bool outside = false;
        if ((flags & kMeshIndices16Bit) != 0)
        {
            const uint16_t* input = static_cast<const uint16_t*>(indices);
            for (uint32_t i = 0; i < count && !outside; ++i)
                outside = input[i] >= vertexCount;
        }
        else
        {
            const uint32_t* input = static_cast<const uint32_t*>(indices);
            for (uint32_t i = 0; i < count && !outside; ++i)
                outside = input[i] >= vertexCount;
        }
        TAVIX_FAIL_IF_OBJECT(outside,
                             FormatString("Failed setting triangles. Some indices are "
                                          "referencing out of bounds vertices. IndexCount: %d, "
                                          "VertexCount: %d",
                                          int(count), int(vertexCount))
                                 .c_str(),
                             GetInstanceID(), false);
    }
    SetIndicesInternal(indices, count, subMesh, topology, flags);
    // The whole-mesh flag saves scanning the indices: sub-mesh 0 simply covers all vertices and
    // takes the mesh's box. The box is copied, so it has to be up to date before this call.
    if ((flags & kMeshIndicesWholeMeshRange) != 0)
    {
        SubMesh& first = m_SubMeshes[0];
        first.firstVertex = 0;
        first.vertexCount = GetVertexCount();
        first.localAABB = m_LocalAABB;
    }
    else
    {
        // The vertex range is found from the indices just stored, which is why it follows
        // SetIndicesInternal. Callers that keep the bounds skip the costlier position pass but
        // still get a correct range.
        UpdateSubMeshVertexRange(subMesh);
        if ((flags & kMeshIndicesKeepBounds) == 0)
        {
            RecalculateSubMeshBounds(subMesh);
            NotifyBoundsChanged();
        }
    }
    if ((flags & kMeshIndicesMarkCollisionStale) != 0)
        m_CollisionData.MarkChanged();
    SetChannelsDirty(0, true);
    return true;
}

void Mesh::SetIndicesInternal(const void* indices, uint32_t count, uint32_t subMesh, int topology,
                              uint32_t flags)
{
    dynamic_array<uint8_t>& buffer = m_SharedData->indexBuffer;
    SubMesh& target = m_SubMeshes[subMesh];
    // Resizes the sub-mesh's slice of the common buffer in place. Start and old length are
    // clamped, because a mesh that dropped its indices keeps ranges that reach past its now empty
    // buffer.
    const size_t at = std::min<size_t>(target.firstByte, buffer.size());
    const size_t old = std::min<size_t>(size_t(target.indexCount) * 2, buffer.size() - at);
    const size_t wanted = size_t(count) * 2;
    const size_t size = buffer.size();
    // Growing moves the indices of later sub-meshes back first, then zeroes the gap. If 12 bytes
    // at offset 0 become 18, whatever began at byte 12 now begins at byte 18. Zeroing first would
    // destroy the later indices.
    if (wanted > old)
    {
        buffer.resize_uninitialized(size + wanted - old);
        std::memmove(buffer.data() + at + wanted, buffer.data() + at + old, size - at - old);
        std::memset(buffer.data() + at + old, 0, wanted - old);
    }
    else if (wanted < old)
        buffer.erase(buffer.begin() + at, buffer.begin() + at + (old - wanted));
    target.firstByte = uint32_t(at);
    target.indexCount = count;
    target.topology = topology;
    // Sub-meshes lie back to back, so each later start follows from its predecessor. With counts 6
    // and 3 the second begins at byte 12; after the first grows to 9 it begins at byte 18.
    for (size_t k = subMesh + 1; k < m_SubMeshes.size(); ++k)
        m_SubMeshes[k].firstByte = m_SubMeshes[k - 1].firstByte + 2 * m_SubMeshes[k - 1].indexCount;
    // With kMeshIndicesTrusted the slice is sized but nothing is copied into it, and the given
    // pointer is not read, which is why SetIndices lets it be null in that case.
    if ((flags & kMeshIndicesTrusted) != 0 || count == 0)
        return;
    uint16_t* out = reinterpret_cast<uint16_t*>(buffer.data() + at);
    if ((flags & kMeshIndices16Bit) != 0)
        std::memcpy(out, indices, wanted);
    else
    {
        const uint32_t* input = static_cast<const uint32_t*>(indices);
        // Narrowing to 16 bits loses nothing for indices below the vertex count, as long as that
        // count respects the limit in SetVertices.
        for (uint32_t i = 0; i < count; ++i)
            out[i] = uint16_t(input[i]);
    }
}

void Mesh::UpdateSubMeshVertexRange(uint32_t subMesh)
{
    TAVIX_ASSERT(subMesh < m_SubMeshes.size());
    SubMesh& target = m_SubMeshes[subMesh];
    uint32_t count = 0;
    const uint16_t* indices = SubMeshIndices(m_SharedData->indexBuffer, target, count);
    if (count == 0)
    {
        target.firstVertex = 0;
        target.vertexCount = 0;
        return;
    }
    auto [smallest, largest] = std::minmax_element(indices, indices + count);
    target.firstVertex = *smallest;
    // The range spans from the smallest to the largest index, including unused vertices between
    // them: indices 5, 7 and 9 give first vertex 5 and a count of 5.
    target.vertexCount = uint32_t(*largest) - *smallest + 1;
}

void Mesh::GetTriangles(dynamic_array<uint32_t>& triangles) const
{
    // Cleared once here, because the overload for one sub-mesh appends to what the array already
    // holds.
    triangles.clear();
    for (uint32_t k = 0; k < m_SubMeshes.size(); ++k)
        GetTriangles(triangles, k);
}

void Mesh::GetTriangles(dynamic_array<uint32_t>& triangles, uint32_t subMesh) const
{
    TAVIX_FAIL_IF_OBJECT(subMesh >= m_SubMeshes.size(),
                         "Failed getting triangles. Submesh index is out of bounds.",
                         GetInstanceID());
    const SubMesh& source = m_SubMeshes[subMesh];
    uint32_t count = 0;
    const uint16_t* indices = SubMeshIndices(m_SharedData->indexBuffer, source, count);
    switch (source.topology)
    {
        case kPrimitiveTriangles:
        {
            const size_t start = triangles.size();
            triangles.resize_uninitialized(start + count);
            std::copy(indices, indices + count, triangles.data() + start);
            break;
        }
        // Strips and quads are written out as plain triangles, so callers such as
        // RecalculateNormals can rely on three indices per triangle. Lines and points have no
        // triangles: they are reported and add nothing.
        case kPrimitiveTriangleStrip:
            AppendDestripified(indices, count, triangles);
            break;
        case kPrimitiveQuads:
            triangles.reserve(triangles.size() + count / 4 * 6);
            // A quad 0 1 2 3 becomes 0 1 2 and 0 2 3, split along the same diagonal as in
            // AppendTriangulatedSubMeshes. One to three left-over indices are ignored.
            for (uint32_t q = 0; q + 3 < count; q += 4)
            {
                const uint16_t* quad = indices + q;
                const uint32_t list[6] = {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]};
                for (uint32_t index : list)
                    triangles.push_back(index);
            }
            break;
        default:
            ErrorStringObject("Failed getting triangles. Submesh topology is lines or points.",
                              GetInstanceID());
            break;
    }
}

void Mesh::SetSubMeshCount(uint32_t count, bool recalculateBounds)
{
    UnshareMeshData();
    dynamic_array<uint8_t>& buffer = m_SharedData->indexBuffer;
    const size_t current = m_SubMeshes.size();
    if (count == 0)
    {
        buffer.clear();
        m_SubMeshes.clear();
    }
    else if (count < current)
    {
        // Since the sub-meshes lie in order, cutting the buffer where the first removed one starts
        // drops exactly the removed indices. The clamp covers a buffer that was already emptied.
        buffer.resize_uninitialized(std::min<size_t>(m_SubMeshes[count].firstByte, buffer.size()));
        m_SubMeshes.resize_uninitialized(count);
    }
    else if (count > current)
    {
        SubMesh added;
        added.topology = kPrimitiveTriangles;
        // New sub-meshes are empty and start at the end of the buffer, which keeps the
        // back-to-back order that SetIndicesInternal relies on.
        added.firstByte = uint32_t(buffer.size());
        for (size_t k = current; k < count; ++k)
            m_SubMeshes.push_back(added);
        if (recalculateBounds)
            RecalculateBounds();
    }
}

void Mesh::SetTriangleSubMeshLayout(const uint32_t* indexCounts, uint32_t count)
{
    UnshareMeshData();
    m_SubMeshes.resize_uninitialized(count);
    uint32_t firstByte = 0;
    for (uint32_t k = 0; k < count; ++k)
    {
        // Lays out triangle lists one after the other: counts 6 and 3 give starts at bytes 0 and
        // 12 and a buffer of 18 bytes. Vertex ranges and boxes return to their defaults and have
        // to be set separately, for example with SetSubMeshRangeAndBounds.
        SubMesh laidOut;
        laidOut.topology = kPrimitiveTriangles;
        laidOut.firstByte = firstByte;
        laidOut.indexCount = indexCounts[k];
        m_SubMeshes[k] = laidOut;
        firstByte += 2 * indexCounts[k];
    }
    // Sizes the buffer without filling it. The caller writes the indices, for example through
    // GetSubMeshIndexPointer, before the next upload reads them.
    m_SharedData->indexBuffer.resize_uninitialized(firstByte);
    SetChannelsDirty(0, true);
}

void Mesh::SetSubMeshRangeAndBounds(uint32_t subMesh, uint32_t firstVertex, uint32_t vertexCount,
                                    const AABB& bounds)
{
    TAVIX_ASSERT(subMesh < m_SubMeshes.size());
    SubMesh& target = m_SubMeshes[subMesh];
    target.firstVertex = firstVertex;
    target.vertexCount = vertexCount;
    target.localAABB = bounds;
}

uint16_t* Mesh::GetSubMeshIndexPointer(uint32_t subMesh)
{
    dynamic_array<uint8_t>& buffer = m_SharedData->indexBuffer;
    // Null for an index out of range and for a sub-mesh without bytes in the buffer. Writing
    // through the pointer neither unshares the block nor marks it dirty, so the caller has to see
    // to both. Any resize of the index buffer makes the pointer stale.
    if (buffer.empty() || subMesh >= m_SubMeshes.size() ||
        m_SubMeshes[subMesh].firstByte >= buffer.size())
        return nullptr;
    return reinterpret_cast<uint16_t*>(buffer.data() + m_SubMeshes[subMesh].firstByte);
}

uint32_t Mesh::GetPrimitiveCount() const
{
    // Counts what each topology draws, with quads as two triangles: 5 strip indices give 3, 8 quad
    // indices give 4. The subtractions are guarded because the counts are unsigned, and a strip of
    // 1 index would otherwise wrap round to a huge number.
    uint32_t primitives = 0;
    for (const SubMesh& subMesh : m_SubMeshes)
    {
        const uint32_t n = subMesh.indexCount;
        switch (subMesh.topology)
        {
            case kPrimitiveTriangles:
                primitives += n / 3;
                break;
            case kPrimitiveTriangleStrip:
                primitives += n > 2 ? n - 2 : 0;
                break;
            case kPrimitiveQuads:
                primitives += n / 4 * 2;
                break;
            case kPrimitiveLines:
                primitives += n / 2;
                break;
            case kPrimitiveLineStrip:
                primitives += n > 1 ? n - 1 : 0;
                break;
            case kPrimitivePoints:
                primitives += n;
                break;
            default:
                break;
        }
    }
    return primitives;
}

// Bounds and normals

void Mesh::ComputeBounds(const uint16_t* indices, uint32_t count, bool withBlendShapes,
                         AABB& bounds) const
{
    const VertexData& data = m_SharedData->vertexData;
    const uint32_t vertexCount = data.GetVertexCount();
    StrideIterator<Vector3f> positions = RawChannel<Vector3f>(data, kShaderChannelVertex);
    MinMaxAABB box;
    box.Init();
    // Tells an untouched box from a real one. Without it, a mesh with no usable vertex would hand
    // its initial, inverted extents on as bounds; it gets the zero box instead.
    bool any = false;
    if (!positions.IsNull())
    {
        // Without indices all vertices count, used or not. With indices only the vertices they
        // name are measured, and indices beyond the vertex count are skipped.
        if (indices == nullptr)
        {
            for (uint32_t v = 0; v < vertexCount; ++v)
                box.Encapsulate(positions[v]);
            any = vertexCount != 0;
        }
        else
            for (uint32_t i = 0; i < count; ++i)
                if (indices[i] < vertexCount)
                {
                    box.Encapsulate(positions[indices[i]]);
                    any = true;
                }
        // Each shape offset is added at full strength to its vertex, so the box also holds every
        // shape applied alone.
        if (withBlendShapes)
            for (const BlendShapeVertex& shape : m_Shapes.vertices)
                if (shape.index < vertexCount)
                    box.Encapsulate(positions[shape.index] + shape.vertex);
    }
    bounds = any ? BoxFromMinMax(box) : AABB::zero;
}

void Mesh::RecalculateBounds()
{
    // The mesh's box includes blend shapes, while the sub-mesh boxes cover the undeformed vertices
    // alone. Users are told once, after all boxes are final.
    ComputeBounds(nullptr, 0, true, m_LocalAABB);
    for (uint32_t k = 0; k < m_SubMeshes.size(); ++k)
        RecalculateSubMeshBounds(k);
    NotifyBoundsChanged();
}

void Mesh::SetBounds(const AABB& bounds)
{
    // Sub-mesh boxes keep their values; just the box of the whole mesh is replaced.
    m_LocalAABB = bounds;
    NotifyBoundsChanged();
}

void Mesh::RecalculateSubMeshBounds(uint32_t subMesh)
{
    TAVIX_ASSERT(subMesh < m_SubMeshes.size());
    SubMesh& target = m_SubMeshes[subMesh];
    uint32_t count = 0;
    const uint16_t* indices = SubMeshIndices(m_SharedData->indexBuffer, target, count);
    if (count == 0)
        target.localAABB = AABB::zero;
    else
        ComputeBounds(indices, count, false, target.localAABB);
}

void Mesh::RecalculateNormals()
{
    UnshareMeshData();
    const uint32_t vertexCount = GetVertexCount();
    if (vertexCount != 0)
    {
        VertexData& data = m_SharedData->vertexData;
        // Brings positions and normals to their default formats, adding normals if they are
        // missing, because RawChannel gives a null iterator for anything but floats. The iterators
        // are made after this, as a resize can move the data.
        data.Resize(vertexCount, kPositionBit | kNormalBit, 0, GetStreamsLayout(),
                    kDefaultChannelFormats);
        dynamic_array<uint32_t> triangles(kMemTempAlloc);
        GetTriangles(triangles);
        CalculateNormalsFromTriangles(RawChannel<Vector3f>(data, kShaderChannelVertex),
                                      triangles.data(), vertexCount, uint32_t(triangles.size() / 3),
                                      RawChannel<Vector3f>(data, kShaderChannelNormal));
    }
    m_VerticesDirty = true;
    NotifyObjectUsers(kOnDidModifyMesh);
}

// Whole mesh

void Mesh::Clear(bool keepVertexLayout)
{
    UnshareMeshData();
    // Remembered now because the vertex data may be swapped for an empty one below, and the final
    // SetChannelsDirty still has to name the channels that were lost.
    const uint32_t before = GetChannelMask();
    m_SubMeshes.clear();
    m_SubMeshes.push_back(SubMesh());
    m_Shapes.Clear();
    m_SharedData->indexBuffer.clear();
    if (GetVertexCount() != 0)
    {
        // Keeping the layout leaves the channels in place with 0 vertices, ready to be refilled in
        // the same form; otherwise channels and memory both go.
        if (keepVertexLayout)
            ResizeVertices(0, before);
        else
        {
            VertexData empty;
            m_SharedData->vertexData.Swap(empty);
            m_VerticesDirty = true;
        }
    }
    m_SharedData->skin.clear_dealloc();
    m_ColorsConverted = false;
    DropSkinningCaches();
    SetChannelsDirty(before, true);
}

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    // The source may share this mesh's block, or be this mesh. Unsharing before the references are
    // taken keeps the writes below from reaching another holder.
    UnshareMeshData();
    const VertexData& from = source.m_SharedData->vertexData;
    VertexData& to = m_SharedData->vertexData;
    const uint32_t mask = from.GetChannelMask();
    const uint32_t count = from.GetVertexCount();
    // The target takes over the source's channels, formats and streams, and loses channels the
    // source lacks. In place the layout is already right, and the loops below read and write the
    // same element in turn.
    if (&source != this)
    {
        ChannelFormatDimension formats[kShaderChannelCount];
        GetChannelFormats(from.GetChannels(), formats);
        to.Resize(count, mask, to.GetChannelMask() & ~mask, from.GetStreamChannelMasks(), formats);
    }

    StrideIterator<Vector3f> fromPositions = RawChannel<Vector3f>(from, kShaderChannelVertex);
    StrideIterator<Vector3f> toPositions = RawChannel<Vector3f>(to, kShaderChannelVertex);
    if (!fromPositions.IsNull() && !toPositions.IsNull())
        for (uint32_t v = 0; v < count; ++v)
            toPositions[v] = matrix.MultiplyPoint3(fromPositions[v]);

    StrideIterator<Vector3f> fromNormals = RawChannel<Vector3f>(from, kShaderChannelNormal);
    StrideIterator<Vector3f> toNormals = RawChannel<Vector3f>(to, kShaderChannelNormal);
    if (!fromNormals.IsNull() && !toNormals.IsNull())
    {
        // Normals take the inverse transpose so that they stay perpendicular to the surface under
        // uneven scaling: with a scale of 2 along x, normal (1, 1, 0) turns to (0.5, 1, 0) before
        // it is normalized.
        Matrix3x3f normalMatrix(matrix);
        normalMatrix.InvertTranspose();
        for (uint32_t v = 0; v < count; ++v)
            toNormals[v] = NormalizeOrZero(normalMatrix.MultiplyVector3(fromNormals[v]));
    }

    StrideIterator<Vector4f> fromTangents = RawChannel<Vector4f>(from, kShaderChannelTangent);
    StrideIterator<Vector4f> toTangents = RawChannel<Vector4f>(to, kShaderChannelTangent);
    if (!fromTangents.IsNull() && !toTangents.IsNull())
    {
        // Tangents lie in the surface and so use the matrix itself. Their w component is not a
        // direction and is carried over unchanged.
        Matrix3x3f tangentMatrix(matrix);
        for (uint32_t v = 0; v < count; ++v)
        {
            const Vector4f tangent = fromTangents[v];
            Vector3f xyz = NormalizeOrZero(
                tangentMatrix.MultiplyVector3(Vector3f(tangent.x, tangent.y, tangent.z)));
            toTangents[v] = Vector4f(xyz.x, xyz.y, xyz.z, tangent.w);
        }
    }

    if (source.m_SharedData != m_SharedData)
    {
        m_SharedData->indexBuffer = source.m_SharedData->indexBuffer;
        m_SharedData->skin = source.m_SharedData->skin;
    }
    if (&source != this)
    {
        m_SubMeshes = source.m_SubMeshes;
        // Colours and UVs do not depend on the matrix and are copied as they are; positions,
        // normals and tangents were written by the loops above.
        CopyVertexChannels(count, mask & (kColorBit | kTexCoordBits), from, to);
    }
    m_ColorsConverted = source.m_ColorsConverted;
    m_LocalAABB = source.m_LocalAABB;
    m_CollisionData.MarkChanged();
    SetChannelsDirty(mask, true);
    DropSkinningCaches();
}

// Device buffers

void Mesh::UploadToGfxDevice()
{
    if (!m_VerticesDirty && !m_IndicesDirty)
        return;
    // The marks stay set, so the buffers are made by a later call once there is a device.
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // The extra reference keeps the block alive and unchanged for the device, which gets it back
    // through ReleaseSharedData below. An edit made while the device still holds it goes to a
    // copy.
    SharedMeshData* shared = AcquireSharedMeshData();
    if (m_VerticesDirty)
    {
        const VertexData& data = shared->vertexData;
        const uint32_t vertexCount = data.GetVertexCount();
        // The bone buffers were sized and filled for the old vertices, so they go together with
        // them.
        ReleaseBoneBuffers();
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            const VertexStream& stream = data.GetStream(s);
            VertexStreamSource& target = m_VertexStreams[s];
            if (stream.channelMask != 0 && vertexCount > 0)
            {
                if (target.buffer == nullptr)
                    target.buffer = device.CreateVertexBuffer();
                device.UpdateVertexBuffer(
                    target.buffer, m_BufferUsage, m_BufferMode,
                    uint64_t(vertexCount) * stream.stride,
                    data.GetDataPtr() != nullptr ? data.GetDataPtr() + stream.offset : nullptr, 1);
                device.SetVertexBufferName(target.buffer, GetName());
                target.stride = stream.stride;
            }
            else
            {
                if (target.buffer != nullptr)
                    device.DeleteVertexBuffer(target.buffer);
                target.buffer = nullptr;
                target.stride = 0;
            }
        }
        m_VertexFormat = GetMeshVertexFormatManager().GetFormat(data.GetChannels());
    }
    if (m_IndicesDirty)
    {
        const dynamic_array<uint8_t>& buffer = shared->indexBuffer;
        const uint32_t count = uint32_t(buffer.size() / 2);
        if (count < 1)
        {
            if (m_IndexBuffer != nullptr)
                device.DeleteIndexBuffer(m_IndexBuffer);
            m_IndexBuffer = nullptr;
        }
        else
        {
            if (m_IndexBuffer == nullptr)
                m_IndexBuffer = device.CreateIndexBuffer();
            // One strip or quad sub-mesh is enough to need the longer buffer. The triangle
            // versions are added behind the stored indices in a temporary copy, so the mesh's own
            // index data and its byte offsets stay unchanged.
            bool triangulate = std::any_of(m_SubMeshes.begin(), m_SubMeshes.end(),
                                           [](const SubMesh& s) {
                                               return s.topology == kPrimitiveTriangleStrip ||
                                                      s.topology == kPrimitiveQuads;
                                           });
            if (triangulate)
            {
                dynamic_array<uint16_t> indices(kMemTempAlloc);
                const uint16_t* stored = reinterpret_cast<const uint16_t*>(buffer.data());
                indices.assign(stored, stored + count);
                AppendTriangulatedSubMeshes(m_SubMeshes, indices);
                device.UpdateIndexBuffer(m_IndexBuffer, m_BufferUsage, m_BufferMode,
                                         uint64_t(indices.size()) * 2, indices.data(), 0);
            }
            else
                device.UpdateIndexBuffer(m_IndexBuffer, m_BufferUsage, m_BufferMode,
                                         uint64_t(count) * 2, buffer.data(), 1);
            device.SetIndexBufferName(m_IndexBuffer, GetName());
        }
    }
    device.ReleaseSharedData(shared);
    m_VerticesDirty = false;
    m_IndicesDirty = false;
    ReleaseBoneBuffers();
}

void Mesh::AppendTriangulatedSubMeshes(dynamic_array<SubMesh>& subMeshes,
                                       dynamic_array<uint16_t>& indices)
{
    // Remembers where the stored indices end. The array grows during the loop, and clamping to its
    // new size would let a range run into triangles added for an earlier sub-mesh.
    const size_t stored = indices.size();
    for (SubMesh& subMesh : subMeshes)
    {
        const size_t first = std::min<size_t>(subMesh.firstByte / 2, stored);
        const uint32_t n = uint32_t(std::min<size_t>(subMesh.indexCount, stored - first));
        const size_t start = indices.size();
        if (subMesh.topology == kPrimitiveTriangleStrip && n > 2)
        {
            // The stored indices never move: read them by position while appending.
            indices.reserve(start + 3 * size_t(n - 2));
            for (uint32_t l = 0; l + 2 < n; ++l)
            {
                uint16_t a = indices[first + l], b = indices[first + l + 1],
                         c = indices[first + l + 2];
                // Strips repeat an index to join separate pieces; the resulting triangles have no
                // area and are left out. The final count may therefore be below 3 * (n - 2).
                if (a == b || a == c || b == c)
                    continue;
                // Every second triangle of a strip runs the other way round. Strip 0 1 2 3 gives 0
                // 1 2 and, after the swap, 2 1 3, so both face the same side. The parity comes
                // from the position in the strip, so skipped triangles do not disturb it.
                if ((l & 1) != 0)
                    std::swap(a, b);
                indices.push_back(a);
                indices.push_back(b);
                indices.push_back(c);
            }
        }
        else if (subMesh.topology == kPrimitiveQuads && n > 3)
        {
            indices.reserve(start + size_t(n / 4) * 6);
            for (uint32_t q = 0; q + 3 < n; q += 4)
            {
                const uint16_t a = indices[first + q], b = indices[first + q + 1],
                               c = indices[first + q + 2], d = indices[first + q + 3];
                for (uint16_t index : {a, b, c, a, c, d})
                    indices.push_back(index);
            }
        }
        else
            continue;
        // The position is in bytes, like firstByte. With 4 stored indices and one strip of 4 the
        // triangles begin at byte 8 and count 6 indices, and GetSubMeshDrawRange can switch to
        // them within the same buffer.
        subMesh.triangulatedFirstByte = uint32_t(2 * start);
        subMesh.triangulatedIndexCount = uint32_t(indices.size() - start);
    }
}

void Mesh::UnloadFromGfxDevice()
{
    // Pointers are cleared even without a device. The dirty marks are not touched, so a caller
    // that wants the buffers back must set them, as CleanupBeforeDestroy does.
    const bool device = IsGfxDevice();
    if (m_IndexBuffer != nullptr && device)
        GetGfxDevice().DeleteIndexBuffer(m_IndexBuffer);
    m_IndexBuffer = nullptr;
    for (VertexStreamSource& stream : m_VertexStreams)
    {
        if (stream.buffer != nullptr && device)
            GetGfxDevice().DeleteVertexBuffer(stream.buffer);
        stream = VertexStreamSource();
    }
}

DrawBuffersRange Mesh::GetSubMeshDrawRange(int subMesh, bool tessellationActive) const
{
    DrawBuffersRange range;
    if (subMesh < 0 || size_t(subMesh) >= m_SubMeshes.size())
        return range;  // no indices: draws nothing
    const SubMesh& source = m_SubMeshes[subMesh];
    range.topology = source.topology;
    range.firstIndexByte = source.firstByte;
    range.indexCount = source.indexCount;
    range.baseVertex = source.baseVertex;
    range.firstVertex = source.firstVertex;
    range.vertexCount = source.vertexCount;
    range.instanceCount = source.instanceCount;
    // Strips are drawn as stored unless tessellation is active, quads only when it is. In the
    // other two cases the range moves to the triangles that the upload appended to the index
    // buffer.
    if ((tessellationActive && source.topology == kPrimitiveTriangleStrip) ||
        (!tessellationActive && source.topology == kPrimitiveQuads))
    {
        range.topology = kPrimitiveTriangles;
        range.firstIndexByte = source.triangulatedFirstByte;
        range.indexCount = source.triangulatedIndexCount;
    }
    return range;
}

bool Mesh::GetMeshBuffers(MeshBuffers& buffers, uint32_t requestedChannels, Mesh* additionalStreams,
                          uint32_t flags)
{
    // Pending edits are uploaded here, just before drawing. Other meshes may have dropped their
    // vertices after loading, and uploading those again would replace good buffers with empty
    // ones.
    if (m_IsReadable || m_KeepVertices)
        UploadToGfxDevice();
    // A mesh made at run time that is only drawn as extra streams has never
    // been uploaded otherwise.
    if (additionalStreams != nullptr &&
        (additionalStreams->m_IsReadable || additionalStreams->m_KeepVertices))
        additionalStreams->UploadToGfxDevice();
    // No vertex format means that the vertices have never been uploaded. The output is reset so
    // that the caller does not draw with buffers left from another mesh.
    if (m_VertexFormat == nullptr || GetVertexCount() == 0)
    {
        buffers = MeshBuffers();
        return false;
    }
    // With flags 0 the output starts afresh; otherwise the streams are added behind those already
    // in it and its index buffer is kept.
    if (flags == 0)
    {
        buffers.indexBuffer = m_IndexBuffer;
        buffers.streamCount = 0;
    }
    // Appends a mesh's streams up to the first one without a buffer. Returns false as soon as one
    // more would exceed the limit, leaving those already added for the caller to take back.
    auto appendStreams = [&](const Mesh& mesh)
    {
        for (const VertexStreamSource& stream : mesh.m_VertexStreams)
        {
            if (stream.buffer == nullptr)
                break;
            if (buffers.streamCount >= kMaxVertexStreams)
                return false;
            buffers.streams[buffers.streamCount++] = stream;
        }
        return true;
    };
    uint32_t available = GetChannelMask();
    const MeshVertexFormat* second = nullptr;
    const uint32_t before = buffers.streamCount;
    bool fits = appendStreams(*this);
    if (fits && additionalStreams != nullptr)
    {
        const uint32_t own = buffers.streamCount;
        fits = appendStreams(*additionalStreams);
        // The extra mesh's channels and format count only if it really added streams; otherwise
        // the declaration would refer to streams that are not there.
        if (fits && buffers.streamCount > own)
        {
            available |= additionalStreams->GetChannelMask();
            second = additionalStreams->m_VertexFormat;
        }
    }
    if (!fits)
    {
        // Takes back the streams of a partly appended set, so the caller's earlier streams stay as
        // they were.
        buffers.streamCount = before;
        ErrorStringObject(FormatString("Mesh '%s' with its additional streams needs more than %d "
                                       "vertex streams; the draw is skipped.",
                                       GetName(), int(kMaxVertexStreams))
                              .c_str(),
                          GetInstanceID());
        return false;
    }
    // Bit 0 of the flags leaves out the default streams and the declaration, for callers that are
    // still collecting streams.
    if ((flags & 1) == 0)
    {
        // Requested channels that neither mesh has are covered by default streams, so this needs
        // the combined mask and has to follow the streams above.
        MeshBuffers::AddDefaultStreams(buffers, GetVertexCount(), requestedChannels, available);
        buffers.vertexDeclaration = m_VertexFormat->GetVertexDeclaration(requestedChannels, second);
    }
    return buffers.indexBuffer != nullptr || buffers.streamCount > 0;
}

void Mesh::GetDrawBufferInfo(MeshDrawBufferInfo& info) const
{
    const VertexData& data = m_SharedData->vertexData;
    info.channels = data.GetChannels();
    for (int s = 0; s < kMaxVertexStreams; ++s)
        info.streams[s] = data.GetStream(s);
    // Points into the mesh's own block and is null once the vertices have been dropped. It goes
    // stale when the data is resized, unshared or freed.
    info.data = data.GetDataPtr();
    info.dataSize = data.GetDataSize();
    info.vertexCount = data.GetVertexCount();
}

void Mesh::AdjustChannelFormatsForDevice()
{
    VertexData& data = m_SharedData->vertexData;
    const GraphicsCaps& caps = GetGraphicsCaps();
    ChannelFormatDimension formats[kShaderChannelCount];
    GetChannelFormats(data.GetChannels(), formats);
    uint32_t changed = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (!data.HasChannel(c))
            continue;
        const int format = formats[c].format;
        // Formats the device cannot read are widened to floats, channel by channel: half floats
        // without half-float support, signed bytes without signed-byte support. Normals also
        // become three components wide. Channels the device can read keep their compact form.
        if ((format == kChannelFormatFloat16 && !caps.supportsHalfFloatVertices) ||
            (format == kChannelFormatByte && !caps.supportsSignedByteVertices))
        {
            formats[c].format = kChannelFormatFloat;
            if (c == kShaderChannelNormal)
                formats[c].dimension = 3;
            changed |= 1u << c;
        }
    }
    if (changed != 0)
    {
        UnshareMeshData();
        // Fetched again because UnshareMeshData may have moved this mesh to a new block; the
        // reference taken at the top could still point into the old one.
        VertexData& own = m_SharedData->vertexData;
        own.Resize(own.GetVertexCount(), changed, 0, GetStreamsLayout(), formats);
    }
    ConvertColorsToDeviceOrder(true);
}

// The stored colour order and the device's have the same byte layout for
// both values of the device's flag, so converting only moves the mark.
void Mesh::ConvertColorsToDeviceOrder(bool)
{
    const ChannelInfo& info = m_SharedData->vertexData.GetChannel(kShaderChannelColor);
    // The mark has a meaning for packed colours alone. It is cleared for meshes without colours or
    // with colours in another format, so that it does not linger from earlier data.
    if (!info.IsValid() || info.format != kChannelFormatColor)
    {
        m_ColorsConverted = false;
        return;
    }
    m_ColorsConverted = GetGraphicsCaps().needsSwappedVertexColors;
}

void Mesh::ConvertColorsToStoredOrder(bool)
{
    m_ColorsConverted = false;
}
