#pragma once
// RendererScene: everything cameras cull. One node per renderer in the scene,
// addressed by its handle (the node's index), with its world bounds and a
// visibility state; and the one-frame renderers of the current frame.
//
// The first S nodes are static, S being the object count of the occlusion
// data (0 without); static node i belongs to occlusion object i. The others
// are dynamic, in order of addition. Removing a dynamic node moves the last one
// into its place; an occlusion rebuild reorders nodes. Moved renderers are
// always told their new handle.
//
// While the add-remove lock is held (during became-visible calls) additions
// are refused and removals wait for ApplyPendingRemovals. Main thread only.

#include <cstdint>

#include "Foundation/Math/AABB.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectModel/SceneNode.h"

class BaseRenderer;

// Destroys a one-frame renderer and gives its memory back to its pool, or
// frees it with kMemRenderer when it has none; null does nothing.
void DeleteIntermediateRenderer(BaseRenderer* renderer);

using SceneHandle = int;
enum
{
    kInvalidSceneHandle = -1
};

// One-frame renderers with their world bounds side by side, in the form the
// culling reads. The list owns its renderers. Main thread only.
class IntermediateRendererList
{
public:
    IntermediateRendererList() = default;
    ~IntermediateRendererList() { Truncate(0); }
    IntermediateRendererList(const IntermediateRendererList&) = delete;
    IntermediateRendererList& operator=(const IntermediateRendererList&) = delete;

    // Lists the renderer with its layer and its current world bounds.
    void Add(BaseRenderer& renderer);
    void PushBack(const SceneNode& entry, const AABB& bounds);
    // Room for n entries; memory the list does not own is copied first.
    void Reserve(size_t n);
    // Deletes the renderers from index count on (null entries are skipped)
    // and shrinks the list to count.
    void Truncate(size_t count);

    size_t size() const { return m_Entries.size(); }
    bool empty() const { return m_Entries.empty(); }
    const dynamic_array<SceneNode>& GetEntries() const { return m_Entries; }
    const dynamic_array<AABB>& GetBoundsArray() const { return m_Bounds; }

private:
    dynamic_array<SceneNode> m_Entries{kMemRenderer};
    dynamic_array<AABB> m_Bounds{kMemRenderer};
};

inline int GetLODDataSet(const SceneNode& node)
{
    return int(node.cullingMask & 0xFFFFu);
}
inline int GetLODGroup(const SceneNode& node)
{
    return int((node.cullingMask >> 16) & 0xFFFFu);
}
inline uint32_t GetLODLevelMask(const SceneNode& node)
{
    return uint32_t(node.cullingMask >> 32);
}
inline uint64_t MakeSceneNodeLODMask(int dataSet, int group, uint32_t levels)
{
    return uint64_t(uint32_t(dataSet) & 0xFFFFu) | (uint64_t(uint32_t(group) & 0xFFFFu) << 16) |
           (uint64_t(levels) << 32);
}

// Visibility state bits of a node.
enum
{
    kVisibleThisFrame = 1,
    kVisibleLastFrame = 2,
    kBecameVisibleSent = 4,
};

// What a culling pass found visible: static node indices, and dynamic ones
// counted from the first dynamic node.
struct RendererSceneCullResults
{
    const int* visibleStatic;
    int visibleStaticCount;
    const int* visibleDynamic;
    int visibleDynamicCount;
};

// The occlusion module and the scene settings, as the rebuild needs them.
struct RendererSceneOcclusionHooks
{
    // The scene settings' occlusion data, or null.
    const void* (*getOcclusionData)();
    int (*getObjectCount)(const void* data);
    // Index of the object's renderer in the scene settings' renderer list.
    int (*getRendererIndex)(const void* data, int object);
    // The scene settings' renderer list (instance IDs).
    int (*getRendererInstanceID)(int index);
    int (*getRendererCount)();
    // The renderer of the instance ID when it is a renderer in the scene, and
    // its handle; null otherwise.
    BaseRenderer* (*findRenderer)(int instanceID, SceneHandle& handle);
    // The scene's query object; null: none.
    void* (*createQuery)(const void* data);
    void (*destroyQuery)(void* query);
    // The number of gates (portals) of the data; null: none.
    int (*getGateCount)(const void* data);
    // The initial gate states (a bit per gate, kMemCulling words the scene
    // frees) or null; null, or a null answer: every gate starts open.
    uint32_t* (*createGateStates)(const void* data);
};

