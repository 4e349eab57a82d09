// The tree renderer's LOD trees: per prototype the mesh renderers of its
// levels and its wind asset, per instance a LOD group of the renderer's own
// manager with one renderer per listed mesh renderer and one for the
// billboard, the tree wind of each instance, the billboard batcher's assets
// and the light-probe range.

#include <algorithm>
#include <new>

#include "Runtime/Graphics/BillboardAsset.h"
#include "Runtime/Graphics/BillboardBatchManager.h"
#include "Runtime/Graphics/BillboardRenderer.h"
#include "Runtime/Graphics/LODGroup.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/SpeedTreeWindAsset.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainTreeRenderer.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/TreeInstanceRenderers.h"

namespace
{
MeshRenderer* AsMeshRenderer(Renderer* renderer)
{
    // The class is checked before the cast, so callers can pass whatever a LOD level lists, null
    // included, and test the result alone.
    return renderer != nullptr &&
                   IsDerivedFromClassID(renderer->GetClassID(), ClassID(MeshRenderer))
               ? static_cast<MeshRenderer*>(renderer)
               : nullptr;
}

// The mesh a prefab's mesh renderer draws: its own, else its mesh filter's.
Mesh* MeshOf(const MeshRenderer& renderer)
{
    if (Mesh* mesh = renderer.GetSharedMeshPPtr().Deref())
        return mesh;
    const GameObject* gameObject = renderer.GetGameObjectPtr();
    const auto* filter = gameObject != nullptr
                             ? static_cast<const MeshFilter*>(
                                   gameObject->QueryComponentDerivedFrom(ClassID(MeshFilter)))
                             : nullptr;
    // Null when neither source has a mesh; CreateLODTreeRenderers then skips the renderer.
    return filter != nullptr ? filter->GetSharedMeshPPtr().Deref() : nullptr;
}

template <class T>
T* ObjectOfID(int instanceID)
{
    // An ID of 0 stands for no object, matching what InstanceIDOf gives for null. An object of
    // another class also yields null, so a stored ID can be resolved again at any time without
    // trusting its type.
    Object* object = instanceID != 0 ? Object::IDToPointer(instanceID) : nullptr;
    return object != nullptr && IsDerivedFromClassID(object->GetClassID(), T::kClassID)
               ? static_cast<T*>(object)
               : nullptr;
}

// Where a mesh renderer's record is, or goes, in the list sorted by renderer.
template <class Records>
auto FindRendererRecord(Records& records, int renderer)
{
    // The result is the first record whose ID is not below the wanted one, so a caller that isn't
    // sure of a match must compare the ID. With records 10 and 30, looking for 20 yields the
    // position of 30, and inserting there keeps the list sorted.
    return std::lower_bound(records.begin(), records.end(), renderer,
                            [](const TreeLODPrototypeInfo::MeshRendererRecord& r, int value)
                            { return r.renderer < value; });
}

int InstanceIDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}
}  // namespace

// Gives the position in m_LODEntries where the instance's entries begin, or -1 when the instance,
// the database or a LOD tree prototype is lacking. The position is taken before entries are added,
// so for a tree that added none it is merely where the next entry goes.
int TerrainTreeRenderer::GetFirstLODEntry(size_t instance) const
{
    if (instance >= m_RendererIndex.size() || m_Database == nullptr)
        return -1;
    const TreeInstance& tree = m_Database->m_Instances[instance];
    const auto& records = m_Database->GetPrototypeData();
    if (tree.index < 0 || size_t(tree.index) >= records.size() ||
        records[size_t(tree.index)].kind != TreeKind::LODTree)
        return -1;
    return m_RendererIndex[instance];
}

