/*
 * Draws a particle system as camera-facing or fixed quads or as copies of up to four meshes.
 * Render and RenderMultiple wait for the particle jobs, count the particles including child
 * systems that have no renderer, and pass the count to BuildGeometry, which gathers, sorts and
 * computes render data. Quads then go into dynamic vertex chunks in view space, one chunk being
 * shared by several small renderers where possible, while DrawMeshParticles writes meshes in
 * particle space and leaves the matrices to the device. The mesh cache must be rebuilt by
 * UpdateMeshCache when the mesh slots change.
 */
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Foundation/Math/Matrix3x3.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Mesh/MeshUtility.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/PropertyBlock.h"

TAVIX_IMPLEMENT_CLASS(ParticleSystemRenderer);

namespace
{
// Above this many particles a renderer draws alone, in its own chunks.
constexpr size_t kBatchLimit = ParticleSystemRenderer::kMaxParticlesPerChunk + 1;
// The number of vertices a 16-bit index can address, 0 to 65535.
constexpr uint32_t kMaxMeshChunkVertices = 65536;
// Tested before a mesh is added, so a chunk can exceed this by part of one mesh.
constexpr uint32_t kMaxMeshChunkIndices = 31999;
constexpr uint32_t kTangentBit = 1u << kShaderChannelTangent;
constexpr uint32_t kNormalBit = 1u << kShaderChannelNormal;

CachedMeshVertexFormat s_QuadFormat{kParticleVertexChannels};

void OnMeshDeleteMessage(Object* receiver, int, MessageData& data)
{
    // The casts rely on the registration in InitializeClass, which ties this handler to this class
    // and to mesh deletion.
    static_cast<ParticleSystemRenderer*>(receiver)->OnMeshDeleted(
        static_cast<const Mesh*>(data.GetData<Object*>()));
}

// The transform's matrix without scale.
Matrix4x4f PlacementNoScale(const ParticleSystem& system)
{
    return system.GetGameObject().GetTransform()->GetLocalToWorldMatrixNoScale();
}

// The rotation part of m (no translation).
Matrix4x4f RotationOf(const Matrix4x4f& m)
{
    Matrix4x4f r = m;
    // Elements 12 to 14 hold the translation. Without them, the transpose of a view matrix free of
    // scale is its inverse, which MakeQuadSettings uses.
    r[12] = r[13] = r[14] = 0.0f;
    return r;
}

// Appends the particles of system and of child systems without a renderer
// (in world space) at cursor, with their render arrays.
void GatherParticles(size_t& cursor, ParticleSystemParticles& target, ParticleRenderArrays& arrays,
                     ParticleSystem& system, bool firstCall, bool withAxis)
{
    // A child with a renderer draws itself, together with whatever lies below it, so the whole
    // branch is left out. The root has a renderer too, hence the firstCall exception.
    // CountParticles must walk the same way, because its result sizes the arrays filled here.
    if (!firstCall && system.GetRenderer() != nullptr)
        return;
    const ParticleSystemParticles& source = system.GetParticles();
    const size_t count = source.GetParticleCount();
    const size_t first = cursor;
    target.AppendFrom(source, first, withAxis, false);
    // Gathered particles are drawn with an identity model matrix, so those simulated relative to
    // their transform are brought to world space; the others are there already.
    if (system.GetSettings().moveWithTransform && count > 0)
    {
        const Matrix4x4f toWorld = PlacementNoScale(system);
        for (size_t i = first; i < first + count; ++i)
        {
            target.position[i] = toWorld.MultiplyPoint3(target.position[i]);
            target.velocity[i] = toWorld.MultiplyVector3(target.velocity[i]);
            target.animatedVelocity[i] = toWorld.MultiplyVector3(target.animatedVelocity[i]);
            if (withAxis)
                target.axisOfRotation[i] = toWorld.MultiplyVector3(target.axisOfRotation[i]);
        }
    }
    // Runs per system because the modules belong to one system, and after the append because it
    // reads the particles from target at the same indices.
    ComputeRenderData(system, target, arrays, first, first + count);
    // Advanced before the recursion, so children write behind their parent: 10 parent particles
    // take slots 0 to 9 and a child's 5 take 10 to 14.
    cursor += count;
    dynamic_array<ParticleSystem*> children(kMemTempAlloc);
    system.GetChildSystems(children);
    for (ParticleSystem* child : children)
        GatherParticles(cursor, target, arrays, *child, false, withAxis);
}

// Axis-of-rotation arrays for system and its child systems without a renderer.
void EnsureAxisOfRotation(ParticleSystem& system, bool firstCall)
{
    // Follows the same branches as GatherParticles, so the systems whose axes are read have them.
    if (!firstCall && system.GetRenderer() != nullptr)
        return;
    system.EnsureAxisOfRotation();
    dynamic_array<ParticleSystem*> children(kMemTempAlloc);
    system.GetChildSystems(children);
    for (ParticleSystem* child : children)
        EnsureAxisOfRotation(*child, false);
}

// The quad writers' settings of a renderer for the device's current view.
QuadWriterSettings MakeQuadSettings(const ParticleSystemRendererData& data,
                                    const ParticleSystem& system, const Matrix4x4f& model,
                                    const Matrix4x4f& view)
{
    QuadWriterSettings s;
    s.renderMode = data.renderMode;
    s.view = view;
    s.viewModel = view;
    // Particle space goes to world space first and then to view space, so the model matrix stands
    // on the right.
    s.viewModel *= model;
    Matrix4x4f rotation = RotationOf(view);
    rotation.Transpose();
    s.inverseViewRotation = rotation;
    // Without a current camera hasCamera stays false, which makes LimitParticleSize return sizes
    // unchanged, and the camera velocity stays zero.
    if (const Camera* camera = GetRenderRegistry().GetCurrentCamera())
    {
        s.hasCamera = true;
        s.orthographic = camera->GetOrthographic();
        s.farPlaneWidth = camera->GetFarPlaneWorldWidth();
        s.farClip = camera->GetFar();
        s.cameraVelocity = camera->GetVelocity();
    }
    s.maxParticleSize = data.maxParticleSize;
    s.cameraVelocityScale = data.cameraVelocityScale;
    s.velocityScale = data.velocityScale;
    s.lengthScale = data.lengthScale;
    s.normalDirection = data.normalDirection;
    ParticleSystem& mutableSystem = const_cast<ParticleSystem&>(system);
    // With the module off the default 1 x 1 sheet remains, so the tile counts are not zero for
    // that reason.
    if (mutableSystem.GetUVModule().GetEnabled())
    {
        const auto [x, y] = mutableSystem.GetUVModule().GetNumTiles();
        s.tilesX = x;
        s.tilesY = y;
    }
    return s;
}

// Draws the chunk just written with the view matrix set to identity.
void DrawQuadChunk(GfxDevice& device, DynamicVBO& vbo, uint32_t vertexCount,
                   const ChannelAssigns& channels, const Matrix4x4f& view)
{
    vbo.CommitChunk(vertexCount, 0);
    Matrix4x4f identity;
    identity.SetIdentity();
    // The quad vertices are already in view space; leaving the real view matrix set would
    // transform them twice.
    device.SetViewMatrix(identity);
    vbo.DrawCommittedChunk(&channels,
                           s_QuadFormat.Get()->GetVertexDeclaration(channels.GetSourceMap()));
    // Put back at once, because BuildGeometry reads the view from the device and the next draw
    // depends on it.
    device.SetViewMatrix(view);
}
}  // namespace

