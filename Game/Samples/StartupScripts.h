#pragma once
// The start-up sample's script (assembly Game.Samples): kept across the
// scene changes, it logs each change the start-up makes, "Startup F entered
// scene N at T first F1 launches C level L" (F the frame, T the game time, F1
// and C the stored first-launch flag and launch count, L the catalogue's
// current level), then every analytics event sent so far that it has not
// logged yet, "Startup event NAME ATTRIBUTES". It also logs each screen the
// UI root shows ("Startup F shown screen K"), and in frame ageGateFrame of a
// first launch (0: never) stands in for the player at the age gate: the
// birth date entered, screen 33 shown and hidden ("Startup F age gate closed").

#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Services
{
class ScreenBase;
}  // namespace Game::Services

namespace Game::Samples
{
#define STARTUP_WATCH_MEMBERS(X)                                                                   \
    X(Field, int32_t, ageGateFrame, kScriptingFieldPublic)                                         \
    X(Field, int32_t, eventsLogged, kScriptingFieldPrivate)                                        \
    X(Methods, Awake, OnDestroy, Update, OnFinished, OnScreenShown)

class StartupWatch : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(StartupWatch, TavixEngine::MonoBehaviour)

    void Awake();
    void OnDestroy();
    void Update();
    void OnFinished(int32_t scene);
    void OnScreenShown(Game::Services::ScreenBase* screen);

    TAVIX_MANAGED_MEMBERS(STARTUP_WATCH_MEMBERS)
};
}  // namespace Game::Samples
