#pragma once
// Culling a camera's view: the request, the parameters the node-culling jobs
// receive, and CullResults, the record the render loops read (visible nodes,
// active lights). A CullResults lives on the caller's stack for one camera
// render; its fences are waited for before it is read or freed.

#include <cstdint>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Plane.h"
#include "Foundation/Math/Rect.h"
#include "Foundation/Math/Vector4.h"
#include "Foundation/Threads/JobQueue.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Intersection.h"
#include "Runtime/Camera/RendererScene.h"

class Camera;
class Light;
struct CullResults;
struct MessageIdentifier;
class Object;
struct UmbraShadowCullingData;
struct UmbraVisibility;
namespace OcclusionKit
{
struct Tome;
}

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
    kCullTerrainTrees,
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
enum
{
    kSceneNodeNeedsWillRenderObject = 1
};

struct VisibleNode
{
    TransformInfo transformInfo;
    BaseRenderer* renderer;
    float lodFade;  // 0: no cross-fade
    // Written by the light lists: an off-screen spot or point light is in
    // the node's list.
    uint8_t litByOffscreenLights;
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

// A camera cull's occlusion: whether it is used (cleared when a query fails)
// and the camera's own query, whose object list is the static source's output.
struct CullingOcclusion
{
    bool useOcclusion;
    UmbraVisibility* query;
};

enum
{
    kMaxCullingPlanes = 10,
    kMaxSimdPlaneBlocks = (kMaxCullingPlanes + 3) / 4
};

// What the node tests read.
struct CullingParameters
{
    Plane cullingPlanes[kMaxCullingPlanes];
    int cullingPlaneCount;
    // The culling planes transposed (TransposePlanesForSIMD); the lane count.
    SimdPlanes simdPlanes[kMaxSimdPlaneBlocks];
    int simdPlaneCount;
    uint32_t cullingMask;
    // Spherical: the distance per layer (0: no limit). Planar: the distance
    // term of the far plane per layer.
    float layerFarDistances[32];
    int layerCullMode;
    // The camera position the distance tests measure from.
    Vector3f lodPosition;
    // Per LOD data set, the selected level mask of each group (one byte per
    // group); null without LOD groups.
    const uint8_t* const* lodSelectedMasks;
    // The occlusion data the cull queries and its gate states (the renderer
    // scene's); null without.
    const OcclusionKit::Tome* umbraTome;
    const uint32_t* gateStates;
};

// Transposes the culling planes into simdPlanes.
void UpdateSimdCullingPlanes(CullingParameters& parameters);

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
    // The lightmaps hold the shadows of lights that are baked and real time,
    // so such lights cast only from unlightmapped renderers (no lightmaps
    // exist yet: always false).
    bool lightmapsHoldShadows;
};

// How a visible light stands to the lightmaps: real time only, in the
// lightmaps but still real time (lightmapping 1), or baked.
enum LightBakeState
{
    kLightRealtime = 0,
    kLightBakedAndRealtime = 1,
    kLightBaked = 2,
};

// A light that reaches the view.
struct ActiveLight
{
    Light* light;
    // The shadow code's data for this camera (on-screen records with shadows).
    void* shadowData;
    uint8_t shadows;  // may cast shadows for this camera
    uint8_t onScreen;
    // A LightBakeState (2, baked, never gets here).
    int lightmappingClass;
    uint32_t cullingMask;
    // Local lights: the volume reaches in front of the near plane, or behind
    // the far plane.
    uint8_t crossesNearPlane;
    uint8_t crossesFarPlane;
    AABB boundingBox;       // directional lights: infinite extents
    Sphere boundingSphere;  // local lights: position and culling radius
    Rectf screenRect;       // viewport units
    int32_t hasCookie;
    int32_t renderMode;
    int32_t type;
    int32_t localIndex;    // local lights
    Vector3f position;     // local lights
    float range;           // local lights
    float importanceBase;  // intensity times the colour's luminance
    uint8_t offScreen;     // no usable rectangle
    float fade;            // 1, or less just outside the frustum
};

