/*
 * Finds the scripts registered under a state and layer and calls their method for a message.
 * SendStateMessage and the free SendStateMachineMessage build the arguments and the key; both end
 * in SendBehaviourMessage, which looks up the key's range, follows its indices to the behaviours
 * and invokes them in turn. The player keeps references to the host's lists instead of copies, so
 * the host must outlive it.
 */
#include "Runtime/Animation/Behaviours/StateMachineBehaviourMessages.h"

#include <algorithm>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace movira
{
namespace
{
// Orders by state id, unsigned, then by layer. The stored ranges must be sorted the same way,
// since the search relies on it.
bool KeyLess(const StateKey& a, const StateKey& b)
{
    return a.m_StateID != b.m_StateID ? a.m_StateID < b.m_StateID : a.m_LayerIndex < b.m_LayerIndex;
}

// The script message of a message id, or -1.
int32_t ScriptMessageOf(uint32_t messageID)
{
    switch (messageID)
    {
        case kStateEnter:
            return kScriptMessageOnStateEnter;
        case kStateExit:
            return kScriptMessageOnStateExit;
        case kStateUpdate:
            return kScriptMessageOnStateUpdate;
        case kStateMove:
            return kScriptMessageOnStateMove;
        case kStateIK:
            return kScriptMessageOnStateIK;
        case kStateMachineEnter:
            return kScriptMessageOnStateMachineEnter;
        case kStateMachineExit:
            return kScriptMessageOnStateMachineExit;
        default:
            return -1;
    }
}

ScriptingObjectPtr AnimatorScriptObject(const StateMachineBehaviourPlayer& player)
{
    Object* animator = player.GetAnimator();
    return animator != nullptr ? GetOrCreateScriptingObject(animator) : nullptr;
}
}  // namespace

StateMachineBehaviourPlayer::StateMachineBehaviourPlayer(const IStateMachineBehaviourSender& host)
    : m_Host(host), m_Behaviours(host.GetBehaviours()),
      m_Description(host.GetBehaviourDescription()), m_Animator(host.GetAnimator())
{
}

bool StateMachineBehaviourPlayer::IsBehaviourHostAlive() const
{
    return m_Host.IsValid();
}

bool StateMachineBehaviourPlayer::SendStateMachineMessage(uint32_t pathID, uint32_t messageID)
{
    // The qualifier is needed: inside the class the plain name finds this member and hides the
    // free function.
    return movira::SendStateMachineMessage(*this, pathID, messageID);
}

bool IsBehaviourHostAlive(const StateMachineBehaviourPlayer& player)
{
    return player.IsBehaviourHostAlive();
}

const StateRange* FindBehaviourRange(const StateMachineBehaviourVectorDescription& description,
                                     const StateKey& key)
{
    const auto& ranges = description.m_StateMachineBehaviourRanges;
    const auto found = std::lower_bound(ranges.begin(), ranges.end(), key,
                                        [](const StateKeyRange& entry, const StateKey& wanted)
                                        { return KeyLess(entry.m_Key, wanted); });
    // lower_bound returns the first key not below the wanted one, which may be a neighbour: with
    // keys (5, 1) and (9, 0), a search for (7, 0) stops at (9, 0) and must give null.
    if (found == ranges.end() || KeyLess(key, found->m_Key))
        return nullptr;
    return &found->m_Range;
}

bool SendBehaviourMessage(const StateMachineBehaviourPlayer& player, const StateKey& key,
                          const ScriptingArguments& arguments, uint32_t messageID)
{
    const StateRange* range = FindBehaviourRange(player.GetDescription(), key);
    if (range == nullptr)
        return false;
    const dynamic_array<uint32_t>& indices = player.GetDescription().m_StateMachineBehaviourIndices;
    const dynamic_array<PPtr<MonoBehaviour>>& behaviours = player.GetBehaviours();
    // The cap keeps k inside the index list when a range reaches past it; a start past the end
    // gives no rounds.
    const size_t end =
        std::min<size_t>(size_t(range->m_StartIndex) + range->m_Count, indices.size());
    bool completed = false;
    for (size_t k = range->m_StartIndex; k < end; ++k)
    {
        // The check comes before the host's lists are read again; what earlier behaviours
        // completed is still reported.
        if (!player.IsBehaviourHostAlive())
            return completed;
        const uint32_t index = indices[k];
        if (index >= behaviours.size())
            continue;
        MonoBehaviour* behaviour = behaviours[index];
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr || !behaviour->GetEnabled())
            continue;
        const int32_t message = ScriptMessageOf(messageID);
        // Looked up per behaviour, so an unknown id warns once for each behaviour that could hear
        // it, and not at all when the key has no range.
        if (message == -1)
        {
            Object* animator = player.GetAnimator();
            WarningStringObject(FormatString("Unknow Message ID: %x", messageID).c_str(),
                                animator != nullptr ? animator->GetInstanceID() : 0);
            continue;
        }
        const MonoScriptCache* cache = behaviour->GetScriptCache();
        ScriptingMethodPtr method = cache != nullptr ? cache->GetMethod(message).method : nullptr;
        if (method == nullptr)
            continue;
        ScriptingInvocation invocation(method);
        invocation.arguments = arguments;
        invocation.object = behaviour->GetInstance();
        invocation.objectInstanceIDContextForException = behaviour->GetInstanceID();
        invocation.Invoke();
        // A raised exception leaves the flag as it was, and the loop goes on to the next
        // behaviour.
        completed |= invocation.exception == nullptr;
    }
    return completed;
}

bool SendStateMessage(const StateMachineBehaviourPlayer& player, const AnimatorStateInfo& state,
                      int32_t layer, uint32_t messageID)
{
    // AddStruct is given a pointer to a non-const state, so the const parameter is copied; the
    // copy lives until the delivery has returned.
    AnimatorStateInfo copy = state;
    ScriptingArguments arguments;
    arguments.AddObject(AnimatorScriptObject(player));
    arguments.AddStruct(&copy);
    arguments.AddInt(layer);
    return SendBehaviourMessage(player, {uint32_t(state.m_FullPathHash), layer}, arguments,
                                messageID);
}

bool SendStateMachineMessage(const StateMachineBehaviourPlayer& player, uint32_t pathID,
                             uint32_t messageID)
{
    ScriptingArguments arguments;
    arguments.AddObject(AnimatorScriptObject(player));
    arguments.AddInt(int32_t(pathID));
    // The layer is fixed at 0, so a machine's behaviours are found only if registered there,
    // whichever layer plays the machine.
    return SendBehaviourMessage(player, {pathID, 0}, arguments, messageID);
}
}  // namespace movira
