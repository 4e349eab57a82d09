#pragma once
// The scene change sample's script (assembly Game.Samples): it asks the scene
// loader for a scene in one frame and for another while that load runs, and
// logs each step the loader takes, so a run of the player shows the loader's
// way from scene to scene.

#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Samples
{
#define LOADER_WATCH_MEMBERS(X)                                                                    \
    X(Field, int32_t, firstScene, kScriptingFieldPublic)                                           \
    X(Field, int32_t, secondScene, kScriptingFieldPublic) /* below 0: none */                      \
    X(Field, int32_t, atFrame, kScriptingFieldPublic)                                              \
    X(Field, bool, secondAsked, kScriptingFieldPrivate)                                            \
    X(Field, int32_t, lastState, kScriptingFieldPrivate)                                           \
    X(Constructor)                                                                                 \
    X(Methods, Awake, Update)

class LoaderWatch : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LoaderWatch, TavixEngine::MonoBehaviour)

    void ctor();
    // Kept across the loads it asks for.
    void Awake();
    // "Loader F S scene L current C target T" whenever the step S differs
    // from the last frame's (F the frame, L the loaded scene).
    void Update();

    TAVIX_MANAGED_MEMBERS(LOADER_WATCH_MEMBERS)
};

#define TRANSITION_WATCH_MEMBERS(X)                                                                \
    X(Field, int32_t, shownFrame, kScriptingFieldPublic)  /* asks for the shown scene */           \
    X(Field, int32_t, changeFrame, kScriptingFieldPublic) /* asks for changeScene */               \
    X(Field, int32_t, changeScene, kScriptingFieldPublic)                                          \
    X(Field, int32_t, secondFrame,                                                                 \
      kScriptingFieldPublic) /* asks for secondScene, during the change */                         \
    X(Field, int32_t, secondScene, kScriptingFieldPublic)                                          \
    X(Field, int32_t, forceFrame, kScriptingFieldPublic) /* reloads the shown scene by force */    \
    X(Methods, Awake, OnDestroy, Update, OnLevelLoaded, OnFinished)

// Asks the scene transition manager for scenes in given frames: the shown
// scene, then a change and, during it, another target, then a forced reload;
// logs "Transition F loaded N at T" and "Transition F finished N at T" (F the
// frame, N the scene, T the game time).
class TransitionWatch : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TransitionWatch, TavixEngine::MonoBehaviour)

    void Awake();
    void OnDestroy();
    void Update();
    void OnLevelLoaded(int32_t scene);
    void OnFinished(int32_t scene);

    TAVIX_MANAGED_MEMBERS(TRANSITION_WATCH_MEMBERS)
};
}  // namespace Game::Samples
