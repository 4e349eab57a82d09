/*
 * Keeps a skinned mesh renderer's mesh, bones, blend-shape weights and bounds, and decides when it
 * is on the list that is skinned ahead of rendering. Visibility messages and UpdateRenderer drive
 * that list; loading and SetMesh resolve the mesh into m_CachedMesh, which bounds and skinning
 * read. Bone matrices come from the listed transforms or, without them, from an animator the
 * renderer is bound to on demand. The animator's job reads m_SkeletonIndices in place, so
 * m_SkinFence has to be synced before that array changes.
 */
#include "Runtime/Graphics/SkinnedMeshRenderer.h"

#include <limits>
#include <new>
#include <vector>

#include "Foundation/Utilities/HashFunctions.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/StackOrTempArray.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include "Runtime/Graphics/SkinnedMeshPoseJob.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"

TAVIX_IMPLEMENT_CLASS(SkinnedMeshRenderer);

namespace
{
// InitializeClass registers these handlers under this class's id, which is what makes the
// unchecked cast of the receiver valid.
void OnBecameVisibleMessage(Object* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->OnBecameVisible();
}

void OnBecameInvisibleMessage(Object* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->OnBecameInvisible();
}

void OnMeshDeletedMessage(Object* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->MeshDeleted();
}

// The deformation reads the mesh every frame: a change needs nothing.
void OnMeshModifiedMessage(Object*, int, MessageData&)
{
}

// Mode 1 passes over renderers with a cloth; mode 0 handles those in the cloth step.
void RunUpdateAllSkinnedMeshes()
{
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1);
}

// A component without a game object counts as inactive, which keeps it off the visible list.
bool IsGameObjectActive(const Component& component)
{
    const GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

// One sign is enough: a minimum of +infinity on all three axes, or a maximum of -infinity on all
// three. Such a box must not reach the centre and extent arithmetic, where +infinity plus
// -infinity gives NaN and would spoil the union.
bool IsEmptyBox(const MinMaxAABB& box)
{
    const float inf = std::numeric_limits<float>::infinity();
    return (box.m_Min.x == inf && box.m_Min.y == inf && box.m_Min.z == inf) ||
           (box.m_Max.x == -inf && box.m_Max.y == -inf && box.m_Max.z == -inf);
}
}  // namespace

// A function-local static is constructed on first use, so the list does not depend on the order in
// which globals of other files are set up.
MeshUserListOf<SkinnedMeshRenderer>& GetVisibleSkinnedRenderers()
{
    static MeshUserListOf<SkinnedMeshRenderer> s_Renderers;
    return s_Renderers;
}

// Pairs with CleanupClass, which takes down the blend-shape binding and the frame step made here;
// both methods pass the same step and the same name.
void SkinnedMeshRenderer::InitializeClass()
{
    const int id = ClassID(SkinnedMeshRenderer);
    RegisterMessageHandler(id, kOnBecameVisible, &OnBecameVisibleMessage,
                           kOnBecameVisible.parameterKind);
    RegisterMessageHandler(id, kOnBecameInvisible, &OnBecameInvisibleMessage,
                           kOnBecameInvisible.parameterKind);
    RegisterMessageHandler(id, kOnDidModifyMeshDelete, &OnMeshDeletedMessage,
                           kOnDidModifyMeshDelete.parameterKind);
    RegisterMessageHandler(id, kOnDidModifyMesh, &OnMeshModifiedMessage,
                           kOnDidModifyMesh.parameterKind);
    RegisterRenamedField("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    InitializeBlendShapeAnimationBinding();
    InstallFrameStep(FrameStep::SkinnedMeshesUpdate, "TavixGraphics", &RunUpdateAllSkinnedMeshes);
}

void SkinnedMeshRenderer::CleanupClass()
{
    CleanupBlendShapeAnimationBinding();
    RemoveFrameStep(FrameStep::SkinnedMeshesUpdate, "TavixGraphics");
}

SkinnedMeshRenderer::SkinnedMeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererSkinnedMesh, label, mode), m_Bones(label), m_BlendShapeWeights(label),
      m_CPUSkinnedVertices(label), m_MeshNode(this), m_VisibleNode(this)
{
}

