// An animator's memory copied into one block: placement of every record,
// null targets, copies of copies, and restoring a frame over a block.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/Controller/AvatarMemoryImage.h"
#include "Runtime/Animation/Controller/Tests/ControllerDesc.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationTestData.h"

using namespace movira;

namespace
{
// Builds a small animator memory on a heap, copies it into a single block and checks the block by
// byte offset, by content and after a restore. SetUp makes the avatar, the root memory and a
// two-float binding set; a test then attaches controller memory through BindController if it needs
// it. Blocks put in m_Copies are freed by TearDown, while a test that keeps a block out of that
// list must free it itself.
class AvatarMemoryImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Avatar = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1,
                                        math::xform(), m_Heap);
        m_Memory = CreateAvatarMemory(*m_Avatar, m_Heap);
        m_Bound = CreateValueArrayConstant(kFloatType, 2, m_Heap);
    }
    void TearDown() override
    {
        for (void* block : m_Copies)
            m_Heap.Deallocate(block);
        // The controller memory is reached through m_Memory, so it has to go before the root is
        // freed.
        DestroyControllerMemory(m_Memory->m_ControllerMemory.Get(), m_Heap);
        FreeIfNotNull(m_Memory, m_Heap);
        DestroyValueArrayConstant(m_Bound, m_Heap);
        DestroyAvatarConstant(m_Avatar, m_Heap);
    }

    // Three layers over two state machines; layer 1 also plays machine 0.
    void BindController(bool rootMotion)
    {
        MachineDesc machine;
        machine.states = {OneClipState(1, 0), OneClipState(2, 1)};
        ControllerDesc desc = SingleMachine({{7, kFloatType, 0.5f}}, machine);
        // Two machines against three layers keep the two counts apart: an array sized by the wrong
        // one would shift every later offset.
        desc.machines.push_back(desc.machines[0]);
        desc.layers = {{0}, {0}, {1}};
        m_Controller = BuildController(desc, m_Data);
        m_Memory->m_ControllerMemory.Set(
            CreateControllerMemory(*m_Controller, *m_Avatar, *m_Bound, rootMotion, m_Heap));
    }
    // Registers the result for TearDown, so callers must not free it. One Deallocate per copy is
    // enough because all its records share the block.
    AvatarMemory* Copy(const AvatarMemory& memory, size_t& size)
    {
        AvatarMemory* copy = CopyAvatarMemory(memory, m_Heap, size);
        m_Copies.push_back(copy);
        return copy;
    }
    // Byte offset of a record inside the block. The result is unsigned, so a pointer below base
    // gives a huge value instead of a negative one.
    static size_t At(const AvatarMemory* base, const void* pointer)
    {
        return size_t(static_cast<const uint8_t*>(pointer) -
                      reinterpret_cast<const uint8_t*>(base));
    }

    memory::MoviraAllocator m_Heap{kMemAnimation};
    // Holds the built controller, which TearDown does not destroy separately.
    memory::ChainedAllocator m_Data{4096};
    AvatarConstant* m_Avatar = nullptr;
    AvatarMemory* m_Memory = nullptr;
    ValueArrayConstant* m_Bound = nullptr;
    ControllerConstant* m_Controller = nullptr;
    std::vector<void*> m_Copies;
};

TEST_F(AvatarMemoryImageTest, WithoutControllerTheImageIsTheRootAlone)
{
    m_Memory->m_AvatarX.t = math::float4(1, 2, 3, 0);
    m_Memory->m_PivotWeight = 0.25f;
    size_t size = 0;
    const AvatarMemory* copy = Copy(*m_Memory, size);
    EXPECT_EQ(size, 192u);
    EXPECT_TRUE(copy->m_ControllerMemory.IsNull());
    EXPECT_EQ(copy->m_AvatarX.t, math::float4(1, 2, 3, 0));
    EXPECT_EQ(copy->m_PivotWeight, 0.25f);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy) % 16, 0u);
}

