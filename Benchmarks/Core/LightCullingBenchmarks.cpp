// A camera's light step over 1,000 point lights (collection, the main light,
// the frustum test on a queue without workers, the rectangles of the visible
// lights and the grouped records) beside a plain one-thread loop testing the
// same spheres against the same six planes and keeping the indices. About a
// third of the lights reach the view. Items are lights.

#include <benchmark/benchmark.h>

#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Intersection.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/Threads/JobQueue.h"

namespace
{
constexpr int kLights = 1000;

// A camera at the origin looking down +z, with 1,000 point lights of range 2
// spread over a box around its frustum; the registry holds them.
struct LightScene
{
    LightScene()
    {
        EnsureClassesRegistered();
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
        uint32_t seed = 7u;
        auto next = [&seed]
        {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        for (int i = 0; i < kLights; ++i)
        {
            Light& light = made.New(kLightPoint);
            light.SetRange(2.0f);
            const Vector3f p(next() * 200.0f - 100.0f, next() * 120.0f - 60.0f,
                             next() * 110.0f - 5.0f);
            Matrix4x4f toLight;
            toLight.SetTranslate(-p);
            light.SetPlacement(p, toLight);
            GetLightRegistryPtr()->Add(light);
            spheres.push_back({p, 2.0f});
        }
    }
    ~LightScene()
    {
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
    CreateJobQueue(0);
    {
        LightScene scene;
        int visible = 0;
        for (auto _ : state)
        {
            ActiveLights lights;
            CullCameraLights(scene.view, lights);
            visible = lights.numLights;
            benchmark::DoNotOptimize(lights.lights.data());
        }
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

TAVIX_BENCHMARK_COMPARE("BM_LightCulling_CameraStep/real_time",
                        "BM_LightCulling_PlainLoop/real_time");
}  // namespace
