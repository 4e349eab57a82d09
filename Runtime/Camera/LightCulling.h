#pragma once
// A camera's light cull: the enabled lights its culling mask lets through, the
// main directional light, point and spot lights tested against the frustum on
// the job queue (with a fading band just outside it), their rectangles on
// screen, and the ordered records of ActiveLights that the render node
// preparation, the shadow code and the per-object light lists read.

#include <cstdint>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Plane.h"
#include "Foundation/Math/Rect.h"
#include "Foundation/Threads/JobQueue.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Camera/CameraCulling.h"

class Light;
class LightRegistry;

// A local light's culling sphere: its position and the radius that holds it
// (a spot light's whole cone around the apex). The occlusion module reads the
// array as four floats a light.
struct LightCullSphere
{
    Vector3f center;
    float radius;
};
static_assert(sizeof(LightCullSphere) == 4 * sizeof(float), "read as float[4]");

// A local light's rectangle in viewport units (0..1 on both axes).
struct LightScreenRect
{
    Rectf rect;
    bool valid;
};

// What the light cull reads of the camera.
struct LightCullCamera
{
    const Plane* planes;
    int planeCount;
    // The same planes four at a time (TransposePlanesForSIMD) and their lane
    // count; 0 lanes: the planes are tested one by one.
    const SimdPlanes* simdPlanes = nullptr;
    int simdPlaneLanes = 0;
    Vector3f position;
    Vector3f forward;
    float nearPlane;
    float farPlane;
    Matrix4x4f worldToClip;
    uint32_t cullingMask;
    float shadowDistance;
    // The camera can have shadows at all (shadow distance beyond the near plane).
    bool cameraShadows;
    // The shadow-culling region; null or not a sphere: no region test.
    const ShadowCullData* shadowRegion;
    // The cull's occlusion (null, or off: the frustum alone decides) and the
    // data its module queries; the job reads the flag once the dependency
    // fence has run, which may clear it.
    const CullingOcclusion* occlusion = nullptr;
    const OcclusionKit::Tome* umbraTome = nullptr;
    const uint32_t* gateStates = nullptr;
};

// The working lists of one camera's cull; a local light's index in `local`
// indexes every per-light array.
struct LightCullLists
{
    dynamic_array<Light*> directional{kMemCulling};
    dynamic_array<Light*> local{kMemCulling};
    // The local lights' types (kLightSpot, kLightPoint), read without the lights.
    dynamic_array<uint8_t> types{kMemCulling};
    dynamic_array<LightCullSphere> spheres{kMemCulling};
    dynamic_array<int32_t> shadowFlags{kMemCulling};
    // The job's output: visible indices, near indices with their fades, and
    // the rectangles by local index.
    dynamic_array<int32_t> visible{kMemCulling};
    dynamic_array<int32_t> nearIndices{kMemCulling};
    dynamic_array<float> fades{kMemCulling};
    dynamic_array<LightScreenRect> rects{kMemCulling};
};

namespace CullLights
{
// The registry's lights that IsActiveForCamera lets through, in registry order:
// directional ones, and spot and point ones with their spheres and shadow flags.
void CollectActiveLights(const LightRegistry& registry, uint32_t cullingMask,
                         LightCullLists& lists);
// Sizes the job's output to the local lights and schedules the per-range cull
// and its combine (nothing without local lights). The lists and the camera must
// outlive the fence.
void ScheduleJob(JobFence& fence, const JobFence& dependsOn, const LightCullCamera& camera,
                 LightCullLists& lists);
// Appends the local records (on-screen spot, point, then off-screen spot,
// point) and sets their four counts.
void PrepareLightCullData(const LightCullCamera& camera, LightCullLists& lists, ActiveLights& out);
}  // namespace CullLights

// The brightest light (intensity × luminance of its colour, × 16 with shadows;
// lights not important are skipped; the first of equals wins); -1 for none.
int SelectBrightestLight(Light* const* lights, size_t count);
// The directional records, main light first: the flags and the directional count.
void SetupMainDirectionalLight(Light* const* lights, size_t count, ActiveLights& out);
// Among the registry's directional lights (only those active for every layer
// when asked), the brightest; null for none.
Light* FindBrightestDirectionalLight(bool onlyLightsThatCanRender);

// The rectangle on screen of a spot light's pyramid or a point light's cube,
// clipped just beyond the near plane; false when it has neither width nor height.
bool ComputeLightScreenRect(const LightCullCamera& camera, const Light& light,
                            const Matrix4x4f& lightToWorld, Rectf& out);

// Steps 1 to 8 of a camera's light cull into its ActiveLights; the job waits
// for dependsOn (the camera's occlusion query, when it has one).
void CullCameraLights(const LightCullCamera& camera, ActiveLights& out,
                      const JobFence& dependsOn = JobFence());
