/*
 * Sends the crowd to this object's position when the behaviour starts, and logs the count that the
 * call returns.
 */
#include "Game/Samples/NavigationScripts.h"

#include <string>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/Navigation.h"
#include "ScriptInterface/ScriptingAPI/Object.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Samples
{
void NavigationGoal::Start()
{
    // The position is read once, so moving this object later does not redirect the agents.
    const int sent = TavixEngine::SendCrowdAgentsTo(get_transform()->get_position());
    const std::string line = "NavigationGoal sent " + std::to_string(sent) + " agents";
    TavixEngine::Debug::Log(System::String::New(line.c_str()));
}
}  // namespace Game::Samples

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::NavigationGoal, "Game.Samples", "Game.Samples",
                                 "NavigationGoal", NAVIGATION_GOAL_MEMBERS);
