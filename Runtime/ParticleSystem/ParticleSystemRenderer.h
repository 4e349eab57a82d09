#pragma once
// ParticleSystemRenderer: draws the particles of the ParticleSystem on its game
// object and of child systems without a renderer of their own. Geometry is
// built on the CPU every frame (ParticleSystemGeometry.h): camera-facing quads
// already in view space, written into the device's dynamic vertex buffer, or
// copies of up to four meshes. Batchable renderers share one chunk and one draw.
// Its bounds are handed over by the particle system at the end of each frame.

#include <cstddef>
#include <cstdint>

#include "Foundation/Math/AABB.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Mesh/Mesh.h"

class ChannelAssigns;
class ParticleSystem;
struct ParticleVertex;

enum ParticleRenderMode
{
    kParticleRenderBillboard = 0,
    kParticleRenderStretch = 1,
    kParticleRenderHorizontalBillboard = 2,
    kParticleRenderVerticalBillboard = 3,
    kParticleRenderMesh = 4,
};

enum ParticleSortMode
{
    kParticleSortNone = 0,
    kParticleSortByDepth = 1,        // deepest first
    kParticleSortYoungestFirst = 2,  // oldest drawn last
    kParticleSortOldestFirst = 3,    // youngest drawn last
};

// The stored settings.
struct ParticleSystemRendererData
{
    int32_t renderMode = kParticleRenderBillboard;
    int32_t sortMode = kParticleSortNone;
    float maxParticleSize = 0.5f;      // of the view's width at the particle's depth
    float cameraVelocityScale = 0.0f;  // stretch: camera velocity taken off
    float velocityScale = 0.0f;        // stretch: length per unit of speed
    float lengthScale = 2.0f;          // stretch: length per unit of size
    float sortingFudge = 0.0f;
    float normalDirection = 1.0f;  // 0 spherical .. 1 facing the camera
};

class ParticleSystemRenderer : public Renderer
{
    TAVIX_DECLARE_OBJECT_CLASS(ParticleSystemRenderer, Renderer)
    TAVIX_DECLARE_TRANSFER()
public:
    static constexpr int kMaxMeshes = 4;
    // Particles of one shared quad chunk: 4 × 5333 vertices stay below 65536.
    static constexpr size_t kMaxParticlesPerChunk = 5333;

    explicit ParticleSystemRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();

    void CleanupBeforeDestroy() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    void UpdateLocalAABB() override;
    // Geometry is written in view space: the world matrix is identity, and the
    // world box is the stored box moved by the transform's position and rotation.
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;

    // Drawing-interface slots: one renderer, and a run of batchable ones.
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool CanBatch() const override { return m_Data.renderMode != kParticleRenderMesh; }
    void RenderBatch(const BatchDescription& batch, const ChannelAssigns& channels) override;
    float GetSortingBias() const override { return m_Data.sortingFudge; }

    // Draws a list of particle renderers, sharing chunks of up to 5333 particles.
    static void RenderMultiple(ParticleSystemRenderer* const* renderers, size_t count,
                               const ChannelAssigns& channels);

    // From the particle system's frame end: the local box, then a scene update.
    void SetBounds(const AABB& bounds);
    const AABB& GetBounds() const { return m_Bounds; }

    const ParticleSystemRendererData& GetData() const { return m_Data; }
    ParticleSystemRendererData& GetData() { return m_Data; }
    int GetRenderMode() const { return m_Data.renderMode; }
    void SetRenderMode(int mode) { m_Data.renderMode = mode; }
    PPtr<Mesh> GetMesh(int slot) const { return m_Meshes[slot]; }
    void SetMesh(int slot, PPtr<Mesh> mesh) { m_Meshes[slot] = mesh; }

    // The usable meshes: resolved, of exactly one sub-mesh, compacted.
    void UpdateMeshCache();
    int GetCachedMeshCount() const { return m_CachedMeshCount; }
    Mesh* GetCachedMesh(int index) const { return m_Cached[index].mesh; }
    const dynamic_array<uint16_t>& GetCachedIndices(int index) const
    {
        return m_Cached[index].indices;
    }
    // A cached mesh is going away: its slots forget it.
    void OnMeshDeleted(const Mesh* mesh);

    // Particles drawn by the renderer of system: its own and those of child
    // systems without a renderer of their own.
    static size_t CountParticles(const ParticleSystem& system, bool firstCall = true);

protected:
    ~ParticleSystemRenderer() override;

private:
    // Builds and draws (or, with target, writes into it) the geometry of n particles.
    void BuildGeometry(ParticleSystem& system, const ChannelAssigns& channels,
                       ParticleVertex* target, size_t n);
    void DrawMeshParticles(ParticleSystem& system, const ChannelAssigns& channels,
                           const Matrix4x4f& model, const Matrix4x4f& view, size_t count,
                           const struct ParticleSystemParticles& particles,
                           const struct ParticleRenderArrays& arrays);
    ParticleSystem* GetParticleSystem() const;
    void UnlinkMeshes();

    struct CachedMesh
    {
        Mesh* mesh = nullptr;
        dynamic_array<uint16_t> indices{kMemDynamicArray};
    };

    ParticleSystemRendererData m_Data;
    CachedMesh m_Cached[kMaxMeshes];
    MeshMessageUserNode m_MeshNodes[kMaxMeshes];
    int m_CachedMeshCount = 0;
    PPtr<Mesh> m_Meshes[kMaxMeshes];
    AABB m_Bounds = AABB::zero;
};
