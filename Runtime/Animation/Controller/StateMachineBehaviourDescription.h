#pragma once
// Which state machine behaviours hear a state: per (state, layer) a range of
// a controller's behaviour index list, with the stored form the controller
// asset keeps it in.

#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Serialize/StoredOrderVector.h"

namespace movira
{
// A state on a layer.
struct StateKey
{
    uint32_t m_StateID = 0;
    int32_t m_LayerIndex = 0;

    static const char* GetTypeString() { return "StateKey"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateID, "m_StateID");
        transfer.Transfer(m_LayerIndex, "m_LayerIndex");
    }
};

struct StateRange
{
    uint32_t m_StartIndex = 0;
    uint32_t m_Count = 0;

    static const char* GetTypeString() { return "StateRange"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StartIndex, "m_StartIndex");
        transfer.Transfer(m_Count, "m_Count");
    }
};

struct StateKeyRange
{
    StateKey m_Key;
    StateRange m_Range;
};
static_assert(sizeof(StateKeyRange) == 16);

// Ranges sorted by state id (unsigned), then layer, into the list of
// behaviour indices. Readers keep the stored order.
struct StateMachineBehaviourVectorDescription
{
    dynamic_array<StateKeyRange> m_StateMachineBehaviourRanges;
    dynamic_array<uint32_t> m_StateMachineBehaviourIndices;

    static const char* GetTypeString() { return "StateMachineBehaviourVectorDescription"; }
    // The ranges are stored as a "map" of ("first" StateKey, "second" StateRange).
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        StoredOrderMap<StateKey, StateRange> ranges;
        if constexpr (!TransferFunction::IsReading())
            for (const StateKeyRange& range : m_StateMachineBehaviourRanges)
                ranges.emplace_back(range.m_Key, range.m_Range);
        transfer.Transfer(ranges, "m_StateMachineBehaviourRanges");
        if constexpr (TransferFunction::IsReading())
        {
            m_StateMachineBehaviourRanges.clear();
            m_StateMachineBehaviourRanges.reserve(ranges.size());
            for (const auto& [key, range] : ranges)
                m_StateMachineBehaviourRanges.push_back({key, range});
        }
        transfer.Transfer(m_StateMachineBehaviourIndices, "m_StateMachineBehaviourIndices");
    }
};
}  // namespace movira
