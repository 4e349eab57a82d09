/*
 * Runs the terrain component: its serialised settings, its ground materials and one set of patch,
 * tree and detail renderers per camera. Between AddToManager and RemoveFromManager it is a
 * registered user of its terrain data and owns the splat materials. A camera's set is built the
 * first time it is asked for, and destroyed once it has gone unused for long enough or the data is
 * replaced or going away. Most change notices only collect in m_PendingChanges until FlushDirty
 * applies them to the sets. Lightmap settings live in the component and are pushed to every set
 * when they change or a set is added.
 */
#include "Runtime/Terrain/Terrain.h"

#include <type_traits>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Math/TransferColor32.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ITerrainManager.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/TerrainTreeRenderer.h"

TAVIX_IMPLEMENT_CLASS(Terrain);

namespace
{
// Stored in the 16-bit index fields to mean no lightmap; GetLightmapIndex reports it as -1.
constexpr uint16_t kNoLightmap = 0xFFFF;
// Scale in x and y, offset in z and w: scale 1 and offset 0 leave coordinates as they are.
const Vector4f kIdentityST(1.0f, 1.0f, 0.0f, 0.0f);

// Frame 0 is reported when there is no time manager.
int32_t CurrentFrame()
{
    const auto* time = static_cast<const TimeManager*>(GetManagerPtrFromContext(kTimeManagerSlot));
    return time != nullptr ? time->GetFrameCount() : 0;
}

// A reference that is read through its setter (the type-tree reader only when
// it was stored) and only reported to the remapper.
template <class TransferFunction, class T, class Setter>
void TransferThroughSetter(TransferFunction& transfer, PPtr<T> value, const char* name, Setter set)
{
    // Works on a copy, so the member still holds the old reference when the setter runs. The
    // setter needs that to see a change and to sign off from the old object.
    transfer.Transfer(value, name);
    if constexpr (TransferFunction::IsReading())
    {
        if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        {
            // A field absent from the stored data leaves the current reference alone.
            if (!transfer.DidReadLastField())
                return;
        }
        set(value);
    }
}
}  // namespace

Terrain::Terrain(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Renderers(kMemTerrain)
{
    SetDefaults();
}

Terrain::~Terrain()
{
    // RemoveFromManager frees these too; this covers an object that still holds them when it is
    // destroyed.
    DestroyAllRenderers();
    if (m_SplatMaterials != nullptr)
        TAVIX_DELETE(m_SplatMaterials, kMemTerrain);
}

void Terrain::Reset()
{
    Super::Reset();
    SetDefaults();
    DestroyGIProxyMesh();
}

// Writes the fields directly, without telling the renderers or materials. The terrain data and
// template references are left as they are.
void Terrain::SetDefaults()
{
    m_TreeDistance = 5000.0f;
    m_TreeBillboardDistance = 50.0f;
    m_TreeCrossFadeLength = 5.0f;
    m_TreeMaximumFullLODCount = 50;
    m_DetailObjectDistance = 80.0f;
    m_DetailObjectDensity = 1.0f;
    m_HeightmapPixelError = 5.0f;
    m_SplatMapDistance = 1000.0f;
    m_HeightmapMaximumLOD = 0;
    m_CastShadows = true;
    m_DrawHeightmap = true;
    m_DrawTreesAndFoliage = true;
    m_ReflectionProbeUsage = 1;
    m_MaterialType = 0;
    m_LegacySpecular = ColorRGBA32(127, 127, 127, 255);
    m_LegacyShininess = 0.078125f;
    m_BakeLightProbesForTrees = true;
    m_DynamicUVST = kIdentityST;
    m_ChunkDynamicUVST = kIdentityST;
    m_LightmapIndex = kNoLightmap;
    m_LightmapIndexDynamic = kNoLightmap;
    m_LightmapTilingOffset = kIdentityST;
    m_LightmapTilingOffsetDynamic = kIdentityST;
    // Instance ID 0 stands for no neighbour.
    for (int32_t& neighbor : m_Neighbors)
        neighbor = 0;
}

template <class TransferFunction>
void Terrain::Transfer(TransferFunction& transfer)
{
    // The order of these calls, with the alignments between them, is the stored layout, so moving
    // one changes what is read from existing data.
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    // Read through the setter, so that a registered terrain moves its user entry, materials and
    // renderers over to the new data.
    TransferThroughSetter(transfer, m_TerrainData, "m_TerrainData",
                          [this](PPtr<TerrainData> value) { SetTerrainData(value); });
    transfer.Transfer(m_TreeDistance, "m_TreeDistance");
    transfer.Transfer(m_TreeBillboardDistance, "m_TreeBillboardDistance");
    transfer.Transfer(m_TreeCrossFadeLength, "m_TreeCrossFadeLength");
    transfer.Transfer(m_TreeMaximumFullLODCount, "m_TreeMaximumFullLODCount");
    transfer.Transfer(m_DetailObjectDistance, "m_DetailObjectDistance");
    transfer.Transfer(m_DetailObjectDensity, "m_DetailObjectDensity");
    transfer.Transfer(m_HeightmapPixelError, "m_HeightmapPixelError");
    transfer.Transfer(m_SplatMapDistance, "m_SplatMapDistance");
    transfer.Transfer(m_HeightmapMaximumLOD, "m_HeightmapMaximumLOD");
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_DrawHeightmap, "m_DrawHeightmap");
    transfer.Transfer(m_DrawTreesAndFoliage, "m_DrawTreesAndFoliage");
    transfer.Align();
    transfer.Transfer(m_ReflectionProbeUsage, "m_ReflectionProbeUsage");
    transfer.Transfer(m_MaterialType, "m_MaterialType");
    TransferColor32(transfer, m_LegacySpecular, "m_LegacySpecular", Color32Field::kTerrainSpecular);
    transfer.Transfer(m_LegacyShininess, "m_LegacyShininess");
    // Has to follow m_MaterialType, because the setter uses the type to decide whether the
    // template is used and which shader names go with it.
    TransferThroughSetter(transfer, m_MaterialTemplate, "m_MaterialTemplate",
                          [this](PPtr<Material> value) { SetMaterialTemplate(value); });
    const auto lightmapFlags = FieldMetaFlags(kFieldNotAnimatable | kFieldHidden);
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", lightmapFlags);
    transfer.Transfer(m_LightmapIndexDynamic, "m_LightmapIndexDynamic", lightmapFlags);
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", lightmapFlags);
    transfer.Transfer(m_LightmapTilingOffsetDynamic, "m_LightmapTilingOffsetDynamic",
                      lightmapFlags);
    transfer.Transfer(m_BakeLightProbesForTrees, "m_BakeLightProbesForTrees");
    transfer.Align();
    transfer.Transfer(m_DynamicUVST, "m_DynamicUVST", lightmapFlags);
    transfer.Transfer(m_ChunkDynamicUVST, "m_ChunkDynamicUVST", lightmapFlags);
}
TAVIX_IMPLEMENT_TRANSFER(Terrain);