// The light groups of ActiveLights::lights, in this order.
enum ActiveLightGroup
{
    kDirectionalLights = 0,
    kOnScreenSpotLights,
    kOnScreenPointLights,
    kOffScreenSpotLights,
    kOffScreenPointLights,
    kActiveLightGroupCount
};

// The lights that reach the view, grouped in that order (the main
// directional light first when there is one).
struct ActiveLights
{
    dynamic_array<ActiveLight> lights{kMemCulling};
    int groupCounts[kActiveLightGroupCount] = {};
    int numLights = 0;
    bool hasMainLight = false;
    // Some collected directional light casts shadows.
    bool hasDirectionalShadows = false;

    void Clear()
    {
        lights.clear();
        for (int& count : groupCounts)
            count = 0;
        numLights = 0;
        hasMainLight = false;
        hasDirectionalShadows = false;
    }
};

// The light list of a visible node: the pairs from offset i to offset i + 1.
struct LightPair
{
    int lightIndex;  // into ActiveLights::lights
    float importance;
};

// What shadow caster culling and its filters read of a camera, filled by
// PrepareShadowCullData (ShadowCulling.h) for one camera cull.
struct ShadowCullData
{
    int outputIndex = -1;
    Camera* camera = nullptr;
    Vector3f casterPosition{0.0f, 0.0f, 0.0f};
    // Per layer; 0: no limit.
    float layerCullDistances[32] = {};
    bool layerCullSpherical = false;
    // The base distance: per-layer far planes lie at it plus their distance.
    float farPlaneDistanceOffset = 0.0f;
    Plane farPlane{Vector3f(0.0f, 0.0f, 0.0f), 0.0f};
    // The region test: a sphere with an inner radius, or the far plane.
    Sphere cullSphere{Vector3f(0.0f, 0.0f, 0.0f), 0.0f};
    float cullSqrInnerRadius = 0.0f;
    bool useSphereCulling = false;
    // The view the casters are culled for: its six planes with the far plane
    // at the shadow distance, the clip-to-world matrix they come from (the
    // inverse of worldToClip, the camera's own or rebuilt without an oblique
    // or off-axis projection), the eye and the projection's near and far.
    Plane cullPlanes[6] = {};
    // The same planes with the far plane at the camera's far clip.
    Plane cameraCullPlanes[6] = {};
    Matrix4x4f clipToWorld = Matrix4x4f().SetIdentity();
    Matrix4x4f worldToClip = Matrix4x4f().SetIdentity();
    Matrix4x4f cameraWorldToClip = Matrix4x4f().SetIdentity();
    // The camera's view and projection of the cull (a stereo camera renders
    // its shadow maps from them).
    Matrix4x4f worldToCamera = Matrix4x4f().SetIdentity();
    Matrix4x4f projection = Matrix4x4f().SetIdentity();
    Vector3f eyePosition{0.0f, 0.0f, 0.0f};
    Vector3f viewDirection{0.0f, 0.0f, 0.0f};
    int targetWidth = 0;
    int targetHeight = 0;
    float shadowDistance = 0.0f;
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
    float shadowDistanceOverFar = 0.0f;
    const CameraCullingParameters* cullingParameters = nullptr;
    Object* replacementShader = nullptr;
    int replacementTag = -1;
    // Written by the shadow map of a directional light: per cascade its
    // sphere (centre, radius squared) and its near and far distances (split
    // i runs from splitDistances[i] to splitDistances[i + 1]).
    Vector4f cascadeSpheres[4] = {};
    float splitDistances[5] = {};
    float splitFractions[5] = {};
    int cascadeCount = 1;
    // 3 minus the light's shadow resolution.
    int resolutionShift = 0;
    // The cull this record belongs to (the scene's node lists).
    CullResults* cullResults = nullptr;
};

