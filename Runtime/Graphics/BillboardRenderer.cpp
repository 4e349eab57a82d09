/*
 * Draws billboard assets at their game objects, alone or merged into dynamic batches. While a
 * renderer is in the scene it holds one reference to its asset in the batch manager and sits in a
 * registry record shared by the renderers of that asset. Before a camera renders, the registry
 * asks the manager for each asset's material and mesh and passes on those that changed, so
 * renderers only borrow these pointers. Transform updates reduce the object's rotation to a yaw
 * and keep its scale apart; drawing then hands both over through the world matrix, a shader vector
 * or the manager's vertices.
 */
#include "Runtime/Graphics/BillboardRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rotations.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/BillboardBatchManager.h"
#include "Runtime/Mesh/DrawMesh.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyBlock.h"

TAVIX_IMPLEMENT_CLASS(BillboardRenderer);

namespace
{
FastPropertyName s_RendererInstanceData;
[[maybe_unused]] const bool s_BillboardRendererNamesQueued =
    (FastPropertyName::Init(&s_RendererInstanceData, "_InstanceData"), true);

// Cached values that match no object until the first refresh.
Material* const kNoMaterialYet = reinterpret_cast<Material*>(~uintptr_t(0));
Mesh* const kNoMeshYet = reinterpret_cast<Mesh*>(~uintptr_t(0));

// One record serves one asset. The renderer pointers are not owned, and a renderer must leave the
// list before its asset reference changes, because the asset's id is the key by which it is found
// again.
struct BillboardRegistryRecord
{
    std::vector<BillboardRenderer*> renderers;
    // Null is a value the manager's answer may be compared with, so "never refreshed" needs a
    // different marker. The marker must not reach a renderer, which tests its pointers against
    // null alone.
    Material* material = kNoMaterialYet;
    Mesh* mesh = kNoMeshYet;
};

struct BillboardRegistryData
{
    std::map<int, BillboardRegistryRecord> records;

    BillboardRegistryData()
    {
        (void)GetGlobalCallbacks().cameraRenderParameters.Register(
            &BillboardRegistry::OnBeforeCameraRender);
    }
    ~BillboardRegistryData()
    {
        // The callback reaches into this object, so it is taken off the list before the records
        // go.
        GetGlobalCallbacks().cameraRenderParameters.Unregister(
            &BillboardRegistry::OnBeforeCameraRender);
    }
};

StaticObjectHolder<BillboardRegistryData> s_BillboardRegistry("BillboardRegistry", "Graphics",
                                                              kMemRenderer,
                                                              kStaticCreateInInitializePass, 1);

// Vertex and index counts of a node's mesh; 0 without one.
void BillboardMeshCounts(const BillboardRenderer& renderer, int& vertices, int& indices)
{
    const Mesh* mesh = renderer.GetCurrentMesh();
    vertices = mesh != nullptr ? int(mesh->GetVertexCount()) : 0;
    indices = mesh != nullptr ? int(mesh->GetTotalIndexCount()) : 0;
}
}  // namespace

void BillboardRegistry::OnBeforeCameraRender(Camera&, float&, float&, float&)
{
    BillboardRegistryData& registry = s_BillboardRegistry.Get();
    BillboardBatchManager& manager = GetBillboardBatchManager();
    // Emptied records are dropped here and not in Unregister. A renderer that leaves and comes
    // back between two cameras therefore still finds the cached material and mesh.
    for (auto it = registry.records.begin(); it != registry.records.end();)
    {
        if (it->second.renderers.empty())
            it = registry.records.erase(it);
        else
            ++it;
    }
    for (auto& [id, record] : registry.records)
    {
        Material* material = manager.GetRendererMaterialForAsset(id);
        Mesh* mesh = manager.GetMeshForAsset(id);
        // Skipping on equality is right even for a renderer that joined since the last refresh,
        // because Register already gave it the cached pair.
        if (material == record.material && mesh == record.mesh)
            continue;
        record.material = material;
        record.mesh = mesh;
        for (BillboardRenderer* renderer : record.renderers)
            renderer->SetCurrentMaterialAndMesh(material, mesh);
    }
}

BillboardRenderer::BillboardRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererBillboard, label, mode)
{
    // These are members of the base class, which a constructor's initializer list cannot set, so
    // the body overrides them after the base has been built.
    m_CastShadows = 0;
    m_ReceiveShadows = 0;
    m_LightProbeUsage = 0;
    m_ReflectionProbeUsage = 0;
}

template <class TransferFunction>
void BillboardRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Billboard, "m_Billboard");
}
TAVIX_IMPLEMENT_TRANSFER(BillboardRenderer);

