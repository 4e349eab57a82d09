#pragma once
// SkinnedMeshRenderer: the renderer of a mesh deformed by bones and blend
// shapes. Its bones are the transforms listed in m_Bones; its bounds follow
// them (exactly every frame with m_UpdateWhenOffscreen, else computed once in
// the root bone's space and moved with the root). The renderers that were
// visible in the last frame are on one list, skinned ahead of rendering
// (SkinnedMeshSkinning.cpp); one that becomes visible during culling is
// skinned at its first draw.

#include <cstdint>

#include "Foundation/Math/AABB.h"
#include "Foundation/Threads/JobQueue.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Mesh/MeshUserList.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Animator;
class Cloth;
class Component;
class GPUSkinPoseBuffer;
class Mesh;
class Transform;
class VertexBuffer;
struct Matrix4x4f;
struct SkinningRecord;
struct GfxAsyncVertexJob;

// BuildSkinningRecord flags.
enum SkinningFlags : uint32_t
{
    kSkinningLeaveVertexBuffer = 1,
    kSkinningIntoCPUVertices = 2,
    kSkinningAllowGPU = 8,
};

class SkinnedMeshRenderer : public Renderer
{
    TAVIX_DECLARE_OBJECT_CLASS(SkinnedMeshRenderer, Renderer)
    TAVIX_DECLARE_TRANSFER()
public:
    SkinnedMeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    // The visibility and mesh message handlers; "m_LodMesh" is the earlier
    // name of "m_Mesh"; the blend-shape weights' animation binding is made
    // (and freed by the cleanup).
    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
    void Reset() override;
    void Deactivate(int operation) override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;

    void SetMesh(PPtr<Mesh> mesh);
    // The mesh, loaded when needed; null without one.
    Mesh* GetMesh() const;
    // The mesh as last resolved; null after it was destroyed.
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    // Resolves the mesh; another mesh marks the bounds and transform dirty
    // and takes over the mesh's message-user link.
    void UpdateCachedMesh();

    // Blend-shape channel weights: 0 for a channel past the stored weights or
    // the mesh's channels. Setting a channel past the stored weights grows
    // them to the mesh's channel count; a channel the mesh lacks is an error.
    float GetBlendShapeWeight(uint32_t channel) const;
    void SetBlendShapeWeight(uint32_t channel, float weight);
    const dynamic_array<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }

    void SetBones(const PPtr<Transform>* bones, uint32_t count);
    const dynamic_array<PPtr<Transform>>& GetBones() const { return m_Bones; }
    void SetRootBone(PPtr<Transform> root) { m_RootBone = root; }
    PPtr<Transform> GetRootBone() const { return m_RootBone; }
    // The root bone when it is already loaded, else the placement transform.
    Transform* GetActualRootBone() const;
    // Bones per vertex: 0 is the quality level's blend weights.
    void SetQuality(int quality) { m_Quality = quality; }
    int GetQuality() const { return m_Quality; }
    // m_Quality, or for 0 the current quality level's blend weights.
    int GetBonesPerVertex() const;
    void SetUpdateWhenOffscreen(bool update) { m_UpdateWhenOffscreen = update; }
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    // The deformed mesh's bounds in the root bone's space.
    const AABB& GetLocalAABB() const { return m_AABB; }
    void SetLocalAABB(const AABB& bounds)
    {
        m_AABB = bounds;
        m_DirtyAABB = false;
    }
    bool GetDirtyAABB() const { return m_DirtyAABB; }
    void SetDirtyAABB(bool dirty) { m_DirtyAABB = dirty; }

    // Each listed bone's local-to-world matrix (identity for one that does not
    // resolve); false for count 0 or past the list, or when no bone resolves.
    // Without listed bones, the bound animator's skeleton computes them at once.
    bool GetBoneWorldMatrices(Matrix4x4f* matrices, int count);

    // Without listed bones, the skeleton of the first Animator on the game
    // object or above drives the bones: each bone name hash of the mesh is
    // looked up in it, and the renderer is unbound when the animator releases
    // its bindings or is destroyed.
    void BindToAnimator();
    void UnbindFromAnimator();
    bool IsBoundToAnimator() const { return m_BoundAnimator != nullptr; }
    const dynamic_array<uint16_t>& GetSkeletonIndices() const { return m_SkeletonIndices; }
    uint16_t GetRootSkeletonIndex() const { return m_RootSkeletonIndex; }
    // The union of the mesh's per-bone boxes moved by the bones, in the root
    // bone's space; false without a mesh, bones or boxes.
    bool CalculateRootSpaceBounds(MinMaxAABB& bounds);

    // Visibility and the visible-skinned list.
    void OnBecameVisible();
    void OnBecameInvisible();
    // On the list while visible, enabled and active.
    void UpdateVisibleSkinnedList(bool active);
    bool IsOnVisibleSkinnedList() const { return m_VisibleNode.IsLinked(); }
    bool GetNeedsSkin() const { return m_NeedsSkin; }
    // The mesh was destroyed.
    void MeshDeleted();

    // Skinning (SkinnedMeshSkinning.cpp). The record to deform the renderer's
    // mesh with, or null when it is not skinned now.
    static SkinningRecord* BuildSkinningRecord(SkinnedMeshRenderer& renderer, uint32_t flags);
    // The same; a GPU record also gets the mesh's bone-weight buffer.
    static SkinningRecord* BuildSkinningRecordForDevice(SkinnedMeshRenderer& renderer,
                                                        uint32_t flags);
    // A GPU record is skinned now and freed. A CPU record becomes the
    // renderer's job entry and pending skinning: true when the entry is to
    // run (GfxDevice::ExecuteAsync with SkinningJob). The entry lives in the
    // renderer, since the device hands the job the entry's own address.
    static bool ScheduleSkinning(SkinnedMeshRenderer& renderer, SkinningRecord* record,
                                 bool lastGpu);
    // Skins the renderer now (its job runs on the device's executor); false
    // when it is not skinned.
    static bool SkinImmediately(SkinnedMeshRenderer& renderer);
    // Waits for the renderer's pending skinning and unmaps its buffer.
    static void WaitForSkinning(SkinnedMeshRenderer& renderer);
    // The renderers of the visible-skinned list: mode 1 (the player loop)
    // those without cloth, skinned into their vertex buffers; mode 0 (the
    // cloth step) those with cloth, skinned into their CPU arrays, which go
    // to their cloths. prepared, when given, receives the renderers skinned.
    static void UpdateAllSkinnedMeshes(int mode,
                                       dynamic_array<SkinnedMeshRenderer*>* prepared = nullptr);
    // With a cloth: skinned at once into the CPU array, handed to the cloth
    // as its first vertices.
    static void SkinForCloth(SkinnedMeshRenderer& renderer);
    // After the cloth step: each renderer's simulated CPU array into its
    // vertex buffer, and its bounds from the cloth's.
    static void UploadClothSkinnedVertices(SkinnedMeshRenderer* const* renderers, size_t count);

    // The cloth component attached to the renderer, or null.
    void SetCloth(Cloth* cloth) { m_Cloth = cloth; }
    Cloth* GetCloth() const { return m_Cloth; }
    // The vertices the cloth simulates from (stream 0's layout).
    const dynamic_array<uint8_t>& GetCPUSkinnedVertices() const { return m_CPUSkinnedVertices; }
    dynamic_array<uint8_t>& GetCPUSkinnedVertices() { return m_CPUSkinnedVertices; }
    // The deformation of one job entry; frees its record.
    static void SkinningJob(GfxAsyncVertexJob* job);

    VertexBuffer* GetSkinnedVertexBuffer() const { return m_SkinnedVertices; }
    uint32_t GetSkinUploadHandle() const { return m_SkinUploadHandle; }

