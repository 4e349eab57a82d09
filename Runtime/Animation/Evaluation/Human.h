#pragma once
// The humanoid description inside an avatar: which skeleton node plays each
// human bone, their masses, the hands, twist and stretch shares.

#include <cstdint>

#include "Runtime/Animation/Constants/BlobTransfer.h"
#include "Runtime/Animation/Constants/HumanVocabulary.h"
#include "Runtime/Animation/Evaluation/Skeleton.h"

namespace movira
{
struct Hand;
struct Human;
// The defaults: identity root, no skeleton, hands or bones, the default
// masses as shares of their sum, twists 0.5, stretches 0.05.
void InitHuman(Human& human);
// Every hand bone absent.
void InitHand(Hand& hand);

struct Hand
{
    int32_t m_HandBoneIndex[kHandBoneCount];

    Hand() { InitHand(*this); }
};

struct Handle
{
    math::xform m_X;
    uint32_t m_ParentHumanIndex = ~0u;
    uint32_t m_ID = ~0u;
};

struct Collider
{
    math::xform m_X;
    uint32_t m_Type = 1;
    uint32_t m_XMotionType = 0;
    uint32_t m_YMotionType = 0;
    uint32_t m_ZMotionType = 0;
    float m_MinLimitX = 0;
    float m_MaxLimitX = 0;
    float m_MaxLimitY = 0;
    float m_MaxLimitZ = 0;
};

struct Human
{
    math::xform m_RootX;
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose;
    OffsetPtr<Hand> m_LeftHand;
    OffsetPtr<Hand> m_RightHand;
    uint32_t m_HandlesCount = 0;
    OffsetPtr<Handle> m_Handles;
    uint32_t m_ColliderCount = 0;
    OffsetPtr<Collider> m_ColliderArray;
    int32_t m_HumanBoneIndex[kBoneCount];
    float m_HumanBoneMass[kBoneCount];
    int32_t m_ColliderIndex[kBoneCount];
    float m_Scale;
    float m_ArmTwist;
    float m_ForeArmTwist;
    float m_UpperLegTwist;
    float m_LegTwist;
    float m_ArmStretch;
    float m_LegStretch;
    float m_FeetSpacing;
    bool m_HasLeftHand;
    bool m_HasRightHand;

    Human() { InitHuman(*this); }
};

static_assert(sizeof(Hand) == 60 && alignof(Hand) == 4);
static_assert(sizeof(Handle) == 64 && alignof(Handle) == 16);
static_assert(sizeof(Collider) == 80 && alignof(Collider) == 16);
static_assert(sizeof(Human) == 496 && alignof(Human) == 16);

// The frame of an IK goal (left foot, right foot, left hand, right hand).
math::float4 HumanGoalAxisRotation(uint32_t goal);
}  // namespace movira