void Terrain::CleanupBeforeDestroy()
{
    DestroyGIProxyMesh();
    Super::CleanupBeforeDestroy();
}

void Terrain::AddToManager()
{
    if (ITerrainManager* manager = GetITerrainManager())
        manager->AddTerrain(*this);
    m_Registered = true;
    // Only type 3 passes its template on; the other types get an empty reference and draw with the
    // named shaders.
    if (m_SplatMaterials == nullptr)
        m_SplatMaterials = TAVIX_NEW(SplatMaterials, kMemTerrain)(
            m_TerrainData, m_MaterialType == 3 ? m_MaterialTemplate : PPtr<Material>(),
            SplatMaterials::GetShaderNames(m_MaterialType), m_LegacySpecular, m_LegacyShininess);
    // Paired with the RemoveUser calls in RemoveFromManager and SetTerrainData; each must name the
    // data that was signed on to here.
    if (TerrainData* data = m_TerrainData.Deref())
        data->AddUser(GetGameObjectPtr());
}

void Terrain::RemoveFromManager()
{
    if (ITerrainManager* manager = GetITerrainManager())
        manager->RemoveTerrain(*this);
    // From here on SetTerrainData only stores the reference and drops renderers, leaving the user
    // entries alone.
    m_Registered = false;
    if (TerrainData* data = m_TerrainData.Deref())
        data->RemoveUser(GetGameObjectPtr());
    if (m_SplatMaterials != nullptr)
        TAVIX_DELETE(m_SplatMaterials, kMemTerrain);
    // Cleared so that the next AddToManager builds new materials and the destructor does not
    // delete these again.
    m_SplatMaterials = nullptr;
    DestroyAllRenderers();
}

// User entries exist only while registered, so an unregistered terrain just stores the reference
// and AddToManager signs on later.
void Terrain::SetTerrainData(PPtr<TerrainData> terrainData)
{
    if (terrainData == m_TerrainData)
        return;
    if (m_Registered)
    {
        // The old data must be signed off before the member is overwritten below, as nothing else
        // remembers it.
        if (TerrainData* old = m_TerrainData.Deref())
            old->RemoveUser(GetGameObjectPtr());
        if (TerrainData* data = terrainData.Deref())
            data->AddUser(GetGameObjectPtr());
        if (m_SplatMaterials != nullptr)
            m_SplatMaterials->SetTerrainData(terrainData);
    }
    m_TerrainData = terrainData;
    // The existing sets were built from the old data and its tree database.
    // GetRenderersForCurrentCamera builds new ones on demand.
    DestroyAllRenderers();
}

