/*
 * Finds the registry's lights that matter to one camera and fills its ActiveLights with a record
 * for each, in groups. CullCameraLights drives the work: lights are sorted into directional ones,
 * recorded at once with the main light first, and local ones (spot and point), tested in parallel
 * job ranges against the camera's planes and the occlusion module. A combine step then packs the
 * ranges' results, and the calling thread turns them into records. LightCullLists is the shared
 * state: local, spheres, types, shadowFlags and rects are parallel arrays, and visible and
 * nearIndices hold indices into them.
 */
#include "Runtime/Camera/LightCulling.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Math/AABB.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Camera/CullSceneNodes.h"
#include "Runtime/Camera/IUmbra.h"
#include "Runtime/Camera/Intersection.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"

namespace
{
// Lights a job range holds at least.
constexpr int kMinLightsPerJob = 16;
// How many lights ahead a walk over lights asks for their fields.
constexpr size_t kPrefetchAhead = 8;
// A rectangle this thin is no rectangle.
constexpr float kMinRectSize = 0.00001f;
// The near clip plane of a light's volume moves away from the camera by this
// fraction of the light's range and the plane's distance.
constexpr float kNearPlaneMargin = 0.0001f;

// What the range jobs and their combine step share. The camera, the lists and the arrays are
// borrowed and must outlive the jobs; the block itself is deleted by CullLightsJobCombine. A
// range's count means lights to test before its job runs and visible lights afterwards.
struct LightCullJobData
{
    const LightCullCamera* camera;
    const LightCullSphere* spheres;
    Light* const* lights;
    LightCullLists* lists;
    JobRange ranges[kMaxJobRanges];
    int32_t nearCounts[kMaxJobRanges];
    int64_t rangeCount;
};

// A sphere around the center still reaches the culled volume while the result is below its radius,
// which is how CullLightsJob reads it. The SIMD planes are used when the camera has lanes
// prepared, else the plain ones.
float DistanceBehindPlanes(const LightCullJobData& data, const Vector3f& center)
{
    const LightCullCamera& camera = *data.camera;
    if (camera.simdPlaneLanes > 0)
        return DistanceBehindNearestPlaneSIMD(center, camera.simdPlanes, camera.simdPlaneLanes);
    return DistanceBehindNearestPlane(center, camera.planes, camera.planeCount);
}

// Weighs the stored colour, not the final one, so the colour space has no effect on the ranking.
// The weights add up to 1: a white light of intensity 2 gives 2.
float Luminance(const Light& light)
{
    const ColorRGBA& c = light.GetColor();
    return light.GetIntensity() * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
}

// The stored lightmapping mode counts only once the light is actually lightmapped: a light set to
// baked only but not yet baked is still real time here. Area lights are baked whatever is stored.
int BakeState(const Light& light)
{
    if (light.GetType() == kLightArea)
        return kLightBaked;
    if (!light.GetActuallyLightmapped())
        return kLightRealtime;
    return light.GetLightmapping() == kLightmappingBakedAndRealtime ? kLightBakedAndRealtime
                                                                    : kLightBaked;
}

// The fields every record copies from its light.
ActiveLight BaseRecord(Light& light)
{
    // The value initialisation matters: the caller's slot may be uninitialised memory, and
    // assigning this record over it gives zero to the fields that are not set here.
    ActiveLight record{};
    record.light = &light;
    record.lightmappingClass = BakeState(light);
    record.cullingMask = light.GetCullingMask();
    // Testing the ID first spares the lookup for lights without a cookie. A reference that does
    // not resolve to a texture counts as no cookie.
    record.hasCookie = light.GetCookie() != 0 && light.GetCookieTexture() != nullptr ? 1 : 0;
    record.renderMode = light.GetRenderMode();
    record.type = light.GetType();
    record.importanceBase = Luminance(light);
    record.fade = 1.0f;
    return record;
}

// A directional light has no place or reach, so it gets an infinite box and the full screen
// rectangle. Its localIndex is -1 because it has no entry in the local light arrays; check for
// that before indexing them.
ActiveLight DirectionalRecord(Light& light)
{
    ActiveLight record = BaseRecord(light);
    const float infinity = std::numeric_limits<float>::infinity();
    record.shadows = 1;
    record.onScreen = 1;
    record.boundingBox = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(infinity, infinity, infinity));
    record.screenRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    record.localIndex = -1;
    return record;
}

