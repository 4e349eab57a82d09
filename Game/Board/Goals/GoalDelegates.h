#pragma once
// The callback types of the level's limits and goals.

#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ClassLibrary/SystemDelegate.h"

namespace Game::Board
{
class LevelGoal;
class LevelGoalList;

#define CHANGE_ROUTINE_HANDLER_MEMBERS(X)                                                          \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// Makes the routine a limit runs on each change; combined, the last one's routine.
class ChangeRoutineHandler final
    : public System::TypedDelegate<ChangeRoutineHandler, System::Collections::IEnumerator*()>
{
    TAVIX_MANAGED_CLASS(ChangeRoutineHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(CHANGE_ROUTINE_HANDLER_MEMBERS)
};

#define GOAL_CHANGED_HANDLER_MEMBERS(X)                                                            \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A goal evaluated itself: the goal and a flag.
class GoalChangedHandler final
    : public System::TypedDelegate<GoalChangedHandler, void(LevelGoal*, bool)>
{
    TAVIX_MANAGED_CLASS(GoalChangedHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(GOAL_CHANGED_HANDLER_MEMBERS)
};

#define GOAL_LIST_HANDLER_MEMBERS(X)                                                               \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class GoalListHandler final : public System::TypedDelegate<GoalListHandler, void(LevelGoalList*)>
{
    TAVIX_MANAGED_CLASS(GoalListHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(GOAL_LIST_HANDLER_MEMBERS)
};
}  // namespace Game::Board
