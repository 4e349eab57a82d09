/*
 * Checks the records an animator needs to play a controller: that their sizes and starting values
 * follow from the constants, that teardown returns every block, and that stepping allocates
 * nothing and gives the same results from jobs. Several tests share one small controller, built in
 * a chained allocator declared before the records so that it outlives them. Where blocks or calls
 * are counted, only the records go through the counting allocator, which keeps fixture memory out
 * of the numbers. The stepping tests drive their animators through one fixed schedule of
 * parameters, so two runs can be compared value by value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Animation/Controller/ControllerRecords.h"
#include "Runtime/Animation/Controller/Tests/ControllerDesc.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationTestData.h"

using namespace movira;

namespace
{
constexpr uint32_t kShow = 11, kHide = 12, kBlend = 13;

// Hidden -> Shown -> Hidden on triggers, and a 1D state of four clips.
ControllerDesc ScreenWithBlend()
{
    // This becomes state index 2, although its id is 3. Transition destinations are indices: kShow
    // leads from 0 to 1 and from 1 to 2, and kHide from 2 back to 0.
    StateDesc blend;
    blend.id = 3;
    NodeDesc root;
    root.parameter = kBlend;
    // A parameter between two thresholds plays just those two neighbours. The default of 1.5 gives
    // the second and third leaf a weight of 0.5 each.
    root.thresholds = {0, 1, 2, 3};
    root.children = {1, 2, 3, 4};
    // Children are indices into this list, so the root has to stay at 0 with its leaves at 1 to 4,
    // in threshold order.
    blend.trees = {{root, Leaf(10), Leaf(11), Leaf(12), Leaf(13)}};
    blend.transitions = {OnTrigger(0, kHide, 0.1f)};
    MachineDesc machine;
    machine.states = {OneClipState(1, 0, {OnTrigger(1, kShow, 0.25f)}),
                      OneClipState(2, 1, {OnTrigger(2, kShow, 0.2f)}), blend};
    return SingleMachine({{kShow, kTriggerType}, {kHide, kTriggerType}, {kBlend, kFloatType, 1.5f}},
                         machine);
}

TEST(ControllerRecords, BlendBufferCapacityIsTwiceTheMostLeavesOfAnyState)
{
    // Both states play one clip, so one leaf is the most and the capacity is 2.
    MachineDesc single;
    single.states = {OneClipState(1, 0), OneClipState(2, 1)};
    ControllerDesc unplayed = ScreenWithBlend();
    unplayed.machines.push_back(single);
    // Layer 0 plays machine 1, the one-clip machine just added, and layer 1 plays none. The
    // capacity therefore drops from 4 to 2, because only machines some layer plays count.
    unplayed.layers = {{1}, {kNoStateMachine}};  // the 1D state's machine is not played
    struct Case
    {
        // A machine without states still gets 2. The 1D state has four clips but gives weight to
        // at most two at a time, so it needs 4 and not 8.
        ControllerDesc desc;
        uint32_t capacity;
    } cases[] = {
        {SingleMachine({}, single), 2},
        {SingleMachine({}, MachineDesc()), 2},
        {ScreenWithBlend(), 4},
        {unplayed, 2},
    };
    memory::ChainedAllocator data(64 * 1024);
    memory::MoviraAllocator heap(kMemAnimation);
    for (const Case& c : cases)
    {
        ControllerConstant* controller = BuildController(c.desc, data);
        // The clip count is given by the caller and not derived from the controller. Three entries
        // do for every case here because the set is only inspected, never stepped.
        ClipSet* clipSet = CreateClipSet(*controller, 3, heap);
        EXPECT_EQ(clipSet->m_MaxBlendBuffers, c.capacity);
        EXPECT_EQ(clipSet->m_ClipCount, 3u);
        // An index of -1 marks an entry or a value as not bound yet; 0 would already be a valid
        // index.
        EXPECT_EQ(clipSet->m_Clips[2].m_ClipIndex, -1);
        for (uint32_t i = 0; i < clipSet->m_ValueCount; ++i)
            EXPECT_EQ(clipSet->m_ValueMap[i], -1);
        DestroyClipSet(clipSet, heap);
    }
}

TEST(ControllerRecords, AnimatorWithoutAvatarGetsTheEmptyConstant)
{
    memory::MoviraAllocator heap(kMemAnimation);
    // Null parts still yield a constant, so the create functions below can take it by reference
    // and need no separate path for a missing avatar.
    AvatarConstant* avatar =
        CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, math::xform(), heap);
    EXPECT_EQ(avatar->m_AvatarSkeleton.Get(), nullptr);
    EXPECT_EQ(avatar->m_RootMotionBoneIndex, -1);
    EXPECT_FALSE(IsHumanAvatar(*avatar));
    AvatarOutput* output = CreateAvatarOutput(*avatar, false, heap);
    EXPECT_EQ(output->m_SkeletonPose, nullptr);
    EXPECT_EQ(output->m_HumanPose, nullptr);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(*avatar, heap);
    EXPECT_EQ(workspace->m_HumanLocalPose, nullptr);
    EXPECT_EQ(workspace->m_RootMotionLocalPose, nullptr);
    AvatarMemory* memory = CreateAvatarMemory(*avatar, heap);
    EXPECT_EQ(memory->m_PivotWeight, 0.5f);
    EXPECT_TRUE(memory->m_FirstEval);

    ClipSet flagged;
    // Without a human or a root motion bone the answer rests on the clip set alone: no set or an
    // unflagged one gives false, a flagged one true.
    EXPECT_FALSE(IsRootMotionPossible(*avatar, nullptr));
    EXPECT_FALSE(IsRootMotionPossible(*avatar, &flagged));
    flagged.m_HasRootMotion = true;
    EXPECT_TRUE(IsRootMotionPossible(*avatar, &flagged));

    // No controller memory was attached to this record, so freeing the one block is enough. The
    // avatar constant goes last, after the records made from it.
    FreeIfNotNull(memory, heap);
    DestroyAvatarWorkspace(workspace, heap);
    DestroyAvatarOutput(output, heap);
    DestroyAvatarConstant(avatar, heap);
    // The destroy functions have to accept null, so that teardown can run for an animator that
    // never got these records.
    DestroyAvatarConstant(nullptr, heap);
    DestroyControllerMemory(nullptr, heap);
    DestroyControllerWorkspace(nullptr, heap);
    DestroyClipMemorySet(nullptr, heap);
}

TEST(ControllerRecords, RecordsStartFromTheConstantsDefaults)
{
    ControllerDesc desc = ScreenWithBlend();
    // Starting in the 1D state, which is not index 0, shows that the default is really read and
    // lets the first step evaluate the blend tree without a transition.
    desc.machines[0].defaultState = 2;
    desc.layers[0].weight = 0.3f;
    memory::ChainedAllocator data(64 * 1024);
    memory::MoviraAllocator heap(kMemAnimation);
    uint32_t clips = 0;
    ControllerConstant* controller = BuildController(desc, data, &clips);
    AnimatorRecords animator(*controller, clips, heap);
    EXPECT_EQ(animator.Controller().m_LayerWeights[0], 0.3f);
    // The controller's flag starts at 0, unlike the avatar memory's, which starts true.
    EXPECT_EQ(animator.Controller().m_FirstEval, 0u);
    const StateMachineMemory& machine = animator.Memory();
    EXPECT_EQ(machine.m_CurrentStateIndex, 2);
    EXPECT_EQ(machine.m_TransitionType, 1u);
    EXPECT_EQ(machine.m_TransitionIndex, -1);
    EXPECT_EQ(machine.m_TransitionSourceStateIndex, -1);
    EXPECT_FALSE(machine.m_InTransition);
    EXPECT_EQ(machine.m_MotionSetCount, 1u);
    EXPECT_EQ(animator.Controller().m_Values.Get()->m_FloatValues[0], 1.5f);
    // One flag per trigger parameter: kShow and kHide count, the float kBlend does not.
    EXPECT_EQ(animator.Workspace().m_TriggerFlagCount, 2u);
    EXPECT_EQ(animator.Output().m_CurrentState.m_Messages, uint32_t(kStateMessagesUnset));
    EXPECT_TRUE(animator.Output().m_CurrentState.m_WriteDefaultValues);
    EXPECT_EQ(animator.Output().m_CurrentState.m_MotionSetOutputs[0].m_Capacity, 4u);

    animator.Step(0.1f);
    const MotionSetOutput& leaves = animator.Output().m_CurrentState.m_MotionSetOutputs[0];
    ASSERT_EQ(leaves.m_LeafCount, 2u);
    // Leaf entries are numbered over the states in order: 0 and 1 belong to the one-clip states
    // and 2 to 5 to the tree. At 1.5 the second and third leaf play, entries 3 and 4, not the clip
    // ids 11 and 12.
    EXPECT_EQ(leaves.m_ClipIndex[0], 3u);  // after the two one-clip states
    EXPECT_EQ(leaves.m_ClipIndex[1], 4u);
    EXPECT_EQ(leaves.m_Weight[1], 0.5f);
}

// An avatar of three nodes ids 7, 9, 5 whose human skeleton has nodes 5, 7.
struct HumanAvatar
{
    explicit HumanAvatar(memory::Allocator& allocator)
    {
        // The ids come in another order than in the human skeleton and include one it lacks, so
        // neither an identity mapping nor a full one would pass.
        skeleton = AllocSkeleton(3, 0, allocator);
        const uint32_t ids[] = {7, 9, 5};
        std::copy(ids, ids + 3, skeleton->m_ID.Get());
        humanSkeleton = AllocSkeleton(2, 0, allocator);
        humanSkeleton->m_ID[0] = 5;
        humanSkeleton->m_ID[1] = 7;
        human = allocator.Construct<Human>();
        human->m_Skeleton.Set(humanSkeleton);
        pose = AllocPoseFor(*skeleton, allocator);
    }
    // Plain pointers into the allocator given to the constructor. Nothing is freed here, so that
    // allocator has to outlive every use of the parts.
    Skeleton* skeleton;
    Skeleton* humanSkeleton;
    Human* human;
    SkeletonPose* pose;
};

TEST(ControllerRecords, HumanAvatarMapsItsSkeletonAndTeardownReturnsEveryBlock)
{
    memory::ChainedAllocator data(64 * 1024);
    HumanAvatar parts(data);
    memory::MoviraAllocator heap(kMemAnimation);
    // Only what is created through this wrapper is counted. The avatar parts, the controller and
    // the clip come from data, so the count can reach zero while they still exist.
    CountingAllocator counting(heap);
    uint32_t clips = 0;
    ControllerConstant* controller = BuildController(ScreenWithBlend(), data, &clips);

    AvatarConstant* avatar = CreateAvatarConstant(parts.skeleton, parts.pose, nullptr, parts.human,
                                                  nullptr, -1, math::xform(), counting);
    ASSERT_TRUE(IsHumanAvatar(*avatar));
    ASSERT_EQ(avatar->m_HumanSkeletonIndexCount, 2u);
    // Human node 0 has id 5, found at skeleton node 2; human node 1 has id 7, found at node 0.
    EXPECT_EQ(avatar->m_HumanSkeletonIndexArray[0], 2);
    EXPECT_EQ(avatar->m_HumanSkeletonIndexArray[1], 0);
    ASSERT_EQ(avatar->m_HumanSkeletonReverseIndexCount, 3u);
    // The same pairs seen from the skeleton: node 0 maps to human node 1 and node 2 to human node
    // 0. Node 1, with id 9, has no human counterpart and gets -1.
    EXPECT_EQ(avatar->m_HumanSkeletonReverseIndexArray[0], 1);
    EXPECT_EQ(avatar->m_HumanSkeletonReverseIndexArray[1], -1);
    EXPECT_EQ(avatar->m_HumanSkeletonReverseIndexArray[2], 0);

    ValueArrayConstant* bound = CreateValueArrayConstant(kFloatType, 3, counting);
    ClipSet* clipSet = CreateClipSet(*controller, clips, counting);
    ClipBuilder builder;
    builder.Constant({1, 2});
    ClipMuscleConstant muscle;
    muscle.m_Clip.Set(builder.Build(data));
    // The clip has to be in place before the memory set is created, which makes a memory only for
    // entries that have one and sizes the shared output by the clip's two curves.
    clipSet->m_Clips[1].m_Clip = &muscle;
    ClipMemorySet* clipMemory = CreateClipMemorySet(*clipSet, false, counting);
    EXPECT_NE(clipMemory->m_ClipMemories[1], nullptr);
    EXPECT_EQ(clipMemory->m_ClipMemories[0], nullptr);
    EXPECT_EQ(clipMemory->m_ClipOutput->m_Count, 2u);

    // The test sets no root motion flag on the clip set and passes -1 as root bone; the human
    // avatar makes root motion possible.
    const bool rootMotion = IsRootMotionPossible(*avatar, clipSet);
    EXPECT_TRUE(rootMotion);
    AvatarMemory* memory = CreateAvatarMemory(*avatar, counting);
    AvatarInput* input = CreateAvatarInput(*avatar, counting);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(*avatar, counting);
    EXPECT_EQ(workspace->m_HumanLocalPose->m_Count, 2u);
    AvatarOutput* output = CreateAvatarOutput(*avatar, true, counting);
    EXPECT_NE(output->m_SkeletonPose, nullptr);
    EXPECT_NE(output->m_HumanPose, nullptr);
    ControllerMemory* controllerMemory =
        CreateControllerMemory(*controller, *avatar, *bound, rootMotion, counting);
    EXPECT_NE(controllerMemory->m_BlendingStateArray[0].m_HumanPoseBlending.Get(), nullptr);
    EXPECT_NE(controllerMemory->m_BlendingStateArray[0].m_MotionBlending.Get(), nullptr);
    EXPECT_EQ(controllerMemory->m_BlendingStateArray[0].m_DynamicValuesBlending.Get()->m_FloatCount,
              3u);
    memory->m_ControllerMemory.Set(controllerMemory);
    workspace->m_ControllerWorkspace =
        CreateControllerWorkspace(*controller, *avatar, *clipSet, *bound, rootMotion, counting);
    EXPECT_EQ(workspace->m_ControllerWorkspace->m_ClipBlendBuffers->m_SlotCount, 4u);
    // These three blocks are attached by hand and not destroyed by name below. The count reaches
    // zero only if destroying the avatar's output and input returns them too.
    output->m_MotionOutput = counting.Construct<MotionOutput>();
    output->m_DynamicValues = CreateValueArray(*bound, counting);
    input->m_GotoStateRequests = counting.ConstructArray<GotoStateRequest>(1);
    // Guards the final check, which would pass trivially if no allocation went through the
    // wrapper.
    EXPECT_GT(counting.GetLiveBlocks(), 0);

    // The controller workspace is reached through the avatar workspace, so it has to go first. The
    // avatar constant, clip set and bound values follow the records that were made from them.
    DestroyClipMemorySet(clipMemory, counting);
    DestroyControllerWorkspace(workspace->m_ControllerWorkspace, counting);
    DestroyAvatarOutput(output, counting);
    DestroyAvatarInput(input, counting);
    DestroyControllerMemory(controllerMemory, counting);
    FreeIfNotNull(memory, counting);
    DestroyAvatarWorkspace(workspace, counting);
    DestroyAvatarConstant(avatar, counting);
    DestroyClipSet(clipSet, counting);
    DestroyValueArrayConstant(bound, counting);
    EXPECT_EQ(counting.GetLiveBlocks(), 0);
}

// Each clip's constant curve count (0: no clip), and the output count the set
// says every clip fills. With that count the layers sample into a block on the
// stack holding anything instead of the record, which another clip may have
// written last: each clip must then give the same values through both.
TEST(ControllerRecords, ClipMemorySetSaysWhetherEveryClipFillsTheOutput)
{
    struct Case
    {
        std::vector<int> curves;
        uint32_t filled;
    };
    // A missing clip does not spoil the count, as in {2, 0, 2}. Differing curve counts give 0 in
    // either order, and so does a set with no clip at all.
    const Case cases[] = {
        {{2}, 2}, {{2, 2}, 2}, {{2, 0, 2}, 2}, {{2, 3}, 0}, {{3, 2}, 0}, {{0}, 0},
    };
    for (const Case& c : cases)
    {
        memory::ChainedAllocator data(16 * 1024);
        uint32_t clips = 0;
        ControllerConstant* controller = BuildController(ScreenWithBlend(), data, &clips);
        ClipSet* clipSet = CreateClipSet(*controller, clips, data);
        ASSERT_GE(clips, c.curves.size());
        // Sized once up front, because the clip set keeps pointers to the elements and a
        // reallocation would leave them dangling.
        std::vector<ClipMuscleConstant> muscles(c.curves.size());
        for (size_t i = 0; i < c.curves.size(); ++i)
        {
            if (c.curves[i] == 0)
                continue;
            std::vector<float> values;
            // Values differ between clips, so a leftover is noticed: clip 0 holds 1, 1.25, 1.5 and
            // clip 1 holds 2, 2.25, 2.5.
            for (int k = 0; k < c.curves[i]; ++k)
                values.push_back(float(i + 1) + 0.25f * float(k));
            ClipBuilder builder;
            builder.Constant(values);
            muscles[i].m_Clip.Set(builder.Build(data));
            clipSet->m_Clips[i].m_Clip = &muscles[i];
        }
        ClipMemorySet* set = CreateClipMemorySet(*clipSet, false, data);
        EXPECT_EQ(set->m_FilledOutputCount, c.filled) << c.curves.size() << " clips";

        ClipOutput* record = set->m_ClipOutput;
        const auto sample = [&](size_t clip, ClipOutput& output)
        { SampleClipCurves(*muscles[clip].m_Clip.Get(), 0, *set->m_ClipMemories[clip], output); };
        // With no clip there is nothing to compare, which has to count as not filled to agree with
        // the expected 0.
        bool same = record != nullptr && record->m_Count != 0;
        for (size_t i = 0; i < c.curves.size() && same; ++i)
        {
            if (set->m_ClipMemories[i] == nullptr)
                continue;
            // Sampling the other clips first leaves their values in the record. For {2, 3}, clip 1
            // writes 2.5 into the third slot and clip 0 then overwrites only the first two.
            for (size_t j = 0; j < c.curves.size(); ++j)
                if (j != i && set->m_ClipMemories[j] != nullptr)
                    sample(j, *record);
            sample(i, *record);
            // No clip produces -1000, so a slot the clip doesn't write shows up as a difference
            // from the record. In the {2, 3} case the third slot is -1000 here and 2.5 there.
            std::vector<float> stack(record->m_Count, -1000.0f);
            ClipOutput block{record->m_Count, stack.data()};
            sample(i, block);
            same = std::equal(stack.begin(), stack.end(), record->m_Values);
        }
        EXPECT_EQ(set->m_FilledOutputCount != 0, same) << c.curves.size() << " clips";
        DestroyClipMemorySet(set, data);
        DestroyClipSet(clipSet, data);
    }
}

// Triggers set on the same steps for every animator.
void Drive(AnimatorRecords& animator, int step)
{
    // The periods 23 and 31 share no factor, so the triggers drift against each other and arrive
    // in varying phases: kShow at steps 3, 26, 49 and kHide at 17, 48, 79.
    if (step % 23 == 3)
        animator.SetBool(kShow, true);
    if (step % 31 == 17)
        animator.SetBool(kHide, true);
    // Runs through 0, 0.5 and so on up to 3, touching each threshold and each midpoint between
    // two.
    animator.SetFloat(kBlend, float(step % 7) * 0.5f);
    animator.Step(1.0f / 60);
}

TEST(ControllerRecords, StepsAllocateNothing)
{
    memory::ChainedAllocator data(64 * 1024);
    memory::MoviraAllocator heap(kMemAnimation);
    CountingAllocator counting(heap);
    uint32_t clips = 0;
    ControllerConstant* controller = BuildController(ScreenWithBlend(), data, &clips);
    AnimatorRecords animator(*controller, clips, counting);
    // Taken after construction, since setting up the records does allocate; only the steps must
    // not.
    const uint64_t before = counting.GetCalls();
    bool crossFaded = false;
    for (int step = 0; step < 200; ++step)
    {
        Drive(animator, step);
        // Makes sure the run includes transitions, where two states are evaluated, and not just
        // steps within one state.
        crossFaded |= animator.Memory().m_InTransition;
    }
    EXPECT_EQ(counting.GetCalls(), before);
    EXPECT_TRUE(crossFaded);
}

void ExpectSameState(AnimatorRecords& a, AnimatorRecords& b, int animator)
{
    // Floats are compared exactly, without tolerance, because both animators ran the same
    // operations on the same inputs.
    const StateMachineMemory& x = a.Memory();
    const StateMachineMemory& y = b.Memory();
    EXPECT_EQ(x.m_CurrentStateIndex, y.m_CurrentStateIndex) << animator;
    EXPECT_EQ(x.m_NextStateIndex, y.m_NextStateIndex) << animator;
    EXPECT_EQ(x.m_TransitionIndex, y.m_TransitionIndex) << animator;
    EXPECT_EQ(x.m_CurrentStatePreviousTime, y.m_CurrentStatePreviousTime) << animator;
    EXPECT_EQ(x.m_NextStatePreviousTime, y.m_NextStatePreviousTime) << animator;
    EXPECT_EQ(x.m_TransitionTime, y.m_TransitionTime) << animator;
    EXPECT_EQ(x.m_InTransition, y.m_InTransition) << animator;
    EXPECT_EQ(a.Output().m_BlendFactor, b.Output().m_BlendFactor) << animator;
    EXPECT_EQ(a.Output().m_CurrentState.m_Messages, b.Output().m_CurrentState.m_Messages);
    const MotionSetOutput& p = a.Output().m_CurrentState.m_MotionSetOutputs[0];
    const MotionSetOutput& q = b.Output().m_CurrentState.m_MotionSetOutputs[0];
    // Stops this helper before the loop could read leaves that only one of the two animators has.
    ASSERT_EQ(p.m_LeafCount, q.m_LeafCount) << animator;
    for (uint32_t i = 0; i < p.m_LeafCount; ++i)
    {
        EXPECT_EQ(p.m_ClipIndex[i], q.m_ClipIndex[i]) << animator;
        EXPECT_EQ(p.m_Weight[i], q.m_Weight[i]) << animator;
    }
}

struct JobAnimators
{
    // One instance is shared by all jobs of a step. They only read it, and step changes only while
    // no job runs.
    std::vector<std::unique_ptr<AnimatorRecords>>* animators;
    int step;
};

void StepOne(void* userData, unsigned index)
{
    // Each index drives its own animator, so jobs share nothing they write; the controller behind
    // the animators is constant.
    JobAnimators& jobs = *static_cast<JobAnimators*>(userData);
    Drive(*(*jobs.animators)[index], jobs.step);
}

TEST(ControllerRecords, AnimatorsSharingAControllerStepAlikeInJobs)
{
    memory::ChainedAllocator data(64 * 1024);
    memory::MoviraAllocator heap(kMemAnimation);
    uint32_t clips = 0;
    const ControllerConstant* controller = BuildController(ScreenWithBlend(), data, &clips);
    // Stepped on the test's thread before any job queue exists, as the result that every worker
    // count has to reproduce.
    AnimatorRecords reference(*controller, clips, heap);
    constexpr int kSteps = 90;
    for (int step = 0; step < kSteps; ++step)
        Drive(reference, step);

    for (int workers : {0, 1, 3})
    {
        CreateJobQueue(workers);
        // New animators for each worker count, so that every run starts from the same state as the
        // reference did.
        std::vector<std::unique_ptr<AnimatorRecords>> animators;
        for (int i = 0; i < 12; ++i)
            animators.push_back(std::make_unique<AnimatorRecords>(*controller, clips, heap));
        JobAnimators jobs{&animators, 0};
        for (; jobs.step < kSteps; ++jobs.step)
        {
            JobFence fence;
            ScheduleJobForEach(fence, StepOne, &jobs, int(animators.size()), nullptr);
            // Waits before the loop advances jobs.step, which the running jobs read through the
            // pointer. It also keeps two steps of one animator from overlapping.
            SyncJobFence(fence);
        }
        DestroyJobQueue();
        for (size_t i = 0; i < animators.size(); ++i)
            ExpectSameState(*animators[i], reference, int(i));
    }
}
}  // namespace