// Fills one info per prototype, in the order of the prototype data, so both are indexed by a
// tree's prototype index. Prototypes that aren't LOD trees, or whose group can't be resolved, keep
// a default info. It must run before CreateLODTreeRenderers, which relies on the records made
// here.
void TerrainTreeRenderer::BuildLODPrototypeInfo()
{
    const std::vector<TreePrototypeData>& records = m_Database->GetPrototypeData();
    m_LODPrototypeInfo.assign(records.size(), TreeLODPrototypeInfo());
    for (size_t k = 0; k < records.size(); ++k)
    {
        const TreePrototypeData& record = records[k];
        LODGroup* group = record.kind == TreeKind::LODTree ? record.lodGroup.Deref() : nullptr;
        if (group == nullptr)
            continue;
        TreeLODPrototypeInfo& info = m_LODPrototypeInfo[k];
        for (int level = 0; level < group->GetLODCount(); ++level)
            for (const LODRenderer& listed : group->GetLOD(level).renderers)
            {
                MeshRenderer* renderer = AsMeshRenderer(listed.renderer.Deref());
                if (renderer == nullptr)
                    continue;
                const int id = renderer->GetInstanceID();
                auto at = FindRendererRecord(info.renderers, id);
                // A renderer listed in several levels gets one record; later listings only add to
                // its mask.
                if (at == info.renderers.end() || at->renderer != id)
                {
                    Matrix4x4f local;
                    local.SetIdentity();
                    // The matrix holds the object's place relative to its parent, and stays the
                    // identity without a transform. CreateLODTreeRenderers combines it with each
                    // tree's matrix.
                    if (const Transform* transform = renderer->GetGameObject().GetTransform())
                        local.SetTRS(transform->GetLocalPosition(), transform->GetLocalRotation(),
                                     transform->GetLocalScale());
                    at = info.renderers.insert(at, {id, local, 0});
                }
                // One bit per level: a renderer listed in levels 0 and 2 ends with 1 + 4 = 5.
                at->lodMask |= 1 << level;
            }
        // The wind asset of the first tree found level by level.
        for (int level = 0; level < group->GetLODCount() && info.windAssetRef == 0; ++level)
            for (const LODRenderer& listed : group->GetLOD(level).renderers)
            {
                const Renderer* renderer = listed.renderer.Deref();
                const GameObject* owner =
                    renderer != nullptr ? renderer->GetGameObjectPtr() : nullptr;
                const auto* tree =
                    owner != nullptr
                        ? static_cast<const Tree*>(owner->QueryComponentExactClass(ClassID(Tree)))
                        : nullptr;
                if (tree == nullptr)
                    continue;
                // The break leaves only the level's list. A tree without a wind asset leaves the
                // reference at 0, so the outer loop goes on to the next level.
                info.windAssetRef = tree->GetSpeedTreeWindAsset().GetInstanceID();
                break;
            }
        // The ID is kept beside the pointer so that RefreshWindAssets can resolve it again and
        // notice a change.
        info.windAsset = ObjectOfID<SpeedTreeWindAsset>(info.windAssetRef);
        if (const Transform* transform = group->GetGameObject().GetTransform())
            info.scale = transform->GetWorldScaleLossy();
    }
}

// Adds one use record for each prototype that has a billboard asset, and must run before
// CreateLODTreeRenderers, which expects to find one. Prototypes sharing an asset each add a
// record, but the search there stops at the first, which therefore gathers all their entries.
void TerrainTreeRenderer::RegisterBillboardAssets()
{
    BillboardBatchManager& batcher = GetBillboardBatchManager();
    for (const TreePrototypeData& record : m_Database->GetPrototypeData())
    {
        const BillboardRenderer* billboard = record.billboardRenderer.Deref();
        const BillboardAsset* asset =
            billboard != nullptr ? billboard->GetBillboard().Deref() : nullptr;
        if (asset == nullptr)
            continue;
        const int id = asset->GetInstanceID();
        // The asset is registered before its material and mesh are asked for.
        batcher.AddAsset(id);
        TreeBillboardAssetUse use;
        use.billboardAsset = id;
        // IDs are stored, not pointers, so UpdateLODPart can compare them with the batcher's
        // present objects without touching the old ones.
        use.batchMaterial = InstanceIDOf(batcher.GetMaterialForAsset(id));
        use.batchMesh = InstanceIDOf(batcher.GetMeshForAsset(id));
        m_BillboardAssetUses.push_back(use);
    }
}

// Usage 0 means the renderer takes no probes and is left so. Otherwise an instance inside the
// range uses its own probe: with base 100 and count 50, instance 7 gets usage 2 and slot 107,
// while instance 60 falls back to usage 1 and slot -1. Since neither result is 0, the rule can be
// applied again whenever the range changes.
void TerrainTreeRenderer::ApplyLightProbeRule(TreeIntermediateRenderer& renderer) const
{
    if (renderer.GetLightProbeUsage() == 0)
        return;
    const int instance = int(renderer.GetInstanceIndex());
    if (m_LightProbeBase >= 0 && instance < m_LightProbeCount)
        renderer.SetLightProbes(2, m_LightProbeBase + instance);
    else
        renderer.SetLightProbes(1, -1);
}

void TerrainTreeRenderer::SetLightProbeRange(int base, int count)
{
    if (base == m_LightProbeBase && count == m_LightProbeCount)
        return;
    m_LightProbeBase = base;
    m_LightProbeCount = count;
    // Existing renderers of both lists are brought up to the new range here; LOD renderers made
    // later get the rule as they are created.
    for (SceneNode& entry : m_MeshTreeEntries)
        ApplyLightProbeRule(*static_cast<TreeIntermediateRenderer*>(entry.renderer));
    for (SceneNode& entry : m_LODEntries)
        ApplyLightProbeRule(*static_cast<TreeIntermediateRenderer*>(entry.renderer));
}

