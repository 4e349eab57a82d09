// A canvas of 500 quads whose renderers all got their vertices again, flushed
// and batched, beside a plain loop that writes the same 2,000 vertices,
// transformed by the same matrices and tinted, into a 60-byte vertex array.
// The stacked canvas (each quad over the previous, two textures taking turns)
// is reported beside the same loop. The script path: 500 raw images of an
// overlay canvas all marked dirty, the rebuild pass that fills their vertices
// and hands them to their renderers, then the batch build, beside the same
// loop, with the managed bytes one pass allocates, and beside plain C++ taking
// the pass's own steps.

#include <benchmark/benchmark.h>

#include <gc.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/GLES/BenchmarkDevice.h"
#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/UI/Canvas.h"
#include "ScriptInterface/UI/CanvasRenderer.h"
#include "ScriptInterface/UI/CanvasUpdateRegistry.h"
#include "ScriptInterface/UI/RawImage.h"

namespace
{
constexpr int kQuads = 500;

std::vector<UIVertex> Quad(float x, float y)
{
    std::vector<UIVertex> quad(4);
    const Vector3f corners[] = {{x, y, 0}, {x, y + 10, 0}, {x + 10, y + 10, 0}, {x + 10, y, 0}};
    for (int i = 0; i < 4; ++i)
    {
        quad[i] = UIVertex();
        quad[i].position = corners[i];
        quad[i].normal = Vector3f(0, 0, -1);
        quad[i].color = ColorRGBA32(255, 200, 100, 255);
        quad[i].tangent = Vector4f(1, 0, 0, -1);
    }
    return quad;
}

class QuadCanvas
{
public:
    explicit QuadCanvas(bool stacked)
    {
        BuildScriptWorld();
        const char* canvasComponents[] = {"RectTransform", "Canvas"};
        m_Root = &CreateGameObjectWithHideFlags("Canvas", true, 0, canvasComponents, 2);
        m_Canvas = static_cast<Canvas*>(m_Root->QueryComponentExactClass(ClassID(Canvas)));
        const char* quadComponents[] = {"RectTransform", "CanvasRenderer"};
        for (int i = 0; i < kQuads; ++i)
        {
            GameObject& quad = CreateGameObjectWithHideFlags("Quad", true, 0, quadComponents, 2);
            quad.GetTransform()->SetParent(m_Root->GetTransform(), kLocalPositionStays);
            quad.GetTransform()->SetLocalPosition(Vector3f(1, 2, 0));
            auto* renderer = static_cast<CanvasRenderer*>(
                quad.QueryComponentExactClass(ClassID(CanvasRenderer)));
            const float x = stacked ? i * 0.5f : (i % 25) * 20.0f;
            const float y = stacked ? i * 0.5f : (i / 25) * 20.0f;
            m_Vertices.push_back(Quad(x, y));
            renderer->SetMaterial(1, stacked ? 1 + i % 2 : 1);
            m_Renderers.push_back(renderer);
        }
        Touch();
        m_Canvas->UpdateBatches();
    }
    ~QuadCanvas() { DestroyObjectImmediate(m_Root); }

