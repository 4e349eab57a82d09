#pragma once
// The navigation sample's script (assembly Game.Samples): at its start it
// sends every agent in the crowd to the script's own position, through the
// crowd's move request, and logs how many it sent.

#include "Runtime/ScriptingAPI/Behaviour.h"

namespace Game::Samples
{
class NavigationGoal : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(NavigationGoal, TavixEngine::MonoBehaviour)

    // "NavigationGoal sent <n> agents"
    void Start();
};
}  // namespace Game::Samples