// The light's placement without scale: the inverse of its world-to-light
// matrix (a rotation and a translation).
Matrix4x4f LightToWorld(const Light& light)
{
    const Matrix4x4f& toLight = light.GetWorldToLocalMatrix();
    Matrix4x4f m;
    m.SetIdentity();
    // The inverse of a rotation is its transpose, hence the swapped row and column. This holds
    // only while the world-to-light matrix carries no scale. The translation comes from the stored
    // world position and needs no inversion.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m.Get(row, column) = toLight.Get(column, row);
    const Vector3f& position = light.GetWorldPosition();
    m.Get(0, 3) = position.x;
    m.Get(1, 3) = position.y;
    m.Get(2, 3) = position.z;
    return m;
}

// Hands the range's visible indices to the occlusion module, which removes
// the hidden lights (keeping those with shadows ahead of the others); the new
// end of the range.
size_t CullRangeByOcclusion(const LightCullCamera& camera, LightCullLists& lists, size_t first,
                            size_t end)
{
    const CullingOcclusion* occlusion = camera.occlusion;
    IUmbra* umbra = GetIUmbra();
    // Without occlusion data, without the module or with an empty range the indices stay as they
    // are, so the lights that passed the planes remain visible.
    if (occlusion == nullptr || !occlusion->useOcclusion || umbra == nullptr || end == first)
        return end;
    const UmbraCullingOutput output{nullptr, 0, 0, occlusion->query, true};
    // The spheres are passed as rows of four floats, so LightCullSphere must stay exactly a center
    // followed by a radius, without padding or further fields.
    const UmbraLightCullingJob job{&output, camera.umbraTome, camera.gateStates,
                                   reinterpret_cast<const float(*)[4]>(lists.spheres.data()),
                                   lists.shadowFlags.data()};
    // The module works in place on this range's part of the visible array and lowers the count, so
    // jobs running side by side do not touch each other's indices.
    UmbraIndexRange range{lists.visible.data(), int(first), int(end - first)};
    umbra->CullLights(job, range);
    return first + size_t(range.count);
}

bool PointLightScreenRect(const LightCullCamera& camera, const Vector3f& position, float range,
                          Rectf& out);

// Sorts one range of lights into visible, near and dropped. It writes to the shared arrays only
// between its own first and end, which is why the ranges can run at once without locks. Both
// result lists are packed from first on and cannot outgrow the range, as a light enters at most
// one of them.
void CullLightsJob(void* userData, unsigned rangeIndex)
{
    LightCullJobData& data = *static_cast<LightCullJobData*>(userData);
    JobRange& range = data.ranges[rangeIndex];
    LightCullLists& lists = *data.lists;
    const LightCullCamera& camera = *data.camera;
    const size_t first = range.start;
    const size_t end = first + range.count;
    size_t v = first, n = first;
    for (size_t i = first; i < end; ++i)
    {
        // The array was sized without initialisation, so the flag has to be cleared for each
        // light, including those that never get a rectangle.
        lists.rects[i].valid = false;
        const LightCullSphere& sphere = data.spheres[i];
        const float d = DistanceBehindPlanes(data, sphere.center);
        const float r = sphere.radius;
        if (d < r)
            lists.visible[v++] = int32_t(i);
        else if (d < 2.0f * r)
        {
            // Off screen but within one more radius: the light fades instead of vanishing at once.
            // With radius 10, a distance of 10 gives 1, 15 gives 0.5 and 20 is dropped. A radius
            // of 0 cannot get here, so the division is by a positive number.
            lists.nearIndices[n] = int32_t(i);
            lists.fades[n] = 1.0f - (d - r) / r;
            ++n;
        }
    }
    v = CullRangeByOcclusion(camera, lists, first, v);
    // Only the lights left pay for their rectangle; a point light's is found
    // from its sphere (its position and range) without reading the light.
    for (size_t k = first; k < v; ++k)
    {
        const size_t i = size_t(lists.visible[k]);
        LightScreenRect& rect = lists.rects[i];
        if (lists.types[i] == kLightPoint)
            rect.valid = PointLightScreenRect(camera, data.spheres[i].center,
                                              data.spheres[i].radius, rect.rect);
        else
        {
            const Light& light = *data.lights[i];
            rect.valid = ComputeLightScreenRect(camera, light, LightToWorld(light), rect.rect);
        }
    }
    // From here on the count is the number of visible lights, while start still tells the combine
    // step where they lie.
    range.count = v - first;
    data.nearCounts[rangeIndex] = int32_t(n - first);
}