// One shadowed light's casters for a camera cull: the light's culling
// parameters (the camera's with the light's caster planes), the survivors of
// each source and the fence of the jobs that find them.
struct ShadowCasterCulling
{
    int activeLightIndex;
    CullingParameters parameters;
    // Directional lights: towards the light (its -z axis).
    Vector3f lightDirection;
    // The light's z axis, its direction of travel.
    Vector3f lightAxis;
    CullingOutput outputs[kCullingSourceCount];
    int* indices;  // kMemCulling, one slot per node of every source
    JobFence fence;
    // With occlusion: the module's shadow culling data for the light, made
    // ready by the job of occlusionFence, which the caster jobs wait for.
    UmbraShadowCullingData* occlusionData;
    JobFence occlusionFence;
};

struct CullResults
{
    CullResults();
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    // Waits for every fence still active.
    void SyncFences();
    // Waits for the shadow caster jobs, then frees and drops their records.
    void ReleaseShadowCasters();
    // Waits for the occlusion query, frees it and turns occlusion off.
    void ReleaseOcclusionQuery();

    JobFence occlusionFence;
    JobFence nodeCullingFence;
    JobFence combineFence;
    JobFence renderNodeFence;
    JobFence shadowCullingFence;

    CullingNodeList sources[kCullingSourceCount];
    CullingOutput outputs[kCullingSourceCount];
    // The camera's occlusion query (its object list is the static output),
    // made when the cull uses occlusion; freed with the results.
    CullingOcclusion occlusion{false, nullptr};

    dynamic_array<VisibleNode> visibleNodes{kMemCulling};
    dynamic_array<BaseRenderer*> renderersToNotify{kMemCulling};
    ActiveLights activeLights;
    // The per-object light lists (renderNodeFence).
    dynamic_array<LightPair> lightPairs{kMemCulling};
    dynamic_array<int> lightOffsets{kMemCulling};
    CameraCullingParameters parameters{};
    // Per LOD manager ID, the camera's selected masks and fades (null where no
    // manager has the ID); parameters.lodSelectedMasks points at lodMasks.
    dynamic_array<const uint8_t*> lodMasks{kMemCulling};
    dynamic_array<const float*> lodFades{kMemCulling};
    ShadowCullData* shadowCullData = nullptr;
    // One record per shadowed light that has casters to find (each light's
    // ActiveLight::shadowData points at it); room for every active light is
    // reserved before the first is scheduled.
    dynamic_array<ShadowCasterCulling> shadowCasters{kMemCulling};
    // With occlusion: the boxes of the camera's visible nodes beyond the
    // static source, gathered by the job of shadowReceiversFence.
    dynamic_array<MinMaxAABB> shadowReceivers{kMemCulling};
    JobFence shadowReceiversFence;
    Object* replacementShader = nullptr;
    int replacementTag = -1;
    bool culled = false;

private:
    friend struct CullingScratch;
    dynamic_array<int> m_VisibleIndices{kMemCulling};
    // The terrains' tree renderers of this cull (they belong to the terrains).
    dynamic_array<SceneNode> m_TreeNodes{kMemCulling};
    dynamic_array<AABB> m_TreeBounds{kMemCulling};
};

// The node's cross-fade for the cull's camera (0: none).
float CalculateNodeLODFade(const CullResults& results, const SceneNode& node);

// The message to the camera's game object, then the script event of that
// name on the camera ("FireOnPreCull") through g_CameraScriptingCalls; without
// script hosting only the message is sent.
void SendCameraEvent(Camera& camera, const MessageIdentifier& message, const char* scriptEvent);

// Whether the device and the quality level give shadows (with a positive
// shadow distance when asked): the render loops' answer
// (g_CameraRenderCalls.shadowsAvailable, RenderLoops/SceneLighting.h). Without
// it no camera culls shadow casters.
bool CameraShadowsAvailable(bool requireDistance);

// The steps of a camera's cull: recursion guard, validity, "OnPreCull", the
// parameters, the node-culling jobs and their combination into visible nodes.
void CustomCull(Camera& camera, const CameraCullingRequest& request, CullResults& results);

// The renderers the scene holds of each source for a camera.
void PrepareCullingParameters(Camera& camera, const CameraCullingRequest& request,
                              int renderingPath, CullResults& results);
void ScheduleCulling(CullResults& results);
