#include "Game/Board/Controller/SceneControllerBase.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Puzzle
{
SceneControllerBase* SceneControllerBase::Current = nullptr;
ValueHandler* SceneControllerBase::ValueChanged = nullptr;

void SceneControllerBase::AddValue(float amount)
{
    Value += amount;
    if (ValueChanged != nullptr)
        ValueChanged->Invoke(Value);
}

void SceneControllerBase::add_ValueChanged(ValueHandler* handler)
{
    ValueChanged = ValueHandler::Combine(ValueChanged, handler);
}

void SceneControllerBase::remove_ValueChanged(ValueHandler* handler)
{
    ValueChanged = ValueHandler::Remove(ValueChanged, handler);
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::SceneControllerBase, "Game.Board", "Game.Puzzle",
                             "SceneControllerBase")
{
    using C = Game::Puzzle::SceneControllerBase;
    b.Field("Value", &C::Value);
    b.StaticField("Current", &C::Current, kScriptingFieldPrivate);
    b.StaticField("ValueChanged", &C::ValueChanged, kScriptingFieldPrivate);
    b.Method("get_Instance", &C::get_Instance);
    b.Method("Awake", &C::Awake);
    b.Method("AddValue", &C::AddValue);
    b.Method("get_Value", &C::get_Value);
    b.Method("add_ValueChanged", &C::add_ValueChanged);
    b.Method("remove_ValueChanged", &C::remove_ValueChanged);
}
