/*
 * Keeps the list of registered terrains, draws them for the current camera, and answers questions
 * about height, bounds and lightmaps for callers that hold a plain Object. CullAllTerrains picks
 * the terrains in the layer mask, computes their patch levels, links neighbouring patch renderers
 * and then draws. For trees, CollectTreeRenderers sizes a flag array that OnCameraCulled later
 * passes on with the visible nodes, so the collecting has to come before that cull. ModuleStartup
 * makes the instance that OnCameraCulled reaches through s_Manager.
 */
#include "Runtime/Terrain/TerrainManager.h"

#include <algorithm>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/GISceneMapping.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/ITerrainPhysics.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/ModuleRegistration.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/TerrainTreeRenderer.h"

namespace
{
// Set by ModuleStartup and null again after ModuleShutdown. The static cull callback has no other
// way to the instance.
TerrainManager* s_Manager = nullptr;

// Compares the exact class ID, which makes the static cast valid; an object of another class gives
// null.
const Terrain* AsTerrain(const Object& object)
{
    return object.GetClassID() == ClassID(Terrain) ? static_cast<const Terrain*>(&object) : nullptr;
}
Terrain* AsTerrain(Object& object)
{
    return const_cast<Terrain*>(AsTerrain(static_cast<const Object&>(object)));
}

// Tests the bit of the terrain's layer: layer 8 passes a mask of 0x100 and fails one of 0x0FF.
// Without a game object the terrain counts as layer 0. The "& 31" keeps the shift inside the 32
// bits of the mask.
bool InMask(const Terrain& terrain, uint32_t mask)
{
    const GameObject* gameObject = terrain.GetGameObjectPtr();
    const uint32_t layer = gameObject != nullptr ? gameObject->GetLayer() : 0;
    return (mask & (1u << (layer & 31))) != 0;
}

int LayerOf(const Terrain& terrain)
{
    const GameObject* gameObject = terrain.GetGameObjectPtr();
    return gameObject != nullptr ? int(gameObject->GetLayer()) : 0;
}

// The neighbour's patch renderer for the current camera, when it draws its heightmap.
TerrainRenderer* NeighborRenderer(const Terrain& terrain, Terrain::NeighborSide side)
{
    Terrain* neighbor = terrain.GetNeighbor(side);
    if (neighbor == nullptr || !neighbor->m_DrawHeightmap)
        return nullptr;
    // Uses the lookup that never makes a set, so asking about a neighbour does not create
    // renderers for it.
    return neighbor->FindPatchRendererForCurrentCamera();
}

// The enabled directional lights (the registry holds only enabled ones)
// that light the layer, in registry order.
std::vector<Light*> DirectionalLights(int layer)
{
    const LightRegistry* registry = GetLightRegistryPtr();
    return registry != nullptr ? registry->GetLights(kLightDirectional, layer)
                               : std::vector<Light*>();
}

// Where the tree probes start and how many there are; {-1, 0} stands for none.
struct TreeProbeRange
{
    int base;
    int count;
};

// The terrain's baked tree probes: the probe set stored for its GI entry's hash.
TreeProbeRange TreeLightProbeRange(const Terrain& terrain)
{
    if (!terrain.m_BakeLightProbesForTrees || terrain.GetTerrainData().Deref() == nullptr)
        return {-1, 0};
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    const LightProbes* probes = settings != nullptr ? settings->GetLightProbes() : nullptr;
    if (probes == nullptr)
        return {-1, 0};
    const Hash128 hash =
        settings->GetGISceneMapping().GetEntryHashOfObject(terrain.GetInstanceID());
    // Two 32-bit values packed in one: the low half is the base, the high half the count.
    // 0x0000000C00000028 gives base 40 and count 12. Going through int32_t turns a low half of
    // 0xFFFFFFFF into -1.
    const uint64_t range = probes->FindProbeSetIndexByHash(hash);
    return {int(int32_t(uint32_t(range))), int(int32_t(uint32_t(range >> 32)))};
}

// A static object, so the module's two functions are registered during static initialisation,
// before ModuleStartup can be called.
ModuleRegistration s_TerrainModule(kModuleTerrain, &TerrainManager::ModuleStartup,
                                   &TerrainManager::ModuleShutdown);
}  // namespace

