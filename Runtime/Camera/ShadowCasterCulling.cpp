// The camera's shadow culling record and the jobs that find each shadowed
// light's casters.

#include <cmath>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRenderCalls.h"
#include "Runtime/Camera/CullSceneNodes.h"
#include "Runtime/Camera/IUmbra.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"

namespace
{
constexpr int kMinimumCastersPerJob = 4096;

// The frustum's side edges run through the eye (within 1 % of each edge's
// squared length): no oblique or off-axis projection.
bool SideEdgesMeetAtEye(const Matrix4x4f& clipToWorld, const Vector3f& eye, float nearPlane,
                        float farPlane)
{
    Vector3f corners[8];
    CalculateFrustumCorners(clipToWorld, corners);
    // Stretching the eye-to-near-corner vector by far / near must land on the matching far corner
    // when the edge passes through the eye. With near 0.5 and far 100 the scale is 200.
    const float scale = farPlane / nearPlane;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f extended = eye + (corners[i] - eye) * scale;
        const float edge = SqrMagnitude(corners[i + 4] - corners[i]);
        // Both sides are squared, so an edge 100 long allows a squared miss of 100, which is 10
        // units. The negated comparison makes a NaN from a degenerate matrix count as a failure.
        if (!(SqrMagnitude(extended - corners[i + 4]) <= 0.01f * edge))
            return false;
    }
    return true;
}

// The culling planes with the near and far planes along the view direction,
// the far one at base + farDistance.
void ExtractShadowCullPlanes(const Matrix4x4f& worldToClip, const Vector3f& viewDirection,
                             float base, float nearClip, float farDistance, Plane out[6])
{
    ExtractProjectionPlanes(worldToClip, out);
    // Slots 4 and 5 replace the extracted near and far planes. With base 10, near 1 and far 50, a
    // point p is inside both when Dot(viewDirection, p) lies between 11 and 60.
    out[4] = Plane{viewDirection, -base - nearClip};
    out[5] = Plane{-viewDirection, base + farDistance};
}

// One block per light and non-empty node list, shared by that list's range jobs and freed by the
// combine step. Each range job writes its own rangeCounts slot and its own stretch of the output,
// so the jobs need no lock. The record, list and occlusion are pointers into the camera's
// CullResults, which must stay in place until the jobs end.
struct CasterCullJobData
{
    ShadowCasterCulling* record;
    const CullingNodeList* list;
    CullingOutput* output;
    int listIndex;
    ShadowCasterFilter filter;
    int lightType;
    // The point light's sphere and the spot light's frustum.
    bool lightVolumeFilters;
    // The camera's occlusion, which the light's occlusion data serves while
    // it stays on.
    const CullingOcclusion* occlusion;
    JobRange ranges[kMaxJobRanges];
    int rangeCounts[kMaxJobRanges];
    int rangeCount;
};

// The range's nodes that the occlusion module finds may cast into the view:
// false when the cull runs without occlusion.
bool CullRangeByOcclusion(const CasterCullJobData& data, const JobRange& range, unsigned index,
                          IndexList& kept)
{
    const ShadowCasterCulling& record = *data.record;
    // The flag is read when the job runs, not when it is scheduled, because the camera's query
    // jobs may clear it in between.
    if (record.occlusionData == nullptr || !data.occlusion->useOcclusion)
        return false;
    // Seeds the list with every node of the range as an index into the whole list: start 4096 and
    // count 3 give 4096, 4097, 4098. The module then narrows this list and returns how many
    // indices remain, which must be at its front.
    for (size_t i = 0; i < range.count; ++i)
        kept.indices[i] = int(range.start + i);
    UmbraIndexRange indices{kept.indices, 0, int(range.count)};
    const UmbraShadowCasterCullingJob job{data.listIndex, data.list->bounds, record.occlusionData,
                                          record.parameters.umbraTome,
                                          record.parameters.gateStates};
    kept.size = GetIUmbra()->CullShadowCasters(job, indices, int(index));
    return true;
}

