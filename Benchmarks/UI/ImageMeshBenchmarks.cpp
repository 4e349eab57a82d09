// A tiled image at its tile limit (a 1000 by 1000 rect of 8-pixel tiles: 100
// by 100 centre tiles, 400 border strips and 4 corners) building its mesh into
// a vertex list, beside a plain loop that writes the same 10,404 quads into a
// sized vector.

#include <benchmark/benchmark.h>

#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/UI/Image.h"

namespace
{
using TavixEngine::Color32;
using TavixEngine::UIVertex;
using TavixEngine::Vector2;
using TavixEngine::Vector3;
using TavixEngine::UI::Image;
using TavixEngine::UI::VertexList;

constexpr float kSide = 1000.0f;
constexpr float kBorder = 4.0f;
// The sprite's 8-pixel centre would fit (1000 - 8) / 8 = 124 times along a side, so 100 is the
// limit at work: each tile is stretched to 992 / 100 = 9.92 units.
constexpr int kTiles = 100;
// Shared by the mesh check, the plain loop's vector size and both item counts, so the two
// benchmarks report the same unit of work.
constexpr int kQuads = kTiles * kTiles + 4 * kTiles + 4;

// An image on an inactive object (nothing is queued or drawn), tiled with a
// 16-pixel sprite of 4-pixel borders at one pixel per unit. Its texture lives
// on the null device.
class TiledImage
{
public:
    TiledImage()
    {
        BuildScriptWorld();
        // Set before the texture is made, and cleared again in the destructor because the device
        // is a member and dies with this object.
        SetGfxDevice(&m_Device);
        const char* components[] = {"RectTransform", "CanvasRenderer"};
        m_Object = &CreateGameObjectWithHideFlags("Image", false, 0, components, 2);
        // The component is a native MonoBehaviour that carries the script class; its instance is
        // the managed object. The static casts are unchecked and hold because the class passed
        // here is Image's own.
        auto* behaviour = static_cast<MonoBehaviour*>(AddComponentWithoutChecks(
            *m_Object, ClassID(MonoBehaviour), Image::GetScriptingClassStatic(), nullptr, nullptr));
        m_Image = static_cast<Image*>(static_cast<System::Object*>(behaviour->GetInstance()));
        auto* rect = TavixEngine::ManagedOf<TavixEngine::RectTransform>(m_Object->GetTransform());
        rect->set_sizeDelta(Vector2{kSide, kSide});
        m_Texture = New<TavixEngine::Texture2D>(16, 16);
        TavixEngine::Rect spriteRect{0, 0, 16, 16};
        Vector2 pivot{0.5f, 0.5f};
        // The sprite covers the whole 16-pixel texture, so its borders fall at 4 / 16 = 0.25 and
        // 12 / 16 = 0.75, the inner0 and inner1 of the plain loop.
        TavixEngine::Vector4 border{kBorder, kBorder, kBorder, kBorder};
        m_Sprite = TavixEngine::SpriteInternalCalls::INTERNAL_CALL_Create(
            m_Texture, spriteRect, pivot, 100.0f, 0, TavixEngine::SpriteMeshType::FullRect, border);
        m_Image->set_sprite(m_Sprite);
        m_Image->set_imageType(TavixEngine::UI::ImageType::Tiled);
        m_Vertices = New<VertexList>();
    }
    ~TiledImage()
    {
        // Users go before what they use: the object with its image, then the sprite, then the
        // texture, and the device last.
        DestroyObjectImmediate(m_Object);
        DestroyObjectImmediate(&TavixEngine::EngineSelf<::Object>(m_Sprite));
        DestroyObjectImmediate(&TavixEngine::EngineSelf<::Object>(m_Texture));
        SetGfxDevice(nullptr);
    }
    // A copy would destroy the same objects a second time.
    TiledImage(const TiledImage&) = delete;
    TiledImage& operator=(const TiledImage&) = delete;

