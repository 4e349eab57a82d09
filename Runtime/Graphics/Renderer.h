#pragma once
// Renderer: the component base of every renderer on a game object. It joins a
// Component to the drawing interface: materials with their sub-mesh remap for
// static batching, membership in the renderer scene (kept in line through the
// dirty-renderer list, updated once per frame), cached world matrix and
// bounds, sorting layer and order with the sorting key, lightmap indices, the
// property block, the became-visible messages and the stored form every
// subclass shares.

#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Material;
class PropertyBlock;
class Transform;

class LODGroup;

class Renderer : public Component, public BaseRenderer
{
    TAVIX_DECLARE_OBJECT_CLASS(Renderer, Component)
    TAVIX_DECLARE_TRANSFER()
public:
    Renderer(RendererType type, MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    // Object and Component slots.
    void CleanupBeforeDestroy() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
    void CheckConsistency() override;
    void ResetFromContext() override;
    void SupportedMessagesDidChange(uint32_t mask) override;
    void Deactivate(int operation) override;

    // Drawing-interface slots.
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    int GetLayer() const override;
    int GetMaterialCount() const override { return static_cast<int>(m_Materials.size()); }
    PPtr<Material> GetMaterialID(int index) const override { return m_Materials[index]; }
    int GetSubsetIndex(int index) const override
    {
        return m_SubsetIndices.empty() ? index : static_cast<int>(m_SubsetIndices[index]);
    }
    void UpdateTransformInfo() override;
    void SetSceneHandle(int handle) override { m_SceneHandle = handle; }
    GameObject* GetOwnerGameObject() const override { return GetGameObjectPtr(); }

    // Operations added by the renderer, in slot order.
    // Local bounds into m_TransformInfo.localAABB; nothing here.
    virtual void UpdateLocalAABB() {}
    virtual void SetSubsetIndex(int index, int subsetIndex);
    virtual void UpdateRenderer();
    virtual void AddToScene();
    virtual void RemoveFromScene();

    // Scene membership.
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool GetVisibleRequest() const { return m_VisibleRequest; }
    void SetVisible(bool visible);
    void SetGameObjectActive(bool active);
    bool IsInScene() const { return m_SceneHandle != -1; }
    // The LOD group the renderer belongs to (set by the group), or null.
    LODGroup* GetLODGroup() const { return m_LODGroup; }
    void SetLODGroup(LODGroup* group) { m_LODGroup = group; }
    int GetSceneHandle() const override { return m_SceneHandle; }
    bool IsDirtyQueued() const { return m_DirtyNode.next != nullptr; }
    // Bounds dirty; queues the scene entry's bounds refresh once.
    void SetDirty();
    void SetTransformDirty();
    bool IsVisible() const { return IsVisibleInScene(); }

    // Materials and sub-meshes.
    const dynamic_array<PPtr<Material>>& GetMaterials() const { return m_Materials; }
    void SetMaterialCount(int count);
    // No range check and no dirty mark: callers size the list first.
    void SetMaterialAt(PPtr<Material> material, int index) { m_Materials[index] = material; }
    Material* GetMaterial(int index) const;
    // The renderer's own copy of material index, made on first use.
    Material* GetInstantiatedMaterial(int index, bool allowInEditMode = false);
    const dynamic_array<uint32_t>& GetSubsetIndices() const { return m_SubsetIndices; }
    void ResizeSubsetIndices();
    void ClearSubsetIndices();
    PPtr<Transform> GetStaticBatchRoot() const { return m_StaticBatchRoot; }
    void SetStaticBatchRoot(PPtr<Transform> root) { m_StaticBatchRoot = root; }
    // The transform whose matrix places the geometry.
    Transform* GetPlacementTransform() const;

    // Property block.
    PropertyBlock& GetOrCreatePropertyBlock();
    // Copies the block's values into the renderer's own.
    void SetPropertyBlock(const PropertyBlock& block);
    void ClearPropertyBlock();

    // Sorting and lightmaps.
    int GetSortingLayerID() const { return m_SortingLayerID; }
    void SetSortingLayerID(int id);
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    // The low 16 bits are kept.
    void SetSortingOrder(int order);
    const char* GetSortingLayerName() const;
    void SetSortingLayerName(const char* name);
    void SetLightmapIndex(int index, int which = 0) { SetLightmapIndexInt(index, which); }
    void SetLightProbeUsage(uint32_t usage) { m_LightProbeUsage = usage; }
    void SetReflectionProbeUsage(int usage) { m_ReflectionProbeUsage = usage; }

    // Message handlers.
    void TransformChanged();
    void LayersChanged();

    // Runs the dirty-renderer list: from the head, each renderer unlinked and
    // updated.
    static void UpdateDirtyRenderers();

    // The key of a sorting layer value and order.
    static uint32_t MakeSortingKey(int layerValue, int order)
    {
        return ((static_cast<uint32_t>(layerValue + 0x8000) & 0xFFFFu) << 16) |
               static_cast<uint16_t>(order + 0x8000);
    }

    struct DirtyNode
    {
        DirtyNode* prev = nullptr;
        DirtyNode* next = nullptr;
        Renderer* owner = nullptr;
    };

protected:
    ~Renderer() override;

private:
    bool ShouldBeInScene() const;
    void QueueDirty();
    void UnqueueDirty();
    void RefreshSceneEntry();
    void UpdateSortingKey()
    {
        m_SortingKey = MakeSortingKey(int16_t(m_SortingLayerValue), m_SortingOrder);
    }

    int m_SceneHandle = -1;
    dynamic_array<PPtr<Material>> m_Materials;
    dynamic_array<uint32_t> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    LODGroup* m_LODGroup = nullptr;
    DirtyNode m_DirtyNode;
    bool m_Enabled = true;
    bool m_VisibleRequest = true;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    uint16_t m_SortingLayerValue = 0;
};
