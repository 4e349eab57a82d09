// A camera's light step over 1,000 point lights (collection, the main light,
// the frustum test on a queue without workers, the rectangles of the visible
// lights and the grouped records) beside a plain one-thread loop testing the
// same spheres against the same six planes and keeping the indices. That loop
// builds no rectangle and no record, so the step also stands beside a second
// plain loop that does the same work as the step: it reads the same lights,
// tests them, projects the cubes of those in view (clipping the few that
// reach the near plane) and writes the same records in the same order (checked
// against the step before timing). About a third of the lights reach the
// view. Items are lights.

#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Foundation/Math/AABB.h"
#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Intersection.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"

namespace
{
// Three benchmarks build this same seeded scene, so their times are for identical lights. The
// camera step is measured through CullCameraLights; the plain sphere loop and the plain record
// loop read the same planes and lights directly. Each benchmark makes the job queue first, then
// the scene, and tears them down in the reverse order. The record loop is compared with the step
// once before its timing starts.
constexpr int kLights = 1000;

// A camera at the origin looking down +z, with 1,000 point lights of range 2
// spread over a box around its frustum; the registry holds them.
struct LightScene
{
    LightScene()
    {
        // Classes must be registered before the camera's game object can be created from component
        // names.
        EnsureClassesRegistered();
        // A registry that already exists is used as it is. Only one made here is destroyed again
        // in the destructor, which is what madeRegistry remembers.
        if (GetLightRegistryPtr() == nullptr)
        {
            CreateLightRegistry();
            madeRegistry = true;
        }
        GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 1024.0f, 768.0f));
        const char* components[] = {"Transform", "Camera"};
        GameObject& gameObject = CreateGameObjectWithHideFlags("Camera", true, 0, components, 2);
        camera = static_cast<Camera*>(gameObject.QueryComponentExactClass(ClassID(Camera)));
        camera->SetFarClipPlane(100.0f);
        float base = 0.0f;
        camera->CalculateFrustumPlanes(planes, base, false, camera->GetFar());
        // The view refers to the planes and simdPlanes arrays inside this object, so a LightScene
        // must stay where it was built: a copy's view would still point at the first scene's
        // arrays.
        view.planes = planes;
        view.planeCount = 6;
        view.simdPlanes = simdPlanes;
        view.simdPlaneLanes = TransposePlanesForSIMD(planes, 6, simdPlanes);
        view.position = Vector3f(0.0f, 0.0f, 0.0f);
        view.forward = Vector3f(0.0f, 0.0f, 1.0f);
        view.nearPlane = camera->GetNear();
        view.farPlane = camera->GetFar();
        view.worldToClip = camera->GetWorldToClipMatrix();
        view.cullingMask = ~0u;
        view.shadowDistance = 0.0f;
        view.cameraShadows = false;
        view.shadowRegion = nullptr;
        // A fixed seed gives each scene the same sequence of positions, so separate benchmarks
        // work on equal input.
        uint32_t seed = 7u;
        auto next = [&seed]
        {
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits of the seed over 2^24 give a value from 0 up to but not including 1,
            // and 24 bits fit a float exactly.
            return float(seed >> 8) / float(1u << 24);
        };
        for (int i = 0; i < kLights; ++i)
        {
            Light& light = made.New(kLightPoint);
            light.SetRange(2.0f);
            // The box runs from -100 to 100 in x, -60 to 60 in y and -5 to 105 in z, so it reaches
            // behind the camera and past the far plane at 100.
            const Vector3f p(next() * 200.0f - 100.0f, next() * 120.0f - 60.0f,
                             next() * 110.0f - 5.0f);
            Matrix4x4f toLight;
            toLight.SetTranslate(-p);
            light.SetPlacement(p, toLight);
            GetLightRegistryPtr()->Add(light);
            // The plain loop reads these copies of centre and range, so it pays nothing for
            // reaching a Light. The radius must match SetRange above.
            spheres.push_back({p, 2.0f});
        }
    }
    ~LightScene()
    {
        // The lights leave the registry while they still exist: the member that owns them is
        // destroyed only after this body ends. The loop ends because each removal changes what
        // GetFirst returns.
        while (Light* light = GetLightRegistryPtr()->GetFirst())
            GetLightRegistryPtr()->Remove(*light);
        DestroyObjectImmediate(&camera->GetGameObject());
        if (madeRegistry)
            DestroyLightRegistry();
    }

    TestLights made;
    Camera* camera = nullptr;
    Plane planes[6];
    SimdPlanes simdPlanes[kMaxSimdPlaneBlocks];
    LightCullCamera view;
    std::vector<LightCullSphere> spheres;
    bool madeRegistry = false;
};

