/*
 * Decides for each camera pass how a terrain's trees are shown and owns the renderers and meshes
 * that show them. The constructor builds the spatial partition and the instance renderers. Render
 * walks that partition to sort trees by distance into a mesh list and billboard lists, draws the
 * billboards itself and only prepares the mesh trees. CollectRenderers then hands the prepared
 * mesh trees and the LOD trees to culling, so it has to follow Render. When trees change,
 * InvalidateTrees rebuilds the partition at once and leaves the renderers to the next Render. A
 * null m_Database means there is nothing to draw, and these calls then do nothing.
 */
#include "Runtime/Terrain/TerrainTreeRenderer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Math/Plane.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rotations.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/WindZone.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BillboardBatchManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/SpeedTreeWind.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/TreeImposter.h"
#include "Runtime/Terrain/TreeInstanceRenderers.h"

namespace
{
constexpr float kTreePi = 3.1415927f;
constexpr float kDegreesToRadians = kTreePi / 180.0f;
// Also the length of the two name tables below: raising it without adding names would leave null
// pointers at their ends.
constexpr int kLightSlots = 4;

FastPropertyName s_TreeMainTex, s_PassBendTree, s_TreeInstanceColor, s_TreeInstanceScale,
    s_SquashPlaneNormal, s_SquashAmount, s_TreeWind;
FastPropertyName s_LightDirections[kLightSlots], s_LightColors[kLightSlots];

// Returns a value only so that a namespace-scope constant can run it during static initialization.
bool QueueTreePassNames()
{
    FastPropertyName::Init(&s_TreeMainTex, "_MainTex");
    FastPropertyName::Init(&s_PassBendTree, "_TerrainEngineBendTree");
    FastPropertyName::Init(&s_TreeInstanceColor, "_TreeInstanceColor");
    FastPropertyName::Init(&s_TreeInstanceScale, "_TreeInstanceScale");
    FastPropertyName::Init(&s_SquashPlaneNormal, "_SquashPlaneNormal");
    FastPropertyName::Init(&s_SquashAmount, "_SquashAmount");
    FastPropertyName::Init(&s_TreeWind, "_Wind");
    static const char* const directions[kLightSlots] = {
        "_TerrainTreeLightDirections0", "_TerrainTreeLightDirections1",
        "_TerrainTreeLightDirections2", "_TerrainTreeLightDirections3"};
    static const char* const colors[kLightSlots] = {
        "_TerrainTreeLightColors0", "_TerrainTreeLightColors1", "_TerrainTreeLightColors2",
        "_TerrainTreeLightColors3"};
    for (int j = 0; j < kLightSlots; ++j)
    {
        FastPropertyName::Init(&s_LightDirections[j], directions[j]);
        FastPropertyName::Init(&s_LightColors[j], colors[j]);
    }
    return true;
}
// Has to stay below the property names it fills in: objects in one source file are initialized in
// the order they are defined.
[[maybe_unused]] const bool s_TreePassNamesQueued = QueueTreePassNames();

bool HasDrawableKind(const TreeDatabase& database)
{
    for (const TreePrototypeData& record : database.GetPrototypeData())
        if (record.kind != TreeKind::None)
            return true;
    return false;
}

bool BillboardsAvailable()
{
    return GetGraphicsCaps().supportsRenderToTexture;
}

// The object's local +Z axis in world space; an object without a transform counts as unrotated.
Vector3f ForwardOf(const GameObject& object)
{
    const Transform* transform = object.GetTransform();
    return transform != nullptr ? RotateVectorByQuat(transform->GetRotation(), Vector3f(0, 0, 1))
                                : Vector3f(0, 0, 1);
}

// Without a time manager the result stays 0, which stops the sway noise in SetUpMeshTree from
// moving.
float TimeSinceLevelLoad()
{
    const auto* time = static_cast<const TimeManager*>(GetManagerPtrFromContext(kTimeManagerSlot));
    return time != nullptr ? float(time->GetCurTime() + time->GetLevelOffset()) : 0.0f;
}

// Expects t already clamped to 0..1. It is flat at both ends, so a fade starts and stops without a
// jump: 0 gives 0, 0.25 gives about 0.156, 0.5 gives 0.5 and 1 gives exactly 1.
float SmoothStep01(float t)
{
    return 3.0f * t * t - 2.0f * t * t * t;
}
}  // namespace

