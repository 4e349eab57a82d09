#pragma once
// SceneControllerBase: the base of the controller that runs a level scene. It
// holds the level scene's class-wide events (level completed, signalled,
// value changed, a tile signal, limit changed), fixes the frame rate, lets a
// scene pick its own level for testing and runs the one-frame set-up routine
// that builds the board and begins play. Its virtual operations are the hooks
// of the in-level controller.

#include "Game/Board/Grid/BoardDelegates.h"
#include "Game/Board/Shared/BoardReports.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Board
{
class TileGroupAction;

// The game log's lines and the menu scene's name.
extern const char* const kLevelCompletedLogText;
extern const char* const kSignalLogText;
extern const char* const kTileSignalLogText;
extern const char* const kMenuLoadLogText;
extern const char* const kMenuSceneName;

#define SCENE_CONTROLLER_BASE_MEMBERS(X)                                                           \
    X(Field, float, Value, kScriptingFieldPublic)                                                  \
    X(Field, bool, OverrideLevel, kScriptingFieldPublic)                                           \
    X(Field, int32_t, LevelNumber, kScriptingFieldPublic)                                          \
    X(Field, int32_t, GroupId, kScriptingFieldPublic)                                              \
    X(Static, SceneControllerBase*, Current, kScriptingFieldPrivate)                               \
    X(Static, System::Action*, Signalled, kScriptingFieldPrivate)                                  \
    X(Static, System::Action*, LevelCompleted, kScriptingFieldPrivate)                             \
    X(Static, ValueHandler*, ValueChanged, kScriptingFieldPrivate)                                 \
    X(Static, TileHandler*, TileSignal, kScriptingFieldPrivate)                                    \
    X(Static, CountHandler*, LimitChanged, kScriptingFieldPrivate)                                 \
    X(Constructor)                                                                                 \
    X(Methods, get_Instance, Awake, Start, OnLimitChanged, OnEnable, OnDisable, OnLevelCompleted,  \
      OnSignal, AddValue, ResetValue, RaiseTileSignal, GetGoalTarget, GetGoalValue,                \
      GetLimitRemaining, LoadMenuScene, StarsForValue, ShowLevelScreen, GetActionValue,            \
      OnPieceExited, get_Value, GetStars, SetUpRoutine)                                            \
    X(Events, Signalled, LevelCompleted, ValueChanged, TileSignal, LimitChanged)                   \
    X(Methods, LimitChangedHook, SignalHook, LevelCompletedHook)

class SceneControllerBase : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SceneControllerBase, TavixEngine::MonoBehaviour)

    static constexpr int32_t kFrameRate = 60;

    void ctor();
    static SceneControllerBase* get_Instance() { return Current; }

    // Virtual operations, in their slot order.
    // Current, and 60 frames a second.
    virtual void Awake();
    // The level screen, the scene's own level when it overrides one, the
    // set-up routine, and the limit's changes.
    virtual void Start();
    virtual void OnLimitChanged();
    // The swap controller's Signal and GoalsCompleted, through the virtual operations.
    virtual void OnEnable();
    virtual void OnDisable();
    virtual void OnLevelCompleted();
    virtual void OnSignal();
    // Adds to Value and raises ValueChanged with the new value.
    virtual void AddValue(float amount);
    virtual void ResetValue() { Value = 0.0f; }
    virtual void RaiseTileSignal(DefaultTile* tile);
    // The target of a target-value goal; -1 for none or another kind.
    virtual int32_t GetGoalTarget();
    virtual int32_t GetGoalValue();
    // -1 without a limit or for a time limit; else what the limit has left.
    virtual int32_t GetLimitRemaining();
    virtual void LoadMenuScene();
    // 0 to 3 by the fixed thresholds 5000, 10000 and 20000.
    virtual float StarsForValue(float value);
    virtual void ShowLevelScreen() {}
    virtual int32_t GetActionValue(TileGroupAction*) { return 0; }
    // Told when an animated collectible piece comes to rest, unlocked, in an
    // exit cell; the level's controller acts on it.
    virtual void OnPieceExited(DefaultTile*) {}

    float get_Value() { return Value; }
    float GetStars() { return StarsForValue(Value); }
    // The set-up routine: the board set up and play begun in its first step.
    System::Collections::IEnumerator* SetUpRoutine();

    static void add_Signalled(System::Action* handler);
    static void remove_Signalled(System::Action* handler);
    static void add_LevelCompleted(System::Action* handler);
    static void remove_LevelCompleted(System::Action* handler);
    static void add_ValueChanged(ValueHandler* handler);
    static void remove_ValueChanged(ValueHandler* handler);
    static void add_TileSignal(TileHandler* handler);
    static void remove_TileSignal(TileHandler* handler);
    static void add_LimitChanged(CountHandler* handler);
    static void remove_LimitChanged(CountHandler* handler);

    TAVIX_MANAGED_MEMBERS(SCENE_CONTROLLER_BASE_MEMBERS)

protected:
    void LimitChangedHook() { OnLimitChanged(); }
    void SignalHook() { OnSignal(); }
    void LevelCompletedHook() { OnLevelCompleted(); }
};

#define SCENE_SET_UP_ROUTINE_MEMBERS(X)                                                            \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, int32_t, step, kScriptingFieldPrivate)                                                \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Method, Dispose)

// SceneControllerBase::SetUpRoutine's steps; it cannot be reset.
class SceneSetUpRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(SceneSetUpRoutine, System::Object)

    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    // Raises System.NotSupportedException.
    void Reset() override;
    ManagedRoutine Steps();
    void Dispose() { step = -1; }
    static int32_t& RoutineStep(SceneSetUpRoutine& self) { return self.step; }

    TAVIX_MANAGED_MEMBERS(SCENE_SET_UP_ROUTINE_MEMBERS)
};
}  // namespace Game::Board
