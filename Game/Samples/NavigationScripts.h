#pragma once
// The navigation sample's script (assembly Game.Samples): at its start it
// sends every agent in the crowd to the script's own position, through the
// crowd's move request, and logs how many it sent.

#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Samples
{
#define NAVIGATION_GOAL_MEMBERS(X) X(Method, Start)

class NavigationGoal : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(NavigationGoal, TavixEngine::MonoBehaviour)

    // "NavigationGoal sent <n> agents"
    void Start();

    TAVIX_MANAGED_MEMBERS(NAVIGATION_GOAL_MEMBERS)
};
}  // namespace Game::Samples
