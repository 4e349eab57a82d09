// Skinning the skinned mesh renderers: preparing a record per renderer,
// deforming it on the device's asynchronous executor straight into the
// mapped vertex buffer (or on the GPU when no blend shape is active), and
// waiting for it only when the renderer is drawn.

#include <algorithm>
#include <cstring>

#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Math/Rotations.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/SkinnedMeshRenderer.h"
#include "Runtime/Mesh/DrawMesh.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshSkinning.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/IPhysics.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Streaming/PlayerSettings.h"

namespace
{
// All conditions must hold: a pose buffer, the player setting, the device's support and a mesh.
// Missing player settings count as off.
bool GPUSkinningAllowed(const SkinnedMeshRenderer& renderer, bool hasPoseBuffer)
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return hasPoseBuffer && settings != nullptr && settings->gpuSkinning &&
           GetGraphicsCaps().supportsGPUSkinning && renderer.GetCachedMesh() != nullptr;
}

// The renderer's vertex buffer of usage and size, made or re-specified.
void PrepareSkinnedBuffer(GfxDevice& device, VertexBuffer*& buffer, int usage, uint64_t size)
{
    // A new buffer gets its size here with no data; skinning fills it later. An existing one is
    // specified again only when usage or size differs, so an unchanged renderer keeps its storage
    // from frame to frame. The buffer stays null when the device cannot make one, and
    // ScheduleSkinning checks for that.
    if (buffer == nullptr)
    {
        buffer = device.CreateVertexBuffer();
        if (buffer == nullptr)
            return;
        device.UpdateVertexBuffer(buffer, usage, 0, size, nullptr, 0);
        return;
    }
    if (buffer->GetUsage() != usage || buffer->GetBufferSize() != size)
        device.UpdateVertexBuffer(buffer, usage, 0, size, nullptr, 0);
}
}  // namespace