ParticleSystemRenderer::ParticleSystemRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererParticleSystem, label, mode), m_MeshNodes{MeshMessageUserNode(this),
                                                               MeshMessageUserNode(this),
                                                               MeshMessageUserNode(this),
                                                               MeshMessageUserNode(this)}
{
}

ParticleSystemRenderer::~ParticleSystemRenderer()
{
    // The nodes are members of this object, so they must leave the meshes' user lists before their
    // memory goes.
    UnlinkMeshes();
}

void ParticleSystemRenderer::InitializeClass()
{
    RegisterMessageHandler(ClassID(ParticleSystemRenderer), kOnDidModifyMeshDelete,
                           &OnMeshDeleteMessage, ClassID(Mesh));
}

// The strings are the names under which the values are stored, so renaming one would cut existing
// data off from its field. The first mesh has no number in its name, unlike the other three.
template <class TransferFunction>
void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Data.renderMode, "m_RenderMode");
    transfer.Transfer(m_Data.maxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_Data.cameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_Data.velocityScale, "m_VelocityScale");
    transfer.Transfer(m_Data.lengthScale, "m_LengthScale");
    transfer.Transfer(m_Data.sortingFudge, "m_SortingFudge");
    transfer.Transfer(m_Data.normalDirection, "m_NormalDirection");
    transfer.Transfer(m_Data.sortMode, "m_SortMode");
    transfer.Transfer(m_Meshes[0], "m_Mesh");
    transfer.Transfer(m_Meshes[1], "m_Mesh1");
    transfer.Transfer(m_Meshes[2], "m_Mesh2");
    transfer.Transfer(m_Meshes[3], "m_Mesh3");
}
TAVIX_IMPLEMENT_TRANSFER(ParticleSystemRenderer);