// The device works on the entry m_SkinJob points to, and a pending animator job reads
// m_SkeletonIndices. Both are waited for before the entry is deleted and the members go away.
SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    WaitForSkinning(*this);
    if (!m_SkinFence.IsEmpty())
        SyncJobFence(m_SkinFence);
    TAVIX_DELETE(m_SkinJob, kMemRenderer);
}

// The order of the fields and the Align calls shape the stored layout, so moving, adding or
// removing one affects how existing data is read. Run-time state such as m_CachedMesh, m_Visible
// and the skeleton indices is not stored.
template <class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Quality, "m_Quality", kFieldScript);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", kFieldScript);
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", kFieldHidden);
    transfer.Align();
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
    transfer.Transfer(m_RootBone, "m_RootBone");
    transfer.Transfer(m_AABB, "m_AABB");
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", kFieldHidden);
    transfer.Align();
}
TAVIX_IMPLEMENT_TRANSFER(SkinnedMeshRenderer);

Mesh* SkinnedMeshRenderer::GetMesh() const
{
    return m_Mesh;
}

void SkinnedMeshRenderer::SetMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh;
    if (mesh != m_CachedMesh)
    {
        // Set before the calls below, because SkinForCloth builds its record from m_CachedMesh.
        m_CachedMesh = mesh;
        SetDirty();
        SetTransformDirty();
        // Leaves the old mesh's user list before joining the new one's; with a null mesh the
        // renderer is on no mesh's list.
        m_MeshNode.Unlink();
        if (mesh != nullptr)
            mesh->AddObjectUser(m_MeshNode);
        if (m_Cloth != nullptr)
            SkinForCloth(*this);
    }
    m_ChannelCount = mesh != nullptr ? uint32_t(mesh->GetBlendShapeData().channels.size()) : 0;
    // Skeleton indices belong to the bone name hashes of one mesh, so the binding is dropped here,
    // even for an unchanged mesh. Nothing binds again at this point: BuildSkinningRecord does it
    // when it next needs an animator.
    UnbindFromAnimator();
}

// Render, the bounds and BuildSkinningRecord test m_CachedMesh for null, so clearing it keeps them
// off the destroyed mesh. m_Mesh keeps its reference, and a later UpdateCachedMesh resolves it
// anew.
void SkinnedMeshRenderer::MeshDeleted()
{
    m_CachedMesh = nullptr;
    m_ChannelCount = 0;
}

void SkinnedMeshRenderer::SetBones(const PPtr<Transform>* bones, uint32_t count)
{
    m_Bones.assign(bones, bones + count);
}

// The wait comes first because a pending skinning job writes into the mapped m_SkinnedVertices,
// which is deleted below. Unbinding takes this renderer's address out of the animator component's
// events. The buffer pointers are cleared with or without a device, so a second call does not
// delete them again.
void SkinnedMeshRenderer::CleanupBeforeDestroy()
{
    WaitForSkinning(*this);
    UnbindFromAnimator();
    m_MeshNode.Unlink();
    m_VisibleNode.Unlink();
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        if (m_PoseBuffer != nullptr)
            device->DeleteGPUSkinPoseBuffer(m_PoseBuffer);
        if (m_SkinnedVertices != nullptr)
            device->DeleteVertexBuffer(m_SkinnedVertices);
    }
    m_PoseBuffer = nullptr;
    m_SkinnedVertices = nullptr;
    Super::CleanupBeforeDestroy();
}

void SkinnedMeshRenderer::OnAfterLoad(AwakeMode awakeMode)
{
    // Made on the first load that finds a device and kept until CleanupBeforeDestroy. While it is
    // null, GPUSkinningAllowed refuses and the renderer is skinned on the CPU.
    if (m_PoseBuffer == nullptr)
        if (GfxDevice* device = GetGfxDevicePtr())
            m_PoseBuffer = device->CreateGPUSkinPoseBuffer();
    Super::OnAfterLoad(awakeMode);
    UpdateCachedMesh();
    UpdateVisibleSkinnedList(IsGameObjectActive(*this));
    SetTransformDirty();
}

void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    m_AABB = AABB::zero;
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
}

// m_Visible is left as it is, so a later UpdateVisibleSkinnedList can link the renderer again. The
// animator is looked up afresh at the next skinning, which also picks up one that changed in
// between.
void SkinnedMeshRenderer::Deactivate(int operation)
{
    Super::Deactivate(operation);
    m_VisibleNode.Unlink();
    UnbindFromAnimator();
}