// The cull callback lives as long as the instance, while the scene load callback is tied to the
// module's startup and shutdown.
TerrainManager::TerrainManager()
    : m_VisitedFlags(kMemRenderer), m_Visible(kMemRenderer), m_Terrains(kMemRenderer)
{
    GetGlobalCallbacks().didCull.Register(&TerrainManager::OnCameraCulled);
}

TerrainManager::~TerrainManager()
{
    GetGlobalCallbacks().didCull.Unregister(&TerrainManager::OnCameraCulled);
}

void TerrainManager::ModuleStartup()
{
    GetGlobalCallbacks().didAwakeLoadedObjects.Register(&TerrainManager::OnScenesLoaded);
    s_Manager = TAVIX_NEW(TerrainManager, kMemTerrain)();
    SetITerrainManager(s_Manager);
}

void TerrainManager::ModuleShutdown()
{
    GetGlobalCallbacks().didAwakeLoadedObjects.Unregister(&TerrainManager::OnScenesLoaded);
    // The interface is cleared before the instance is deleted, so nobody can fetch a dangling
    // manager through it.
    SetITerrainManager(nullptr);
    if (s_Manager != nullptr)
        TAVIX_DELETE(s_Manager, kMemTerrain);
    s_Manager = nullptr;
}

// Shifts the baked lightmap indices of newly loaded terrains past the lightmaps already in use.
// With 3 lightmaps in the current settings, a loaded terrain with index 1 ends up with 4. Load
// modes other than 1 and 5 leave the indices alone.
void TerrainManager::OnScenesLoaded(const char*, AwakeFromLoadQueue& queue, int loadMode)
{
    if (loadMode != 1 && loadMode != 5)
        return;
    const LightmapSettings* loaded = nullptr;
    // Both loops stop at the first LightmapSettings in the queue, through the test on loaded in
    // their conditions.
    for (int bucket = 0; bucket < AwakeFromLoadQueue::kBucketCount && loaded == nullptr; ++bucket)
        for (size_t i = 0; i < queue.GetBucketSize(bucket) && loaded == nullptr; ++i)
        {
            const Object* object = Object::IDToPointer(queue.GetInstanceIDInBucket(bucket, i));
            if (object != nullptr && object->GetClassID() == ClassID(LightmapSettings))
                loaded = static_cast<const LightmapSettings*>(object);
        }
    // If the load brought no lightmaps, there is nothing for the terrains' indices to be moved to.
    if (loaded == nullptr || loaded->m_Lightmaps.empty())
        return;
    const LightmapSettings* current = GetLightmapSettingsPtr();
    const int offset = current != nullptr ? int(current->m_Lightmaps.size()) : 0;
    if (offset == 0)
        return;
    for (int bucket = 0; bucket < AwakeFromLoadQueue::kBucketCount; ++bucket)
        for (size_t i = 0; i < queue.GetBucketSize(bucket); ++i)
        {
            Object* object = Object::IDToPointer(queue.GetInstanceIDInBucket(bucket, i));
            if (Terrain* terrain = object != nullptr ? AsTerrain(*object) : nullptr)
                terrain->OffsetLightmapIndex(offset);
        }
}

void* TerrainManager::GetHeightField(Heightmap& heightmap)
{
    return heightmap.GetHeightField();
}

Vector3f TerrainManager::GetHeightmapSize(const Heightmap& heightmap)
{
    return heightmap.GetSize();
}

// Turns a world point into 0..1 coordinates on the terrain and samples there. With the terrain at
// x = 100 and 200 wide, x = 150 gives u = 0.25. Outside the terrain it returns false and leaves
// height untouched. The rotation of the terrain plays no part.
bool TerrainManager::GetInterpolatedHeight(const Object* terrainData, const Vector3f& position,
                                           const Vector3f& point, float& height)
{
    if (terrainData == nullptr || terrainData->GetClassID() != ClassID(TerrainData))
        return false;
    const Heightmap& heightmap = static_cast<const TerrainData*>(terrainData)->GetHeightmap();
    const Vector3f size = heightmap.GetSize();
    const float u = (point.x - position.x) / size.x;
    const float v = (point.z - position.z) / size.z;
    // Written as a negated "inside" test so that NaN, as from 0 / 0 with a zero size, is rejected
    // too.
    if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f))
        return false;
    height = position.y + heightmap.GetInterpolatedHeight(u, v);
    return true;
}

