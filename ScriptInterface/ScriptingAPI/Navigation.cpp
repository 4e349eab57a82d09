/*
 * Passes one target to the navigation crowd for each agent that has a place in it and counts the
 * accepted requests.
 */
#include "ScriptInterface/ScriptingAPI/Navigation.h"

#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMeshCrowd/Crowd.h"

namespace TavixEngine
{
int32_t SendCrowdAgentsTo(Vector3 target)
{
    NavMeshManager* manager = GetNavMeshManager();
    if (manager == nullptr || manager->GetCrowd() == nullptr)
        return 0;
    const float goal[3] = {target.x, target.y, target.z};
    int32_t sent = 0;
    // Handle -1 means no place in the crowd; testing it first keeps it out of requestMoveTarget.
    for (NavMeshAgent* agent : manager->GetAgents())
        if (agent->GetCrowdHandle() != -1 &&
            manager->GetCrowd()->requestMoveTarget(agent->GetCrowdHandle(), goal))
            ++sent;
    return sent;
}
}  // namespace TavixEngine