// Collects what the deformation needs: matrices, influences, weights, source vertices and offsets.
// The caller owns the returned record and must free it or pass it to ScheduleSkinning. Null means
// there is nothing to skin with, and a record allocated before a failure is freed here.
SkinningRecord* SkinnedMeshRenderer::BuildSkinningRecord(SkinnedMeshRenderer& renderer,
                                                         uint32_t flags)
{
    // Cleared before the early returns, so a renderer that cannot be skinned also loses the
    // request.
    renderer.m_NeedsSkin = false;
    Mesh* mesh = renderer.m_CachedMesh;
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return nullptr;
    const SharedMeshData& shared = mesh->GetSharedMeshData();
    int bones = int(shared.bindposes.size());
    const int blendShapes = GetActiveBlendShapeCount(
        renderer.m_BlendShapeWeights.data(), int(renderer.m_BlendShapeWeights.size()),
        int(mesh->GetBlendShapeData().channels.size()));
    TAVIX_FAIL_IF_OBJECT(bones > 0 && !mesh->BoneIndicesInRange(bones),
                         "Bone influences do not match bones.", renderer.GetInstanceID(), nullptr);
    // Bones come from the listed transforms, or without them from an
    // animator's skeleton; without either (or bone weights) only the blend
    // shapes deform the mesh.
    if (bones > 0 && mesh->HasBoneWeights() && renderer.m_Bones.empty() &&
        renderer.m_SkeletonIndices.empty())
        renderer.BindToAnimator();
    // Also reached when BindToAnimator found no animator. With bones at 0, the record carries
    // blend shapes alone, or the cloth's placing matrix.
    if (!mesh->HasBoneWeights() || (renderer.m_Bones.empty() && renderer.m_SkeletonIndices.empty()))
        bones = 0;
    const bool cloth = renderer.m_Cloth != nullptr;
    // One active blend shape is enough to send the mesh to the CPU path, and so is a cloth, whose
    // simulation needs the vertices in CPU memory.
    const bool gpu = bones > 0 && blendShapes == 0 && (flags & kSkinningAllowGPU) != 0 && !cloth &&
                     GPUSkinningAllowed(renderer, renderer.m_PoseBuffer != nullptr);

    // A cloth without bones always has the slot of its placing matrix.
    SkinningRecord* record = AllocateSkinningRecord(bones, blendShapes, cloth);
    record->boneCount = bones;
    record->blendShapeCount = blendShapes;
    record->vertexCount = int32_t(mesh->GetVertexCount());
    record->gpuSkinning = gpu;
    if (bones > 0)
    {
        record->bonesPerVertex = renderer.GetBonesPerVertex();
        record->boneInfluences = mesh->GetBoneWeights(record->bonesPerVertex);
        // The matrices are written by a job, so they are not ready when this returns.
        // record->fence tells when they are, and whoever reads them has to sync it first.
        if (renderer.m_Bones.empty())
        {
            // The animator's skeleton, bind poses included, on the job queue.
            if (!renderer.RequestAnimatorSkinMatrices(record->boneMatrices, bones, true,
                                                      &record->fence))
            {
                FreeSkinningRecord(record);
                return nullptr;
            }
        }
        else
        {
            Transform* root = renderer.GetActualRootBone();
            if (renderer.m_Bones.size() < size_t(bones) || root == nullptr ||
                !renderer.GetBoneWorldMatrices(record->boneMatrices, bones))
            {
                FreeSkinningRecord(record);
                return nullptr;
            }
            // Root (position and rotation only) × bone × bind pose.
            const Matrix4x4f worldToRoot = root->GetWorldToLocalMatrixNoScale();
            // Worked along one axis: with the root at 2, the bone at 5 and a bind pose that shifts
            // by -1, a vertex at 1.5 becomes 0.5 in the bone, 5.5 in the world and 3.5 in the
            // root's space. The draw's world matrix then adds the root's 2 again.
            for (int i = 0; i < bones; ++i)
            {
                Matrix4x4f boneInRoot, skin;
                MultiplyMatrices4x4(&worldToRoot, &record->boneMatrices[i], &boneInRoot);
                MultiplyMatrices4x4(&boneInRoot, &shared.bindposes[size_t(i)], &skin);
                record->boneMatrices[i] = skin;
            }
        }
    }
    else if (cloth)
    {
        // The root's world rotation and scale with the rotation taken out.
        if (Transform* root = renderer.GetActualRootBone())
        {
            Matrix3x3f rotation;
            QuaternionToMatrix3x3(root->GetRotation(), rotation);
            const Matrix3x3f rotationAndScale = root->GetWorldRotationAndScale();
            // Rᵀ · (R · S)
            Matrix4x4f& m = record->boneMatrices[0];
            m.SetIdentity();
            // rotation is read with its indices swapped, which is the transpose and, for a
            // rotation, the inverse. A root turned by 90 degrees and scaled by 2 gives twice the
            // identity. Rotation and position are left to the draw's world matrix.
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                {
                    float sum = 0;
                    for (int k = 0; k < 3; ++k)
                        sum += rotation.Get(k, row) * rotationAndScale.Get(k, column);
                    m.Get(row, column) = sum;
                }
            record->clothMatrix = 1;
        }
    }
    if (blendShapes > 0)
    {
        // blendShapes is used as a length: the weights from the start of the array up to it are
        // copied, so it may not exceed the stored count that was passed in above.
        std::copy(renderer.m_BlendShapeWeights.begin(),
                  renderer.m_BlendShapeWeights.begin() + blendShapes, record->blendShapeWeights);
        record->blendShapeData = &mesh->GetBlendShapeData();
    }
    const VertexData& vertexData = shared.vertexData;
    const VertexStream& stream = vertexData.GetStream(0);
    // Stream 0 alone is deformed, and source and destination share its stride, so the output has
    // the same layout as the mesh's own stream.
    record->source =
        vertexData.GetDataPtr() != nullptr ? vertexData.GetDataPtr() + stream.offset : nullptr;
    record->sourceStride = record->destinationStride = int32_t(stream.stride);

    if ((flags & kSkinningLeaveVertexBuffer) == 0)
    {
        GfxDevice& device = GetGfxDevice();
        // The usage differs between GPU and CPU skinning, so a renderer that changes from one to
        // the other, for instance when a blend shape becomes active, has its buffer specified
        // again.
        const int usage = gpu ? 3 : device.GetRenderer() == 0 ? 2 : 1;
        PrepareSkinnedBuffer(device, renderer.m_SkinnedVertices, usage,
                             uint64_t(stream.stride) * uint64_t(record->vertexCount));
    }
    // The offsets and the CPU destination below are used by the CPU deformation only.
    if (gpu)
        return record;
    const ChannelInfo& normal = vertexData.GetChannel(kShaderChannelNormal);
    const ChannelInfo& tangent = vertexData.GetChannel(kShaderChannelTangent);
    // Normals or tangents kept in another stream are outside the vertices being deformed, so they
    // count as absent and are drawn as the mesh has them.
    record->hasNormals = normal.IsValid() && normal.stream == 0;
    record->hasTangents = tangent.IsValid() && tangent.stream == 0;
    record->normalOffset = record->hasNormals ? int32_t(normal.offset) : 0;
    record->tangentOffset = record->hasTangents ? int32_t(tangent.offset) : 0;
    if ((flags & kSkinningIntoCPUVertices) != 0)
    {
        // Resizing can move the array, so the destination pointer is taken afterwards and holds
        // until the next resize.
        renderer.m_CPUSkinnedVertices.resize_uninitialized(size_t(stream.stride) *
                                                           size_t(record->vertexCount));
        record->destination = renderer.m_CPUSkinnedVertices.data();
    }
    return record;
}