// Closes the gaps the ranges left, in place. Copying forwards works because the target never runs
// ahead of the source: with 3 visible lights in a range starting at 0 and 2 in one starting at 16,
// entries 16 and 17 move to 3 and 4. Walking the ranges in order also keeps the result independent
// of which job finished first.
void CullLightsJobCombine(void* userData)
{
    LightCullJobData* data = static_cast<LightCullJobData*>(userData);
    LightCullLists& lists = *data->lists;
    size_t visible = 0, nearCount = 0;
    for (int64_t k = 0; k < data->rangeCount; ++k)
    {
        const JobRange& range = data->ranges[k];
        for (size_t i = 0; i < range.count; ++i)
            lists.visible[visible++] = lists.visible[range.start + i];
        for (int32_t i = 0; i < data->nearCounts[k]; ++i)
        {
            lists.nearIndices[nearCount] = lists.nearIndices[range.start + size_t(i)];
            lists.fades[nearCount] = lists.fades[range.start + size_t(i)];
            ++nearCount;
        }
    }
    // Cuts off the unused tails, so that size() is the number of results from here on. The rects
    // keep their full size because they are looked up by light index.
    lists.visible.resize_uninitialized(visible);
    lists.nearIndices.resize_uninitialized(nearCount);
    lists.fades.resize_uninitialized(nearCount);
    // The job data ends here, on the queued and on the direct path alike; nothing may read it
    // after this step.
    TAVIX_DELETE(data, kMemTempJobAlloc);
}

// The view plane's distance term: f · p + it is a point's depth.
float ViewPlaneDistance(const LightCullCamera& camera)
{
    return -Dot(camera.forward, camera.position);
}

