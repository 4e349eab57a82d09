#pragma once
// SceneControllerBase: the base of the controller that runs a level scene.
// So far the current instance and the level's running value, which the
// scoring actions add points to.

#include "Game/Board/Grid/BoardDelegates.h"
#include "Runtime/ScriptingAPI/Behaviour.h"

namespace Game::Puzzle
{
class SceneControllerBase : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SceneControllerBase, TavixEngine::MonoBehaviour)

    static SceneControllerBase* get_Instance() { return Current; }
    void Awake() { Current = this; }

    // Adds to Value and raises ValueChanged with the new value.
    virtual void AddValue(float amount);
    float get_Value() { return Value; }

    static void add_ValueChanged(ValueHandler* handler);
    static void remove_ValueChanged(ValueHandler* handler);

    float Value;

    static SceneControllerBase* Current;
    static ValueHandler* ValueChanged;
};
}  // namespace Game::Puzzle