SkinningRecord* SkinnedMeshRenderer::BuildSkinningRecordForDevice(SkinnedMeshRenderer& renderer,
                                                                  uint32_t flags)
{
    SkinningRecord* record = BuildSkinningRecord(renderer, flags);
    // Done after the record is built, because the buffer has to match the bonesPerVertex chosen
    // there.
    if (record != nullptr && record->gpuSkinning)
        record->gpuInfluenceBuffer =
            renderer.m_CachedMesh->GetBoneWeightsBuffer(record->bonesPerVertex);
    return record;
}

// Takes over the record: it is freed here on false, or by SkinningJob on true. The wait comes
// first because the renderer has one job entry and one upload handle, which a pending skinning
// still uses.
bool SkinnedMeshRenderer::ScheduleSkinning(SkinnedMeshRenderer& renderer, SkinningRecord* record,
                                           bool lastGpu)
{
    WaitForSkinning(renderer);
    GfxDevice& device = GetGfxDevice();
    Mesh& mesh = *renderer.m_CachedMesh;
    if (record->gpuSkinning)
    {
        // The pose buffer is filled on this thread, so the matrices must be complete by now.
        if (!record->fence.IsEmpty())
            SyncJobFence(record->fence);
        device.UpdateSkinPoseBuffer(renderer.m_PoseBuffer, record->boneMatrices, record->boneCount);
        const uint32_t channels = mesh.GetVertexData().GetStream(0).channelMask;
        MeshBuffers buffers;
        mesh.GetMeshBuffers(buffers, channels);
        GPUSkinningInfo info;
        info.source = buffers.streams[0];
        info.skinBuffer = record->gpuInfluenceBuffer;
        info.poseBuffer = renderer.m_PoseBuffer;
        info.destination = renderer.m_SkinnedVertices;
        info.vertexCount = record->vertexCount;
        info.bonesPerVertex = record->bonesPerVertex;
        info.channelMask = channels;
        // The flush is asked for once, with the last GPU record of the visible list.
        info.flush = lastGpu;
        device.SkinOnGPU(info);
        FreeSkinningRecord(record);
        return false;
    }
    if (renderer.m_SkinnedVertices == nullptr)
    {
        FreeSkinningRecord(record);
        return false;
    }
    // The worker reads the vertices through this reference.
    record->sharedMeshData = mesh.AcquireSharedMeshData();
    // Inserted after the last early return, so a false result leaves no handle behind for
    // WaitForSkinning to wait on.
    renderer.m_SkinUploadHandle = device.InsertCPUFence();
    if (renderer.m_SkinJob == nullptr)
        renderer.m_SkinJob = TAVIX_NEW(GfxAsyncVertexJob, kMemRenderer)();
    GfxAsyncVertexJob& job = *renderer.m_SkinJob;
    // The entry is reused from skinning to skinning; assigning a fresh one clears what the
    // previous run left in it, such as the mapped vertices pointer.
    job = GfxAsyncVertexJob();
    job.fence = renderer.m_SkinUploadHandle;
    job.buffer = renderer.m_SkinnedVertices;
    job.offset = 0;
    job.size = renderer.m_SkinnedVertices->GetBufferSize();
    job.userData = record;
    return true;
}

// Runs on the device's executor. The entry stays with the renderer, but the record ends here
// whether or not the mapping succeeded.
void SkinnedMeshRenderer::SkinningJob(GfxAsyncVertexJob* job)
{
    SkinningRecord* record = static_cast<SkinningRecord*>(job->userData);
    // A failed mapping leaves the override null: nothing is deformed.
    record->outputOverride = job->vertices;
    if (record->outputOverride != nullptr)
        DeformSkinnedVertices(*record);
    FreeSkinningRecord(record);
}