// Fills the whole record of a spot or point light, on screen or off. The steps build on each
// other: the bounds give the nearest depth, that and the box decide the shadows, and the shadows
// decide whether a light that is also baked stays on screen.
void InitLocalVisibleLight(const LightCullCamera& camera, const LightCullLists& lists,
                           bool onScreen, int localIndex, const Rectf& rect, float fade,
                           ActiveLight& record)
{
    Light& light = *lists.local[size_t(localIndex)];
    const LightCullSphere& sphere = lists.spheres[size_t(localIndex)];
    record = BaseRecord(light);
    record.position = sphere.center;
    record.range = light.GetRange();
    record.localIndex = localIndex;
    record.screenRect = rect;
    record.fade = fade;
    record.offScreen = onScreen ? 0 : 1;
    record.onScreen = onScreen ? 1 : 0;
    record.boundingSphere = Sphere{sphere.center, sphere.radius};

    const float depth = Dot(camera.forward, sphere.center) + ViewPlaneDistance(camera);
    // The depth at which the light's volume begins, first taken from its sphere. Spot lights
    // refine it below; the far plane and shadow distance tests use it.
    float w = depth - sphere.radius;
    if (light.GetType() == kLightPoint)
    {
        record.boundingBox =
            AABB(sphere.center, Vector3f(sphere.radius, sphere.radius, sphere.radius));
        // Both tests lean towards crossing: the planes move slightly inwards and the radius grows
        // by 1.27. With a near plane of 0.3 and a radius of 10 at depth 12.9, 12.9 - 12.7 = 0.2
        // lies below 0.3003 and counts as crossing, though the sphere itself begins at 2.9.
        record.crossesNearPlane = camera.nearPlane * 1.001f >= depth - 1.27f * sphere.radius;
        record.crossesFarPlane = camera.farPlane * 0.999f <= depth + 1.27f * sphere.radius;
    }
    else
    {
        Vector3f points[5];
        // Writes five points, the apex first and then the corners of the base; the box and the
        // depth range below are taken from these.
        BuildPyramidPoints(LightToWorld(light), light.GetRange(), light.GetSpotCotangent(), points);
        MinMaxAABB box;
        box.Init();
        float nearest = std::numeric_limits<float>::infinity();
        float farthest = -std::numeric_limits<float>::infinity();
        for (const Vector3f& point : points)
        {
            const float pointDepth = Dot(camera.forward, point) + ViewPlaneDistance(camera);
            nearest = std::min(nearest, pointDepth);
            farthest = std::max(farthest, pointDepth);
            box.Encapsulate(point);
        }
        record.crossesNearPlane = camera.nearPlane * 1.001f >= nearest;
        record.crossesFarPlane = camera.farPlane * 0.999f <= farthest;
        // The sphere and the pyramid each give a near depth; the larger one is the tighter bound.
        // A spot light facing away from the camera gains most, as its sphere also reaches towards
        // the viewer.
        w = std::max(w, nearest);
        if (w > camera.farPlane)
        {
            // Beyond the far plane the light goes off screen, but the record keeps its place in
            // its group, so readers of the on-screen groups must look at this flag too.
            record.onScreen = 0;
            record.screenRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        }
        // Turns the minimum and maximum into the center and half size that AABB takes.
        record.boundingBox = AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
    }

    // A light beginning at or past the shadow distance casts no shadows for this camera. The flag
    // says whether shadows are possible here; the light's own shadow type is not looked at.
    if (w >= camera.shadowDistance)
        record.shadows = 0;
    else
    {
        record.shadows = camera.cameraShadows ? 1 : 0;
        const ShadowCullData* region = camera.shadowRegion;
        if (record.shadows != 0 && region != nullptr && region->useSphereCulling)
        {
            // The cheap sphere test comes first and compares squares to avoid a root: radii 10 and
            // 50 reach 60, so a squared distance above 3600 rules shadows out. Only lights that
            // pass it pay for the test of their box against the region.
            const float reach = sphere.radius + region->cullSphere.radius;
            if (SqrMagnitude(sphere.center - region->cullSphere.center) > reach * reach ||
                !IntersectsShadowCullRegion(*region, record.boundingBox))
                record.shadows = 0;
        }
    }
    // A light both baked and real time stays on screen only while it may cast shadows here. This
    // has to come after the shadow decision above, and like the far plane case it leaves the
    // record in its group.
    if (record.lightmappingClass == kLightBakedAndRealtime && record.shadows == 0)
    {
        record.onScreen = 0;
        record.screenRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

// A face of the unit cube: corners in order around it (bits: x, y, z).
const uint8_t kCubeFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

#if defined(__SSE2__)
// Folds the halves together, then the neighbours: {4, 1, 3, 2} becomes {3, 1, 3, 1}, then 1 in the
// lowest lane.
float HorizontalMin(__m128 v)
{
    v = _mm_min_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)));
    return _mm_cvtss_f32(_mm_min_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1))));
}
float HorizontalMax(__m128 v)
{
    v = _mm_max_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)));
    return _mm_cvtss_f32(_mm_max_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1))));
}
#endif