// A root that is null, not loaded or not a Transform falls through to the placement transform.
// That can be null too, so callers test the result.
Transform* SkinnedMeshRenderer::GetActualRootBone() const
{
    if (Object* root = Object::IDToPointer(m_RootBone.GetInstanceID()))
        if (Transform* transform = dynamic_cast<Transform*>(root))
            return transform;
    return GetPlacementTransform();
}

int SkinnedMeshRenderer::GetBonesPerVertex() const
{
    if (m_Quality != 0)
        return m_Quality;
    // Without quality settings, the default level's four bones.
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().blendWeights : 4;
}

void SkinnedMeshRenderer::OnBecameVisible()
{
    m_Visible = true;
    if (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0)
        SetTransformDirty();
    UpdateVisibleSkinnedList(IsGameObjectActive(*this));
    // The visible list was skinned before culling found this renderer, so the flag makes Render
    // skin it on the spot. BuildSkinningRecord clears the flag.
    m_NeedsSkin = true;
}

void SkinnedMeshRenderer::OnBecameInvisible()
{
    m_Visible = false;
    UpdateVisibleSkinnedList(IsGameObjectActive(*this));
}

// Calling this again with nothing changed has no effect: a linked node is not linked a second time
// and so keeps its place in the order of joining.
void SkinnedMeshRenderer::UpdateVisibleSkinnedList(bool active)
{
    const bool belongs = m_Visible && GetEnabled() && active;
    if (belongs && !m_VisibleNode.IsLinked())
        GetVisibleSkinnedRenderers().Link(m_VisibleNode);
    else if (!belongs)
        m_VisibleNode.Unlink();
}

void SkinnedMeshRenderer::UpdateRenderer()
{
    const bool active = IsGameObjectActive(*this);
    if (GetEnabled() && active && (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0))
    {
        // Queued again: the bounds follow the bones every frame.
        SetGameObjectActive(true);
        SetTransformDirty();
    }
    UpdateVisibleSkinnedList(active);
    Super::UpdateRenderer();
}

// Fills matrices from one of two sources, the animator's skeleton when no bones are listed, else
// the listed transforms. On false the contents are not to be used: UpdateTransformInfo then falls
// back to the stored box, and BuildSkinningRecord gives up its record.
bool SkinnedMeshRenderer::GetBoneWorldMatrices(Matrix4x4f* matrices, int count)
{
    if (m_Bones.empty() && m_CachedMesh != nullptr &&
        !m_CachedMesh->GetSharedMeshData().bindposes.empty())
    {
        // The job reads one skeleton index per matrix, so count may not exceed the indices. An
        // unbound renderer has none and fails here.
        if (count <= 0 || size_t(count) > m_SkeletonIndices.size())
            return false;
        return RequestAnimatorSkinMatrices(matrices, count, false, nullptr);
    }
    if (count <= 0 || uint32_t(count) > m_Bones.size())
        return false;
    // With three bones of which the second does not resolve, the result is its neighbours'
    // matrices with an identity between them, and true. If none of the three resolves, the result
    // is three identities and false.
    bool any = false;
    for (int i = 0; i < count; ++i)
        if (Transform* bone = m_Bones[size_t(i)])
        {
            matrices[i] = bone->GetLocalToWorldMatrix();
            any = true;
        }
        else
            matrices[i].SetIdentity();
    return any;
}

namespace
{
void ReleaseSharedMeshDataOfJob(void* data)
{
    static_cast<SharedMeshData*>(data)->Release(kMemVertexData);
}

// The names from the ancestor's child down to the transform, joined by "/".
EngineString RelativePath(const Transform& transform, const Transform& ancestor)
{
    // The walk goes upwards, so names are collected child first and joined in reverse. For
    // Root/Body/Head with Root as the ancestor, the list is Head, Body and the path "Body/Head".
    // The same transform for both gives an empty path.
    std::vector<const char*> names;
    for (const Transform* t = &transform; t != nullptr && t != &ancestor; t = t->GetParent())
        names.push_back(t->GetGameObjectPtr() != nullptr ? t->GetGameObjectPtr()->GetName() : "");
    EngineString path;
    for (auto it = names.rbegin(); it != names.rend(); ++it)
    {
        if (!path.empty())
            path += "/";
        path += *it;
    }
    return path;
}
}  // namespace