// Bump allocation from the newest block only; space left at the end of older blocks is not used
// again before Reset. Offsets are aligned relative to the block start, which is itself aligned to
// 16 bytes, so larger alignments are not guaranteed.
void* TreeRendererAllocator::Allocate(size_t size, size_t alignment)
{
    if (!m_Blocks.empty())
    {
        Block& block = m_Blocks.back();
        // Rounds the position up to a multiple of the alignment: position 100 with alignment 16
        // gives 112.
        const size_t at = (block.position + alignment - 1) / alignment * alignment;
        if (at + size <= block.capacity)
        {
            block.position = at + size;
            return block.start + at;
        }
    }
    // A request larger than kBlockSize gets a block of exactly its own size, which is then full
    // from the start.
    const size_t capacity = std::max<size_t>(kBlockSize, size);
    char* start = static_cast<char*>(TAVIX_MALLOC_ALIGNED(kMemTerrain, capacity, 16));
    m_Blocks.push_back({start, size, capacity});
    return start;
}

void TreeRendererAllocator::Clear()
{
    for (Block& block : m_Blocks)
        TAVIX_FREE(kMemTerrain, block.start);
    m_Blocks.clear();
}

// Runs no destructors, so the objects placed in the blocks must be destroyed beforehand, as
// ClearRenderers does. Keeping the first block spares a new allocation at each rebuild.
void TreeRendererAllocator::Reset()
{
    for (size_t i = 1; i < m_Blocks.size(); ++i)
        TAVIX_FREE(kMemTerrain, m_Blocks[i].start);
    if (!m_Blocks.empty())
    {
        m_Blocks.resize(1);
        m_Blocks[0].position = 0;
    }
}

// With no drawable prototype it returns before m_Database is set, and the other methods take that
// null as their sign to do nothing. CreateRenderers comes last because it needs the database,
// terrain size and position stored above it.
TerrainTreeRenderer::TerrainTreeRenderer(TreeDatabase& database, const Vector3f& terrainPosition)
{
    m_ColorSpace = GetActiveColorSpace();
    if (!HasDrawableKind(database))
        return;
    m_Database = &database;
    m_TerrainSize = database.GetTerrainData()->GetHeightmap().GetSize();
    m_TerrainPosition = terrainPosition;
    m_Imposter = TAVIX_NEW(TreeImposter, kMemTerrain)(database);

    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader =
        mapper != nullptr ? mapper->FindShader("Hidden/TerrainEngine/BillboardTree") : nullptr;
    // The fallback keeps a material in place after the error is logged. It may lack the imposter's
    // texture property, which is why BindImposterTexture asks for the property first.
    if (shader == nullptr)
    {
        ErrorString("Unable to find shaders used for the terrain engine. Please include "
                    "Nature/Terrain/Diffuse shader in Graphics settings.");
        shader = mapper != nullptr ? mapper->FindShader("Diffuse") : nullptr;
    }
    m_BillboardMaterial = Material::CreateMaterial(shader, kHideFlagHideAndDontSave);
    BindImposterTexture();
    m_BspRoot = BuildTreeBsp(database, m_TerrainPosition, m_TerrainSize, kLeafLimit);
    CreateRenderers();
}

// The order matters. ClearRenderers runs the destructors of objects living in the allocator's
// blocks, so it precedes Clear, and DropBillboardMeshes writes to partition nodes, so it precedes
// the deletion of the root.
TerrainTreeRenderer::~TerrainTreeRenderer()
{
    ClearRenderers();
    m_Allocator.Clear();
    DropBillboardMeshes();
    if (m_BillboardMaterial != nullptr)
        DestroySingleObject(m_BillboardMaterial);
    if (m_Imposter != nullptr)
        TAVIX_DELETE(m_Imposter, kMemTerrain);
    if (m_BspRoot != nullptr)
        TAVIX_DELETE(m_BspRoot, kMemTerrain);
}

// Has to be called again whenever the imposter is replaced or reports a change, or the material
// would keep pointing at the former texture.
void TerrainTreeRenderer::BindImposterTexture()
{
    if (m_BillboardMaterial != nullptr && m_BillboardMaterial->HasProperty(s_TreeMainTex.index))
        m_BillboardMaterial->SetTexture(s_TreeMainTex.index, m_Imposter->GetCurrentTexture());
}