void CullCasterRangeJob(void* userData, unsigned index)
{
    auto& data = *static_cast<CasterCullJobData*>(userData);
    const JobRange& range = data.ranges[index];
    const CullingParameters& parameters = data.record->parameters;
    const CullingNodeList& list = *data.list;
    // Survivors go to the part of the output that begins at the range's own start. A range cannot
    // keep more nodes than it has, so neighbouring ranges never overlap, but gaps remain between
    // them.
    IndexList kept{data.output->visible + range.start, 0};
    if (!CullRangeByOcclusion(data, range, index, kept))
        CullSceneNodes::ByPlanesInRange(kept, parameters, list.bounds, int(range.start),
                                        int(range.start + range.count));
    // The module's answer replaces just the plane test; visibility, cull distance and the light's
    // filter below apply on both paths. The tighter point and spot tests need lightVolumeFilters,
    // which ScheduleShadowCasterCullingWithOcclusion leaves off.
    CullSceneNodes::ByVisibilityAndCullDistance(parameters, list.nodes, list.bounds, kept);
    if (data.lightVolumeFilters && data.lightType == kLightPoint)
        CullShadowCastersBySphere(kept, list.nodes, list.bounds, data.filter);
    else if (data.lightVolumeFilters && data.lightType == kLightSpot)
        CullShadowCastersByFrustum(kept, list.nodes, list.bounds, data.filter);
    else
        CullShadowCasters(kept, list.nodes, list.bounds, data.filter);
    data.rangeCounts[index] = kept.size;
}

// Closes the gaps between the ranges and publishes the total: 10 survivors at 0 and 7 at 4096
// become 17 in a row. Until this has run, visibleCount is still the 0 set at scheduling. It frees
// the job data, so it must come after the last range job.
void CullCasterRangesCombine(void* userData)
{
    auto* data = static_cast<CasterCullJobData*>(userData);
    data->output->visibleCount = CullSceneNodes::CompactJobRanges(
        data->output->visible, data->ranges, data->rangeCounts, data->rangeCount);
    TAVIX_DELETE(data, kMemTempJobAlloc);
}

ShadowCasterFilter MakeCasterFilter(const ShadowCullData& cullData, const Light& light,
                                    const CameraCullingParameters& camera)
{
    ShadowCasterFilter filter{};
    // The filter keeps this pointer, so the cull data must outlive the caster jobs.
    filter.cullData = &cullData;
    // A caster's layer must be in the light's mask and in the camera's.
    filter.casterLayerMask = light.GetCullingMask() & camera.cullingMask;
    filter.excludeLightmapped = light.GetType() != kLightArea && light.GetActuallyLightmapped() &&
                                light.GetLightmapping() == kLightmappingBakedAndRealtime &&
                                camera.lightmapsHoldShadows;
    if (light.GetType() == kLightPoint)
        filter.sphere = Sphere{light.GetWorldPosition(), light.GetRange()};
    else if (light.GetType() == kLightSpot)
    {
        // Negating z turns a point 5 units along the light's local +z into z = -5, the side the
        // projection looks towards. Without the flip the frustum would open behind the light. The
        // products apply right to left: world to light, flip, then projection.
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        filter.worldToLight = flip;
        filter.worldToLight *= light.GetWorldToLocalMatrix();
        filter.projection.SetPerspectiveCotan(light.GetSpotCotangent(), 0.0001f, light.GetRange());
        Matrix4x4f toClip = filter.projection;
        toClip *= filter.worldToLight;
        ExtractProjectionPlanes(toClip, filter.frustumPlanes);
    }
    return filter;
}

// The boxes of the camera's visible nodes outside the occlusion data's
// static list: the receivers the module prepares a light's shadow culling for.
void GatherShadowReceivers(void* userData)
{
    CullResults& results = *static_cast<CullResults*>(userData);
    // Cleared before the early return, so boxes from an earlier cull cannot linger when occlusion
    // is off.
    results.shadowReceivers.clear();
    if (!results.occlusion.useOcclusion)
        return;
    for (int k = kCullDynamicRenderers; k < kCullingSourceCount; ++k)
    {
        const CullingOutput& output = results.outputs[k];
        for (int i = 0; i < output.visibleCount; ++i)
        {
            const AABB& box = results.sources[k].bounds[output.visible[i]];
            results.shadowReceivers.emplace_back(box.GetMin(), box.GetMax());
        }
    }
}

