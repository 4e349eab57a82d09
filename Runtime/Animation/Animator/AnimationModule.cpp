// The animation module: MoviraAnimation, the IAnimation the engine reaches the
// module through, made at engine initialisation and freed at shutdown, and
// the skinned meshes' pose job it lends them meanwhile.

#include "Runtime/Animation/Animator/AnimationModule.h"

#include <new>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Binding/AnimationBinding.h"
#include "Runtime/Animation/Evaluation/XformMath.h"
#include "Runtime/Graphics/SkinnedMeshPoseJob.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/ModuleRegistration.h"

using namespace movira;

namespace
{
constexpr uint16_t kNoSkeletonNode = 0xFFFF;

class MoviraAnimation final : public IAnimation
{
public:
    // Maps each bone hash to the index of its node in the avatar's skeleton. On false the array
    // must not be used: it is either untouched or filled only up to the first hash without a node,
    // whose slot holds kNoSkeletonNode.
    bool GetSkeletonIndices(Animator& animator, const uint32_t* boneHashes, int count,
                            uint16_t* indices) override
    {
        if (animator.GetHasTransformHierarchy())
            return false;
        // Not a plain getter: an animator whose bindings were released is rebound by this call.
        const AvatarConstant* avatar = animator.GetAvatarConstantForSkinning();
        const Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
        if (skeleton == nullptr)
            return false;
        for (int i = 0; i < count; ++i)
        {
            const int32_t node = NodeIndexOfId(*skeleton, boneHashes[i]);
            if (node >= 0)
            {
                indices[i] = uint16_t(node);
                continue;
            }
            indices[i] = kNoSkeletonNode;
            Avatar* asset = animator.GetAvatar();
            ErrorStringObject(
                FormatString("The input bones do not match the skeleton of the Avatar(%s).\n"
                             "Please check if the Avatar is generated in optimized mode, or if "
                             "the Avatar is valid for the attached SkinnedMeshRenderer.",
                             asset != nullptr ? asset->GetName() : "NULL")
                    .c_str(),
                asset != nullptr ? asset->GetInstanceID() : 0);
            // Stops at the first mismatch, so one wrong mesh logs one error per call and not one
            // per bone.
            return false;
        }
        return true;
    }

    void RegisterBinding(int classID, int customType, IAnimationBinding* binding) override
    {
        // Without a cache the binding is dropped and the caller is not told.
        if (AnimationBindingCache* cache = GetAnimationBindingCache())
            RegisterAnimationBinding(*cache, classID, customType, binding);
    }

    JobFence& GetAnimatorJobFence(Animator& animator) override
    {
        return animator.GetPoseJobFence();
    }
    Animator* AsAnimator(Component& component) override
    {
        // Null for a component of another class, so callers can use this as a type test.
        return dynamic_cast<Animator*>(&component);
    }
};

MoviraAnimation* s_Animation = nullptr;

Matrix4x4f MatrixOf(const math::xform& x)
{
    Matrix4x4f m;
    // Blending can leave a quaternion off unit length, which would distort a matrix built from it.
    const math::float4 q = math::normalize(x.q);
    m.SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(q.x, q.y, q.z, q.w),
             Vector3f(x.s.x, x.s.y, x.s.z));
    return m;
}
}  // namespace

// Works in two passes over outMatrices: first the bones' pose matrices, then, if the record has
// shared mesh data, the product root * bone * bindPose written back in place. The record belongs
// to this job, so whoever scheduled it must not touch it afterwards.
void AnimatorSkinningPoseJob(void* data)
{
    SkinnedMeshPoseJobRecord& record = *static_cast<SkinnedMeshPoseJobRecord*>(data);
    SkeletonPose* temporary = nullptr;
    // The pose may live in the block handed back through temporary, so that block is freed only
    // after the last read of m_X.
    const SkeletonPose* pose = record.animator->GetGlobalSkeletonPose(temporary);
    Matrix4x4f root;
    root.SetIdentity();
    if (pose != nullptr)
    {
        const math::xform& x = pose->m_X[record.rootIndex];
        const math::float4 q = math::normalize(x.q);
        // Inverts the root's translation and rotation but not its scale, which therefore stays in
        // the bone matrices.
        root.SetTRInverse(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(q.x, q.y, q.z, q.w));
        for (int32_t i = 0; i < record.boneCount; ++i)
            record.outMatrices[i] = MatrixOf(pose->m_X[record.boneIndices[i]]);
    }
    else
    {
        ErrorString("no animated pose. thread failure.");
        for (int32_t i = 0; i < record.boneCount; ++i)
            record.outMatrices[i].SetIdentity();
    }
    if (temporary != nullptr)
        TAVIX_FREE(kMemTempAlloc, temporary);
    if (record.sharedMeshData != nullptr)
    {
        for (int32_t i = 0; i < record.boneCount; ++i)
        {
            // Bind pose first, then the bone, then the inverse root: the factors apply from right
            // to left, so their order cannot change. Without bind poses the middle step stands
            // alone with the root.
            Matrix4x4f m = root;
            m *= record.outMatrices[i];
            if (record.bindPoses != nullptr)
                m *= record.bindPoses[i];
            record.outMatrices[i] = m;
        }
        // Comes after the loop, which is the last reader of bindPoses.
        if (record.releaseSharedMeshData != nullptr)
            record.releaseSharedMeshData(record.sharedMeshData);
    }
    // The destructor is run by hand because the memory is released as a raw block. Nothing may
    // read record after this.
    record.~SkinnedMeshPoseJobRecord();
    TAVIX_FREE(kMemTempJobAlloc, &record);
}

void InitializeAnimationModule()
{
    // A repeated call keeps the existing instance, so there is one object for cleanup to free.
    if (s_Animation != nullptr)
        return;
    g_SkinnedMeshAnimatorCalls.Install("TavixAnimator", {&AnimatorSkinningPoseJob});
    // Memory and construction are separate steps here, matched in cleanup by an explicit
    // destructor call and a free under the same label.
    void* memory = TAVIX_MALLOC_ALIGNED(kMemAnimation, sizeof(MoviraAnimation), 16);
    s_Animation = new (memory) MoviraAnimation();
    SetIAnimation(s_Animation);
}

void CleanupAnimationModule()
{
    if (s_Animation == nullptr)
        return;
    // An empty set of calls takes the pose job back before the instance goes.
    g_SkinnedMeshAnimatorCalls.Install("TavixAnimator", {});
    s_Animation->~MoviraAnimation();
    TAVIX_FREE(kMemAnimation, s_Animation);
    s_Animation = nullptr;
    SetIAnimation(nullptr);
}

namespace
{
// The static constructor hands both functions to the module registry, so no other code here has to
// call them.
ModuleRegistration s_AnimationModule(kModuleAnimation, &InitializeAnimationModule,
                                     &CleanupAnimationModule);
}  // namespace