// Instance positions are fractions of the terrain size. On a 1000 x 600 x 1000 terrain placed at
// (100, 0, 0), the position (0.5, 0.1, 0.25) becomes (600, 60, 250).
Vector3f TerrainTreeRenderer::WorldPosition(size_t instance) const
{
    return Scale(m_Database->m_Instances[instance].position, m_TerrainSize) + m_TerrainPosition;
}

LegacyTreeInstanceRenderer* TerrainTreeRenderer::GetMeshTreeRenderer(size_t instance) const
{
    if (instance >= m_RendererIndex.size() || m_RendererIndex[instance] < 0)
        return nullptr;
    return static_cast<LegacyTreeInstanceRenderer*>(
        m_MeshTreeEntries[size_t(m_RendererIndex[instance])].renderer);
}

// Expects the state ClearRenderers leaves, or that of a new object: the arrays must be empty,
// since resize_initialized gives -1 only to elements it adds.
void TerrainTreeRenderer::CreateRenderers()
{
    if (m_Database == nullptr || !HasDrawableKind(*m_Database))
        return;
    BuildLODPrototypeInfo();
    RegisterBillboardAssets();
    const size_t count = m_Database->m_Instances.size();
    m_LODGroupManager.ResizeGroups(int(count) + 1);
    m_LODGroupManager.ClearGroups();
    m_RendererIndex.resize_initialized(count, -1);
    const std::vector<TreePrototypeData>& records = m_Database->GetPrototypeData();
    for (size_t i = 0; i < count; ++i)
    {
        const int prototype = m_Database->m_Instances[i].index;
        // A prototype index outside the table is skipped, as is a prototype whose mesh or LOD
        // group no longer resolves; such instances simply have no renderer.
        if (prototype < 0 || size_t(prototype) >= records.size())
            continue;
        const TreePrototypeData& record = records[size_t(prototype)];
        if (record.kind == TreeKind::LODTree && record.lodGroup.Deref() != nullptr)
            CreateLODTreeRenderers(i);
        else if (record.kind == TreeKind::MeshTree && record.mesh.Deref() != nullptr)
            CreateMeshTreeRenderer(i);
    }
}

// Entries, bounds and disabled flags are parallel arrays, so each gets exactly one push here.
// m_RendererIndex maps the instance to that shared position: the third mesh tree gets 2, whatever
// its instance number.
void TerrainTreeRenderer::CreateMeshTreeRenderer(size_t i)
{
    const TreeInstance& instance = m_Database->m_Instances[i];
    const TreePrototypeData& record = m_Database->GetPrototypeData()[size_t(instance.index)];
    m_RendererIndex[i] = int32_t(m_MeshTreeEntries.size());
    auto* renderer = new (Place<LegacyTreeInstanceRenderer>())
        LegacyTreeInstanceRenderer(*this, i, record.mesh.Deref(), record.materials);
    // Width scales both horizontal axes, height only the vertical one.
    const Vector3f scale(instance.widthScale, instance.heightScale, instance.widthScale);
    const AABB local(Scale(record.bounds.m_Center, scale), Scale(record.bounds.m_Extent, scale));
    renderer->InitializeTranslated(WorldPosition(i), local, PPtr<Material>(), 0, 1, true);
    m_MeshTreeEntries.push_back({renderer, renderer->GetLayer(), -1, 0, 0, false, false});
    AABB world;
    renderer->GetWorldAABB(world);
    m_MeshTreeBounds.push_back(world);
    // A tree scaled to zero keeps its slot so that the indices stay aligned; CollectRenderers
    // leaves it out.
    m_MeshTreeDisabled.push_back(instance.widthScale == 0.0f || instance.heightScale == 0.0f);
}

// Renderers are made with placement new, so their destructors are called by hand and their memory
// goes back only with the Reset at the end. They go before the wind records because they draw with
// property blocks stored in those records.
void TerrainTreeRenderer::ClearRenderers()
{
    m_RendererIndex.clear_dealloc();
    for (SceneNode& entry : m_MeshTreeEntries)
        entry.renderer->~BaseRenderer();
    m_MeshTreeEntries.clear_dealloc();
    m_MeshTreeBounds.clear_dealloc();
    m_MeshTreeDisabled.clear_dealloc();
    m_LODGroupManager.ClearGroups();
    for (SceneNode& entry : m_LODEntries)
        entry.renderer->~BaseRenderer();
    m_LODEntries.clear_dealloc();
    m_LODBounds.clear_dealloc();
    m_LODDisabled.clear_dealloc();
    BillboardBatchManager& batcher = GetBillboardBatchManager();
    // Gives back the batcher reference that each use stands for; clearing the list alone would
    // leave the assets registered.
    for (const TreeBillboardAssetUse& use : m_BillboardAssetUses)
        batcher.RemoveAsset(use.billboardAsset);
    m_BillboardAssetUses.clear();
    if (SpeedTreeWindManager* manager = GetSpeedTreeWindManager())
        for (TreeWindRecord& record : m_WindRecords)
            manager->RemoveRenderer(record.localWindSlot);
    m_WindRecords.clear();
    m_LODPrototypeInfo.clear();
    m_Allocator.Reset();
}

