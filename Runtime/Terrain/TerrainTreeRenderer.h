#pragma once
// TerrainTreeRenderer: one terrain's trees for one camera. Mesh trees are
// chosen per pass: a mesh within the billboard distance (squashed towards the
// camera over the cross-fade band), a camera-facing billboard from the tree
// imposter beyond it up to the tree distance, or nothing. Their instances are
// split by vertical planes into leaves of at most 500; a leaf entirely beyond
// the fade end is drawn whole as one billboard mesh, back to front. LOD trees
// get a renderer per mesh renderer of their levels (and their billboard),
// chosen by the engine's LOD selection through a LOD group manager of the
// tree renderer's own, with tree wind per instance. All the instance
// renderers live in the renderer's own block allocator and reach the camera
// through CollectRenderers. Main thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <vector>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Graphics/SpeedTreeWindManager.h"
#include "Runtime/Shaders/PropertyBlock.h"

class BillboardTreeInstanceRenderer;
class Camera;
class Light;
class LegacyTreeInstanceRenderer;
class SpeedTreeWindAsset;
class TreeIntermediateRenderer;
class Material;
class Mesh;
class TreeDatabase;
class TreeImposter;
struct Plane;

// A node of the partition of mesh-tree instances by vertical planes.
struct TreeBspNode
{
    explicit TreeBspNode(const TreeDatabase& trees) : database(&trees) {}
    ~TreeBspNode();
    TreeBspNode(const TreeBspNode&) = delete;
    TreeBspNode& operator=(const TreeBspNode&) = delete;

    bool IsLeaf() const { return left == nullptr; }

    const TreeDatabase* database;
    dynamic_array<size_t> instances{kMemTerrain};  // empty in an inner node
    // A leaf's trees as the walk reads them, in the order of instances: the
    // world position across and the instance, and the unturned world box.
    struct WalkTree
    {
        float x, z;
        uint32_t instance;
    };
    dynamic_array<WalkTree> walkTrees{kMemTerrain};
    dynamic_array<AABB> boxes{kMemTerrain};
    Vector3f boundsMin{kInfinity, kInfinity, kInfinity};
    Vector3f boundsMax{-kInfinity, -kInfinity, -kInfinity};
    Mesh* billboardMesh = nullptr;  // owned
    int32_t sortedDirection = 0;    // of the mesh's triangle order; -1 after a rebuild
    int32_t direction = 0;          // of the current pass, 0..8
    // 0 absent, 1 in use in this pass, -1 stale (in use last pass, not seen yet).
    int32_t meshState = 0;
    Vector3f splitNormal{1.0f, 0.0f, 0.0f};
    float splitDistance = 0.0f;   // positive side: normal . q + distance > 0
    TreeBspNode* left = nullptr;  // the positive side
    TreeBspNode* right = nullptr;

    static constexpr float kInfinity = 3.402823466e+38f;
};

// What a LOD tree prototype's instances are made from: its mesh renderers
// (by instance ID) with their local matrices and the levels listing them,
// the tree wind asset of its first tree and the LOD group's world scale.
struct TreeLODPrototypeInfo
{
    struct MeshRendererRecord
    {
        int renderer;
        Matrix4x4f localMatrix;
        int lodMask;  // bit j: listed in level j
    };
    std::vector<MeshRendererRecord> renderers;
    int windAssetRef = 0;
    SpeedTreeWindAsset* windAsset = nullptr;
    Vector3f scale{1.0f, 1.0f, 1.0f};
};

// The tree wind of one LOD tree instance whose prototype has a wind asset.
struct TreeWindRecord
{
    enum : uint16_t
    {
        kUpdatedThisFrame = 1,
        kWindPresent = 2,
    };
    uint16_t flags = 0;
    uint16_t prototypeIndex = 0;
    AABB bounds;  // world
    SpeedTreeWindAsset* windAsset = nullptr;
    SpeedTreeLocalWind* localWindSlot = nullptr;  // the wind manager's
    WindSample localWind;
    PropertyBlock meshProperties;
    PropertyBlock billboardProperties;
};

// A billboard asset the batcher holds a reference on for this renderer.
struct TreeBillboardAssetUse
{
    int billboardAsset = 0;
    int batchMaterial = 0;  // instance IDs; 0 while the batcher has none
    int batchMesh = 0;
    std::vector<int> entries;  // into the LOD entries
};

// A tree the walk chose, with its squared horizontal distance from the camera.
struct TreeListEntry
{
    uint32_t instance;
    float distanceSq;
};

