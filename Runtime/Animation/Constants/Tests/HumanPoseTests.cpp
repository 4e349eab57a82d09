/*
 * Checks the names of human muscles and bones and the serialized form of a human pose. The name
 * tests pin how an index maps to text and how long the global display lists stay filled. The pose
 * tests feed hand-made streams in both byte orders to the readers, then send one pose through the
 * native, swapped and type-tree readers and through a memory image. Poses are compared by writing
 * them again and matching the bytes, which covers each transferred field at once.
 */
#include <gtest/gtest.h>

#include "Runtime/Animation/Constants/HumanPose.h"
#include "Runtime/Animation/Constants/Tests/ControllerTestData.h"

using namespace movira;

TEST(HumanVocabulary, HandNamesJoinSideFingerAndPart)
{
    // Four degrees of freedom per finger: 5 = 1 * 4 + 1 is the second one of the index finger, 6
    // the third.
    EXPECT_EQ(FingerDoFDisplayName(true, 5), "Left Index Spread");
    EXPECT_EQ(FingerDoFDisplayName(true, 6), "Left Index 2 Stretched");
    // Three bones per finger: 14 = 4 * 3 + 2 is the last bone of the fifth finger.
    EXPECT_EQ(HandBoneDisplayName(false, 14), "Right Little Distal");
    // Indices run from 0 to 14 for bones and 0 to 19 for degrees of freedom. One past the end
    // yields just the side prefix.
    EXPECT_EQ(HandBoneDisplayName(true, 15), "Left ");
    EXPECT_EQ(FingerDoFDisplayName(false, 20), "Right ");
    EXPECT_EQ(GoalBoneIndex(2), 17u);
    EXPECT_STREQ(HumanBoneName(GoalBoneIndex(2)), "LeftHand");
    EXPECT_STREQ(MuscleName(51), "Right Hand In-Out");
}

TEST(HumanVocabulary, DisplayListsLiveFromBuildToRelease)
{
    BuildHumanDisplayNames();
    const std::vector<EngineString>& muscles = GetMuscleDisplayNames();
    const std::vector<EngineString>& bones = GetBoneDisplayNames();
    // 52 body muscles plus 20 for each hand make 92, and 24 body bones plus 15 for each hand make
    // 54. The left hand therefore starts at muscle 52 and bone 24, the right hand's bones at 24 +
    // 15 = 39.
    ASSERT_EQ(muscles.size(), 92u);
    ASSERT_EQ(bones.size(), 54u);
    EXPECT_EQ(muscles[16], "Jaw Close");
    EXPECT_EQ(muscles[52], "Left Thumb 1 Stretched");
    EXPECT_EQ(muscles[91], "Right Little 3 Stretched");
    EXPECT_EQ(bones[24], "Left Thumb Proximal");
    EXPECT_EQ(bones[39], "Right Thumb Proximal");
    EXPECT_EQ(bones[23], "Jaw");
    ReleaseHumanDisplayNames();
    // The getters are called anew; the references taken above are not used after the release.
    EXPECT_TRUE(GetMuscleDisplayNames().empty());
    EXPECT_TRUE(GetBoneDisplayNames().empty());
}

namespace
{
// Four goals between two markers.
struct Goals
{
    uint32_t before = 0;
    HumanGoal m_GoalArray[kGoalCount];
    // Comes right after the array in the stream, so it reads wrong if the array consumes too many
    // or too few bytes.
    uint32_t after = 0;

    static const char* GetTypeString() { return "Goals"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(before, "before");
        TransferStaticArray(transfer, m_GoalArray, "m_GoalArray");
        transfer.Transfer(after, "after");
    }
};

// Appends one stored goal of 19 floats: translation 1 2 3 0, rotation 0 0 0 1 and scale 1 1 1 1,
// then the given weight, 0.5, the hint 4 5 6 0 and 0.25. The weight tells the goals apart.
void PutGoal(ByteBuilder& bytes, float weight)
{
    for (float value : {1.f, 2.f, 3.f, 0.f, 0.f, 0.f, 0.f, 1.f, 1.f, 1.f, 1.f, 1.f})
        bytes.F32(value);
    bytes.F32(weight).F32(0.5f).F32(4).F32(5).F32(6).F32(0).F32(0.25f);
}
}  // namespace