void TerrainManager::CullAllTerrains(uint32_t cullingMask)
{
    Camera* camera = GetRenderRegistry().GetCurrentCamera();
    // Cleared before the camera check, so a call without a camera leaves no terrains from the
    // previous pass.
    m_Visible.clear();
    if (camera == nullptr)
        return;

    // Every terrain's levels first, so that the neighbour fix-up sees them all.
    for (Terrain* terrain : m_Terrains)
    {
        if (!InMask(*terrain, cullingMask))
            continue;
        m_Visible.push_back(terrain);
        // A terrain that moved loses the renderer sets of all its cameras; the current camera's
        // set is made anew a few lines below, the others when their cameras next ask.
        if (terrain->UpdateCachedPosition())
            terrain->DestroyAllRenderers();
        terrain->CollectUnusedRenderers();
        // Pending changes are applied before the set is fetched and its levels computed, so both
        // work from current data.
        terrain->FlushDirty();
        Terrain::Renderers* set = terrain->GetRenderersForCurrentCamera();
        // The terrain stays in m_Visible even without a set, so the later loops check for null
        // again.
        if (set == nullptr)
            continue;
        if (TerrainData* data = terrain->GetTerrainData().Deref())
            data->GetSplatDatabase().UpdateBaseMapIfDirty();
        if (terrain->m_DrawHeightmap)
            set->patches->ComputeLOD(*camera, terrain->m_HeightmapMaximumLOD,
                                     terrain->m_HeightmapPixelError, terrain->m_SplatMapDistance);
    }
    // The arguments go left, top, right, bottom, which is not the order of the NeighborSide enum.
    // A null stands for a side without a neighbour that draws its heightmap for this camera.
    for (Terrain* terrain : m_Visible)
        if (TerrainRenderer* patches =
                terrain->m_DrawHeightmap ? terrain->FindPatchRendererForCurrentCamera() : nullptr)
            patches->SetNeighbors(NeighborRenderer(*terrain, Terrain::kLeft),
                                  NeighborRenderer(*terrain, Terrain::kTop),
                                  NeighborRenderer(*terrain, Terrain::kRight),
                                  NeighborRenderer(*terrain, Terrain::kBottom));
    // A loop of its own, because the links of the visible terrains should all be in place before
    // the first one adjusts its levels.
    for (Terrain* terrain : m_Visible)
        if (TerrainRenderer* patches =
                terrain->m_DrawHeightmap ? terrain->FindPatchRendererForCurrentCamera() : nullptr)
            patches->EnforceNeighborLevels();

    // One temporary array serves all terrains, which is why it is cleared before each use.
    dynamic_array<Material*> passes(kMemTempAlloc);
    for (Terrain* terrain : m_Visible)
    {
        Terrain::Renderers* set = terrain->GetRenderersForCurrentCamera();
        if (set == nullptr)
            continue;
        const int layer = LayerOf(*terrain);
        if (terrain->m_DrawHeightmap)
        {
            passes.clear();
            Material* baseMap = nullptr;
            if (const SplatMaterials* materials = terrain->GetSplatMaterials())
            {
                materials->GetPassMaterials(passes);
                baseMap = materials->GetBaseMapMaterial();
            }
            // The anchor transform is looked up only when reflection probes are used; otherwise
            // Render gets null.
            Transform* anchor = terrain->m_ReflectionProbeUsage > 0
                                    ? terrain->GetGameObject().GetTransform()
                                    : nullptr;
            // The pass count is capped at kMaxPasses. baseMap and the passes stay empty for a
            // terrain without splat materials.
            set->patches->Render(*camera, layer, terrain->m_CastShadows,
                                 terrain->m_ReflectionProbeUsage, anchor, passes.data(),
                                 int(std::min<size_t>(passes.size(), SplatMaterials::kMaxPasses)),
                                 baseMap);
        }
        // Details have their own distance test with the same 0.001 threshold as DrawsTrees, so
        // either can be switched off by distance while the other is still drawn.
        if (terrain->m_DrawTreesAndFoliage && terrain->m_DetailObjectDistance > 0.001f)
            set->details->Render(*camera, layer, true, terrain->m_DetailObjectDistance,
                                 terrain->m_DetailObjectDensity);
        if (terrain->DrawsTrees())
        {
            const TreeProbeRange probes = TreeLightProbeRange(*terrain);
            // Set on each pass, {-1, 0} included, so a range from an earlier frame does not linger
            // when the probes are gone.
            set->trees->SetLightProbeRange(probes.base, probes.count);
            set->trees->Render(*camera, DirectionalLights(layer),
                               terrain->m_TreeMaximumFullLODCount, layer, terrain->m_TreeDistance,
                               terrain->m_TreeBillboardDistance, terrain->m_TreeCrossFadeLength);
        }
    }
}

