#pragma once
// RenderRegistry: who takes part in rendering. The cameras, split into those
// rendering into a texture (off-screen, rendered first) and the others, each
// list in ascending depth with equal depths in the order of adding; the camera
// being rendered; the player window rectangle and the current viewport;
// callbacks drawn at a render queue; and the behaviours that receive
// "OnRenderObject". Lists hold instance IDs and resolve them at each use.
// Camera changes made while a camera loop runs are queued and applied when it
// ends. Main thread only.

#include <map>

#include "Foundation/CallTable/CallTable.h"
#include "Foundation/Math/Rect.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/Camera/CameraGfxTypes.h"
#include "Runtime/ObjectModel/BehaviourManager.h"

class Behaviour;
class Camera;
struct CullResults;
struct ShaderGlobalState;

// A behaviour's "OnRenderObject", installed by script hosting (TavixMono) when
// its classes initialise; without it the pass calls nothing.
struct RenderObjectCalls
{
    void (*callOnRenderObject)(Behaviour& behaviour);
};
extern constinit CallTable<RenderObjectCalls> g_RenderObjectCalls;

// A single render operation drawn by the forward loop at its render queue,
// with the render's shader state.
class Renderable
{
public:
    virtual ~Renderable() = default;
    virtual void RenderRenderable(const CullResults& results, ShaderGlobalState& globalState) = 0;
};

// A list walked while its members may leave or join: each node taken off the
// detached list goes back to the end of its owner list before it is used.
struct CallbackList
{
    BehaviourListNode head{nullptr};
    BehaviourListNode* owner = nullptr;
    BehaviourListNode* current = nullptr;

    CallbackList() { head.MakeEmptyHead(); }
    // The first node, moved to the end of the owner list; null when empty.
    BehaviourListNode* PopFront();
};

class RenderRegistry
{
public:
    using CameraList = dynamic_array<int>;
    using RenderCallbacks =
        std::multimap<int, Renderable*, std::less<int>,
                      stl_allocator<std::pair<const int, Renderable*>, kMemRenderer>>;
    // Draws a culled camera; installed by the camera render code.
    using RenderCameraFunc = void (*)(Camera& camera, CullResults& results);
    // Renders a stereo camera, culling included (Camera::RenderStereo).
    using RenderStereoCameraFunc = void (*)(Camera& camera, int flags);
    using UpdateReflectionProbesFunc = void (*)();

    RenderRegistry();
    ~RenderRegistry();
    RenderRegistry(const RenderRegistry&) = delete;
    RenderRegistry& operator=(const RenderRegistry&) = delete;

    static void Create();
    static void Destroy();

    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void ApplyPendingCameraChanges();
    void RenderOffscreenCameras();
    void RenderCameras();

    void SetWindowRect(const Rectf& rect);
    const Rectf& GetWindowRect() const { return m_WindowRect; }
    const RectInt& GetCurrentViewport() const { return m_CurrentViewport; }
    void SetCurrentViewport(const RectInt& viewport) { m_CurrentViewport = viewport; }

    Camera* GetCurrentCamera() const;
    int GetCurrentCameraID() const { return m_CurrentCamera; }
    void SetCurrentCamera(Camera* camera);
    const CameraList& GetOnscreenCameras() const { return m_OnscreenCameras; }
    const CameraList& GetOffscreenCameras() const { return m_OffscreenCameras; }
    bool IsRendering() const { return m_Rendering; }

    void AddRenderCallback(Renderable* renderable, int renderQueue);
    void RemoveRenderCallback(Renderable* renderable);
    const RenderCallbacks& GetRenderCallbacks() const { return m_RenderCallbacks; }

    // Behaviours with "OnRenderObject" link their node in and unlink it.
    void AddRenderObjectBehaviour(BehaviourListNode& node);
    void InvokeOnRenderObject();

    void SetRenderCameraFunction(RenderCameraFunc function) { m_RenderCamera = function; }
    void SetRenderStereoCameraFunction(RenderStereoCameraFunc function)
    {
        m_RenderStereoCamera = function;
    }
    // The reflection probes' per-frame update, between the two camera loops.
    void SetUpdateReflectionProbesFunction(UpdateReflectionProbesFunc function)
    {
        m_UpdateReflectionProbes = function;
    }

private:
    void RemoveCameraID(int id);
    void CullAndRender(Camera* camera);

    int m_CurrentCamera = 0;
    CameraList m_OnscreenCameras{kMemRenderer};
    CameraList m_OffscreenCameras{kMemRenderer};
    CameraList m_PendingAdditions{kMemRenderer};
    CameraList m_PendingRemovals{kMemRenderer};
    bool m_Rendering = false;
    Rectf m_WindowRect{0.0f, 0.0f, 128.0f, 128.0f};
    RectInt m_CurrentViewport{0, 0, 128, 128};
    RenderCallbacks m_RenderCallbacks;
    BehaviourListNode m_RenderObjectBehaviours{nullptr};
    RenderCameraFunc m_RenderCamera = nullptr;
    RenderStereoCameraFunc m_RenderStereoCamera = nullptr;
    UpdateReflectionProbesFunc m_UpdateReflectionProbes = nullptr;
};

// Lives from the graphics settings' class initialisation to its clean-up.
RenderRegistry& GetRenderRegistry();
RenderRegistry* GetRenderRegistryPtr();
