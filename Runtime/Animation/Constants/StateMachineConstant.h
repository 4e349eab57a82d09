/*
 * Describes a state machine as plain records that reach one another through OffsetPtr arrays, with
 * StateMachineConstant as the root and conditions as the leaves of every transition. Each array
 * has its count beside it, and the two are streamed together. Each struct lists its fields once in
 * a templated Transfer, which readers, writers and the type tree share, so a change of order,
 * width or Align there changes the stored layout for all of them. The tests in this directory run
 * CheckControllerConstant over the finished graph to find indices that lead out of range.
 */
#pragma once
// State machines: states with their transitions, blend trees and leaf lists,
// any-state transitions, and the selectors at the entry and exit of nested
// state machines. IDs are name hashes. A destination below
// kSelectorDestination is a state index, kSelectorDestination + n selector n,
// kNoDestination none.

#include <algorithm>
#include <cstdint>

#include "Runtime/Animation/Constants/BlendTreeConstant.h"
#include "Runtime/Animation/Constants/BlobTransfer.h"

namespace movira
{
// Destination 30002 names selector 2. The scheme keeps the two kinds apart only while a machine
// has at most 30000 states.
constexpr uint32_t kSelectorDestination = 30000;
// Also lies above kSelectorDestination, so code must test for it before it subtracts the base, or
// it would be taken for a very large selector index.
constexpr uint32_t kNoDestination = 0xFFFFFFFFu;

// These numbers are stored as they stand in m_ConditionMode, so an existing mode must keep its
// value; the list has no 5.
enum ConditionMode : uint32_t
{
    kConditionIf = 1,
    kConditionIfNot = 2,
    kConditionGreater = 3,
    kConditionLess = 4,
    kConditionEquals = 6,
    kConditionNotEqual = 7,
};

// Four fields of four bytes each: the stream needs no Align and takes 16 bytes, as many as the
// struct in memory.
struct ConditionConstant
{
    uint32_t m_ConditionMode = kConditionIf;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0;
    float m_ExitTime = 0;

    static const char* GetTypeString() { return "ConditionConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ConditionMode, "m_ConditionMode");
        transfer.Transfer(m_EventID, "m_EventID");
        transfer.Transfer(m_EventThreshold, "m_EventThreshold");
        transfer.Transfer(m_ExitTime, "m_ExitTime");
    }
};

struct TransitionConstant
{
    uint32_t m_ConditionConstantCount = 0;
    // An array of pointers to separate records, so a single entry can be null even when the count
    // is right. Writing a null condition creates a default one in its place.
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    // Holds a state index, a selector or kNoDestination; the default 0 is a real state index, not
    // the absence of a destination.
    uint32_t m_DestinationState = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    float m_TransitionDuration = 0;
    float m_TransitionOffset = 0;
    float m_ExitTime = 0.9f;
    bool m_HasExitTime = false;
    bool m_HasFixedDuration = false;
    int32_t m_InterruptionSource = 0;
    bool m_OrderedInterruption = true;
    bool m_CanTransitionToSelf = false;

    static const char* GetTypeString() { return "TransitionConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_ConditionConstantCount, m_ConditionConstantArray,
                                  "m_ConditionConstantArray");
        transfer.Transfer(m_DestinationState, "m_DestinationState");
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_UserID, "m_UserID");
        transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
        transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
        transfer.Transfer(m_ExitTime, "m_ExitTime");
        transfer.Transfer(m_HasExitTime, "m_HasExitTime");
        transfer.Transfer(m_HasFixedDuration, "m_HasFixedDuration");
        // Pads the two bools so that the integer after them starts on a four-byte boundary. With
        // one condition the stream holds 20 bytes of count and condition and 28 of plain fields,
        // 48 in all; the bools pad to 52, the integer ends at 56, and the last two bools pad to
        // 60.
        transfer.Align();
        transfer.Transfer(m_InterruptionSource, "m_InterruptionSource");
        transfer.Transfer(m_OrderedInterruption, "m_OrderedInterruption");
        transfer.Transfer(m_CanTransitionToSelf, "m_CanTransitionToSelf");
        transfer.Align();
    }
};

struct StateConstant
{
    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    // One count for both arrays: one entry per motion set.
    uint32_t m_MotionSetCount = 0;
    // For each motion set, an index into m_BlendTreeConstantArray. Its range is set by
    // m_BlendTreeCount, not by m_MotionSetCount: with one tree, index 1 is out of range whatever
    // the number of motion sets.
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray;
    OffsetPtr<LeafInfoConstant> m_LeafInfoArray;
    uint32_t m_BlendTreeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_TagID = 0;
    uint32_t m_SpeedParamID = 0;
    uint32_t m_MirrorParamID = 0;
    uint32_t m_CycleOffsetParamID = 0;
    float m_Speed = 1.0f;
    float m_CycleOffset = 0;
    bool m_IKOnFeet = true;
    bool m_WriteDefaultValues = true;
    bool m_Loop = false;
    bool m_Mirror = false;