// When all eight points lie in front of the plane:
// grows the bounds by their projections (as ProjectPointDivided gives them),
// limits x and y to [-1, 1] and returns true. Four points side by side where
// the processor has SSE2, each operation rounded as in the plain loop.
bool ProjectCornersInFront(const Vector3f corners[8], const Plane& clip, const Matrix4x4f& m,
                           MinMaxAABB& bounds)
{
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps();
    __m128 outside = zero;
    __m128 minX = _mm_set1_ps(bounds.m_Min.x), minY = _mm_set1_ps(bounds.m_Min.y);
    __m128 maxX = _mm_set1_ps(bounds.m_Max.x), maxY = _mm_set1_ps(bounds.m_Max.y);
    // Only the sign bit is set, so the and-not with it further down yields the absolute value of
    // w.
    const __m128 sign = _mm_set1_ps(-0.0f);
    for (int b = 0; b < 8; b += 4)
    {
        // Gathered lane by lane: a wide load of the just-written corners
        // would wait for their stores.
        const Vector3f* p = corners + b;
        const __m128 px = _mm_setr_ps(p[0].x, p[1].x, p[2].x, p[3].x);
        const __m128 py = _mm_setr_ps(p[0].y, p[1].y, p[2].y, p[3].y);
        const __m128 pz = _mm_setr_ps(p[0].z, p[1].z, p[2].z, p[3].z);
        auto row = [&](float r0, float r1, float r2, float r3)
        {
            // The order of the additions is part of the result: x, y, z, then the constant, as in
            // the plain loop. Regrouping them would round differently and make the two paths
            // disagree.
            return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(r0), px),
                                                    _mm_mul_ps(_mm_set1_ps(r1), py)),
                                         _mm_mul_ps(_mm_set1_ps(r2), pz)),
                              _mm_set1_ps(r3));
        };
        const __m128 d = row(clip.normal.x, clip.normal.y, clip.normal.z, clip.distance);
        // "Not greater or equal" rather than "less": a NaN distance then counts as outside, as the
        // negated comparison of the plain loop has it.
        outside = _mm_or_ps(outside, _mm_cmpnge_ps(d, zero));
        const __m128 cx = row(m.Get(0, 0), m.Get(0, 1), m.Get(0, 2), m.Get(0, 3));
        const __m128 cy = row(m.Get(1, 0), m.Get(1, 1), m.Get(1, 2), m.Get(1, 3));
        const __m128 cw = row(m.Get(3, 0), m.Get(3, 1), m.Get(3, 2), m.Get(3, 3));
        // Where w is within 1e-7 of zero the quotient is masked to 0, so an infinite or NaN result
        // of the division cannot reach the bounds.
        const __m128 degenerate = _mm_cmple_ps(_mm_andnot_ps(sign, cw), _mm_set1_ps(1e-7f));
        const __m128 qx = _mm_andnot_ps(degenerate, _mm_div_ps(cx, cw));
        const __m128 qy = _mm_andnot_ps(degenerate, _mm_div_ps(cy, cw));
        // The operand order matters: these instructions return the second operand when either is
        // NaN, so a bad quotient leaves the bounds as they were, like std::min and std::max in the
        // plain loop.
        minX = _mm_min_ps(qx, minX);
        minY = _mm_min_ps(qy, minY);
        maxX = _mm_max_ps(qx, maxX);
        maxY = _mm_max_ps(qy, maxY);
    }
    // On failure the bounds are still untouched, so the caller can go on to clip the volume with
    // the same bounds.
    if (_mm_movemask_ps(outside) != 0)
        return false;
    bounds.m_Min.x = HorizontalMin(minX);
    bounds.m_Min.y = HorizontalMin(minY);
    bounds.m_Max.x = HorizontalMax(maxX);
    bounds.m_Max.y = HorizontalMax(maxY);
#else
    // Tests all corners before projecting any, because a false answer must leave the bounds
    // unchanged.
    for (int i = 0; i < 8; ++i)
        if (!(Dot(clip.normal, corners[i]) + clip.distance >= 0.0f))
            return false;
    for (int i = 0; i < 8; ++i)
    {
        const Vector3f q = ProjectPointDivided(m, corners[i]);
        bounds.m_Min.x = std::min(bounds.m_Min.x, q.x);
        bounds.m_Min.y = std::min(bounds.m_Min.y, q.y);
        bounds.m_Max.x = std::max(bounds.m_Max.x, q.x);
        bounds.m_Max.y = std::max(bounds.m_Max.y, q.y);
    }
#endif
    // Each side is limited in one direction only, so a volume wholly beside the view ends up
    // inverted: x from 1.5 to 2 becomes a minimum of 1.5 and a maximum of 1, a negative width that
    // later size tests reject.
    bounds.m_Min.x = std::max(bounds.m_Min.x, -1.0f);
    bounds.m_Min.y = std::max(bounds.m_Min.y, -1.0f);
    bounds.m_Max.x = std::min(bounds.m_Max.x, 1.0f);
    bounds.m_Max.y = std::min(bounds.m_Max.y, 1.0f);
    return true;
}
}  // namespace

