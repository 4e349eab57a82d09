// The navigation module's start and stop: an additive scene load merges its
// navigation settings into the current scene's before anything awakens.

#include "Runtime/BaseClasses/GlobalCallbacks.h"
#include "Runtime/BaseClasses/ModuleRegistration.h"
#include "Runtime/NavMesh/NavMeshSettings.h"

namespace
{
void StartNavMeshModule()
{
    GetGlobalCallbacks().willAwakeLoadedObjects.Register(&MergeAdditiveSceneNavMeshSettings);
}

void StopNavMeshModule()
{
    GetGlobalCallbacks().willAwakeLoadedObjects.Unregister(&MergeAdditiveSceneNavMeshSettings);
}

ModuleRegistration s_NavMeshModule(kModuleNavigation, &StartNavMeshModule, &StopNavMeshModule);
}  // namespace
