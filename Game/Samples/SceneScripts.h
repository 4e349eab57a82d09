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
}  // namespace Game::Samples
