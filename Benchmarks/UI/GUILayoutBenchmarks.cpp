// One frame of a script's automatic-layout GUI (the layout pass and the
// repaint) of 200 labels in 20 horizontal groups, beside a hand-written loop
// that measures and places the same 200 rectangles and draws them with the
// same engine label calls, and beside plain C++ that takes the same two passes
// over a tree it makes anew each frame.

#include <benchmark/benchmark.h>

#include <gc.h>

#include <memory>
#include <string>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GameCode/InputEvent.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "ScriptInterface/ManagedGUI/GUI.h"
#include "ScriptInterface/ManagedGUI/GUILayout.h"
#include "ScriptInterface/ScriptingAPI/GUISkin.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

namespace GUIBenchmarks
{
constexpr int kRows = 20;
constexpr int kColumns = 10;

#define LABEL_GRID_MEMBERS(X)                                                                      \
    X(Field, int32_t, passes, kScriptingFieldPublic)                                               \
    X(StaticInline, System::ArrayOf<System::String*>*, s_Texts, kScriptingFieldPublic)             \
    X(Method, OnGUI, kScriptingMethodPrivate)

class LabelGrid : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LabelGrid, TavixEngine::MonoBehaviour)

    void OnGUI()
    {
        for (int row = 0; row < kRows; ++row)
        {
            TavixEngine::GUILayout::BeginHorizontal(nullptr);
            for (int column = 0; column < kColumns; ++column)
                TavixEngine::GUILayout::Label(s_Texts->Data()[column], nullptr);
            TavixEngine::GUILayout::EndHorizontal();
        }
        ++passes;
    }

    TAVIX_MANAGED_MEMBERS(LABEL_GRID_MEMBERS)
};
}  // namespace GUIBenchmarks

TAVIX_MANAGED_CLASS_REGISTRATION(GUIBenchmarks::LabelGrid, "Assembly-Benchmarks", "Benchmarks",
                                 "LabelGrid", LABEL_GRID_MEMBERS);

namespace
{
using GUIBenchmarks::kColumns;
using GUIBenchmarks::kRows;
using GUIBenchmarks::LabelGrid;

const char* const kTexts[kColumns] = {"Score", "Moves", "Level", "Goal",  "Time",
                                      "Lives", "Coins", "Stars", "Combo", "Best"};

// The GUI manager, a screen, a null device and a game object whose script
// draws the grid, for one benchmark.
class GUIScene
{
public:
    GUIScene()
    {
        BuildScriptWorld();
        m_Previous = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
        m_OwnsScreen = GetScreenManagerPtr() == nullptr;
        if (m_OwnsScreen)
            CreateScreenManager();
        GUIManager::Create();
        LabelGrid::s_Texts = System::ArrayOf<System::String*>::New(kColumns);
        for (int i = 0; i < kColumns; ++i)
            LabelGrid::s_Texts->Data()[i] = System::String::New(kTexts[i]);
        const char* transform = "Transform";
        m_Object = &CreateGameObjectWithComponents("Grid", &transform, 1);
        auto* behaviour = static_cast<MonoBehaviour*>(
            AddComponentWithoutChecks(*m_Object, ClassID(MonoBehaviour),
                                      LabelGrid::GetScriptingClassStatic(), nullptr, nullptr));
        m_Grid = static_cast<LabelGrid*>(static_cast<System::Object*>(behaviour->GetInstance()));
    }
    ~GUIScene()
    {
        DestroyObjectImmediate(m_Object);
        GUIManager::Destroy();
        if (m_OwnsScreen)
            ReleaseScreenManager();
        SetGfxDevice(m_Previous);
    }
    GUIScene(const GUIScene&) = delete;
    GUIScene& operator=(const GUIScene&) = delete;

    LabelGrid& Grid() { return *m_Grid; }

private:
    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    bool m_OwnsScreen = false;
    GameObject* m_Object = nullptr;
    LabelGrid* m_Grid = nullptr;
    BenchmarkFrameManagers m_Managers;
};

void BM_GUILayout_Frame(benchmark::State& state)
{
    GUIScene scene;
    GetGUIManager().Repaint();  // warm: the skin, the layout caches
    // Each frame ends as the player's does, finalizing what the collector found
    // unreachable: without it every finalizable object (a group's margin) and
    // all it reaches stayed alive, and each collection marked a heap that grew
    // by the frame.
    const size_t bytesBefore = GC_get_total_bytes();
    for (auto _ : state)
    {
        GetGUIManager().Repaint();
        ScriptRuntimeRunFinalizers();
    }
    // What a frame allocates (the layout tree, built again at every layout
    // event, is made from the groups and entries of the one it replaces).
    state.counters["managed_bytes_per_frame"] =
        double(GC_get_total_bytes() - bytesBefore) / double(state.iterations());
    if (scene.Grid().passes == 0)
        state.SkipWithError("the script's OnGUI never ran");
}

// The skin's label style and the ten texts as engine contents, for the plain
// baselines.
struct PlainLabels
{
    PlainLabels() : contents(kColumns)
    {
        GetGUIManager().Repaint();  // the same skin and styles
        style = static_cast<::GUIStyle*>(TavixEngine::GUISkin::current->get_label()->m_Ptr);
        for (int i = 0; i < kColumns; ++i)
            contents[size_t(i)].text = UTF16String(kTexts[i]);
    }
    // Makes an event of the type current and begins a GUI pass on it.
    InputEvent& Begin(int32_t type)
    {
        GUIState& gui = GetGUIState();
        InputEvent event;
        event.type = type;
        gui.MakeEventCurrent(event);
        InputEvent& current = gui.GetCurrentEvent();
        gui.clipState.BeginOnGUI(current);
        gui.BeginOnGUI(objectState);
        return current;
    }
    static void End(InputEvent& current)
    {
        GUIState& gui = GetGUIState();
        gui.EndOnGUI();
        gui.clipState.EndOnGUI(current);
    }

