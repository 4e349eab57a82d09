/*
 * Plays one constant muscle clip on a humanoid rig and checks that it reaches the avatar's bones,
 * alone and with inverse kinematics solved in jobs. The fixture builds avatar, controller and clip
 * once and lets any number of animators share them. An update steps the animator, prepares the
 * human skeleton, optionally solves goals, and writes the skeleton to the avatar pose, in that
 * order. One test repeats the pose passes by hand as its expected result; the other compares runs
 * on different worker counts bit for bit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Animation/Controller/AvatarPosePasses.h"
#include "Runtime/Animation/Controller/Tests/ControllerDesc.h"
#include "Runtime/Animation/Controller/Tests/LayerAnimator.h"
#include "Runtime/Animation/Evaluation/HumanPoseOperations.h"
#include "Runtime/Animation/Evaluation/HumanRetarget.h"
#include "Runtime/Animation/Evaluation/MuscleCurveTable.h"
#include "Runtime/Animation/Evaluation/MuscleSpace.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationExpect.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationTestData.h"
#include "Runtime/Animation/Evaluation/Tests/HumanoidRig.h"
#include "Runtime/Animation/Evaluation/TwistDistribution.h"

using namespace movira;
using namespace movira::math;

namespace
{
constexpr float kStep = 1.0f / 30;

// Gives neighbouring muscles different values within -0.5 to 0.5, so a muscle that lands in the
// wrong place shows up. Muscle 0 gets 0.5 x sin(0.3), about 0.148.
float ClipMuscle(uint32_t muscle)
{
    return 0.5f * std::sin(float(muscle) * 0.9f + 0.3f);
}

// Animators sharing the humanoid rig as their avatar and one controller,
// playing one muscle clip on one layer: an identity root and every muscle at a
// constant value.
struct HumanPlayback
{
    HumanoidRig rig;
    memory::ChainedAllocator data{64 * 1024};
    memory::MoviraAllocator heap{kMemAnimation};
    AvatarConstant* avatar;
    ControllerConstant* controller;
    ValueArrayConstant* values;
    ValueArray* defaults;
    ClipMuscleConstant* clip;
    // Declared after the rig, the allocators and the constants, so the animators are destroyed
    // before anything they refer to.
    std::vector<std::unique_ptr<LayerAnimator>> animators;

    explicit HumanPlayback(uint32_t count = 1)
    {
        avatar = CreateAvatarConstant(rig.skeleton, rig.reference, rig.reference, &rig.human,
                                      nullptr, -1, xform(), data);
        MachineDesc machine;
        machine.states = {OneClipState(1, 0)};
        controller = BuildController(SingleMachine({}, machine), data);
        // The mask is written into the finished record, as the machine description passed in
        // carries no layer settings.
        controller->m_LayerArray[0].Get()->m_BodyMask = FullHumanPoseMask();
        values = data.Construct<ValueArrayConstant>();
        defaults = CreateValueArray(*values, data);
        clip = data.Construct<ClipMuscleConstant>();
        // The layout is seven root curves, three for position and four for rotation, followed by
        // one per muscle. Muscle 6 therefore reads curve 13.
        std::vector<float> curves(7 + kMuscleCount, 0.0f);
        curves[6] = 1;  // the root rotation's w
        for (uint32_t i = 0; i < 7; ++i)
            clip->m_IndexArray[kRootCurves + i] = int32_t(i);
        for (uint32_t m = 0; m < kMuscleCount; ++m)
        {
            curves[7 + m] = ClipMuscle(m);
            clip->m_IndexArray[kMuscleCurves + m] = int32_t(7 + m);
        }
        clip->m_Clip.Set(ClipBuilder().Constant(curves).Build(data));
        clip->m_LoopTime = true;
        for (uint32_t i = 0; i < count; ++i)
        {
            animators.push_back(
                std::make_unique<LayerAnimator>(*controller, *values, *defaults, 1, heap, avatar));
            // The entry has to be set before Start, which makes its records from the clip set. All
            // animators point at the same clip.
            animators.back()->Clips().m_Clips[0].m_Clip = clip;
            animators.back()->Clips().m_Clips[0].m_ClipIndex = 0;
            animators.back()->Start(true);
        }
    }

    // One update of an animator and the pose passes; with ik, the goals a
    // script would set (look-at, both hands with hints and rotations) solved
    // between them.
    void Update(uint32_t index = 0)
    {
        LayerAnimator* animator = animators[index].get();
        animator->Step(kStep);
        PrepareHumanSkeletonPose(*avatar, animator->Input(), animator->Output(), animator->Memory(),
                                 animator->Avatar(), controller);
        if (ik)
        {
            // The goals are written after the step, into the pose it has just produced, and again
            // on each update.
            HumanPose& pose = *animator->Output().m_HumanPose;
            pose.m_LookAtPosition = float4(0.5f, 1, 2, 0);
            pose.m_LookAtWeight = float4(0.5f, 0.6f, 0.8f, 1);
            for (uint32_t goal : {2u, 3u})
            {
                HumanGoal& hand = pose.m_GoalArray[goal];
                // Goal 2 is the hand on the negative x side and goal 3 its mirror image, with the
                // elbow hints a little further out and behind.
                hand.m_X.t = float4(goal == 2 ? -0.35f : 0.35f, 0.3f, 0.3f, 0);
                hand.m_X.q = RigAxisAngle(0, 1, 0, 0.4f);
                hand.m_HintT = float4(goal == 2 ? -0.4f : 0.4f, 0.2f, -0.3f, 0);
                hand.m_WeightT = hand.m_WeightR = hand.m_HintWeightT = 1;
            }
            // Works on the skeleton prepared above, and must come before the write below or the
            // avatar pose would miss the solved limbs.
            ApplyHumanIK(*avatar, animator->Output(), animator->Memory(), animator->Avatar(),
                         controller, false);
        }
        WriteHumanSkeletonToAvatarPose(*avatar, animator->Output(), animator->Memory(),
                                       animator->Avatar());
    }
    // Applies to all animators of the fixture. Set it before scheduling jobs, since each of them
    // reads it.
    bool ik = false;
    LayerAnimator& Animator(uint32_t index = 0) { return *animators[index]; }
    const SkeletonPose& AvatarPose(uint32_t index = 0)
    {
        return *animators[index]->Output().m_SkeletonPose;
    }
};

// Each index updates its own animator, so jobs running together have just the avatar, controller
// and clip in common.
void UpdateOne(void* data, unsigned index)
{
    static_cast<HumanPlayback*>(data)->Update(index);
}
}  // namespace

TEST(HumanPlayback, TheClipsMusclesReachTheAvatarsBones)
{
    HumanPlayback playback;
    playback.Update();
    const HumanPose& output = *playback.Animator().Output().m_HumanPose;
    for (uint32_t m = 0; m < kMuscleCount; ++m)
        EXPECT_NEAR(output.m_DoFArray[m], ClipMuscle(m), 1e-6f) << MuscleName(m);

    // The same kernels run by hand on the clip's pose.
    HumanoidRig& rig = playback.rig;
    // Filled from ClipMuscle and not from the animator's output, so the expected bones do not
    // depend on the clip evaluation. The root alone is borrowed from the animator, to place both
    // skeletons alike.
    HumanPose pose, work;
    for (uint32_t m = 0; m < kMuscleCount; ++m)
        pose.m_DoFArray[m] = ClipMuscle(m);
    pose.m_RootX = playback.Animator().Output().m_HumanPoseBase->m_RootX;
    ApplyHumanPoseToSkeleton(rig.human, pose, nullptr, playback.Animator().Memory().m_AvatarX, work,
                             *rig.local, *rig.global);
    // The twist shares change the local pose in place, so they have to follow the pose being
    // applied to the skeleton.
    ApplyTwistShares(rig.human, *rig.local, *rig.scratch);
    const SkeletonPose& avatarPose = playback.AvatarPose();
    // The comparison starts at node 2 and leaves the first two nodes out.
    for (uint32_t node = 2; node < rig.skeleton->m_Count; ++node)
        EXPECT_TRUE(XformNear(avatarPose.m_X[node], rig.local->m_X[node], 1e-6f)) << node;
    // A bone outside the limbs keeps its muscles exactly as the clip gave them.
    const float4 neck = RotationToMuscles(*rig.skeleton, avatarPose, rig.Node(9));
    // Here the muscles are worked back out of the neck's rotation, and the tolerance is wider than
    // for the direct comparisons above.
    EXPECT_NEAR(neck.z, ClipMuscle(6), 2e-3f);
    EXPECT_NEAR(neck.x, ClipMuscle(8), 2e-3f);
}

// Also run under the thread sanitizer: the IK solves of eight humans in jobs.
TEST(HumanPlayback, EightHumansOfOneControllerGiveTheSamePosesOnAnyNumberOfWorkers)
{
    constexpr unsigned kHumans = 8;
    std::vector<xform> reference;
    // The pass with no workers comes first and supplies the reference for the seven that follow.
    for (int workers = 0; workers <= 7; ++workers)
    {
        CreateJobQueue(workers);
        HumanPlayback humans(kHumans);
        humans.ik = true;
        // Waiting on the fence in every frame keeps two updates of one animator from overlapping;
        // each frame continues from the memory the last one left.
        for (int frame = 0; frame < 3; ++frame)
        {
            JobFence fence;
            ScheduleJobForEach(fence, UpdateOne, &humans, kHumans, nullptr);
            SyncJobFence(fence);
        }
        DestroyJobQueue();
        std::vector<xform> poses;
        for (unsigned i = 0; i < kHumans; ++i)
            for (uint32_t node = 0; node < humans.AvatarPose(i).m_Count; ++node)
                poses.push_back(humans.AvatarPose(i).m_X[node]);
        if (workers == 0)
        {
            reference = poses;
            // The goals moved the hands away from the clip's pose.
            HumanPlayback plain;
            plain.Update();
            const int32_t hand = plain.rig.Node(17);
            EXPECT_FALSE(
                XformNear(plain.AvatarPose().m_X[hand], humans.AvatarPose().m_X[hand], 1e-3f));
            continue;
        }
        ASSERT_EQ(poses.size(), reference.size());
        // Compares bytes and not values, so even a difference in the last bit or in the sign of a
        // zero fails.
        for (size_t i = 0; i < poses.size(); ++i)
            ASSERT_EQ(std::memcmp(&poses[i], &reference[i], sizeof(xform)), 0)
                << workers << " workers, xform " << i;
    }
}
