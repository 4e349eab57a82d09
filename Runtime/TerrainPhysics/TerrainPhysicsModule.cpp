#include "Runtime/TerrainPhysics/TerrainPhysicsModule.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/ModuleRegistration.h"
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
    SetITerrainPhysics(nullptr);
    if (s_Module != nullptr)
        TAVIX_DELETE(s_Module, kMemTerrainPhysics);
    s_Module = nullptr;
}