void ParticleSystemRenderer::CleanupBeforeDestroy()
{
    UnlinkMeshes();
    Super::CleanupBeforeDestroy();
}

void ParticleSystemRenderer::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    // The mesh slots are filled by Transfer, and the cached pointers and indices derived from them
    // have to follow.
    UpdateMeshCache();
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Written as a negation so that NaN fails the test as well and becomes 0, like a negative
    // size.
    if (!(m_Data.maxParticleSize >= 0.0f))
        m_Data.maxParticleSize = 0.0f;
    // NaN is tested separately because std::clamp would let it through: its comparisons with NaN
    // are false.
    m_Data.normalDirection =
        std::isnan(m_Data.normalDirection) ? 0.0f : std::clamp(m_Data.normalDirection, 0.0f, 1.0f);
}

void ParticleSystemRenderer::Reset()
{
    Super::Reset();
    m_Data = ParticleSystemRendererData();
    m_Bounds = AABB::zero;
}

void ParticleSystemRenderer::RendererBecameVisible()
{
    Super::RendererBecameVisible();
    if (ParticleSystem* system = GetParticleSystem())
        system->OnRendererBecameVisible();
}

void ParticleSystemRenderer::RendererBecameInvisible()
{
    Super::RendererBecameInvisible();
    if (ParticleSystem* system = GetParticleSystem())
        system->OnRendererBecameInvisible();
}

void ParticleSystemRenderer::UpdateLocalAABB()
{
    m_TransformInfo.localAABB = m_Bounds;
}

void ParticleSystemRenderer::UpdateTransformInfo()
{
    Transform* transform = GetPlacementTransform();
    Matrix4x4f placement;
    placement.SetIdentity();
    if (transform != nullptr)
        placement = transform->GetLocalToWorldMatrixNoScale();
    // The world matrix stays identity because the drawing code applies the placement itself. The
    // placement is used here just to bring the bounds to world space, without scale, as for the
    // particles.
    m_TransformInfo.worldMatrix.SetIdentity();
    m_TransformInfo.transformType = 0;
    // Must precede the transformation below, which reads the local box set here.
    UpdateLocalAABB();
    TransformAABB(m_TransformInfo.localAABB, placement, m_TransformInfo.worldAABB);
}

// The renderer asks to be visible while a particle system sits on its game object. The request is
// compared first, so SetVisible runs on a change and not on each update.
void ParticleSystemRenderer::UpdateRenderer()
{
    if (GetParticleSystem() != nullptr)
    {
        if (!GetVisibleRequest())
            SetVisible(true);
        SetDirty();
    }
    else if (GetVisibleRequest())
    {
        SetVisible(false);
    }
    Super::UpdateRenderer();
}

void ParticleSystemRenderer::SetBounds(const AABB& bounds)
{
    // Kept apart from the transform info; UpdateLocalAABB copies it there when the bounds are next
    // updated.
    m_Bounds = bounds;
    SetDirty();
    // Queued for the frame's renderer update.
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive())
        SetGameObjectActive(true);
}

ParticleSystem* ParticleSystemRenderer::GetParticleSystem() const
{
    // Looked up on each call, so no pointer can outlive a removed system. The result is null
    // without a game object or a system, and callers have to test it.
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr
               ? static_cast<ParticleSystem*>(
                     gameObject->QueryComponentExactClass(ClassID(ParticleSystem)))
               : nullptr;
}

// The mesh cache.

void ParticleSystemRenderer::UnlinkMeshes()
{
    for (MeshMessageUserNode& node : m_MeshNodes)
        node.Unlink();
}

