#pragma once
// A human pose in muscle space: root, look-at, four IK goals, both hands'
// finger values and the body's muscle values. Stored, a fixed array is its
// capacity as a count and the elements; in a blob image it has no count.

#include <cstdint>

#include "Runtime/Animation/Constants/BlobTransfer.h"
#include "Runtime/Animation/Constants/HumanVocabulary.h"
#include "Runtime/Animation/Constants/MoviraMath.h"

namespace movira
{
// A fixed array's stored form ("staticvector"): readers keep at most its
// capacity and read past the surplus.
template <class TransferFunction, class T, uint32_t N>
void TransferStaticArray(TransferFunction& transfer, T (&array)[N], const char* name)
{
    using namespace BlobTransferDetail;
    if constexpr (ImageWriter<TransferFunction>)
    {
        for (T& element : array)
            transfer.Transfer(element, "data");
    }
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeTransfer>)
    {
        transfer.BeginField(name, "staticvector", array, kNoFieldMetaFlags);
        transfer.BeginArray("Array", "Array", array, kNoFieldMetaFlags);
        T sample{};
        transfer.Transfer(sample, "data");
        transfer.EndArray();
        transfer.EndField();
    }
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        if (transfer.BeginField(name, "staticvector", nullptr, true) ==
            TypeTreeReadTransfer::kNotStored)
            return;
        int32_t count = 0;
        if (transfer.BeginArray("Array", "Array", count))
        {
            for (uint32_t i = 0; i < uint32_t(count) && i < N; ++i)
                transfer.Transfer(array[i], "data");
            transfer.EndArray();
        }
        transfer.EndField();
    }
    else if constexpr (kIsStreamReader<TransferFunction>)
    {
        CachedBlockReader& reader = transfer.GetCachedReader();
        uint32_t count;
        transfer.TransferBasicData(count);
        if (!reader.CanRead(uint64_t(count) * MinimumElementSize<T>()))
            return;
        for (uint32_t i = 0; i < count && !reader.IsOutOfBounds(); ++i)
        {
            T surplus{};
            transfer.Transfer(i < N ? array[i] : surplus, "data");
        }
    }
    else
    {
        uint32_t count = N;
        transfer.TransferBasicData(count);
        for (T& element : array)
            transfer.Transfer(element, "data");
    }
}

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
