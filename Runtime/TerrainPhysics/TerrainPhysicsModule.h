#pragma once
// The terrain physics module: registers TerrainCollider and, while it runs,
// publishes the terrain physics interface.

#include "Runtime/ObjectModel/ITerrainPhysics.h"

class TerrainPhysicsModule : public ITerrainPhysics
{
public:
    Component* CreateTerrainCollider(GameObject& gameObject, TerrainData* terrainData) override;

    static void ModuleStartup();
    static void ModuleShutdown();
};