// Blocks of at least 8192 bytes from which the instance renderers are placed;
// their memory goes back with the blocks, never one by one.
class TreeRendererAllocator
{
public:
    enum
    {
        kBlockSize = 8192
    };
    TreeRendererAllocator() = default;
    ~TreeRendererAllocator() { Clear(); }
    TreeRendererAllocator(const TreeRendererAllocator&) = delete;
    TreeRendererAllocator& operator=(const TreeRendererAllocator&) = delete;

    void* Allocate(size_t size, size_t alignment);
    // Frees every block.
    void Clear();
    // Frees every block but the first and rewinds it.
    void Reset();
    size_t GetBlockCount() const { return m_Blocks.size(); }

private:
    struct Block
    {
        char* start;
        size_t position;
        size_t capacity;
    };
    std::vector<Block> m_Blocks;
};

class TerrainTreeRenderer
{
public:
    // The view directions of a camera around a leaf (column + 3 × row).
    static const Vector3f kViewDirections[9];
    static constexpr int kLeafLimit = 500;
    // 16-bit indices: an individual billboard mesh holds at most this many trees.
    static constexpr size_t kMaximumBillboardsPerMesh = 16384;

    TerrainTreeRenderer(TreeDatabase& database, const Vector3f& terrainPosition);
    ~TerrainTreeRenderer();
    TerrainTreeRenderer(const TerrainTreeRenderer&) = delete;
    TerrainTreeRenderer& operator=(const TerrainTreeRenderer&) = delete;

    // The trees changed: the partition is built again now, the instance
    // renderers at the next pass.
    void InvalidateTrees();
    void SetLightProbeRange(int base, int count);
    // The pass for one camera; the lights are the directional lights that
    // light the terrain's layer, in registry order.
    void Render(Camera& camera, const std::vector<Light*>& lights, int maximumFullLODCount,
                int layer, float treeDistance, float billboardDistance, float crossFadeLength);
    // Empties the mesh list and the visible billboard leaves before a walk.
    void ResetPassLists()
    {
        m_VisibleBillboardNodes.clear();
        m_MeshList.clear();
    }
    // Appends this pass's renderers to a camera's culling lists.
    void CollectRenderers(dynamic_array<SceneNode>& entries, dynamic_array<AABB>& bounds);
    // The wind of each visible tree renderer, once per collection (doneFlags:
    // one byte per entry, zeroed at each collection).
    static void UpdateVisibleWind(const int* visible, int count, const SceneNode* entries,
                                  uint8_t* doneFlags);
    LODGroupManager& GetLODGroupManager() { return m_LODGroupManager; }

    // The partition of the database's mesh-tree instances; null without any.
    static TreeBspNode* BuildTreeBsp(const TreeDatabase& database, const Vector3f& terrainPosition,
                                     const Vector3f& terrainSize, int leafLimit);
    // The per-pass walk: back to front, appends to the renderer's mesh list
    // and visible billboard leaves and to billboards. The distances go with
    // the listed trees; the pass stores them in the instances.
    static void WalkTreeBsp(TerrainTreeRenderer& renderer, TreeBspNode* node,
                            const Plane* frustumPlanes, dynamic_array<TreeListEntry>& billboards,
                            const Vector3f& cameraPosition, float fadeEndSq, float treeDistanceSq);
    // Four corners a tree (position, colour, imposter coordinates and offsets);
    // the triangles too when withIndices is set.
    static void FillBillboardMesh(TerrainTreeRenderer& renderer, Mesh& mesh,
                                  const size_t* instances, size_t count, bool withIndices);
    static void SetBillboardCameraValues(TerrainTreeRenderer& renderer, const Camera& camera,
                                         float treeDistanceSq);
    static void DrawBillboardMesh(TerrainTreeRenderer& renderer, Mesh& mesh, Material* material,
                                  int layer, Camera& camera);
    // The view direction of a camera at position relative to the box.
    static int ViewDirection(const Vector3f& position, const Vector3f& boxMin,
                             const Vector3f& boxMax);