// Packs the usable meshes at the front of the cache: meshes in slots 0 and 2 become entries 0 and
// 1. DrawMeshParticles depends on this, as it stops at the first empty entry.
void ParticleSystemRenderer::UpdateMeshCache()
{
    m_CachedMeshCount = 0;
    for (int slot = 0; slot < kMaxMeshes; ++slot)
    {
        // Links and index copies from the previous slots go first, so a replaced mesh no longer
        // reports to this renderer.
        m_MeshNodes[slot].Unlink();
        m_Cached[slot].mesh = nullptr;
        m_Cached[slot].indices.clear();
    }
    for (int slot = 0; slot < kMaxMeshes; ++slot)
    {
        Mesh* mesh = m_Meshes[slot];
        if (mesh == nullptr || mesh->GetSubMeshCount() != 1)
            continue;
        CachedMesh& cached = m_Cached[m_CachedMeshCount];
        cached.mesh = mesh;
        const SubMesh& subMesh = mesh->GetSubMesh(0);
        const uint16_t* indices = mesh->GetSubMeshIndexPointer(0);
        if (indices != nullptr && subMesh.topology == kPrimitiveTriangles)
        {
            // The indices are copied, so drawing doesn't depend on the mesh's own index memory.
            // Topologies other than triangles and strips leave the list empty.
            cached.indices.assign(indices, indices + subMesh.indexCount);
        }
        else if (indices != nullptr && subMesh.topology == kPrimitiveTriangleStrip)
        {
            // Sized by the triangle count first, then cut to what Destripify reports it wrote. A
            // strip of 4 distinct indices gives 2 triangles, or 6 indices.
            cached.indices.resize_uninitialized(
                size_t(CountTrianglesInStrip(indices, subMesh.indexCount)) * 3);
            cached.indices.resize_uninitialized(
                Destripify(indices, subMesh.indexCount, cached.indices.data()));
        }
        // The node has the cache entry's index, not the slot's, so that OnMeshDeleted can clear
        // both with one index.
        mesh->AddObjectUser(m_MeshNodes[m_CachedMeshCount]);
        ++m_CachedMeshCount;
    }
}

void ParticleSystemRenderer::OnMeshDeleted(const Mesh* mesh)
{
    for (int i = 0; i < kMaxMeshes; ++i)
        if (m_Cached[i].mesh == mesh && mesh != nullptr)
        {
            m_Cached[i].mesh = nullptr;
            m_Cached[i].indices.clear();
            m_MeshNodes[i].Unlink();
        }
}

// Drawing.

size_t ParticleSystemRenderer::CountParticles(const ParticleSystem& system, bool firstCall)
{
    // Mirrors GatherParticles: a child with its own renderer contributes nothing here, nor do the
    // systems below it.
    if (!firstCall && system.GetRenderer() != nullptr)
        return 0;
    size_t count = system.GetParticleCount();
    dynamic_array<ParticleSystem*> children(kMemTempAlloc);
    system.GetChildSystems(children);
    for (ParticleSystem* child : children)
        count += CountParticles(*child, false);
    return count;
}

void ParticleSystemRenderer::Render(int, const ChannelAssigns& channels)
{
    // Jobs may still be changing the particles, so they have to finish before the particles are
    // counted and read.
    ParticleSystem::SyncJobs();
    ParticleSystem* system = GetParticleSystem();
    if (system == nullptr)
        return;
    const size_t n = CountParticles(*system);
    if (n == 0)
        return;
    BuildGeometry(*system, channels, nullptr, n);
}

void ParticleSystemRenderer::RenderBatch(const BatchDescription& batch,
                                         const ChannelAssigns& channels)
{
    dynamic_array<ParticleSystemRenderer*> renderers(kMemTempAlloc);
    renderers.reserve(size_t(batch.count));
    // The cast assumes that the batch holds renderers of this class alone.
    for (int i = 0; i < batch.count; ++i)
        renderers.push_back(static_cast<ParticleSystemRenderer*>(batch.instances[i].renderer));
    RenderMultiple(renderers.data(), renderers.size(), channels);
}

