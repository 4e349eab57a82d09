#include "Game/Samples/NavigationScripts.h"

#include <string>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMeshCrowd/Crowd.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/Object.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Samples
{
void NavigationGoal::Start()
{
    const TavixEngine::Vector3 position = get_transform()->get_position();
    const float goal[3] = {position.x, position.y, position.z};
    int sent = 0;
    NavMeshManager* manager = GetNavMeshManager();
    if (manager != nullptr && manager->GetCrowd() != nullptr)
        for (NavMeshAgent* agent : manager->GetAgents())
            if (agent->GetCrowdHandle() != -1 &&
                manager->GetCrowd()->requestMoveTarget(agent->GetCrowdHandle(), goal))
                ++sent;
    const std::string line = "NavigationGoal sent " + std::to_string(sent) + " agents";
    TavixEngine::Debug::Log(System::String::New(line.c_str()));
}
}  // namespace Game::Samples

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::NavigationGoal, "Game.Samples", "Game.Samples",
                                 "NavigationGoal", NAVIGATION_GOAL_MEMBERS);