    const TreeDatabase* GetDatabase() const { return m_Database; }
    // The terrain's layer in the last pass (-1 before the first).
    int GetLayer() const { return m_Layer; }
    TreeBspNode* GetBspRoot() const { return m_BspRoot; }
    TreeImposter* GetImposter() const { return m_Imposter; }
    Material* GetBillboardMaterial() const { return m_BillboardMaterial; }
    const PropertyBlock& GetBillboardProperties() const { return m_BillboardProperties; }
    const dynamic_array<TreeListEntry>& GetMeshList() const { return m_MeshList; }
    const dynamic_array<TreeBspNode*>& GetVisibleBillboardNodes() const
    {
        return m_VisibleBillboardNodes;
    }
    // The individual billboard meshes of the last pass (far to near).
    const dynamic_array<Mesh*>& GetSingleBillboardMeshes() const { return m_SingleBillboardMeshes; }
    const Vector3f& GetTerrainSize() const { return m_TerrainSize; }
    const Vector3f& GetTerrainPosition() const { return m_TerrainPosition; }
    // The instance's mesh-tree renderer, or null.
    LegacyTreeInstanceRenderer* GetMeshTreeRenderer(size_t instance) const;
    // The LOD tree renderers and their entries (mask, group, disabled).
    const dynamic_array<SceneNode>& GetLODEntries() const { return m_LODEntries; }
    bool IsLODEntryDisabled(size_t entry) const { return m_LODDisabled[entry] != 0; }
    // The instance's first LOD entry, or -1.
    int GetFirstLODEntry(size_t instance) const;
    const std::vector<TreeLODPrototypeInfo>& GetLODPrototypeInfo() const
    {
        return m_LODPrototypeInfo;
    }
    const std::deque<TreeWindRecord>& GetWindRecords() const { return m_WindRecords; }
    const std::list<TreeBillboardAssetUse>& GetBillboardAssetUses() const
    {
        return m_BillboardAssetUses;
    }
    bool IsRebuildRequested() const { return m_RebuildRequested; }
    const TreeRendererAllocator& GetAllocator() const { return m_Allocator; }
    // The distances of the last pass.
    float GetLastFadeEnd() const { return m_LastFadeEnd; }
    float GetLastCrossFade() const { return m_LastCrossFade; }
    float GetLastTreeDistance() const { return m_LastTreeDistance; }

    Vector3f WorldPosition(size_t instance) const;

private:
    void CreateRenderers();
    void ClearRenderers();
    void CreateMeshTreeRenderer(size_t instance);
    void BuildLODPrototypeInfo();
    void RegisterBillboardAssets();
    void CreateLODTreeRenderers(size_t instance);
    void RefreshWindAssets();
    void UpdateLODPart(int layer);
    void ApplyLightProbeRule(TreeIntermediateRenderer& renderer) const;
    // The record's wind of this frame: the block to draw with (null: none),
    // the first wind value and whether there is wind.
    const PropertyBlock* UpdateWindRecord(int index, bool forBillboard, float& windValue,
                                          bool& present);
    void UpdateRendererWind(TreeIntermediateRenderer& renderer);
    template <class T>
    T* Place()
    {
        return static_cast<T*>(m_Allocator.Allocate(sizeof(T), alignof(T)));
    }
    // The billboard material's main texture: the imposter's current one.
    void BindImposterTexture();
    void DropBillboardMeshes();
    void SetUpMeshTree(size_t instance, float fadeEnd, float crossFade,
                       const Vector3f& squashNormal, bool billboards);
    void DrawSingleBillboards(const dynamic_array<size_t>& billboards, Camera& camera);

    TreeDatabase* m_Database = nullptr;
    Material* m_BillboardMaterial = nullptr;
    PropertyBlock m_BillboardProperties;
    Vector3f m_TerrainSize{0.0f, 0.0f, 0.0f};
    int m_Layer = -1;
    Vector3f m_TerrainPosition{0.0f, 0.0f, 0.0f};
    TreeBspNode* m_BspRoot = nullptr;
    dynamic_array<Mesh*> m_SingleBillboardMeshes{kMemTerrain};
    dynamic_array<TreeListEntry> m_MeshList{kMemTerrain};
    dynamic_array<TreeBspNode*> m_VisibleBillboardNodes{kMemTerrain};
    TreeImposter* m_Imposter = nullptr;
    int m_ColorSpace = 0;
    TreeRendererAllocator m_Allocator;
    bool m_RebuildRequested = false;
    dynamic_array<int32_t> m_RendererIndex{kMemTerrain};
    dynamic_array<SceneNode> m_MeshTreeEntries{kMemTerrain};
    dynamic_array<AABB> m_MeshTreeBounds{kMemTerrain};
    dynamic_array<uint8_t> m_MeshTreeDisabled{kMemTerrain};
    int m_LightProbeBase = -1;
    int m_LightProbeCount = 0;
    LODGroupManager m_LODGroupManager;
    std::vector<TreeLODPrototypeInfo> m_LODPrototypeInfo;
    std::deque<TreeWindRecord>
        m_WindRecords;  // at fixed addresses: renderers draw with their blocks
    dynamic_array<SceneNode> m_LODEntries{kMemTerrain};
    dynamic_array<AABB> m_LODBounds{kMemTerrain};
    dynamic_array<uint8_t> m_LODDisabled{kMemTerrain};
    std::list<TreeBillboardAssetUse> m_BillboardAssetUses;
    float m_LastFadeEnd = 0.0f;
    float m_LastCrossFade = 0.0f;
    float m_LastTreeDistance = 0.0f;
};
