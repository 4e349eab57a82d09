#pragma once
// LevelLimit: the base of the level's limit kinds (moves, steps, seconds), the
// resource the player spends. It raises Reached once between resets, Changed
// on every change of a kind's counter (with the kind's change routine), gives
// the kinds' default answers and copies a limit's settings and children.

#include "Game/Board/Goals/GoalDelegates.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class Coroutine;
}

namespace Game::Board
{
#define LEVEL_LIMIT_MEMBERS(X)                                                                     \
    X(Field, TavixEngine::Object*, DisplayObject, kScriptingFieldPublic)                           \
    X(Field, bool, IsReached, kScriptingFieldPrivate)                                              \
    X(Field, bool, IsEnabled, kScriptingFieldPublic)                                               \
    X(Field, System::Action*, Reached, kScriptingFieldPrivate)                                     \
    X(Field, ChangeRoutineHandler*, ChangeRoutine, kScriptingFieldPrivate)                         \
    X(Field, bool, Paused, kScriptingFieldPrivate)                                                 \
    X(Static, System::Action*, Changed, kScriptingFieldPrivate)                                    \
    X(Constructor)                                                                                 \
    X(Methods, Begin, Attach, IsLimitReached, SetBlocked, Extend, GetRemaining, get_Title,         \
      get_Description, get_RemainingText, get_UnitText, CopyFrom, UseMove, Finish, Release,        \
      OnEnable, Start, OnDisable, get_Paused, NotifyChanged, NotifyReached, ResetReached,          \
      get_IsReached, get_IsEnabled, set_IsEnabled, get_DisplayObject, set_DisplayObject)           \
    X(Events, Reached, ChangeRoutine, Changed)

class LevelLimit : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LevelLimit, TavixEngine::MonoBehaviour)

    void ctor()
    {
        IsEnabled = true;
        Paused = true;
    }

    // Virtual operations, in their slot order; the kinds override them.
    // Loads a kind's counter from its allowance.
    virtual void Begin() {}
    virtual void Attach() {}
    virtual bool IsLimitReached() { return false; }
    // Stores the paused switch: nothing counts while it is set.
    virtual void SetBlocked(bool value) { Paused = value; }
    // More moves, steps or seconds: the limit can be reached again.
    virtual void Extend(int32_t) { ResetReached(); }
    virtual int32_t GetRemaining() { return -1; }
    virtual System::String* get_Title();
    virtual System::String* get_Description();
    virtual System::String* get_RemainingText();
    virtual System::String* get_UnitText();
    // Nothing for a dead other; else its settings, and copies of its children
    // in place of this object's.
    virtual void CopyFrom(LevelLimit* other);
    // One move or step used; the kinds count it.
    virtual void UseMove() {}
    // The end-of-level step of a won level; the kinds that give a bonus act here.
    virtual void Finish() {}
    // Ends what Begin and Attach started.
    virtual void Release() {}

    // The engine's messages: enabled, started and disabled.
    void OnEnable() { Begin(); }
    void Start() { Attach(); }
    void OnDisable() { Release(); }

    // Raises Changed, then starts the routine that ChangeRoutine makes (null without one).
    TavixEngine::Coroutine* NotifyChanged();
    // Raises Reached once until ResetReached; unheard, it stays unreached.
    void NotifyReached();
    void ResetReached() { IsReached = false; }

    bool get_IsReached() { return IsReached; }
    bool get_Paused() { return Paused; }
    bool get_IsEnabled() { return IsEnabled; }
    void set_IsEnabled(bool value) { IsEnabled = value; }
    TavixEngine::Object* get_DisplayObject() { return DisplayObject; }
    void set_DisplayObject(TavixEngine::Object* value) { DisplayObject = value; }

    void add_Reached(System::Action* handler);
    void remove_Reached(System::Action* handler);
    void add_ChangeRoutine(ChangeRoutineHandler* handler);
    void remove_ChangeRoutine(ChangeRoutineHandler* handler);
    static void add_Changed(System::Action* handler);
    static void remove_Changed(System::Action* handler);

    TAVIX_MANAGED_MEMBERS(LEVEL_LIMIT_MEMBERS)
};
}  // namespace Game::Board