// Visiting the listed nodes is enough, because Render frees the mesh of any leaf that drops out of
// the list.
void TerrainTreeRenderer::DropBillboardMeshes()
{
    for (TreeBspNode* node : m_VisibleBillboardNodes)
    {
        if (node->billboardMesh != nullptr)
            DestroySingleObject(node->billboardMesh);
        // The node owns its mesh, so a pointer left here would be destroyed a second time with the
        // node.
        node->billboardMesh = nullptr;
        node->meshState = 0;
    }
    m_VisibleBillboardNodes.clear();
    for (Mesh* mesh : m_SingleBillboardMeshes)
        DestroySingleObject(mesh);
    m_SingleBillboardMeshes.clear();
}

void TerrainTreeRenderer::InvalidateTrees()
{
    if (m_Database == nullptr)
        return;
    if (m_BspRoot != nullptr)
        TAVIX_DELETE(m_BspRoot, kMemTerrain);
    m_BspRoot = BuildTreeBsp(*m_Database, m_TerrainPosition, m_TerrainSize, kLeafLimit);
    // These pointers lead into the partition just deleted. The mesh list goes too, since its
    // instance numbers may no longer match the trees; until the next Render, CollectRenderers
    // therefore adds no mesh trees.
    m_VisibleBillboardNodes.clear();
    m_MeshList.clear();
    m_RebuildRequested = true;
}

