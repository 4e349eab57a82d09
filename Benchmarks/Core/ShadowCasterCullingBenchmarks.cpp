// Finding one directional light's shadow casters among 20,480 boxes (five
// times the 4,096-node job range) on the job queue with 0, 1 and 3 workers:
// the caster planes, the per-range jobs (planes, visibility, caster test) and
// the compacting step; beside a plain one-thread loop testing the same boxes
// against the same planes and keeping the indices. About a tenth of the boxes
// cast. Items are boxes.

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Benchmarks/Core/PlainBoxPlaneTest.h"
#include "Foundation/Math/Rotations.h"
#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRenderCalls.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Transform.h"

namespace
{
// CasterScene sets up the camera, the light and the boxes, runs one full camera cull, and then
// swaps the source lists in the results for its own arrays. After that, its Cull method repeats
// the shadow caster step alone, which is what the jobs benchmark times. The plain loop calls Cull
// once, off the clock, to borrow the planes it found. The scene changes global state (the render
// call table, the quality settings slot and perhaps the light registry) and its destructor puts it
// back. Both benchmarks create the job queue before the scene and destroy it after the scene is
// gone.
constexpr int kBoxes = 5 * 4096;

// Draws nothing and reports no materials. It gives the scene nodes a real BaseRenderer to point
// at.
class CasterBoxRenderer : public BaseRenderer
{
public:
    void Render(int, const ChannelAssigns&) override {}
    int GetMaterialCount() const override { return 0; }
    PPtr<Material> GetMaterialID(int) const override { return PPtr<Material>(); }
    int GetLayer() const override { return 0; }
    void UpdateTransformInfo() override {}
};

bool ShadowsOn(bool)
{
    return true;
}

// A camera at the origin looking down +z (far 100, shadow distance 50) and a
// shadowed directional light travelling down and forward; a grid of boxes
// around the view, listed as the cull's dynamic source.
struct CasterScene
{
    CasterScene()
    {
        EnsureClassesRegistered();
        // The exchange installs ShadowsOn and keeps the old entry for the destructor.
        previousShadows =
            std::exchange(g_CameraRenderCalls.EntriesForTests().shadowsAvailable, &ShadowsOn);
        previousQuality = GetManagerPtrFromContext(kQualitySettingsSlot);
        quality = static_cast<QualitySettings*>(CreateObjectFromClassID(
            QualitySettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Reset runs before the level is edited, so it cannot overwrite the shadow settings below.
        quality->Reset();
        QualitySetting& level = quality->m_QualitySettings[size_t(quality->GetCurrentIndex())];
        level.shadows = 1;
        level.shadowDistance = 50.0f;
        level.shadowProjection = 0;
        SetManagerInContext(kQualitySettingsSlot, quality);
        // An existing registry is used as it is. madeRegistry makes the destructor remove only one
        // created here.
        if (GetLightRegistryPtr() == nullptr)
        {
            CreateLightRegistry();
            madeRegistry = true;
        }
        GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 1024.0f, 768.0f));
        const char* cameraComponents[] = {"Transform", "Camera"};
        cameraObject = &CreateGameObjectWithHideFlags("Camera", true, 0, cameraComponents, 2);
        camera = static_cast<Camera*>(cameraObject->QueryComponentExactClass(ClassID(Camera)));
        camera->SetFarClipPlane(100.0f);
        const char* lightComponents[] = {"Transform", "Light"};
        lightObject = &CreateGameObjectWithHideFlags("Light", false, 0, lightComponents, 2);
        Quaternionf rotation;
        // The direction is mostly along -y, so +z is passed as the up vector; +y would be much
        // nearer to parallel with it.
        LookRotationToQuaternion(Vector3f(0.2f, -1.0f, 0.4f), Vector3f(0.0f, 0.0f, 1.0f), rotation);
        lightObject->GetTransform()->SetRotation(rotation);
        auto& light = *static_cast<Light*>(lightObject->QueryComponentExactClass(ClassID(Light)));
        light.SetType(kLightDirectional);
        light.SetShadows(1);
        light.UpdateDerivedState();
        // Activated only after the type, the shadows and the derived state are set, unlike the
        // camera, which is created with true.
        lightObject->Activate();

        for (int i = 0; i < kBoxes; ++i)
        {
            // The grid is 32 x 32 x 20 boxes: x runs from -80 to 75, y from -60 to 64 and z from
            // -20 to 94. Box 5000 has column 8, row 28 and layer 4, so its centre is (-40, 52, 4).
            const Vector3f center(float(i % 32) * 5.0f - 80.0f, float((i / 32) % 32) * 4.0f - 60.0f,
                                  float(i / 1024) * 6.0f - 20.0f);
            bounds.push_back(AABB(center, Vector3f(1.0f, 1.0f, 1.0f)));
        }
        for (int i = 0; i < kBoxes; ++i)
        {
            renderers.push_back(std::make_unique<CasterBoxRenderer>());
            // The node holds a raw pointer. The renderers are allocated one by one, so their
            // addresses stay put while the vector grows.
            nodes.push_back(SceneNode{renderers.back().get(), 0, -1, 0, 0, false, false});
        }

        // Must come before Cull, which reads the active lights from these results.
        camera->Cull(results);
        for (CullingNodeList& list : results.sources)
            list = {nullptr, nullptr, 0};
        // The list borrows both arrays, with nodes[i] and bounds[i] describing the same box, so
        // neither vector may grow from here on.
        results.sources[kCullDynamicRenderers] = {nodes.data(), bounds.data(), kBoxes};
    }
    ~CasterScene()
    {
        results.ReleaseShadowCasters();
        DestroyObjectImmediate(lightObject);
        DestroyObjectImmediate(cameraObject);
        if (madeRegistry)
            DestroyLightRegistry();
        // The slot gets its old manager back before quality is destroyed, so it never points at a
        // dead object.
        SetManagerInContext(kQualitySettingsSlot, previousQuality);
        DestroySingleObject(quality);
        g_CameraRenderCalls.EntriesForTests().shadowsAvailable = previousShadows;
    }

