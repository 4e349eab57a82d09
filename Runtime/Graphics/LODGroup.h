#pragma once
// LODGroup (class 205): the renderers of one object in levels of detail. Level
// 0 is the most detailed; each further level is used when the object covers
// less of the screen, and beyond the last the object is not drawn. The group
// keeps its record in the scene's LOD group manager current, and writes
// manager ID 0, its index and the renderer's level mask into each renderer's
// scene node; the culling compares those with the manager's selection.

#include <vector>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Renderer;

struct LODRenderer
{
    PPtr<Renderer> renderer;

    static const char* GetTypeString() { return "LODRenderer"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct LOD
{
    using RendererList = std::vector<LODRenderer, stl_allocator<LODRenderer, kMemRenderer>>;

    float screenRelativeHeight = 0.0f;
    float fadeTransitionWidth = 0.0f;
    RendererList renderers;

    static const char* GetTypeString() { return "LOD"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class LODGroup : public Component, public LODGroupRecordOwner
{
    TAVIX_DECLARE_OBJECT_CLASS(LODGroup, Component)
    TAVIX_DECLARE_TRANSFER()
public:
    using LODList = std::vector<LOD, stl_allocator<LOD, kMemRenderer>>;

    explicit LODGroup(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    void OnAfterLoad(AwakeMode awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    // Three empty levels at heights 0.6, 0.3 and 0.1.
    void ResetFromContext() override;
    void Deactivate(int operation) override;

    void GetLODLevels(LODGroupLevels& levels) const override;
    // Stores the index and writes it into the cached renderers' nodes.
    void SetLODGroupIndex(int index) override;

    // The handler of "OnTransformChanged".
    void OnTransformChanged(int mask);

    // The group index and the levels (bit i) whose lists hold the renderer.
    void GetLODMaskForRenderer(const Renderer& renderer, int& groupIndex, uint32_t& mask) const;
    void RemoveRendererFromCache(Renderer& renderer);
    const LOD& GetLOD(int index) const { return m_LODs[size_t(index)]; }
    // The box, in this group's own space, around the bounds of every renderer
    // its levels list; empty (Init) when none resolves or has bounds.
    static void CalculateLocalBounds(MinMaxAABB& outBox, LODGroup& group);
    int GetLODCount() const { return int(m_LODs.size()); }

    // -1 not registered, 0 registered while disabled, else the record's index.
    int GetLODGroupIndex() const { return m_LODGroupIndex; }
    bool IsRegistered() const { return m_LODGroupIndex != -1; }
    int GetCachedRendererCount() const { return int(m_CachedRenderers.size()); }
    Renderer* GetCachedRenderer(int index) const { return m_CachedRenderers[size_t(index)]; }

    Vector3f m_LocalReferencePoint;
    float m_Size;
    int32_t m_FadeMode;
    bool m_AnimateCrossFading;
    bool m_Enabled;
    LODList m_LODs;

protected:
    ~LODGroup() override;

private:
    void Register();
    void Unregister();
    Vector3f GetWorldReferencePoint() const;
    float GetWorldSize() const;

    int m_LODGroupIndex;
    dynamic_array<Renderer*> m_CachedRenderers;
};