namespace CullLights
{
// Keeps the lights that act for this culling mask. The four pushes for a local light must stay
// together: local, spheres, types and shadowFlags share one index, and the later stages rely on
// it.
void CollectActiveLights(const LightRegistry& registry, uint32_t cullingMask, LightCullLists& lists)
{
    lists.local.reserve(registry.GetCount());
    lists.spheres.reserve(registry.GetCount());
    lists.types.reserve(registry.GetCount());
    lists.shadowFlags.reserve(registry.GetCount());
    Light* const* all = registry.GetLightArray();
    const size_t count = registry.GetCount();
    for (size_t k = 0; k < count; ++k)
    {
        if (k + kPrefetchAhead < count)
            all[k + kPrefetchAhead]->PrefetchCullingFields();
        Light* light = all[k];
        if (!light->IsActiveForCamera(cullingMask))
            continue;
        switch (light->GetType())
        {
            case kLightDirectional:
                lists.directional.push_back(light);
                break;
            case kLightSpot:
            case kLightPoint:
            {
                // A spot light's range runs along its axis, so the rim of the cone's base lies
                // farther off, by the secant of the half angle: range 10 at 30 degrees gives about
                // 10.35.
                const float radius = light->GetType() == kLightPoint
                                         ? light->GetRange()
                                         : light->GetRange() * light->GetSpotSecant();
                lists.spheres.push_back({light->GetWorldPosition(), radius});
                lists.local.push_back(light);
                lists.types.push_back(uint8_t(light->GetType()));
                lists.shadowFlags.push_back(light->GetShadows() != 0 ? 1 : 0);
                break;
            }
            // Area lights were already turned away by IsActiveForCamera, so what arrives here is a
            // type value outside the known ones. It is reported and left out.
            default:
                ErrorStringObject("Unsupported light type", light->GetInstanceID());
                break;
        }
    }
}

// Starts the culling of the local lights. The camera and the lists are kept by pointer, so the
// caller must leave both alone until the fence is synced.
void ScheduleJob(JobFence& fence, const JobFence& dependsOn, const LightCullCamera& camera,
                 LightCullLists& lists)
{
    const size_t count = lists.local.size();
    // Full size up front, so that each range can write at its own indices without growing an array
    // others are using. The contents are undefined until the jobs fill them.
    lists.visible.resize_uninitialized(count);
    lists.nearIndices.resize_uninitialized(count);
    lists.fades.resize_uninitialized(count);
    lists.rects.resize_uninitialized(count);
    if (count == 0)
        return;
    LightCullJobData* data = TAVIX_NEW(LightCullJobData, kMemTempJobAlloc)();
    data->camera = &camera;
    data->spheres = lists.spheres.data();
    data->lights = lists.local.data();
    data->lists = &lists;
    data->rangeCount = SplitIntoJobRanges(data->ranges, count, kMinLightsPerJob);
    // Without a job queue the same functions run here one after another, the combine step last,
    // and the fence is left as it came.
    if (!IsJobQueueCreated())
    {
        for (int64_t k = 0; k < data->rangeCount; ++k)
            CullLightsJob(data, unsigned(k));
        CullLightsJobCombine(data);
        return;
    }
    ScheduleJobForEachDepends(fence, &CullLightsJob, data, int(data->rangeCount), dependsOn,
                              &CullLightsJobCombine);
}

// Appends the local records in four runs: on-screen spots, on-screen points, off-screen spots,
// off-screen points. The group counts are the only marks between the runs, so the order of the
// loops and the counts must change together. Call it once the combine step has finished.
void PrepareLightCullData(const LightCullCamera& camera, LightCullLists& lists, ActiveLights& out)
{
    static const int kLocalTypes[2] = {kLightSpot, kLightPoint};
    int onScreenCounts[2] = {0, 0};
    const size_t visibleCount = lists.visible.size();
    for (int t = 0; t < 2; ++t)
        for (size_t k = 0; k < visibleCount; ++k)
        {
            if (k + kPrefetchAhead < visibleCount)
                lists.local[size_t(lists.visible[k + kPrefetchAhead])]->PrefetchCullingFields();
            const int32_t index = lists.visible[k];
            if (lists.types[size_t(index)] != kLocalTypes[t])
                continue;
            const LightScreenRect& rect = lists.rects[size_t(index)];
            if (!rect.valid)
            {
                // A visible light without a usable rectangle is handled as off screen at full
                // strength. It joins the near list, which is why this loop has to finish before
                // the near list is walked below.
                lists.nearIndices.push_back(index);
                lists.fades.push_back(1.0f);
            }
            else if (rect.rect.width > kMinRectSize && rect.rect.height > kMinRectSize)
            {
                // The slot is raw memory until InitLocalVisibleLight assigns the whole record.
                // Lights whose rectangle is too thin in either direction get no record at all.
                InitLocalVisibleLight(camera, lists, true, index, rect.rect, 1.0f,
                                      out.lights.emplace_back_uninitialized());
                ++onScreenCounts[t];
            }
        }
    out.groupCounts[kOnScreenSpotLights] = onScreenCounts[0];
    out.groupCounts[kOnScreenPointLights] = onScreenCounts[1];

    int offScreenCounts[2] = {0, 0};
    const Rectf none(0.0f, 0.0f, 0.0f, 0.0f);
    for (int t = 0; t < 2; ++t)
        for (size_t k = 0; k < lists.nearIndices.size(); ++k)
        {
            const int32_t index = lists.nearIndices[k];
            if (lists.types[size_t(index)] != kLocalTypes[t])
                continue;
            InitLocalVisibleLight(camera, lists, false, index, none, lists.fades[k],
                                  out.lights.emplace_back_uninitialized());
            ++offScreenCounts[t];
        }
    out.groupCounts[kOffScreenSpotLights] = offScreenCounts[0];
    out.groupCounts[kOffScreenPointLights] = offScreenCounts[1];
    out.numLights = int(out.lights.size());
}
}  // namespace CullLights