// The order matters: Unregister finds the record and the manager's reference through the old
// m_Billboard, and Register uses the new one. Going from asset 12 to asset 20 releases 12 before
// 20 is added. A renderer that is not registered just stores the reference.
void BillboardRenderer::SetBillboard(PPtr<BillboardAsset> billboard)
{
    if (billboard == m_Billboard)
        return;
    const bool registered = m_Registered;
    if (registered)
        Unregister();
    m_Billboard = billboard;
    if (registered)
        Register();
    SetDirty();
}

void BillboardRenderer::Register()
{
    const int id = m_Billboard.GetInstanceID();
    GetBillboardBatchManager().AddAsset(id);
    BillboardRegistryData& registry = s_BillboardRegistry.Get();
    auto found = registry.records.find(id);
    if (found == registry.records.end())
    {
        registry.records[id];
        // The new record still holds its markers, so the next camera callback sees a difference
        // and delivers the real pair. Until then the null material makes Render and CanBatch
        // decline.
        SetCurrentMaterialAndMesh(nullptr, nullptr);
    }
    else
        SetCurrentMaterialAndMesh(found->second.material == kNoMaterialYet ? nullptr
                                                                           : found->second.material,
                                  found->second.mesh == kNoMeshYet ? nullptr : found->second.mesh);
    registry.records[id].renderers.push_back(this);
    m_Registered = true;
}

void BillboardRenderer::Unregister()
{
    const int id = m_Billboard.GetInstanceID();
    // Asking only for an existing registry avoids creating one just to remove from it. The
    // manager's reference is given back in either case, matching the AddAsset in Register.
    if (BillboardRegistryData* registry = s_BillboardRegistry.GetIfCreated())
    {
        auto found = registry->records.find(id);
        if (found != registry->records.end())
            std::erase(found->second.renderers, this);
    }
    GetBillboardBatchManager().RemoveAsset(id);
    // The pointers belong to the manager, so they are not kept once the reference that backed them
    // is gone.
    SetCurrentMaterialAndMesh(nullptr, nullptr);
    m_Registered = false;
}

void BillboardRenderer::AddToScene()
{
    Super::AddToScene();
    // The scene state is read after the base call, which decides it. The m_Registered test keeps a
    // repeated call from taking a second reference or a second place in the record.
    if (IsInScene() && !m_Registered)
        Register();
}

void BillboardRenderer::RemoveFromScene()
{
    Super::RemoveFromScene();
    if (!IsInScene() && m_Registered)
        Unregister();
}

void BillboardRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    if (m_Registered)
    {
        BillboardBatchManager& manager = GetBillboardBatchManager();
        const int id = m_Billboard.GetInstanceID();
        // This goes straight to the manager instead of the record, so the renderer need not wait
        // for the next camera callback.
        SetCurrentMaterialAndMesh(manager.GetRendererMaterialForAsset(id),
                                  manager.GetMeshForAsset(id));
    }
    else
        SetCurrentMaterialAndMesh(nullptr, nullptr);
}

void BillboardRenderer::UpdateTransformInfo()
{
    // The flag is read before the base call in case that call clears it.
    const bool transformDirty = m_TransformDirty;
    Super::UpdateTransformInfo();
    if (!transformDirty)
        return;
    Transform* transform = GetPlacementTransform();
    if (transform == nullptr)
        return;
    const Quaternionf rotation = transform->GetRotation();
    const Vector3f scale = transform->GetWorldScaleLossy();
    const Vector3f position = transform->GetPosition();
    m_WidthScale = scale.x;
    m_HeightScale = scale.y;
    const float y = QuaternionToEuler(rotation).y;
    // Wraps the angle into one turn starting at 0. For example, -1.5708 divided by two pi is
    // -0.25, whose floor is -1, so one full turn is added and the yaw becomes about 4.712.
    m_Yaw = y - std::floor(y / BillboardBatchManager::kTwoPi) * BillboardBatchManager::kTwoPi;
    Matrix4x4f& world = m_TransformInfo.worldMatrix;
    // The matrix gets no rotation, since the yaw travels separately to the shader or the batch.
    // Depth reuses the width scale: an object scale of (2, 3, 5) gives (2, 3, 2). The world box is
    // then computed again from this matrix, replacing the one the base call left.
    world.SetScale(Vector3f(scale.x, scale.y, scale.x));
    world[12] = position.x;
    world[13] = position.y;
    world[14] = position.z;
    TransformAABB(m_TransformInfo.localAABB, world, m_TransformInfo.worldAABB);
}

void BillboardRenderer::UpdateLocalAABB()
{
    const BillboardAsset* asset = m_Billboard;
    // The box is centred half a height above the bottom edge: bottom -1 and height 10 give a
    // centre of 4, spanning -1 to 9 vertically. Without an asset the box is zero.
    m_TransformInfo.localAABB =
        asset != nullptr
            ? AABB(Vector3f(0, asset->bottom + asset->height * 0.5f, 0),
                   Vector3f(asset->width * 0.5f, asset->height * 0.5f, asset->height * 0.5f))
            : AABB::zero;
}