// Passes no flags, so kSkinningAllowGPU is absent and the record takes the CPU path. The job may
// still be running on return; Render calls WaitForSkinning before it draws.
bool SkinnedMeshRenderer::SkinImmediately(SkinnedMeshRenderer& renderer)
{
    SkinningRecord* record = BuildSkinningRecordForDevice(renderer, 0);
    if (record == nullptr)
        return false;
    if (ScheduleSkinning(renderer, record, false))
        GetGfxDevice().ExecuteAsync(&SkinningJob, renderer.m_SkinJob, 1);
    return true;
}

// Handle 0 means nothing is pending, so repeated calls cost nothing. The handle is cleared even
// without a device.
void SkinnedMeshRenderer::WaitForSkinning(SkinnedMeshRenderer& renderer)
{
    if (renderer.m_SkinUploadHandle == 0)
        return;
    if (GfxDevice* device = GetGfxDevicePtr())
        device->WaitOnCPUFence(renderer.m_SkinUploadHandle);
    renderer.m_SkinUploadHandle = 0;
}

namespace
{
// The renderer's CPU array to its cloth.
void HandToCloth(SkinnedMeshRenderer& renderer, const SkinningRecord& record, bool first)
{
    IPhysics* physics = GetIPhysics();
    Cloth* cloth = renderer.GetCloth();
    const dynamic_array<uint8_t>& vertices = renderer.GetCPUSkinnedVertices();
    if (physics == nullptr || cloth == nullptr || vertices.empty())
        return;
    const uint8_t* base = vertices.data();
    physics->SetClothSkinnedVertices(*cloth, base,
                                     record.hasNormals ? base + record.normalOffset : nullptr,
                                     record.hasTangents ? base + record.tangentOffset : nullptr,
                                     record.destinationStride, first);
}

void DeformForClothJob(void* data)
{
    DeformSkinnedVertices(*static_cast<SkinningRecord*>(data));
}
}  // namespace

void SkinnedMeshRenderer::SkinForCloth(SkinnedMeshRenderer& renderer)
{
    if (renderer.m_Cloth == nullptr)
        return;
    // Leaves the vertex buffer alone; UploadClothSkinnedVertices fills it after the simulation.
    // The deformation runs on the calling thread, so the record needs no reference to the mesh's
    // data.
    SkinningRecord* record =
        BuildSkinningRecord(renderer, kSkinningLeaveVertexBuffer | kSkinningIntoCPUVertices);
    if (record == nullptr)
        return;
    DeformSkinnedVertices(*record);
    HandToCloth(renderer, *record, true);
    FreeSkinningRecord(record);
}

void SkinnedMeshRenderer::UploadClothSkinnedVertices(SkinnedMeshRenderer* const* renderers,
                                                     size_t count)
{
    GfxDevice* device = GetGfxDevicePtr();
    IPhysics* physics = GetIPhysics();
    for (size_t i = 0; i < count; ++i)
    {
        SkinnedMeshRenderer& renderer = *renderers[i];
        const dynamic_array<uint8_t>& vertices = renderer.m_CPUSkinnedVertices;
        if (vertices.empty())
            continue;
        if (device != nullptr && renderer.m_SkinnedVertices != nullptr)
        {
            // The array and the buffer are sized separately, so the smaller size limits the copy:
            // an array of 4800 bytes and a buffer of 4000 copy 4000.
            const uint64_t bytes =
                std::min<uint64_t>(vertices.size(), renderer.m_SkinnedVertices->GetBufferSize());
            if (void* out = device->BeginVertexBufferWrite(renderer.m_SkinnedVertices, 0, bytes))
            {
                std::memcpy(out, vertices.data(), size_t(bytes));
                device->EndVertexBufferWrite(renderer.m_SkinnedVertices, bytes);
            }
        }
        // Runs even when the upload was skipped. The cloth's world box is taken into the root's
        // space, where m_AABB is kept, and the dirty flag is cleared so that UpdateTransformInfo
        // does not replace it with a box made from the bones.
        Transform* root = renderer.GetActualRootBone();
        if (physics != nullptr && renderer.m_Cloth != nullptr && root != nullptr)
        {
            const AABB world = physics->GetClothWorldBounds(*renderer.m_Cloth);
            TransformAABB(world, root->GetWorldToLocalMatrix(), renderer.m_AABB);
            renderer.m_DirtyAABB = false;
            renderer.SetDirty();
        }
    }
}

