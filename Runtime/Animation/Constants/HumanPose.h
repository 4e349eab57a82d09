#pragma once
// A human pose in muscle space: root, look-at, four IK goals, both hands'
// finger values and the body's muscle values.

#include <cstdint>

#include "Runtime/Animation/Constants/BlobTransfer.h"
#include "Runtime/Animation/Constants/HumanVocabulary.h"
#include "Runtime/Animation/Constants/MoviraMath.h"

namespace movira
{
struct HumanGoal
{
    math::xform m_X;
    float m_WeightT = 0;
    float m_WeightR = 0;
    math::float4 m_HintT;
    float m_HintWeightT = 0;

    static const char* GetTypeString() { return "HumanGoal"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_WeightT, "m_WeightT");
        transfer.Transfer(m_WeightR, "m_WeightR");
        transfer.Transfer(m_HintT, "m_HintT");
        transfer.Transfer(m_HintWeightT, "m_HintWeightT");
    }
    static constexpr unsigned kBlobAlignment = 16;
};

struct HandPose
{
    math::xform m_GrabX;
    float m_DoFArray[kFingerDoFCount] = {};
    float m_Override = 0;
    float m_CloseOpen = 0;
    float m_InOut = 0;
    float m_Grab = 0;

    static const char* GetTypeString() { return "HandPose"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_GrabX, "m_GrabX");
        TransferStaticArray(transfer, m_DoFArray, "m_DoFArray");
        transfer.Transfer(m_Override, "m_Override");
        transfer.Transfer(m_CloseOpen, "m_CloseOpen");
        transfer.Transfer(m_InOut, "m_InOut");
        transfer.Transfer(m_Grab, "m_Grab");
    }
    static constexpr unsigned kBlobAlignment = 16;
};

struct HumanPose
{
    math::xform m_RootX;
    math::float4 m_LookAtPosition;
    math::float4 m_LookAtWeight;
    HumanGoal m_GoalArray[kGoalCount];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    float m_DoFArray[kMuscleCount] = {};

    static const char* GetTypeString() { return "HumanPose"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_RootX, "m_RootX");
        transfer.Transfer(m_LookAtPosition, "m_LookAtPosition");
        transfer.Transfer(m_LookAtWeight, "m_LookAtWeight");
        TransferStaticArray(transfer, m_GoalArray, "m_GoalArray");
        transfer.Transfer(m_LeftHandPose, "m_LeftHandPose");
        transfer.Transfer(m_RightHandPose, "m_RightHandPose");
        TransferStaticArray(transfer, m_DoFArray, "m_DoFArray");
    }
    static constexpr unsigned kBlobAlignment = 16;
};

// Back to the defaults: identity transforms, every weight and value 0.
inline void InitHandPose(HandPose& pose)
{
    pose = HandPose();
}
inline void InitHumanPose(HumanPose& pose)
{
    pose = HumanPose();
}

static_assert(sizeof(HumanGoal) == 96 && alignof(HumanGoal) == 16);
static_assert(sizeof(HandPose) == 144 && alignof(HandPose) == 16);
static_assert(sizeof(HumanPose) == 960 && alignof(HumanPose) == 16);
}  // namespace movira
