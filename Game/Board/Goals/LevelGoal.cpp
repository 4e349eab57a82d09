/*
 * Takes a goal from a change to its completion, and lets a list of goals complete as one. Evaluate
 * raises the static Changed event; a goal on its own then tests IsComplete, raises Completed and
 * blocks itself, while a goal in a list leaves that to the list. An enabled LevelGoalList hears
 * Changed, evaluates itself and, once complete, blocks its goals. Enabling the list also collects
 * its child goals and marks them as part of it, so that should come before they evaluate.
 */
#include "Game/Board/Goals/LevelGoal.h"

#include "Game/Board/Goals/LevelLimit.h"

#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/ChildCopies.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Board
{
// One event for all goals, so a handler hears every goal's change and has to tell them apart by
// the goal argument.
GoalChangedHandler* LevelGoal::Changed = nullptr;
GoalListHandler* LevelGoalList::ListChanged = nullptr;

namespace
{
constexpr const char* kGoalTitle = "Goal";
constexpr const char* kListCompleteLog = "Goal list complete: True";
constexpr const char* kListIncompleteLog = "Goal list complete: False";
}  // namespace

void LevelGoal::Evaluate()
{
    // Raised before any test, so listeners also hear of goals that are blocked, optional or in a
    // list; a list depends on this to follow its goals.
    RaiseChanged(false);
    if (IsPartOfList || IsOptional || !IsComplete() || IsBlocked)
        return;
    // Blocked before the raise too: a handler whose work evaluates the goal
    // again (a score that the completion's resolve adds) must not complete it twice.
    IsBlocked = true;
    RaiseCompleted();
    // The flag is already set, but this call also reaches the list's override, which blocks the
    // goals inside it. They stay unblocked while the Completed handlers run.
    SetBlocked(true);
}

void LevelGoal::ForceComplete()
{
    // Skips Evaluate's tests, so it completes a blocked, optional or unfinished goal as well, and
    // it does not block the goal.
    RaiseCompleted();
}

void LevelGoal::RaiseCompleted()
{
    // Set before the handlers run, so they already see the goal as completed.
    IsCompleted = true;
    if (Completed != nullptr)
        Completed->Invoke();
}

System::String* LevelGoal::get_Title()
{
    return System::String::New(kGoalTitle);
}

System::String* LevelGoal::get_Description()
{
    return System::String::New("");
}

System::String* LevelGoal::get_ProgressText()
{
    return System::String::New("");
}

System::String* LevelGoal::get_ResultText()
{
    return System::String::New("");
}

void LevelGoal::CopyFrom(LevelGoal* other)
{
    if (!Live(other))
        return;
    // IsCompleted and the Completed handlers are not taken over; they stay this goal's own.
    DisplayObject = other->DisplayObject;
    IsBlocked = other->IsBlocked;
    Index = other->Index;
    IsPartOfList = other->IsPartOfList;
    IsOptional = other->IsOptional;
    ReplaceChildrenWithCopies(get_transform(), other->get_transform());
}

void LevelGoal::OnEnable()
{
    BoardCell::add_TileEvent1(CellTileHandler::Bind<&LevelGoal::OnTileEvent1>(this));
    BoardCell::add_TileEvent3(CellTileHandler::Bind<&LevelGoal::OnTileEvent3>(this));
}

void LevelGoal::OnDisable()
{
    // Bind makes a new delegate here; removal finds the one added in OnEnable because delegates
    // compare by target and method.
    BoardCell::remove_TileEvent1(CellTileHandler::Bind<&LevelGoal::OnTileEvent1>(this));
    BoardCell::remove_TileEvent3(CellTileHandler::Bind<&LevelGoal::OnTileEvent3>(this));
}

void LevelGoal::RaiseChanged(bool flag)
{
    if (Changed != nullptr)
        Changed->Invoke(this, flag);
}

void LevelGoal::add_Completed(System::Action* handler)
{
    Completed = System::Action::Combine(Completed, handler);
}

void LevelGoal::remove_Completed(System::Action* handler)
{
    Completed = System::Action::Remove(Completed, handler);
}

void LevelGoal::add_Changed(GoalChangedHandler* handler)
{
    Changed = GoalChangedHandler::Combine(Changed, handler);
}

void LevelGoal::remove_Changed(GoalChangedHandler* handler)
{
    Changed = GoalChangedHandler::Remove(Changed, handler);
}

void LevelGoalList::Evaluate()
{
    // Puts the flag back on every way out, an exception included. It restores the saved value
    // instead of false, so a nested call does not clear the flag for the outer one.
    struct Guard
    {
        bool& flag;
        bool saved;
        ~Guard() { flag = saved; }
    } guard{Evaluating, Evaluating};
    Evaluating = true;
    LevelGoal::Evaluate();
}

void LevelGoalList::ForceComplete()
{
    GoalList* goals = get_Goals();
    // The goals complete before the list does, each raising its own Completed although it is part
    // of a list.
    for (int32_t i = 0; i < goals->get_Count(); ++i)
        if (LevelGoal* goal = goals->get_Item(i); Live(goal))
            goal->ForceComplete();
    RaiseCompleted();
}

bool LevelGoalList::IsDone(LevelGoal* goal)
{
    // An optional goal counts as done without being asked; an entry that is not live counts as not
    // done and so holds the list back.
    return Live(goal) && (goal->IsOptional || goal->IsComplete());
}

bool LevelGoalList::IsComplete()
{
    Refresh();
    // Reads the field directly, not get_Goals, so a null list is incomplete while an empty one is
    // complete. The loop stops at the first goal that is not done.
    bool complete = Goals != nullptr;
    for (int32_t i = 0; complete && i < Goals->get_Count(); ++i)
        complete = IsDone(Goals->get_Item(i));
    GameLog::Log(complete ? kListCompleteLog : kListIncompleteLog);
    return complete;
}

int32_t LevelGoalList::RemainingCount()
{
    GoalList* goals = get_Goals();
    int32_t remaining = goals->get_Count();
    for (int32_t i = 0; i < goals->get_Count(); ++i)
        if (IsDone(goals->get_Item(i)))
            --remaining;
    return remaining;
}

float LevelGoalList::Progress()
{
    int32_t count = get_Goals()->get_Count();
    if (count == 0)
        return 0.0f;
    // Integer division again: with three goals, two done give 0 and three give 1. The early return
    // keeps an empty list from dividing by zero.
    return static_cast<float>((count - RemainingCount()) / count);
}

void LevelGoalList::SetBlocked(bool value)
{
    LevelGoal::SetBlocked(value);
    GoalList* goals = get_Goals();
    for (int32_t i = 0; i < goals->get_Count(); ++i)
        if (LevelGoal* goal = goals->get_Item(i); Live(goal))
            goal->SetBlocked(value);
}

void LevelGoalList::CopyFrom(LevelGoal* other)
{
    LevelGoal::CopyFrom(other);
    // The list object itself is shared with the other list, so goals added through one show up in
    // both. Another kind of goal passes on only the base's values.
    if (auto* list = As<LevelGoalList>(other); Live(list))
        Goals = list->Goals;
}

void LevelGoalList::OnEnable()
{
    // The base's OnEnable is not called: the list takes no cell events and moves only when a goal
    // raises Changed.
    CollectGoals();
    add_Changed(GoalChangedHandler::Bind<&LevelGoalList::OnGoalChanged>(this));
}

void LevelGoalList::OnDisable()
{
    remove_Changed(GoalChangedHandler::Bind<&LevelGoalList::OnGoalChanged>(this));
}

void LevelGoalList::CollectGoals()
{
    // Goals already present are kept as they are, so enabling again adds no duplicates.
    if (Goals != nullptr && Goals->get_Count() > 0)
        return;
    Goals = New<GoalList>();
    auto* found = get_gameObject()->GetComponentsInChildren<LevelGoal>();
    for (int32_t i = 0; i < found->get_Length(); ++i)
    {
        LevelGoal* goal = (*found)[i];
        // The search includes the list's own object, and a list containing itself would call its
        // own IsComplete without end.
        if (TavixEngine::Object::op_Equality(goal, this))
            continue;
        Goals->Add(goal);
        goal->IsPartOfList = true;
    }
}

void LevelGoalList::OnGoalChanged(LevelGoal* goal, bool)
{
    // The list's own evaluation raises Changed as well, which would lead straight back here.
    // Changes that arrive while Evaluating is set are dropped, not queued. The goal is not looked
    // up in Goals, so one from outside the list also triggers an evaluation.
    if (Evaluating || !Live(goal) || TavixEngine::Object::op_Equality(goal, this))
        return;
    Evaluate();
}

LevelGoalList::GoalList* LevelGoalList::get_Goals()
{
    // Created on first use, so callers can loop over the result without a null test.
    if (Goals == nullptr)
        Goals = New<GoalList>();
    return Goals;
}

void LevelGoalList::add_ListChanged(GoalListHandler* handler)
{
    ListChanged = GoalListHandler::Combine(ListChanged, handler);
}

void LevelGoalList::remove_ListChanged(GoalListHandler* handler)
{
    ListChanged = GoalListHandler::Remove(ListChanged, handler);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::LevelGoal, "Game.Board", "Game.Puzzle", "LevelGoal",
                                 LEVEL_GOAL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::LevelGoalList, "Game.Board", "Game.Puzzle",
                                 "LevelGoalList", LEVEL_GOAL_LIST_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::GoalChangedHandler, "Game.Board", "Game.Puzzle",
                                 "GoalChangedHandler", GOAL_CHANGED_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::GoalListHandler, "Game.Board", "Game.Puzzle",
                                 "GoalListHandler", GOAL_LIST_HANDLER_MEMBERS);