void BM_LightCulling_CameraStep(benchmark::State& state)
{
    // Zero workers keeps the step on the calling thread, to match the one-thread loops. The inner
    // block ends the scene before the queue is destroyed.
    CreateJobQueue(0);
    {
        LightScene scene;
        int visible = 0;
        for (auto _ : state)
        {
            // The result is made anew on each pass, so filling and releasing it is part of the
            // measured time. The plain loops keep their vectors and only clear them.
            ActiveLights lights;
            CullCameraLights(scene.view, lights);
            visible = lights.numLights;
            benchmark::DoNotOptimize(lights.lights.data());
        }
        // This count takes in the records of lights just outside the view too, so it can be higher
        // than the plain sphere loop's count, which holds only spheres that pass all six planes.
        state.counters["visible"] = double(visible);
        state.SetItemsProcessed(state.iterations() * kLights);
    }
    DestroyJobQueue();
}
BENCHMARK(BM_LightCulling_CameraStep)->UseRealTime();

void BM_LightCulling_PlainLoop(benchmark::State& state)
{
    CreateJobQueue(0);
    {
        LightScene scene;
        std::vector<int> visible;
        visible.reserve(scene.spheres.size());
        for (auto _ : state)
        {
            visible.clear();
            for (int i = 0; i < int(scene.spheres.size()); ++i)
            {
                const LightCullSphere& sphere = scene.spheres[size_t(i)];
                bool inside = true;
                for (const Plane& plane : scene.planes)
                    if (Dot(plane.normal, sphere.center) + plane.distance + sphere.radius < 0.0f)
                    {
                        inside = false;
                        break;
                    }
                if (inside)
                    visible.push_back(i);
            }
            benchmark::DoNotOptimize(visible.data());
        }
        state.counters["visible"] = double(visible.size());
        state.SetItemsProcessed(state.iterations() * kLights);
    }
    DestroyJobQueue();
}
BENCHMARK(BM_LightCulling_PlainLoop)->UseRealTime();

// M · (p, 1) divided by w (0 when w is within 1e-7 of 0), x and y only.
Vector2f Project(const Matrix4x4f& m, const Vector3f& p)
{
    // The matrix row for z is skipped, since only the place on screen is needed.
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
    if (std::fabs(w) <= 1e-7f)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(x / w, y / w);
}