void ParticleSystemRenderer::BuildGeometry(ParticleSystem& system, const ChannelAssigns& channels,
                                           ParticleVertex* target, size_t n)
{
    GfxDevice& device = GetGfxDevice();
    const bool meshMode = m_Data.renderMode == kParticleRenderMesh;
    // n includes child systems, so a larger n than the system's own count means that children
    // contribute. In that case a temporary copy is built; otherwise the system's arrays are used
    // directly.
    const bool gather = n > system.GetParticleCount();
    // Has to run before anything is gathered, since AppendFrom copies axes that exist and fills in
    // the default for the rest.
    if (meshMode)
        EnsureAxisOfRotation(system, true);

    Matrix4x4f model;
    model.SetIdentity();
    // Gathered particles are in world space by the time they are drawn, and so are those of a
    // system that doesn't move with its transform; both need the identity.
    if (!gather && system.GetSettings().moveWithTransform)
        model = PlacementNoScale(system);
    const Matrix4x4f view = device.GetViewMatrix();

    ParticleRenderArrays arrays;
    arrays.Resize(n);
    ParticleSystemParticles gathered;
    dynamic_array<uint8_t> block(kMemTempAlloc);
    ParticleSystemParticles* particles = &system.GetParticles();
    dynamic_array<uint32_t> order(kMemTempAlloc);
    if (m_Data.sortMode != kParticleSortNone)
        order.resize_uninitialized(n);
    if (gather)
    {
        // A quad draw takes 60 bytes per particle and a mesh draw 72, the extra 12 being the axis.
        // 1000 particles as quads thus need 60000 bytes. The block must live as long as gathered
        // is used, because its arrays point into it.
        block.resize_uninitialized(
            n * ParticleSystemParticles::GetBytesPerParticle(false, meshMode, 0));
        gathered.LayOverBlock(block.data(), n, false, meshMode, 0);
        size_t cursor = 0;
        GatherParticles(cursor, gathered, arrays, system, true, meshMode);
        particles = &gathered;
        if (m_Data.sortMode != kParticleSortNone)
        {
            // The positions are in world space here, so the view matrix alone gives their depth.
            SortParticleOrder(m_Data.sortMode, view, gathered, n, order.data());
            const bool frames = !arrays.frame.empty();
            ApplyParticleOrder(order.data(), n,
                               [&](size_t a, size_t b)
                               {
                                   gathered.SwapParticles(a, b);
                                   // GatherParticles has already computed the render data, so
                                   // colours, sizes and frames must move with their particles or
                                   // they would end up on others.
                                   std::swap(arrays.color[a], arrays.color[b]);
                                   std::swap(arrays.size[a], arrays.size[b]);
                                   if (frames)
                                       std::swap(arrays.frame[a], arrays.frame[b]);
                               });
        }
    }
    else
    {
        if (m_Data.sortMode != kParticleSortNone)
        {
            // The particles are still in particle space, so the model matrix is included to make
            // the third row yield view depth.
            Matrix4x4f sortMatrix = view;
            sortMatrix *= model;
            SortParticleOrder(m_Data.sortMode, sortMatrix, *particles, n, order.data());
            // Reorders the system's own store, not a copy. Render data is computed afterwards and
            // therefore comes out in sorted order without any swapping.
            ApplyParticleOrder(order.data(), n,
                               [&](size_t a, size_t b) { particles->SwapParticles(a, b); });
        }
        ComputeRenderData(system, *particles, arrays, 0, n);
    }

    if (meshMode)
    {
        // Mesh drawing reserves its own chunks and doesn't fill target, so a caller that passes a
        // target needs a quad mode.
        DrawMeshParticles(system, channels, model, view, n, *particles, arrays);
        return;
    }
    const QuadWriterSettings settings = MakeQuadSettings(m_Data, system, model, view);
    // With a target the caller owns the chunk: exactly 4 x n vertices are written, and reserving,
    // committing and drawing are left to it.
    if (target != nullptr)
    {
        WriteParticleQuads(settings, *particles, arrays, 0, n, target);
        return;
    }
    DynamicVBO& vbo = device.GetDynamicVBO();
    for (size_t first = 0; first < n; first += kMaxParticlesPerChunk)
    {
        const size_t count = std::min(n - first, kMaxParticlesPerChunk);
        void* vertices = nullptr;
        // No indices are reserved, since the primitive type is quads. If the reservation fails,
        // this chunk and the remaining ones are not drawn.
        if (!vbo.ReserveChunk(sizeof(ParticleVertex), uint32_t(count * 4), 0, kPrimitiveQuads,
                              &vertices, nullptr))
            return;
        WriteParticleQuads(settings, *particles, arrays, first, first + count,
                           static_cast<ParticleVertex*>(vertices));
        DrawQuadChunk(device, vbo, uint32_t(count * 4), channels, view);
    }
}