// Returns the index of the strongest candidate, or -1 when there is none. Starting below zero lets
// a black light still win when it is alone, and the strict comparison keeps the first of equals.
// Casting shadows multiplies the value by 16: a shadowed light of 0.1 scores 1.6 and beats an
// unshadowed one of 1.5.
int SelectBrightestLight(Light* const* lights, size_t count)
{
    int best = -1;
    float bestValue = -1.0f;
    for (size_t i = 0; i < count; ++i)
    {
        const Light& light = *lights[i];
        if (light.GetRenderMode() == kLightRenderModeNotImportant)
            continue;
        float value = Luminance(light);
        if (light.GetShadows() != 0)
            value *= 16.0f;
        if (value > bestValue)
        {
            bestValue = value;
            best = int(i);
        }
    }
    return best;
}

// Puts the main light first and the rest after it in list order. The group count is taken from the
// size of the whole array, so out.lights must be empty on entry and local lights may be added only
// afterwards.
void SetupMainDirectionalLight(Light* const* lights, size_t count, ActiveLights& out)
{
    out.hasDirectionalShadows = false;
    const int main = SelectBrightestLight(lights, count);
    out.hasMainLight = main >= 0;
    if (main >= 0)
        out.lights.push_back(DirectionalRecord(*lights[main]));
    for (size_t i = 0; i < count; ++i)
    {
        if (lights[i]->GetShadows() != 0)
            out.hasDirectionalShadows = true;
        if (int(i) != main)
            out.lights.push_back(DirectionalRecord(*lights[i]));
    }
    out.groupCounts[kDirectionalLights] = int(out.lights.size());
    out.numLights = int(out.lights.size());
}

// Null when there is no registry or no candidate. With the flag set, a light must pass
// IsActiveForCamera for a mask of all layers; one whose own culling mask is 0 still fails.
Light* FindBrightestDirectionalLight(bool onlyLightsThatCanRender)
{
    const LightRegistry* registry = GetLightRegistryPtr();
    if (registry == nullptr)
        return nullptr;
    dynamic_array<Light*> lights(kMemTempAlloc);
    for (Light* light = registry->GetFirst(); light != nullptr;
         light = LightRegistry::GetNext(*light))
        if (light->GetType() == kLightDirectional &&
            (!onlyLightsThatCanRender || light->IsActiveForCamera(0xFFFFFFFFu)))
            lights.push_back(light);
    const int best = SelectBrightestLight(lights.data(), lights.size());
    return best >= 0 ? lights[size_t(best)] : nullptr;
}