// Builds everything one LOD tree needs: a wind record if its prototype has wind, a LOD group, a
// renderer per mesh and one for the billboard. The instance must have a valid prototype index
// whose LOD group resolves, and the prototype infos and billboard uses must exist. m_LODEntries,
// m_LODBounds and m_LODDisabled grow together here, so one index serves all three.
void TerrainTreeRenderer::CreateLODTreeRenderers(size_t i)
{
    const TreeInstance& instance = m_Database->m_Instances[i];
    const TreePrototypeData& p = m_Database->GetPrototypeData()[size_t(instance.index)];
    LODGroup& group = *p.lodGroup.Deref();
    const TreeLODPrototypeInfo& info = m_LODPrototypeInfo[size_t(instance.index)];
    // Taken before the first entry is added, so it names the position of that entry.
    m_RendererIndex[i] = int32_t(m_LODEntries.size());
    const Vector3f P = WorldPosition(i);
    const Matrix4x4f M = TreeDatabase::BuildInstanceMatrix(p, P, instance);
    // A tree with a zero scale still gets its entries, marked as disabled, so the lists stay
    // aligned.
    const bool zeroScale = instance.widthScale == 0.0f || instance.heightScale == 0.0f;
    const BillboardRenderer* billboard = p.billboardRenderer.Deref();
    const BillboardAsset* asset =
        billboard != nullptr ? billboard->GetBillboard().Deref() : nullptr;
    // With a billboard renderer the last level belongs to the billboard. A group of 4 levels then
    // has meshes in levels 0 to 2, and the billboard's mask is 1 << 3 = 8.
    const int meshLevels = group.GetLODCount() - (billboard != nullptr ? 1 : 0);

    int windRecord = -1;
    if (info.windAssetRef != 0)
    {
        TreeWindRecord& record = m_WindRecords.emplace_back();
        record.prototypeIndex = uint16_t(instance.index);
        TransformAABB(p.bounds, M, record.bounds);
        record.windAsset = info.windAsset;
        record.localWind.Clear();
        // Only the blocks this tree can use are prepared; UpdateWindRecord skips a block that is
        // still empty.
        if (meshLevels > 0)
            SpeedTreeWind::ResetPropertyBlock(record.meshProperties, false);
        if (asset != nullptr)
            SpeedTreeWind::ResetPropertyBlock(record.billboardProperties, true);
        // Renderers keep the index, not an address, because later trees add to the list.
        windRecord = int(m_WindRecords.size()) - 1;
    }
    // The group's size grows with the larger of the tree's scaled width and height. For size 10,
    // width 1.5, height 1 and a prefab scale of (1, 2, 1), the sides are 1.5 and 2, so the result
    // is 20.
    const float size =
        group.m_Size * std::max(instance.widthScale * std::max(info.scale.x, info.scale.z),
                                instance.heightScale * info.scale.y);
    const int groupIndex = m_LODGroupManager.AddLODGroup(group, P, size);
    const int managerID = m_LODGroupManager.GetManagerID();
    // A negative layer becomes 0; others keep their low five bits.
    const int layer = m_Layer < 0 ? 0 : m_Layer & 31;

    for (int level = 0; level < meshLevels; ++level)
        for (const LODRenderer& listed : group.GetLOD(level).renderers)
        {
            MeshRenderer* source = AsMeshRenderer(listed.renderer.Deref());
            Mesh* mesh = source != nullptr ? MeshOf(*source) : nullptr;
            if (mesh == nullptr)
                continue;
            const int id = source->GetInstanceID();
            // The lookup needs no check, because BuildLODPrototypeInfo recorded the mesh renderers
            // of these same levels.
            auto record = FindRendererRecord(info.renderers, id);
            Matrix4x4f world = M;
            world *= record->localMatrix;
            auto* renderer = new (Place<LODTreeInstanceRenderer>())
                LODTreeInstanceRenderer(*this, i, mesh, source->GetMaterials(), windRecord,
                                        !Tree::MaterialAsksForWind(*source));
            renderer->Initialize(world, mesh->GetBounds(), PPtr<Material>(), 0,
                                 source->GetCastShadows(), source->GetReceiveShadows());
            // The prefab's usage goes in first because ApplyLightProbeRule reads it to decide
            // whether probes are wanted at all.
            renderer->SetLightProbes(source->GetLightProbeUsage(), -1);
            renderer->SetReflectionProbeUsage(source->GetReflectionProbeUsage());
            ApplyLightProbeRule(*renderer);
            m_LODEntries.push_back(
                {renderer, layer, -1,
                 MakeSceneNodeLODMask(managerID, groupIndex, uint32_t(record->lodMask)), 0, false,
                 false});
            // The world bounds are read only after Initialize has set the matrix and the mesh's
            // bounds.
            AABB bounds;
            renderer->GetWorldAABB(bounds);
            m_LODBounds.push_back(bounds);
            m_LODDisabled.push_back(zeroScale);
        }

    if (asset == nullptr)
        return;
    const int assetID = asset->GetInstanceID();
    auto use = std::find_if(m_BillboardAssetUses.begin(), m_BillboardAssetUses.end(),
                            [assetID](const TreeBillboardAssetUse& u)
                            { return u.billboardAsset == assetID; });
    auto* renderer = new (Place<BillboardTreeInstanceRenderer>())
        BillboardTreeInstanceRenderer(*this, i, assetID, windRecord);
    // Usage 1 is kept and any other becomes 0, so only a billboard with usage 1 can be moved to
    // the probe range by the rule below.
    renderer->SetLightProbes(billboard->GetLightProbeUsage() == 1 ? 1 : 0, -1);
    // The camera's block stands in until UpdateRendererWind finds a wind block for this tree.
    renderer->SetCustomProperties(&GetBillboardBatchManager().GetCameraProperties());
    const Vector3f scale(instance.widthScale, instance.heightScale, instance.widthScale);
    // Only a position is passed, so the prefab's bounds are scaled here by width, height and
    // width. The draw gets scale and rotation as instance values instead.
    renderer->InitializeTranslated(
        P, AABB(Scale(p.bounds.m_Center, scale), Scale(p.bounds.m_Extent, scale)), PPtr<Material>(),
        0, 0, false);
    Material* material = ObjectOfID<Material>(use->batchMaterial);
    Mesh* mesh = ObjectOfID<Mesh>(use->batchMesh);
    renderer->ApplyBatchMaterialAndMesh(material, mesh);
    ApplyLightProbeRule(*renderer);
    // Noted before the entry is added, so the list's size is the index the entry is about to take.
    use->entries.push_back(int(m_LODEntries.size()));
    m_LODEntries.push_back(
        {renderer, layer, -1,
         MakeSceneNodeLODMask(managerID, groupIndex, 1u << uint32_t(group.GetLODCount() - 1)), 0,
         false, false});
    AABB bounds;
    renderer->GetWorldAABB(bounds);
    m_LODBounds.push_back(bounds);
    // Without a material or mesh the entry is kept but disabled; UpdateLODPart can supply both
    // later through the use record.
    m_LODDisabled.push_back(zeroScale || material == nullptr || mesh == nullptr);
}

