#pragma once
// The terrain physics module's interface to the core: published by the module
// at start-up (GetITerrainPhysics, null while the module is absent).

class Component;
class GameObject;
class TerrainData;

class ITerrainPhysics
{
public:
    virtual ~ITerrainPhysics() = default;
    // Adds a "TerrainCollider" to the game object over the terrain data (or none).
    virtual Component* CreateTerrainCollider(GameObject& gameObject, TerrainData* terrainData) = 0;
};