void ParticleSystemRenderer::RenderMultiple(ParticleSystemRenderer* const* renderers, size_t count,
                                            const ChannelAssigns& channels)
{
    ParticleSystem::SyncJobs();
    GfxDevice& device = GetGfxDevice();
    struct Entry
    {
        ParticleSystemRenderer* renderer;
        ParticleSystem* system;
        size_t particles;
    };
    dynamic_array<Entry> batch(kMemTempAlloc);
    size_t total = 0;

    // Draws what has been collected and empties it, so it can be called at any point, even with
    // nothing waiting.
    auto drawBatch = [&]()
    {
        if (batch.empty())
            return;
        // The first renderer's block is applied for the whole batch, so the renderers collected
        // together must be able to share it.
        if (PropertyBlock* block = batch[0].renderer->GetPropertyBlock())
            ApplyPropertyBlock(device, *block);
        const Matrix4x4f view = device.GetViewMatrix();
        // The total can pass the limit just when one renderer alone is too large, as the loop
        // below flushes before adding one that doesn't fit.
        if (total > kMaxParticlesPerChunk)
        {
            // One renderer of its own: drawn in its own chunks.
            for (const Entry& entry : batch)
                entry.renderer->BuildGeometry(*entry.system, channels, nullptr, entry.particles);
        }
        else
        {
            DynamicVBO& vbo = device.GetDynamicVBO();
            void* vertices = nullptr;
            if (vbo.ReserveChunk(sizeof(ParticleVertex), uint32_t(total * 4), 0, kPrimitiveQuads,
                                 &vertices, nullptr))
            {
                ParticleVertex* cursor = static_cast<ParticleVertex*>(vertices);
                for (const Entry& entry : batch)
                {
                    entry.renderer->BuildGeometry(*entry.system, channels, cursor, entry.particles);
                    // Each renderer starts where the previous one ended. The counts are those that
                    // made up total, so the writes fill the reserved chunk exactly.
                    cursor += entry.particles * 4;
                }
                DrawQuadChunk(device, vbo, uint32_t(total * 4), channels, view);
                if (batch.size() >= 2)
                    device.AddBatchStats2(uint32_t(total * 2), uint32_t(total * 4),
                                          uint32_t(batch.size()));
            }
        }
        device.SetViewMatrix(view);
        batch.clear();
        total = 0;
    };

    for (size_t i = 0; i < count; ++i)
    {
        ParticleSystemRenderer* renderer = renderers[i];
        ParticleSystem* system = renderer->GetParticleSystem();
        if (system == nullptr)
            continue;
        const size_t particles = CountParticles(*system);
        if (particles == 0)
            continue;
        if (!renderer->CanBatch())
        {
            // The waiting renderers are drawn first, so that the given drawing order is kept
            // around one that cannot join them.
            drawBatch();
            renderer->BuildGeometry(*system, channels, nullptr, particles);
            continue;
        }
        // kBatchLimit is one above the chunk size, so a sum that exactly fills a chunk still fits.
        // If a chunk held 100, then 60 waiting and 50 new would give 110, and the 60 would be
        // drawn before the 50 start a new batch.
        if (total + particles >= kBatchLimit)
            drawBatch();
        batch.push_back({renderer, system, particles});
        total += particles;
        // Reached after an addition just by a renderer that overfills a chunk on its own, which is
        // then drawn without waiting for others.
        if (total >= kBatchLimit)
            drawBatch();
    }
    drawBatch();
}