// Walks all registered terrains, not m_Visible, so it does not depend on the mask of the last
// CullAllTerrains. Terrains without a set for the current camera add nothing.
void TerrainManager::CollectTreeRenderers(dynamic_array<SceneNode>& entries,
                                          dynamic_array<AABB>& bounds)
{
    for (Terrain* terrain : m_Terrains)
    {
        if (!terrain->DrawsTrees())
            continue;
        if (Terrain::Renderers* set = terrain->GetRenderersForCurrentCamera())
            set->trees->CollectRenderers(entries, bounds);
    }
    // One flag for each entry, counting those the caller already had in the list. Resizing sets up
    // only the added elements, so the fill is needed to clear flags kept from an earlier call.
    m_VisitedFlags.resize_initialized(entries.size(), 0);
    std::fill(m_VisitedFlags.begin(), m_VisitedFlags.end(), uint8_t(0));
}

// Fills a table indexed by manager ID. With one slot in it and ID 3 to store, it grows to four and
// the gaps hold null, so readers must expect null slots. A null camera takes the sets of all
// cameras.
void TerrainManager::AddTreeLODData(const Camera* camera, dynamic_array<LODGroupManager*>& managers)
{
    for (Terrain* terrain : m_Terrains)
    {
        if (!terrain->DrawsTrees())
            continue;
        for (const Terrain::Renderers& set : terrain->GetRendererSets())
        {
            if (set.trees == nullptr || (camera != nullptr && set.camera != camera))
                continue;
            LODGroupManager& manager = set.trees->GetLODGroupManager();
            const size_t id = size_t(manager.GetManagerID());
            if (managers.size() <= id)
                managers.resize_initialized(id + 1, nullptr);
            managers[id] = &manager;
        }
    }
}

void TerrainManager::OnCameraCulled(CullResults& results, const CullingParameters&)
{
    if (s_Manager == nullptr)
        return;
    const CullingNodeList& trees = results.sources[kCullTerrainTrees];
    const CullingOutput& visible = results.outputs[kCullTerrainTrees];
    // Only the cull whose tree list the flags were sized for.
    if (trees.count == 0 || size_t(trees.count) != s_Manager->m_VisitedFlags.size())
        return;
    // The flags are indexed like the tree nodes, one byte each, so the count check above also
    // keeps these accesses within the array.
    TerrainTreeRenderer::UpdateVisibleWind(visible.visible, visible.visibleCount, trees.nodes,
                                           s_Manager->m_VisitedFlags.data());
}

// Persistent terrains are passed over and keep their lightmap settings.
void TerrainManager::ResetAllLightmaps()
{
    for (Terrain* terrain : m_Terrains)
        if (!terrain->IsPersistent())
            terrain->ResetLightmaps();
}

// A terrain that is already listed is not added again, so RemoveTerrain needs to erase only one
// entry.
void TerrainManager::AddTerrain(Terrain& terrain)
{
    if (std::find(m_Terrains.begin(), m_Terrains.end(), &terrain) == m_Terrains.end())
        m_Terrains.push_back(&terrain);
}