    // The light's casters found again; their count.
    int Cull()
    {
        results.ReleaseShadowCasters();
        ScheduleShadowCasterCulling(0, int(results.activeLights.lights.size()), results);
        // The jobs must have finished before their visible count is read.
        results.SyncFences();
        return results.shadowCasters.empty()
                   ? 0
                   : results.shadowCasters[0].outputs[kCullDynamicRenderers].visibleCount;
    }

    decltype(CameraRenderCalls::shadowsAvailable) previousShadows = nullptr;
    Object* previousQuality = nullptr;
    QualitySettings* quality = nullptr;
    bool madeRegistry = false;
    GameObject* cameraObject = nullptr;
    GameObject* lightObject = nullptr;
    Camera* camera = nullptr;
    std::vector<AABB> bounds;
    std::vector<std::unique_ptr<CasterBoxRenderer>> renderers;
    std::vector<SceneNode> nodes;
    // Declared last and so destroyed first, while the arrays its source list points into still
    // exist.
    CullResults results;
};

void BM_ShadowCasterCulling_Jobs(benchmark::State& state)
{
    CreateJobQueue(int(state.range(0)));
    {
        CasterScene scene;
        int casters = 0;
        for (auto _ : state)
        {
            casters = scene.Cull();
            benchmark::DoNotOptimize(casters);
        }
        state.counters["casters"] = double(casters);
        state.SetItemsProcessed(state.iterations() * kBoxes);
    }
    DestroyJobQueue();
}
// Real time is measured because part of the work runs on worker threads, which the calling
// thread's CPU time would miss.
BENCHMARK(BM_ShadowCasterCulling_Jobs)->ArgName("workers")->Arg(0)->Arg(1)->Arg(3)->UseRealTime();

void BM_ShadowCasterCulling_PlainLoop(benchmark::State& state)
{
    CreateJobQueue(0);
    {
        CasterScene scene;
        scene.Cull();
        // Entry 0 must exist, so this relies on the scene's light having produced a caster set.
        const CullingParameters& light = scene.results.shadowCasters[0].parameters;
        const std::vector<Plane> planes(light.cullingPlanes,
                                        light.cullingPlanes + light.cullingPlaneCount);
        std::vector<int> casters;
        // Room for all the boxes up front, and clear keeps the capacity, so no push_back allocates
        // while timed.
        casters.reserve(scene.bounds.size());
        for (auto _ : state)
        {
            casters.clear();
            for (int i = 0; i < kBoxes; ++i)
            {
                if (PlainBoxInsidePlanes(scene.bounds[size_t(i)], planes.data(),
                                         int(planes.size())))
                    casters.push_back(i);
            }
            benchmark::DoNotOptimize(casters.data());
        }
        state.counters["casters"] = double(casters.size());
        state.SetItemsProcessed(state.iterations() * kBoxes);
    }
    DestroyJobQueue();
}
BENCHMARK(BM_ShadowCasterCulling_PlainLoop)->UseRealTime();

// The strings must match the registered names, including the workers argument and the real_time
// suffix that UseRealTime adds.
TAVIX_BENCHMARK_COMPARE("BM_ShadowCasterCulling_Jobs/workers:0/real_time",
                        "BM_ShadowCasterCulling_PlainLoop/real_time");
TAVIX_BENCHMARK_COMPARE("BM_ShadowCasterCulling_Jobs/workers:1/real_time",
                        "BM_ShadowCasterCulling_PlainLoop/real_time");
TAVIX_BENCHMARK_COMPARE("BM_ShadowCasterCulling_Jobs/workers:3/real_time",
                        "BM_ShadowCasterCulling_PlainLoop/real_time");
}  // namespace
