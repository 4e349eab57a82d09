// One camera render of 2,000 renderers sharing one material through an
// orthographic camera on a null device (the cull, the render loop driver, the
// forward loop's preparation and sort, and the batch renderer's calls; the
// renderers write no vertices), beside std::sort of the same 2,000 pass
// entries with a plain comparison of the same keys. Items are renderers.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/RenderLoops/RenderLoops.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"

namespace
{
// The grid puts 50 renderers in a row, so this count gives 40 rows. It also sets the items
// reported by both benchmarks, whatever number of nodes survives the cull.
constexpr int kRenderers = 2000;

class SpriteLikeRenderer : public BaseRenderer
{
public:
    SpriteLikeRenderer(const Vector3f& center, Material* material)
        : BaseRenderer(kRendererSprite), m_Center(center), m_Material(material)
    {
    }
    void Render(int, const ChannelAssigns&) override {}
    bool CanBatch() const override { return true; }
    void RenderBatch(const BatchDescription& batch, const ChannelAssigns&) override
    {
        // Keeps the batch's count observable, so the compiler can't discard the read in this
        // otherwise empty draw.
        benchmark::DoNotOptimize(batch.count);
    }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Material> GetMaterialID(int) const override { return m_Material; }
    void SetSceneHandle(int handle) override { m_Handle = handle; }
    void UpdateTransformInfo() override
    {
        // The matrix has no rotation or scale, so the world and local boxes share the same
        // extents. An extent of 0.25 makes a box 0.5 wide, which leaves a gap of 0.3 between
        // neighbours 0.8 apart.
        m_TransformInfo.worldMatrix.SetTranslate(m_Center);
        m_TransformInfo.worldAABB = AABB(m_Center, Vector3f(0.25f, 0.25f, 0.25f));
        m_TransformInfo.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.25f, 0.25f, 0.25f));
    }
    // Stays -1 until the renderer is listed. It is written from AddRenderer's result and through
    // SetSceneHandle, and the scene's destructor reads it to unlist the renderer.
    int m_Handle = -1;

private:
    Vector3f m_Center;
    PPtr<Material> m_Material;
};

// A 40 x 50 grid inside the view, at several depths, in the transparent queue
// as the board's sprites are.
struct RenderScene
{
    // The members with initializers are built before this body runs, so classes, device and
    // shaders already exist when the objects below are made.
    RenderScene()
    {
        CreateJobQueue(2);
        // The time manager already in the slot is kept so that the destructor can put it back.
        previousTime = GetManagerPtrFromContext(kTimeManagerSlot);
        time = NewObjectOfClass<TimeManager>();
        SetManagerInContext(kTimeManagerSlot, time);
        GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 1024.0f, 768.0f));
        // The Transparent queue tag matters: both benchmarks read their nodes from the render
        // loop's transparent list.
        material =
            Material::CreateMaterial(shaders.Add("Shader \"Bench/Sprite\" { SubShader { Tags { "
                                                 "\"Queue\"=\"Transparent\" } Pass { } } }"),
                                     0);
        const char* components[] = {"Transform", "Camera"};
        GameObject& gameObject = CreateGameObjectWithHideFlags("Camera", true, 0, components, 2);
        gameObject.GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
        camera = static_cast<Camera*>(gameObject.QueryComponentExactClass(ClassID(Camera)));
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(20.0f);
        camera->SetClearFlags(kCameraClearSolidColor);
        for (int i = 0; i < kRenderers; ++i)
        {
            // Column, row and depth all come from the index. For i = 1234 the column is 34, the
            // row 24 and the depth 1234 % 7 = 2, giving (7.2, 3.2, 2). Over all renderers x runs
            // from -20 to 19.2, y from -16 to 15.2 and z from 0 to 6, in front of the camera at z
            // = -10.
            const Vector3f center(float(i % 50) * 0.8f - 20.0f, float(i / 50) * 0.8f - 16.0f,
                                  float(i % 7));
            // Each renderer has its own heap allocation, so the reference handed to the scene
            // stays valid when the vector grows.
            renderers.push_back(std::make_unique<SpriteLikeRenderer>(center, material));
            renderers.back()->m_Handle = GetRendererScene().AddRenderer(*renderers.back());
        }
    }
    ~RenderScene()
    {
        // Renderers leave the scene while they still exist; the vector frees them after this body.
        // Each handle is read just before its removal, so a change made through SetSceneHandle by
        // an earlier removal is picked up.
        for (auto it = renderers.rbegin(); it != renderers.rend(); ++it)
            GetRendererScene().RemoveRenderer((*it)->m_Handle);
        DestroyObjectImmediate(&camera->GetGameObject());
        DestroySingleObject(material);
        Material::ForgetSharedMaterials();
        // The old manager goes back into the slot before ours is destroyed, so the context doesn't
        // keep a pointer to a deleted object.
        SetManagerInContext(kTimeManagerSlot, previousTime);
        DestroySingleObject(time);
        DestroyJobQueue();
    }

    // Classes first: the shader scope makes objects.
    bool registered = (EnsureClassesRegistered(), true);
    // Declared ahead of the shader scope, so it is built first and outlives it.
    InstalledQuietDevice device;
    ShaderAssetScope shaders{"Shader \"Hidden/Bench Error\" { SubShader { Pass { } } }"};
    TimeManager* time = nullptr;
    Object* previousTime = nullptr;
    Material* material = nullptr;
    Camera* camera = nullptr;
    std::vector<std::unique_ptr<SpriteLikeRenderer>> renderers;
};

