/*
 * Drives the passes that turn a human pose into a skeleton pose, solve IK on it and write it into
 * the avatar's own pose. Each case builds a fresh HumanoidAvatar, sets the records a pass reads,
 * calls the pass and checks what it left behind. The passes hand data on through those records, so
 * order counts: PrepareHumanSkeletonPose fills the workspace's local human pose, on which
 * ApplyHumanIK or WriteHumanSkeletonToAvatarPose then works. The foot transforms also go into
 * AvatarMemory, from where a later frame can read them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Controller/AvatarPosePasses.h"
#include "Runtime/Animation/Evaluation/HumanBody.h"
#include "Runtime/Animation/Evaluation/MuscleSpace.h"
#include "Runtime/Animation/Evaluation/Tests/EvaluationExpect.h"
#include "Runtime/Animation/Evaluation/Tests/HumanoidRig.h"
#include "Runtime/Animation/Evaluation/TwistDistribution.h"

using namespace movira;
using namespace movira::math;

namespace
{
// The rig below two avatar nodes of its own (a root and an armature moved
// and turned), so that the human root is avatar node 2.
struct HumanoidAvatar
{
    // Declared first and so destroyed last: skeleton and pose below come from its allocator, and
    // the avatar is built on its human.
    HumanoidRig rig;
    // Backs the five records from avatar to output, which the destructor returns one by one.
    memory::MoviraAllocator heap{kMemAnimation};
    Skeleton* skeleton;
    SkeletonPose* pose;
    AvatarConstant* avatar;
    AvatarInput* input;
    AvatarMemory* memory;
    AvatarWorkspace* workspace;
    AvatarOutput* output;
    // Only the layer count is set here. Tests pass its address, or null to stand for no
    // controller.
    ControllerConstant controller;

    explicit HumanoidAvatar(uint32_t layers = 1)
    {
        const uint32_t count = rig.skeleton->m_Count;
        skeleton = AllocSkeleton(count + 2, 0, rig.allocator);
        pose = AllocPoseFor(*skeleton, rig.allocator);
        skeleton->m_ID[0] = 1;
        skeleton->m_ID[1] = 2;
        skeleton->m_Node[1].m_ParentId = 0;
        // The armature is neither at the origin nor unturned, so a human root written without
        // regard to it would end up visibly elsewhere.
        pose->m_X[1].t = float4(0, 0, 0.5f, 0);
        pose->m_X[1].q = RigAxisAngle(0, 1, 0, 0.4f);
        for (uint32_t i = 0; i < count; ++i)
        {
            skeleton->m_ID[i + 2] = rig.skeleton->m_ID[i];
            const int32_t parent = rig.skeleton->m_Node[i].m_ParentId;
            // Rig indices move up by two. A rig root (parent -1) hangs from the armature at 1, and
            // a rig node with parent 0 gets parent 2.
            skeleton->m_Node[i + 2].m_ParentId = parent == -1 ? 1 : parent + 2;
            pose->m_X[i + 2] = rig.reference->m_X[i];
        }
        avatar =
            CreateAvatarConstant(skeleton, pose, nullptr, &rig.human, nullptr, -1, xform(), heap);
        input = CreateAvatarInput(*avatar, heap);
        memory = CreateAvatarMemory(*avatar, heap);
        workspace = CreateAvatarWorkspace(*avatar, heap);
        output = CreateAvatarOutput(*avatar, true, heap);
        controller.m_LayerCount = layers;
        input->m_DeltaTime = 1.0f / 30;
    }
    ~HumanoidAvatar()
    {
        // The records made from the avatar go before the avatar itself, and all go while the
        // member heap still exists.
        DestroyAvatarOutput(output, heap);
        DestroyAvatarWorkspace(workspace, heap);
        FreeIfNotNull(memory, heap);
        DestroyAvatarInput(input, heap);
        DestroyAvatarConstant(avatar, heap);
    }
    // Returns a reference into the output pose, so tests both set and check goals through it. Goal
    // 0 is the left foot and goal 1 the right, matching m_LeftFootX and m_RightFootX in the
    // memory.
    HumanGoal& Goal(uint32_t goal) { return output->m_HumanPose->m_GoalArray[goal]; }
};

bool Finite(const xform& x)
{
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(x.t[i]) || !std::isfinite(x.q[i]) || !std::isfinite(x.s[i]))
            return false;
    return true;
}
}  // namespace

TEST(FootIKGoal, StabilisationHoldsAStandingFootAndFollowsAMovingOne)
{
    struct Case
    {
        float deltaTime;
        float4 avatarMove;  // this frame's avatar motion and turn about y
        float avatarTurn;
        bool held;
    };
    // At 1/30 s, a move of 0.002 is 0.06 per second and the foot holds, while 0.5 is 15 per second
    // and the foot follows its goal. The last two cases repeat the large move with a zero and a
    // negative frame time, where no speed can be formed, and must hold.
    const Case cases[] = {{1.0f / 30, float4(0, 0, 0, 0), 0, true},
                          {1.0f / 30, float4(0.002f, 0, 0, 0), 0.005f, true},
                          {1.0f / 30, float4(0.5f, 0, 0, 0), 0.5f, false},
                          {0, float4(0.5f, 0, 0, 0), 0.5f, true},
                          {-1.0f / 30, float4(0.5f, 0, 0, 0), 0.5f, true}};
    for (const Case& c : cases)
    {
        HumanoidAvatar a;
        a.input->m_StabilizeFeet = true;
        a.input->m_DeltaTime = c.deltaTime;
        // The foot stored below stands for an earlier frame's, so this must not count as the first
        // evaluation.
        a.memory->m_FirstEval = false;
        xform stable;
        stable.t = float4(-0.1f, 0.05f, 0.2f, 0);
        stable.q = RigAxisAngle(0, 1, 0, 0.3f);
        a.memory->m_LeftFootX = stable;
        // This frame's motion is the difference between the avatar transform in the workspace and
        // the one kept in the memory.
        a.workspace->m_AvatarX.t = a.memory->m_AvatarX.t + c.avatarMove;
        a.workspace->m_AvatarX.q = RigAxisAngle(0, 1, 0, c.avatarTurn);
        xform goal;
        // The goal lies 0.05 and 0.05 radians from the stored foot, far beyond the 1e-5 tolerance,
        // so the result shows which of the two was chosen.
        goal.t = float4(-0.1f, 0.05f, 0.25f, 0);
        goal.q = RigAxisAngle(0, 1, 0, 0.35f);
        a.Goal(0).m_X = goal;

        ComputeFootIKGoal(0, *a.avatar, *a.input, *a.memory, *a.workspace, *a.output);
        EXPECT_EQ(a.Goal(0).m_WeightT, 1);
        EXPECT_EQ(a.Goal(0).m_WeightR, 1);
        // A division by a zero frame time would give infinity or NaN, so finiteness is checked
        // apart from closeness.
        EXPECT_TRUE(Finite(a.Goal(0).m_X)) << c.deltaTime;
        EXPECT_TRUE(XformNear(a.Goal(0).m_X, c.held ? stable : goal, 1e-5f)) << c.deltaTime;
        // The memory must hold exactly the transform that was output, since the next frame
        // compares against it.
        EXPECT_TRUE(XformNear(a.memory->m_LeftFootX, a.Goal(0).m_X, 0));
    }
}

TEST(FootIKGoal, FeetSpacingMovesTheGoalsApartHorizontally)
{
    HumanoidAvatar a;
    // The avatar was built from a pointer to this human, and the test relies on a value set
    // afterwards still reaching the pass.
    a.rig.human.m_FeetSpacing = 0.1f;
    const float4 tilt = RigAxisAngle(1, 0, 0, 0.5f);
    for (uint32_t foot : {0u, 1u})
    {
        a.Goal(foot).m_X = xform();
        a.Goal(foot).m_X.q = tilt;
        ComputeFootIKGoal(foot, *a.avatar, *a.input, *a.memory, *a.workspace, *a.output);
        // Turned by 0.5 about x, the foot's z axis becomes (0, -sin 0.5, cos 0.5). Only the
        // horizontal part counts and it is not stretched back to full length, so each foot moves
        // about 0.088 instead of 0.1, the left one towards negative z.
        const float side = foot == 0 ? -1.0f : 1.0f;
        EXPECT_TRUE(
            Float4Near(a.Goal(foot).m_X.t, float4(0, 0, side * 0.1f * std::cos(0.5f), 0), 1e-6f, 3))
            << foot;
    }
}

TEST(AvatarPosePasses, PreparePicksItsPosesByLayersAndClearsTheWeights)
{
    struct Case
    {
        uint32_t layers;
        bool everyLayer;
        bool ikOnFeet;
        float expected;  // muscle 21 on the skeleton
    };
    // The base pose holds 0.2 and the layered pose 0.6, so the angle read back names the source:
    // one layer takes the base, two take the layered pose.
    const Case cases[] = {{1, false, false, 0.2f},
                          {2, false, false, 0.6f},
                          {2, true, false, 0.6f},
                          {1, false, true, 0.2f}};
    for (const Case& c : cases)
    {
        HumanoidAvatar a(c.layers);
        a.input->m_LayersAffectBody = c.everyLayer;
        a.workspace->m_IKOnFeet = c.ikOnFeet;
        a.output->m_HumanPoseBase->m_DoFArray[21] = 0.2f;
        a.output->m_HumanPose->m_DoFArray[21] = 0.6f;
        // All weights start at 1, so that a weight the pass forgot to clear would show.
        for (uint32_t goal = 0; goal < kGoalCount; ++goal)
            a.Goal(goal).m_WeightT = a.Goal(goal).m_WeightR = a.Goal(goal).m_HintWeightT = 1;
        a.output->m_HumanPose->m_LookAtWeight = float4(1, 1, 1, 1);

        PrepareHumanSkeletonPose(*a.avatar, *a.input, *a.output, *a.memory, *a.workspace,
                                 &a.controller);
        // Reads the muscle back from the joint's local rotation. The round trip through a rotation
        // is not exact, hence the wide tolerance.
        const float m =
            RotationToMuscles(*a.rig.skeleton, *a.workspace->m_HumanLocalPose, a.rig.Node(3)).z;
        EXPECT_NEAR(m, c.expected, 2e-3f) << c.layers << c.everyLayer;
        if (c.everyLayer)
        {
            // When every layer affects the body, the layered value must also have replaced the 0.2
            // in the base pose.
            EXPECT_EQ(a.output->m_HumanPoseBase->m_DoFArray[21], 0.6f);
        }
        for (uint32_t goal = 0; goal < kGoalCount; ++goal)
        {
            // With IK on feet the two foot goals end at full position and rotation weight. Their
            // hint weights are cleared like those of the other goals.
            const float weight = c.ikOnFeet && goal < 2 ? 1.0f : 0.0f;
            EXPECT_EQ(a.Goal(goal).m_WeightT, weight);
            EXPECT_EQ(a.Goal(goal).m_WeightR, weight);
            EXPECT_EQ(a.Goal(goal).m_HintWeightT, 0);
        }
        EXPECT_TRUE(Float4Near(a.output->m_HumanPose->m_LookAtWeight, float4(0, 0, 0, 0), 0));
    }
}

TEST(AvatarPosePasses, NothingWithoutControllerOrHuman)
{
    HumanoidAvatar a;
    a.output->m_HumanPose->m_DoFArray[21] = 0.6f;
    // The muscle set above would turn this joint if the pass ran, so an exact match with this copy
    // shows that it returned early.
    const xform before = a.workspace->m_HumanLocalPose->m_X[a.rig.Node(3)];
    PrepareHumanSkeletonPose(*a.avatar, *a.input, *a.output, *a.memory, *a.workspace, nullptr);
    EXPECT_TRUE(XformNear(a.workspace->m_HumanLocalPose->m_X[a.rig.Node(3)], before, 0));
}

TEST(AvatarPosePasses, WriteKeepsTheHipsWhileTheHumanRootTakesItsAvatarNode)
{
    HumanoidAvatar a;
    a.memory->m_AvatarX.t = float4(2, 0, -1, 0);
    a.memory->m_AvatarX.q = RigAxisAngle(0, 1, 0, -0.7f);
    HumanPose& pose = *a.output->m_HumanPoseBase;
    // A different value for each muscle makes a joint written to the wrong node stand out.
    for (uint32_t i = 0; i < kMuscleCount; ++i)
        pose.m_DoFArray[i] = 0.3f * std::sin(float(i));
    pose.m_RootX.t = float4(0, 0.95f, 0, 0);
    PrepareHumanSkeletonPose(*a.avatar, *a.input, *a.output, *a.memory, *a.workspace,
                             &a.controller);
    SkeletonPose& local = *a.workspace->m_HumanLocalPose;
    const int32_t hips = a.rig.Node(0);
    // Taken before the write pass, which moves the human root to its avatar node and must give the
    // hips a new local transform to make up for it.
    const xform hipsGlobal = xformMul(local.m_X[0], local.m_X[hips]);
    // The expected joints are worked out on a copy, with the twist shares applied there, so they
    // do not depend on what the pass does to its own pose.
    CopyPoseXforms(local, *a.rig.local);
    ApplyTwistShares(a.rig.human, *a.rig.local, *a.rig.scratch);

    WriteHumanSkeletonToAvatarPose(*a.avatar, *a.output, *a.memory, *a.workspace);
    SkeletonPose& avatarPose = *a.output->m_SkeletonPose;
    EXPECT_TRUE(XformNear(avatarPose.m_X[0], a.memory->m_AvatarX, 0));
    EXPECT_TRUE(XformNear(avatarPose.m_X[1], a.pose->m_X[1], 1e-6f));
    // Every human node but the root and hips: the twisted local pose.
    for (uint32_t node = 2; node < a.rig.skeleton->m_Count; ++node)
        EXPECT_TRUE(XformNear(avatarPose.m_X[node + 2], a.rig.local->m_X[node], 0)) << node;
    // The human root is the armature's place, the hips where the pose put them.
    SkeletonPose& global = *AllocPoseFor(*a.skeleton, a.rig.allocator);
    PoseToGlobal(*a.skeleton, avatarPose, global);
    const xform armature = xformMul(a.memory->m_AvatarX, a.pose->m_X[1]);
    EXPECT_TRUE(XformNear(global.m_X[2], armature, 1e-5f));
    EXPECT_TRUE(XformNear(global.m_X[hips + 2], hipsGlobal, 1e-5f));
}

TEST(AvatarPosePasses, HumanIKRunsOnlyWhenAWeightAsksAndClearsThemAll)
{
    struct Case
    {
        float handWeight;
        bool hints;
    };
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{1, true}})
    {
        HumanoidAvatar a;
        PrepareHumanSkeletonPose(*a.avatar, *a.input, *a.output, *a.memory, *a.workspace,
                                 &a.controller);
        SkeletonPose& local = *a.workspace->m_HumanLocalPose;
        SkeletonPose& global = *a.workspace->m_HumanGlobalPose;
        // A second rig serves only as storage for the pose before IK.
        HumanoidRig before;
        CopyPoseXforms(local, *before.local);
        HumanPose& pose = *a.output->m_HumanPose;
        pose.m_RootX.t = float4(0.1f, 0, 0.2f, 0);
        pose.m_GoalArray[0].m_X.t = float4(-0.1f, 0.05f, 0.1f, 0);
        pose.m_GoalArray[1].m_X.t = float4(0.1f, 0.05f, -0.1f, 0);
        PoseToGlobal(*a.rig.skeleton, local, global);
        // The shoulder is measured under the root that the prepare pass left, before ApplyHumanIK
        // replaces that root with m_RootX.
        const float4 shoulder = global.m_X[a.rig.Node(13)].t;
        const float4 goal = shoulder + float4(-0.3f, -0.25f, 0.2f, 0);
        pose.m_GoalArray[2].m_X.t = goal;
        pose.m_GoalArray[2].m_WeightT = c.handWeight;

        ApplyHumanIK(*a.avatar, *a.output, *a.memory, *a.workspace, &a.controller, c.hints);
        EXPECT_TRUE(XformNear(local.m_X[0], pose.m_RootX, 0));
        // The root changes whatever the weights are, so the old one is put back for the
        // comparison, which then sees the joints alone. The new root returns right after it.
        local.m_X[0] = before.local->m_X[0];
        EXPECT_EQ(SamePoseXforms(local, *before.local), c.handWeight == 0) << c.handWeight;
        local.m_X[0] = pose.m_RootX;
        PoseToGlobal(*a.rig.skeleton, local, global);
        if (c.handWeight > 0)
        {
            EXPECT_TRUE(Float4Near(global.m_X[a.rig.Node(17)].t, goal, 2e-3f, 3));
        }
        // The foot goals are remembered even though neither foot has a weight here.
        EXPECT_TRUE(XformNear(a.memory->m_LeftFootX, pose.m_GoalArray[0].m_X, 0));
        EXPECT_TRUE(XformNear(a.memory->m_RightFootX, pose.m_GoalArray[1].m_X, 0));
        if (c.hints)
        {
            // With hints asked for, the hint position must be that of the hint bone in the solved
            // pose, hence the global pose recomputed above.
            EXPECT_TRUE(Float4Near(pose.m_GoalArray[2].m_HintT,
                                   HumanHintBonePosition(a.rig.human, global, 2), 1e-6f, 3));
        }
        for (const HumanGoal& g : pose.m_GoalArray)
            EXPECT_EQ(g.m_WeightT + g.m_WeightR + g.m_HintWeightT, 0);
        EXPECT_TRUE(Float4Near(pose.m_LookAtWeight, float4(0, 0, 0, 0), 0));
    }
}