TEST_F(AvatarMemoryImageTest, RecordsFollowTheRootDepthFirstInFieldOrder)
{
    BindController(false);
    size_t size = 0;
    const AvatarMemory* copy = Copy(*m_Memory, size);
    const ControllerMemory& controller = *copy->m_ControllerMemory.Get();
    EXPECT_EQ(At(copy, &controller), 192u);
    ASSERT_EQ(controller.m_StateMachineCount, 2u);
    ASSERT_EQ(controller.m_LayerCount, 3u);

    // The pointer array, then each machine's memory followed by its weights.
    size_t next = 192 + 104;
    EXPECT_EQ(At(copy, controller.m_StateMachineMemory.Get()), next);
    next += 32;
    for (uint32_t i = 0; i < 2; ++i)
    {
        const StateMachineMemory& machine = *controller.m_StateMachineMemory[i].Get();
        // Each machine starts on a multiple of 8. Machine 0 is at 296 + 32 = 328 and its single
        // weight ends at 428, so machine 1 starts at 432 after four bytes of padding.
        next = (next + 7) / 8 * 8;
        EXPECT_EQ(At(copy, &machine), next) << i;
        next += 96;
        ASSERT_EQ(machine.m_MotionSetCount, 1u);
        EXPECT_EQ(At(copy, machine.m_MotionSetAutoWeightArray.Get()), next) << i;
        next += 4;
    }

    // Interrupted states, their targets, blending states, theirs, weights, values.
    const BlendingState* interrupted = controller.m_InteruptedTransitionsBlendingStateArray.Get();
    const BlendingState* blending = controller.m_BlendingStateArray.Get();
    next = (next + 7) / 8 * 8;
    EXPECT_EQ(At(copy, interrupted), next);
    // From here on, previous is a lower bound, not an exact position: a target may start later
    // because of padding, but never inside what came before it.
    size_t previous = At(copy, interrupted) + 216;
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_GE(At(copy, interrupted[i].m_DynamicValuesBlending.Get()), previous);
        EXPECT_GT(At(copy, interrupted[i].m_DynamicValuesBlendingMask.Get()),
                  At(copy, interrupted[i].m_DynamicValuesBlending.Get()));
        previous = At(copy, interrupted[i].m_DynamicValuesBlendingMask.Get()) + 144;
        // The controller was bound without root motion, so this target does not exist and must
        // stay null in the copy.
        EXPECT_TRUE(interrupted[i].m_MotionBlending.IsNull());
        EXPECT_TRUE(interrupted[i].m_HumanPoseBlending.IsNull());
    }
    // The checks against previous only bound offsets from below; this one also keeps the array
    // inside the block.
    EXPECT_LT(At(copy, blending), size);
    EXPECT_GE(At(copy, blending), previous);
    previous = At(copy, blending) + 216;
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_GE(At(copy, blending[i].m_DynamicValuesBlending.Get()), previous);
        previous = At(copy, blending[i].m_DynamicValuesBlendingMask.Get()) + 144;
    }
    const size_t weights = At(copy, controller.m_LayerWeights.Get());
    EXPECT_GE(weights, previous);
    // Three weights take 12 bytes, then the offset is rounded up to 8. Weights at 1000 or at 1004
    // both put the values at 1016.
    EXPECT_EQ(At(copy, controller.m_Values.Get()), (weights + 12 + 7) / 8 * 8);
    EXPECT_EQ(controller.m_Values.Get()->m_FloatCount, 1u);
    EXPECT_EQ(controller.m_Values.Get()->m_FloatValues[0], 0.5f);
}

// The two blocks lie at different addresses, so their bytes match only if links are stored
// relative to the block and padding is filled the same way each time.
TEST_F(AvatarMemoryImageTest, ACopyOfACopyIsByteIdentical)
{
    BindController(true);
    // Changed before the first copy, so the value found later must come from the live memory and
    // not from the controller's defaults.
    m_Memory->m_ControllerMemory.Get()->m_LayerWeights[2] = 0.75f;
    size_t first = 0, second = 0;
    const AvatarMemory* copy = Copy(*m_Memory, first);
    const AvatarMemory* again = Copy(*copy, second);
    ASSERT_EQ(first, second);
    EXPECT_EQ(std::memcmp(copy, again, first), 0);
    const BlendingState& state = copy->m_ControllerMemory.Get()->m_BlendingStateArray[0];
    EXPECT_FALSE(state.m_MotionBlending.IsNull());
    EXPECT_EQ(copy->m_ControllerMemory.Get()->m_LayerWeights[2], 0.75f);
}

