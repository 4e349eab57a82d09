/*
 * Publishes one heap-allocated module object as the terrain physics interface from startup until
 * shutdown, the two callbacks handed to the module registration. Through that interface a terrain
 * collider is added to a game object by class name and then pointed at its terrain data.
 */
#include "Runtime/TerrainPhysics/TerrainPhysicsModule.h"

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/ModuleRegistration.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/TerrainPhysics/TerrainCollider.h"

namespace
{
TerrainPhysicsModule* s_Module = nullptr;

ModuleRegistration s_TerrainPhysicsModule(kModuleTerrainPhysics,
                                          &TerrainPhysicsModule::ModuleStartup,
                                          &TerrainPhysicsModule::ModuleShutdown);
}  // namespace

Component* TerrainPhysicsModule::CreateTerrainCollider(GameObject& gameObject,
                                                       TerrainData* terrainData)
{
    auto* collider =
        static_cast<TerrainCollider*>(AddComponentByName(gameObject, "TerrainCollider", nullptr));
    // A failed add goes back to the caller as null, with no terrain data set.
    if (collider != nullptr)
        collider->SetTerrainData(PPtr<TerrainData>(terrainData));
    return collider;
}

void TerrainPhysicsModule::ModuleStartup()
{
    s_Module = TAVIX_NEW(TerrainPhysicsModule, kMemTerrainPhysics)();
    SetITerrainPhysics(s_Module);
}

void TerrainPhysicsModule::ModuleShutdown()
{
    // The interface is withdrawn before the object is deleted, so the published pointer never
    // outlives it.
    SetITerrainPhysics(nullptr);
    if (s_Module != nullptr)
        TAVIX_DELETE(s_Module, kMemTerrainPhysics);
    s_Module = nullptr;
}