// A point light's cube on screen: its corners projected, or where one lies
// behind the plane just past the near plane, each face cut by that plane
// first. False when the rectangle has neither width nor height.
bool PlainCubeRect(const LightCullCamera& view, const Vector3f& p, float r, Rectf& out)
{
    // Bit 0 of a corner's index picks the x side, bit 1 the y side and bit 2 the z side. Each face
    // lists its corners around its rim, so neighbours differ in one bit and every step, including
    // the one from last to first, is an edge of the cube.
    static const int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                     {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    Vector3f corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] =
            p + Vector3f((i & 1) != 0 ? r : -r, (i & 2) != 0 ? r : -r, (i & 4) != 0 ? r : -r);
    const Vector3f& f = view.forward;
    const float c = Dot(f, view.position + f * view.nearPlane);
    const Vector3f n = f;
    // The cut lies slightly past the near plane, by an amount that grows with the range and the
    // plane's offset. For a near plane at 0.3, a camera at the origin and r = 2, it sits at 0.3 +
    // 2.3 * 0.0001 = 0.30023.
    const float nd = -(c + (r + std::fabs(c)) * 0.0001f);
    const float infinity = std::numeric_limits<float>::infinity();
    // The bounds start inside out, so the first point sets both ends. If no point is ever added
    // they stay that way through the clamping, and the function returns false.
    float lo[2] = {infinity, infinity}, hi[2] = {-infinity, -infinity};
    const auto grow = [&](const Vector3f& q)
    {
        const Vector2f s = Project(view.worldToClip, q);
        lo[0] = std::min(lo[0], s.x);
        lo[1] = std::min(lo[1], s.y);
        hi[0] = std::max(hi[0], s.x);
        hi[1] = std::max(hi[1], s.y);
    };
    // When all eight corners are in front, they are projected once each and no edge has to be cut.
    bool inFront = true;
    for (const Vector3f& q : corners)
        inFront = inFront && Dot(n, q) + nd >= 0.0f;
    if (inFront)
        for (const Vector3f& q : corners)
            grow(q);
    else
        for (const auto& face : kFaces)
            for (int k = 0; k < 4; ++k)
            {
                const Vector3f& a = corners[face[k]];
                const Vector3f& b = corners[face[(k + 1) & 3]];
                const float da = Dot(n, a) + nd, db = Dot(n, b) + nd;
                // Walking a face edge by edge, an edge wholly behind adds nothing, a crossing edge
                // adds its cut point, and an end in front is added as b. Each front corner is the
                // end of some edge, so none is missed. Edges shared by two faces are seen twice,
                // which leaves a minimum and maximum unchanged.
                if (da < 0.0f && db < 0.0f)
                    continue;
                if (da < 0.0f || db < 0.0f)
                {
                    const Vector3f ab = b - a;
                    const float along = Dot(n, ab);
                    // An edge almost parallel to the plane has no steady cut point, and dividing
                    // by so small a number would throw it far off.
                    if (std::fabs(along) > 1e-6f)
                    {
                        // The signed distance runs linearly from da to db. With da = -1 and db =
                        // 3, along is 4 and t = 0.25, a quarter of the way from a to b.
                        const float t = -da / along;
                        if (t >= 0.0f && t <= 1.0f)
                            grow(a + ab * t);
                    }
                }
                if (db >= 0.0f)
                    grow(b);
            }
    // Clamping comes before the mapping from -1..1 to 0..1. Bounds of -0.5 and 3 become -0.5 and
    // 1, which gives a start of 0.25 and a width of 0.75. A cube wholly beyond one side ends with
    // lo above hi, hence a negative size.
    lo[0] = std::max(lo[0], -1.0f);
    lo[1] = std::max(lo[1], -1.0f);
    hi[0] = std::min(hi[0], 1.0f);
    hi[1] = std::min(hi[1], 1.0f);
    out = Rectf((lo[0] + 1.0f) * 0.5f, (lo[1] + 1.0f) * 0.5f, (hi[0] - lo[0]) * 0.5f,
                (hi[1] - lo[1]) * 0.5f);
    return hi[0] > lo[0] || hi[1] > lo[1];
}