// The steps depend on each other: renderers are rebuilt before anything indexes them, distances
// are settled before the walk, and the walk fills the lists that the drawing and set-up below
// consume.
void TerrainTreeRenderer::Render(Camera& camera, const std::vector<Light*>& lights, int, int layer,
                                 float treeDistance, float billboardDistance, float crossFadeLength)
{
    if (m_Database == nullptr)
        return;
    if (m_RebuildRequested)
    {
        ClearRenderers();
        CreateRenderers();
        m_RebuildRequested = false;
    }
    else
        RefreshWindAssets();
    UpdateLODPart(layer);
    if (layer != m_Layer)
        for (SceneNode& entry : m_MeshTreeEntries)
            entry.layer = layer & 31;
    m_Layer = layer;

    Plane planes[6];
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);
    // The LOD trees were already updated above, so a terrain with only those is complete here.
    if (m_BspRoot == nullptr)
    {
        m_MeshList.clear();
        return;
    }

    const bool billboards = BillboardsAvailable();
    // Render-texture support can change between passes. The imposter is then made anew and its
    // texture bound again, as the material still refers to the deleted one's.
    if (billboards != m_Imposter->IsAvailable())
    {
        TAVIX_DELETE(m_Imposter, kMemTerrain);
        m_Imposter = TAVIX_NEW(TreeImposter, kMemTerrain)(*m_Database);
        BindImposterTexture();
    }
    float crossFade = 0.0f;
    if (billboards)
    {
        billboardDistance = std::min(billboardDistance, treeDistance);
        // The band may not reach past the tree distance. With a tree distance of 200 and a length
        // of 10, a billboard distance of 50 gives a fade end of 60, while 195 leaves a band of 5
        // and a fade end of 200. The min above keeps the upper limit from going below the lower
        // one, which std::clamp requires.
        crossFade = std::clamp(crossFadeLength, 0.0f, treeDistance - billboardDistance);
    }
    else
        treeDistance = billboardDistance;
    const float fadeEnd = billboardDistance + crossFade;
    m_LastFadeEnd = fadeEnd;
    m_LastCrossFade = crossFade;
    m_LastTreeDistance = treeDistance;
    const float fadeEndSq = fadeEnd * fadeEnd;
    const float treeDistanceSq = treeDistance * treeDistance;

    const Vector3f cameraPosition = camera.GetPosition();
    const Vector3f squashNormal = ForwardOf(camera.GetGameObject());

    // Meshes filled under the former color space are discarded. This happens before the visible
    // list is copied, so the copy holds no node with a freed mesh.
    if (GetActiveColorSpace() != m_ColorSpace)
    {
        m_ColorSpace = GetActiveColorSpace();
        DropBillboardMeshes();
    }

    // Mark and sweep over the leaf meshes: last pass's leaves are marked -1, the walk sets those
    // it still uses back to 1, and whatever remains -1 afterwards is freed. The copy is needed
    // because ResetPassLists empties the member list.
    dynamic_array<TreeBspNode*> lastVisible(m_VisibleBillboardNodes);
    for (TreeBspNode* node : lastVisible)
        if (node->meshState == 1)
            node->meshState = -1;
    ResetPassLists();

    dynamic_array<TreeListEntry> singles(kMemTempAlloc);
    WalkTreeBsp(*this, m_BspRoot, planes, singles, cameraPosition, fadeEndSq, treeDistanceSq);
    for (TreeBspNode* node : lastVisible)
        if (node->meshState == -1)
        {
            if (node->billboardMesh != nullptr)
                DestroySingleObject(node->billboardMesh);
            node->billboardMesh = nullptr;
            node->meshState = 0;
        }
    // The listed trees keep their distance of this pass.
    TreeDatabase& trees = *m_Database;
    // SetUpMeshTree takes its fade from the distance stored in the instance, so this has to come
    // before it.
    for (const TreeListEntry& entry : m_MeshList)
        trees.m_Instances[entry.instance].cameraDistanceSq = entry.distanceSq;
    for (const TreeListEntry& entry : singles)
        trees.m_Instances[entry.instance].cameraDistanceSq = entry.distanceSq;
    // Far to near, so that nearer billboards are drawn over farther ones; trees at equal distance
    // keep the walk's order.
    std::stable_sort(singles.begin(), singles.end(),
                     [](const TreeListEntry& a, const TreeListEntry& b)
                     { return a.distanceSq > b.distanceSq; });

    ShaderGlobalState& globalState = GetShaderGlobalState();
    const size_t lit = std::min<size_t>(lights.size(), kLightSlots);
    for (size_t j = 0; j < lit; ++j)
    {
        const Vector3f f = ForwardOf(lights[j]->GetGameObject());
        // Negated, so the shader receives the direction towards the light rather than the one it
        // shines in.
        globalState.globalProperties.SetVector(s_LightDirections[j].index,
                                               Vector4f(-f.x, -f.y, -f.z, 0.0f));
        const ColorRGBA c = lights[j]->GetFinalColor();
        globalState.globalProperties.SetVector(s_LightColors[j].index,
                                               Vector4f(c.r, c.g, c.b, c.a));
    }
    // Unused slots are set to black, or lights from an earlier pass would still shine. Their
    // directions can stay as they are, since a black light adds nothing.
    for (size_t j = lit; j < kLightSlots; ++j)
        globalState.globalProperties.SetVector(s_LightColors[j].index,
                                               Vector4f(0.0f, 0.0f, 0.0f, 0.0f));

    if (billboards && m_Imposter->UpdateImposters(camera))
        BindImposterTexture();
    SetBillboardCameraValues(*this, camera, treeDistanceSq);
    for (TreeBspNode* node : m_VisibleBillboardNodes)
        if (node->billboardMesh != nullptr)
            DrawBillboardMesh(*this, *node->billboardMesh, m_BillboardMaterial, layer, camera);
    if (billboards && !singles.empty())
    {
        dynamic_array<size_t> order(kMemTempAlloc);
        order.reserve(singles.size());
        for (const TreeListEntry& entry : singles)
            order.push_back(entry.instance);
        DrawSingleBillboards(order, camera);
    }

    // Compacts the list in place; kept never overtakes the element being read, so no unread entry
    // is overwritten. Afterwards each listed tree has a renderer and lies inside the fade end,
    // which lets SetUpMeshTree and CollectRenderers index without a check.
    size_t kept = 0;
    for (const TreeListEntry& entry : m_MeshList)
        if (m_RendererIndex[entry.instance] >= 0 && entry.distanceSq < fadeEndSq)
            m_MeshList[kept++] = entry;
    m_MeshList.resize_uninitialized(kept);
    for (const TreeListEntry& entry : m_MeshList)
        SetUpMeshTree(entry.instance, fadeEnd, crossFade, squashNormal, billboards);
}