void Terrain::SetMaterialTemplate(PPtr<Material> material)
{
    if (material == m_MaterialTemplate)
        return;
    m_MaterialTemplate = material;
    // Before registration there are no materials to tell; AddToManager hands over the stored
    // template when it creates them.
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->SetTemplateMaterial(m_MaterialType == 3 ? material : PPtr<Material>(),
                                              SplatMaterials::GetShaderNames(m_MaterialType));
}

Vector3f Terrain::GetPosition() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// Reports whether the terrain has moved since the last call, and true on the first call. Asking
// uses up the answer: a second call without a move in between returns false.
bool Terrain::UpdateCachedPosition()
{
    const Vector3f position = GetPosition();
    if (m_HasCachedPosition && position == m_CachedPosition)
        return false;
    m_HasCachedPosition = true;
    m_CachedPosition = position;
    return true;
}

namespace
{
bool SeesLayer(const Camera& camera, const GameObject* gameObject)
{
    // Without a game object the terrain counts as layer 0. The mask keeps the shift within 32
    // bits; layer 5 tests bit value 32.
    const uint32_t layer = gameObject != nullptr ? gameObject->GetLayer() : 0;
    return (camera.GetCullingMask() & (1u << (layer & 31))) != 0;
}
}  // namespace

// The pointer returned leads into m_Renderers, so it holds only until a set is added or removed.
// Null means there is no current camera, the camera does not draw this layer, or there is no set
// and no data to build one from.
Terrain::Renderers* Terrain::GetRenderersForCurrentCamera()
{
    Camera* camera = GetRenderRegistry().GetCurrentCamera();
    if (camera == nullptr || !SeesLayer(*camera, GetGameObjectPtr()))
        return nullptr;
    const int32_t frame = CurrentFrame();
    for (Renderers& set : m_Renderers)
        if (set.camera == camera)
        {
            // The stamp is what keeps the set from being destroyed by CollectUnusedRenderers.
            set.lastUsedFrame = frame;
            return &set;
        }
    if (m_TerrainData.Deref() == nullptr)
        return nullptr;
    const Vector3f position = GetPosition();
    Renderers set;
    set.camera = camera;
    set.patches = TAVIX_NEW(TerrainRenderer, kMemTerrain)(m_TerrainData, position);
    set.trees = TAVIX_NEW(TerrainTreeRenderer,
                          kMemTerrain)(m_TerrainData.Deref()->GetTreeDatabase(), position);
    set.details = TAVIX_NEW(DetailRenderer, kMemTerrain)(m_TerrainData, position);
    set.lastUsedFrame = frame;
    // The array entry now owns the three renderers; they are freed through DestroyRenderers, not
    // by the entry going away.
    m_Renderers.push_back(set);
    // The pushes walk m_Renderers, so the new set must already be in it. Older sets just receive
    // the same values again.
    PushLightmapIndices();
    PushLightmapST();
    return &m_Renderers.back();
}

// Only looks: it neither builds a set nor renews its stamp, so calling this alone does not keep a
// set alive.
TerrainRenderer* Terrain::FindPatchRendererForCurrentCamera()
{
    Camera* camera = GetRenderRegistry().GetCurrentCamera();
    if (camera == nullptr || !SeesLayer(*camera, GetGameObjectPtr()))
        return nullptr;
    for (Renderers& set : m_Renderers)
        if (set.camera == camera)
            return set.patches;
    return nullptr;
}

void Terrain::CollectUnusedRenderers()
{
    // Ages are taken in unsigned arithmetic, so they stay right if the counter wraps. If the
    // counter goes back, from 10 to 8, the age becomes 4294967294 and the set counts as unused.
    const uint32_t frame = uint32_t(CurrentFrame());
    // Sets still in use are moved down over the destroyed ones, in order. With sets 0, 1 and 2 and
    // only 1 unused, set 2 moves to place 1 and the size becomes 2. As kept never passes i, no
    // unread set is overwritten, and the leftover tail entry is a plain copy whose renderers must
    // not be deleted.
    size_t kept = 0;
    for (size_t i = 0; i < m_Renderers.size(); ++i)
    {
        Renderers& set = m_Renderers[i];
        if (frame - uint32_t(set.lastUsedFrame) > kUnusedFrames)
            DestroyRenderers(set);
        else
            m_Renderers[kept++] = set;
    }
    m_Renderers.resize_uninitialized(kept);
}