struct ShadowOcclusionJobData
{
    CullResults* results;
    ShadowCasterCulling* record;
};

void PrepareLightShadowOcclusion(void* userData)
{
    auto* data = static_cast<ShadowOcclusionJobData*>(userData);
    CullResults& results = *data->results;
    ShadowCasterCulling& record = *data->record;
    // Both pointers have been copied out, so the payload is freed here, ahead of the early return,
    // and neither path leaks it. If occlusion has been turned off, the light's data stays
    // unprepared; the caster jobs test the same flag and use the planes instead.
    TAVIX_DELETE(data, kMemTempJobAlloc);
    if (!results.occlusion.useOcclusion)
        return;
    const float direction[3] = {record.lightAxis.x, record.lightAxis.y, record.lightAxis.z};
    GetIUmbra()->PrepareShadowCulling(record.occlusionData, results.occlusion.query,
                                      results.parameters, direction, results.shadowReceivers.data(),
                                      int(results.shadowReceivers.size()));
}

int CountNodes(const CullResults& results)
{
    // The sum is the worst case, every node being a caster, and sizes each light's index buffer.
    int total = 0;
    for (const CullingNodeList& list : results.sources)
        total += list.count;
    return total;
}

// With occlusion each light's casters are found by the module, after a job
// that prepares the light's occlusion data from the camera's visibility and
// receivers; without it, after the camera's node culling.
void ScheduleLightCasterJobs(int firstLight, int endLight, CullResults& results,
                             bool lightVolumeFilters, bool withOcclusion)
{
    const ShadowCullData* cullData = results.shadowCullData;
    dynamic_array<ActiveLight>& lights = results.activeLights.lights;
    const int nodeCount = CountNodes(results);
    if (cullData == nullptr || nodeCount == 0 ||
        CullSceneNodes::CountNonEmptyLists(results.sources) == 0)
        return;
    // Running jobs hold their record: it must not move.
    if (results.shadowCasters.capacity() < results.shadowCasters.size() + lights.size())
    {
        results.SyncFences();
        results.shadowCasters.reserve(results.shadowCasters.size() + lights.size());
        for (ShadowCasterCulling& record : results.shadowCasters)
            lights[size_t(record.activeLightIndex)].shadowData = &record;
    }
    IUmbra* umbra = GetIUmbra();
    // The camera's query jobs may still turn occlusion off: its query object
    // says whether the cull asked for it.
    withOcclusion = withOcclusion && umbra != nullptr && results.occlusion.query != nullptr;
    // Gathered once per call and shared by the lights. It reads visibleCount, so it waits for the
    // node culling.
    if (withOcclusion)
        ScheduleJobDepends(results.shadowReceiversFence, &GatherShadowReceivers, &results,
                           results.nodeCullingFence);
    const CameraCullingParameters& camera = results.parameters;
    for (int i = firstLight; i < endLight; ++i)
    {
        ActiveLight& active = lights[size_t(i)];
        // Skipped lights get no record, so a record's position is not its light's index;
        // activeLightIndex gives the way back.
        if (active.shadows == 0 || active.light == nullptr || active.light->GetShadows() == 0)
            continue;
        const Light& light = *active.light;
        // The record starts as raw memory, so each field that is read later must be set here or in
        // SetupLightShadowCasterPlanes.
        ShadowCasterCulling& record = results.shadowCasters.emplace_back_uninitialized();
        record.activeLightIndex = i;
        record.fence = JobFence();
        record.occlusionFence = JobFence();
        record.occlusionData = nullptr;
        record.lightAxis = light.GetForward();
        record.indices =
            static_cast<int*>(TAVIX_MALLOC(kMemCulling, sizeof(int) * size_t(nodeCount)));
        int* indices = record.indices;
        // One allocation is cut into a slice per source, each as long as that source's node list.
        // Sources of 100, 0 and 20 nodes start at offsets 0, 100 and 100.
        for (int k = 0; k < kCullingSourceCount; ++k)
        {
            record.outputs[k] = {indices, 0};
            indices += results.sources[k].count;
        }
        // Must precede the scheduling below, since the jobs read the planes from the record.
        SetupLightShadowCasterPlanes(*cullData, light, camera, record);
        active.shadowData = &record;

        // Without occlusion the casters wait for the node culling alone. With it the chain is node
        // culling, receivers, this light's preparation, then casters, so no caster job reads
        // occlusion data that is still being filled.
        const JobFence* castersAfter = &results.nodeCullingFence;
        if (withOcclusion)
        {
            record.occlusionData = umbra->CreateShadowCullingData();
            auto* prepare = TAVIX_NEW(ShadowOcclusionJobData, kMemTempJobAlloc)();
            *prepare = ShadowOcclusionJobData{&results, &record};
            ScheduleJobDepends(record.occlusionFence, &PrepareLightShadowOcclusion, prepare,
                               results.shadowReceiversFence);
            castersAfter = &record.occlusionFence;
        }

        const ShadowCasterFilter filter = MakeCasterFilter(*cullData, light, camera);
        // The group is sized by the number of non-empty lists, which matches the skip in the loop:
        // each list that passes it adds one entry.
        JobFenceList* group =
            CreateJobFenceList(record.fence, CullSceneNodes::CountNonEmptyLists(results.sources));
        for (int k = 0; k < kCullingSourceCount; ++k)
        {
            const CullingNodeList& list = results.sources[k];
            if (list.count == 0)
                continue;
            // Allocated rather than kept on the stack because the jobs outlive this function.
            auto* data = TAVIX_NEW(CasterCullJobData, kMemTempJobAlloc)();
            data->record = &record;
            data->list = &list;
            data->output = &record.outputs[k];
            data->filter = filter;
            data->lightType = light.GetType();
            data->lightVolumeFilters = lightVolumeFilters;
            data->listIndex = k;
            data->occlusion = &results.occlusion;
            data->rangeCount =
                SplitIntoJobRanges(data->ranges, size_t(list.count), kMinimumCastersPerJob);
            ScheduleJobForEachIntoList(group, &CullCasterRangeJob, data, data->rangeCount,
                                       *castersAfter, &CullCasterRangesCombine);
        }
        ScheduleJobFenceListWait(record.fence, group);
    }
}
}  // namespace