void TerrainTreeRenderer::DrawSingleBillboards(const dynamic_array<size_t>& billboards,
                                               Camera& camera)
{
    // 16-bit indices: a mesh per run of at most kMaximumBillboardsPerMesh trees.
    const size_t meshes =
        (billboards.size() + kMaximumBillboardsPerMesh - 1) / kMaximumBillboardsPerMesh;
    // The pool only grows here and is reused by later passes. MarkDynamic suits meshes that are
    // refilled on every use.
    while (m_SingleBillboardMeshes.size() < meshes)
    {
        Mesh* mesh = static_cast<Mesh*>(
            CreateObjectFromClassID(ClassID(Mesh), 0, kMemTerrain, kCreateObjectDefault));
        mesh->Reset();
        mesh->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        mesh->SetHideFlags(kHideFlagHideAndDontSave);
        mesh->MarkDynamic();
        m_SingleBillboardMeshes.push_back(mesh);
    }
    for (size_t k = 0; k < meshes; ++k)
    {
        // Runs follow the sorted order, so drawing the meshes in turn keeps far to near: 20000
        // trees fill one mesh with 16384 and a second with 3616.
        const size_t first = k * kMaximumBillboardsPerMesh;
        const size_t count = std::min(kMaximumBillboardsPerMesh, billboards.size() - first);
        Mesh& mesh = *m_SingleBillboardMeshes[k];
        FillBillboardMesh(*this, mesh, billboards.data() + first, count, true);
        DrawBillboardMesh(*this, mesh, m_BillboardMaterial, m_Layer, camera);
    }
}