void Terrain::DestroyRenderers(Renderers& set)
{
    TAVIX_DELETE(set.patches, kMemTerrain);
    TAVIX_DELETE(set.trees, kMemTerrain);
    TAVIX_DELETE(set.details, kMemTerrain);
    // Leaves no pointers to the freed renderers in the entry.
    set = Renderers();
}

void Terrain::DestroyAllRenderers()
{
    for (Renderers& set : m_Renderers)
        DestroyRenderers(set);
    m_Renderers.clear();
}

void Terrain::FlushDirty()
{
    // With the data gone there is nothing to refresh; the emptied array makes the loop below do
    // nothing.
    if (m_TerrainData.Deref() == nullptr)
        DestroyAllRenderers();
    const uint32_t pending = m_PendingChanges;
    for (Renderers& set : m_Renderers)
    {
        if (pending & TerrainChangedFlags::DelayedHeightmapUpdate)
            set.patches->ReloadPrecomputedError();
        // Trees are refreshed after height changes as well as after changes to the trees
        // themselves.
        if (pending & (TerrainChangedFlags::Heightmap | TerrainChangedFlags::TreeInstances))
            set.trees->InvalidateTrees();
        if (pending & TerrainChangedFlags::Heightmap)
        {
            set.details->ResetPatches();
            set.patches->ReloadAll();
        }
    }
    // Done on every call, with or without pending changes, because the template material can
    // change without a terrain notice.
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->Update();
    m_PendingChanges = 0;
}

void Terrain::OnTerrainChanged(int flags)
{
    // Applied at once and not left for FlushDirty.
    if (flags & TerrainChangedFlags::RemoveDirtyDetailsImmediately)
        for (Renderers& set : m_Renderers)
            set.details->ReloadDirtyPatches();
    // Before the data is destroyed its users' renderers go too: they point at
    // the materials and records its clean-up frees.
    if (flags & (TerrainChangedFlags::Everything | TerrainChangedFlags::AboutToBeDestroyed))
    {
        // The sets are built again from the data when a camera next asks for them, so nothing
        // needs to be recorded for them.
        DestroyAllRenderers();
        return;
    }
    // Flags are merged, so several notices before the next FlushDirty cost one refresh.
    m_PendingChanges |= uint32_t(flags);
}

void Terrain::SetLightmapIndex(int index, int which)
{
    uint16_t stored = kNoLightmap;
    // The unsigned cast sends negative values out of range too. -1 is the accepted way to clear
    // the index and passes silently; 70000 or -2 logs an error and also clears it.
    if (static_cast<unsigned>(index) <= 0xFFFFu)
        stored = static_cast<uint16_t>(index);
    else if (index != -1)
        ErrorString(FormatString("Lightmap index must be less than %d", 65535).c_str());
    // 0 selects the baked lightmap, any other value the dynamic one.
    uint16_t& slot = which == 0 ? m_LightmapIndex : m_LightmapIndexDynamic;
    if (slot == stored)
        return;
    slot = stored;
    PushLightmapIndices();
}

int Terrain::GetLightmapIndex(int which) const
{
    const uint16_t index = which == 0 ? m_LightmapIndex : m_LightmapIndexDynamic;
    return index == kNoLightmap ? -1 : index;
}

void Terrain::SetLightmapST(const Vector4f& scaleOffset, int which)
{
    Vector4f& slot = which == 0 ? m_LightmapTilingOffset : m_LightmapTilingOffsetDynamic;
    if (slot == scaleOffset)
        return;
    slot = scaleOffset;
    PushLightmapST();
}

// The dynamic result is two transforms in one: coordinates go through m_DynamicUVST first, then
// through the tiling offset. With t.x = 0.5, t.z = 0.25, u.x = 0.5 and u.z = 0.5, the scale is
// 0.25 and the offset 0.25 + 0.5 × 0.5 = 0.5. What is read back can therefore differ from what
// SetLightmapST stored.
Vector4f Terrain::GetLightmapST(int which) const
{
    if (which == 0)
        return m_LightmapTilingOffset;
    const Vector4f& t = m_LightmapTilingOffsetDynamic;
    const Vector4f& u = m_DynamicUVST;
    return Vector4f(t.x * u.x, t.y * u.y, t.z + t.x * u.z, t.w + t.y * u.w);
}