void BM_CameraRender_Forward(benchmark::State& state)
{
    RenderScene scene;
    size_t nodes = 0;
    for (auto _ : state)
    {
        // A fresh result set for each iteration, so its construction and destruction are timed
        // along with the cull and render.
        CullResults results;
        scene.camera->Cull(results);
        scene.camera->Render(results, GetShaderGlobalState(), kRenderFlagSetRenderTarget);
        nodes = scene.camera->GetRenderLoop().transparent.size();
    }
    // Shows how many nodes reached the transparent list in the last iteration; a value below 2,000
    // means the items figure counts renderers that weren't drawn.
    state.counters["nodes"] = double(nodes);
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
// Wall time includes waiting for work done on other threads, which the main thread's CPU time
// would miss. It also appends /real_time to the benchmark's name.
BENCHMARK(BM_CameraRender_Forward)->UseRealTime();

// The transparent order's keys, compared in one plain function.
bool PlainTransparentLess(const RenderNodeData* nodes, const ForwardPassEntry& a,
                          const ForwardPassEntry& b)
{
    const RenderNodeData& na = nodes[a.nodeIndex];
    const RenderNodeData& nb = nodes[b.nodeIndex];
    // Every key is tested for inequality first, so a later key decides only when all earlier ones
    // tie.
    if (na.sortingKey != nb.sortingKey)
        return na.sortingKey < nb.sortingKey;
    if (na.queue != nb.queue)
        return na.queue < nb.queue;
    if (na.distanceKey != nb.distanceKey)
        return na.distanceKey < nb.distanceKey;
    // The cast compares the order as unsigned 16-bit values, so -1 becomes 65535 and sorts after
    // 5.
    if (na.customOrder != nb.customOrder)
        return uint16_t(na.customOrder) < uint16_t(nb.customOrder);
    if (na.materialIndex != nb.materialIndex)
        return na.materialIndex < nb.materialIndex;
    // The two differ here, so exactly one is a first pass, and it goes ahead. The entries built
    // below are all first passes, so this key doesn't decide among them.
    if (a.IsFirstPass() != b.IsFirstPass())
        return a.IsFirstPass();
    if (na.lightmapIndices != nb.lightmapIndices)
        return na.lightmapIndices < nb.lightmapIndices;
    // Runs the other way from the keys around it: the larger ID comes first, 9 before 4.
    if (na.batchMeshID != nb.batchMeshID)
        return na.batchMeshID > nb.batchMeshID;
    if (na.shader != nb.shader)
        return na.shader < nb.shader;
    if (na.material != nb.material)
        return na.material < nb.material;
    if (a.GetPassIndex() != b.GetPassIndex())
        return a.GetPassIndex() < b.GetPassIndex();
    // The node index settles full ties. std::sort isn't stable, so without it entries with equal
    // keys could come out in any order.
    return a.nodeIndex < b.nodeIndex;
}

void BM_CameraRender_PlainSort(benchmark::State& state)
{
    RenderScene scene;
    CullResults results;
    scene.camera->Cull(results);
    // One untimed cull and render fills the node list that the timed sort reads.
    scene.camera->Render(results, GetShaderGlobalState(), kRenderFlagSetRenderTarget);
    // A reference into the camera's render loop, not a copy, so the scene must outlive the sort
    // and the camera must not render again meanwhile.
    const RenderNodeList& nodes = scene.camera->GetRenderLoop().transparent;
    std::vector<ForwardPassEntry> unsorted;
    for (uint32_t i = 0; i < nodes.size(); ++i)
        unsorted.push_back(ForwardPassEntry{i, ForwardPassEntry::kFirstPass});
    std::vector<ForwardPassEntry> entries;
    for (auto _ : state)
    {
        // Restores the unsorted order, since otherwise every iteration after the first would sort
        // sorted input. The copy is timed, but it reuses the vector's storage after the first
        // iteration.
        entries = unsorted;
        std::sort(entries.begin(), entries.end(),
                  [&](const ForwardPassEntry& a, const ForwardPassEntry& b)
                  { return PlainTransparentLess(nodes.data(), a, b); });
        benchmark::DoNotOptimize(entries.data());
    }
    state.counters["nodes"] = double(nodes.size());
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
BENCHMARK(BM_CameraRender_PlainSort)->UseRealTime();

// These names must match the registered ones, including the suffix that UseRealTime adds.
TAVIX_BENCHMARK_COMPARE("BM_CameraRender_Forward/real_time", "BM_CameraRender_PlainSort/real_time");
}  // namespace