void TerrainTreeRenderer::RefreshWindAssets()
{
    bool changed = false;
    for (TreeLODPrototypeInfo& info : m_LODPrototypeInfo)
    {
        // An asset that no longer resolves becomes null here, and UpdateWindRecord then reports no
        // wind for its trees.
        SpeedTreeWindAsset* asset = ObjectOfID<SpeedTreeWindAsset>(info.windAssetRef);
        if (asset != info.windAsset)
        {
            info.windAsset = asset;
            changed = true;
        }
    }
    // The per-tree copies are rewritten only when some prototype's asset changed, each through its
    // prototype index.
    if (changed)
        for (TreeWindRecord& record : m_WindRecords)
            record.windAsset = m_LODPrototypeInfo[record.prototypeIndex].windAsset;
}

// Brings the renderer's own LOD manager, the entries' layers and the billboards' materials and
// meshes up to date. The layer is compared with m_Layer, which isn't written here, so it must
// still hold the former value when this is called.
void TerrainTreeRenderer::UpdateLODPart(int layer)
{
    const LODGroupManager& global = ::GetLODGroupManager();
    m_LODGroupManager.SetLODBias(global.GetLODBias());
    m_LODGroupManager.SetMaximumLODLevel(global.GetMaximumLODLevel());
    if (layer != m_Layer)
        for (SceneNode& entry : m_LODEntries)
            entry.layer = layer & 31;
    BillboardBatchManager& batcher = GetBillboardBatchManager();
    for (TreeBillboardAssetUse& use : m_BillboardAssetUses)
    {
        Material* material = batcher.GetMaterialForAsset(use.billboardAsset);
        Mesh* mesh = batcher.GetMeshForAsset(use.billboardAsset);
        // While both IDs match the stored ones, none of the asset's entries is touched.
        if (InstanceIDOf(material) == use.batchMaterial && InstanceIDOf(mesh) == use.batchMesh)
            continue;
        use.batchMaterial = InstanceIDOf(material);
        use.batchMesh = InstanceIDOf(mesh);
        for (int entry : use.entries)
        {
            m_LODDisabled[size_t(entry)] = material == nullptr || mesh == nullptr;
            static_cast<BillboardTreeInstanceRenderer*>(m_LODEntries[size_t(entry)].renderer)
                ->ApplyBatchMaterialAndMesh(material, mesh);
        }
    }
}

