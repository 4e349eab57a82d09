#pragma once
// The compiled controller: its layers, the state machines they play, the
// parameter table and the parameters' default values.

#include <cstdint>

#include "Runtime/Animation/Constants/BlobTransfer.h"
#include "Runtime/Animation/Constants/StateMachineConstant.h"
#include "Runtime/Animation/Constants/ValueArray.h"

namespace movira
{
constexpr uint32_t kNoStateMachine = 0xFFFFFFFFu;

// 64 bits: bit n is bit n % 32 of word n / 32.
struct HumanPoseMask
{
    uint32_t word0 = 0;
    uint32_t word1 = 0;

    static const char* GetTypeString() { return "HumanPoseMask"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(word0, "word0");
        transfer.Transfer(word1, "word1");
    }
};

struct SkeletonMaskElement
{
    uint32_t m_PathHash = 0;
    float m_Weight = 0;

    static const char* GetTypeString() { return "SkeletonMaskElement"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PathHash, "m_PathHash");
        transfer.Transfer(m_Weight, "m_Weight");
    }
};

struct SkeletonMask
{
    uint32_t m_Count = 0;
    OffsetPtr<SkeletonMaskElement> m_Data;

    static const char* GetTypeString() { return "SkeletonMask"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_Count, m_Data, "m_Data");
    }
};

enum LayerBlendingMode : int32_t
{
    kLayerBlendingOverride = 0,
    kLayerBlendingAdditive = 1,
};

struct LayerConstant
{
    // kNoStateMachine: the layer plays none.
    uint32_t m_StateMachineIndex = 0;
    // 0 is the state machine's own layer, 1 and up layers synchronised to it.
    uint32_t m_StateMachineMotionSetIndex = 0;
    HumanPoseMask m_BodyMask;
    OffsetPtr<SkeletonMask> m_SkeletonMask;
    uint32_t m_Binding = 0;
    int32_t m_LayerBlendingMode = kLayerBlendingOverride;
    float m_DefaultWeight = 0;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;

    static const char* GetTypeString() { return "LayerConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateMachineIndex, "m_StateMachineIndex");
        transfer.Transfer(m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
        transfer.Transfer(m_BodyMask, "m_BodyMask");
        TransferOffsetPtr(transfer, m_SkeletonMask, "m_SkeletonMask");
        transfer.Transfer(m_Binding, "m_Binding");
        transfer.Transfer(m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
        transfer.Transfer(m_DefaultWeight, "m_DefaultWeight");
        transfer.Transfer(m_IKPass, "m_IKPass");
        transfer.Transfer(m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
        transfer.Align();
    }
};

struct ControllerConstant
{
    uint32_t m_LayerCount = 0;
    OffsetPtr<OffsetPtr<LayerConstant>> m_LayerArray;
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineConstant>> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;

    static const char* GetTypeString() { return "ControllerConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_LayerCount, m_LayerArray, "m_LayerArray");
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_StateMachineCount, m_StateMachineArray,
                                  "m_StateMachineArray");
        TransferOffsetPtr(transfer, m_Values, "m_Values");
        TransferOffsetPtr(transfer, m_DefaultValues, "m_DefaultValues");
    }
};

static_assert(sizeof(HumanPoseMask) == 8 && alignof(HumanPoseMask) == 4);
static_assert(sizeof(SkeletonMaskElement) == 8);
static_assert(sizeof(SkeletonMask) == 24);
static_assert(sizeof(LayerConstant) == 48 && alignof(LayerConstant) == 8);
static_assert(sizeof(ControllerConstant) == 80 && alignof(ControllerConstant) == 8);

// Registers the former stored names of controller, state and avatar fields
// for type-tree reading. Called once by the Animator's class initialisation.
void RegisterControllerConstantRenames();
void RegisterStateConstantRenames();
void RegisterAvatarConstantRenames();

// Checks what the runtime follows without checking, after a controller
// constant is read: state machine and motion set indices of the layers,
// default states, destinations, selectors, blend tree and child indices,
// per-child array lengths, leaf clip ranges inside clipCount, value indices
// inside the default values, and that every record followed is there. Null
// when the constant is sound, else what is wrong.
const char* CheckControllerConstant(const ControllerConstant& constant, uint32_t clipCount);
}  // namespace movira
