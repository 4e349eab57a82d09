// Culling 2,000 renderers through an orthographic camera (the whole cull: the
// parameters, the node-culling jobs on a queue of two workers, the combination
// into visible nodes and the transform-info copy) beside a plain one-thread
// loop testing the same boxes against the same six planes and keeping the
// indices. About half the boxes are visible. Items are renderers.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Benchmarks/Core/PlainBoxPlaneTest.h"
#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"

namespace
{
constexpr int kRenderers = 2000;

// A renderer reduced to a fixed box. It has no materials and draws nothing, so its part in a cull
// comes down to its bounds and layer 0.
class BoxRenderer : public BaseRenderer
{
public:
    explicit BoxRenderer(const AABB& box) : m_Box(box) {}
    void Render(int, const ChannelAssigns&) override {}
    int GetMaterialCount() const override { return 0; }
    PPtr<Material> GetMaterialID(int) const override { return PPtr<Material>(); }
    int GetLayer() const override { return 0; }
    void RendererBecameVisible() override {}
    void RendererBecameInvisible() override {}
    void SetSceneHandle(int handle) override { m_Handle = handle; }
    void UpdateTransformInfo() override
    {
        // Both values come from the stored box, with no game object or transform behind them, so
        // repeated calls give the same result.
        m_TransformInfo.worldMatrix.SetTranslate(m_Box.m_Center);
        m_TransformInfo.worldAABB = m_Box;
    }
    // The handle that RemoveRenderer needs later; -1 until the renderer is added to the scene.
    int m_Handle = -1;

private:
    AABB m_Box;
};

// A 40 x 50 grid centred on the view, twice as wide as it.
std::vector<AABB> Boxes()
{
    std::vector<AABB> boxes;
    for (int i = 0; i < kRenderers; ++i)
    {
        // The remainder picks one of 50 columns and the quotient one of 40 rows. Index 1234 is
        // column 34, row 24, which gives x = 7.2 and y = 2.
        const float x = float(i % 50) * 0.8f - 20.0f;
        const float y = float(i / 50) * 0.5f - 10.0f;
        boxes.push_back(AABB(Vector3f(x, y, 0.0f), Vector3f(0.25f, 0.25f, 0.25f)));
    }
    return boxes;
}

Camera& NewBoardCamera()
{
    // Fixes the aspect at 1024 / 768 = 4/3, whatever the real display is, so the visible count
    // stays the same between machines.
    GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 1024.0f, 768.0f));
    const char* components[] = {"Transform", "Camera"};
    GameObject& gameObject = CreateGameObjectWithHideFlags("Camera", true, 0, components, 2);
    gameObject.GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
    auto& camera = *static_cast<Camera*>(gameObject.QueryComponentExactClass(ClassID(Camera)));
    camera.SetOrthographic(true);
    // Half the view height, so the view spans 16 units by about 21.3. Boxes from 27 columns and 33
    // rows touch it, which makes 891 of the 2,000.
    camera.SetOrthographicSize(8.0f);
    return camera;
}

void BM_Culling_Camera(benchmark::State& state)
{
    EnsureClassesRegistered();
    CreateJobQueue(2);
    Camera& camera = NewBoardCamera();
    std::vector<std::unique_ptr<BoxRenderer>> renderers;
    for (const AABB& box : Boxes())
    {
        // Each renderer has its own allocation, so the address given to the scene stays valid when
        // the vector grows.
        renderers.push_back(std::make_unique<BoxRenderer>(box));
        renderers.back()->m_Handle = GetRendererScene().AddRenderer(*renderers.back());
    }
    size_t visible = 0;
    for (auto _ : state)
    {
        // Created anew in each iteration, so building and freeing the result lists is part of the
        // measured time.
        CullResults results;
        camera.Cull(results);
        visible = results.visibleNodes.size();
        benchmark::DoNotOptimize(results.visibleNodes.data());
    }
    state.counters["visible"] = double(visible);
    state.SetItemsProcessed(state.iterations() * kRenderers);
    // All renderers leave the scene, last added first, before the vector frees them.
    for (auto it = renderers.rbegin(); it != renderers.rend(); ++it)
        GetRendererScene().RemoveRenderer((*it)->m_Handle);
    DestroyObjectImmediate(&camera.GetGameObject());
    DestroyJobQueue();
}
// Wall time is measured because the workers' share of the cull would not show in the main thread's
// CPU time. It also adds the "/real_time" suffix that the comparison names below must carry.
BENCHMARK(BM_Culling_Camera)->UseRealTime();

void BM_Culling_PlainLoop(benchmark::State& state)
{
    EnsureClassesRegistered();
    CreateJobQueue(2);
    Camera& camera = NewBoardCamera();
    Plane planes[6];
    float base = 0.0f;
    // The planes are computed once, outside the timed loop, while Camera::Cull prepares its
    // parameters in every iteration.
    camera.CalculateFrustumPlanes(planes, base, false, camera.GetFar());
    const std::vector<AABB> boxes = Boxes();
    std::vector<int> visible;
    // Room for every index, and clear() keeps it, so the timed loop does not allocate.
    visible.reserve(boxes.size());
    for (auto _ : state)
    {
        visible.clear();
        for (int i = 0; i < int(boxes.size()); ++i)
        {
            if (PlainBoxInsidePlanes(boxes[size_t(i)], planes, 6))
                visible.push_back(i);
        }
        benchmark::DoNotOptimize(visible.data());
    }
    state.counters["visible"] = double(visible.size());
    state.SetItemsProcessed(state.iterations() * kRenderers);
    DestroyObjectImmediate(&camera.GetGameObject());
    DestroyJobQueue();
}
BENCHMARK(BM_Culling_PlainLoop)->UseRealTime();

TAVIX_BENCHMARK_COMPARE("BM_Culling_Camera/real_time", "BM_Culling_PlainLoop/real_time");
}  // namespace
