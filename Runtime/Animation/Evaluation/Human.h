/*
 * Holds humanoid data as plain records that one Transfer template per type passes field by field
 * to a transfer object. Human is the root: it refers to skeleton, pose and hands through
 * OffsetPtr, and to handles and colliders through a count with a pointer. Per-bone arrays share
 * one bone numbering, and constructors fill in defaults before a transfer replaces them.
 */
#pragma once
// The humanoid description inside an avatar: which skeleton node plays each
// human bone, their masses, the hands, twist and stretch shares.

#include <cstdint>

#include "Runtime/Animation/Constants/BlobTransfer.h"
#include "Runtime/Animation/Constants/HumanVocabulary.h"
#include "Runtime/Animation/Evaluation/Skeleton.h"

namespace movira
{
// Declared ahead because the constructors below call the Init functions, which take these types by
// reference.
struct Hand;
struct Human;
// The defaults: identity root, no skeleton, hands or bones, the default
// masses as shares of their sum, twists 0.5, stretches 0.05.
void InitHuman(Human& human);
// Every hand bone absent.
void InitHand(Hand& hand);

struct Hand
{
    // An entry of -1 marks an absent bone, so test it before using it as an index.
    int32_t m_HandBoneIndex[kHandBoneCount];

    Hand() { InitHand(*this); }

    static const char* GetTypeString() { return "Hand"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferStaticArray(transfer, m_HandBoneIndex, "m_HandBoneIndex");
    }
};

struct Handle
{
    math::xform m_X;
    // Both fields default to the largest unsigned value, which cannot be mistaken for a small
    // valid index such as 0.
    uint32_t m_ParentHumanIndex = ~0u;
    uint32_t m_ID = ~0u;

    static const char* GetTypeString() { return "Handle"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_ParentHumanIndex, "m_ParentHumanIndex");
        transfer.Transfer(m_ID, "m_ID");
    }
};

struct Collider
{
    math::xform m_X;
    uint32_t m_Type = 1;
    uint32_t m_XMotionType = 0;
    uint32_t m_YMotionType = 0;
    uint32_t m_ZMotionType = 0;
    // The x axis has a lower and an upper limit, while y and z have just an upper one.
    float m_MinLimitX = 0;
    float m_MaxLimitX = 0;
    float m_MaxLimitY = 0;
    float m_MaxLimitZ = 0;

    static const char* GetTypeString() { return "Collider"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_XMotionType, "m_XMotionType");
        transfer.Transfer(m_YMotionType, "m_YMotionType");
        transfer.Transfer(m_ZMotionType, "m_ZMotionType");
        transfer.Transfer(m_MinLimitX, "m_MinLimitX");
        transfer.Transfer(m_MaxLimitX, "m_MaxLimitX");
        transfer.Transfer(m_MaxLimitY, "m_MaxLimitY");
        transfer.Transfer(m_MaxLimitZ, "m_MaxLimitZ");
    }
};

struct Human
{
    math::xform m_RootX;
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose;
    OffsetPtr<Hand> m_LeftHand;
    OffsetPtr<Hand> m_RightHand;
    // Count and pointer describe one array and must change together; the same holds for the
    // colliders.
    uint32_t m_HandlesCount = 0;
    OffsetPtr<Handle> m_Handles;
    uint32_t m_ColliderCount = 0;
    OffsetPtr<Collider> m_ColliderArray;
    // The arrays and the plain fields after them have no initialisers here. InitHuman supplies
    // their values, so a field added without one must be set there as well.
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

    // Puts the record into a defined state even if no transfer follows.
    Human() { InitHuman(*this); }

    static const char* GetTypeString() { return "Human"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_RootX, "m_RootX");
        TransferOffsetPtr(transfer, m_Skeleton, "m_Skeleton");
        TransferOffsetPtr(transfer, m_SkeletonPose, "m_SkeletonPose");
        TransferOffsetPtr(transfer, m_LeftHand, "m_LeftHand");
        TransferOffsetPtr(transfer, m_RightHand, "m_RightHand");
        // The macro takes the count along with the pointer, so the count has no transfer line of
        // its own.
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_HandlesCount, m_Handles, "m_Handles");
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_ColliderCount, m_ColliderArray, "m_ColliderArray");
        TransferStaticArray(transfer, m_HumanBoneIndex, "m_HumanBoneIndex");
        TransferStaticArray(transfer, m_HumanBoneMass, "m_HumanBoneMass");
        TransferStaticArray(transfer, m_ColliderIndex, "m_ColliderIndex");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_ArmTwist, "m_ArmTwist");
        transfer.Transfer(m_ForeArmTwist, "m_ForeArmTwist");
        transfer.Transfer(m_UpperLegTwist, "m_UpperLegTwist");
        transfer.Transfer(m_LegTwist, "m_LegTwist");
        transfer.Transfer(m_ArmStretch, "m_ArmStretch");
        transfer.Transfer(m_LegStretch, "m_LegStretch");
        transfer.Transfer(m_FeetSpacing, "m_FeetSpacing");
        transfer.Transfer(m_HasLeftHand, "m_HasLeftHand");
        transfer.Transfer(m_HasRightHand, "m_HasRightHand");
        // Follows the two trailing bools, as in ClipMuscleConstant, which also ends in bools.
        transfer.Align();
    }
};

// These pin size and alignment, so an accidental layout change stops the build. They do not catch
// everything: Handle's fields end 8 bytes before its size, so a small addition there would pass,
// whereas Collider is full and any new data member would fail.
static_assert(sizeof(Hand) == 60 && alignof(Hand) == 4);
static_assert(sizeof(Handle) == 64 && alignof(Handle) == 16);
static_assert(sizeof(Collider) == 80 && alignof(Collider) == 16);
static_assert(sizeof(Human) == 496 && alignof(Human) == 16);

// The frame of an IK goal (left foot, right foot, left hand, right hand).
math::float4 HumanGoalAxisRotation(uint32_t goal);
}  // namespace movira
