#pragma once
// Culling a camera's view: the request, the parameters the node-culling jobs
// receive, and CullResults, the record the render loops read (visible nodes,
// active lights). A CullResults lives on the caller's stack for one camera
// render; its fences are waited for before it is read or freed.

#include <cstdint>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Threads/JobQueue.h"
#include "Runtime/Utilities/DynamicArray.h"

class Camera;
class Object;

enum CullingRequestFlags
{
    kCullEvenWhenDisabled = 1 << 0,
    kCullWithOcclusion = 1 << 1,
    kCullLightsAndShadows = 1 << 2,
};

struct CameraCullingRequest
{
    Camera* camera;
    Object* replacementShader;
    int replacementTag;  // -1: none
    int flags;
    void* userData[2];
};

// The renderer sources, in culling order.
enum CullingSource
{
    kCullStaticRenderers = 0,
    kCullDynamicRenderers,
    kCullSceneIntermediateRenderers,
    kCullCameraIntermediateRenderers,
    kCullTerrainPatches,
    kCullingSourceCount
};

enum LayerCullingMode
{
    kLayerCullingNone = 0,
    kLayerCullingPlanar = 1,
    kLayerCullingSpherical = 2,
};

// Bit of SceneNode::cullingFlags: the renderer's game object wants
// "OnWillRenderObject".
enum { kSceneNodeNeedsWillRenderObject = 1 };

struct VisibleNode
{
    TransformInfo transformInfo;
    BaseRenderer* renderer;
    float lodFade;  // 0: no cross-fade
};

// One renderer source: parallel node and bounds arrays.
struct CullingNodeList
{
    const SceneNode* nodes;
    const AABB* bounds;
    int count;
};

// The survivors of one source, as node indices in source order.
struct CullingOutput
{
    int* visible;
    int visibleCount;
};

enum { kMaxCullingPlanes = 10 };

// What the node tests read.
struct CullingParameters
{
    Plane cullingPlanes[kMaxCullingPlanes];
    int cullingPlaneCount;
    uint32_t cullingMask;
    float layerFarDistances[32];
    int layerCullMode;
    Vector3f lodPosition;
};

struct CameraCullingParameters : CullingParameters
{
    bool orthographic;
    Vector3f position;
    float fieldOfView;
    float orthographicSize;
    int targetPixelHeight;
    Matrix4x4f worldToClip;
    bool forward;
    bool lightsAndShadows;
    int renderingPath;
};

// The lights that reach the view; none exist until lights register.
struct ActiveLights
{
    int numLights = 0;
    bool hasMainLight = false;
};

struct ShadowCullData
{
    int outputIndex = -1;
    Camera* camera = nullptr;
};

struct CullResults
{
    CullResults();
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    // Waits for every fence still active.
    void SyncFences();

    JobFence nodeCullingFence;
    JobFence combineFence;
    JobFence renderNodeFence;
    JobFence shadowCullingFence;

    CullingNodeList sources[kCullingSourceCount];
    CullingOutput outputs[kCullingSourceCount];
    bool useOcclusion = false;

    dynamic_array<VisibleNode> visibleNodes{kMemCulling};
    dynamic_array<BaseRenderer*> renderersToNotify{kMemCulling};
    ActiveLights activeLights;
    CameraCullingParameters parameters{};
    ShadowCullData* shadowCullData = nullptr;
    Object* replacementShader = nullptr;
    int replacementTag = -1;
    bool culled = false;

private:
    friend struct CullingScratch;
    // Nodes made for the one-frame renderer sources of this cull.
    dynamic_array<SceneNode> m_IntermediateNodes[2]{dynamic_array<SceneNode>(kMemCulling),
                                                    dynamic_array<SceneNode>(kMemCulling)};
    dynamic_array<int> m_VisibleIndices{kMemCulling};
};

// The steps of a camera's cull: recursion guard, validity, "OnPreCull", the
// parameters, the node-culling jobs and their combination into visible nodes.
void CustomCull(Camera& camera, const CameraCullingRequest& request, CullResults& results);

// The renderers the scene holds of each source for a camera.
void PrepareCullingParameters(Camera& camera, const CameraCullingRequest& request, int renderingPath,
                              CullResults& results);
void ScheduleCulling(CullResults& results);

// Whether a box lies on the inner side of every plane (touching counts).
bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int planeCount);
