// A stored avatar over untrusted bytes. The first byte picks the reader (0
// native, 1 byte-swapped, 2 matched against the class's own type tree, 3
// matched against a stored tree the input carries, which may be of an older
// version); the rest is the stored form. Whatever the bytes, no reader reads
// past them or allocates what they cannot back, and a constant the avatar
// keeps has skeletons the kernels can walk: every local pose of the avatar
// skeleton turns global within its arrays.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Animation/Assets/Avatar.h"
#include "Runtime/Animation/Assets/Tests/AvatarTestData.h"
#include "Runtime/Animation/Constants/ControllerConstant.h"
#include "Runtime/Animation/Constants/Tests/ControllerTestData.h"
#include "Runtime/Serialize/ObjectStreams.h"

using namespace movira;

namespace
{
void Start()
{
    static const bool s_Started = (FuzzStartClasses(), RegisterAvatarConstantRenames(), true);
    (void)s_Started;
}

// The kernels' walk of a kept skeleton and pose.
void Walk(const Skeleton* skeleton, const SkeletonPose* pose, memory::Allocator& allocator)
{
    if (skeleton == nullptr || pose == nullptr || pose->m_Count != skeleton->m_Count)
        return;
    if (CheckSkeleton(*skeleton) != nullptr)
        __builtin_trap();
    SkeletonPose* global = AllocPoseFor(*skeleton, allocator);
    if (global != nullptr && (skeleton->m_Count == 0 || !global->m_X.IsNull()))
        PoseToGlobal(*skeleton, *pose, *global);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Start();
    if (size == 0)
        return 0;
    Avatar* avatar = FuzzNewObject<Avatar>();
    if (data[0] % 4 == 3)
        FuzzReadObjectWithStoredTree(data + 1, size - 1, *avatar);
    else
        FuzzReadObject(data[0] % 4, data + 1, size - 1, *avatar, &FuzzNewObject<Avatar>);
    avatar->CheckConsistency();
    (void)avatar->IsHuman();
    if (const AvatarConstant* constant = avatar->GetAvatarConstant())
    {
        memory::ChainedAllocator scratch(4096);
        Walk(constant->m_AvatarSkeleton.Get(), constant->m_AvatarSkeletonPose.Get(), scratch);
        Walk(constant->m_RootMotionSkeleton.Get(), constant->m_RootMotionSkeletonPose.Get(),
             scratch);
    }
    WriteObjectToBytes(*avatar);
    DestroySingleObject(avatar);
    return 0;
}

// A humanoid rig of six nodes with a three-node human skeleton and a
// root-motion bone, as written, swapped, against the class's tree, cut, and
// with its constant stored as versions 1 and 2.
FuzzSeeds MakeFuzzSeeds()
{
    Start();
    memory::ChainedAllocator allocator(4096);
    StoredAvatar<AvatarConstant> stored;
    stored.m_Name = "rig";
    stored.m_TOS[100] = "Hips";
    AvatarConstant* constant = AllocateAvatarConstant(allocator, 16);
    constant->m_AvatarSkeleton.Set(Chain(allocator, 6));
    constant->m_AvatarSkeletonPose.Set(AllocPoseFor(*constant->m_AvatarSkeleton.Get(), allocator));
    Human* human = allocator.Construct<Human>();
    human->m_Skeleton.Set(Chain(allocator, 3));
    constant->m_Human.Set(human);
    auto* map = static_cast<int32_t*>(allocator.Allocate(12, 4));
    map[0] = 0;
    map[1] = 1;
    map[2] = 2;
    constant->m_HumanSkeletonIndexCount = 3;
    constant->m_HumanSkeletonIndexArray.Set(map);
    constant->m_RootMotionBoneIndex = 0;
    stored.m_Avatar = constant;
    const std::vector<uint8_t> written = WriteBlob(stored, allocator);
    TypeTree tree;
    GenerateTree<StoredAvatar<AvatarConstant>>(tree);

    auto version = [&](int constantVersion)
    {
        TypeTree old = tree;
        for (int i = 0; i < old.GetNodeCount(); ++i)
            if (std::string(old.GetTypeName(i)) == "AvatarConstant")
                old.GetNode(i).version = uint16_t(constantVersion);
        return FuzzJoin({3}, FuzzStoredTree(old), written);
    };
    return {
        {"rig-native", FuzzJoin({0}, written)},
        {"rig-swapped", FuzzJoin({1}, SwapByTypeTree(tree, written))},
        {"rig-type-tree", FuzzJoin({2}, written)},
        {"rig-cut", FuzzJoin({0}, std::vector<uint8_t>(written.begin(), written.begin() + 100))},
        {"rig-version1", version(1)},
        {"rig-version2", version(2)},
    };
}