    static const char* GetTypeString() { return "StateConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_TransitionConstantCount, m_TransitionConstantArray,
                                  "m_TransitionConstantArray");
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_MotionSetCount, m_BlendTreeConstantIndexArray,
                                  "m_BlendTreeConstantIndexArray");
        // Each of the two arrays is stored with a count of its own, but both use m_MotionSetCount,
        // so reading the leaves overwrites what the indices left there. The first count is kept
        // here for the comparison below: 3 indices and 2 leaf records leave 2, and no loop over
        // the motion sets runs past the shorter array.
        const uint32_t indexCount = m_MotionSetCount;
        TransferBlobArray(transfer, MakeBlobArrayProxy(transfer, m_LeafInfoArray, m_MotionSetCount),
                          "m_LeafInfoArray", true);
        // Two stored counts that differ leave the count both arrays can back.
        m_MotionSetCount = std::min(indexCount, m_MotionSetCount);
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_BlendTreeCount, m_BlendTreeConstantArray,
                                  "m_BlendTreeConstantArray");
        transfer.Transfer(m_NameID, "m_NameID");
        transfer.Transfer(m_PathID, "m_PathID");
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_TagID, "m_TagID");
        transfer.Transfer(m_SpeedParamID, "m_SpeedParamID");
        transfer.Transfer(m_MirrorParamID, "m_MirrorParamID");
        transfer.Transfer(m_CycleOffsetParamID, "m_CycleOffsetParamID");
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        // The four bools fill exactly four bytes; a fifth would make the Align after them add
        // three bytes of padding.
        transfer.Transfer(m_IKOnFeet, "m_IKOnFeet");
        transfer.Transfer(m_WriteDefaultValues, "m_WriteDefaultValues");
        transfer.Transfer(m_Loop, "m_Loop");
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Align();
        // The branch exists only for the type-tree reader, so the other transfer types need no
        // IsStoredVersionAtMost. It has to come after m_CycleOffset is transferred, or the stored
        // value would replace the 0 again.
        if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        {
            // Version 1 offsets meant something else.
            if (transfer.IsStoredVersionAtMost(1))
                m_CycleOffset = 0;
        }
    }
};

// Has conditions and a destination but none of the timing or interruption fields of
// TransitionConstant. The destination is streamed before the conditions here, whereas
// TransitionConstant streams its conditions first.
struct SelectorTransitionConstant
{
    uint32_t m_Destination = 0;
    uint32_t m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;

    static const char* GetTypeString() { return "SelectorTransitionConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Destination, "m_Destination");
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_ConditionConstantCount, m_ConditionConstantArray,
                                  "m_ConditionConstantArray");
    }
};

struct SelectorStateConstant
{
    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<SelectorTransitionConstant>> m_TransitionConstantArray;
    uint32_t m_FullPathID = 0;
    bool m_IsEntry = false;

    static const char* GetTypeString() { return "SelectorStateConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_TransitionConstantCount, m_TransitionConstantArray,
                                  "m_TransitionConstantArray");
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_IsEntry, "m_IsEntry");
        // Three bytes of padding follow the single bool, so that whatever is streamed next starts
        // on a four-byte boundary.
        transfer.Align();
    }
};

struct StateMachineConstant
{
    uint32_t m_StateConstantCount = 0;
    OffsetPtr<OffsetPtr<StateConstant>> m_StateConstantArray;
    uint32_t m_AnyStateTransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    uint32_t m_SelectorStateConstantCount = 0;
    OffsetPtr<OffsetPtr<SelectorStateConstant>> m_SelectorStateConstantArray;
    // An index into m_StateConstantArray: with four states, 3 is the last valid value. A machine
    // without states still carries a value here, so look at the count before following it.
    uint32_t m_DefaultState = 0;
    // A layer picks one of these sets through its m_StateMachineMotionSetIndex, and the
    // m_MotionSetCount of the states has to agree with this number.
    uint32_t m_MotionSetCount = 0;

    static const char* GetTypeString() { return "StateMachineConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_StateConstantCount, m_StateConstantArray,
                                  "m_StateConstantArray");
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_AnyStateTransitionConstantCount,
                                  m_AnyStateTransitionConstantArray,
                                  "m_AnyStateTransitionConstantArray");
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_SelectorStateConstantCount,
                                  m_SelectorStateConstantArray, "m_SelectorStateConstantArray");
        transfer.Transfer(m_DefaultState, "m_DefaultState");
        transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
    }
};

// A field that changes one of these sizes stops the build. The sizes include 16 bytes for an
// OffsetPtr: SelectorTransitionConstant is 4 + 4 + 16 = 24. They describe memory, not the stream,
// where a TransitionConstant of 64 bytes takes 60 with one condition.
static_assert(sizeof(ConditionConstant) == 16 && alignof(ConditionConstant) == 4);
static_assert(sizeof(TransitionConstant) == 64 && alignof(TransitionConstant) == 8);
static_assert(sizeof(StateConstant) == 128 && alignof(StateConstant) == 8);
static_assert(sizeof(SelectorTransitionConstant) == 24);
static_assert(sizeof(SelectorStateConstant) == 32);
static_assert(sizeof(StateMachineConstant) == 80 && alignof(StateMachineConstant) == 8);
}  // namespace movira