protected:
    ~SkinnedMeshRenderer() override;

private:
    int32_t m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh = nullptr;
    dynamic_array<PPtr<Transform>> m_Bones;
    dynamic_array<float> m_BlendShapeWeights;
    PPtr<Transform> m_RootBone;
    uint32_t m_ChannelCount = 0;
    AABB m_AABB = AABB::zero;
    bool m_DirtyAABB = true;
    bool m_Visible = false;
    bool m_NeedsSkin = false;
    // Schedules the animator's skin-matrix job into the skin fence; false
    // without an animator, skeleton indices or animation module.
    bool RequestAnimatorSkinMatrices(Matrix4x4f* matrices, int count, bool withBindPoses,
                                     JobFence* fence);
    static void OnAnimatorEvent(void* userData, Object* animator, int eventType);

    JobFence m_SkinFence;  // the pending animator skin-matrix job
    Animator* m_BoundAnimator = nullptr;
    Component* m_BoundAnimatorComponent = nullptr;  // the same object
    dynamic_array<uint16_t> m_SkeletonIndices;
    uint16_t m_RootSkeletonIndex = 0;
    uint32_t m_SkinUploadHandle = 0;         // the pending skinning's CPU fence; 0 for none
    GfxAsyncVertexJob* m_SkinJob = nullptr;  // made on the first skinning
    VertexBuffer* m_SkinnedVertices = nullptr;
    dynamic_array<uint8_t> m_CPUSkinnedVertices;
    Cloth* m_Cloth = nullptr;
    GPUSkinPoseBuffer* m_PoseBuffer = nullptr;
    MeshUserNodeOf<Object> m_MeshNode;
    MeshUserNodeOf<SkinnedMeshRenderer> m_VisibleNode;

    friend MeshUserListOf<SkinnedMeshRenderer>& GetVisibleSkinnedRenderers();
};

// The renderers skinned ahead of rendering, in the order they joined.
MeshUserListOf<SkinnedMeshRenderer>& GetVisibleSkinnedRenderers();
