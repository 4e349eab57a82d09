#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/Constants/ControllerConstant.h"
#include "Runtime/Animation/Constants/Tests/ControllerTestData.h"
#include "Runtime/Serialize/TypeConverter.h"

using namespace movira;

namespace
{
// Older stored forms, written through the type tree they make.
struct OldState
{
    // Not transferred itself: it sets the version recorded for the type, so one struct can play
    // both version 1 and version 2.
    int version = 1;
    uint32_t m_ID = 0;
    float m_CycleOffset = 0;

    // The current type's name, so that the reader applies that type's renames and version rules to
    // the old fields.
    static const char* GetTypeString() { return "StateConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    }
};

struct OldNode
{
    uint32_t m_ClipID = kNoClip;
    // The thresholds lie directly in the node here; the current type keeps them in the record
    // behind m_Blend1dData. No version is set in Transfer.
    dynamic_array<float> m_ChildThresholdArray{kMemTempAlloc};

    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ClipID, "m_ClipID");
        transfer.Transfer(m_ChildThresholdArray, "m_ChildThresholdArray");
    }
};

// Layers under their former name, and no parameter records.
struct OldController
{
    uint32_t m_LayerCount = 0;
    OffsetPtr<OffsetPtr<LayerConstant>> m_LayerArray;

    static const char* GetTypeString() { return "ControllerConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The element type is the current LayerConstant, so just the name of the array differs
        // from today's form.
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_LayerCount, m_LayerArray, "m_HumanLayerArray");
    }
};

// The stored tree and bytes of an old record, read into a current one.
template <class Old, class Current>
void ReadAsCurrent(Old& old, Current& current, memory::Allocator& allocator)
{
    // Tree and bytes come from the same old object, so the tree describes exactly what was
    // written.
    TypeTree tree;
    TypeTreeTransfer generate(tree, kNoTransferOptions, nullptr, 0);
    generate.Transfer(old, "Base");
    const Bytes bytes = WriteBlob(old, allocator);
    // A failed assertion leaves this helper but not the calling test, which then goes on to its
    // own checks.
    ASSERT_TRUE(ReadMatchedBlob(tree, bytes, current, allocator));
}

class StoredVersionTest : public ::testing::Test
{
protected:
    // Runs before each test of the fixture, so the registrations are repeated within one process
    // and have to allow that.
    void SetUp() override
    {
        RegisterControllerConstantRenames();
        RegisterStateConstantRenames();
        RegisterAvatarConstantRenames();
    }
    // New for each test. Records made while reading live here, so pointers in the current types
    // hold until the test ends.
    memory::ChainedAllocator m_Allocator{4096};
};
}  // namespace

TEST_F(StoredVersionTest, StateCycleOffsetOfVersionOneReadsZero)
{
    struct Case
    {
        int version;
        float cycleOffset;
    };
    // Both cases store 0.5. Version 1 drops it and reads 0, version 2 keeps it, so the version
    // alone decides.
    for (const Case& c : {Case{1, 0.0f}, Case{2, 0.5f}})
    {
        OldState old;
        old.version = c.version;
        old.m_ID = 77;
        old.m_CycleOffset = 0.5f;
        StateConstant state;
        ReadAsCurrent(old, state, m_Allocator);
        EXPECT_EQ(state.m_CycleOffset, c.cycleOffset) << c.version;
        // "m_ID" is the former name of "m_PathID".
        EXPECT_EQ(state.m_PathID, 77u);
        // Fields not stored keep their defaults.
        EXPECT_EQ(state.m_Speed, 1.0f);
        EXPECT_TRUE(state.m_WriteDefaultValues);
    }
}

// The reader has to create the one-dimensional record itself, since the old stream holds just a
// bare array, and fill in both the count and the thresholds.
TEST_F(StoredVersionTest, NodeThresholdsOfVersionOneMoveIntoTheOneDimensionalData)
{
    OldNode old;
    for (float threshold : {0.0f, 0.5f, 1.0f})
        old.m_ChildThresholdArray.push_back(threshold);
    BlendTreeNodeConstant node;
    ReadAsCurrent(old, node, m_Allocator);
    ASSERT_FALSE(node.m_Blend1dData.IsNull());
    const Blend1dDataConstant& blend = *node.m_Blend1dData.Get();
    ASSERT_EQ(blend.m_ChildCount, 3u);
    EXPECT_EQ(blend.m_ChildThresholdArray[1], 0.5f);
    EXPECT_EQ(blend.m_ChildThresholdArray[2], 1.0f);
    // Not stored: the other records stay null.
    EXPECT_TRUE(node.m_Blend2dData.IsNull());
}