// Fills a record for the pose job and runs it at once or schedules it. The record borrows
// m_SkeletonIndices and the caller's matrices without copying them, so both must stay in place
// until the fence is synced. The job frees the record, which is why request is not touched after
// it has been handed over.
bool SkinnedMeshRenderer::RequestAnimatorSkinMatrices(Matrix4x4f* matrices, int count,
                                                      bool withBindPoses, JobFence* fence)
{
    IAnimation* animation = GetIAnimation();
    const auto job = g_SkinnedMeshAnimatorCalls->poseJob;
    if (m_BoundAnimator == nullptr || m_SkeletonIndices.empty() || animation == nullptr ||
        job == nullptr || m_CachedMesh == nullptr)
        return false;
    auto* request =
        new (TAVIX_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(SkinnedMeshPoseJobRecord), 16))
            SkinnedMeshPoseJobRecord();
    request->animator = m_BoundAnimator;
    request->boneIndices = m_SkeletonIndices.data();
    request->rootIndex = m_RootSkeletonIndex;
    request->boneCount = count;
    request->outMatrices = matrices;
    if (withBindPoses)
    {
        // The acquired reference keeps the bind poses alive until the job calls the release
        // function, even if the mesh drops its data earlier.
        SharedMeshData* shared = m_CachedMesh->AcquireSharedMeshData();
        request->sharedMeshData = shared;
        request->bindPoses = shared->bindposes.data();
        request->releaseSharedMeshData = &ReleaseSharedMeshDataOfJob;
    }
    if (fence == nullptr)
    {
        // At once, for bounds.
        job(request);
        return true;
    }
    // After the animator's own jobs; the animator then waits for this one.
    JobFence& animatorFence = animation->GetAnimatorJobFence(*m_BoundAnimator);
    if (!m_SkinFence.IsEmpty())
        SyncJobFence(m_SkinFence);
    // m_SkinFence holds one job at a time, so the previous one was synced above. Storing the new
    // fence back as the animator's chains several renderers of one animator one after another.
    ScheduleJobDepends(m_SkinFence, job, request, animatorFence);
    animatorFence = m_SkinFence;
    *fence = m_SkinFence;
    return true;
}

// Looks up the skeleton node of each bone and stores the binding only when the whole lookup
// succeeds. On an early return the renderer stays unbound with no indices, and BuildSkinningRecord
// tries again at the next skinning.
void SkinnedMeshRenderer::BindToAnimator()
{
    UnbindFromAnimator();
    Mesh* mesh = m_CachedMesh;
    GameObject* gameObject = GetGameObjectPtr();
    if (mesh == nullptr || gameObject == nullptr)
        return;
    const dynamic_array<uint32_t>& hashes = mesh->GetBoneNameHashes();
    TAVIX_FAIL_IF_OBJECT(hashes.size() != mesh->GetSharedMeshData().bindposes.size(),
                         "Bones do not match bindpose.", mesh->GetInstanceID());
    Component* found = gameObject->FindComponentExactInParents(ClassID(Animator));
    IAnimation* animation = GetIAnimation();
    Animator* animator =
        found != nullptr && animation != nullptr ? animation->AsAnimator(*found) : nullptr;
    if (animator == nullptr)
        return;
    if (!m_SkinFence.IsEmpty())
        SyncJobFence(m_SkinFence);
    // Index 0 serves when the animator sits on the renderer's own game object. Otherwise the root
    // is looked up by hash: the mesh's own root bone hash or, when that is 0, the CRC32 of the
    // path from the animator down to this object.
    uint16_t root = 0;
    if (found->GetGameObjectPtr() != gameObject)
    {
        uint32_t hash = mesh->GetRootBoneNameHash();
        if (hash == 0)
        {
            const EngineString path = RelativePath(*gameObject->GetTransform(),
                                                   *found->GetGameObjectPtr()->GetTransform());
            hash = CRC32Done(CRC32Feed(CRC32Begin(), path.c_str(), path.size()));
        }
        if (hash == 0 || !animation->GetSkeletonIndices(*animator, &hash, 1, &root))
            return;
    }
    m_SkeletonIndices.resize_uninitialized(hashes.size());
    if (!animation->GetSkeletonIndices(*animator, hashes.data(), int(hashes.size()),
                                       m_SkeletonIndices.data()))
    {
        // The array was already resized for the lookup. Left filled, it would pass for a usable
        // skeleton, since other methods test it for being empty.
        m_SkeletonIndices.clear();
        return;
    }
    m_RootSkeletonIndex = root;
    m_BoundAnimator = animator;
    m_BoundAnimatorComponent = found;
    // Registered last, once the binding is complete; UnbindFromAnimator removes the same function
    // and user data pair.
    found->AddEvent(&OnAnimatorEvent, this);
}

