/*
 * Tests how a stored avatar becomes a usable one: data of older versions is completed on reading,
 * broken skeletons are refused, and users are told of changes. Most cases build an AvatarConstant
 * in the fixture's allocator, wrap it in a StoredAvatar and read it back into an Avatar, either
 * through a type tree set to the wanted version or from plain bytes. Expected values follow from
 * the chain skeletons, where node i has ID 100 + i and is translated by i. Repairs of the human
 * map happen in CheckConsistency, a separate step after reading.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Animation/Assets/Tests/AnimationAssetTestSupport.h"
#include "Runtime/Animation/Assets/Tests/AvatarTestData.h"
#include "Runtime/Animation/Constants/ControllerConstant.h"
#include "Runtime/Testing/LogCapture.h"

using namespace movira;

namespace
{
int32_t* Indices(memory::Allocator& allocator, std::initializer_list<int32_t> values)
{
    // Four bytes per value, aligned to four. The array does not carry its length, so the caller
    // sets the matching count field beside it.
    auto* indices = static_cast<int32_t*>(allocator.Allocate(4 * values.size(), 4));
    std::copy(values.begin(), values.end(), indices);
    return indices;
}

class AvatarTest : public AnimationAssetTest
{
protected:
    void SetUp() override
    {
        AnimationAssetTest::SetUp();
        // Has to run before a read that depends on former field names, such as m_Skeleton for what
        // is now the avatar skeleton.
        RegisterAvatarConstantRenames();
    }
    template <class T = Avatar>
    T* New(const char* name = "rig")
    {
        // This template hides the one in the base class, so the call is qualified; unqualified it
        // would call itself.
        return AnimationAssetTest::New<T>(name);
    }
    // The stored avatar read by the type-tree reader, its constant at the version.
    template <class Constant>
    Avatar* ReadStored(StoredAvatar<Constant>& stored, int version = 3)
    {
        // The tree is generated from the stored struct and then changed in one place, the version
        // of its AvatarConstant node. The data keeps today's layout, but the reader treats it as
        // coming from that version and does the matching upgrade.
        TypeTree tree;
        TypeTreeTransfer generate(tree, kNoTransferOptions, nullptr, 0);
        generate.Transfer(stored, "Base");
        for (int i = 0; i < tree.GetNodeCount(); ++i)
            if (std::string(tree.GetTypeName(i)) == "AvatarConstant")
                tree.GetNode(i).version = uint16_t(version);
        Avatar* avatar = New();
        EXPECT_TRUE(ReadObject(Backend::kTypeTree, WriteBlob(stored, m_Allocator), *avatar,
                               kNoTransferOptions, &tree));
        return avatar;
    }
    // A constant whose avatar skeleton is a chain of n nodes.
    AvatarConstant* ChainAvatar(uint32_t n)
    {
        AvatarConstant* constant = AllocateAvatarConstant(m_Allocator, 16);
        // The skeleton goes first, because the pose is allocated to fit it and is read from the
        // constant on the next line.
        constant->m_AvatarSkeleton.Set(Chain(m_Allocator, n));
        constant->m_AvatarSkeletonPose.Set(
            ChainPose(m_Allocator, *constant->m_AvatarSkeleton.Get()));
        return constant;
    }
    // Holds the constants and blobs a test builds, so they stay valid until the fixture is
    // destroyed.
    memory::ChainedAllocator m_Allocator{4096};
};
}  // namespace

// With a root motion bone (3), reading version 1 builds the root motion skeleton as a copy of the
// avatar skeleton, with its pose and an index array that maps node i to i. With -1 there is no
// such bone and nothing is built.
TEST_F(AvatarTest, VersionOneRebuildsTheRootMotionSkeletonFromTheAvatarSkeleton)
{
    for (int32_t bone : {3, -1})
    {
        StoredAvatar<AvatarConstant> stored;
        stored.m_Avatar = ChainAvatar(10);
        stored.m_Avatar->m_RootMotionBoneIndex = bone;
        const AvatarConstant* constant = ReadStored(stored, 1)->GetAvatarConstant();
        ASSERT_NE(constant, nullptr);
        const Skeleton& avatar = *constant->m_AvatarSkeleton.Get();
        const Skeleton& root = *constant->m_RootMotionSkeleton.Get();
        if (bone == -1)
        {
            // As stored: the writer's empty records.
            EXPECT_EQ(root.m_Count, 0u);
            EXPECT_EQ(constant->m_RootMotionSkeletonIndexCount, 0u);
            continue;
        }
        ASSERT_EQ(root.m_Count, 10u);
        // The copy must be a record of its own. Sharing the avatar skeleton would also pass the
        // value checks below.
        EXPECT_NE(&root, &avatar);
        for (uint32_t i = 0; i < 10; ++i)
        {
            EXPECT_EQ(root.m_Node[i].m_ParentId, avatar.m_Node[i].m_ParentId);
            EXPECT_EQ(root.m_ID[i], avatar.m_ID[i]);
            EXPECT_EQ(constant->m_RootMotionSkeletonPose.Get()->m_X[i].t.x, float(i));
            EXPECT_EQ(constant->m_RootMotionSkeletonIndexArray[i], int32_t(i));
        }
        EXPECT_EQ(constant->m_RootMotionSkeletonIndexCount, 10u);
    }
}

// The reverse map has one entry per avatar node, giving the human node mapped to it or -1. From
// {5, -1, 0} over six nodes, human node 0 lands at index 5 and human node 2 at index 0, which
// gives {2, -1, -1, -1, -1, 0}.
TEST_F(AvatarTest, VersionTwoRebuildsTheHumanReverseMap)
{
    for (int version : {2, 3})
    {
        StoredAvatar<AvatarConstant> stored;
        stored.m_Avatar = ChainAvatar(6);
        Human* human = m_Allocator.Construct<Human>();
        human->m_Skeleton.Set(Chain(m_Allocator, 3));
        stored.m_Avatar->m_Human.Set(human);
        stored.m_Avatar->m_HumanSkeletonIndexCount = 3;
        stored.m_Avatar->m_HumanSkeletonIndexArray.Set(Indices(m_Allocator, {5, -1, 0}));
        stored.m_Avatar->m_HumanSkeletonReverseIndexCount = 1;
        // A stored value that could not come from the map above. Version 2 must replace it, while
        // version 3 must keep it as it is.
        stored.m_Avatar->m_HumanSkeletonReverseIndexArray.Set(Indices(m_Allocator, {9}));
        const AvatarConstant* constant = ReadStored(stored, version)->GetAvatarConstant();
        ASSERT_NE(constant, nullptr);
        std::vector<int32_t> reverse(constant->m_HumanSkeletonReverseIndexArray.Get(),
                                     constant->m_HumanSkeletonReverseIndexArray.Get() +
                                         constant->m_HumanSkeletonReverseIndexCount);
        const std::vector<int32_t> expected =
            version == 2 ? std::vector<int32_t>{2, -1, -1, -1, -1, 0} : std::vector<int32_t>{9};
        EXPECT_EQ(reverse, expected) << version;
    }
}

namespace
{
// A constant as older files store it: the avatar skeleton under its former
// name, and no human.
struct OldAvatarConstant
{
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose;

    // Carries the current type name, so the search in ReadStored finds the node and the reader
    // takes it for an AvatarConstant.
    static const char* GetTypeString() { return "AvatarConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        TransferOffsetPtr(transfer, m_Skeleton, "m_Skeleton");
        TransferOffsetPtr(transfer, m_SkeletonPose, "m_SkeletonPose");
    }
};
}  // namespace

TEST_F(AvatarTest, FormerNamesFillTheAvatarSkeletonAndAMissingHumanIsWrittenAsTheDefault)
{
    StoredAvatar<OldAvatarConstant> stored;
    stored.m_Avatar = m_Allocator.Construct<OldAvatarConstant>();
    stored.m_Avatar->m_Skeleton.Set(Chain(m_Allocator, 4));
    stored.m_Avatar->m_SkeletonPose.Set(ChainPose(m_Allocator, *stored.m_Avatar->m_Skeleton.Get()));
    Avatar* avatar = ReadStored(stored);
    const AvatarConstant* constant = avatar->GetAvatarConstant();
    ASSERT_NE(constant, nullptr);
    ASSERT_FALSE(constant->m_AvatarSkeleton.IsNull());
    // The IDs of the chain start at 100, so node 3 has 103; the pose moves node 2 by 2.
    EXPECT_EQ(constant->m_AvatarSkeleton.Get()->m_ID[3], 103u);
    EXPECT_EQ(constant->m_AvatarSkeletonPose.Get()->m_X[2].t.x, 2.0f);
    EXPECT_TRUE(constant->m_Human.IsNull());
    EXPECT_FALSE(avatar->IsHuman());
    avatar->CheckConsistency();
    EXPECT_EQ(constant->m_HumanSkeletonIndexCount, 0u);

    // Writing also changes the avatar: the missing human is filled in with a default one, which is
    // why the pointer is null before this line and set after it.
    const Bytes bytes = WriteObject(*avatar);
    ASSERT_FALSE(constant->m_Human.IsNull());
    const Human& human = *constant->m_Human.Get();
    EXPECT_EQ(human.m_Skeleton.Get()->m_Count, 0u);
    // The default masses are shares of the whole body. This one is 24 parts of 82.5, about 0.29,
    // and together they add up to 1.
    EXPECT_FLOAT_EQ(human.m_HumanBoneMass[8], 24.0f / 82.5f);
    float sum = 0;
    for (float mass : human.m_HumanBoneMass)
        sum += mass;
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
    EXPECT_EQ(human.m_ArmTwist, 0.5f);
    EXPECT_EQ(human.m_LegStretch, 0.05f);
    EXPECT_EQ(human.m_HumanBoneIndex[23], -1);
    // Having a Human record is not enough to count as human: the default one has a skeleton
    // without nodes.
    EXPECT_FALSE(avatar->IsHuman());

    for (Backend backend : {Backend::kNative, Backend::kSwapped, Backend::kTypeTree})
    {
        Avatar* back = New();
        ASSERT_TRUE(ReadObject(backend, bytes, *back));
        EXPECT_EQ(WriteObject(*back), bytes) << int(backend);
        EXPECT_EQ(back->GetAvatarConstant()->m_AvatarSkeleton.Get()->m_Count, 4u);
    }
}

TEST_F(AvatarTest, HumanBoneArraysKeepTheirCapacityAndEntriesNotStored)
{
    Human written;
    for (uint32_t i = 0; i < kBoneCount; ++i)
        written.m_HumanBoneIndex[i] = int32_t(i);
    written.m_Scale = 2;
    const Bytes bytes = WriteBlob(written, m_Allocator);
    ByteBuilder marker;
    // The array's count and its first three entries, a byte pattern by which the array can be
    // found in the blob.
    marker.U32(kBoneCount).I32(0).I32(1).I32(2);
    for (uint32_t stored : {30u, 10u})
    {
        Human back;
        // Filled with 7 beforehand to tell the two cases apart. With 10 entries stored, entry 9 is
        // read as 9 while entry 10 onwards keeps the 7; with 30 stored, entries 10 and 23 are read
        // as 10 and 23.
        std::fill_n(back.m_HumanBoneIndex, kBoneCount, 7);
        ASSERT_TRUE(ReadBlob<BinaryReadTransfer>(
            WithStoredCount(bytes, marker.Get(), kBoneCount, stored, 99), back, m_Allocator));
        EXPECT_EQ(back.m_HumanBoneIndex[9], 9);
        EXPECT_EQ(back.m_HumanBoneIndex[10], stored == 10 ? 7 : 10) << stored;
        EXPECT_EQ(back.m_HumanBoneIndex[23], stored == 10 ? 7 : 23) << stored;
        // The neighbouring fields must come out right for both counts, which they would not if the
        // reader lost its place after a longer or shorter array.
        EXPECT_FLOAT_EQ(back.m_HumanBoneMass[8], 24.0f / 82.5f);
        EXPECT_EQ(back.m_Scale, 2.0f);
    }
}

// The stored map has one entry for three human nodes, so it is rebuilt by looking up the IDs. The
// human IDs 100, 104 and 555 against the avatar's 100 to 104 give {0, 4, -1}, the last having no
// match.
TEST_F(AvatarTest, ConsistencyRepairMapsHumanNodesByIdWhenTheStoredMapHasAnotherLength)
{
    StoredAvatar<AvatarConstant> stored;
    stored.m_Avatar = ChainAvatar(5);
    Human* human = m_Allocator.Construct<Human>();
    Skeleton* humanSkeleton = Chain(m_Allocator, 3);
    humanSkeleton->m_ID[1] = 104;
    humanSkeleton->m_ID[2] = 555;
    human->m_Skeleton.Set(humanSkeleton);
    stored.m_Avatar->m_Human.Set(human);
    stored.m_Avatar->m_HumanSkeletonIndexCount = 1;
    stored.m_Avatar->m_HumanSkeletonIndexArray.Set(Indices(m_Allocator, {3}));
    Avatar* avatar = ReadStored(stored);
    EXPECT_TRUE(avatar->IsHuman());
    avatar->CheckConsistency();
    const AvatarConstant& constant = *avatar->GetAvatarConstant();
    ASSERT_EQ(constant.m_HumanSkeletonIndexCount, 3u);
    EXPECT_EQ(std::vector<int32_t>(constant.m_HumanSkeletonIndexArray.Get(),
                                   constant.m_HumanSkeletonIndexArray.Get() + 3),
              (std::vector<int32_t>{0, 4, -1}));
    // A map of the right length is left alone.
    const int32_t* map = constant.m_HumanSkeletonIndexArray.Get();
    avatar->CheckConsistency();
    EXPECT_EQ(constant.m_HumanSkeletonIndexArray.Get(), map);
}

TEST_F(AvatarTest, SkeletonsTheKernelsCannotWalkAreRefused)
{
    struct Case
    {
        const char* name;
        // The lambdas capture nothing, so they convert to a plain function pointer.
        void (*damage)(AvatarConstant&);
    };
    // A parent must have a lower index than its node, and node 0 must have none. The chain is
    // built without axes, so even axes ID 0 is out of range.
    const Case cases[] = {
        {"a parent after its node",
         [](AvatarConstant& c) { c.m_AvatarSkeleton.Get()->m_Node[1].m_ParentId = 3; }},
        {"a root with a parent",
         [](AvatarConstant& c) { c.m_AvatarSkeleton.Get()->m_Node[0].m_ParentId = 0; }},
        {"axes out of range",
         [](AvatarConstant& c) { c.m_AvatarSkeleton.Get()->m_Node[2].m_AxesId = 0; }},
    };
    for (const Case& c : cases)
    {
        StoredAvatar<AvatarConstant> stored;
        stored.m_Name = "rig";
        stored.m_Avatar = ChainAvatar(4);
        stored.m_AvatarSize = 0x7FFFFFFF;  // kept, saving the refused avatar would reserve it
        c.damage(*stored.m_Avatar);
        const Bytes bytes = WriteBlob(stored, m_Allocator);
        // The expected reason is taken from the same check on the damaged skeleton, so the damage
        // has to be done before this line.
        TestLog::ExpectError(std::string("Avatar rig is refused: ") +
                             CheckSkeleton(*stored.m_Avatar->m_AvatarSkeleton.Get()));
        Avatar* avatar = New();
        // Reading still succeeds. A refused constant is dropped with its stored size, leaving an
        // empty avatar and a logged error.
        ASSERT_TRUE(ReadObject(Backend::kNative, bytes, *avatar)) << c.name;
        EXPECT_EQ(avatar->GetAvatarConstant(), nullptr) << c.name;
        EXPECT_EQ(avatar->GetAvatarSize(), 0u) << c.name;
        EXPECT_FALSE(avatar->IsHuman());
    }

    // Node and id arrays stored with different counts.
    StoredAvatar<AvatarConstant> stored;
    stored.m_Name = "rig";
    stored.m_Avatar = ChainAvatar(3);
    const Bytes bytes = WriteBlob(stored, m_Allocator);
    // The ids follow the three nodes: 3, then 100, 101, 102.
    ByteBuilder ids;
    // The IDs are part of the pattern because the node array starts with the same count of 3.
    // Cutting the count to 2 leaves three nodes with two IDs.
    ids.U32(3).U32(100).U32(101).U32(102);
    Bytes cut = WithStoredCount(bytes, ids.Get(), 3, 2, 0);
    TestLog::ExpectError("Avatar rig is refused: the skeleton's nodes or ids are missing");
    Avatar* avatar = New();
    ASSERT_TRUE(ReadObject(Backend::kNative, cut, *avatar));
    EXPECT_EQ(avatar->GetAvatarConstant(), nullptr);
}

TEST_F(AvatarTest, UsersHearTheAvatarChangeOnceEachLastFirst)
{
    Avatar* avatar = NewAnimationObject<Avatar>("rig");
    EXPECT_EQ(avatar->GetAvatarConstant(), nullptr);
    EXPECT_FALSE(avatar->IsHuman());
    TestAnimationUser* first = New<TestAnimationUser>("first");
    TestAnimationUser* second = New<TestAnimationUser>("second");
    avatar->GetUserList().AddUser(first->node);
    avatar->GetUserList().AddUser(second->node);
    // Loading and destroying send one round of messages each, and in both the user linked last
    // comes first. The users stay linked after the first round, or the second would not reach
    // them.
    avatar->OnAfterLoad(kDidLoadFromDisk);
    DestroySingleObject(avatar);
    EXPECT_EQ(TestAnimationUser::Log(),
              (std::vector<std::string>{"OnDidModifyAvatar second", "OnDidModifyAvatar first",
                                        "OnDidModifyAvatar second", "OnDidModifyAvatar first"}));
    EXPECT_FALSE(first->node.IsInList());
}
