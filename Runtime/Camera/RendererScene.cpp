/*
 * Holds the renderers as nodes in parallel arrays of node, bounds and visibility, where a
 * SceneHandle is the index into all three. With occlusion data the first nodes are static and sit
 * at the index of their occlusion object, and the dynamic nodes follow. Culling reports visible
 * nodes through the registered callback, which marks them and tells renderers that came into view.
 * A later frame step tells those that left it and moves the marks on. Removals made under the
 * add/remove lock are queued until ApplyPendingRemovals.
 */
#include "Runtime/Camera/RendererScene.h"

#include <algorithm>
#include <utility>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/MemoryPool.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"

namespace
{
RendererScene* s_Scene = nullptr;

// The after-culling callback: the culling's visible static and dynamic nodes.
void SceneAfterCulling(CullResults& results, const CullingParameters&)
{
    const CullingOutput& statics = results.outputs[kCullStaticRenderers];
    const CullingOutput& dynamics = results.outputs[kCullDynamicRenderers];
    s_Scene->OnCullingResults(
        {statics.visible, statics.visibleCount, dynamics.visible, dynamics.visibleCount});
}

void CreateRendererScene(void*)
{
    s_Scene = TAVIX_NEW(RendererScene, kMemRenderer)();
    GetGlobalCallbacks().didCull.Register(&SceneAfterCulling);
}

void DestroyRendererScene(void*)
{
    // The callback uses s_Scene without a check, so it must be unregistered before the scene is
    // deleted.
    GetGlobalCallbacks().didCull.Unregister(&SceneAfterCulling);
    TAVIX_DELETE(s_Scene, kMemRenderer);
    s_Scene = nullptr;
}

InitCleanupRegistration s_RendererSceneRegistration(&CreateRendererScene, &DestroyRendererScene);

// The frame's steps of the scene: its visibility callbacks, and at the end
// the one-frame renderers of the scene and of the cameras that did not draw.
void UpdateSceneVisibility()
{
    s_Scene->UpdateVisibilityCallbacks();
}

void ClearFrameIntermediateRenderers()
{
    s_Scene->ClearIntermediateRenderers();
    DeleteUnrenderedCameraIntermediateRenderers();
}

// The comma expression installs both steps during static initialisation; the bool exists only to
// run it.
[[maybe_unused]] const bool s_FrameStepsInstalled =
    (InstallFrameStep(FrameStep::UpdateVisibility, "TavixCamera", &UpdateSceneVisibility),
     InstallFrameStep(FrameStep::ClearIntermediateRenderers, "TavixCamera",
                      &ClearFrameIntermediateRenderers),
     true);
}  // namespace

void DeleteIntermediateRenderer(BaseRenderer* renderer)
{
    // A list's null entry is skipped.
    if (renderer == nullptr)
        return;
    // The pool and the memory address must be read while the object is alive. The dynamic_cast to
    // void* gives the start of the complete object, which is what the allocator needs even when
    // BaseRenderer is not its first base.
    MemoryPool* pool = renderer->GetOwningPool();
    void* memory = dynamic_cast<void*>(renderer);
    renderer->~BaseRenderer();
    if (pool != nullptr)
        pool->Deallocate(memory);
    else
        FreeWithLabel(memory, kMemRenderer);
}

RendererScene& GetRendererScene()
{
    return *s_Scene;
}

RendererScene::RendererScene() = default;

RendererScene::~RendererScene()
{
    ClearIntermediateRenderers();
    ClearOcclusionData();
}

SceneHandle RendererScene::AddRenderer(BaseRenderer& renderer)
{
    // While the lock is held nothing is added and the caller gets an invalid handle, so it has to
    // try again later.
    if (m_PreventAddRemove != 0)
        return kInvalidSceneHandle;
    AABB bounds;
    renderer.GetWorldAABB(bounds);
    return AddNode(&renderer, renderer.GetLayer(), bounds);
}

SceneHandle RendererScene::AddNode(BaseRenderer* renderer, int layer, const AABB& bounds)
{
    const SceneHandle handle = GetNodeCount();
    m_Nodes.push_back({renderer, layer, -1, 0, 0, false, false});
    m_Bounds.push_back(bounds);
    m_Visibility.push_back(0);
    return handle;
}

