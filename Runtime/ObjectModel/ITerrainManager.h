#pragma once
// The terrain module as the engine reaches it (slot GetITerrainManager, null
// while no terrain module runs). Terrains are passed as the objects they are
// (class Terrain, 218); the core does not see their class. Operations the
// module does not answer do nothing.

#include <cstdint>
#include <utility>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Math/Vector4.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectModel/SceneNode.h"

class Camera;
class Component;
class GameObject;
class LODGroupManager;
class Heightmap;
class Material;
class Mesh;
class Object;
class Terrain;
class TerrainData;

class ITerrainManager
{
public:
    virtual ~ITerrainManager() = default;

    // The heightmap's physics height field and its size.
    virtual void* GetHeightField(Heightmap& heightmap)
    {
        (void)heightmap;
        return nullptr;
    }
    virtual Vector3f GetHeightmapSize(const Heightmap& heightmap)
    {
        (void)heightmap;
        return Vector3f(0.0f, 0.0f, 0.0f);
    }
    // The ground height of a terrain at a world point: false when terrainData is
    // null or no terrain data object, or when the point's offset from the
    // terrain's world position, divided by the terrain's size, leaves 0..1 in x
    // or z; else height = position.y + the heightmap's interpolated height there.
    virtual bool GetInterpolatedHeight(const Object* terrainData, const Vector3f& position,
                                       const Vector3f& point, float& height) = 0;
    // Culls and draws every terrain whose layer is in the mask for the render
    // registry's current camera: its patches and details become the camera's
    // one-frame renderers.
    virtual void CullAllTerrains(uint32_t cullingMask) { (void)cullingMask; }
    // Terrains that are not part of a stored file lose their lightmaps.
    virtual void ResetAllLightmaps() {}
    virtual void AddTerrain(Terrain& terrain) { (void)terrain; }
    virtual void RemoveTerrain(Terrain& terrain) { (void)terrain; }
    // The first registered terrain, and all of them in registration order.
    virtual Terrain* GetActiveTerrain() { return nullptr; }
    virtual const dynamic_array<Terrain*>* GetActiveTerrains() { return nullptr; }
    virtual void UnloadTerrainsFromGfxDevice() {}
    virtual void ReloadTerrainsToGfxDevice() {}
    // For the GI meta pass: the material a terrain's albedo is drawn with, the
    // texture property whose scale and offset it sets, the proxy mesh it draws.
    virtual Material* GetSplatBaseMapMaterial(const Object& terrain)
    {
        (void)terrain;
        return nullptr;
    }
    virtual const char* GetMainTexPropertyName() { return "_MainTex"; }
    // The terrain's world box: its data's root box moved by its position.
    virtual AABB GetTerrainBoundsForGI(const Object& terrain)
    {
        (void)terrain;
        return AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    }
    virtual AABB GetTerrainBoundsForProbes(const Object& terrain)
    {
        (void)terrain;
        return AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    }
    virtual Mesh* GetGIProxyMesh(const Object& terrain)
    {
        (void)terrain;
        return nullptr;
    }
    // Appends the tree renderers of every terrain that draws trees, for the
    // render registry's current camera, to its culling lists.
    virtual void CollectTreeRenderers(dynamic_array<SceneNode>& entries,
                                      dynamic_array<AABB>& bounds)
    {
        (void)entries;
        (void)bounds;
    }
    // The LOD group managers of the terrains' tree renderers (every camera's,
    // or the camera's alone) at their manager IDs in managers.
    virtual void AddTreeLODData(const Camera* camera, dynamic_array<LODGroupManager*>& managers)
    {
        (void)camera;
        (void)managers;
    }
    // The scale (x, y) and offset (z, w) of a chunk's realtime lightmap
    // coordinates in the terrain's proxy mesh.
    virtual Vector4f GetChunkDynamicUVST(const Object& terrain)
    {
        (void)terrain;
        return Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    }
    // A game object "Terrain" with a transform and a terrain showing the data,
    // and its collider when the terrain physics module runs (else null).
    virtual std::pair<GameObject*, Component*> CreateTerrainGameObject(TerrainData* terrainData)
    {
        (void)terrainData;
        return {nullptr, nullptr};
    }
    // Registers again every terrain that its data does not list as a user.
    virtual void ReconnectTerrains() {}
};
