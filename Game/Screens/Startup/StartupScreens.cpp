#include "Game/Screens/Startup/StartupScreens.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/PlayerPrefs.h"

namespace Game::Screens
{
const char* const kStartOverlayShownKey = "StartOverlayShown";

bool StartupSwitch::Enabled = false;

int32_t StartOverlayManager::GetShown()
{
    return TavixEngine::PlayerPrefs::GetInt(System::String::New(kStartOverlayShownKey), 0);
}

void StartOverlayManager::SetShown(int32_t value)
{
    TavixEngine::PlayerPrefs::SetInt(System::String::New(kStartOverlayShownKey), value);
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::StartupSwitch, "Game.Screens", "Game.Screens",
                             "StartupSwitch")
{
    using S = Game::Screens::StartupSwitch;
    b.StaticField("Enabled", &S::Enabled);
    b.Method("get_Enabled", &S::get_Enabled);
    b.Method("set_Enabled", &S::set_Enabled);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Screens::StartOverlayManager, "Game.Screens", "Game.Screens",
                             "StartOverlayManager")
{
    using M = Game::Screens::StartOverlayManager;
    b.Method("GetShown", &M::GetShown);
    b.Method("SetShown", &M::SetShown);
}