// Returns the renderer the node held. Under the lock the node is only marked and queued, a static
// node is emptied in place, and a dynamic one is replaced by the last node, whose handle changes.
BaseRenderer* RendererScene::RemoveRenderer(SceneHandle handle)
{
    TAVIX_FAIL_IF(handle < 0 || handle >= GetNodeCount(), "Invalid SceneHandle", nullptr);
    SceneNode& node = m_Nodes[handle];
    BaseRenderer* renderer = node.renderer;
    if (m_PreventAddRemove != 0)
    {
        // One entry per node, however often it is removed.
        if (!node.pendingRemoval)
            m_PendingRemovals.push_back(handle);
        node.pendingRemoval = true;
        return renderer;
    }
    // A static node's index is its occlusion object's index, so the slot has to stay and only its
    // contents are dropped.
    if (handle < GetStaticNodeCount())
    {
        m_Visibility[handle] = 0;
        node.renderer = nullptr;
        node.boundsDirty = false;
        node.pendingRemoval = false;
        return renderer;
    }
    // The last node fills the place, with or without a renderer.
    const SceneHandle last = GetNodeCount() - 1;
    if (handle != last)
    {
        m_Nodes[handle] = m_Nodes[last];
        m_Bounds[handle] = m_Bounds[last];
        m_Visibility[handle] = m_Visibility[last] != 0 ? 1 : 0;
        // The dirty list holds handles, so a moved dirty node must be listed under its new one.
        // Its old handle is now past the end, and UpdateDirtyBounds skips it there.
        if (m_Nodes[handle].boundsDirty)
            m_DirtyHandles.push_back(handle);
        if (BaseRenderer* moved = m_Nodes[handle].renderer)
            moved->SetSceneHandle(handle);
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_Visibility.pop_back();
    return renderer;
}

void RendererScene::ApplyPendingRemovals()
{
    // Works from the highest handle down, because each removal moves the last node into the gap.
    // With five dynamic nodes and removals 1 and 4, going up would move node 4 to place 1 and then
    // skip handle 4 as out of range, leaving that node in the scene. The lock must be off, or
    // RemoveRenderer would queue the handles again and the final clear would drop them.
    std::sort(m_PendingRemovals.begin(), m_PendingRemovals.end());
    SceneHandle* end = std::unique(m_PendingRemovals.begin(), m_PendingRemovals.end());
    for (SceneHandle* it = end; it != m_PendingRemovals.begin();)
    {
        const SceneHandle handle = *--it;
        if (handle < GetNodeCount())
        {
            m_Nodes[handle].pendingRemoval = false;
            RemoveRenderer(handle);
        }
    }
    m_PendingRemovals.clear();
}

void RendererScene::SetPreventAddRemove(bool prevent)
{
    // A count rather than a flag, so locks can nest; each true needs its own false. Releasing the
    // last lock does not apply the queued removals.
    m_PreventAddRemove += prevent ? 1 : -1;
}

void RendererScene::SetDirtyBounds(SceneHandle handle)
{
    SceneNode& node = m_Nodes[handle];
    // The flag keeps a handle from being listed again while its bounds are still waiting.
    if (node.boundsDirty)
        return;
    node.boundsDirty = true;
    m_DirtyHandles.push_back(handle);
}

void RendererScene::RefreshNode(SceneHandle handle, const AABB& bounds, int layer,
                                uint8_t cullingFlags, uint64_t cullingMask)
{
    SceneNode& node = m_Nodes[handle];
    m_Bounds[handle] = bounds;
    // The handle may still be in the dirty list; with the flag cleared, UpdateDirtyBounds passes
    // over it and keeps these bounds.
    node.boundsDirty = false;
    node.cullingFlags = cullingFlags;
    node.layer = layer;
    node.cullingMask = cullingMask;
}

void RendererScene::UpdateDirtyBounds()
{
    for (SceneHandle handle : m_DirtyHandles)
    {
        if (handle >= GetNodeCount())
            continue;
        SceneNode& node = m_Nodes[handle];
        if (!node.boundsDirty)
            continue;
        if (node.renderer != nullptr)
            node.renderer->GetWorldAABB(m_Bounds[handle]);
        node.boundsDirty = false;
    }
    m_DirtyHandles.clear();
}

void RendererScene::SetOcclusionHooks(const RendererSceneOcclusionHooks* hooks)
{
    m_Hooks = hooks;
}

// Nodes below this count are static, those from it on dynamic. Without occlusion data or hooks it
// is 0 and every node counts as dynamic.
int RendererScene::GetStaticNodeCount() const
{
    if (m_OcclusionData == nullptr || m_Hooks == nullptr)
        return 0;
    return m_Hooks->getObjectCount(m_OcclusionData);
}

void RendererScene::InvalidateOcclusion()
{
    // The old data goes at once, while the new arrangement waits for RebuildOcclusionIfNeeded, so
    // several invalidations cost one rebuild.
    ClearOcclusionData();
    m_OcclusionRebuildNeeded = true;
}

void RendererScene::RebuildOcclusionIfNeeded()
{
    if (!m_OcclusionRebuildNeeded)
        return;
    m_OcclusionRebuildNeeded = false;
    RebuildOcclusion();
}

void RendererScene::ClearOcclusionData()
{
    // Must come before the loop at the end: with no data the static count is 0, so RemoveRenderer
    // really takes the empty nodes out. If they were still static, or the add/remove lock were
    // held, the node would stay and the loop would not advance.
    m_OcclusionData = nullptr;
    m_GateStates.clear();
    m_GateCount = 0;
    if (m_OcclusionQuery != nullptr && m_Hooks != nullptr && m_Hooks->destroyQuery != nullptr)
        m_Hooks->destroyQuery(m_OcclusionQuery);
    m_OcclusionQuery = nullptr;
    for (SceneNode& node : m_Nodes)
        node.occlusionIndex = -1;
    for (SceneHandle handle = 0; handle < GetNodeCount();)
    {
        // The handle stays put after a removal, because the last node has moved into this place
        // and needs the same test.
        if (m_Nodes[handle].renderer == nullptr)
            RemoveRenderer(handle);
        else
            ++handle;
    }
}

void RendererScene::SwapNodes(SceneHandle a, SceneHandle b)
{
    std::swap(m_Nodes[a], m_Nodes[b]);
    std::swap(m_Bounds[a], m_Bounds[b]);
    std::swap(m_Visibility[a], m_Visibility[b]);
    if (m_Nodes[a].renderer != nullptr)
        m_Nodes[a].renderer->SetSceneHandle(a);
    if (m_Nodes[b].renderer != nullptr)
        m_Nodes[b].renderer->SetSceneHandle(b);
}

void RendererScene::RebuildOcclusion()
{
    // The swaps below move nodes without touching the dirty list, so waiting bounds are settled
    // while their handles still fit.
    UpdateDirtyBounds();
    ClearOcclusionData();
    if (m_Hooks == nullptr)
        return;
    const void* data = m_Hooks->getOcclusionData();
    if (data == nullptr)
        return;
    const int objectCount = m_Hooks->getObjectCount(data);
    const int rendererCount = m_Hooks->getRendererCount();
    // Every object gets a node, an empty one when its user ID names no
    // renderer of the scene or a renderer another object took.
    for (int object = 0; object < objectCount; ++object)
    {
        const int index = m_Hooks->getRendererIndex(data, object);
        SceneHandle handle = kInvalidSceneHandle;
        BaseRenderer* renderer =
            index >= 0 && index < rendererCount
                ? m_Hooks->findRenderer(m_Hooks->getRendererInstanceID(index), handle)
                : nullptr;
        // The added node is empty and lies at the end; the sorting below brings it to its object's
        // index.
        if (renderer == nullptr || handle < 0 || handle >= GetNodeCount() ||
            m_Nodes[handle].occlusionIndex != -1)
            handle = AddNode(nullptr, 0, AABB::zero);
        m_Nodes[handle].occlusionIndex = object;
    }
    // Puts each object's node at the index equal to its object number. Every swap settles one node
    // for good, so the inner loop ends: indices 2, 0, 1 become 1, 0, 2 and then 0, 1, 2. Nodes
    // without an object are pushed behind the static ones.
    for (SceneHandle position = 0; position < GetNodeCount(); ++position)
    {
        for (int target = m_Nodes[position].occlusionIndex; target != -1 && target != position;
             target = m_Nodes[position].occlusionIndex)
            SwapNodes(position, target);
    }
    // Set only once the nodes are in place, since from here on GetStaticNodeCount treats the first
    // ones as static.
    m_OcclusionData = data;
    m_OcclusionQuery = m_Hooks->createQuery != nullptr ? m_Hooks->createQuery(data) : nullptr;
    m_GateCount = m_Hooks->getGateCount != nullptr ? std::max(m_Hooks->getGateCount(data), 0) : 0;
    // One bit per gate, rounded up to whole words: 33 gates take two. All bits start set, which
    // means open.
    m_GateStates.resize_initialized(size_t(m_GateCount + 31) / 32, ~0u);
    if (m_Hooks->createGateStates == nullptr)
        return;
    if (uint32_t* states = m_Hooks->createGateStates(data))
    {
        // The hook's array must hold at least as many words as m_GateStates. It is owned here once
        // returned and is freed after the copy.
        std::copy(states, states + m_GateStates.size(), m_GateStates.begin());
        TAVIX_FREE(kMemCulling, states);
    }
}

void RendererScene::SetGateState(int gate, bool open)
{
    if (m_OcclusionData == nullptr)
        return;
    TAVIX_FAIL_IF(gate < 0 || gate >= m_GateCount, "Invalid portal index");
    // Gate 37 is bit 5 of word 1.
    uint32_t& word = m_GateStates[size_t(gate) / 32];
    const uint32_t bit = 1u << (gate % 32);
    word = open ? (word | bit) : (word & ~bit);
}

void RendererScene::OnCullingResults(const RendererSceneCullResults& results)
{
    const int staticCount = GetStaticNodeCount();
    for (int i = 0; i < results.visibleStaticCount; ++i)
        m_Visibility[results.visibleStatic[i]] |= kVisibleThisFrame;
    // Dynamic results count from the first dynamic node: with 10 static nodes, index 3 is node 13.
    for (int i = 0; i < results.visibleDynamicCount; ++i)
        m_Visibility[staticCount + results.visibleDynamic[i]] |= kVisibleThisFrame;

    SetPreventAddRemove(true);
    // A renderer may remove nodes from inside its call: they stay until the
    // lock is gone, and those waiting for removal get no call.
    for (SceneHandle handle = 0; handle < GetNodeCount(); ++handle)
    {
        // Equality is meant here: a node that was also visible last frame, or was already told
        // this frame, has a further bit set. So a renderer seen by several cameras gets one call.
        if (m_Visibility[handle] != kVisibleThisFrame)
            continue;
        const SceneNode& node = m_Nodes[handle];
        if (node.pendingRemoval || node.renderer == nullptr)
            continue;
        node.renderer->RendererBecameVisible();
        m_Visibility[handle] |= kBecameVisibleSent;
    }
    SetPreventAddRemove(false);
}

void RendererScene::UpdateVisibilityCallbacks()
{
    // Holds for a node that was visible last frame and that no culling has marked since.
    for (SceneHandle handle = 0; handle < GetNodeCount(); ++handle)
        if (m_Visibility[handle] == kVisibleLastFrame && m_Nodes[handle].renderer != nullptr)
            m_Nodes[handle].renderer->RendererBecameInvisible();
    // Turns this frame's mark into last frame's and drops all other bits, including the one for
    // the sent call. It relies on kVisibleLastFrame being kVisibleThisFrame shifted left by one.
    for (uint8_t& state : m_Visibility)
        state = static_cast<uint8_t>((state & kVisibleThisFrame) << 1);
}

void IntermediateRendererList::Add(BaseRenderer& renderer)
{
    // The bounds are read once, when the renderer is added; entries and bounds share an index.
    AABB bounds;
    renderer.GetWorldAABB(bounds);
    PushBack({&renderer, renderer.GetLayer(), -1, 0, 0, false, false}, bounds);
}

void IntermediateRendererList::PushBack(const SceneNode& entry, const AABB& bounds)
{
    m_Entries.push_back(entry);
    m_Bounds.push_back(bounds);
}

void IntermediateRendererList::Reserve(size_t n)
{
    m_Entries.reserve(n);
    m_Bounds.reserve(n);
}

// Deletes the renderers from count on and keeps those before it, so the list owns what was added
// to it. A count at or above the size changes nothing: the size tests keep the uninitialised
// resize from growing the arrays with garbage.
void IntermediateRendererList::Truncate(size_t count)
{
    for (size_t i = count; i < m_Entries.size(); ++i)
        DeleteIntermediateRenderer(m_Entries[i].renderer);
    if (count < m_Entries.size())
        m_Entries.resize_uninitialized(count);
    if (count < m_Bounds.size())
        m_Bounds.resize_uninitialized(count);
}
