#pragma once
// The scene change sample's script (assembly Game.Samples): it asks the scene
// loader for a scene in one frame and for another while that load runs, and
// logs each step the loader takes, so a run of the player shows the loader's
// way from scene to scene.

#include "Runtime/ScriptingAPI/Behaviour.h"

namespace Game::Samples
{
class LoaderWatch : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LoaderWatch, TavixEngine::MonoBehaviour)

    void ctor();
    // Kept across the loads it asks for.
    void Awake();
    // "Loader F S scene L current C target T" whenever the step S differs
    // from the last frame's (F the frame, L the loaded scene).
    void Update();

    int32_t firstScene;
    int32_t secondScene;  // below 0: none
    int32_t atFrame;
    bool secondAsked;
    int32_t lastState;
};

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

    int32_t shownFrame;   // asks for the shown scene
    int32_t changeFrame;  // asks for changeScene
    int32_t changeScene;
    int32_t secondFrame;  // asks for secondScene, during the change
    int32_t secondScene;
    int32_t forceFrame;  // reloads the shown scene by force
};
}  // namespace Game::Samples