// A point light's record as the step writes it.
void PlainRecord(const LightCullCamera& view, Light& light, int index, float fade,
                 const Rectf& rect, bool onScreen, ActiveLight& record)
{
    const Vector3f& p = light.GetWorldPosition();
    const float r = light.GetRange();
    const ColorRGBA& color = light.GetColor();
    // Records are written into reused storage, so the defaults go in first and the fields not set
    // below hold no leftovers.
    record = ActiveLight{};
    record.light = &light;
    record.lightmappingClass =
        !light.GetActuallyLightmapped()
            ? kLightRealtime
            : (light.GetLightmapping() == kLightmappingBakedAndRealtime ? kLightBakedAndRealtime
                                                                        : kLightBaked);
    record.cullingMask = light.GetCullingMask();
    // Both are needed: an assigned cookie whose texture can't be had counts as no cookie.
    record.hasCookie = light.GetCookie() != 0 && light.GetCookieTexture() != nullptr ? 1 : 0;
    record.renderMode = light.GetRenderMode();
    record.type = kLightPoint;
    // Intensity times the colour's weighted brightness. White at intensity 1 gives 1.0, and pure
    // green at intensity 2 gives 2 * 0.59 = 1.18.
    record.importanceBase =
        light.GetIntensity() * (0.3f * color.r + 0.59f * color.g + 0.11f * color.b);
    record.position = p;
    record.range = r;
    record.localIndex = index;
    record.screenRect = rect;
    record.fade = fade;
    record.offScreen = onScreen ? 0 : 1;
    record.onScreen = onScreen ? 1 : 0;
    record.boundingSphere = Sphere{p, r};
    record.boundingBox = AABB(p, Vector3f(r, r, r));
    // Distance of the light's centre from the camera along the view direction, not the
    // straight-line distance.
    const float depth = Dot(view.forward, p) - Dot(view.forward, view.position);
    // The range is widened by 1.27 and the planes are moved slightly inward, so lights close to a
    // plane count as crossing it. With range 2 and the far plane at 100, a depth of about 97.36 or
    // more crosses, since 97.36 + 2.54 = 99.9.
    record.crossesNearPlane = view.nearPlane * 1.001f >= depth - 1.27f * r;
    record.crossesFarPlane = view.farPlane * 0.999f <= depth + 1.27f * r;
    record.shadows = depth - r < view.shadowDistance && view.cameraShadows ? 1 : 0;
    // A mixed light without a realtime shadow here keeps its record but loses its rectangle.
    // offScreen is left alone, so a light that was on screen ends with both flags at 0.
    if (record.lightmappingClass == kLightBakedAndRealtime && record.shadows == 0)
    {
        record.onScreen = 0;
        record.screenRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

// A light whose record waits for the on-screen ones: its index among the
// camera's lights and its fade.
struct LaterRecord
{
    Light* light;
    int index;
    float fade;
};

// The step's work over the scene's point lights as one plain loop: the
// records on screen, then those just outside the view, then those whose cube
// gave no rectangle. Returns the record count.
size_t PlainCameraStep(const LightScene& scene, std::vector<ActiveLight>& records,
                       std::vector<LaterRecord>& outside, std::vector<LaterRecord>& noRect)
{
    const LightCullCamera& view = scene.view;
    const LightRegistry& registry = *GetLightRegistryPtr();
    Light* const* lights = registry.GetLightArray();
    // Clearing keeps the capacity, so repeated passes don't allocate once the vectors are large
    // enough.
    records.clear();
    outside.clear();
    noRect.clear();
    int index = 0;
    for (size_t k = 0; k < registry.GetCount(); ++k)
    {
        Light& light = *lights[k];
        if (!light.IsActiveForCamera(view.cullingMask))
            continue;
        // The index counts each active light, also those culled below, so localIndex can have gaps
        // across the records.
        const int i = index++;
        const Vector3f& p = light.GetWorldPosition();
        const float r = light.GetRange();
        float nearest = -std::numeric_limits<float>::infinity();
        bool behind = false;
        for (const Plane& plane : scene.planes)
        {
            const float d = Dot(plane.normal, p) + plane.distance;
            behind = behind || d < 0.0f;
            // Of the planes the centre is behind, this keeps the one it is least far behind.
            // Distances of -3 and -5 leave -3, so d becomes 3. A centre behind no plane gets d =
            // 0.
            nearest = d < 0.0f && d > nearest ? d : nearest;
        }
        const float d = behind ? -nearest : 0.0f;
        // Lights two ranges or more behind get no record at all, though they have used up an
        // index.
        if (d >= 2.0f * r)
            continue;
        if (d >= r)
        {
            // The fade falls from 1 at one range behind to 0 at two. With r = 2 and d = 3 it is 1
            // - (3 - 2) / 2 = 0.5. These records wait because the on-screen ones must come first.
            outside.push_back({&light, i, 1.0f - (d - r) / r});
            continue;
        }
        Rectf rect;
        // A rectangle that fails in both directions still earns a late record. One that fails in a
        // single direction returns true from PlainCubeRect, then misses the size test and gets no
        // record.
        if (!PlainCubeRect(view, p, r, rect))
            noRect.push_back({&light, i, 1.0f});
        else if (rect.width > 0.00001f && rect.height > 0.00001f)
            PlainRecord(view, light, i, 1.0f, rect, true, records.emplace_back());
    }
    const Rectf none(0.0f, 0.0f, 0.0f, 0.0f);
    for (const LaterRecord& later : outside)
        PlainRecord(view, *later.light, later.index, later.fade, none, false,
                    records.emplace_back());
    for (const LaterRecord& later : noRect)
        PlainRecord(view, *later.light, later.index, later.fade, none, false,
                    records.emplace_back());
    return records.size();
}

// Order and count must agree, and floats are compared exactly, so the plain loop has to do its
// arithmetic as the step does. Fields not listed, such as position, range and renderMode, are not
// compared.
bool SameRecords(const ActiveLights& step, const std::vector<ActiveLight>& plain)
{
    if (size_t(step.numLights) != plain.size())
        return false;
    for (size_t i = 0; i < plain.size(); ++i)
    {
        const ActiveLight& a = step.lights[i];
        const ActiveLight& b = plain[i];
        if (a.light != b.light || a.localIndex != b.localIndex || a.fade != b.fade ||
            a.onScreen != b.onScreen || a.offScreen != b.offScreen ||
            a.screenRect.x != b.screenRect.x || a.screenRect.y != b.screenRect.y ||
            a.screenRect.width != b.screenRect.width ||
            a.screenRect.height != b.screenRect.height ||
            a.crossesNearPlane != b.crossesNearPlane || a.crossesFarPlane != b.crossesFarPlane ||
            a.importanceBase != b.importanceBase || a.shadows != b.shadows ||
            a.boundingBox.m_Extent.x != b.boundingBox.m_Extent.x)
            return false;
    }
    return true;
}

void BM_LightCulling_PlainRecords(benchmark::State& state)
{
    CreateJobQueue(0);
    {
        LightScene scene;
        std::vector<ActiveLight> records;
        std::vector<LaterRecord> outside, noRect;
        // No list can outgrow the number of lights in the scene, so the timed passes never
        // reallocate.
        records.reserve(kLights);
        outside.reserve(kLights);
        noRect.reserve(kLights);
        ActiveLights step;
        CullCameraLights(scene.view, step);
        PlainCameraStep(scene, records, outside, noRect);
        // An error set before the loop makes it run no iterations, so no time is reported for
        // loops that do different work.
        if (!SameRecords(step, records))
            state.SkipWithError("the plain loop's records differ from the step's");
        for (auto _ : state)
        {
            PlainCameraStep(scene, records, outside, noRect);
            benchmark::DoNotOptimize(records.data());
        }
        state.counters["visible"] = double(records.size());
        state.SetItemsProcessed(state.iterations() * kLights);
    }
    DestroyJobQueue();
}
BENCHMARK(BM_LightCulling_PlainRecords)->UseRealTime();

// UseRealTime adds the /real_time suffix to the reported name, so the names here must carry it to
// match.
TAVIX_BENCHMARK_COMPARE("BM_LightCulling_CameraStep/real_time",
                        "BM_LightCulling_PlainLoop/real_time");
TAVIX_BENCHMARK_COMPARE("BM_LightCulling_CameraStep/real_time",
                        "BM_LightCulling_PlainRecords/real_time");
}  // namespace