void ParticleSystemRenderer::DrawMeshParticles(ParticleSystem& system,
                                               const ChannelAssigns& channels,
                                               const Matrix4x4f& model, const Matrix4x4f& view,
                                               size_t count,
                                               const ParticleSystemParticles& particles,
                                               const ParticleRenderArrays& arrays)
{
    (void)system;
    const uint32_t passChannels = channels.GetSourceMap();
    const bool withTangents = (passChannels & kTangentBit) != 0;
    // Tangents bring normals with them, even if the pass doesn't ask for normals.
    const bool withNormals = withTangents || (passChannels & kNormalBit) != 0;

    // The usable meshes and what each offers.
    struct Source
    {
        Mesh* mesh;
        const dynamic_array<uint16_t>* indices;
        uint32_t vertexCount;
        StrideIterator<Vector3f> positions, normals;
        StrideIterator<Vector4f> tangents;
        StrideIterator<ColorRGBA32> colors;
        StrideIterator<float> uvs[4];
        int uvDimensions[4];
    };
    Source sources[kMaxMeshes];
    int meshCount = 0;
    int uvDimension[4] = {0, 0, 0, 0};
    for (int i = 0; i < kMaxMeshes; ++i)
    {
        Mesh* mesh = m_Cached[i].mesh;
        // The empty list is ruled out here because the maximum taken below must not be read from
        // an empty range.
        if (mesh == nullptr || m_Cached[i].indices.empty() || mesh->GetVertexCount() == 0 ||
            mesh->GetVertexData().GetDataPtr() == nullptr)
            break;
        // The mesh may have lost vertices since its indices were cached.
        const dynamic_array<uint16_t>& cachedIndices = m_Cached[i].indices;
        if (*std::max_element(cachedIndices.begin(), cachedIndices.end()) >= mesh->GetVertexCount())
            break;
        Source& source = sources[meshCount++];
        source.mesh = mesh;
        source.indices = &m_Cached[i].indices;
        source.vertexCount = mesh->GetVertexCount();
        source.positions =
            mesh->GetChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
        source.normals =
            mesh->GetChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
        source.tangents =
            mesh->GetChannelIterator<Vector4f>(kShaderChannelTangent, kChannelFormatFloat, 4);
        source.colors =
            mesh->GetChannelIterator<ColorRGBA32>(kShaderChannelColor, kChannelFormatColor, 1);
        for (int set = 0; set < 4; ++set)
        {
            source.uvDimensions[set] = 0;
            if ((passChannels & (1u << (kShaderChannelTexCoord0 + set))) == 0)
                continue;
            const ChannelInfo& info =
                mesh->GetVertexData().GetChannel(kShaderChannelTexCoord0 + set);
            source.uvs[set] = mesh->GetChannelIterator<float>(kShaderChannelTexCoord0 + set,
                                                              kChannelFormatFloat, 1);
            // Texture coordinates in a format other than float keep dimension 0 and are written as
            // zeros wherever another mesh supplies that set.
            if (info.IsValid() && info.format == kChannelFormatFloat && !source.uvs[set].IsNull())
                source.uvDimensions[set] = info.dimension;
            // All meshes share one vertex layout, so each set gets the widest dimension found: if
            // one mesh has 2 components and another 4, the first is padded with two zeros.
            uvDimension[set] = std::max(uvDimension[set], source.uvDimensions[set]);
        }
        if (source.positions.IsNull())
            --meshCount;  // no positions: nothing to copy
    }
    if (meshCount == 0)
        return;

    // The output layout: position, normal, colour, texture coordinates, tangent.
    uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    if (withNormals)
        mask |= kNormalBit;
    if (withTangents)
        mask |= kTangentBit;
    ChannelFormatDimension formats[kShaderChannelCount];
    std::copy(kDefaultChannelFormats, kDefaultChannelFormats + kShaderChannelCount, formats);
    for (int set = 0; set < 4; ++set)
        if (uvDimension[set] > 0)
        {
            mask |= 1u << (kShaderChannelTexCoord0 + set);
            formats[kShaderChannelTexCoord0 + set].dimension = uint8_t(uvDimension[set]);
        }
    VertexChannelsLayout layout;
    // The stride must equal what the vertex loop writes, in the same order. With normals, a
    // two-component set and tangents that is 12 + 12 + 4 + 8 + 16 = 52 bytes.
    const uint32_t stride = BuildChannelLayoutForMask(mask, formats, layout.channels);
    VertexDeclaration* declaration =
        GetMeshVertexFormatManager().GetFormat(layout)->GetVertexDeclaration(passChannels);

    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    auto meshOf = [&](size_t i)
    {
        // The choice depends on the particle's seed, so the sizing pass and the writing pass below
        // agree on it, and sorting doesn't change a particle's mesh.
        const float u = ParticleRandomFloat(particles.randomSeed[i], kParticleRandomMeshChoice);
        // Divides 0 to 1 into equal parts: with 3 meshes, 0.5 lies between 0.333 and 0.667 and
        // picks mesh 1. A value on a border goes to the lower mesh, and one that rounding leaves
        // outside all parts goes to the last.
        for (int l = 0; l < meshCount; ++l)
            if (float(l) / float(meshCount) <= u && u <= float(l + 1) / float(meshCount))
                return l;
        return meshCount - 1;
    };

    for (size_t first = 0; first < count;)
    {
        // Particles of this chunk: 16-bit indices address their own vertices.
        uint32_t vertices = 0, indices = 0;
        size_t end = first;
        // Counts how many whole particles fit before reserving. A mesh with 24 vertices and 36
        // indices stops at 889 particles: 888 give 31968 indices, still within the limit, and one
        // more gives 32004.
        while (end < count)
        {
            const Source& source = sources[meshOf(end)];
            if (vertices + source.vertexCount > kMaxMeshChunkVertices ||
                indices > kMaxMeshChunkIndices)
                break;
            vertices += source.vertexCount;
            indices += uint32_t(source.indices->size());
            ++end;
        }
        if (end == first)
            return;  // one mesh alone is larger than a chunk
        void* vertexData = nullptr;
        void* indexData = nullptr;
        if (!vbo.ReserveChunk(stride, vertices, indices, kPrimitiveTriangles, &vertexData,
                              &indexData))
            return;
        uint8_t* out = static_cast<uint8_t*>(vertexData);
        uint16_t* outIndices = static_cast<uint16_t*>(indexData);
        uint32_t base = 0;
        for (size_t i = first; i < end; ++i)
        {
            const Source& source = sources[meshOf(i)];
            Vector3f axis = particles.usesAxisOfRotation ? particles.axisOfRotation[i]
                                                         : Vector3f(0.0f, 1.0f, 0.0f);
            const float axisLength = Magnitude(axis);
            // The rotation needs a unit axis; one too short to normalise is replaced by up.
            axis = axisLength > 1e-5f ? axis / axisLength : Vector3f(0.0f, 1.0f, 0.0f);
            Matrix3x3f rotation;
            rotation.SetAxisAngle(axis, particles.rotation[i]);
            const float size = arrays.size[i];
            const Vector3f position = particles.position[i];
            const ColorRGBA32 color = arrays.color[i];
            for (uint32_t v = 0; v < source.vertexCount; ++v)
            {
                uint8_t* at = out;
                // Rotated and scaled about the mesh origin and then moved, all in particle space.
                // The screen-size limit of the quads is not applied to meshes.
                const Vector3f p = rotation.MultiplyVector3(source.positions[v]) * size + position;
                std::memcpy(at, &p, sizeof(p));
                at += sizeof(Vector3f);
                if (withNormals)
                {
                    // Missing normals are written as zeros and not skipped, as the attributes that
                    // follow must stay at their offsets.
                    const Vector3f n = source.normals.IsNull()
                                           ? Vector3f(0.0f, 0.0f, 0.0f)
                                           : rotation.MultiplyVector3(source.normals[v]);
                    std::memcpy(at, &n, sizeof(n));
                    at += sizeof(Vector3f);
                }
                const ColorRGBA32 meshColor =
                    source.colors.IsNull() ? ColorRGBA32(255, 255, 255, 255) : source.colors[v];
                const ColorRGBA32 c = ModulateColor(color, meshColor);
                std::memcpy(at, &c, sizeof(c));
                at += sizeof(ColorRGBA32);
                for (int set = 0; set < 4; ++set)
                {
                    for (int d = 0; d < uvDimension[set]; ++d)
                    {
                        // The iterator points at the set's first float and the others follow
                        // directly, so they are read by offset; components this mesh lacks become
                        // 0.
                        const float value =
                            d < source.uvDimensions[set] ? (&source.uvs[set][v])[d] : 0.0f;
                        std::memcpy(at, &value, sizeof(float));
                        at += sizeof(float);
                    }
                }
                if (withTangents)
                {
                    Vector4f t(0.0f, 0.0f, 0.0f, 0.0f);
                    if (!source.tangents.IsNull())
                    {
                        const Vector4f& mt = source.tangents[v];
                        const Vector3f r = rotation.MultiplyVector3(Vector3f(mt.x, mt.y, mt.z));
                        // w holds the handedness of the tangent frame, not a direction, so it is
                        // not rotated.
                        t = Vector4f(r.x, r.y, r.z, mt.w);
                    }
                    std::memcpy(at, &t, sizeof(t));
                }
                out += stride;
            }
            for (uint16_t index : *source.indices)
                *outIndices++ = uint16_t(index + base);
            base += source.vertexCount;
        }
        vbo.CommitChunk(vertices, indices);
        device.SetViewMatrix(view);
        // Unlike the quads, these vertices are in particle space, so the device applies both the
        // model and the view matrix.
        device.SetWorldMatrix(model);
        vbo.DrawCommittedChunk(&channels, declaration);
        first = end;
    }
}
