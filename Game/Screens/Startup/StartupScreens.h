#pragma once
// What the start-up asks of the screens before it opens the first-launch
// screens: StartupSwitch, the class-wide switch those screens read, and the
// start overlay manager's stored shown flag, cleared at every start.

#include <cstdint>

#include "Game/Board/Shared/SingletonBehaviour.h"

namespace Game::Screens
{
// The preference that holds the start overlay's shown flag.
extern const char* const kStartOverlayShownKey;

#define STARTUP_SWITCH_MEMBERS(X)                                                                  \
    /* Set by the start-up before the first-launch screens open. */                                \
    X(Static, bool, Enabled, kScriptingFieldPublic)                                                \
    X(Methods, get_Enabled, set_Enabled)

class StartupSwitch : public System::Object
{
    TAVIX_MANAGED_CLASS(StartupSwitch, System::Object)

    static bool get_Enabled() { return Enabled; }
    static void set_Enabled(bool value) { Enabled = value; }

    TAVIX_MANAGED_MEMBERS(STARTUP_SWITCH_MEMBERS)
};

#define START_OVERLAY_MANAGER_MEMBERS(X) X(Methods, GetShown, SetShown)

class StartOverlayManager : public Game::Board::SingletonBehaviour<StartOverlayManager>
{
    TAVIX_MANAGED_CLASS(StartOverlayManager, Game::Board::SingletonBehaviour<StartOverlayManager>)

    static int32_t GetShown();
    static void SetShown(int32_t value);

    TAVIX_MANAGED_MEMBERS(START_OVERLAY_MANAGER_MEMBERS)
};
}  // namespace Game::Screens
