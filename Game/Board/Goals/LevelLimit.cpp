#include "Game/Board/Goals/LevelLimit.h"

#include "Game/Board/Shared/ChildCopies.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Puzzle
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
    IsReached = other->IsReached;
    IsEnabled = other->IsEnabled;
    Paused = other->Paused;
    ReplaceChildrenWithCopies(get_transform(), other->get_transform());
}

TavixEngine::Coroutine* LevelLimit::NotifyChanged()
{
    if (Changed != nullptr)
        Changed->Invoke();
    if (ChangeRoutine == nullptr)
        return nullptr;
    return StartCoroutine(ChangeRoutine->Invoke());
}

void LevelLimit::NotifyReached()
{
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
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::LevelLimit, "Game.Board", "Game.Puzzle", "LevelLimit")
{
    using L = Game::Puzzle::LevelLimit;
    b.Field("DisplayObject", &L::DisplayObject);
    b.Field("IsReached", &L::IsReached, kScriptingFieldPrivate);
    b.Field("IsEnabled", &L::IsEnabled);
    b.Field("Reached", &L::Reached, kScriptingFieldPrivate);
    b.Field("ChangeRoutine", &L::ChangeRoutine, kScriptingFieldPrivate);
    b.Field("Paused", &L::Paused, kScriptingFieldPrivate);
    b.StaticField("Changed", &L::Changed, kScriptingFieldPrivate);
    b.Method(".ctor", &L::ctor);
    b.Method("Begin", &L::Begin);
    b.Method("Attach", &L::Attach);
    b.Method("IsLimitReached", &L::IsLimitReached);
    b.Method("SetBlocked", &L::SetBlocked);
    b.Method("Extend", &L::Extend);
    b.Method("GetRemaining", &L::GetRemaining);
    b.Method("get_Title", &L::get_Title);
    b.Method("get_Description", &L::get_Description);
    b.Method("get_RemainingText", &L::get_RemainingText);
    b.Method("get_UnitText", &L::get_UnitText);
    b.Method("CopyFrom", &L::CopyFrom);
    b.Method("UseMove", &L::UseMove);
    b.Method("Finish", &L::Finish);
    b.Method("Release", &L::Release);
    b.Method("OnEnable", &L::OnEnable);
    b.Method("Start", &L::Start);
    b.Method("OnDisable", &L::OnDisable);
    b.Method("get_Paused", &L::get_Paused);
    b.Method("NotifyChanged", &L::NotifyChanged);
    b.Method("NotifyReached", &L::NotifyReached);
    b.Method("ResetReached", &L::ResetReached);
    b.Method("get_IsReached", &L::get_IsReached);
    b.Method("get_IsEnabled", &L::get_IsEnabled);
    b.Method("set_IsEnabled", &L::set_IsEnabled);
    b.Method("get_DisplayObject", &L::get_DisplayObject);
    b.Method("set_DisplayObject", &L::set_DisplayObject);
    b.Method("add_Reached", &L::add_Reached);
    b.Method("remove_Reached", &L::remove_Reached);
    b.Method("add_ChangeRoutine", &L::add_ChangeRoutine);
    b.Method("remove_ChangeRoutine", &L::remove_ChangeRoutine);
    b.Method("add_Changed", &L::add_Changed);
    b.Method("remove_Changed", &L::remove_Changed);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ChangeRoutineHandler, "Game.Board", "Game.Puzzle",
                             "ChangeRoutineHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::ChangeRoutineHandler::Invoke);
}