    VertexList* Build()
    {
        // One list serves every build. Emptying it first makes the count afterwards that of a
        // single build.
        m_Vertices->Clear();
        m_Image->BuildTiledMesh(m_Vertices);
        return m_Vertices;
    }

private:
    NullGfxDevice m_Device;
    GameObject* m_Object;
    Image* m_Image;
    TavixEngine::Texture2D* m_Texture;
    TavixEngine::Sprite* m_Sprite;
    VertexList* m_Vertices;
};

void BM_Image_TiledMesh(benchmark::State& state)
{
    TiledImage image;
    // Four vertices a quad, 41,616 in all. This untimed build also lets the list grow to its full
    // size before the loop starts.
    if (image.Build()->get_Count() != kQuads * 4)
    {
        state.SkipWithError("the tiled mesh does not have the expected quads");
        return;
    }
    for (auto _ : state)
    {
        VertexList* vertices = image.Build();
        benchmark::DoNotOptimize(vertices->get_Count());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_Image_TiledMesh);

// The same quads written straight into a sized vector: the template vertex
// with each corner's position and texture coordinate.
// One quad from the template vertex; the next free vertex after it.
UIVertex* WriteQuad(UIVertex* o, const UIVertex& vertex, float x0, float y0, float x1, float y1,
                    float u0, float v0, float u1, float v1)
{
    // The corners run from (x0, y0) up to (x0, y1), across to (x1, y1) and down to (x1, y0), each
    // with its matching texture coordinate.
    const float corners[4][4] = {
        {x0, y0, u0, v0}, {x0, y1, u0, v1}, {x1, y1, u1, v1}, {x1, y0, u1, v0}};
    for (const auto& c : corners)
    {
        *o = vertex;
        // The template has been copied whole, so just these two fields differ between vertices;
        // normal, colour and tangent stay the template's.
        o->position = Vector3{c[0], c[1], 0};
        o->uv0 = Vector2{c[2], c[3]};
        ++o;
    }
    return o;
}

void BM_PlainLoop_TiledQuads(benchmark::State& state)
{
    UIVertex vertex{};
    vertex.normal = Vector3{0, 0, -1};
    vertex.color = Color32{255, 255, 255, 255};
    vertex.tangent = TavixEngine::Vector4{1, 0, 0, -1};
    // Sized once outside the timed loop: WriteQuad does no bounds check and needs room for exactly
    // kQuads * 4 vertices per iteration.
    std::vector<UIVertex> out(kQuads * 4);
    UIVertex* o = nullptr;
    auto quad = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1)
    { o = WriteQuad(o, vertex, x0, y0, x1, y1, u0, v0, u1, v1); };
    const float inner0 = 0.25f, inner1 = 0.75f;
    const float min = kBorder, max = kSide - kBorder, step = (max - min) / kTiles;
    for (auto _ : state)
    {
        // Back to the start for each iteration; the lambda holds o by reference and moves it on by
        // four vertices a quad.
        o = out.data();
        for (int row = 0; row < kTiles; ++row)
            for (int column = 0; column < kTiles; ++column)
                quad(min + column * step, min + row * step, min + (column + 1) * step,
                     min + (row + 1) * step, inner0, inner0, inner1, inner1);
        // The left and right strips, one pair a row: u covers 0 to 0.25 on the left and 0.75 to 1
        // on the right, while v repeats the centre's range.
        for (int row = 0; row < kTiles; ++row)
        {
            quad(0, min + row * step, min, min + (row + 1) * step, 0, inner0, inner0, inner1);
            quad(max, min + row * step, kSide, min + (row + 1) * step, inner1, inner0, 1, inner1);
        }
        for (int column = 0; column < kTiles; ++column)
        {
            quad(min + column * step, 0, min + (column + 1) * step, min, inner0, 0, inner1, inner0);
            quad(min + column * step, max, min + (column + 1) * step, kSide, inner0, inner1, inner1,
                 1);
        }
        // The four corners, 4 by 4 units each, bring the total to 10,000 + 400 + 4 quads and fill
        // the vector to its end.
        quad(0, 0, min, min, 0, 0, inner0, inner0);
        quad(max, 0, kSide, min, inner1, 0, 1, inner0);
        quad(0, max, min, kSide, 0, inner1, inner0, 1);
        quad(max, max, kSide, kSide, inner1, inner1, 1, 1);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_PlainLoop_TiledQuads);

// The benchmarks are named as text, so renaming either function means changing its name here too.
TAVIX_BENCHMARK_COMPARE("BM_Image_TiledMesh", "BM_PlainLoop_TiledQuads");
}  // namespace
