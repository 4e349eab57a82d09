#pragma once
// StateEventBehaviour<T>: the state-machine behaviour that tells a T (an
// animated behaviour) on the animator's object or its parents when its state
// has passed given points of its normalized time, once a frame however many
// passed, and when the state is left.

#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"

namespace Game::Data
{
// The state the behaviour acts in unless its stateName is set otherwise.
extern const char* const kStateEventDefaultStateName;

#define STATE_EVENT_BEHAVIOUR_MEMBERS(X)                                                           \
    X(GenericArgument, ScriptingClassOfType<T>)                                                    \
    X(Field, bool, checkStateName, kScriptingFieldPublic)                                          \
    X(Field, System::String*, stateName, kScriptingFieldPublic)                                    \
    X(Field, System::Collections::Generic::List<float>*, eventTimes, kScriptingFieldPublic)        \
    X(Field, System::Collections::Generic::List<float>*, pendingTimes, kScriptingFieldPrivate)     \
    X(Constructor)                                                                                 \
    X(Methods, OnStateEnter, OnStateUpdate, OnStateExit, HasReachedTime, DropReachedTimes,         \
      FindTarget)

template <class T>
class StateEventBehaviour : public TavixEngine::StateMachineBehaviour
{
public:
    TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(StateEventBehaviour,
                                             TavixEngine::StateMachineBehaviour, "Game.Data",
                                             "Game.Puzzle", "StateEventBehaviour`1",
                                             STATE_EVENT_BEHAVIOUR_MEMBERS)

    void ctor()
    {
        checkStateName = true;
        stateName = System::String::New(kStateEventDefaultStateName);
    }

    // Re-arms the times, only in the named state when checkStateName is set.
    void OnStateEnter(TavixEngine::Animator*, TavixEngine::AnimatorStateInfo stateInfo,
                      int32_t) override
    {
        pendingTimes = New<System::Collections::Generic::List<float>>();
        if (OutsideNamedState(stateInfo) || eventTimes == nullptr)
            return;
        for (int32_t i = 0; i < eventTimes->get_Count(); ++i)
            pendingTimes->Add(eventTimes->get_Item(i));
    }

    // One time relay for every update that passes pending times, then they go.
    void OnStateUpdate(TavixEngine::Animator* animator, TavixEngine::AnimatorStateInfo stateInfo,
                       int32_t layer) override
    {
        const float time = stateInfo.get_normalizedTime();
        if (!HasReachedTime(time) || OutsideNamedState(stateInfo))
            return;
        if (T* target = FindTarget(animator))
            target->OnAnimatorStateEnter(animator, stateInfo, layer);
        DropReachedTimes(time);
    }

    void OnStateExit(TavixEngine::Animator* animator, TavixEngine::AnimatorStateInfo stateInfo,
                     int32_t layer) override
    {
        if (OutsideNamedState(stateInfo))
            return;
        if (T* target = FindTarget(animator))
            target->OnAnimatorStateExit(animator, stateInfo, layer);
    }

    // Whether a pending time is at most the given one.
    virtual bool HasReachedTime(float time)
    {
        for (int32_t i = 0; pendingTimes != nullptr && i < pendingTimes->get_Count(); ++i)
            if (pendingTimes->get_Item(i) <= time)
                return true;
        return false;
    }

    virtual void DropReachedTimes(float time)
    {
        if (pendingTimes == nullptr)
            return;
        for (int32_t i = pendingTimes->get_Count() - 1; i >= 0; --i)
            if (pendingTimes->get_Item(i) <= time)
                pendingTimes->RemoveAt(i);
    }

    // The first T on the animator's object, else on its nearest parent that has one.
    static T* FindTarget(TavixEngine::Animator* animator)
    {
        if (!Game::Board::Live(animator))
            return nullptr;
        System::ArrayOf<T*>* found = animator->get_gameObject()->GetComponentsInParent<T>(false);
        return found != nullptr && found->get_Length() > 0 ? found->Data()[0] : nullptr;
    }

    TAVIX_MANAGED_MEMBERS(STATE_EVENT_BEHAVIOUR_MEMBERS)

private:
    bool OutsideNamedState(TavixEngine::AnimatorStateInfo& stateInfo)
    {
        return checkStateName && !stateInfo.MatchesName(stateName);
    }
};
}  // namespace Game::Data