// Both modes first build the records for the whole visible list and then start the work. A mode
// other than 0 and 1 does nothing, and neither does a call without a device.
void SkinnedMeshRenderer::UpdateAllSkinnedMeshes(int mode, dynamic_array<SkinnedMeshRenderer*>* out)
{
    if (GetGfxDevicePtr() == nullptr)
        return;
    if (mode == 0)
    {
        // Renderers with cloth, into their CPU arrays, each deformed as a job.
        struct ClothSkinning
        {
            SkinnedMeshRenderer* renderer;
            SkinningRecord* record;
            JobFence fence;
        };
        dynamic_array<ClothSkinning> skinning(kMemTempAlloc);
        GetVisibleSkinnedRenderers().ForEach(
            [&](SkinnedMeshRenderer* renderer)
            {
                if (renderer->m_Cloth == nullptr)
                    return;
                if (SkinningRecord* record =
                        BuildSkinningRecordForDevice(*renderer, kSkinningIntoCPUVertices))
                    skinning.push_back({renderer, record, JobFence()});
            });
        // The array has its final size here, so the fences inside its elements do not move while
        // jobs are pending.
        for (ClothSkinning& s : skinning)
            ScheduleJob(s.fence, &DeformForClothJob, s.record);
        for (ClothSkinning& s : skinning)
        {
            // Results are handed over on this thread in list order, each after its own job. The
            // wait ends within this call, so these records take no reference to the mesh's data,
            // unlike those of ScheduleSkinning.
            SyncJobFence(s.fence);
            HandToCloth(*s.renderer, *s.record, false);
            FreeSkinningRecord(s.record);
            if (out != nullptr)
                out->push_back(s.renderer);
        }
        return;
    }
    if (mode != 1)
        return;
    struct Prepared
    {
        SkinnedMeshRenderer* renderer;
        SkinningRecord* record;
    };
    dynamic_array<Prepared> prepared(kMemTempAlloc);
    // Remembers the last GPU record so that it alone asks for the flush. It stays null when none
    // is on the GPU and then matches no record.
    SkinningRecord* lastGpu = nullptr;
    GetVisibleSkinnedRenderers().ForEach(
        [&](SkinnedMeshRenderer* renderer)
        {
            if (renderer->m_Cloth != nullptr)
                return;
            if (SkinningRecord* record = BuildSkinningRecordForDevice(*renderer, kSkinningAllowGPU))
            {
                prepared.push_back({renderer, record});
                if (record->gpuSkinning)
                    lastGpu = record;
                if (out != nullptr)
                    out->push_back(renderer);
            }
        });
    // Every fence is taken before the first job starts.
    dynamic_array<SkinnedMeshRenderer*> scheduled(kMemTempAlloc);
    // False means the record was skinned on the GPU or dropped for want of a vertex buffer; in
    // both cases it is already freed and there is no job to run.
    for (const Prepared& p : prepared)
        if (ScheduleSkinning(*p.renderer, p.record, p.record == lastGpu))
            scheduled.push_back(p.renderer);
    GfxDevice& device = GetGfxDevice();
    for (SkinnedMeshRenderer* renderer : scheduled)
        device.ExecuteAsync(&SkinningJob, renderer->m_SkinJob, 1);
}

void SkinnedMeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    if (m_CachedMesh == nullptr)
        return;
    // Skins here when the renderer became visible after the list was processed, or when it has no
    // vertex buffer yet. If it cannot be skinned, nothing is drawn.
    if ((m_NeedsSkin || m_SkinnedVertices == nullptr) && !SkinImmediately(*this))
        return;
    GfxDevice& device = GetGfxDevice();
    if (m_CustomProperties != nullptr)
        ApplyPropertyBlock(device, *m_CustomProperties);
    // The buffer may still be mapped and written by the job, so this wait has to come before the
    // draw that reads it.
    WaitForSkinning(*this);
    MeshBuffers buffers;
    m_CachedMesh->GetMeshBuffers(buffers, channels.GetSourceMap());
    if (buffers.indexBuffer == nullptr || buffers.streamCount == 0)
        return;
    // Replaces stream 0 with the deformed vertices; the index buffer and the other streams remain
    // the mesh's own.
    buffers.streams[0].buffer = m_SkinnedVertices;
    DrawMeshBuffersRaw(buffers, *m_CachedMesh, channels, subsetIndex);
}