// A stored count may differ from the array's fixed size. Surplus goals are read past and dropped;
// with too few, the remaining elements keep what they held.
TEST(HumanPose, StoredGoalCountsKeepAtMostTheCapacity)
{
    for (bool big : {false, true})
    {
        SCOPED_TRACE(big);
        memory::ChainedAllocator allocator(1024);
        ByteBuilder five(big);
        five.U32(9).U32(5);
        for (int i = 0; i < 5; ++i)
            PutGoal(five, float(i));
        // Follows the fifth goal, which has no slot. The marker is found only if that goal's bytes
        // are still consumed.
        five.U32(0xABCD);
        Goals goals;
        bool read = big ? ReadBlob<SwappedBinaryReadTransfer>(five.Get(), goals, allocator)
                        : ReadBlob<BinaryReadTransfer>(five.Get(), goals, allocator);
        ASSERT_TRUE(read);
        EXPECT_EQ(goals.m_GoalArray[3].m_WeightT, 3.0f);
        EXPECT_EQ(goals.m_GoalArray[3].m_X.t.y, 2.0f);
        EXPECT_EQ(goals.m_GoalArray[3].m_HintT.z, 6.0f);
        EXPECT_EQ(goals.after, 0xABCDu);

        ByteBuilder two(big);
        two.U32(9).U32(2);
        PutGoal(two, 7);
        PutGoal(two, 8);
        two.U32(0x1234);
        Goals partial;
        // A value no stored goal has, to show that element 2 is left untouched when just two goals
        // are stored.
        partial.m_GoalArray[2].m_WeightT = -1;
        read = big ? ReadBlob<SwappedBinaryReadTransfer>(two.Get(), partial, allocator)
                   : ReadBlob<BinaryReadTransfer>(two.Get(), partial, allocator);
        ASSERT_TRUE(read);
        EXPECT_EQ(partial.m_GoalArray[1].m_WeightT, 8.0f);
        EXPECT_EQ(partial.m_GoalArray[2].m_WeightT, -1.0f);
        EXPECT_EQ(partial.m_GoalArray[3].m_X.q.w, 1.0f);
        EXPECT_EQ(partial.after, 0x1234u);
    }
}

TEST(HumanPose, RoundTripsThroughEveryReaderAndTheImageLayout)
{
    memory::ChainedAllocator allocator(1024);
    HumanPose pose;
    // The values set here differ from the defaults and include the last hand and body elements,
    // index 19 and 51, where a wrong count would show.
    pose.m_RootX.t = {1, 2, 3, 0};
    pose.m_GoalArray[2].m_WeightR = 0.75f;
    pose.m_RightHandPose.m_DoFArray[19] = -0.5f;
    pose.m_RightHandPose.m_Grab = 0.125f;
    pose.m_DoFArray[51] = 0.3f;
    // The reference for all later comparisons. It holds 224 four-byte values, 896 bytes: 20 before
    // the goals, 1 + 76 for the goals, 37 for each hand and 1 + 52 for the body.
    const Bytes written = WriteBlob(pose, allocator);
    // Counts 4, 20, 20, 52 before the arrays.
    EXPECT_EQ(written.size(), 4u * (12 + 8 + 1 + 4 * 19 + 2 * (1 + 12 + 20 + 4) + 1 + 52));
    TypeTree tree;
    GenerateTree<HumanPose>(tree);

    HumanPose native, swapped, matched;
    EXPECT_TRUE(ReadBlob<BinaryReadTransfer>(written, native, allocator));
    EXPECT_TRUE(
        ReadBlob<SwappedBinaryReadTransfer>(SwapByTypeTree(tree, written), swapped, allocator));
    EXPECT_TRUE(ReadMatchedBlob(tree, written, matched, allocator));
    for (HumanPose* back : {&native, &swapped, &matched})
    {
        EXPECT_EQ(WriteBlob(*back, allocator), written);
        EXPECT_EQ(back->m_RightHandPose.m_DoFArray[19], -0.5f);
    }

    // The image lays the pose out as memory does.
    dynamic_array<uint8_t> image(kMemTempAlloc);
    ConstantBlobWriter writer(image, kNoTransferOptions, ConstantBlobWriter::kRunningPlatform);
    writer.TransferRoot(pose);
    // Must hold before the copy below, which reads sizeof(HumanPose) bytes from the image. The
    // pose has no pointers, so nothing follows the record.
    ASSERT_EQ(image.size(), sizeof(HumanPose));
    HumanPose copy;
    std::memcpy(static_cast<void*>(&copy), image.data(), sizeof(copy));
    EXPECT_EQ(WriteBlob(copy, allocator), written);

    // The copy still holds the changed values, so these checks show that they are really reset to
    // identity transforms and zero.
    InitHumanPose(copy);
    EXPECT_EQ(copy.m_RootX.t, math::float4(0, 0, 0, 0));
    EXPECT_EQ(copy.m_GoalArray[2].m_X.q, math::float4(0, 0, 0, 1));
    EXPECT_EQ(copy.m_LeftHandPose.m_GrabX.s, math::float4(1, 1, 1, 1));
    EXPECT_EQ(copy.m_DoFArray[51], 0.0f);
}
