#pragma once
// LevelGoal: the base of the level's goal kinds. A goal listens to the cells'
// tile events while enabled, counts its progress and evaluates itself after
// each change; it completes once, raising Completed, and then blocks itself.
// Every evaluation raises the static Changed. LevelGoalList is the goal made
// of the goals on its child objects.

#include "Game/Board/Goals/GoalDelegates.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Board
{
class BoardCell;
class DefaultTile;
class LevelLimit;

#define LEVEL_GOAL_MEMBERS(X)                                                                      \
    X(Field, bool, IsPartOfList, kScriptingFieldPublic)                                            \
    X(Field, bool, IsOptional, kScriptingFieldPublic)                                              \
    X(Field, bool, IsCompleted, kScriptingFieldPrivate)                                            \
    X(Field, TavixEngine::Object*, DisplayObject, kScriptingFieldPublic)                           \
    X(Field, bool, IsBlocked, kScriptingFieldPrivate)                                              \
    X(Field, int32_t, Index, kScriptingFieldPublic)                                                \
    X(Field, System::Action*, Completed, kScriptingFieldPrivate)                                   \
    X(Field, int32_t, Parameter, kScriptingFieldPrivate)                                           \
    X(Field, LevelLimit*, Limit, kScriptingFieldPrivate)                                           \
    X(Static, GoalChangedHandler*, Changed, kScriptingFieldPrivate)                                \
    X(Constructor)                                                                                 \
    X(Methods, SetBlocked, Evaluate, set_Limit, ForceComplete, IsComplete, Begin, OnTileEvent3,    \
      OnTileEvent1, Refresh, RemainingCount, Progress, GetValue, get_Title, get_Description,       \
      get_ProgressText, get_ResultText, CopyFrom, OnEnable, OnDisable, CountsTile, RaiseChanged,   \
      get_IsBlocked, get_IsCompleted, get_Parameter, set_Parameter)                                \
    X(Events, Completed, Changed)

class LevelGoal : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LevelGoal, TavixEngine::MonoBehaviour)

    void ctor()
    {
        IsBlocked = true;
        Index = -1;
    }

    // Virtual operations, in their slot order.
    virtual void SetBlocked(bool value) { IsBlocked = value; }
    // Raises Changed; then a goal on its own that is complete and not blocked
    // completes and blocks itself.
    virtual void Evaluate();
    // Completes whatever the progress, without Changed.
    virtual void ForceComplete();
    virtual bool IsComplete() { return false; }
    // Resets a kind's progress.
    virtual void Begin() {}
    // The cells' tile events 3 and 1, while enabled.
    virtual void OnTileEvent3(BoardCell*, DefaultTile*) {}
    virtual void OnTileEvent1(BoardCell*, DefaultTile*) {}
    // Brings a kind's progress up to date before it is read.
    virtual void Refresh() {}
    virtual int32_t RemainingCount() { return 0; }
    virtual float Progress() { return 0.0f; }
    virtual int32_t GetValue() { return 0; }
    virtual System::String* get_Title();
    virtual System::String* get_Description();
    virtual System::String* get_ProgressText();
    virtual System::String* get_ResultText();
    // Nothing for a dead other; else its settings, and copies of its children
    // in place of this object's.
    virtual void CopyFrom(LevelGoal* other);
    virtual void OnEnable();
    virtual void OnDisable();
    // Whether the tile counts for the goal; false in the base.
    virtual bool CountsTile(DefaultTile*) { return false; }

    void RaiseChanged(bool flag);
    // The level's limit, for the kinds that read it.
    void set_Limit(LevelLimit* limit) { Limit = limit; }
    bool get_IsBlocked() { return IsBlocked; }
    bool get_IsCompleted() { return IsCompleted; }
    int32_t get_Parameter() { return Parameter; }
    void set_Parameter(int32_t value) { Parameter = value; }

    void add_Completed(System::Action* handler);
    void remove_Completed(System::Action* handler);
    static void add_Changed(GoalChangedHandler* handler);
    static void remove_Changed(GoalChangedHandler* handler);

    TAVIX_MANAGED_MEMBERS(LEVEL_GOAL_MEMBERS)

protected:
    void RaiseCompleted();
};

#define LEVEL_GOAL_LIST_MEMBERS(X)                                                                 \
    X(Field, GoalList*, Goals, kScriptingFieldPublic)                                              \
    X(Field, bool, Evaluating, kScriptingFieldPrivate)                                             \
    X(Static, GoalListHandler*, ListChanged, kScriptingFieldPrivate)                               \
    X(Methods, Evaluate, ForceComplete, IsComplete, RemainingCount, Progress, SetBlocked,          \
      CopyFrom, OnEnable, OnDisable, CollectGoals, OnGoalChanged, get_Goals, set_Goals)            \
    X(Event, ListChanged)

class LevelGoalList : public LevelGoal
{
    TAVIX_MANAGED_CLASS(LevelGoalList, LevelGoal)

    using GoalList = System::Collections::Generic::List<LevelGoal*>;

    // Ignores the Changed raised inside its own evaluation, so that nested
    // lists settle after one round.
    void Evaluate() override;
    // Every child first, then the list.
    void ForceComplete() override;
    // Every goal live and optional or complete; writes one log line.
    bool IsComplete() override;
    int32_t RemainingCount() override;
    // Whole goals done over goals: 0 until all are done.
    float Progress() override;
    void SetBlocked(bool value) override;
    void CopyFrom(LevelGoal* other) override;
    // Collects the goals and listens to Changed; no cell events.
    void OnEnable() override;
    void OnDisable() override;

    // Takes the goals of the active children (this list excluded) when it has none.
    void CollectGoals();
    void OnGoalChanged(LevelGoal* goal, bool flag);

    GoalList* get_Goals();
    void set_Goals(GoalList* goals) { Goals = goals; }

    static void add_ListChanged(GoalListHandler* handler);
    static void remove_ListChanged(GoalListHandler* handler);

    TAVIX_MANAGED_MEMBERS(LEVEL_GOAL_LIST_MEMBERS)

private:
    bool IsDone(LevelGoal* goal);
};
}  // namespace Game::Board