void SkinnedMeshRenderer::UnbindFromAnimator()
{
    if (m_BoundAnimator == nullptr)
        return;
    m_BoundAnimatorComponent->RemoveEvent(&OnAnimatorEvent, this);
    // The pending job still reads the index array, so it has to finish before the array is
    // cleared.
    if (!m_SkinFence.IsEmpty())
        SyncJobFence(m_SkinFence);
    m_SkeletonIndices.clear();
    m_BoundAnimator = nullptr;
    m_BoundAnimatorComponent = nullptr;
}

void SkinnedMeshRenderer::OnAnimatorEvent(void* userData, Object*, int eventType)
{
    // Released bindings, or an animator going away, end the binding.
    if (eventType == kObjectEventAnimatorReleasedBindings || eventType == kObjectEventWillDestroy)
        static_cast<SkinnedMeshRenderer*>(userData)->UnbindFromAnimator();
}

namespace
{
// The union of the mesh's non-empty per-bone boxes moved by their matrices.
bool BonesBoundsUnion(Mesh* mesh, const Matrix4x4f* matrices, int count, MinMaxAABB& bounds)
{
    // Both checks guard the loop, which pairs box i with matrix i: the mesh's bone indices must
    // lie below count, and there must be at least count boxes.
    if (mesh == nullptr || !mesh->BoneIndicesInRange(count))
        return false;
    const dynamic_array<MinMaxAABB>& boxes = mesh->GetCachedBonesBounds();
    if (boxes.size() < size_t(count))
        return false;
    bounds.Init();
    for (int i = 0; i < count; ++i)
    {
        const MinMaxAABB& box = boxes[size_t(i)];
        if (IsEmptyBox(box))
            continue;
        const AABB centred((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
        AABB moved;
        TransformAABB(centred, matrices[i], moved);
        bounds.Encapsulate(moved);
    }
    return true;
}

AABB CentreAndExtent(const MinMaxAABB& box)
{
    return AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
}

// Bone matrices: on the stack for a usual skeleton.
using BoneMatrices = StackOrTempArray<Matrix4x4f, 31>;
}  // namespace

// Works like the world-space union, but takes the bones into the root's space first. The box can
// then be stored in m_AABB and moved with the root without visiting the bones again. A mesh
// without bind poses has count 0 and fails in GetBoneWorldMatrices.
bool SkinnedMeshRenderer::CalculateRootSpaceBounds(MinMaxAABB& bounds)
{
    if (m_CachedMesh == nullptr)
        return false;
    const int count = int(m_CachedMesh->GetSharedMeshData().bindposes.size());
    BoneMatrices matrices(count);
    Matrix4x4f* bones = matrices.data();
    if (!GetBoneWorldMatrices(bones, count))
        return false;
    Transform* root = GetActualRootBone();
    Matrix4x4f worldToRoot;
    if (root != nullptr)
        worldToRoot = root->GetWorldToLocalMatrix();
    else
        worldToRoot.SetIdentity();
    for (int i = 0; i < count; ++i)
    {
        Matrix4x4f inRoot;
        MultiplyMatrices4x4(&worldToRoot, &bones[i], &inRoot);
        bones[i] = inRoot;
    }
    return BonesBoundsUnion(m_CachedMesh, bones, count, bounds);
}

// Fills the world matrix, the scale flags and both boxes of m_TransformInfo from the root bone.
// The boxes come from the bones directly with m_UpdateWhenOffscreen, else from the stored m_AABB.
// Without a root the previous values stay.
void SkinnedMeshRenderer::UpdateTransformInfo()
{
    Transform* root = GetActualRootBone();
    if (root == nullptr)
        return;
    TransformInfo& info = m_TransformInfo;
    Vector3f position;
    Quaternionf rotation;
    root->GetPositionAndRotation(position, rotation);
    const uint32_t rootType = uint32_t(root->GetTransformType());
    const bool skinned = m_CachedMesh == nullptr || m_CachedMesh->HasBoneWeights();
    // Skinned vertices are already in the root's space with scale applied, because
    // BuildSkinningRecord leaves the root's scale out of its inverse. The world matrix therefore
    // carries position and rotation alone; adding scale here would apply it twice.
    if (skinned || m_Cloth != nullptr || rootType == kNoScaleTransform)
    {
        info.worldMatrix.SetTR(position, rotation);
        info.transformType = rootType & kOddNegativeScaleTransform;
    }
    else
    {
        info.worldMatrix = root->GetLocalToWorldMatrix();
        info.transformType = uint32_t(ClassifyMatrixScale(info.worldMatrix, 1e-5f)) |
                             (rootType & kOddNegativeScaleTransform);
    }
    // Blended bone matrices can scale normals.
    if (GetBonesPerVertex() != 1)
        info.transformType |= kNonUniformScaleTransform;

    // Exact bounds: the union is built in world space and taken back to local space. m_AABB and
    // m_DirtyAABB are not touched, and when the bones give no result the stored box below is used.
    if (m_UpdateWhenOffscreen && skinned && m_CachedMesh != nullptr)
    {
        const int count = int(m_CachedMesh->GetSharedMeshData().bindposes.size());
        BoneMatrices matrices(count);
        MinMaxAABB world;
        if (GetBoneWorldMatrices(matrices.data(), count) &&
            BonesBoundsUnion(m_CachedMesh, matrices.data(), count, world))
        {
            info.worldAABB = CentreAndExtent(world);
            InverseTransformAABB(info.worldAABB, position, rotation, info.localAABB);
            return;
        }
    }
    // The flag is cleared only when a box was found. Without one the box is zero and stays dirty,
    // so the next update tries again.
    if (m_DirtyAABB)
    {
        MinMaxAABB bones;
        if (!skinned)
        {
            m_AABB = m_CachedMesh->GetBounds();
            m_DirtyAABB = false;
        }
        else if (CalculateRootSpaceBounds(bones))
        {
            m_AABB = CentreAndExtent(bones);
            m_DirtyAABB = false;
        }
        else
            m_AABB = AABB::zero;
    }
    if (rootType == kNoScaleTransform)
    {
        info.localAABB = m_AABB;
        TransformAABBWithPositionRotation(m_AABB, position, rotation, info.worldAABB);
    }
    else
    {
        // localAABB goes with a world matrix that has no scale, so it must contain the scale
        // itself. With the root at x = 10 and scale 2, a box of extent 1 around the origin becomes
        // extent 2 around x = 10 in the world; taking out position and rotation leaves extent 2
        // around 0.
        const Matrix4x4f& full = root->GetLocalToWorldMatrix();
        TransformAABB(m_AABB, full, info.worldAABB);
        Matrix4x4f inverse, local;
        inverse.SetTRInverse(position, rotation);
        MultiplyMatrices4x4(&inverse, &full, &local);
        TransformAABB(m_AABB, local, info.localAABB);
    }
}

namespace
{
uint32_t ChannelCount(const Mesh* mesh)
{
    return mesh != nullptr ? uint32_t(mesh->GetBlendShapeData().channels.size()) : 0;
}
}  // namespace

// Both limits are needed, since the stored weights can be more than the channels of a mesh set
// later, or fewer.
float SkinnedMeshRenderer::GetBlendShapeWeight(uint32_t channel) const
{
    if (channel < m_BlendShapeWeights.size() && channel < ChannelCount(GetMesh()))
        return m_BlendShapeWeights[channel];
    return 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(uint32_t channel, float weight)
{
    const uint32_t channels = ChannelCount(GetMesh());
    TAVIX_FAIL_IF_OBJECT(channel >= channels,
                         FormatString("Array index (%d) is out of bounds (size=%d)", int(channel),
                                      int(m_BlendShapeWeights.size()))
                             .c_str(),
                         GetInstanceID());
    // Growth goes to the mesh's full channel count, and it cannot shrink the array because channel
    // is below channels. With 5 channels and 2 stored weights, setting channel 3 makes 5 weights;
    // channels 2 and 4 hold 0.
    if (channel >= m_BlendShapeWeights.size())
        m_BlendShapeWeights.resize_initialized(channels, 0.0f);
    m_BlendShapeWeights[channel] = weight;
}
