/*
 * Keeps the cameras in two lists sorted by depth and runs each list through culling and then an
 * installed draw function. While a loop runs, m_Rendering is set and added or removed cameras go
 * to the pending lists, so the list being walked keeps its entries in place.
 * ApplyPendingCameraChanges replays those changes once the flag is cleared. Render callbacks sit
 * in a map sorted by queue, and the "OnRenderObject" behaviours are walked through a detached list
 * that hands each node back before its call.
 */
#include "Runtime/Camera/RenderRegistry.h"

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/ObjectModel/Behaviour.h"

constinit CallTable<RenderObjectCalls> g_RenderObjectCalls{"RenderObjectCalls"};

namespace
{
RenderRegistry* s_RenderRegistry = nullptr;

void RemoveAll(RenderRegistry::CameraList& list, int id)
{
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

// Gives null when the ID finds no object or one whose class ID is not exactly Camera's. That check
// is what makes the static_cast valid, and callers must handle the null.
Camera* Resolve(int id)
{
    Object* object = Object::IDToPointer(id);
    return object != nullptr && object->GetClassIDVirtual() == ClassID(Camera)
               ? static_cast<Camera*>(object)
               : nullptr;
}
}  // namespace

BehaviourListNode* CallbackList::PopFront()
{
    if (head.next == &head)
    {
        current = nullptr;
        return nullptr;
    }
    BehaviourListNode* node = head.next;
    node->Unlink();
    // The node is already back in the owner list when the caller gets it, so a behaviour that
    // unlinks itself during its call leaves no stale link in the detached list.
    current = node;
    node->InsertBefore(*owner);
    return node;
}

RenderRegistry::RenderRegistry()
{
    m_RenderObjectBehaviours.MakeEmptyHead();
}

RenderRegistry::~RenderRegistry()
{
    // The nodes are not owned here. Unlinking them keeps them from pointing at a list head that is
    // about to go away.
    while (m_RenderObjectBehaviours.next != &m_RenderObjectBehaviours)
        m_RenderObjectBehaviours.next->Unlink();
    m_RenderObjectBehaviours.prev = m_RenderObjectBehaviours.next = nullptr;
}

void RenderRegistry::Create()
{
    if (s_RenderRegistry == nullptr)
        s_RenderRegistry = TAVIX_NEW(RenderRegistry, kMemRenderer)();
}

void RenderRegistry::Destroy()
{
    TAVIX_DELETE(s_RenderRegistry, kMemRenderer);
    s_RenderRegistry = nullptr;
}

RenderRegistry& GetRenderRegistry()
{
    // Creates the registry on demand, even after Destroy. GetRenderRegistryPtr gives null in that
    // case instead.
    RenderRegistry::Create();
    return *s_RenderRegistry;
}

RenderRegistry* GetRenderRegistryPtr()
{
    return s_RenderRegistry;
}

void RenderRegistry::AddCamera(Camera* camera)
{
    const int id = camera != nullptr ? camera->GetInstanceID() : 0;
    if (m_Rendering)
    {
        // The last request for a camera wins: adding drops a waiting removal, and RemoveCameraID
        // drops a waiting addition. An ID queued twice here does no harm, because the later
        // AddCamera erases the old entry before it inserts.
        RemoveAll(m_PendingRemovals, id);
        m_PendingAdditions.push_back(id);
        return;
    }
    // Clearing the ID from every list first lets a camera be added again after its depth or target
    // texture changed: it moves to its new place and is never listed twice.
    RemoveAll(m_PendingAdditions, id);
    RemoveAll(m_PendingRemovals, id);
    RemoveAll(m_OnscreenCameras, id);
    RemoveAll(m_OffscreenCameras, id);
    if (camera == nullptr)
        return;

    CameraList& list =
        camera->GetTargetTexture() != nullptr ? m_OffscreenCameras : m_OnscreenCameras;
    const float depth = camera->GetDepth();
    auto position = list.begin();
    // Stops at the first camera with a greater depth, so equal depths keep their order. With
    // depths 0, 1, 1, 2 a new camera of depth 1 goes in at index 3. IDs that no longer resolve are
    // passed over.
    for (; position != list.end(); ++position)
    {
        Camera* other = Resolve(*position);
        if (other != nullptr && other->GetDepth() > depth)
            break;
    }
    list.insert(position, id);
}

void RenderRegistry::RemoveCamera(Camera* camera)
{
    RemoveCameraID(camera != nullptr ? camera->GetInstanceID() : 0);
}

void RenderRegistry::RemoveCameraID(int id)
{
    RemoveAll(m_PendingAdditions, id);
    RemoveAll(m_PendingRemovals, id);
    if (m_Rendering)
        m_PendingRemovals.push_back(id);
    else
    {
        RemoveAll(m_OnscreenCameras, id);
        RemoveAll(m_OffscreenCameras, id);
    }
    // A removed camera must not stay current, so the first on-screen entry takes over, or 0 when
    // there is none.
    if (id != 0 && m_CurrentCamera == id)
        m_CurrentCamera = m_OnscreenCameras.empty() ? 0 : m_OnscreenCameras[0];
}

void RenderRegistry::ApplyPendingCameraChanges()
{
    // RemoveCameraID and AddCamera edit the pending lists themselves, so each list is copied and
    // cleared before it is walked. m_Rendering must be false here, or the changes would only be
    // queued again.
    CameraList removals(m_PendingRemovals);
    m_PendingRemovals.clear();
    for (int id : removals)
        RemoveCameraID(id);
    CameraList additions(m_PendingAdditions);
    m_PendingAdditions.clear();
    for (int id : additions)
        if (Camera* camera = Resolve(id))
            AddCamera(camera);
}

Camera* RenderRegistry::GetCurrentCamera() const
{
    return Resolve(m_CurrentCamera);
}

void RenderRegistry::SetCurrentCamera(Camera* camera)
{
    m_CurrentCamera = camera != nullptr ? camera->GetInstanceID() : 0;
}

void RenderRegistry::CullAndRender(Camera* camera)
{
    CullResults results;
    if (camera != nullptr && camera->GetEnabled())
    {
        camera->Cull(results);
        // The enabled state is read again because a camera switched off during culling must not be
        // drawn.
        if (camera->GetEnabled() && m_RenderCamera != nullptr)
            m_RenderCamera(*camera, results);
    }
}

void RenderRegistry::RenderOffscreenCameras()
{
    m_Rendering = true;
    const RectInt viewport = m_CurrentViewport;
    // Entries never move during the loop: changes are queued.
    for (size_t i = 0; i < m_OffscreenCameras.size(); ++i)
    {
        Camera* camera = Resolve(m_OffscreenCameras[i]);
        m_CurrentCamera = camera != nullptr ? m_OffscreenCameras[i] : 0;
        CullAndRender(camera);
    }
    // The probes update while m_Rendering is still set, so camera changes made from there are
    // queued as well. The viewport is put back after them for the same reason it was saved:
    // rendering may change it.
    if (m_UpdateReflectionProbes != nullptr)
        m_UpdateReflectionProbes();
    m_CurrentViewport = viewport;
    m_Rendering = false;
    ApplyPendingCameraChanges();
}

void RenderRegistry::RenderCameras()
{
    m_Rendering = true;
    RendererScene& scene = GetRendererScene();
    for (size_t i = 0; i < m_OnscreenCameras.size(); ++i)
    {
        Camera* camera = Resolve(m_OnscreenCameras[i]);
        // Only display 0 is active on this platform.
        if (camera != nullptr && camera->GetTargetDisplay() != 0)
            continue;
        // The display test comes before this call, so a skipped camera leaves no begin without its
        // end.
        scene.BeginCameraRender();
        m_CurrentCamera = camera != nullptr ? m_OnscreenCameras[i] : 0;
        if (camera != nullptr && camera->GetEnabled() && camera->GetStereoEnabled() &&
            m_RenderStereoCamera != nullptr)
            m_RenderStereoCamera(*camera, kRenderFlagSetRenderTarget);
        else
            CullAndRender(camera);
        scene.EndCameraRender();
    }
    m_Rendering = false;
    ApplyPendingCameraChanges();
}

void RenderRegistry::SetWindowRect(const Rectf& rect)
{
    m_WindowRect = rect;
    for (size_t i = 0; i < m_OnscreenCameras.size(); ++i)
        if (Camera* camera = Resolve(m_OnscreenCameras[i]))
            camera->WindowSizeChanged();
}

void RenderRegistry::AddRenderCallback(Renderable* renderable, int renderQueue)
{
    // With upper_bound as the hint, a callback goes behind those already at the same queue, which
    // keeps equal queues in the order of adding.
    m_RenderCallbacks.insert(m_RenderCallbacks.upper_bound(renderQueue),
                             std::make_pair(renderQueue, renderable));
}

void RenderRegistry::RemoveRenderCallback(Renderable* renderable)
{
    // Walks the whole map, since one renderable may be registered at several queues. erase returns
    // the next valid iterator.
    for (auto it = m_RenderCallbacks.begin(); it != m_RenderCallbacks.end();)
        it = it->second == renderable ? m_RenderCallbacks.erase(it) : std::next(it);
}

void RenderRegistry::AddRenderObjectBehaviour(BehaviourListNode& node)
{
    // Unlinking first moves a node that is already in the list to its end.
    node.Unlink();
    node.InsertBefore(m_RenderObjectBehaviours);
}

void RenderRegistry::InvokeOnRenderObject()
{
    if (m_RenderObjectBehaviours.next == &m_RenderObjectBehaviours)
        return;
    CallbackList detached;
    detached.owner = &m_RenderObjectBehaviours;
    // The owner list is empty after the splice and fills again as nodes are popped. A behaviour
    // that joins during the walk lands in the owner list and is first called in the next pass.
    // Nodes are popped even when no call is installed, so none are lost.
    detached.head.SpliceBack(m_RenderObjectBehaviours);
    while (BehaviourListNode* node = detached.PopFront())
        if (const auto call = g_RenderObjectCalls->callOnRenderObject)
            call(*node->owner);
}
