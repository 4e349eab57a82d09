#pragma once
// BaseRenderer: the one interface through which culling and the render loops
// see a drawable thing. Renderer components and one-frame renderers implement
// it. The data the loops read without a virtual call lives here; what differs
// per renderer kind is virtual.

#include <cstdint>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Vector4.h"
#include "Runtime/ObjectTypes/PPtr.h"

class ChannelAssigns;
class GameObject;
class Material;
class Mesh;
class PropertyBlock;
class Transform;
struct SphericalHarmonicsL2;
struct BatchDescription;

// World matrix, world bounds, local bounds and transform-type bits, copied
// as one block.
struct TransformInfo
{
    Matrix4x4f worldMatrix;
    AABB worldAABB;
    AABB localAABB;
    uint32_t transformType;
};

// What batched mesh drawing asks of a renderer about the mesh it draws.
struct BatchMeshQuery
{
    Mesh* mesh = nullptr;
    // The static batch's mesh instance ID; 0 outside a static batch.
    int staticBatchID = 0;
    // The renderer draws a mesh of its own making (never merged dynamically).
    bool meshOverride = false;
};

enum RendererType
{
    kRendererNone = 0,
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererSprite = 4,
    kRendererLegacyParticle = 5,
    kRendererTrail = 6,
    kRendererLine = 7,
    kRendererParticleSystem = 8,
    kRendererBillboard = 9,
    kRendererIntermediate = 10,
};

enum
{
    kLightmapIndexNone = 0xFFFF
};

class MemoryPool;

class BaseRenderer
{
public:
    explicit BaseRenderer(RendererType type = kRendererNone);
    virtual ~BaseRenderer() = default;

    // Draws one sub-mesh with the current pass's channels.
    virtual void Render(int subsetIndex, const ChannelAssigns& channels) = 0;
    virtual bool CanBatch() const { return false; }
    virtual void RenderBatch(const BatchDescription& batch, const ChannelAssigns& channels)
    {
        (void)batch;
        (void)channels;
    }
    virtual void RendererBecameVisible() { m_IsVisibleInScene = true; }
    virtual void RendererBecameInvisible() { m_IsVisibleInScene = false; }
    virtual int GetLayer() const = 0;
    // Subtracted from the distance key of transparent sorting.
    virtual float GetSortingBias() const { return 0.0f; }
    virtual int GetMaterialCount() const = 0;
    virtual PPtr<Material> GetMaterialID(int index) const = 0;
    virtual int GetSubsetIndex(int index) const { return index; }
    virtual int GetBatchMeshID() const { return 0; }
    virtual int GetMeshSortKey() const { return 0; }
    virtual uint16_t GetCustomSortOrder() const { return 0; }
    // The mesh to draw in a batched run; false (no mesh) unless the renderer
    // draws one.
    virtual bool QueryBatchMesh(BatchMeshQuery& query) const
    {
        (void)query;
        return false;
    }
    // Recomputes the transform info; leaves the dirty flags to GetWorldAABB.
    virtual void UpdateTransformInfo() = 0;

    // The renderer's scene node moved or was made; only renderers that enter
    // the renderer scene keep it.
    virtual void SetSceneHandle(int handle) { (void)handle; }
    // The renderer's scene node; -1 when it has none.
    virtual int GetSceneHandle() const { return -1; }
    // The game object that receives "OnWillRenderObject"; null for renderers
    // without one.
    virtual GameObject* GetOwnerGameObject() const { return nullptr; }
    // The pool a one-frame renderer's memory comes from; null for one made in
    // kMemRenderer memory (DeleteIntermediateRenderer).
    virtual MemoryPool* GetOwningPool() const { return nullptr; }

    // The world bounds, brought up to date first when a dirty flag is set.
    // The one place that clears both flags.
    void GetWorldAABB(AABB& result);
    const TransformInfo& GetTransformInfo() const { return m_TransformInfo; }
    // Recomputes the transform info when either dirty flag is set.
    void RefreshTransformInfo();
    bool IsTransformDirty() const { return m_TransformDirty; }
    bool IsBoundsDirty() const { return m_BoundsDirty; }

    RendererType GetRendererType() const { return static_cast<RendererType>(m_RendererType); }
    // which: 0 baked, 1 dynamic. 0xFFFF reads back as -1.
    int GetLightmapIndexInt(int which = 0) const;
    // -1 and 0..0xFFFF are stored; anything else stores none with an error.
    void SetLightmapIndexInt(int index, int which = 0);
    const Vector4f& GetLightmapST(int which = 0) const
    {
        return which == 0 ? m_LightmapST : m_DynamicLightmapST;
    }
    void SetLightmapST(const Vector4f& scaleOffset, int which = 0);
    uint16_t GetLightmapIndex(int which = 0) const
    {
        return which == 0 ? m_LightmapIndex : m_DynamicLightmapIndex;
    }

    int GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(int mode) { m_CastShadows = static_cast<uint8_t>(mode); }
    bool GetReceiveShadows() const { return m_ReceiveShadows != 0; }
    void SetReceiveShadows(bool value) { m_ReceiveShadows = value ? 1 : 0; }
    bool IsVisibleInScene() const { return m_IsVisibleInScene; }
    int GetReflectionProbeUsage() const { return m_ReflectionProbeUsage; }
    uint32_t GetLightProbeUsage() const { return m_LightProbeUsage; }
    // No static or dynamic lightmap (0xFFFE or 0xFFFF), and probes to
    // interpolate (usage 1) or stored probe data (usage 2). Any thread.
    bool UsesLightProbesNow(bool probesAvailable, bool probeDataAvailable) const;
    // The scene's light-probe lighting of the renderer: usage 2 the stored
    // probe of the probe slot; usage 1 interpolated at the anchor's position
    // (else the bounds' centre), the probe slot the walk's start cell,
    // updated. False, sh untouched, for other usages.
    bool CalculateLightProbeSH(const AABB& bounds, SphericalHarmonicsL2& sh);
    int GetLightProbeSlot() const { return m_LightProbeSlot; }
    void SetLightProbeSlot(int slot) { m_LightProbeSlot = slot; }
    void SetLightProbeUsage(uint32_t usage) { m_LightProbeUsage = usage; }
    uint32_t GetSortingKey() const { return m_SortingKey; }
    PropertyBlock* GetPropertyBlock() const { return m_CustomProperties; }
    PPtr<Transform> GetProbeAnchor() const { return m_ProbeAnchor; }

protected:
    // The owner's transform or geometry changed.
    void MarkTransformDirty() { m_TransformDirty = m_BoundsDirty = true; }

    Vector4f m_LightmapST{1.0f, 1.0f, 0.0f, 0.0f};
    Vector4f m_DynamicLightmapST{1.0f, 1.0f, 0.0f, 0.0f};
    uint16_t m_LightmapIndex = kLightmapIndexNone;
    uint16_t m_DynamicLightmapIndex = kLightmapIndexNone;
    uint8_t m_RendererType;
    uint8_t m_CastShadows = 1;
    uint8_t m_ReceiveShadows = 1;
    bool m_IsVisibleInScene = false;
    int32_t m_ReflectionProbeUsage = 0;
    bool m_TransformDirty = true;
    bool m_BoundsDirty = true;
    TransformInfo m_TransformInfo{};
    PropertyBlock* m_CustomProperties = nullptr;
    uint32_t m_SortingKey = 0x80008000u;
    uint32_t m_LightProbeUsage = 0;
    // Usage 1: the light probe cell to start from; usage 2: the probe.
    int32_t m_LightProbeSlot = -1;
    PPtr<Transform> m_ProbeAnchor;
};
