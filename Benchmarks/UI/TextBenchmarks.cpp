// A 200-character UI label with an outline, filled again while its text
// generator answers from its last layout: the label scales the generated
// vertices to canvas units and snaps them to the pixel grid, the outline adds
// its four copies. Beside it, a plain loop that scales and offsets the same
// vertices and writes each, with its four outline copies, straight into place.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/TextRendering/Tests/LayoutTestFont.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/UI/Canvas.h"
#include "ScriptInterface/UI/CanvasUpdateRegistry.h"
#include "ScriptInterface/UI/Text.h"
#include "ScriptInterface/UI/VertexEffects.h"

namespace
{
namespace TE = TavixEngine;

std::string LabelText()
{
    std::string text;
    while (text.size() < 200)
        text += "Match three gems! ";
    // The phrase has 18 characters: eleven copies make 198, the twelfth 216, and the cut leaves
    // 200.
    text.resize(200);
    return text;
}

// An overlay canvas, pixel perfect, with a label at a fractional position in
// the layout tests' bitmap font (own size 10) used at size 5: two generator
// pixels a unit.
class OutlinedLabel
{
public:
    OutlinedLabel()
    {
        BuildScriptWorld();
        // Remembers a device that was already set, so that the destructor can put it back; null
        // when there was none.
        m_Previous = IsGfxDevice() ? &GetGfxDevice() : nullptr;
        SetGfxDevice(&m_Device);
        for (auto [classID, slot] :
             {std::pair{ClassID(TimeManager), kTimeManagerSlot},
              std::pair{ClassID(DelayedCallManager), kDelayedCallManagerSlot}})
        {
            Object* manager =
                CreateObjectFromClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
            // Each manager is reset and awakened before it is placed in its slot, so the context
            // does not hold a half-made one. The vector keeps the order of creation for the
            // teardown.
            manager->Reset();
            manager->OnAfterLoad(kDefaultAwakeFromLoad);
            SetManagerInContext(slot, manager);
            m_Managers.push_back(manager);
        }
        CreateBuiltinTextures();
        // Called for its effect; the returned instance is not needed here.
        TE::UI::CanvasUpdateRegistry::get_instance();
        const char* canvasComponents[] = {"RectTransform", "Canvas"};
        m_Root = &CreateGameObjectWithHideFlags("Canvas", true, 0, canvasComponents, 2);
        auto* canvas = static_cast<Canvas*>(m_Root->QueryComponentExactClass(ClassID(Canvas)));
        // Off while the render mode and pixel perfection are set, so that enabling it finds both
        // in place.
        canvas->SetEnabled(false);
        canvas->SetRenderMode(kCanvasScreenSpaceOverlay);
        canvas->SetPixelPerfect(true);
        canvas->SetEnabled(true);

        const char* labelComponents[] = {"RectTransform", "CanvasRenderer"};
        GameObject& label = CreateGameObjectWithHideFlags("Label", true, 0, labelComponents, 2);
        label.GetTransform()->SetParent(m_Root->GetTransform(), kLocalPositionStays);
        auto* rect = TE::ManagedOf<TE::RectTransform>(label.GetTransform());
        // With both anchors at the parent's lower left corner, the size delta is the label's size,
        // 700 by 40, whatever size the canvas has.
        rect->set_anchorMin(TE::Vector2{0, 0});
        rect->set_anchorMax(TE::Vector2{0, 0});
        rect->set_anchoredPosition(TE::Vector2{10.3f, 20.6f});
        rect->set_sizeDelta(TE::Vector2{700, 40});
        m_Font = NewLayoutTestFont();
        m_Text =
            static_cast<TE::UI::Text*>(AddScript(label, TE::UI::Text::GetScriptingClassStatic()));
        m_Text->set_font(static_cast<TE::Font*>(GetOrCreateScriptingObject(m_Font)));
        m_Text->set_fontSize(5);
        m_Text->set_text(System::String::New(LabelText().c_str()));
        m_Outline = static_cast<TE::UI::Outline*>(
            AddScript(label, TE::UI::Outline::GetScriptingClassStatic()));
        m_Vertices = New<TE::UI::VertexList>();
        // The first fill makes the layout, which leaves the timed fills to answer from it. It also
        // gives Generated() and VertexCount() something to read straight after construction.
        Fill();
    }
    ~OutlinedLabel()
    {
        // The label is a child of the root and goes with it, so the text component is destroyed
        // before the font it uses.
        DestroyObjectImmediate(m_Root);
        // The generators' native layouts, as their finalizers would.
        for (TE::TextGenerator* generator : {m_Text->m_TextCache, m_Text->m_TextCacheForLayout})
            if (generator != nullptr)
                generator->Dispose();
        DestroySingleObject(m_Font);
        CleanupBuiltinTextures();
        // Pending calls are dropped while their manager still exists; the managers then go in
        // reverse order of creation.
        GetDelayedCallManager().ClearAll();
        for (auto it = m_Managers.rbegin(); it != m_Managers.rend(); ++it)
            DestroySingleObject(*it);
        // The slots would otherwise keep pointers to destroyed managers.
        SetManagerInContext(kTimeManagerSlot, nullptr);
        SetManagerInContext(kDelayedCallManagerSlot, nullptr);
        // Last, since the teardown above still runs with m_Device set, and m_Device itself is
        // destroyed once this body ends.
        SetGfxDevice(m_Previous);
    }
    OutlinedLabel(const OutlinedLabel&) = delete;
    OutlinedLabel& operator=(const OutlinedLabel&) = delete;

