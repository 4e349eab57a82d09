#pragma once
// SceneTransitionManager: changes scenes by build index behind a full-screen
// effect picked at random, one step a tick of 0.3 s: the effect shown, the
// scene loaded in the background (its progress fed to the effect), unused
// assets unloaded, LevelLoaded, the effect hidden, TransitionFinished, and
// the player's language restored. TransitionEffect is the effect: shown and
// hidden, told the progress, and telling the manager when it has opened.

#include "Game/Board/Shared/BoardReports.h"
#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"

namespace TavixEngine
{
class Animator;
class AsyncOperation;
}  // namespace TavixEngine

namespace Game::Services
{
class TransitionEffect;

// The effects' resource path prefix and names, and the game log's lines.
extern const char* const kTransitionResourcePrefix;
extern const char* const kTransitionEffectNames[3];
extern const char* const kTransitionLoadedLogText;
extern const char* const kTransitionLoadingLogText;
extern const char* const kTransitionEffectMissingError;

enum class TransitionState : int32_t
{
    Begin = 0,
    ShowEffect = 1,
    Loading = 2,
    Unloading = 3,
    Loaded = 4,
    Finish = 5,
    End = 6,
};
TAVIX_MANAGED_ENUM(TransitionState);

#define TRANSITION_STEP_MEMBERS(X)                                                                 \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class TransitionStep final : public System::TypedDelegate<TransitionStep, void()>
{
    TAVIX_MANAGED_CLASS(TransitionStep, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(TRANSITION_STEP_MEMBERS)
};

#define EFFECT_CALLBACK_MEMBERS(X)                                                                 \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class EffectCallback final : public System::TypedDelegate<EffectCallback, void(TransitionEffect*)>
{
    TAVIX_MANAGED_CLASS(EffectCallback, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(EFFECT_CALLBACK_MEMBERS)
};

#define TRANSITION_EFFECT_MEMBERS(X)                                                               \
    X(Field, EffectCallback*, Completed, kScriptingFieldPrivate)                                   \
    X(Field, TavixEngine::Animator*, EffectAnimator, kScriptingFieldPublic)                        \
    X(Methods, Show, SetProgress, Hide, GetAnimator, OnOpened, OnClosed)

class TransitionEffect : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TransitionEffect, TavixEngine::MonoBehaviour)

    // The effect's animator triggers.
    static const char* const kOpenTrigger;
    static const char* const kCloseTrigger;

    // Virtual operations, in their slot order.
    // Active, the animator on and its opening trigger set.
    virtual void Show();
    // A game log line with the progress.
    virtual void SetProgress(float progress);
    // Without an animator inactive at once; else the closing trigger, and
    // inactive when the closing has ended (OnClosed).
    virtual void Hide();

    // The animator, found among the children when not set.
    TavixEngine::Animator* GetAnimator();
    // Called by the opening animation's last event: the completion callback.
    void OnOpened();
    // Called by the closing animation's last event.
    void OnClosed();

    TAVIX_MANAGED_MEMBERS(TRANSITION_EFFECT_MEMBERS)
};

#define SCENE_TRANSITION_MANAGER_MEMBERS(X)                                                        \
    X(Field, System::ArrayOf<System::String*>*, effectNames, kScriptingFieldPrivate)               \
    X(Field, int32_t, CurrentLevel, kScriptingFieldPublic)                                         \
    X(Field, int32_t, TargetLevel, kScriptingFieldPublic)                                          \
    X(Field, TavixEngine::AsyncOperation*, unloadOperation, kScriptingFieldPrivate)                \
    X(Field, TavixEngine::AsyncOperation*, loadOperation, kScriptingFieldPrivate)                  \
    X(Field, TransitionState, state, kScriptingFieldPublic)                                        \
    X(Field, System::ArrayOf<TransitionStep*>*, stateSteps, kScriptingFieldPrivate)                \
    X(Field, TransitionEffect*, currentEffect, kScriptingFieldPrivate)                             \
    X(Field, System::ArrayOf<TransitionEffect*>*, effects, kScriptingFieldPrivate)                 \
    X(Field, bool, busy, kScriptingFieldPrivate)                                                   \
    /* One tick loop carries a change, and each change shows one effect. */                        \
    X(Field, bool, routineRunning, kScriptingFieldPrivate)                                         \
    X(Field, bool, effectShown, kScriptingFieldPrivate)                                            \
    X(Static, Game::Board::CountHandler*, LevelLoaded, kScriptingFieldPublic)                      \
    X(Static, Game::Board::CountHandler*, TransitionFinished, kScriptingFieldPrivate)              \
    X(Constructor)                                                                                 \
    X(Methods, Awake, OnDestroy, LoadLevel, RestartLevel)                                          \
    X(Events, LevelLoaded, TransitionFinished)                                                     \
    X(Methods, Begin, ShowEffect, StartLoading, Loading, Unloading, Loaded, Finish, End,           \
      TransitionRoutine)

class SceneTransitionManager : public Game::Board::SingletonBehaviour<SceneTransitionManager>
{
    TAVIX_MANAGED_CLASS(SceneTransitionManager,
                        Game::Board::SingletonBehaviour<SceneTransitionManager>)

    static constexpr float kTick = 0.3f;
    static constexpr int32_t kStateCount = 7;
    static constexpr int32_t kLevelSceneIndex = 2;

    void ctor();
    void Awake();
    void OnDestroy();
    // Nothing for the shown scene unless forced; else a change to the scene.
    void LoadLevel(int32_t index, bool force);
    // The shown scene again (the engine's loaded one before the awake message).
    void RestartLevel();
    static void add_LevelLoaded(Game::Board::CountHandler* handler);
    static void remove_LevelLoaded(Game::Board::CountHandler* handler);
    static void add_TransitionFinished(Game::Board::CountHandler* handler);
    static void remove_TransitionFinished(Game::Board::CountHandler* handler);

    void Begin();
    void ShowEffect();
    // The opening effect's completion: the scene's load starts.
    void StartLoading(TransitionEffect* effect);
    void Loading();
    void Unloading();
    void Loaded();
    void Finish();
    void End();
    System::Collections::IEnumerator* TransitionRoutine();

    TAVIX_MANAGED_MEMBERS(SCENE_TRANSITION_MANAGER_MEMBERS)

private:
    void StartChange(int32_t index);
    void CreateEffects();
};

#define TRANSITION_TICKS_MEMBERS(X)                                                                \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, SceneTransitionManager*, manager, kScriptingFieldPrivate)                             \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Field, bool, ending, kScriptingFieldPrivate)                                                 \
    X(Native, ManagedRoutine, routine)

// SceneTransitionManager::TransitionRoutine's ticks; it cannot be reset.
class TransitionTicks : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(TransitionTicks, System::Object)

    void ctor(SceneTransitionManager* manager_) { manager = manager_; }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override;
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(TRANSITION_TICKS_MEMBERS)
};
}  // namespace Game::Services