// Requires a mesh tree with a renderer and its distance of this pass already stored. Fade runs
// from 1 at the start of the cross-fade band to 0 at fadeEnd and drives bending, squashing and
// shadows alike.
void TerrainTreeRenderer::SetUpMeshTree(size_t i, float fadeEnd, float crossFade,
                                        const Vector3f& squashNormal, bool billboards)
{
    const TreeInstance& instance = m_Database->m_Instances[i];
    const TreePrototypeData& p = m_Database->GetPrototypeData()[size_t(instance.index)];
    SceneNode& entry = m_MeshTreeEntries[size_t(m_RendererIndex[i])];
    auto& renderer = *static_cast<LegacyTreeInstanceRenderer*>(entry.renderer);

    float fade = 1.0f;
    // A band of zero width would divide by zero; fade then stays 1 and the tree keeps its full
    // shape. With a fade end of 60 and a band of 10, a tree at 55 gets 0.5 and one at 57.5 about
    // 0.156.
    if (std::fabs(crossFade) > 1e-6f)
        fade = SmoothStep01(
            std::clamp((fadeEnd - std::sqrt(instance.cameraDistanceSq)) / crossFade, 0.0f, 1.0f));
    const Vector3f P = WorldPosition(i);
    const AABB box(P, Vector3f(instance.widthScale * p.bounds.m_Extent.x,
                               instance.heightScale * p.bounds.m_Extent.y,
                               instance.widthScale * p.bounds.m_Extent.z));
    const BehaviourListNode& zones = GetWindZones();
    // The zones form a circular list, so a head that points to itself means there are none.
    const Vector4f wind =
        zones.next != &zones ? GetWindAtPosition(zones, box) : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);

    Vector3f axis(0.0f, 1.0f, 0.0f);
    float s = 0.0f;
    const float h = std::sqrt(wind.x * wind.x + wind.z * wind.z);
    if (h > 1e-5f)
    {
        // Horizontal and at right angles to the wind, so a positive turn tips the treetop
        // downwind: wind along +X gives the axis (0, 0, -1). In still air the default axis is
        // harmless because the angle is 0.
        axis = Vector3f(wind.z / h, 0.0f, -wind.x / h);
        s = h;
    }
    const float T = TimeSinceLevelLoad();
    // Time shifts the noise to animate the sway, and the tree's position enters it so that
    // neighbors do not move in step.
    const float nx = PerlinNoise2D(P.x * 0.22f - 4.7f * T, P.x * 9.005f);
    const float nz = PerlinNoise2D(P.z * 0.22f - 4.3f * T, P.z * 9.005f);
    // Scaling by fade brings the tree to rest as it nears the fade end.
    const float b = fade * p.bendFactor;
    const float k = b * kDegreesToRadians * wind.w;
    // The offset and divisor map noise from -0.69..0.793 onto 0..1, before the separate weights
    // for the two axes.
    const Quaternionf sway = EulerToQuaternion(
        Vector3f(k * (nx + 0.69f) / 1.483f * 0.7f, 0.0f, k * (nz + 0.69f) / 1.483f * 0.5f));
    // Seven degrees of lean per unit of horizontal wind at full fade and a bend factor of 1. The
    // quaternion below is built from half that angle.
    const float angle = b * 7.0f * kDegreesToRadians * s;
    const float half = std::sin(angle / 2.0f);
    const Quaternionf lean(axis.x * half, axis.y * half, axis.z * half, std::cos(angle / 2.0f));
    Matrix4x4f bend;
    QuaternionToMatrix4x4(lean * sway, bend);

    // Integer multiply in which lightmap 255 leaves the color unchanged and 0 makes it black:
    // color 200 with lightmap 127 gives 200 * 128 >> 8 = 100, returned as about 0.39.
    auto channel = [](uint8_t color, uint8_t lightmap)
    { return float((int(color) * (int(lightmap) + 1)) >> 8) / 255.0f; };
    const ColorRGBA color(channel(instance.color.r, instance.lightmapColor.r),
                          channel(instance.color.g, instance.lightmapColor.g),
                          channel(instance.color.b, instance.lightmapColor.b),
                          channel(instance.color.a, instance.lightmapColor.a));
    // Stays 1 when no billboards are in use, so the squash plane's offset is then plain half the
    // scaled tree width.
    float q = 1.0f;
    if (billboards)
    {
        float pitchTerm = 0.0f;
        m_Imposter->GetBillboardParams(pitchTerm, q);
    }
    PropertyBlock& block = renderer.GetProperties();
    // The block lives as long as its renderer, so last pass's values are removed before new ones
    // are added.
    block.Clear();
    block.AddMatrix(s_PassBendTree.index, bend);
    block.AddColor(s_TreeInstanceColor.index, color);
    block.AddVector(s_TreeInstanceScale.index,
                    Vector4f(instance.widthScale, instance.heightScale, instance.widthScale, 1.0f));
    block.AddVector(s_SquashPlaneNormal.index,
                    Vector4f(squashNormal.x, squashNormal.y, squashNormal.z,
                             p.treeWidth * instance.widthScale * 0.5f * q));
    // Never goes below 0.04, so a fully faded tree is nearly flat but not collapsed: fade 0.5
    // gives 0.52 and fade 0 gives 0.04.
    block.AddFloat(s_SquashAmount.index, fade + (1.0f - fade) * 0.04f);
    block.AddVector(s_TreeWind.index, wind);
    renderer.PropertiesChanged();
    // Shadows are cast and received only at full shape; a tree in the cross-fade band does
    // neither.
    renderer.SetCastShadows(fade >= 1.0f ? 1 : 0);
    renderer.SetReceiveShadows(fade >= 1.0f);
    entry.layer = m_Layer & 31;
}

void TerrainTreeRenderer::CollectRenderers(dynamic_array<SceneNode>& entries,
                                           dynamic_array<AABB>& bounds)
{
    // An upper bound, as disabled entries are skipped below. Both output arrays grow together, so
    // an entry and its bounds share an index if they did on entry.
    entries.reserve(entries.size() + m_MeshList.size() + m_LODEntries.size());
    bounds.reserve(bounds.size() + m_MeshList.size() + m_LODEntries.size());
    for (const TreeListEntry& entry : m_MeshList)
    {
        const size_t at = size_t(m_RendererIndex[entry.instance]);
        if (m_MeshTreeDisabled[at])
            continue;
        entries.push_back(m_MeshTreeEntries[at]);
        bounds.push_back(m_MeshTreeBounds[at]);
    }
    // Every LOD tree's renderers: the LOD selection and culling choose.
    for (size_t at = 0; at < m_LODEntries.size(); ++at)
        if (!m_LODDisabled[at])
        {
            entries.push_back(m_LODEntries[at]);
            bounds.push_back(m_LODBounds[at]);
        }
    // Clears the updated-this-frame mark, so wind is worked out afresh for each collection and not
    // carried over from the previous camera.
    for (TreeWindRecord& record : m_WindRecords)
        record.flags = 0;
}