bool CameraShadowsAvailable(bool requireDistance)
{
    // The callback may be unset, which counts as no shadows.
    const auto shadowsAvailable = g_CameraRenderCalls->shadowsAvailable;
    return shadowsAvailable != nullptr && shadowsAvailable(requireDistance);
}

void PrepareShadowCullData(Camera& camera, const Vector3f& eye, Object* replacementShader,
                           int replacementTag, const CameraCullingParameters& parameters,
                           ShadowCullData& out)
{
    out.camera = &camera;
    const Rectf rect = camera.GetTargetRect(true);
    out.targetWidth = int(rect.width);
    out.targetHeight = int(rect.height);
    float farClip = 0.0f;
    camera.GetShadowDistance(out.shadowDistance, farClip);
    out.projectionNear = camera.GetProjectionNear();
    out.projectionFar = camera.GetProjectionFar();
    out.shadowDistanceOverFar = out.shadowDistance / out.projectionFar;

    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    // The third column is the camera's backward axis, so it is negated, and dividing by its length
    // removes any scale: (0, 0, 2) becomes (0, 0, -1). A column shorter than 1e-5 gives a zero
    // direction instead of a division by almost nothing.
    const Vector3f column(cameraToWorld.Get(0, 2), cameraToWorld.Get(1, 2),
                          cameraToWorld.Get(2, 2));
    const float columnLength = Magnitude(column);
    out.viewDirection =
        columnLength < 1e-5f ? Vector3f(0.0f, 0.0f, 0.0f) : column * (-1.0f / columnLength);
    out.eyePosition = eye;
    out.casterPosition = eye;

    out.cameraWorldToClip = camera.GetWorldToClipMatrix();
    out.worldToCamera = camera.GetWorldToCameraMatrix();
    out.projection = camera.GetProjectionMatrix();
    out.worldToClip = out.cameraWorldToClip;
    out.worldToClip.Invert(out.clipToWorld);
    // When the side edges miss the eye, the culling matrices are rebuilt from
    // CalculateProjectionMatrix. cameraWorldToClip and projection keep the camera's own values.
    // The planes below are extracted from worldToClip, so this choice has to be made first.
    if (!SideEdgesMeetAtEye(out.clipToWorld, eye, out.projectionNear, out.projectionFar))
    {
        out.worldToClip = camera.CalculateProjectionMatrix(out.projectionNear, out.projectionFar);
        out.worldToClip *= camera.GetWorldToCameraMatrix();
        out.worldToClip.Invert(out.clipToWorld);
    }

    // base is the camera position measured along the view direction, which turns distances from
    // the camera into plane offsets. The two plane sets differ in the far plane alone: one ends at
    // the shadow distance, the other at the camera's far distance.
    const float base = Dot(out.viewDirection, cameraToWorld.GetPosition());
    ExtractShadowCullPlanes(out.worldToClip, out.viewDirection, base, camera.GetNear(),
                            out.shadowDistance, out.cullPlanes);
    ExtractShadowCullPlanes(out.worldToClip, out.viewDirection, base, camera.GetNear(),
                            camera.GetFar(), out.cameraCullPlanes);
    out.farPlane = out.cullPlanes[5];
    // The far plane's offset is base plus the shadow distance; with 10 and 50 it is 60, and
    // subtracting base gives back the 50.
    out.farPlaneDistanceOffset = base;
    const float* distances = camera.GetLayerCullDistances();
    for (int layer = 0; layer < Camera::kNumLayers; ++layer)
        out.layerCullDistances[layer] = distances[layer];
    out.layerCullSpherical = camera.GetLayerCullSpherical();

    Vector3f center(0.0f, 0.0f, 0.0f);
    // The starting radius is practically unbounded, yet its square, 1e30, still fits in a float.
    float radius = 1e15f;
    out.useSphereCulling = CalculateShadowSphere(camera, center, radius);
    out.cullSphere = Sphere{center, radius};
    out.cullSqrInnerRadius = radius * radius;

    // Kept by address, so the parameters must outlive this record.
    out.cullingParameters = &parameters;
    out.replacementShader = replacementShader;
    out.replacementTag = replacementTag;
}

