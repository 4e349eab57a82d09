/*
 * Builds the scenes and assets the animator tests run on: curves become clips, clips go into
 * controllers, and path lists become avatars. Ids from PathID tie them together, since the same
 * hash names a curve's target and a skeleton node. A curve with an empty constants list is
 * animated, and one with values is constant. Clip and NewAvatar pass through the serialization
 * code, so their results depend on it working. Objects from NewGameObject are recorded in
 * m_GameObjects, which TearDown walks before the base fixture cleans up.
 */
#include "Runtime/Animation/Animator/Tests/AnimatorTestSupport.h"

#include <cstring>

#include "Foundation/Utilities/HashFunctions.h"
#include "Runtime/Animation/Assets/Tests/AvatarTestData.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationTestData.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectTypes/ClassIDs.h"

using namespace movira;

ClipCurve TransformClipCurve(uint32_t path, uint32_t attribute, std::vector<float> constants)
{
    ClipCurve curve;
    curve.binding.path = path;
    curve.binding.attribute = attribute;
    curve.binding.classID = ClassID(Transform);
    curve.constants = std::move(constants);
    return curve;
}

ClipCurve PropertyClipCurve(uint32_t path, uint16_t classID, uint32_t attribute, uint8_t customType,
                            bool objectReference)
{
    ClipCurve curve;
    curve.binding.path = path;
    curve.binding.attribute = attribute;
    curve.binding.classID = classID;
    curve.binding.customType = customType;
    curve.binding.isPPtrCurve = objectReference ? 1 : 0;
    return curve;
}

uint32_t PathID(const char* path)
{
    // The empty path stands for the root and gets 0 without hashing. Other paths are hashed
    // without their terminator and must be spelled in full from the root.
    return path[0] == 0 ? 0 : CRC32Done(CRC32Feed(CRC32Begin(), path, std::strlen(path)));
}

void AnimatorTest::TearDown()
{
    // Newest first, so a child made after its parent goes before it. An entry whose object a test
    // has already destroyed resolves to null and is skipped.
    for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
        if (GameObject* gameObject = *it)
            DestroyObjectImmediate(gameObject);
    AnimationAssetTest::TearDown();
}

GameObject& AnimatorTest::NewGameObject(const char* name, Transform* parent)
{
    const char* components[] = {"Transform"};
    GameObject& gameObject = CreateGameObjectWithHideFlags(name, true, 0, components, 1);
    if (parent != nullptr)
        gameObject.GetTransform()->SetParent(parent, kLocalPositionStays);
    m_GameObjects.push_back(PPtr<GameObject>(&gameObject));
    return gameObject;
}

Animator& AnimatorTest::AddAnimator(GameObject& gameObject, AnimatorController* controller,
                                    Avatar* avatar)
{
    Animator& animator =
        *static_cast<Animator*>(AddComponent(gameObject, ClassID(Animator), nullptr));
    // With neither asset given, nothing is loaded here, so a test can change settings first and
    // then call OnAfterLoad itself. With either one, both are set before loading, the absent one
    // as null.
    if (controller != nullptr || avatar != nullptr)
    {
        animator.SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController>(controller));
        animator.SetAvatar(PPtr<Avatar>(avatar));
        animator.OnAfterLoad(kDefaultAwakeFromLoad);
    }
    return animator;
}

AnimationClip* AnimatorTest::Clip(const std::vector<ClipCurve>& curves)
{
    AnimationClip* clip = New<AnimationClip>("clip");
    std::vector<float> constants;
    // Counts float curves, not bindings: a transform binding adds one per component of its
    // attribute, and another binding adds one. An animated position and an animated property give
    // 3 + 1 = 4.
    uint32_t dense = 0;
    // Animated curves first, then the constants, as a clip numbers them.
    for (int pass = 0; pass < 2; ++pass)
        for (const ClipCurve& curve : curves)
        {
            const bool constant = !curve.constants.empty();
            if (constant != (pass == 1))
                continue;
            clip->GetBindingConstant().genericBindings.push_back(curve.binding);
            if (constant)
                constants.insert(constants.end(), curve.constants.begin(), curve.constants.end());
            else
                dense += curve.binding.classID == ClassID(Transform)
                             ? GetTransformCurveCount(curve.binding.attribute)
                             : 1;
        }
    clip->SetMuscleClipSize(1024);
    WriteObject(*clip);  // makes the muscle clip
    ClipBuilder builder;
    if (dense != 0)
        builder.Dense(dense, 30, 0, std::vector<float>(dense, 0.0f));
    builder.Constant(constants);
    clip->GetStoredMuscleClip()->m_Clip.Set(builder.Build(clip->GetBlobAllocator()));
    return clip;
}

AnimatorController* AnimatorTest::Controller(const std::vector<ClipCurve>& curves, const char* name)
{
    AnimatorController* controller = New<AnimatorController>(name);
    controller->SetControllerConstant(BuildScreenController(controller->GetAllocator()), 4096);
    if (!curves.empty())
        controller->GetAnimationClips().push_back(PPtr<AnimationClip>(Clip(curves)));
    return controller;
}

Avatar* AnimatorTest::NewAvatar(const std::vector<const char*>& paths,
                                const std::vector<int>& parents,
                                const std::vector<const char*>& names, int32_t rootMotionBone)
{
    memory::ChainedAllocator allocator(4096);
    // The avatar is laid out in local allocator memory, written to a blob and read back into an
    // Avatar object, so it arrives the way a stored asset would.
    StoredAvatar<AvatarConstant> stored;
    stored.m_Avatar = AllocateAvatarConstant(allocator, 16);
    const uint32_t count = uint32_t(paths.size());
    Skeleton* skeleton = Chain(allocator, count);
    for (uint32_t i = 0; i < count; ++i)
    {
        skeleton->m_ID[i] = PathID(paths[i]);
        skeleton->m_Node[i].m_ParentId = parents[i];
    }
    stored.m_Avatar->m_AvatarSkeleton.Set(skeleton);
    stored.m_Avatar->m_AvatarSkeletonPose.Set(ChainPose(allocator, *skeleton));
    stored.m_Avatar->m_DefaultPose.Set(ChainPose(allocator, *skeleton));
    stored.m_Avatar->m_RootMotionBoneIndex = rootMotionBone;
    // Names are hashed one by one in the given order, so their index in the list is their index in
    // the array. An empty list leaves both name fields as allocated.
    if (!names.empty())
    {
        uint32_t* ids = allocator.ConstructArray<uint32_t>(names.size());
        for (size_t i = 0; i < names.size(); ++i)
            ids[i] = PathID(names[i]);
        stored.m_Avatar->m_SkeletonNameIDCount = uint32_t(names.size());
        stored.m_Avatar->m_SkeletonNameIDArray.Set(ids);
    }
    Avatar* avatar = New<Avatar>("rig");
    EXPECT_TRUE(ReadObject(Backend::kNative, WriteBlob(stored, allocator), *avatar));
    avatar->OnAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_NE(avatar->GetAvatarConstant(), nullptr);
    return avatar;
}
