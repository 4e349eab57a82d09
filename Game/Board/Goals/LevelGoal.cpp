#include "Game/Board/Goals/LevelGoal.h"

#include "Game/Board/Goals/LevelLimit.h"

#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/ChildCopies.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Puzzle
{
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
    RaiseChanged(false);
    if (IsPartOfList || IsOptional || !IsComplete() || IsBlocked)
        return;
    // Blocked before the raise too: a handler whose work evaluates the goal
    // again (a score that the completion's resolve adds) must not complete it twice.
    IsBlocked = true;
    RaiseCompleted();
    SetBlocked(true);
}

void LevelGoal::ForceComplete()
{
    RaiseCompleted();
}

void LevelGoal::RaiseCompleted()
{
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
    for (int32_t i = 0; i < goals->get_Count(); ++i)
        if (LevelGoal* goal = goals->get_Item(i); Live(goal))
            goal->ForceComplete();
    RaiseCompleted();
}

bool LevelGoalList::IsDone(LevelGoal* goal)
{
    return Live(goal) && (goal->IsOptional || goal->IsComplete());
}

bool LevelGoalList::IsComplete()
{
    Refresh();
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
    if (auto* list = As<LevelGoalList>(other); Live(list))
        Goals = list->Goals;
}

void LevelGoalList::OnEnable()
{
    CollectGoals();
    add_Changed(GoalChangedHandler::Bind<&LevelGoalList::OnGoalChanged>(this));
}

void LevelGoalList::OnDisable()
{
    remove_Changed(GoalChangedHandler::Bind<&LevelGoalList::OnGoalChanged>(this));
}

void LevelGoalList::CollectGoals()
{
    if (Goals != nullptr && Goals->get_Count() > 0)
        return;
    Goals = New<GoalList>();
    auto* found = get_gameObject()->GetComponentsInChildren<LevelGoal>();
    for (int32_t i = 0; i < found->get_Length(); ++i)
    {
        LevelGoal* goal = (*found)[i];
        if (TavixEngine::Object::op_Equality(goal, this))
            continue;
        Goals->Add(goal);
        goal->IsPartOfList = true;
    }
}

void LevelGoalList::OnGoalChanged(LevelGoal* goal, bool)
{
    if (Evaluating || !Live(goal) || TavixEngine::Object::op_Equality(goal, this))
        return;
    Evaluate();
}

LevelGoalList::GoalList* LevelGoalList::get_Goals()
{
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
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::LevelGoal, "Game.Board", "Game.Puzzle", "LevelGoal")
{
    using G = Game::Puzzle::LevelGoal;
    b.Field("IsPartOfList", &G::IsPartOfList);
    b.Field("IsOptional", &G::IsOptional);
    b.Field("IsCompleted", &G::IsCompleted, kScriptingFieldPrivate);
    b.Field("DisplayObject", &G::DisplayObject);
    b.Field("IsBlocked", &G::IsBlocked, kScriptingFieldPrivate);
    b.Field("Index", &G::Index);
    b.Field("Completed", &G::Completed, kScriptingFieldPrivate);
    b.Field("Parameter", &G::Parameter, kScriptingFieldPrivate);
    b.Field("Limit", &G::Limit, kScriptingFieldPrivate);
    b.StaticField("Changed", &G::Changed, kScriptingFieldPrivate);
    b.Method(".ctor", &G::ctor);
    b.Method("SetBlocked", &G::SetBlocked);
    b.Method("Evaluate", &G::Evaluate);
    b.Method("set_Limit", &G::set_Limit);
    b.Method("ForceComplete", &G::ForceComplete);
    b.Method("IsComplete", &G::IsComplete);
    b.Method("Begin", &G::Begin);
    b.Method("OnTileEvent3", &G::OnTileEvent3);
    b.Method("OnTileEvent1", &G::OnTileEvent1);
    b.Method("Refresh", &G::Refresh);
    b.Method("RemainingCount", &G::RemainingCount);
    b.Method("Progress", &G::Progress);
    b.Method("GetValue", &G::GetValue);
    b.Method("get_Title", &G::get_Title);
    b.Method("get_Description", &G::get_Description);
    b.Method("get_ProgressText", &G::get_ProgressText);
    b.Method("get_ResultText", &G::get_ResultText);
    b.Method("CopyFrom", &G::CopyFrom);
    b.Method("OnEnable", &G::OnEnable);
    b.Method("OnDisable", &G::OnDisable);
    b.Method("CountsTile", &G::CountsTile);
    b.Method("RaiseChanged", &G::RaiseChanged);
    b.Method("get_IsBlocked", &G::get_IsBlocked);
    b.Method("get_IsCompleted", &G::get_IsCompleted);
    b.Method("get_Parameter", &G::get_Parameter);
    b.Method("set_Parameter", &G::set_Parameter);
    b.Method("add_Completed", &G::add_Completed);
    b.Method("remove_Completed", &G::remove_Completed);
    b.Method("add_Changed", &G::add_Changed);
    b.Method("remove_Changed", &G::remove_Changed);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::LevelGoalList, "Game.Board", "Game.Puzzle",
                             "LevelGoalList")
{
    using L = Game::Puzzle::LevelGoalList;
    b.Field("Goals", &L::Goals);
    b.Field("Evaluating", &L::Evaluating, kScriptingFieldPrivate);
    b.StaticField("ListChanged", &L::ListChanged, kScriptingFieldPrivate);
    b.Method("Evaluate", &L::Evaluate);
    b.Method("ForceComplete", &L::ForceComplete);
    b.Method("IsComplete", &L::IsComplete);
    b.Method("RemainingCount", &L::RemainingCount);
    b.Method("Progress", &L::Progress);
    b.Method("SetBlocked", &L::SetBlocked);
    b.Method("CopyFrom", &L::CopyFrom);
    b.Method("OnEnable", &L::OnEnable);
    b.Method("OnDisable", &L::OnDisable);
    b.Method("CollectGoals", &L::CollectGoals);
    b.Method("OnGoalChanged", &L::OnGoalChanged);
    b.Method("get_Goals", &L::get_Goals);
    b.Method("set_Goals", &L::set_Goals);
    b.Method("add_ListChanged", &L::add_ListChanged);
    b.Method("remove_ListChanged", &L::remove_ListChanged);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::GoalChangedHandler, "Game.Board", "Game.Puzzle",
                             "GoalChangedHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::GoalChangedHandler::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::GoalListHandler, "Game.Board", "Game.Puzzle",
                             "GoalListHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::GoalListHandler::Invoke);
}
