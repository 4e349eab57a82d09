#pragma once
// The start-up sample's script (assembly Game.Samples): kept across the
// scene changes, it logs each change the start-up makes, "Startup F entered
// scene N at T first F1 launches C level L" (F the frame, T the game time, F1
// and C the stored first-launch flag and launch count, L the catalogue's
// current level), then every analytics event sent so far that it has not
// logged yet, "Startup event NAME ATTRIBUTES".

#include "Runtime/ScriptingAPI/Behaviour.h"

namespace Game::Samples
{
class StartupWatch : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(StartupWatch, TavixEngine::MonoBehaviour)

    void Awake();
    void OnDestroy();
    void OnFinished(int32_t scene);

    int32_t eventsLogged;
};
}  // namespace Game::Samples