void SetupLightShadowCasterPlanes(const ShadowCullData& cullData, const Light& light,
                                  const CullingParameters& cameraParameters,
                                  ShadowCasterCulling& record)
{
    // Starts from the camera's parameters, so the tome and gate states carry over, and then
    // replaces the planes with the light's own.
    record.parameters = cameraParameters;
    const bool directional = light.GetType() == kLightDirectional;
    const Vector3f lightVector = directional ? light.GetForward() : light.GetWorldPosition();
    ShadowCasterPlanes planes;
    CalculateShadowCasterCullingPlanes(cullData.camera->GetOrthographic(), cullData.cullPlanes,
                                       cullData.clipToWorld, cullData.eyePosition, light.GetType(),
                                       lightVector, planes, nullptr, 1.0f,
                                       cullData.shadowDistanceOverFar);
    CullingParameters& parameters = record.parameters;
    for (int i = 0; i < planes.count; ++i)
        parameters.cullingPlanes[i] = planes.planes[i];
    parameters.cullingPlaneCount = planes.count;
    // The SIMD form is derived from the planes and their count, so it is refreshed after both are
    // set; otherwise it would still describe the camera's planes.
    UpdateSimdCullingPlanes(parameters);
    if (parameters.layerCullMode == kLayerCullingPlanar)
        parameters.layerCullMode = kLayerCullingNone;
    // Points towards a directional light and is zero for other types, unlike lightAxis, which is
    // the light's forward vector for every type.
    record.lightDirection = directional ? -light.GetForward() : Vector3f(0.0f, 0.0f, 0.0f);
}

void ScheduleShadowCasterCullingWithOcclusion(int lightCount,
                                              const CameraCullingParameters& parameters,
                                              CullResults& results)
{
    // The parameters passed in serve this test alone; the culling itself uses results.parameters.
    if (lightCount == 0 || !parameters.lightsAndShadows)
        return;
    ScheduleLightCasterJobs(0, lightCount, results, false, true);
}

void ScheduleShadowCasterCulling(int firstLight, int endLight, CullResults& results)
{
    // Records are appended, so successive light ranges can share one CullResults. The range ends
    // before endLight.
    ScheduleLightCasterJobs(firstLight, endLight, results, true, false);
}