namespace
{
// The rectangle of a light's volume from its corners (a cube's eight, or a
// pyramid's five with the apex repeated).
bool VolumeScreenRect(const LightCullCamera& camera, const Vector3f corners[8], bool spot,
                      float range, Rectf& out)
{
    const Vector3f& f = camera.forward;
    // The depth of the near plane along the view direction. The clip plane lies a little beyond
    // it: with c = 5 and range 10 the margin is 15 × 0.0001, which puts the plane at 5.0015.
    const float c = Dot(f, camera.position + f * camera.nearPlane);
    const Plane clip{f, -(c + (range + std::fabs(c)) * kNearPlaneMargin)};

    const float infinity = std::numeric_limits<float>::infinity();
    // Starts inverted, so that the first projected point sets both ends.
    MinMaxAABB bounds(Vector3f(infinity, infinity, infinity),
                      Vector3f(-infinity, -infinity, -infinity));
    // The quick path serves volumes wholly in front of the clip plane. Otherwise the faces are cut
    // at the plane first, since dividing points behind the camera by w would mirror them into the
    // view.
    if (!ProjectCornersInFront(corners, clip, camera.worldToClip, bounds))
    {
        Vector3f points[24];
        uint8_t counts[6];
        int polygonCount = 0;
        if (spot)
        {
            const Vector3f* p = corners;
            // The base as a quad, then the four sides as triangles that meet at the apex p[0]: 4 +
            // 4 × 3 = 16 points. The counts below must match this order.
            const Vector3f polygons[] = {p[4], p[3], p[2], p[1], p[0], p[1], p[2], p[0],
                                         p[2], p[3], p[0], p[3], p[4], p[0], p[4], p[1]};
            std::copy(std::begin(polygons), std::end(polygons), points);
            counts[0] = 4;
            counts[1] = counts[2] = counts[3] = counts[4] = 3;
            polygonCount = 5;
        }
        else
        {
            int k = 0;
            for (const auto& face : kCubeFaces)
            {
                for (const uint8_t corner : face)
                    points[k++] = corners[corner];
                counts[polygonCount++] = 4;
            }
        }
        ClipAndProjectPolygons(points, counts, polygonCount, clip, camera.worldToClip, bounds);
    }
    const Vector3f& lo = bounds.m_Min;
    const Vector3f& hi = bounds.m_Max;
    // Maps [-1, 1] to [0, 1]: x from -0.5 to 1 becomes a start of 0.25 and a width of 0.75.
    out = Rectf((lo.x + 1.0f) * 0.5f, (lo.y + 1.0f) * 0.5f, (hi.x - lo.x) * 0.5f,
                (hi.y - lo.y) * 0.5f);
    // One side with some length is enough to be valid; PrepareLightCullData judges separately
    // whether the rectangle is too thin.
    return hi.x > lo.x || hi.y > lo.y;
}

bool PointLightScreenRect(const LightCullCamera& camera, const Vector3f& position, float range,
                          Rectf& out)
{
    // Bits of the corner's index: +x, +y, +z.
    Vector3f corners[8];
    // The cube around the light's sphere. kCubeFaces depends on this numbering, for example corner
    // 5 = +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        corners[i] =
            position + Vector3f((i & 1) != 0 ? range : -range, (i & 2) != 0 ? range : -range,
                                (i & 4) != 0 ? range : -range);
    return VolumeScreenRect(camera, corners, false, range, out);
}
}  // namespace

// Any type but spot is measured as a cube of its range around the position, and lightToWorld is
// then not read.
bool ComputeLightScreenRect(const LightCullCamera& camera, const Light& light,
                            const Matrix4x4f& lightToWorld, Rectf& out)
{
    const float range = light.GetRange();
    if (light.GetType() != kLightSpot)
        return PointLightScreenRect(camera, light.GetWorldPosition(), range, out);
    Vector3f corners[8];
    BuildPyramidPoints(lightToWorld, range, light.GetSpotCotangent(), corners);
    // The apex again: the same bounds from eight points as from five.
    corners[5] = corners[6] = corners[7] = corners[0];
    return VolumeScreenRect(camera, corners, true, range, out);
}

// Culls for one camera and waits for the result. The output is appended to, so it should arrive
// empty; with no lights registered just the two flags are written.
void CullCameraLights(const LightCullCamera& camera, ActiveLights& out, const JobFence& dependsOn)
{
    const LightRegistry* registry = GetLightRegistryPtr();
    if (registry == nullptr || registry->GetCount() == 0)
    {
        out.hasMainLight = false;
        out.hasDirectionalShadows = false;
        return;
    }
    LightCullLists lists;
    CullLights::CollectActiveLights(*registry, camera.cullingMask, lists);
    // Room for the largest possible result, as a light yields at most one record.
    out.lights.reserve(lists.directional.size() + lists.local.size());
    SetupMainDirectionalLight(lists.directional.data(), lists.directional.size(), out);
    JobFence fence;
    CullLights::ScheduleJob(fence, dependsOn, camera, lists);
    // The jobs point into the local lists, so they must be done before this function returns, and
    // the records need the packed indices of the combine step.
    SyncJobFence(fence);
    CullLights::PrepareLightCullData(camera, lists, out);
}
