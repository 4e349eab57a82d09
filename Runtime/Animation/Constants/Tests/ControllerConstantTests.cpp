/*
 * Pins down the stored form of the controller records and how the readers treat it. Records are
 * built by hand or by BuildScreenController, written with WriteBlob, and compared with bytes
 * spelled out in a ByteBuilder or read back and written again. The remaining tests feed handmade
 * bytes to the readers to cover zero counts, size hints, impossible counts and repeated keys.
 * Writing can change its source, since null records are filled in on the way, so some tests also
 * look at the source afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/Constants/ControllerConstant.h"
#include "Runtime/Animation/Constants/Tests/ControllerTestData.h"
#include "Runtime/Testing/LogCapture.h"

using namespace movira;

namespace
{
// The complete error text, which ImpossibleCountsReportTheDataWithoutAllocatingForThem expects
// once for each read that fails.
const char* const kCorruptedData =
    "The file 'none' is corrupted! Remove it and launch tavix again!\n[Position out of bounds!]";

// One allocator holds what a test builds and writes, the other what it reads back. Both free their
// blocks when the fixture is destroyed, so the tests release no record themselves.
class ControllerConstantTest : public ::testing::Test
{
protected:
    memory::ChainedAllocator m_Allocator{4096};
    memory::ChainedAllocator m_ReadAllocator{4096};
};

// The screen controller read back holds what was built: checked field by
// field where the runtime looks, and as a whole by writing it again.
void ExpectScreenController(const ControllerConstant& read, const Bytes& written,
                            memory::Allocator& allocator)
{
    // A failed ASSERT leaves only this helper, so the caller goes on to its next reader; the
    // SCOPED_TRACE there tells which one failed.
    ASSERT_EQ(read.m_LayerCount, 1u);
    const LayerConstant& layer = *read.m_LayerArray[0].Get();
    EXPECT_EQ(layer.m_Binding, NameHash("Base Layer"));
    EXPECT_EQ(layer.m_BodyMask.word1, 0x07FFFFFFu);
    ASSERT_EQ(layer.m_SkeletonMask.Get()->m_Count, 2u);
    EXPECT_EQ(layer.m_SkeletonMask.Get()->m_Data[1].m_Weight, 0.5f);
    ASSERT_EQ(read.m_StateMachineCount, 1u);
    const StateMachineConstant& machine = *read.m_StateMachineArray[0].Get();
    ASSERT_EQ(machine.m_StateConstantCount, 4u);
    const StateConstant& shown = *machine.m_StateConstantArray[2].Get();
    EXPECT_EQ(shown.m_NameID, NameHash("Shown"));
    EXPECT_TRUE(shown.m_Loop);
    EXPECT_EQ(shown.m_Speed, 3.0f);
    ASSERT_EQ(shown.m_MotionSetCount, 1u);
    EXPECT_EQ(shown.m_LeafInfoArray[0].m_IDArray[0], 102u);
    const TransitionConstant& hide = *shown.m_TransitionConstantArray[0].Get();
    EXPECT_EQ(hide.m_DestinationState, 3u);
    ASSERT_EQ(hide.m_ConditionConstantCount, 1u);
    EXPECT_EQ(hide.m_ConditionConstantArray[0].Get()->m_EventID, NameHash("Hide"));
    const TransitionConstant& exit =
        *machine.m_StateConstantArray[1].Get()->m_TransitionConstantArray[0].Get();
    EXPECT_TRUE(exit.m_HasExitTime);
    EXPECT_EQ(exit.m_InterruptionSource, 3);
    EXPECT_TRUE(exit.m_OrderedInterruption);
    const BlendTreeNodeConstant& leaf =
        *shown.m_BlendTreeConstantArray[0].Get()->m_NodeArray[0].Get();
    EXPECT_EQ(leaf.m_ClipID, 102u);
    const ValueArray& defaults = *read.m_DefaultValues.Get();
    ASSERT_EQ(defaults.m_BoolCount, 2u);
    EXPECT_FALSE(defaults.m_BoolValues[0]);
    EXPECT_TRUE(defaults.m_BoolValues[1]);
    EXPECT_EQ(read.m_Values.Get()->m_ValueArray[1].m_Type, uint32_t(kTriggerType));
    EXPECT_EQ(CheckControllerConstant(read, kScreenClipCount), nullptr);

    // Comparing the rewritten bytes also covers the fields not checked above. The cast is needed
    // because m_Controller points to a mutable controller, and writing may fill in null records.
    ControllerBlob again;
    again.m_Controller = const_cast<ControllerConstant*>(&read);
    EXPECT_EQ(WriteBlob(again, allocator), written);
}
}  // namespace

TEST_F(ControllerConstantTest, ScreenControllerRoundTripsThroughEveryReader)
{
    ControllerBlob blob;
    blob.m_Controller = BuildScreenController(m_Allocator);
    const Bytes written = WriteBlob(blob, m_Allocator);
    // The first write may have created records for null pointers; a second one must still give the
    // same bytes.
    EXPECT_EQ(WriteBlob(blob, m_Allocator), written);
    TypeTree tree;
    GenerateTree<ControllerBlob>(tree);

    {
        SCOPED_TRACE("native");
        ControllerBlob native;
        EXPECT_TRUE(ReadBlob<BinaryReadTransfer>(written, native, m_ReadAllocator));
        ExpectScreenController(*native.m_Controller, written, m_ReadAllocator);
    }
    {
        SCOPED_TRACE("swapped");
        // Swapping by the type tree reverses each value in place, so the size must stay equal
        // while the bytes differ. Without the second check, a swap that did nothing would go
        // unnoticed here.
        const Bytes big = SwapByTypeTree(tree, written);
        ASSERT_EQ(big.size(), written.size());
        EXPECT_NE(big, written);
        ControllerBlob swapped;
        EXPECT_TRUE(ReadBlob<SwappedBinaryReadTransfer>(big, swapped, m_ReadAllocator));
        // The result is written again in native order, so it is compared with the original bytes
        // and not with the swapped ones.
        ExpectScreenController(*swapped.m_Controller, written, m_ReadAllocator);
        // The type-tree reader reverses values of a file of the other byte order.
        uint8_t* block;
        MemoryCacherReadBlocks cache = OneBlock(big, block);
        ControllerBlob matched;
        EXPECT_TRUE(
            ReadMatchedBlob(tree, cache, big.size(), matched, m_ReadAllocator, kSwapEndianess));
        ExpectScreenController(*matched.m_Controller, written, m_ReadAllocator);
    }
    {
        SCOPED_TRACE("type tree");
        ControllerBlob matched;
        // The same tree with data in native order, so no swap flag is passed.
        EXPECT_TRUE(ReadMatchedBlob(tree, written, matched, m_ReadAllocator));
        ExpectScreenController(*matched.m_Controller, written, m_ReadAllocator);
    }
}

TEST_F(ControllerConstantTest, TransitionWithOneConditionStreamsSixtyBytes)
{
    TransitionConstant* transition = m_Allocator.Construct<TransitionConstant>();
    transition->m_DestinationState = 2;
    transition->m_HasExitTime = true;
    transition->m_InterruptionSource = 4;
    OffsetPtr<ConditionConstant>* conditions = static_cast<OffsetPtr<ConditionConstant>*>(
        m_Allocator.Allocate(sizeof(OffsetPtr<ConditionConstant>), 8));
    // Allocate returns raw storage, so the pointer has to be constructed as null before the
    // transition refers to it.
    new (conditions) OffsetPtr<ConditionConstant>();
    transition->m_ConditionConstantCount = 1;
    transition->m_ConditionConstantArray.Set(conditions);
    // The null condition gets a default one (mode 1) as it is written.
    const Bytes written = WriteBlob(*transition, m_Allocator);
    ASSERT_FALSE(conditions[0].IsNull());
    ByteBuilder expected;
    // The condition count, then the default condition: mode 1, event 0 and two zero floats, 20
    // bytes in all.
    expected.U32(1).U32(1).U32(0).F32(0).F32(0);
    // Destination 2, three IDs, duration, offset and the default exit time 0.9 bring the total to
    // 48 bytes.
    expected.U32(2).U32(0).U32(0).U32(0).F32(0).F32(0).F32(0.9f);
    // Each pair of bools is padded to four bytes, with the interruption source between them: 48 +
    // 4 + 4 + 4 = 60.
    expected.U8(1).U8(0).Align().I32(4).U8(1).U8(0).Align();
    EXPECT_EQ(written.size(), 60u);
    EXPECT_EQ(written, expected.Get());
}

TEST_F(ControllerConstantTest, LeafNodeWithEmptyArraysStreamsSixtyFourBytes)
{
    // A new node: no children, every data record null.
    BlendTreeNodeConstant* node = m_Allocator.Construct<BlendTreeNodeConstant>();
    node->m_ClipID = 7;
    const Bytes written = WriteBlob(*node, m_Allocator);
    ByteBuilder expected;
    // These four words make 16 bytes; the thresholds count brings 20, the five 2D counts 40, the
    // direct record 48, and the last row, with its padded bool, 64.
    expected.U32(0).U32(0xFFFFFFFFu).U32(0xFFFFFFFFu).U32(0);
    expected.U32(0);                              // thresholds
    expected.U32(0).U32(0).U32(0).U32(0).U32(0);  // five 2D arrays
    expected.U32(0).U8(0).Align();                // direct
    expected.U32(7).F32(0).F32(0).U8(0).Align();
    EXPECT_EQ(written.size(), 64u);
    EXPECT_EQ(written, expected.Get());
    // Written, the null records became new empty ones.
    ASSERT_FALSE(node->m_Blend2dData.IsNull());
    EXPECT_EQ(node->m_Blend2dData.Get()->m_ChildNeighborListCount, 0u);
    EXPECT_FALSE(node->m_Blend1dData.IsNull());
    EXPECT_FALSE(node->m_BlendDirectData.IsNull());
}

TEST_F(ControllerConstantTest, BoolValuesArePaddedToFourBytes)
{
    ValueArray* values = m_Allocator.Construct<ValueArray>();
    bool* bools = static_cast<bool*>(m_Allocator.Allocate(5, 1));
    const bool stored[5] = {true, false, true, true, false};
    std::memcpy(bools, stored, 5);
    values->m_BoolCount = 5;
    values->m_BoolValues.Set(bools);
    values->m_IntCount = 1;
    int32_t* ints = static_cast<int32_t*>(m_Allocator.Allocate(4, 4));
    ints[0] = -3;
    values->m_IntValues.Set(ints);
    ByteBuilder expected;
    // The five bools after their count are followed by three bytes of padding, so the integer
    // count starts at byte 12. The four zeros on the next line are the counts of the remaining
    // empty arrays.
    expected.U32(5).U8(1).U8(0).U8(1).U8(1).U8(0).Align().U32(1).I32(-3);
    expected.U32(0).U32(0).U32(0).U32(0);
    EXPECT_EQ(WriteBlob(*values, m_Allocator), expected.Get());

    // Stored bytes other than 0 and 1 read as true.
    ByteBuilder odd;
    odd.U32(3).U8(0).U8(2).U8(255).Align().U32(0).U32(0).U32(0).U32(0).U32(0);
    ValueArray back;
    ASSERT_TRUE(ReadBlob<BinaryReadTransfer>(odd.Get(), back, m_ReadAllocator));
    ASSERT_EQ(back.m_BoolCount, 3u);
    uint8_t raw[3];
    // Copied out as bytes because a comparison of bools could not show whether 2 and 255 were
    // really turned into 1.
    std::memcpy(raw, back.m_BoolValues.Get(), 3);
    EXPECT_EQ(raw[0], 0);
    EXPECT_EQ(raw[1], 1);
    EXPECT_EQ(raw[2], 1);
}

TEST_F(ControllerConstantTest, ZeroLayersReadAsNullArrayWithParameterRecords)
{
    ByteBuilder little;
    // Ten zero words read the same in either byte order, so one buffer serves both readers.
    little.U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
    for (bool swapped : {false, true})
    {
        SCOPED_TRACE(swapped);
        // A new allocator for each pass, so that its first block tells how this read alone began.
        memory::ChainedAllocator allocator(4096);
        ControllerBlob blob;
        const bool read = swapped
                              ? ReadBlob<SwappedBinaryReadTransfer>(little.Get(), blob, allocator)
                              : ReadBlob<BinaryReadTransfer>(little.Get(), blob, allocator);
        ASSERT_TRUE(read);
        const ControllerConstant& controller = *blob.m_Controller;
        EXPECT_EQ(controller.m_LayerCount, 0u);
        EXPECT_TRUE(controller.m_LayerArray.IsNull());
        // Arrays with a zero count stay null, but the two parameter records are created even
        // though they are empty.
        EXPECT_FALSE(controller.m_Values.IsNull());
        EXPECT_FALSE(controller.m_DefaultValues.IsNull());
        EXPECT_EQ(CheckControllerConstant(controller, 0), nullptr);
        // Stored size 0 reserves nothing: the root came from a default block.
        EXPECT_EQ(allocator.GetFirstBlock()->capacity, 4096u);
    }
}

TEST_F(ControllerConstantTest, SizeHintIsReservedOnlyWhenTheDataCanBackIt)
{
    struct Case
    {
        uint32_t size;
        size_t firstBlock;
    };
    // Ten words make 40 bytes of data. A hint of 400 is reserved exactly, so the first block has
    // that capacity; 0xFFFFFF00 is ignored, and the first block is then an ordinary one of 4096.
    const Case cases[] = {{400, 400}, {0xFFFFFF00u, 4096}};
    for (const Case& c : cases)
    {
        ByteBuilder little;
        little.U32(c.size);
        for (int i = 0; i < 9; ++i)
            little.U32(0);
        memory::ChainedAllocator allocator(4096);
        ControllerBlob blob;
        ASSERT_TRUE(ReadBlob<BinaryReadTransfer>(little.Get(), blob, allocator));
        EXPECT_EQ(allocator.GetFirstBlock()->capacity, c.firstBlock) << c.size;
    }
}

TEST_F(ControllerConstantTest, ImpossibleCountsReportTheDataWithoutAllocatingForThem)
{
    // A layer count of 2^31 over 36 bytes, and a condition count far past the data.
    TestLog::ExpectError(kCorruptedData);
    TestLog::ExpectError(kCorruptedData);
    ByteBuilder layers;
    // The first word is the size hint, here 0, and the second the layer count.
    layers.U32(0).U32(0x80000000u).U32(0).U32(0).U32(0);
    ControllerBlob blob;
    EXPECT_FALSE(ReadBlob<BinaryReadTransfer>(layers.Get(), blob, m_ReadAllocator));
    // The refused count is reset along with the array, so code that loops over the layers finds
    // none.
    EXPECT_EQ(blob.m_Controller->m_LayerCount, 0u);
    EXPECT_TRUE(blob.m_Controller->m_LayerArray.IsNull());

    // Built in the other byte order to match the swapped reader. 0x10000000 conditions of 16 bytes
    // each would take 4 GiB, while 8 bytes follow the count.
    ByteBuilder conditions(true);
    conditions.U32(0x10000000u).U32(0).U32(0);
    TransitionConstant transition;
    EXPECT_FALSE(
        ReadBlob<SwappedBinaryReadTransfer>(conditions.Get(), transition, m_ReadAllocator));
    EXPECT_EQ(transition.m_ConditionConstantCount, 0u);
}

TEST_F(ControllerConstantTest, TableOfStringsIsWrittenInKeyOrderAndKeepsTheFirstOfAKey)
{
    TableOfStrings table;
    // Inserted in descending order, so the ascending keys in the expected bytes cannot come from
    // the order of insertion.
    table[9] = "nine";
    table[2] = "two";
    ByteBuilder expected;
    expected.U32(2).U32(2).String("two").U32(9).String("nine");
    EXPECT_EQ(WriteBlob(table, m_Allocator), expected.Get());

    ByteBuilder stored;
    // Three stored pairs with key 5 twice: the read keeps "first" and drops "second", which leaves
    // two entries.
    stored.U32(3).U32(5).String("first").U32(5).String("second").U32(1).String("one");
    TableOfStrings back;
    // An entry from before the read, which has to be gone afterwards.
    back[77] = "stale";
    ASSERT_TRUE(ReadBlob<BinaryReadTransfer>(stored.Get(), back, m_ReadAllocator));
    // Checked before the lookups below, because operator[] would add a missing key and change the
    // size.
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[5], "first");
    EXPECT_EQ(back[1], "one");
}
