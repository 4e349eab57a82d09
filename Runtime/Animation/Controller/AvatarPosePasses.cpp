#include "Runtime/Animation/Controller/AvatarPosePasses.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Evaluation/HumanBody.h"
#include "Runtime/Animation/Evaluation/HumanLimbIK.h"
#include "Runtime/Animation/Evaluation/HumanPoseOperations.h"
#include "Runtime/Animation/Evaluation/HumanRetarget.h"
#include "Runtime/Animation/Evaluation/TwistDistribution.h"
#include "Runtime/Animation/Evaluation/XformMath.h"

namespace movira
{
using namespace math;

namespace
{
float WDivisor(float w)
{
    return w == 0 ? 0.000001f : w;
}
// 2 atan of each of x, y, z over w.
float4 RotationVector(const float4& q)
{
    const float w = WDivisor(q.w);
    return float4(2 * std::atan(q.x / w), 2 * std::atan(q.y / w), 2 * std::atan(q.z / w), 0);
}
float4 FromRotationVector(const float4& v)
{
    return normalize(float4(std::tan(0.5f * v.x), std::tan(0.5f * v.y), std::tan(0.5f * v.z), 1));
}
// Below the threshold counts as standing still, above the second as twice as fast.
float Thresholded(float speed, float low, float high)
{
    if (speed < low)
        return 0;
    return speed > high ? 2 * speed : speed;
}
// The share of an offset of length size that a foot moving at speed may
// cover within one frame; nothing when no time passed.
float CoveredShare(float speed, float size, float deltaTime)
{
    if (deltaTime <= 0)
        return 0;
    const float most = size / deltaTime;
    return std::min(speed, most) / most;
}

xform StabilizedFoot(const xform& previous, const xform& goal, const AvatarInput& input,
                     const AvatarMemory& memory, const AvatarWorkspace& workspace, uint32_t foot)
{
    const float deltaTime = input.m_DeltaTime;
    const xform& avatarX = memory.m_AvatarX;
    const xform& frameX = workspace.m_AvatarX;
    float4 offset = quatMulVec(quatConj(previous.q), goal.t - previous.t);
    const float4 turn = normalize(quatMul(quatConj(previous.q), goal.q));
    float4 turnVector = RotationVector(turn);
    const float h = length3(offset);
    const float a = length3(turnVector);
    if (h > 0)
    {
        const float moved =
            deltaTime > 0
                ? length3(quatMulVec(quatConj(avatarX.q), frameX.t - avatarX.t)) / deltaTime
                : 0.0f;
        const float footSpeed =
            foot == 0 ? workspace.m_LeftFootSpeedT : workspace.m_RightFootSpeedT;
        const float v = Thresholded(moved + footSpeed, 0.1f, 1.0f);
        offset = offset * CoveredShare(v, h, deltaTime);
    }
    if (a > 0)
    {
        const float4 g = normalize(quatMul(quatConj(avatarX.q), frameX.q));
        const float turned = deltaTime > 0 ? length3(RotationVector(g)) / deltaTime : 0.0f;
        const float footSpeed =
            foot == 0 ? workspace.m_LeftFootSpeedQ : workspace.m_RightFootSpeedQ;
        const float w = Thresholded(turned + footSpeed, 0.17453292f, 1.7453293f);
        turnVector = turnVector * CoveredShare(w, a, deltaTime);
    }
    xform stable;
    stable.t = previous.t + quatMulVec(previous.q, offset * previous.s);
    stable.q = normalize(quatMul(previous.q, FromRotationVector(turnVector)));
    stable.s = previous.s;
    return stable;
}
}  // namespace

void ComputeFootIKGoal(uint32_t foot, const AvatarConstant& avatar, const AvatarInput& input,
                       AvatarMemory& memory, const AvatarWorkspace& workspace, AvatarOutput& output)
{
    HumanGoal& goal = output.m_HumanPose->m_GoalArray[foot];
    goal.m_WeightT = 1;
    goal.m_WeightR = 1;
    if (input.m_StabilizeFeet && !memory.m_FirstEval)
    {
        xform& stable = foot == 0 ? memory.m_LeftFootX : memory.m_RightFootX;
        stable = StabilizedFoot(stable, goal.m_X, input, memory, workspace, foot);
        goal.m_X = stable;
    }
    const Human& human = *avatar.m_Human.Get();
    const float spacing = (foot == 0 ? -1.0f : 1.0f) * human.m_Scale * human.m_FeetSpacing;
    float4 apart = quatMulVec(goal.m_X.q, float4(0, 0, spacing, 0));
    apart.y = 0;
    goal.m_X.t += memory.m_AvatarX.s * apart;
}

void PrepareHumanSkeletonPose(const AvatarConstant& avatar, const AvatarInput& input,
                              AvatarOutput& output, AvatarMemory& memory,
                              AvatarWorkspace& workspace, const ControllerConstant* controller)
{
    if (controller == nullptr || !IsHumanAvatar(avatar))
        return;
    const xform x = memory.m_AvatarX;
    HumanPose& poseA = *output.m_HumanPoseBase;
    HumanPose& poseB = *output.m_HumanPose;
    // The work pose is pose B itself, so a second pose is read from a copy.
    HumanPose second;
    const HumanPose* secondPose = nullptr;
    if (input.m_LayersAffectBody)
        CopyHumanPose(poseA, poseB);
    else if (controller->m_LayerCount >= 2)
    {
        second = poseB;
        secondPose = &second;
    }
    ApplyHumanPoseToSkeleton(*avatar.m_Human.Get(), poseA, secondPose, x, poseB,
                             *workspace.m_HumanLocalPose, *workspace.m_HumanGlobalPose);
    for (HumanGoal& goal : poseB.m_GoalArray)
        goal.m_WeightT = goal.m_WeightR = goal.m_HintWeightT = 0;
    poseB.m_LookAtWeight = float4(0, 0, 0, 0);
    if (workspace.m_IKOnFeet)
    {
        ComputeFootIKGoal(0, avatar, input, memory, workspace, output);
        ComputeFootIKGoal(1, avatar, input, memory, workspace, output);
    }
}

void ApplyHumanIK(const AvatarConstant& avatar, AvatarOutput& output, AvatarMemory& memory,
                  AvatarWorkspace& workspace, const ControllerConstant* controller, bool hints)
{
    if (controller == nullptr || !IsHumanAvatar(avatar))
        return;
    const Human& human = *avatar.m_Human.Get();
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    HumanPose& pose = *output.m_HumanPose;
    SkeletonPose& local = *workspace.m_HumanLocalPose;
    SkeletonPose& global = *workspace.m_HumanGlobalPose;
    const float4& look = pose.m_LookAtWeight;
    bool needed = look.x > 0 || look.y > 0 || look.z > 0 || look.w > 0;
    for (const HumanGoal& goal : pose.m_GoalArray)
        needed = needed || goal.m_WeightT > 0 || goal.m_WeightR > 0 || goal.m_HintWeightT > 0;
    local.m_X[0] = pose.m_RootX;
    if (needed)
    {
        PoseToGlobal(skeleton, local, global);
        SolveHumanIK(human, pose, local, global, *workspace.m_HumanScratchPose);
    }
    memory.m_LeftFootX = pose.m_GoalArray[0].m_X;
    memory.m_RightFootX = pose.m_GoalArray[1].m_X;
    if (hints)
    {
        PoseToGlobal(skeleton, local, global);
        for (uint32_t i = 0; i < kGoalCount; ++i)
            pose.m_GoalArray[i].m_HintT = HumanHintBonePosition(human, global, i);
    }
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_WeightT = goal.m_WeightR = goal.m_HintWeightT = 0;
    pose.m_LookAtWeight = float4(0, 0, 0, 0);
}

void WriteHumanSkeletonToAvatarPose(const AvatarConstant& avatar, AvatarOutput& output,
                                    const AvatarMemory& memory, AvatarWorkspace& workspace)
{
    if (!IsHumanAvatar(avatar) || output.m_SkeletonPose == nullptr)
        return;
    const Human& human = *avatar.m_Human.Get();
    const Skeleton& humanSkeleton = *human.m_Skeleton.Get();
    const Skeleton& avatarSkeleton = *avatar.m_AvatarSkeleton.Get();
    SkeletonPose& pose = *workspace.m_HumanGlobalPose;
    SkeletonPose& avatarPose = *output.m_SkeletonPose;
    CopyPoseXforms(*workspace.m_HumanLocalPose, pose);
    ApplyTwistShares(human, pose, *workspace.m_HumanScratchPose);

    CopyPoseXforms(*avatar.m_AvatarSkeletonPose.Get(), avatarPose);
    avatarPose.m_X[0] = memory.m_AvatarX;
    const int32_t* index = avatar.m_HumanSkeletonIndexArray.Get();
    const uint32_t count = std::min(humanSkeleton.m_Count, avatar.m_HumanSkeletonIndexCount);
    if (index == nullptr || count == 0)
        return;
    const int32_t c = index[0] != -1 ? index[0] : 0;
    // The hips stay where the human pose put them while the human root takes
    // avatar node c, placed by the avatar's default pose and m_AvatarX.
    NodeToGlobal(avatarSkeleton, avatarPose, avatarPose, c, 0);
    NodeToGlobal(humanSkeleton, pose, pose, 1, 1);
    pose.m_X[0] = avatarPose.m_X[c];
    ChainToLocal(avatarSkeleton, avatarPose, avatarPose, c, 0);
    ChainToLocal(humanSkeleton, pose, pose, 1, 1);
    pose.m_X[0] = avatarPose.m_X[c];
    ScatterPoseXforms(pose, avatarPose, count, index);
}
}  // namespace movira