// Updates a tree's wind at most once while its kUpdatedThisFrame flag is set, so the tree's mesh
// renderers and billboard share one result. A bad index or a missing asset gives null, wind value
// 0 and not present. Otherwise the result points into the record, which must stay in place as long
// as a renderer holds it.
const PropertyBlock* TerrainTreeRenderer::UpdateWindRecord(int index, bool forBillboard,
                                                           float& windValue, bool& present)
{
    windValue = 0.0f;
    present = false;
    if (index < 0 || size_t(index) >= m_WindRecords.size())
        return nullptr;
    TreeWindRecord& record = m_WindRecords[size_t(index)];
    if (record.windAsset == nullptr)
        return nullptr;
    if ((record.flags & TreeWindRecord::kUpdatedThisFrame) == 0)
    {
        SpeedTreeWindManager* manager = ::GetSpeedTreeWindManager();
        const SpeedTreeWind* wind =
            manager != nullptr
                ? manager->UpdateWindForRenderer(record.localWind, record.localWindSlot,
                                                 record.bounds, *record.windAsset)
                : nullptr;
        // Only a wind returned by the manager sets this flag. Without it the tree's mesh renderers
        // are told they have no wind and may be batched.
        if (wind != nullptr)
            record.flags |= TreeWindRecord::kWindPresent;
        record.flags |= TreeWindRecord::kUpdatedThisFrame;
        // Both blocks are filled in the same pass, whichever renderer asked first, because later
        // calls this frame skip this part.
        if (!record.meshProperties.IsEmpty())
            SpeedTreeWind::FillPropertyBlock(record.meshProperties, 0, false, wind,
                                             record.localWind);
        if (!record.billboardProperties.IsEmpty())
            SpeedTreeWind::FillPropertyBlock(record.billboardProperties, 0, true, wind,
                                             record.localWind);
    }
    windValue = record.localWind.phases[0];
    present = (record.flags & TreeWindRecord::kWindPresent) != 0;
    return forBillboard ? &record.billboardProperties : &record.meshProperties;
}

void TerrainTreeRenderer::UpdateRendererWind(TreeIntermediateRenderer& renderer)
{
    float windValue = 0.0f;
    bool present = false;
    // Mesh trees match neither kind and are left as they are.
    if (renderer.GetKind() == TreeIntermediateRenderer::kLODTreeMesh)
    {
        auto& mesh = static_cast<LODTreeInstanceRenderer&>(renderer);
        const PropertyBlock* block =
            UpdateWindRecord(mesh.GetWindRecord(), false, windValue, present);
        // The block may be null here, in which case the mesh is drawn with its material's values
        // alone.
        mesh.SetWind(block, present);
    }
    else if (renderer.GetKind() == TreeIntermediateRenderer::kLODTreeBillboard)
    {
        auto& billboard = static_cast<BillboardTreeInstanceRenderer&>(renderer);
        const PropertyBlock* block =
            UpdateWindRecord(billboard.GetWindRecord(), true, windValue, present);
        // Unlike a mesh, a billboard falls back to the camera's block, so its custom block is not
        // null after this.
        billboard.SetWind(block != nullptr ? block
                                           : &GetBillboardBatchManager().GetCameraProperties(),
                          windValue);
    }
}

// The visible list holds indices into entries, and doneFlags has one byte per entry. An entry
// already marked is skipped, so calls sharing the same flags update it once; the caller decides
// when to clear them.
void TerrainTreeRenderer::UpdateVisibleWind(const int* visible, int count, const SceneNode* entries,
                                            uint8_t* doneFlags)
{
    for (int k = 0; k < count; ++k)
    {
        const int index = visible[k];
        if (doneFlags[index] != 0)
            continue;
        auto& renderer = *static_cast<TreeIntermediateRenderer*>(entries[index].renderer);
        // The update goes through the renderer's own owner, since the wind index is only
        // meaningful in that owner's records.
        renderer.GetOwner().UpdateRendererWind(renderer);
        doneFlags[index] = 1;
    }
}
