#pragma once
// Terrain (class 218): the scene component that shows a TerrainData at its
// game object's position. It keeps the display settings, joins the terrain
// manager while enabled and active, owns the ground's splat materials, and per
// camera that drew it lately one renderer set (the patch, tree and detail
// renderers). The manager's camera pass flushes the changes the terrain
// data reported before anything is drawn. Main thread only.

#include <cstdint>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Color.h"
#include "Foundation/Math/Vector4.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Camera;
class DetailRenderer;
class Material;
class Mesh;
class SplatMaterials;
class TerrainData;
class TerrainRenderer;
class TerrainTreeRenderer;

class Terrain : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(Terrain, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    // One camera's renderers; the terrain owns them.
    struct Renderers
    {
        Camera* camera = nullptr;
        TerrainRenderer* patches = nullptr;
        TerrainTreeRenderer* trees = nullptr;
        DetailRenderer* details = nullptr;
        int32_t lastUsedFrame = 0;
    };
    // Frames without use after which a camera's set is freed.
    static constexpr uint32_t kUnusedFrames = 100;

    explicit Terrain(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    void ResetFromContext() override { Reset(); }
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    PPtr<TerrainData> GetTerrainData() const { return m_TerrainData; }
    void SetTerrainData(PPtr<TerrainData> terrainData);
    PPtr<Material> GetMaterialTemplate() const { return m_MaterialTemplate; }
    void SetMaterialTemplate(PPtr<Material> material);
    Vector3f GetPosition() const;

    // The current camera's set, made on first use; null when the camera does
    // not see the terrain's layer or the data does not resolve.
    Renderers* GetRenderersForCurrentCamera();
    // The current camera's patch renderer, if it has a set; never makes one.
    TerrainRenderer* FindPatchRendererForCurrentCamera();
    const dynamic_array<Renderers>& GetRendererSets() const { return m_Renderers; }
    void CollectUnusedRenderers();
    void DestroyAllRenderers();
    // Applies the changes reported since the last flush.
    void FlushDirty();
    // What the terrain data reports (TerrainChangedFlags bits).
    void OnTerrainChanged(int flags);
    uint32_t GetPendingChanges() const { return m_PendingChanges; }

    // Which: 0 baked, 1 dynamic. -1 and 0..65535 are stored (-1 as 0xFFFF).
    void SetLightmapIndex(int index, int which);
    int GetLightmapIndex(int which) const;
    void SetLightmapST(const Vector4f& scaleOffset, int which);
    // The dynamic one includes m_DynamicUVST.
    Vector4f GetLightmapST(int which) const;
    // After an additive load: a set baked index moves by the offset.
    void OffsetLightmapIndex(int offset);
    void ResetLightmaps();

    AABB GetWorldBounds() const;
    Mesh* GetGIProxyMesh();
    SplatMaterials* GetSplatMaterials() const { return m_SplatMaterials; }

    // Left (-X), right (+X), bottom (-Z), top (+Z).
    enum NeighborSide
    {
        kLeft = 0,
        kRight,
        kBottom,
        kTop,
        kNeighborCount
    };
    void SetNeighbors(Terrain* left, Terrain* right, Terrain* bottom, Terrain* top);
    Terrain* GetNeighbor(NeighborSide side) const;

    // The cached world position: changed when the manager finds it moved.
    bool UpdateCachedPosition();

    bool DrawsTrees() const { return m_DrawTreesAndFoliage && m_TreeDistance > 0.001f; }

    float m_TreeDistance;
    float m_TreeBillboardDistance;
    float m_TreeCrossFadeLength;
    int32_t m_TreeMaximumFullLODCount;
    float m_DetailObjectDistance;
    float m_DetailObjectDensity;
    float m_HeightmapPixelError;
    float m_SplatMapDistance;
    int32_t m_HeightmapMaximumLOD;
    bool m_CastShadows;
    bool m_DrawHeightmap;
    bool m_DrawTreesAndFoliage;
    int32_t m_ReflectionProbeUsage;
    int32_t m_MaterialType;
    ColorRGBA32 m_LegacySpecular;
    float m_LegacyShininess;
    bool m_BakeLightProbesForTrees;
    Vector4f m_DynamicUVST;
    Vector4f m_ChunkDynamicUVST;

protected:
    ~Terrain() override;

private:
    void SetDefaults();
    void PushLightmapIndices();
    void PushLightmapST();
    void DestroyRenderers(Renderers& set);
    void DestroyGIProxyMesh();

    PPtr<TerrainData> m_TerrainData;
    PPtr<Material> m_MaterialTemplate;
    uint16_t m_LightmapIndex;
    uint16_t m_LightmapIndexDynamic;
    Vector4f m_LightmapTilingOffset;
    Vector4f m_LightmapTilingOffsetDynamic;

    bool m_Registered = false;
    bool m_HasCachedPosition = false;
    Vector3f m_CachedPosition{0.0f, 0.0f, 0.0f};
    SplatMaterials* m_SplatMaterials = nullptr;
    Mesh* m_GIProxyMesh = nullptr;
    int32_t m_Neighbors[kNeighborCount] = {};
    uint32_t m_PendingChanges = 0;
    dynamic_array<Renderers> m_Renderers;
};
