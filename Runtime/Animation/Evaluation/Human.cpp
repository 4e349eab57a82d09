/*
 * Puts humanoid records into their default state and supplies a fixed rotation for each IK goal.
 * The constructors of Human and Hand call the Init functions, so a new record already has its
 * bones marked absent.
 */
#include "Runtime/Animation/Evaluation/Human.h"

#include <algorithm>

namespace movira
{
namespace
{
// The entries add up to kDefaultMassSum, so the shares total 1; the first is 12 / 82.5, about
// 0.145. Changing an entry means changing the sum too.
const float kDefaultBoneMass[kBoneCount] = {12,   10,   10,   4,    4,    0.8f, 0.8f, 2.5f,
                                            24,   1,    4,    0.5f, 0.5f, 2,    2,    1.5f,
                                            1.5f, 0.5f, 0.5f, 0.2f, 0.2f, 0,    0,    0};
const float kDefaultMassSum = 82.5f;
}  // namespace

void InitHuman(Human& human)
{
    human.m_RootX = math::xform();
    human.m_Skeleton.Set(nullptr);
    human.m_SkeletonPose.Set(nullptr);
    human.m_LeftHand.Set(nullptr);
    human.m_RightHand.Set(nullptr);
    // A zero count goes with the null pointer, so loops over the array do nothing.
    human.m_HandlesCount = 0;
    human.m_Handles.Set(nullptr);
    human.m_ColliderCount = 0;
    human.m_ColliderArray.Set(nullptr);
    std::fill_n(human.m_HumanBoneIndex, kBoneCount, -1);
    std::fill_n(human.m_ColliderIndex, kBoneCount, -1);
    for (uint32_t i = 0; i < kBoneCount; ++i)
        human.m_HumanBoneMass[i] = kDefaultBoneMass[i] / kDefaultMassSum;
    human.m_Scale = 1;
    human.m_ArmTwist = human.m_ForeArmTwist = human.m_UpperLegTwist = human.m_LegTwist = 0.5f;
    human.m_ArmStretch = human.m_LegStretch = 0.05f;
    human.m_FeetSpacing = 0;
    human.m_HasLeftHand = human.m_HasRightHand = false;
}

void InitHand(Hand& hand)
{
    std::fill_n(hand.m_HandBoneIndex, kHandBoneCount, -1);
}

math::float4 HumanGoalAxisRotation(uint32_t goal)
{
    static const math::float4 kGoalAxes[kGoalCount] = {{0.5f, -0.5f, 0.5f, 0.5f},
                                                       {0.5f, -0.5f, 0.5f, 0.5f},
                                                       {0.7071068f, 0, 0.7071068f, 0},
                                                       {0, 0.7071068f, 0, 0.7071068f}};
    // There is no range check: goal must be below kGoalCount. Both feet share one rotation, the
    // hands differ.
    return kGoalAxes[goal];
}
}  // namespace movira