void BillboardRenderer::DrawAlone(const ChannelAssigns& channels) const
{
    GfxDevice& device = GetGfxDevice();
    PropertyBlock instance;
    // Both scales are 1 because the world matrix already applies them here. Callers make sure
    // m_Mesh is not null.
    instance.AddVector(s_RendererInstanceData.index, Vector4f(1.0f, 1.0f, m_Yaw, m_Fourth));
    instance.ComputeHash();
    ApplyPropertyBlock(device, instance);
    DrawMeshRaw(channels, *m_Mesh, 0, nullptr);
}

void BillboardRenderer::Render(int, const ChannelAssigns& channels)
{
    if (m_Material == nullptr || m_Mesh == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const PropertyBlock& cameraBlock = GetBillboardBatchManager().GetCameraProperties();
    ApplyPropertyBlock(device, cameraBlock);
    // The custom block goes second so that its values win over the camera's. The pointer
    // comparison avoids applying the same block twice.
    if (m_CustomProperties != nullptr && m_CustomProperties != &cameraBlock)
        ApplyPropertyBlock(device, *m_CustomProperties);
    DrawAlone(channels);
}

void BillboardRenderer::RenderBatch(const BatchDescription& batch, const ChannelAssigns& channels)
{
    if (batch.count <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    BillboardBatchManager& manager = GetBillboardBatchManager();
    const PropertyBlock& cameraBlock = manager.GetCameraProperties();
    ApplyPropertyBlock(device, cameraBlock);
    const auto& first = *static_cast<const BillboardRenderer*>(batch.instances[0].renderer);
    if (first.m_CustomProperties != nullptr && first.m_CustomProperties != &cameraBlock)
        ApplyPropertyBlock(device, *first.m_CustomProperties);

    // Draws the nodes from start up to but not including end. A single node uses its own world
    // matrix and mesh, while a longer run goes through the manager under the material of its first
    // node.
    auto drawRun = [&](int start, int end)
    {
        if (end - start == 1)
        {
            const BatchInstanceData& node = batch.instances[start];
            const auto& renderer = *static_cast<const BillboardRenderer*>(node.renderer);
            if (renderer.m_Mesh == nullptr)
                return;
            SetObjectMatrix(device, node.worldMatrix, node.transformType);
            renderer.DrawAlone(channels);
            return;
        }
        const auto& head = *static_cast<const BillboardRenderer*>(batch.instances[start].renderer);
        if (!manager.BeginBatch(head.m_Material, &channels))
            return;
        for (int i = start; i < end; ++i)
        {
            const BatchInstanceData& node = batch.instances[i];
            const auto& renderer = *static_cast<const BillboardRenderer*>(node.renderer);
            // Only the position is taken from the matrix; scale and yaw are passed on their own so
            // that they can be written into each instance's vertices.
            manager.AddInstance(renderer.m_Billboard.GetInstanceID(),
                                node.worldMatrix.GetPosition(), renderer.m_WidthScale,
                                renderer.m_HeightScale, renderer.m_Yaw, renderer.m_Fourth);
        }
        manager.EndBatch();
    };

    if (!batch.dynamicBatching)
    {
        for (int i = 0; i < batch.count; ++i)
            drawRun(i, i + 1);
        return;
    }
    // A run never takes its vertex total past what 16-bit indices reach: it
    // ends before the node that would. It also ends with the node that brings
    // its index total to kMaxRunIndices.
    int start = 0, vertexTotal = 0, indexTotal = 0;
    for (int i = 0; i < batch.count; ++i)
    {
        int vertices = 0, indices = 0;
        BillboardMeshCounts(*static_cast<const BillboardRenderer*>(batch.instances[i].renderer),
                            vertices, indices);
        // With meshes of 20000 vertices, three make 60000 and a fourth would make 80000, so the
        // run closes before the fourth. The i > start test always admits a run's first node and so
        // prevents an empty run.
        if (i > start && vertexTotal + vertices > kMaxRunVertices)
        {
            drawRun(start, i);
            start = i;
            vertexTotal = indexTotal = 0;
        }
        vertexTotal += vertices;
        indexTotal += indices;
        // With 12000 indices per mesh, the third node brings the total to 36000 and is still drawn
        // in this run; the next run starts after it.
        if (indexTotal >= kMaxRunIndices)
        {
            drawRun(start, i + 1);
            start = i + 1;
            vertexTotal = indexTotal = 0;
        }
    }
    // Nothing is left over when the last node itself closed a run.
    if (start < batch.count)
        drawRun(start, batch.count);
}
