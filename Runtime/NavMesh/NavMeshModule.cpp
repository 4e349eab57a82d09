// The navigation module's start and stop: an additive scene load merges its
// navigation settings into the current scene's before anything awakens.

#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/ModuleRegistration.h"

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