void TerrainManager::RemoveTerrain(Terrain& terrain)
{
    auto at = std::find(m_Terrains.begin(), m_Terrains.end(), &terrain);
    if (at != m_Terrains.end())
        m_Terrains.erase(at);
    // m_Visible holds plain pointers from the last camera pass, so a removed terrain must leave it
    // as well or its pointer could dangle.
    auto visible = std::find(m_Visible.begin(), m_Visible.end(), &terrain);
    if (visible != m_Visible.end())
        m_Visible.erase(visible);
}

// The terrain registered longest. Removal keeps the order of the rest, so when it leaves, the next
// in line takes its place.
Terrain* TerrainManager::GetActiveTerrain()
{
    return m_Terrains.empty() ? nullptr : m_Terrains[0];
}

// Only the buffers of the patch renderers are unloaded; the renderer sets themselves stay with
// their terrains.
void TerrainManager::UnloadTerrainsFromGfxDevice()
{
    for (Terrain* terrain : m_Terrains)
        for (const Terrain::Renderers& set : terrain->GetRendererSets())
            set.patches->UnloadBuffers();
}

Material* TerrainManager::GetSplatBaseMapMaterial(const Object& object)
{
    const Terrain* terrain = AsTerrain(object);
    const SplatMaterials* materials = terrain != nullptr ? terrain->GetSplatMaterials() : nullptr;
    return materials != nullptr ? materials->GetBaseMapMaterial() : nullptr;
}

AABB TerrainManager::GetTerrainBoundsForGI(const Object& object)
{
    // Objects that are not terrains get the interface's default answer.
    const Terrain* terrain = AsTerrain(object);
    return terrain != nullptr ? terrain->GetWorldBounds()
                              : ITerrainManager::GetTerrainBoundsForGI(object);
}

AABB TerrainManager::GetTerrainBoundsForProbes(const Object& object)
{
    return GetTerrainBoundsForGI(object);
}

Mesh* TerrainManager::GetGIProxyMesh(const Object& object)
{
    // The cast is needed because Terrain::GetGIProxyMesh is not a const method, while the
    // interface passes a const object.
    Terrain* terrain = const_cast<Terrain*>(AsTerrain(object));
    return terrain != nullptr ? terrain->GetGIProxyMesh() : nullptr;
}

Vector4f TerrainManager::GetChunkDynamicUVST(const Object& object)
{
    const Terrain* terrain = AsTerrain(object);
    return terrain != nullptr ? terrain->m_ChunkDynamicUVST
                              : ITerrainManager::GetChunkDynamicUVST(object);
}

// Makes a game object with a transform and a terrain, assigns the data, and then asks the physics
// module for a collider. Without that module the second part of the result is null and the terrain
// is still created.
std::pair<GameObject*, Component*> TerrainManager::CreateTerrainGameObject(TerrainData* terrainData)
{
    static const char* const kComponents[] = {"Transform", "Terrain"};
    GameObject& gameObject = CreateGameObjectWithComponents("Terrain", kComponents, 2);
    if (Terrain* terrain =
            static_cast<Terrain*>(gameObject.QueryComponentExactClass(ClassID(Terrain))))
        terrain->SetTerrainData(PPtr<TerrainData>(terrainData));
    Component* collider = nullptr;
    if (ITerrainPhysics* physics = GetITerrainPhysics())
        collider = physics->CreateTerrainCollider(gameObject, terrainData);
    return {&gameObject, collider};
}

// Registers terrains again when their data no longer lists their game object as a user. AddTerrain
// appends, so a terrain put back this way moves to the end of the list, which can change what
// GetActiveTerrain returns.
void TerrainManager::ReconnectTerrains()
{
    // Re-registering edits the list: walk a copy.
    dynamic_array<Terrain*> terrains(kMemTempAlloc);
    terrains.assign(m_Terrains.begin(), m_Terrains.end());
    for (Terrain* terrain : terrains)
    {
        TerrainData* data = terrain->GetTerrainData().Deref();
        // Terrains whose data does not resolve are left registered as they are, as there is no
        // list of users to check.
        if (data != nullptr && !data->HasUser(terrain->GetGameObjectPtr()))
        {
            terrain->RemoveFromManager();
            terrain->AddToManager();
        }
    }
}