    void Touch()
    {
        for (size_t i = 0; i < m_Renderers.size(); ++i)
            m_Renderers[i]->SetVertices(m_Vertices[i].data(), 4);
    }
    void Update() { m_Canvas->UpdateBatches(); }
    const std::vector<std::vector<UIVertex>>& Vertices() const { return m_Vertices; }
    Matrix4x4f MatrixOf(size_t i) const
    {
        return m_Canvas->GetElementList()
            .elements[m_Renderers[i]->GetSlot(kCanvasOwnSlot).elementIndex]
            .matrix;
    }

private:
    GameObject* m_Root;
    Canvas* m_Canvas;
    std::vector<CanvasRenderer*> m_Renderers;
    std::vector<std::vector<UIVertex>> m_Vertices;
};

void UpdateBatches(benchmark::State& state, bool stacked)
{
    QuadCanvas canvas(stacked);
    for (auto _ : state)
    {
        state.PauseTiming();
        canvas.Touch();
        state.ResumeTiming();
        canvas.Update();
    }
    state.SetItemsProcessed(state.iterations() * kQuads * 4);
}

void BM_Canvas_UpdateBatches_Apart(benchmark::State& state)
{
    UpdateBatches(state, false);
}
BENCHMARK(BM_Canvas_UpdateBatches_Apart);

void BM_Canvas_UpdateBatches_Stacked(benchmark::State& state)
{
    UpdateBatches(state, true);
}
BENCHMARK(BM_Canvas_UpdateBatches_Stacked);

// One vertex of the plain loops, written in place: the position by the
// matrix, the normal and tangent by its upper 3x3, the colour tinted.
inline void TransformAndTint(const Matrix4x4f& m, const UIVertex& in, const float tint[4],
                             UIVertex& o)
{
    o.position = m.MultiplyPoint3(in.position);
    o.normal = m.MultiplyVector3(in.normal);
    const Vector3f t = m.MultiplyVector3(Vector3f(in.tangent.x, in.tangent.y, in.tangent.z));
    o.tangent = Vector4f(t.x, t.y, t.z, in.tangent.w);
    o.uv0 = in.uv0;
    o.uv1 = in.uv1;
    o.color = ColorRGBA32(static_cast<uint8_t>(in.color.r * tint[0] + 0.5f),
                          static_cast<uint8_t>(in.color.g * tint[1] + 0.5f),
                          static_cast<uint8_t>(in.color.b * tint[2] + 0.5f),
                          static_cast<uint8_t>(in.color.a * tint[3] + 0.5f));
}

// The plain loop: every vertex transformed by its quad's matrix, the normal
// and tangent by the upper 3x3, the colour tinted, into a 60-byte array.
void BM_PlainLoop_TransformAndTint(benchmark::State& state)
{
    QuadCanvas canvas(false);
    std::vector<Matrix4x4f> matrices;
    for (int i = 0; i < kQuads; ++i)
        matrices.push_back(canvas.MatrixOf(static_cast<size_t>(i)));
    std::vector<UIVertex> out(kQuads * 4);
    const float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (auto _ : state)
    {
        UIVertex* o = out.data();
        for (int q = 0; q < kQuads; ++q)
        {
            const Matrix4x4f& m = matrices[q];
            for (const UIVertex& in : canvas.Vertices()[q])
            {
                TransformAndTint(m, in, tint, *o++);
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kQuads * 4);
}
BENCHMARK(BM_PlainLoop_TransformAndTint);

// What enabling a graphic needs beyond the script world: a current device
// for the built-in textures, the managers that take a behaviour's Start, the
// screen and the UI shader of the default material.
class GraphicsWorld
{
public:
    GraphicsWorld() = default;
    // False, with the benchmark skipped, when there is no device.
    bool Open(benchmark::State& state)
    {
        BuildScriptWorld();
        if (!m_Device.Open(state))
            return false;
        m_Managers = std::make_unique<BenchmarkFrameManagers>();
        CreateScreenManager();
        GetScreenManager().SetScreenSize(1024, 768);
        CreateBuiltinTextures();
        m_Shaders = std::make_unique<ShaderAssetScope>(
            BuiltinShaderText("Internal-ErrorShader.shader").c_str());
        m_Shaders->Add(BuiltinShaderText("UI-Default.shader"));
        TavixEngine::UI::CanvasUpdateRegistry::get_instance();
        return true;
    }
    ~GraphicsWorld()
    {
        if (m_Shaders == nullptr)
            return;
        if (::Material* material = GetDefaultCanvasMaterial())
            DestroySingleObject(material);
        ::Material::ForgetSharedMaterials();
        CleanupBuiltinTextures();
        m_Shaders.reset();
        ReleaseScreenManager();
        m_Managers.reset();
    }
    GraphicsWorld(const GraphicsWorld&) = delete;
    GraphicsWorld& operator=(const GraphicsWorld&) = delete;

private:
    BenchmarkDevice m_Device;
    std::unique_ptr<BenchmarkFrameManagers> m_Managers;
    std::unique_ptr<ShaderAssetScope> m_Shaders;
};

// 500 raw images of 10 by 10 on an overlay canvas, in rows of 25.
class RawImageCanvas
{
public:
    RawImageCanvas()
    {
        const char* canvasComponents[] = {"RectTransform", "Canvas"};
        m_Root = &CreateGameObjectWithHideFlags("Canvas", true, 0, canvasComponents, 2);
        m_Canvas = static_cast<Canvas*>(m_Root->QueryComponentExactClass(ClassID(Canvas)));
        m_Canvas->SetEnabled(false);
        m_Canvas->SetRenderMode(kCanvasScreenSpaceOverlay);
        m_Canvas->SetEnabled(true);
        const char* imageComponents[] = {"RectTransform", "CanvasRenderer"};
        for (int i = 0; i < kQuads; ++i)
        {
            GameObject& image = CreateGameObjectWithHideFlags("Image", true, 0, imageComponents, 2);
            image.GetTransform()->SetParent(m_Root->GetTransform(), kLocalPositionStays);
            auto* rect = TavixEngine::ManagedOf<TavixEngine::RectTransform>(image.GetTransform());
            rect->set_anchorMin(TavixEngine::Vector2{0, 0});
            rect->set_anchorMax(TavixEngine::Vector2{0, 0});
            rect->set_anchoredPosition(
                TavixEngine::Vector2{float(i % 25) * 20.0f, float(i / 25) * 20.0f});
            rect->set_sizeDelta(TavixEngine::Vector2{10, 10});
            auto* behaviour = static_cast<MonoBehaviour*>(AddComponentWithoutChecks(
                image, ClassID(MonoBehaviour), TavixEngine::UI::RawImage::GetScriptingClassStatic(),
                nullptr, nullptr));
            m_Images.push_back(static_cast<TavixEngine::UI::RawImage*>(
                static_cast<System::Object*>(behaviour->GetInstance())));
        }
        Pass();
    }
    ~RawImageCanvas() { DestroyObjectImmediate(m_Root); }
    RawImageCanvas(const RawImageCanvas&) = delete;
    RawImageCanvas& operator=(const RawImageCanvas&) = delete;

    void Pass()
    {
        for (TavixEngine::UI::RawImage* image : m_Images)
            image->SetVerticesDirty();
        TavixEngine::Canvas::SendWillRenderCanvases();
        m_Canvas->UpdateBatches();
    }
    int VertexCount() const
    {
        return static_cast<int>(m_Canvas->GetElementList().elements.size()) * 4;
    }

private:
    GameObject* m_Root;
    Canvas* m_Canvas;
    std::vector<TavixEngine::UI::RawImage*> m_Images;
};

void BM_Canvas_RawImageRebuild(benchmark::State& state)
{
    GraphicsWorld world;
    if (!world.Open(state))
        return;
    RawImageCanvas canvas;
    canvas.Pass();  // warm: the vertex lists of the pool, the queues
    for (auto _ : state)
        canvas.Pass();
    constexpr int kMeasured = 20;
    const size_t before = GC_get_total_bytes();
    for (int i = 0; i < kMeasured; ++i)
        canvas.Pass();
    const size_t after = GC_get_total_bytes();
    state.counters["managed_bytes_per_pass"] = double(after - before) / kMeasured;
    if (canvas.VertexCount() != kQuads * 4)
        state.SkipWithError("the canvas does not draw every image");
    state.SetItemsProcessed(state.iterations() * kQuads * 4);
}
BENCHMARK(BM_Canvas_RawImageRebuild);

// The raw images' pass in plain C++ taking the same steps: every image marked
// dirty joins a queue through an index map (once), the rebuild takes a pooled
// vertex list for each queued image, works its rect out of its anchors, size
// and pivot, fills its quad, looks through the image's components for a vertex
// modifier, copies the vertices into the image's renderer and gives the list
// back; then the batch build sorts the elements by depth, material and order
// and transforms and tints every vertex into the batch.
struct PlainModifier
{
    virtual ~PlainModifier() = default;
    virtual void ModifyVertices(std::vector<UIVertex>& vertices) = 0;
};

struct PlainPart
{
    virtual ~PlainPart() = default;
    virtual PlainModifier* AsModifier() { return nullptr; }
};

struct PlainImage
{
    Vector2f anchoredPosition;
    Vector2f sizeDelta{10.0f, 10.0f};
    Vector2f pivot{0.5f, 0.5f};
    ColorRGBA32 color{255, 255, 255, 255};
    std::vector<PlainPart*> components;
    std::vector<UIVertex> rendererVertices;  // what its renderer holds
    int depth = 0;
    int material = 1;
};

void BM_PlainSteps_RawImageRebuild(benchmark::State& state)
{
    QuadCanvas canvas(false);
    std::vector<Matrix4x4f> matrices;
    for (int i = 0; i < kQuads; ++i)
        matrices.push_back(canvas.MatrixOf(static_cast<size_t>(i)));
    std::vector<PlainPart> transforms(kQuads);
    std::vector<PlainImage> images(kQuads);
    for (int i = 0; i < kQuads; ++i)
    {
        images[size_t(i)].anchoredPosition = Vector2f(float(i % 25) * 20.0f, float(i / 25) * 20.0f);
        images[size_t(i)].components.push_back(&transforms[size_t(i)]);
    }
    std::vector<PlainImage*> queue;
    std::unordered_map<PlainImage*, int> queued;
    std::vector<std::unique_ptr<std::vector<UIVertex>>> pool;
    struct Record
    {
        int depth;
        int material;
        int order;
    };
    std::vector<Record> records;
    std::vector<UIVertex> out(kQuads * 4);
    const float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (auto _ : state)
    {
        for (PlainImage& image : images)
            if (queued.emplace(&image, int(queue.size())).second)
                queue.push_back(&image);
        for (PlainImage* image : queue)
        {
            if (pool.empty())
                pool.push_back(std::make_unique<std::vector<UIVertex>>());
            std::unique_ptr<std::vector<UIVertex>> vertices = std::move(pool.back());
            pool.pop_back();
            const float left = -image->pivot.x * image->sizeDelta.x;
            const float bottom = -image->pivot.y * image->sizeDelta.y;
            const float right = left + image->sizeDelta.x;
            const float top = bottom + image->sizeDelta.y;
            const Vector2f corners[4][2] = {{{left, bottom}, {0, 0}},
                                            {{left, top}, {0, 1}},
                                            {{right, top}, {1, 1}},
                                            {{right, bottom}, {1, 0}}};
            for (const auto& [position, uv] : corners)
            {
                UIVertex vertex;
                vertex.position = Vector3f(position.x, position.y, 0.0f);
                vertex.normal = Vector3f(0, 0, -1);
                vertex.color = image->color;
                vertex.uv0 = uv;
                vertex.uv1 = Vector2f(0, 0);
                vertex.tangent = Vector4f(1, 0, 0, -1);
                vertices->push_back(vertex);
            }
            for (PlainPart* part : image->components)
                if (PlainModifier* modifier = part->AsModifier())
                    modifier->ModifyVertices(*vertices);
            image->rendererVertices.assign(vertices->begin(), vertices->end());
            vertices->clear();
            pool.push_back(std::move(vertices));
        }
        queue.clear();
        queued.clear();
        records.clear();
        for (int i = 0; i < kQuads; ++i)
            records.push_back(Record{images[size_t(i)].depth, images[size_t(i)].material, i});
        std::sort(records.begin(), records.end(),
                  [](const Record& a, const Record& b)
                  {
                      if (a.depth != b.depth)
                          return a.depth < b.depth;
                      if (a.material != b.material)
                          return a.material < b.material;
                      return a.order < b.order;
                  });
        UIVertex* o = out.data();
        for (const Record& record : records)
        {
            const Matrix4x4f& m = matrices[size_t(record.order)];
            for (const UIVertex& in : images[size_t(record.order)].rendererVertices)
            {
                TransformAndTint(m, in, tint, *o++);
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kQuads * 4);
}
BENCHMARK(BM_PlainSteps_RawImageRebuild);

TAVIX_BENCHMARK_COMPARE("BM_Canvas_UpdateBatches_Apart", "BM_PlainLoop_TransformAndTint");
TAVIX_BENCHMARK_COMPARE("BM_Canvas_RawImageRebuild", "BM_PlainLoop_TransformAndTint");
TAVIX_BENCHMARK_COMPARE("BM_Canvas_RawImageRebuild", "BM_PlainSteps_RawImageRebuild");
TAVIX_BENCHMARK_COMPARE("BM_Canvas_UpdateBatches_Stacked", "BM_PlainLoop_TransformAndTint");
}  // namespace