    ::GUIStyle* style = nullptr;
    std::vector<::GUIContent> contents;
    ObjectGUIState objectState;
};

// The baseline: each label measured with the engine style, placed in its row
// by hand and drawn through the engine's label.
void BM_PlainLoop_GUILayoutRects(benchmark::State& state)
{
    GUIScene scene;
    PlainLabels labels;
    ::GUIStyle& style = *labels.style;
    const std::vector<::GUIContent>& contents = labels.contents;
    float placed = 0.0f;
    for (auto _ : state)
    {
        InputEvent& current = labels.Begin(InputEvent::kRepaint);
        float y = 0.0f;
        for (int row = 0; row < kRows; ++row)
        {
            float x = 0.0f;
            float height = 0.0f;
            for (int column = 0; column < kColumns; ++column)
            {
                const ::GUIContent& content = contents[size_t(column)];
                const Vector2f size = style.CalcSize(content);
                GUI::DoLabel(Rectf(x, y, size.x, size.y), content, style);
                x += size.x;
                height = height > size.y ? height : size.y;
            }
            y += height;
            placed += x;
        }
        PlainLabels::End(current);
    }
    benchmark::DoNotOptimize(placed);
}

// The engine's two passes over plain C++: a layout pass that measures every
// label and records it in a tree made anew (a group per row and an entry per
// label, each allocated), sizes the widths, places x, sizes the heights and
// places y; then a repaint pass that hands each label its rectangle and draws
// it through the engine's label.
struct PlainLayoutEntry
{
    Vector2f size;
    Rectf rect;
};

struct PlainLayoutRow
{
    std::vector<std::unique_ptr<PlainLayoutEntry>> entries;
    float width = 0.0f;
    float height = 0.0f;
};

void BM_PlainTree_GUILayoutRects(benchmark::State& state)
{
    GUIScene scene;
    PlainLabels labels;
    float placed = 0.0f;
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<PlainLayoutRow>> rows;
        for (const int32_t type : {int32_t(InputEvent::kLayout), int32_t(InputEvent::kRepaint)})
        {
            InputEvent& current = labels.Begin(type);
            if (type == InputEvent::kLayout)
            {
                for (int row = 0; row < kRows; ++row)
                {
                    auto group = std::make_unique<PlainLayoutRow>();
                    for (int column = 0; column < kColumns; ++column)
                    {
                        auto entry = std::make_unique<PlainLayoutEntry>();
                        entry->size = labels.style->CalcSize(labels.contents[size_t(column)]);
                        group->entries.push_back(std::move(entry));
                    }
                    rows.push_back(std::move(group));
                }
                float width = 0.0f;
                for (auto& row : rows)
                {
                    row->width = 0.0f;
                    for (auto& entry : row->entries)
                        row->width += entry->size.x;
                    width = width > row->width ? width : row->width;
                }
                for (auto& row : rows)
                {
                    float x = 0.0f;
                    for (auto& entry : row->entries)
                    {
                        entry->rect.x = x;
                        entry->rect.width = entry->size.x;
                        x += entry->size.x;
                    }
                }
                for (auto& row : rows)
                {
                    row->height = 0.0f;
                    for (auto& entry : row->entries)
                        row->height = row->height > entry->size.y ? row->height : entry->size.y;
                }
                float y = 0.0f;
                for (auto& row : rows)
                {
                    for (auto& entry : row->entries)
                    {
                        entry->rect.y = y;
                        entry->rect.height = entry->size.y;
                    }
                    y += row->height;
                }
                placed += width + y;
            }
            else
            {
                for (auto& row : rows)
                    for (size_t column = 0; column < row->entries.size(); ++column)
                        GUI::DoLabel(row->entries[column]->rect, labels.contents[column],
                                     *labels.style);
            }
            PlainLabels::End(current);
        }
    }
    benchmark::DoNotOptimize(placed);
}
}  // namespace

BENCHMARK(BM_GUILayout_Frame);
BENCHMARK(BM_PlainLoop_GUILayoutRects);
BENCHMARK(BM_PlainTree_GUILayoutRects);
TAVIX_BENCHMARK_COMPARE("BM_GUILayout_Frame", "BM_PlainLoop_GUILayoutRects");
TAVIX_BENCHMARK_COMPARE("BM_GUILayout_Frame", "BM_PlainTree_GUILayoutRects");