// Shifts the baked index only, and leaves a terrain without a lightmap as it is. Index 3 with
// offset 2 becomes 5; with offset -5 it becomes -2, which SetLightmapIndex reports and turns into
// no lightmap.
void Terrain::OffsetLightmapIndex(int offset)
{
    if (m_LightmapIndex == kNoLightmap)
        return;
    SetLightmapIndex(int(m_LightmapIndex) + offset, 0);
}

// Goes through the setters so that existing renderers are told. m_DynamicUVST and
// m_ChunkDynamicUVST keep their values.
void Terrain::ResetLightmaps()
{
    SetLightmapIndex(-1, 0);
    SetLightmapIndex(-1, 1);
    SetLightmapST(kIdentityST, 0);
    SetLightmapST(kIdentityST, 1);
}

void Terrain::PushLightmapIndices()
{
    for (Renderers& set : m_Renderers)
    {
        // The stored 16-bit values are passed on, so the renderers get 0xFFFF and not -1 for no
        // lightmap.
        set.patches->SetLightmapIndex(0, m_LightmapIndex);
        set.patches->SetLightmapIndex(1, m_LightmapIndexDynamic);
        set.details->SetLightmapIndex(0, m_LightmapIndex);
        set.details->SetLightmapIndex(1, m_LightmapIndexDynamic);
    }
}

void Terrain::PushLightmapST()
{
    const Vector4f baked = GetLightmapST(0);
    // Taken through the getter, so the renderers receive the combined transform and not the stored
    // tiling offset.
    const Vector4f dynamic = GetLightmapST(1);
    for (Renderers& set : m_Renderers)
    {
        set.patches->SetLightmapST(0, baked);
        set.patches->SetLightmapST(1, dynamic);
        set.details->SetLightmapST(0, baked);
        set.details->SetLightmapST(1, dynamic);
    }
}

AABB Terrain::GetWorldBounds() const
{
    const TerrainData* data = m_TerrainData.Deref();
    AABB bounds = data != nullptr ? data->GetHeightmap().GetBounds()
                                  : AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    // Only the position is applied; rotation and scale of the transform play no part. Without data
    // the result is an empty box at the terrain's position.
    bounds.m_Center += GetPosition();
    return bounds;
}

// Built on the first call and kept until DestroyGIProxyMesh. It is a flat unit square in x and z
// whose texture coordinates equal its positions, so it carries neither the terrain's size nor its
// heights.
Mesh* Terrain::GetGIProxyMesh()
{
    if (m_GIProxyMesh != nullptr)
        return m_GIProxyMesh;
    Mesh* mesh = static_cast<Mesh*>(
        CreateObjectFromClassID(ClassID(Mesh), 0, kMemTerrain, kCreateObjectDefault));
    // The new object is put through its reset and after-load steps by hand, before any geometry is
    // set.
    mesh->Reset();
    mesh->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    mesh->SetHideFlags(kHideFlagHideAndDontSave);
    const Vector3f positions[4] = {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f),
                                   Vector3f(0.0f, 0.0f, 1.0f), Vector3f(1.0f, 0.0f, 1.0f)};
    const Vector2f uvs[4] = {Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), Vector2f(0.0f, 1.0f),
                             Vector2f(1.0f, 1.0f)};
    // Both triangles share the edge between corners 1 and 2 and are wound the same way.
    const int32_t triangles[6] = {0, 1, 2, 2, 1, 3};
    mesh->SetVertices(positions, 4);
    mesh->SetUVChannel(0, uvs, 4);
    mesh->SetTrianglesChecked(triangles, 6, 0);
    mesh->SetChannelsDirty((1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0), true);
    m_GIProxyMesh = mesh;
    return mesh;
}

void Terrain::DestroyGIProxyMesh()
{
    if (m_GIProxyMesh != nullptr)
        DestroySingleObject(m_GIProxyMesh);
    m_GIProxyMesh = nullptr;
}

// Sets this terrain's side only; the neighbours have to be given their own links. Instance IDs are
// kept and not pointers, so each neighbour is looked up afresh in GetNeighbor. The order of the
// array must match NeighborSide.
void Terrain::SetNeighbors(Terrain* left, Terrain* right, Terrain* bottom, Terrain* top)
{
    Terrain* const given[kNeighborCount] = {left, right, bottom, top};
    for (int side = 0; side < kNeighborCount; ++side)
        m_Neighbors[side] = given[side] != nullptr ? given[side]->GetInstanceID() : 0;
}

Terrain* Terrain::GetNeighbor(NeighborSide side) const
{
    return m_Neighbors[side] != 0 ? PPtr<Terrain>(m_Neighbors[side]).Deref() : nullptr;
}
