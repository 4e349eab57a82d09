#pragma once
// TerrainManager: the terrain module's ITerrainManager. It keeps the enabled
// terrains in registration order and, in each camera's culling, levels, links
// and draws them for that camera. Made at module start-up and published as
// the engine's terrain manager; main thread only.

#include "Runtime/ObjectModel/ITerrainManager.h"

class AwakeFromLoadQueue;
struct CullResults;
struct CullingParameters;

class TerrainManager final : public ITerrainManager
{
public:
    TerrainManager();
    ~TerrainManager() override;
    TerrainManager(const TerrainManager&) = delete;
    TerrainManager& operator=(const TerrainManager&) = delete;

    // The module's start-up and shutdown.
    static void ModuleStartup();
    static void ModuleShutdown();
    // After a scene's objects were awakened: an additive load moves the
    // loaded terrains' baked lightmap indices past the lightmaps there before.
    static void OnScenesLoaded(const char* levelPath, AwakeFromLoadQueue& queue, int loadMode);

    void* GetHeightField(Heightmap& heightmap) override;
    Vector3f GetHeightmapSize(const Heightmap& heightmap) override;
    bool GetInterpolatedHeight(const Object* terrainData, const Vector3f& position,
                               const Vector3f& point, float& height) override;
    void CullAllTerrains(uint32_t cullingMask) override;
    void ResetAllLightmaps() override;
    void AddTerrain(Terrain& terrain) override;
    void RemoveTerrain(Terrain& terrain) override;
    Terrain* GetActiveTerrain() override;
    const dynamic_array<Terrain*>* GetActiveTerrains() override { return &m_Terrains; }
    void UnloadTerrainsFromGfxDevice() override;
    void ReloadTerrainsToGfxDevice() override {}
    Material* GetSplatBaseMapMaterial(const Object& terrain) override;
    AABB GetTerrainBoundsForGI(const Object& terrain) override;
    AABB GetTerrainBoundsForProbes(const Object& terrain) override;
    Mesh* GetGIProxyMesh(const Object& terrain) override;
    void CollectTreeRenderers(dynamic_array<SceneNode>& entries,
                              dynamic_array<AABB>& bounds) override;
    void AddTreeLODData(const Camera* camera, dynamic_array<LODGroupManager*>& managers) override;
    // After each camera's culling: the wind of its visible tree renderers.
    static void OnCameraCulled(CullResults& results, const CullingParameters& parameters);
    const dynamic_array<uint8_t>& GetVisitedFlags() const { return m_VisitedFlags; }
    Vector4f GetChunkDynamicUVST(const Object& terrain) override;
    std::pair<GameObject*, Component*> CreateTerrainGameObject(TerrainData* terrainData) override;
    void ReconnectTerrains() override;

    const dynamic_array<Terrain*>& GetVisibleTerrains() const { return m_Visible; }

private:
    dynamic_array<uint8_t> m_VisitedFlags;
    dynamic_array<Terrain*> m_Visible;
    dynamic_array<Terrain*> m_Terrains;
};
