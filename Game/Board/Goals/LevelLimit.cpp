/*
 * Supplies what the limit kinds share: empty texts, the copying of settings and the raising of
 * events. A kind changes its counter and calls NotifyChanged; once its own test says the resource
 * is spent, it calls NotifyReached. Reached and ChangeRoutine belong to one limit, while Changed
 * is static and speaks for whichever limit raised it.
 */
#include "Game/Board/Goals/LevelLimit.h"

#include "Game/Board/Shared/ChildCopies.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Board
{
System::Action* LevelLimit::Changed = nullptr;

System::String* LevelLimit::get_Title()
{
    return System::String::New("");
}

System::String* LevelLimit::get_Description()
{
    return System::String::New("");
}

System::String* LevelLimit::get_RemainingText()
{
    return System::String::New("");
}

System::String* LevelLimit::get_UnitText()
{
    return System::String::New("");
}

void LevelLimit::CopyFrom(LevelLimit* other)
{
    if (!Live(other))
        return;
    DisplayObject = other->DisplayObject;
    // The latch travels with the settings, so a copy of a reached limit stays silent in
    // NotifyReached until ResetReached.
    IsReached = other->IsReached;
    IsEnabled = other->IsEnabled;
    Paused = other->Paused;
    ReplaceChildrenWithCopies(get_transform(), other->get_transform());
}

TavixEngine::Coroutine* LevelLimit::NotifyChanged()
{
    // Changed carries no argument, so a listener must find out by itself which limit changed.
    if (Changed != nullptr)
        Changed->Invoke();
    if (ChangeRoutine == nullptr)
        return nullptr;
    return StartCoroutine(ChangeRoutine->Invoke());
}

void LevelLimit::NotifyReached()
{
    // Without a handler the latch stays clear, so a later call can still reach someone who
    // subscribes meanwhile.
    if (IsReached || Reached == nullptr)
        return;
    Reached->Invoke();
    IsReached = true;
}

void LevelLimit::add_Reached(System::Action* handler)
{
    Reached = System::Action::Combine(Reached, handler);
}

void LevelLimit::remove_Reached(System::Action* handler)
{
    Reached = System::Action::Remove(Reached, handler);
}

void LevelLimit::add_ChangeRoutine(ChangeRoutineHandler* handler)
{
    ChangeRoutine = ChangeRoutineHandler::Combine(ChangeRoutine, handler);
}

void LevelLimit::remove_ChangeRoutine(ChangeRoutineHandler* handler)
{
    ChangeRoutine = ChangeRoutineHandler::Remove(ChangeRoutine, handler);
}

void LevelLimit::add_Changed(System::Action* handler)
{
    Changed = System::Action::Combine(Changed, handler);
}

void LevelLimit::remove_Changed(System::Action* handler)
{
    Changed = System::Action::Remove(Changed, handler);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::LevelLimit, "Game.Board", "Game.Puzzle", "LevelLimit",
                                 LEVEL_LIMIT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ChangeRoutineHandler, "Game.Board", "Game.Puzzle",
                                 "ChangeRoutineHandler", CHANGE_ROUTINE_HANDLER_MEMBERS);