TEST_F(StoredVersionTest, FormerLayerArrayNameFillsTheLayersAndMissingPointersStayNull)
{
    OldController old;
    old.m_LayerCount = 2;
    // This gives raw memory for two pointers, so each slot is constructed in the loop before Set
    // is called on it.
    old.m_LayerArray.Set(static_cast<OffsetPtr<LayerConstant>*>(
        m_Allocator.Allocate(2 * sizeof(OffsetPtr<LayerConstant>), 8)));
    for (uint32_t i = 0; i < 2; ++i)
    {
        new (&old.m_LayerArray[i]) OffsetPtr<LayerConstant>();
        old.m_LayerArray[i].Set(m_Allocator.Construct<LayerConstant>());
        old.m_LayerArray[i].Get()->m_Binding = 10 + i;
    }
    ControllerConstant controller;
    ReadAsCurrent(old, controller, m_Allocator);
    ASSERT_EQ(controller.m_LayerCount, 2u);
    // The second layer was given 10 + 1, so the order of the layers is kept as well.
    EXPECT_EQ(controller.m_LayerArray[1].Get()->m_Binding, 11u);
    EXPECT_TRUE(controller.m_Values.IsNull());
    EXPECT_TRUE(controller.m_DefaultValues.IsNull());
    // The read succeeds even though the parameter records are absent; it is the separate check
    // that rejects such a controller, by returning something other than null.
    EXPECT_NE(CheckControllerConstant(controller, 0), nullptr);
}

TEST_F(StoredVersionTest, AvatarFieldsAreRegisteredUnderTheirFormerNames)
{
    // Looks up by type and current field name; the result lists the former names. Both lookups are
    // asserted before they are dereferenced.
    const RenamedFieldRegistry::OldNames* skeleton =
        RenamedFieldRegistry::Global().Find("AvatarConstant", "m_AvatarSkeleton");
    const RenamedFieldRegistry::OldNames* pose =
        RenamedFieldRegistry::Global().Find("AvatarConstant", "m_AvatarSkeletonPose");
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(pose, nullptr);
    EXPECT_TRUE(RenamedFieldRegistry::Contains(*skeleton, "m_Skeleton"));
    EXPECT_TRUE(RenamedFieldRegistry::Contains(*pose, "m_SkeletonPose"));
}

TEST(ControllerBlobImage, CopiedImageResolvesEveryPointer)
{
    memory::ChainedAllocator allocator(4096);
    ControllerConstant* controller = BuildScreenController(allocator);
    ControllerBlob original;
    original.m_Controller = controller;
    // Taken from the original records before the image is made, as the reference for the final
    // comparison.
    const Bytes stream = WriteBlob(original, allocator);

    dynamic_array<uint8_t> image(kMemTempAlloc);
    ConstantBlobWriter writer(image, kNoTransferOptions, ConstantBlobWriter::kRunningPlatform);
    writer.TransferRoot(*controller);
    // Every record follows what points at it, inside the image.
    alignas(16) static uint8_t copy[16384];
    ASSERT_LE(image.size(), sizeof(copy));
    std::memcpy(copy, image.data(), image.size());
    // Overwrites the first image, so a pointer in the copy that still led there would find 0xCD
    // bytes instead of records.
    std::memset(image.data(), 0xCD, image.size());

    ControllerBlob moved;
    // The controller was the root of the image, so it lies at offset 0 and the buffer's start can
    // be used as the record.
    moved.m_Controller = reinterpret_cast<ControllerConstant*>(copy);
    EXPECT_EQ(CheckControllerConstant(*moved.m_Controller, kScreenClipCount), nullptr);
    // Writing follows the pointers of the copy, so equal bytes mean that the records reached
    // through them hold the same values as the originals.
    EXPECT_EQ(WriteBlob(moved, allocator), stream);
}
