/*
 * Keeps the start overlay's shown flag as an integer in the player preferences, read and written
 * under one key, beside a class-wide switch that is held in memory alone and so begins as false in
 * every process.
 */
#include "Game/Screens/Startup/StartupScreens.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace Game::Screens
{
const char* const kStartOverlayShownKey = "StartOverlayShown";

bool StartupSwitch::Enabled = false;

int32_t StartOverlayManager::GetShown()
{
    // A key that was never written reads as 0, like a cleared flag.
    return TavixEngine::PlayerPrefs::GetInt(System::String::New(kStartOverlayShownKey), 0);
}

void StartOverlayManager::SetShown(int32_t value)
{
    TavixEngine::PlayerPrefs::SetInt(System::String::New(kStartOverlayShownKey), value);
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::StartupSwitch, "Game.Screens", "Game.Screens",
                                 "StartupSwitch", STARTUP_SWITCH_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::StartOverlayManager, "Game.Screens", "Game.Screens",
                                 "StartOverlayManager", START_OVERLAY_MANAGER_MEMBERS);