    // The order matters: the text writes its vertices into the empty list, then the outline works
    // on what it finds there, turning n vertices into 5n.
    void Fill()
    {
        m_Vertices->Clear();
        m_Text->OnFillVBO(m_Vertices);
        m_Outline->ModifyVertices(m_Vertices);
    }
    int VertexCount() const { return m_Vertices->get_Count(); }
    // The generator's vertices, in its pixels.
    std::vector<UIVertex> Generated() const
    {
        TE::UI::VertexList* list = m_Text->get_cachedTextGenerator()->get_vertices();
        // The managed list's storage is read directly as an array of UIVertex. Its length comes
        // from the list's count, as the storage may be larger, and the result is a copy that
        // outlives the label.
        const auto* first = reinterpret_cast<const UIVertex*>(list->_items->Data());
        return std::vector<UIVertex>(first, first + list->get_Count());
    }

private:
    // Attaches a script of the given class and returns its managed instance; the caller casts it
    // to the class it passed.
    static System::Object* AddScript(GameObject& gameObject, ScriptingClassPtr klass)
    {
        auto* behaviour = static_cast<MonoBehaviour*>(
            AddComponentWithoutChecks(gameObject, ClassID(MonoBehaviour), klass, nullptr, nullptr));
        return static_cast<System::Object*>(behaviour->GetInstance());
    }

    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    std::vector<Object*> m_Managers;
    GameObject* m_Root = nullptr;
    TextRenderingPrivate::Font* m_Font = nullptr;
    TE::UI::Text* m_Text = nullptr;
    TE::UI::Outline* m_Outline = nullptr;
    TE::UI::VertexList* m_Vertices = nullptr;
};

void BM_Text_FillWithOutline(benchmark::State& state)
{
    OutlinedLabel label;
    for (auto _ : state)
    {
        label.Fill();
        benchmark::ClobberMemory();
    }
    // The count includes the outline's copies, so the items are final vertices, as are the n * 5
    // of the plain loop.
    if (label.VertexCount() == 0)
        state.SkipWithError("the label made no vertices");
    state.SetItemsProcessed(state.iterations() * label.VertexCount());
}
BENCHMARK(BM_Text_FillWithOutline);

void BM_PlainLoop_ScaleOffsetAndOutline(benchmark::State& state)
{
    std::vector<UIVertex> generated;
    {
        // The label lives just long enough to supply the vertices; its teardown is over before the
        // timing begins.
        OutlinedLabel label;
        generated = label.Generated();
    }
    const float unitsPerPixel = 0.5f;
    // The offsets take the label's position to whole units: 10.3 - 0.3 = 10 and 20.6 + 0.4 = 21.
    const float offsetX = -0.3f, offsetY = 0.4f;
    const float distanceX = 1.0f, distanceY = -1.0f;
    const ColorRGBA32 color(0, 0, 0, 127);
    const float signs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    // Each vertex is read once and written once in each of its five final
    // places: the four copies in their order, then the source.
    const size_t n = generated.size();
    // Five blocks of n vertices, allocated once outside the timed loop.
    const std::unique_ptr<UIVertex[]> out(new UIVertex[n * 5]);
    for (auto _ : state)
    {
        for (size_t i = 0; i < n; ++i)
        {
            UIVertex v = generated[i];
            v.position.x = v.position.x * unitsPerPixel + offsetX;
            v.position.y = v.position.y * unitsPerPixel + offsetY;
            v.position.z *= unitsPerPixel;
            // The source fills the last block, after the four copies, so that in drawing order the
            // text lies over its outline.
            out[n * 4 + i] = v;
            // The outline's alpha is scaled by the vertex's: 127 * 128 / 255 gives 63. The product
            // can reach 32,385, so it is formed in int and narrowed after the division.
            const ColorRGBA32 tint(color.r, color.g, color.b,
                                   uint8_t(int(color.a) * int(v.color.a) / 255));
            for (int pass = 0; pass < 4; ++pass)
            {
                // Each copy starts from the scaled vertex and not from the copy before it, so the
                // offsets do not add up.
                UIVertex copy = v;
                copy.position.x += distanceX * signs[pass][0];
                copy.position.y += distanceY * signs[pass][1];
                copy.color = tint;
                // With n = 800, vertex 5 of pass 2 lands at 800 * 2 + 5 = 1605.
                out[n * size_t(pass) + i] = copy;
            }
        }
        benchmark::DoNotOptimize(out.get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n * 5));
}
BENCHMARK(BM_PlainLoop_ScaleOffsetAndOutline);

TAVIX_BENCHMARK_COMPARE("BM_Text_FillWithOutline", "BM_PlainLoop_ScaleOffsetAndOutline");
}  // namespace
