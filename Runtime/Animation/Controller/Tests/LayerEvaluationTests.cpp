/*
 * Checks how layer evaluation turns state machine results into values, root motion and human
 * poses, using clips simple enough to compute the answers by hand. Most tests build a small
 * controller, give each clip one constant, step, and compare the blended float with a formula.
 * Others follow root velocity, foot speeds and the feet pivot on a one-node human, count
 * allocations, or compare runs in jobs with a run without workers. Controllers live in the
 * fixture's arena, while the animators' records come from a heap allocator.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Animation/Controller/LayerEvaluation.h"
#include "Runtime/Animation/Controller/Tests/ControllerDesc.h"
#include "Runtime/Animation/Controller/Tests/LayerAnimator.h"
#include "Runtime/Animation/Evaluation/ClipRootMotion.h"
#include "Runtime/Animation/Evaluation/HumanPoseOperations.h"
#include "Runtime/Animation/Evaluation/MuscleCurveTable.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationTestData.h"
#include "Runtime/Animation/Evaluation/XformMath.h"

using namespace movira;
using namespace movira::math;

namespace
{
constexpr uint32_t kHidden = 1001, kShown = 1002, kShow = 11;
// A power of two, so clip times and blend factors add up without rounding: a fade of 0.25 takes
// exactly 16 steps. That is why many checks can ask for equality.
constexpr float kStep = 1.0f / 64;

// Clips that each hold one constant bound to the single float value; with
// speeds, clip i also has motion curves moving x by speeds[i] per second and
// the animator takes root motion.
class ValueAnimator
{
public:
    // The members are set up in their order of declaration, so the value table exists before the
    // defaults made from it, and both before the animator. With speeds given there must be one for
    // each constant.
    ValueAnimator(const ControllerConstant& controller, const std::vector<float>& constants,
                  memory::Allocator& allocator, const std::vector<float>& speeds = {})
        : m_Allocator(allocator), m_Values(CreateValueArrayConstant(kFloatType, 1, allocator)),
          m_Defaults(CreateValueArray(*m_Values, allocator)),
          m_Animator(controller, *m_Values, *m_Defaults, uint32_t(constants.size()), allocator),
          m_Trigger(controller.m_Values.Get())
    {
        // No clip here produces a negative value, so a result below zero shows that the defaults
        // were blended in. The animator keeps a pointer to this array and sees the change.
        m_Defaults->m_FloatValues[0] = -5;
        const bool rootMotion = !speeds.empty();
        ClipSet& clipSet = m_Animator.Clips();
        for (uint32_t i = 0; i < clipSet.m_ClipCount; ++i)
        {
            ClipMuscleConstant* clip = m_ClipData.Construct<ClipMuscleConstant>();
            ClipBuilder builder;
            ValueDelta* delta = m_ClipData.ConstructArray<ValueDelta>(8);
            if (rootMotion)
            {
                // Curve 0 the constant, 1-7 the motion transform.
                StreamedFrame frame{0, {{0, 0, 0, 0, constants[i]}, {1, 0, 0, speeds[i], 0}}};
                // In a key the fourth number is the slope and the fifth the value, so curve 1
                // grows by speeds[i] per second from 0. The other motion curves stay at 0 except
                // the last, the rotation's w, which is 1 and makes an identity rotation.
                for (uint32_t c = 2; c < 8; ++c)
                    frame.keys.push_back({c, 0, 0, 0, c == 7 ? 1.0f : 0.0f});
                builder.Streamed(8, {frame});
                for (uint32_t c = 0; c < 7; ++c)
                    clip->m_IndexArray[kMotionCurves + c] = int32_t(c + 1);
                // Over the clip's one second x goes from 0 to speeds[i], and the looping clip
                // needs both ends to carry the motion across the wrap. The rotation's w is 1 at
                // both.
                delta[1].m_Stop = speeds[i];
                delta[7].m_Start = delta[7].m_Stop = 1;
                clip->m_LoopTime = true;
            }
            else
            {
                builder.Constant({constants[i]});
            }
            clip->m_Clip.Set(builder.Build(m_ClipData));
            // Entry 0 belongs to the constant's curve. An additive layer measures from this start
            // value: a clip of 4 with start 1 adds 3.
            delta->m_Start = delta->m_Stop = m_StartValue;
            clip->m_ValueArrayDeltaCount = 8;
            clip->m_ValueArrayDelta.Set(delta);
            // Must come from the allocator the animator was given, unlike the clip itself; this
            // class doesn't free it.
            int16_t* binding = allocator.ConstructArray<int16_t>(1);
            *binding = 0;
            clipSet.m_Clips[i].m_Clip = clip;
            clipSet.m_Clips[i].m_ClipIndex = int32_t(i);
            clipSet.m_Clips[i].m_Bindings.m_FloatBindings = binding;
        }
        // Runs after the loop because the records made here depend on the filled clip entries.
        m_Animator.Start(rootMotion);
    }

    ~ValueAnimator()
    {
        DestroyValueArray(m_Defaults, m_Allocator);
        DestroyValueArrayConstant(m_Values, m_Allocator);
    }

    void Step(float deltaTime = kStep) { m_Animator.Step(deltaTime); }
    // Sets the trigger's bool slot and takes one step, so on return the transition has begun. The
    // trigger must be a parameter of the controller, as the index found is used directly.
    void Fire(uint32_t trigger)
    {
        const int32_t index = FindValueIndex(m_Trigger, trigger);
        Controller().m_Values.Get()->m_BoolValues[m_Trigger->m_ValueArray[index].m_Index] = true;
        Step();
    }

    float Value() { return m_Animator.Values().m_FloatValues[0]; }
    const MotionOutput& Motion() const { return m_Animator.Motion(); }
    AvatarInput& Input() { return m_Animator.Input(); }
    ControllerMemory& Controller() { return m_Animator.Controller(); }
    ControllerWorkspace& Workspace() { return m_Animator.Workspace(); }
    StateMachineOutput& Output(uint32_t machine = 0)
    {
        return *Workspace().m_StateMachineOutputs[machine];
    }

    // Affects only animators constructed afterwards, as the value is copied into the clips'
    // deltas.
    static void SetStartValue(float value) { m_StartValue = value; }

private:
    // Shared by all animators, so a test that changes it would influence the next one; the
    // fixture's TearDown puts it back to 0.
    static inline float m_StartValue = 0;
    memory::Allocator& m_Allocator;
    memory::ChainedAllocator m_ClipData{4096};
    ValueArrayConstant* m_Values;
    ValueArray* m_Defaults;
    LayerAnimator m_Animator;
    const ValueArrayConstant* m_Trigger;
};

// Hidden fades to shown over 0.25 seconds when kShow fires, and shown has no way back.
ControllerDesc ScreenRoad()
{
    MachineDesc machine;
    machine.states = {OneClipState(kHidden, 0, {OnTrigger(1, kShow, 0.25f)}),
                      OneClipState(kShown, 1)};
    return SingleMachine({{kShow, kTriggerType}}, machine);
}

// Gives access to fields of a built state that the description doesn't set, such as default
// writing. Use it before an animator is made from the controller.
StateConstant& StateOf(ControllerConstant& controller, uint32_t machine, uint32_t state)
{
    return *controller.m_StateMachineArray[machine].Get()->m_StateConstantArray[state].Get();
}

class LayerEvaluationTest : public ::testing::Test
{
protected:
    void TearDown() override { ValueAnimator::SetStartValue(0); }

    memory::ChainedAllocator m_Data{64 * 1024};
    memory::MoviraAllocator m_Heap{kMemAnimation};
};

// The step that fires the trigger starts the fade at weight 0, and the k-th step after it has
// weight k/16. With clips of 0 and 1 the value equals the weight, so step 4 gives 0.25.
TEST_F(LayerEvaluationTest, ScreenFadesInSixteenStepsAndRecordsBothClips)
{
    ControllerConstant* controller = BuildController(ScreenRoad(), m_Data);
    ValueAnimator animator(*controller, {0, 1}, m_Heap);
    animator.Step();
    EXPECT_EQ(animator.Value(), 0.0f);
    ASSERT_EQ(animator.Workspace().m_ClipRecordCount, 1u);
    EXPECT_TRUE(animator.Workspace().m_ClipRecords[0].m_FirstEval);

    // Shown enters at clip time 0 and reaches back just before it.
    animator.Fire(kShow);
    ASSERT_EQ(animator.Workspace().m_ClipRecordCount, 2u);
    EXPECT_EQ(animator.Workspace().m_ClipRecords[1].m_Time, 0.0f);
    EXPECT_EQ(animator.Workspace().m_ClipRecords[1].m_PreviousTime, -1e-6f);
    EXPECT_EQ(animator.Workspace().m_ClipRecords[1].m_Weight, 0.0f);
    for (int k = 1; k <= 20; ++k)
    {
        animator.Step();
        const float blend = std::min(k, 16) / 16.0f;
        ASSERT_EQ(animator.Value(), blend) << "step " << k;
        // From step 16 on the fade is over and shown plays alone, so the checks for two records no
        // longer apply.
        if (k >= 16)
            continue;
        const ControllerWorkspace& workspace = animator.Workspace();
        ASSERT_EQ(workspace.m_ClipRecordCount, 2u) << "step " << k;
        EXPECT_EQ(workspace.m_ClipRecords[0].m_ClipID, 0);
        EXPECT_EQ(workspace.m_ClipRecords[0].m_Weight, 1 - blend);
        EXPECT_EQ(workspace.m_ClipRecords[0].m_StateID, kHidden);
        EXPECT_EQ(workspace.m_ClipRecords[1].m_ClipID, 1);
        EXPECT_EQ(workspace.m_ClipRecords[1].m_Weight, blend);
        EXPECT_EQ(workspace.m_ClipRecords[1].m_StateID, kShown);
        EXPECT_FALSE(workspace.m_ClipRecords[1].m_FirstEval);
    }
}

// Three machines of one state each: base, override and additive layers.
ControllerDesc ThreeLayers()
{
    // Layer, machine and clip share the number m, so layer 1 plays clip 1. Which layer is additive
    // is left to the tests, which set it on the built controller.
    ControllerDesc desc;
    for (uint32_t m = 0; m < 3; ++m)
    {
        MachineDesc machine;
        machine.states = {OneClipState(100 + m, m)};
        desc.machines.push_back(machine);
        LayerDesc layer;
        layer.machine = m;
        desc.layers.push_back(layer);
    }
    // A fourth layer without a machine must be passed over: the tests using this controller still
    // count three clip records at most.
    LayerDesc none;
    none.machine = kNoStateMachine;
    desc.layers.push_back(none);
    return desc;
}

TEST_F(LayerEvaluationTest, OverrideAndAdditiveLayersGiveTheHandComputedValue)
{
    ControllerConstant* controller = BuildController(ThreeLayers(), m_Data);
    controller->m_LayerArray[2].Get()->m_LayerBlendingMode = kLayerBlendingAdditive;
    // Has to come before the animator is constructed, which copies the value into its clips.
    ValueAnimator::SetStartValue(1);
    ValueAnimator animator(*controller, {2, 6, 4}, m_Heap);
    struct Case
    {
        float overrideWeight, additiveWeight, expected;
    };
    // 2 lerped towards 6, then (4 - 1) added by the additive weight.
    const Case cases[] = {
        {0.0f, 0.5f, 3.5f},
        {0.25f, 0.5f, 4.5f},
        {1.0f, 0.5f, 7.5f},
        {0.5f, 0.0f, 4.0f},
    };
    for (const Case& c : cases)
    {
        // One animator serves all cases. Its clips are constant and both weights are written
        // before each step, so no case depends on the one before.
        animator.Controller().m_LayerWeights[1] = c.overrideWeight;
        animator.Controller().m_LayerWeights[2] = c.additiveWeight;
        animator.Step();
        EXPECT_FLOAT_EQ(animator.Value(), c.expected) << c.overrideWeight;
        // A layer of weight 0 still plays its clip, so the number of records doesn't follow the
        // weights.
        EXPECT_EQ(animator.Workspace().m_ClipRecordCount, 3u);
    }
}

TEST_F(LayerEvaluationTest, LayerWithoutSlotLeavesTheOutputAsLayerZeroMadeIt)
{
    ControllerDesc desc = ThreeLayers();
    // The empty tree has no leaf clip. The override layer then has nothing to blend although its
    // weight is 1, so the base value of 2 stays and just the two other layers record clips.
    desc.machines[1].states[0].trees = {{}};
    ControllerConstant* controller = BuildController(desc, m_Data);
    controller->m_LayerArray[2].Get()->m_LayerBlendingMode = kLayerBlendingAdditive;
    ValueAnimator animator(*controller, {2, 4}, m_Heap);
    animator.Controller().m_LayerWeights[1] = 1;
    animator.Controller().m_LayerWeights[2] = 0;
    animator.Step();
    EXPECT_EQ(animator.Value(), 2.0f);
    EXPECT_EQ(animator.Workspace().m_ClipRecordCount, 2u);
}

// An empty state can leave the layer as it is or write the defaults. With writing on, a quarter of
// the fade gives 3 x 0.75 - 5 x 0.25 = 1; with it off the value stays at 3.
TEST_F(LayerEvaluationTest, EmptyNextStateHoldsTheLayerOrFadesToDefaults)
{
    for (bool writeDefaults : {false, true})
    {
        SCOPED_TRACE(writeDefaults);
        MachineDesc machine;
        StateDesc empty;
        empty.id = kShown;
        machine.states = {OneClipState(kHidden, 0, {OnTrigger(1, kShow, 0.25f)}), empty};
        ControllerConstant* controller =
            BuildController(SingleMachine({{kShow, kTriggerType}}, machine), m_Data);
        // Set on the built record before the animator exists, so the whole run sees one setting.
        StateOf(*controller, 0, 1).m_WriteDefaultValues = writeDefaults;
        ValueAnimator animator(*controller, {3}, m_Heap);
        animator.Step();
        animator.Fire(kShow);
        for (int k = 1; k < 16; ++k)
        {
            animator.Step();
            // Without default writing the current state keeps full weight.
            const float blend = k / 16.0f;
            const float expected = writeDefaults ? 3 * (1 - blend) - 5 * blend : 3;
            ASSERT_FLOAT_EQ(animator.Value(), expected) << "step " << k;
            ASSERT_EQ(animator.Workspace().m_ClipRecords[0].m_Weight,
                      writeDefaults ? 1 - blend : 1.0f);
        }
        // Then the empty state holds the layer's last values, or the defaults.
        for (int k = 0; k < 4; ++k)
            animator.Step();
        // The loop above stopped one step short of the fade's end and these four steps pass it. No
        // clip plays any more, so the value can't come from a clip record.
        EXPECT_EQ(animator.Workspace().m_ClipRecordCount, 0u);
        EXPECT_EQ(animator.Value(), writeDefaults ? -5.0f : 3.0f);
    }
}

// When B's own transition interrupts the fade from A to B, the new fade must start from the value
// last shown and not from A's or B's clip.
TEST_F(LayerEvaluationTest, InterruptedTransitionBlendsFromItsSnapshot)
{
    // A -> B on Show, interrupted by B -> C on Go.
    constexpr uint32_t kA = 2001, kB = 2002, kC = 2003, kGo = 12;
    MachineDesc machine;
    TransitionDesc toB = OnTrigger(1, kShow, 0.25f);
    toB.interruptionSource = 2;  // the next state's transitions
    machine.states = {OneClipState(kA, 0, {toB}), OneClipState(kB, 1, {OnTrigger(2, kGo, 0.25f)}),
                      OneClipState(kC, 2)};
    ControllerConstant* controller = BuildController(
        SingleMachine({{kShow, kTriggerType}, {kGo, kTriggerType}}, machine), m_Data);
    ValueAnimator animator(*controller, {0, 16, 32}, m_Heap);
    animator.Step();
    animator.Fire(kShow);
    for (int k = 0; k < 4; ++k)
        animator.Step();
    const float before = animator.Value();
    EXPECT_EQ(before, 4.0f);  // 16 x 4/16
    // Fire takes a step of its own. Without the interruption the fade would now be at 5/16 and the
    // value at 5; staying at 4 shows that the new fade starts from the stored result at weight 0.
    animator.Fire(kGo);
    ASSERT_TRUE(animator.Output().m_Interrupted);
    EXPECT_EQ(animator.Value(), before);
    for (int k = 1; k < 16; ++k)
    {
        animator.Step();
        // Uses the blend factor reported by the state machine, so this checks the mixing and not
        // the timing. At a factor of 0.25 the value is 4 x 0.75 + 32 x 0.25 = 11.
        const float blend = animator.Output().m_BlendFactor;
        ASSERT_FLOAT_EQ(animator.Value(), before * (1 - blend) + 32 * blend) << "step " << k;
    }
}

TEST_F(LayerEvaluationTest, AnInterruptionWhileOneClipHoldsTheLayerBlendsFromThatClip)
{
    // A -> B (empty, holding the layer) on Show, interrupted by B -> C on Go:
    // A alone fills the layer until then, and C blends from A's value.
    constexpr uint32_t kA = 2001, kB = 2002, kC = 2003, kGo = 12;
    MachineDesc machine;
    TransitionDesc toB = OnTrigger(1, kShow, 0.25f);
    toB.interruptionSource = 2;  // the next state's transitions
    StateDesc empty;
    empty.id = kB;
    empty.transitions = {OnTrigger(2, kGo, 0.25f)};
    machine.states = {OneClipState(kA, 0, {toB}), empty, OneClipState(kC, 1)};
    ControllerConstant* controller = BuildController(
        SingleMachine({{kShow, kTriggerType}, {kGo, kTriggerType}}, machine), m_Data);
    // Makes B hold the layer instead of fading to the defaults, so A's 8 stays at full strength
    // while the fade runs.
    StateOf(*controller, 0, 1).m_WriteDefaultValues = false;
    ValueAnimator animator(*controller, {8, 32}, m_Heap);
    animator.Step();
    animator.Fire(kShow);
    for (int k = 0; k < 4; ++k)
    {
        animator.Step();
        ASSERT_EQ(animator.Value(), 8.0f) << "step " << k;
    }
    animator.Fire(kGo);
    ASSERT_TRUE(animator.Output().m_Interrupted);
    EXPECT_EQ(animator.Value(), 8.0f);
    for (int k = 1; k < 16; ++k)
    {
        animator.Step();
        const float blend = animator.Output().m_BlendFactor;
        // Halfway through the value is 20, the middle of 8 and 32; a snapshot that had lost A's
        // value would give something else.
        ASSERT_FLOAT_EQ(animator.Value(), 8 * (1 - blend) + 32 * blend) << "step " << k;
    }
}

// Velocity is the merged motion of a step divided by its time. With the override layer at half
// weight, 2 and 6 per second give 4, whatever the additive layer's 100.
TEST_F(LayerEvaluationTest, RootMotionIsMergedByLayersAndTurnedIntoVelocities)
{
    ControllerConstant* controller = BuildController(ThreeLayers(), m_Data);
    controller->m_LayerArray[2].Get()->m_LayerBlendingMode = kLayerBlendingAdditive;
    // Clips of one second moving x at 2, 6 and 100 per second.
    ValueAnimator animator(*controller, {2, 6, 4}, m_Heap, {2, 6, 100});
    struct Case
    {
        float overrideWeight, additiveWeight, deltaTime;
        float velocity;
    };
    const Case cases[] = {
        {0.0f, 1.0f, kStep, 2},  // the additive layer never moves the root
        {0.5f, 1.0f, kStep, 4},  // half way to the override layer's motion
        {1.0f, 0.0f, kStep, 6},
        {0.5f, 0.5f, 0, 0},  // no time: no velocity
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.overrideWeight);
        animator.Controller().m_LayerWeights[1] = c.overrideWeight;
        animator.Controller().m_LayerWeights[2] = c.additiveWeight;
        animator.Step(c.deltaTime);
        // The step's length is passed on even when it is 0, while the velocity is then 0 and not
        // the result of a division.
        EXPECT_EQ(animator.Motion().m_DeltaTime, c.deltaTime);
        EXPECT_NEAR(animator.Motion().m_Velocity.x, c.velocity, 1e-3f);
        EXPECT_EQ(animator.Motion().m_Velocity.y, 0.0f);
    }
    // Blending velocities instead of transforms has to give the same 4 here, as both clips move in
    // a straight line without turning.
    animator.Input().m_LinearVelocityBlending = true;
    animator.Controller().m_LayerWeights[1] = 0.5f;
    animator.Step();
    EXPECT_NEAR(animator.Motion().m_Velocity.x, 4, 1e-3f);
}

TEST_F(LayerEvaluationTest, EvaluationAllocatesNothing)
{
    memory::MoviraAllocator heap(kMemAnimation);
    CountingAllocator counting(heap);
    ControllerConstant* controller = BuildController(ScreenRoad(), m_Data);
    {
        ValueAnimator animator(*controller, {0, 1}, counting, {1, 2});
        animator.Step();
        // Taken after the first step, so set-up is left out. The 40 steps after firing cover the
        // fade, its end and shown alone, with root motion on; the count may not move at all.
        const uint64_t calls = counting.GetCalls();
        animator.Fire(kShow);
        for (int k = 0; k < 40; ++k)
            animator.Step();
        EXPECT_EQ(counting.GetCalls(), calls);
    }
    // Read after the block has destroyed the animator. Controller and clips lie in arenas of their
    // own, so only the animator's records, values and bindings are counted.
    EXPECT_EQ(counting.GetLiveBlocks(), 0);
}

struct JobAnimators
{
    std::vector<std::unique_ptr<ValueAnimator>>* animators;
};

// The step length depends on the index, 1, 2 or 3 times 1/64, so the animators drift apart in
// time. Each job touches just the animator at its own index.
void StepOne(void* userData, unsigned index)
{
    ValueAnimator& animator = *(*static_cast<JobAnimators*>(userData)->animators)[index];
    animator.Step(kStep * float(1 + index % 3));
}

TEST_F(LayerEvaluationTest, AnimatorsEvaluatedInJobsMatchOneThread)
{
    ControllerConstant* controller = BuildController(ThreeLayers(), m_Data);
    controller->m_LayerArray[2].Get()->m_LayerBlendingMode = kLayerBlendingAdditive;
    constexpr int kAnimators = 12, kSteps = 30;
    const auto run = [&](int workers)
    {
        CreateJobQueue(workers);
        std::vector<std::unique_ptr<ValueAnimator>> animators;
        for (int i = 0; i < kAnimators; ++i)
        {
            animators.push_back(std::make_unique<ValueAnimator>(
                *controller, std::vector<float>{2, 6, 4}, m_Heap, std::vector<float>{2, 6, 1}));
            // The weights run from 0 for the first animator to 11/12 for the last, so results that
            // got swapped between animators would be noticed.
            animators.back()->Controller().m_LayerWeights[1] = float(i) / kAnimators;
        }
        JobAnimators jobs{&animators};
        for (int step = 0; step < kSteps; ++step)
        {
            JobFence fence;
            ScheduleJobForEach(fence, StepOne, &jobs, kAnimators, nullptr);
            // Steps of one animator must follow each other, so each round is finished before the
            // next is scheduled.
            SyncJobFence(fence);
        }
        DestroyJobQueue();
        std::vector<float> results;
        for (const auto& animator : animators)
        {
            results.push_back(animator->Value());
            results.push_back(animator->Motion().m_Velocity.x);
        }
        return results;
    };
    // The run without workers is the reference, and comparing the vectors asks for exactly equal
    // floats. Each animator adds its value and then its velocity, so 2 x 11 = 22 is the index of
    // the last one's value.
    const std::vector<float> reference = run(0);
    EXPECT_EQ(run(1), reference);
    EXPECT_EQ(run(3), reference);
    // The layer weights made the animators differ.
    EXPECT_NE(reference[0], reference[2 * (kAnimators - 1)]);
}

// A one-node human with one layer playing one state of one clip.
struct HumanRig
{
    memory::ChainedAllocator data{64 * 1024};
    AvatarConstant* avatar;
    ControllerConstant* controller;
    ValueArrayConstant* values;
    ValueArray* defaults;

    // Only the controller comes from the caller's allocator; all else lies in the rig's own arena
    // and dies with it. The rig must therefore be declared before the animators that use it. The
    // value table is empty, as these tests look at poses and motion only.
    explicit HumanRig(memory::Allocator& controllerData)
    {
        Skeleton* skeleton = AllocSkeleton(1, 0, data);
        skeleton->m_ID[0] = 1;
        SkeletonPose* pose = AllocPoseFor(*skeleton, data);
        Human* human = data.Construct<Human>();
        human->m_Skeleton.Set(skeleton);
        avatar = CreateAvatarConstant(skeleton, pose, pose, human, nullptr, -1, xform(), data);
        MachineDesc machine;
        machine.states = {OneClipState(1, 0)};
        controller = BuildController(SingleMachine({}, machine), controllerData);
        controller->m_LayerArray[0].Get()->m_BodyMask = FullHumanPoseMask();
        values = data.Construct<ValueArrayConstant>();
        defaults = CreateValueArray(*values, data);
    }

    // Fills the single clip entry and then starts, in the order the animator needs. Root motion is
    // on because the tests read Motion(). The clip is not copied and has to outlive the animator.
    void Play(LayerAnimator& animator, ClipMuscleConstant& clip)
    {
        animator.Clips().m_Clips[0].m_Clip = &clip;
        animator.Clips().m_Clips[0].m_ClipIndex = 0;
        animator.Start(true);
    }
};

// The pivot lies midway between the feet, at 1.5. Starting the memory at 2 leaves a difference of
// 0.5, which over one step of 1/64 makes a velocity of 32. On the first evaluation there is no
// earlier pivot to compare with, so the velocity stays 0.
TEST_F(LayerEvaluationTest, FeetPivotCorrectsTheMotionAfterTheFirstEvaluation)
{
    // Standing on its two feet.
    HumanRig rig(m_Data);
    ClipMuscleConstant* clip = rig.data.Construct<ClipMuscleConstant>();
    BuildStandingHumanClip(*clip, rig.data);
    clip->m_LoopTime = true;

    struct Case
    {
        bool firstEval;
        float velocity;  // of a pivot 0.5 ahead of the feet
    } cases[] = {{true, 0}, {false, 0.5f / kStep}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.firstEval);
        // Each case gets a fresh animator, because a step overwrites the pivot it starts from.
        LayerAnimator animator(*rig.controller, *rig.values, *rig.defaults, 1, m_Heap, rig.avatar);
        rig.Play(animator, *clip);
        AvatarMemory& memory = animator.Memory();
        // This is the avatar memory's flag, not the one in the controller memory that the animator
        // writes on each step. It is set after Start and before the step that reads it.
        memory.m_FirstEval = c.firstEval;
        // The feet stand at x 1 and 2: half way is 1.5.
        memory.m_Pivot = float4(2, 0, 0, 0);
        animator.Step(kStep);
        EXPECT_NEAR(animator.Motion().m_Velocity.x, c.velocity, 1e-2f);
        // Pivot and weight are stored in both cases; only the correction of the motion depends on
        // the flag.
        EXPECT_EQ(memory.m_PivotWeight, 0.5f);
        EXPECT_NEAR(memory.m_Pivot.x, 1.5f, 1e-6f);
        EXPECT_NEAR(animator.Output().m_HumanPose->m_GoalArray[1].m_X.t.x, 2, 1e-6f);
    }
}

TEST_F(LayerEvaluationTest, FootSpeedsAreMeasuredWhenFeetAreStabilised)
{
    // The left foot slides along x at 3 per second, the right one turns about
    // the vertical; the body stands still.
    HumanRig rig(m_Data);
    ClipMuscleConstant* clip = rig.data.Construct<ClipMuscleConstant>();
    constexpr float kSlide = 3, kTurn = 0.5f;
    // Three transforms of seven numbers each, position then rotation: the body, the left foot at x
    // 1 and the right foot at x 2, each with a rotation w of 1.
    const float values[21] = {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 1};
    float slopes[21] = {};
    // Index 7 is the left foot's x. Index 18 is the fifth number of the right foot, its rotation's
    // y, so that foot turns about the vertical without moving.
    slopes[7] = kSlide;
    slopes[18] = kTurn;
    BuildLineHumanClip(*clip, values, slopes, rig.data);
    clip->m_LoopTime = true;
    // With w at 1 and y at kTurn x kStep the angle is twice the arc tangent of y. That is about
    // 0.0156 radians per step, or nearly 1 per second.
    const float turned = 2 * std::atan(kTurn * kStep) / kStep;

    struct Case
    {
        bool stabilize;
        float deltaTime;
        float leftT, leftQ, rightT, rightQ;
    } cases[] = {
        {true, kStep, kSlide, 0, 0, turned},
        {false, kStep, 0, 0, 0, 0},
        {true, 0, 0, 0, 0, 0},  // no time passed: no division
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.stabilize << " dt " << c.deltaTime);
        LayerAnimator animator(*rig.controller, *rig.values, *rig.defaults, 1, m_Heap, rig.avatar);
        rig.Play(animator, *clip);
        animator.Input().m_StabilizeFeet = c.stabilize;
        // A speed needs two poses, so a full step always supplies the earlier feet and the second
        // step uses the case's own time.
        animator.Step(kStep);
        animator.Step(c.deltaTime);
        const AvatarWorkspace& speeds = animator.Avatar();
        EXPECT_NEAR(speeds.m_LeftFootSpeedT, c.leftT, 1e-3f);
        EXPECT_NEAR(speeds.m_LeftFootSpeedQ, c.leftQ, 1e-3f);
        EXPECT_NEAR(speeds.m_RightFootSpeedT, c.rightT, 1e-3f);
        EXPECT_NEAR(speeds.m_RightFootSpeedQ, c.rightQ, 1e-3f);
    }
}

TEST_F(LayerEvaluationTest, AdditiveHumanLayerGivesThePoseRelativeToTheClipStart)
{
    // The body walks x at 2 per second, 1 above the ground.
    HumanRig rig(m_Data);
    // With the only layer additive there is no base pose below it, so the output is the bare
    // difference from the clip's start.
    rig.controller->m_LayerArray[0].Get()->m_LayerBlendingMode = kLayerBlendingAdditive;
    ClipMuscleConstant* clip = rig.data.Construct<ClipMuscleConstant>();
    // Body at height 1 and both feet at -1. These constant offsets equal the start pose and have
    // to vanish from the result.
    const float values[21] = {0, 1, 0, 0, 0, 0, 1, 1, -1, 0, 0, 0, 0, 1, 2, -1, 0, 0, 0, 0, 1};
    float slopes[21] = {};
    slopes[0] = 2;
    BuildLineHumanClip(*clip, values, slopes, rig.data);
    clip->m_LoopTime = true;

    LayerAnimator animator(*rig.controller, *rig.values, *rig.defaults, 1, m_Heap, rig.avatar);
    rig.Play(animator, *clip);
    animator.Step(kStep);
    animator.Step(kStep);
    const HumanPose& pose = *animator.Output().m_HumanPose;
    // Walked 2 x 2 steps from the start; the height is the start's.
    EXPECT_NEAR(pose.m_RootX.t.x, 4 * kStep, 1e-5f);
    EXPECT_NEAR(pose.m_RootX.t.y, 0, 1e-5f);
    // The feet never move in this clip, so relative to the start each goal is the identity.
    for (const HumanGoal& goal : pose.m_GoalArray)
        EXPECT_TRUE(goal.m_X == xform());
    // The walk shows in the pose alone: an additive layer adds nothing to the root motion, even as
    // the only layer.
    EXPECT_EQ(animator.Motion().m_Velocity, float4(0, 0, 0, 0));
    EXPECT_TRUE(animator.Motion().m_MotionX == xform());
}
}  // namespace