class RendererScene
{
public:
    RendererScene();
    ~RendererScene();
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // -1 while additions are locked.
    SceneHandle AddRenderer(BaseRenderer& renderer);
    SceneHandle AddNode(BaseRenderer* renderer, int layer, const AABB& bounds);
    // The node's renderer; null (reported) for an invalid handle.
    BaseRenderer* RemoveRenderer(SceneHandle handle);
    void ApplyPendingRemovals();
    void SetPreventAddRemove(bool prevent);
    // Culling flag bits of the node (CameraCulling.h).
    void SetCullingFlags(SceneHandle handle, uint8_t flags)
    {
        m_Nodes[handle].cullingFlags = flags;
    }
    // Marks the node's bounds for UpdateDirtyBounds.
    void SetDirtyBounds(SceneHandle handle);
    // A renderer's refresh of its node: bounds written, the queued bounds
    // refresh cleared, then the layer, culling flags and mask.
    void RefreshNode(SceneHandle handle, const AABB& bounds, int layer, uint8_t cullingFlags,
                     uint64_t cullingMask);
    void SetLayer(SceneHandle handle, int layer) { m_Nodes[handle].layer = layer; }
    // The node's LOD membership (MakeSceneNodeLODMask).
    void SetCullingMask(SceneHandle handle, uint64_t mask) { m_Nodes[handle].cullingMask = mask; }
    void UpdateDirtyBounds();

    void SetOcclusionHooks(const RendererSceneOcclusionHooks* hooks);
    // A portal's gate in the bound occlusion data, open or closed, starting as
    // the hooks' gate states give it. Nothing without data; an index beyond
    // the gates is reported.
    void SetGateState(int gate, bool open);
    bool IsGateOpen(int gate) const
    {
        return gate >= 0 && gate < m_GateCount &&
               (m_GateStates[size_t(gate) / 32] & (1u << (gate % 32))) != 0;
    }
    void InvalidateOcclusion();
    void RebuildOcclusionIfNeeded();

    // Around each on-screen camera of the frame: the occlusion binding made
    // again when invalidated, and the removals queued meanwhile applied.
    void BeginCameraRender() { RebuildOcclusionIfNeeded(); }
    void EndCameraRender() { ApplyPendingRemovals(); }

    void OnCullingResults(const RendererSceneCullResults& results);
    // Once per frame before culling: became-invisible calls, then the states
    // move one frame on.
    void UpdateVisibilityCallbacks();

    // One-frame renderers seen by every camera; the scene owns them until the
    // end of the frame.
    void AddIntermediateRenderer(BaseRenderer& renderer) { m_IntermediateRenderers.Add(renderer); }
    void ClearIntermediateRenderers() { m_IntermediateRenderers.Truncate(0); }
    const IntermediateRendererList& GetIntermediateRenderers() const
    {
        return m_IntermediateRenderers;
    }

    int GetNodeCount() const { return static_cast<int>(m_Nodes.size()); }
    int GetStaticNodeCount() const;
    int GetDynamicNodeCount() const { return GetNodeCount() - GetStaticNodeCount(); }
    const SceneNode& GetNode(SceneHandle handle) const { return m_Nodes[handle]; }
    const AABB& GetBounds(SceneHandle handle) const { return m_Bounds[handle]; }
    uint8_t GetVisibilityState(SceneHandle handle) const { return m_Visibility[handle]; }
    const SceneNode* GetDynamicNodes() const { return m_Nodes.data() + GetStaticNodeCount(); }
    const AABB* GetDynamicBounds() const { return m_Bounds.data() + GetStaticNodeCount(); }
    void* GetOcclusionQuery() const { return m_OcclusionQuery; }
    const void* GetOcclusionData() const { return m_OcclusionData; }
    const uint32_t* GetGateStates() const { return m_GateStates.data(); }

private:
    void ClearOcclusionData();
    void RebuildOcclusion();
    void SwapNodes(SceneHandle a, SceneHandle b);

    IntermediateRendererList m_IntermediateRenderers;
    dynamic_array<SceneHandle> m_PendingRemovals;
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
    dynamic_array<uint8_t> m_Visibility;
    dynamic_array<SceneHandle> m_DirtyHandles;
    void* m_OcclusionQuery = nullptr;
    const void* m_OcclusionData = nullptr;
    dynamic_array<uint32_t> m_GateStates;  // bit g: gate g open
    int m_GateCount = 0;
    int m_PreventAddRemove = 0;
    bool m_OcclusionRebuildNeeded = false;
    const RendererSceneOcclusionHooks* m_Hooks = nullptr;
};

RendererScene& GetRendererScene();