// A null result still reports the full size needed, which lets a caller learn how big a block to
// provide.
TEST_F(AvatarMemoryImageTest, AnAllocatorWithoutRoomStillGivesTheSize)
{
    BindController(false);
    memory::InPlaceAllocator small(nullptr, 0);
    size_t size = 0;
    EXPECT_EQ(CopyAvatarMemory(*m_Memory, small, size), nullptr);
    size_t expected = 0;
    Copy(*m_Memory, expected);
    EXPECT_EQ(size, expected);
}

TEST_F(AvatarMemoryImageTest, RestoringIsInPlaceOnlyWhenTheFrameFits)
{
    BindController(false);
    size_t frameSize = 0;
    // Not made through Copy, since this test frees the frame itself and TearDown would free it
    // again.
    AvatarMemory* frame = CopyAvatarMemory(*m_Memory, m_Heap, frameSize);
    // Set in the frame alone; m_Memory keeps its own weight, so the restored 0.5 can only come
    // from the frame.
    frame->m_ControllerMemory.Get()->m_LayerWeights[1] = 0.5f;

    struct Case
    {
        size_t blockSize;
        bool inPlace;
    };
    for (const Case& c : {Case{frameSize, true}, Case{frameSize - 16, false}})
    {
        AvatarMemory* block = static_cast<AvatarMemory*>(m_Heap.Allocate(c.blockSize, 16));
        size_t blockSize = c.blockSize;
        CountingAllocator counting(m_Heap);
        AvatarMemory* restored = RestoreAvatarMemory(*frame, block, blockSize, counting);
        // A block that fits needs no allocator call. One 16 bytes short costs two: a new block is
        // taken and the old one given back.
        EXPECT_EQ(counting.GetCalls(), c.inPlace ? 0u : 2u) << c.blockSize;
        if (c.inPlace)
        {
            EXPECT_EQ(restored, block);
        }
        // blockSize is read and written: it keeps the block's own size when reused and becomes
        // frameSize when the block is replaced.
        EXPECT_EQ(blockSize, c.inPlace ? c.blockSize : frameSize);
        EXPECT_EQ(std::memcmp(restored, frame, frameSize), 0);
        EXPECT_EQ(restored->m_ControllerMemory.Get()->m_LayerWeights[1], 0.5f);
        // Exactly one block is left in either case, the reused one or its replacement, so freeing
        // restored is enough.
        m_Heap.Deallocate(restored);
    }
    m_Heap.Deallocate(frame);
}

TEST_F(AvatarMemoryImageTest, RestoringKeepsTheBlockWhenNoBiggerOneComes)
{
    BindController(false);
    size_t frameSize = 0;
    AvatarMemory* frame = Copy(*m_Memory, frameSize);
    size_t blockSize = frameSize - 16;
    AvatarMemory* block = static_cast<AvatarMemory*>(m_Heap.Allocate(blockSize, 16));
    // After a failed restore the old block still belongs to the caller, so it is registered for
    // TearDown.
    m_Copies.push_back(block);
    // A known fill, saved in before, makes even a partial write by the failed restore show up in
    // the final comparison.
    std::memset(static_cast<void*>(block), 0x5a, blockSize);
    const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(block),
                                      reinterpret_cast<uint8_t*>(block) + blockSize);

    memory::InPlaceAllocator none(nullptr, 0);
    CountingAllocator counting(none);
    EXPECT_EQ(RestoreAvatarMemory(*frame, block, blockSize, counting), nullptr);
    EXPECT_EQ(counting.GetLiveBlocks(), 0);  // the old block was not given back
    EXPECT_EQ(blockSize, frameSize - 16);
    EXPECT_EQ(std::memcmp(block, before.data(), blockSize), 0);
}
}  // namespace
