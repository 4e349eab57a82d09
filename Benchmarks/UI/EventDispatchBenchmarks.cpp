// A click sent up a chain of ten game objects whose top one handles it, beside
// the same walk over plain C++ nodes with a direct virtual call to the handler,
// and beside plain C++ that takes the dispatcher's own steps. The dispatch
// benchmark reports the managed bytes one dispatch allocates.

#include <benchmark/benchmark.h>

#include <gc.h>

#include <memory>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/UI/EventDispatcher.h"
#include "ScriptInterface/UI/EventSystem.h"

namespace UIBenchmarks
{
using namespace TavixEngine::UI;

#define CLICK_COUNTER_MEMBERS(X)                                                                   \
    X(Interface, PointerClickHandler)                                                              \
    X(Field, int32_t, clicks, kScriptingFieldPublic)                                               \
    X(Method, OnPointerClick)

class ClickCounter : public TavixEngine::MonoBehaviour, public PointerClickHandler
{
    TAVIX_MANAGED_CLASS(ClickCounter, TavixEngine::MonoBehaviour)

    void OnPointerClick(PointerEventData*) override { ++clicks; }

    TAVIX_MANAGED_MEMBERS(CLICK_COUNTER_MEMBERS)
};
}  // namespace UIBenchmarks

namespace
{
using namespace TavixEngine::UI;
using UIBenchmarks::ClickCounter;

constexpr int kDepth = 10;

// Ten objects, each the parent of the next; the top one counts clicks.
class Chain
{
public:
    Chain()
    {
        BuildScriptWorld();
        const char* transform = "Transform";
        TavixEngine::Transform* parent = nullptr;
        for (int i = 0; i < kDepth; ++i)
        {
            GameObject& gameObject = CreateGameObjectWithComponents("Link", &transform, 1);
            m_Objects.push_back(&gameObject);
            auto* managed = TavixEngine::ManagedOf<TavixEngine::GameObject>(&gameObject);
            if (parent != nullptr)
                managed->get_transform()->SetParent(parent);
            else
                m_Counter = AddCounter(gameObject);
            parent = managed->get_transform();
            m_Leaf = managed;
        }
        m_Record = New<PointerEventData>(static_cast<EventSystem*>(nullptr));
    }
    ~Chain()
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObjectImmediate(*it);
    }
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;

    TavixEngine::GameObject* Dispatch()
    {
        return EventDispatcher::ExecuteHierarchy<PointerClickHandler>(
            m_Leaf, m_Record, EventDispatcher::get_pointerClickHandler());
    }
    int32_t Clicks() const { return m_Counter->clicks; }

private:
    static ClickCounter* AddCounter(GameObject& gameObject)
    {
        auto* behaviour = static_cast<MonoBehaviour*>(
            AddComponentWithoutChecks(gameObject, ClassID(MonoBehaviour),
                                      ClickCounter::GetScriptingClassStatic(), nullptr, nullptr));
        return static_cast<ClickCounter*>(static_cast<System::Object*>(behaviour->GetInstance()));
    }

    std::vector<GameObject*> m_Objects;
    TavixEngine::GameObject* m_Leaf = nullptr;
    ClickCounter* m_Counter = nullptr;
    PointerEventData* m_Record = nullptr;
};

void BM_ExecuteHierarchyTenLevels(benchmark::State& state)
{
    Chain chain;
    chain.Dispatch();  // warm: the kind entries, the pools, the shared chain
    for (auto _ : state)
        benchmark::DoNotOptimize(chain.Dispatch());
    constexpr int kMeasured = 1000;
    const size_t before = GC_get_total_bytes();
    for (int i = 0; i < kMeasured; ++i)
        chain.Dispatch();
    const size_t after = GC_get_total_bytes();
    state.counters["managed_bytes_per_dispatch"] = double(after - before) / kMeasured;
    // The collector's count must see a record made here, or the figure says nothing.
    benchmark::DoNotOptimize(New<PointerEventData>(static_cast<EventSystem*>(nullptr)));
    if (GC_get_total_bytes() == after)
        state.SkipWithError("the collector does not count managed allocations");
    if (chain.Clicks() == 0)
        state.SkipWithError("the top of the chain was never clicked");
}

// The baseline: plain nodes with handler lists, walked upward, the first
// node with handlers calls them through the interface.
struct PlainHandler
{
    virtual ~PlainHandler() = default;
    virtual void OnPointerClick(void* record) = 0;
};

// The walk and its handler are out of line at fixed alignments: the walk takes a
// few nanoseconds, and an inlined copy moved by half between builds with
// nothing changed in it, wherever the linker happened to place it.
struct PlainCounter final : PlainHandler
{
    [[gnu::noinline, gnu::aligned(64)]] void OnPointerClick(void*) override { ++clicks; }
    int clicks = 0;
};

struct PlainNode
{
    PlainNode* parent = nullptr;
    std::vector<PlainHandler*> handlers;
};

[[gnu::noinline, gnu::aligned(64)]] PlainNode* PlainDispatch(PlainNode* leaf, void* record)
{
    for (PlainNode* node = leaf; node != nullptr; node = node->parent)
    {
        if (node->handlers.empty())
            continue;
        for (PlainHandler* handler : node->handlers)
            handler->OnPointerClick(record);
        return node;
    }
    return nullptr;
}

void BM_VirtualCallTenLevels(benchmark::State& state)
{
    std::vector<PlainNode> nodes(kDepth);
    PlainCounter counter;
    nodes[0].handlers.push_back(&counter);
    for (int i = 1; i < kDepth; ++i)
        nodes[i].parent = &nodes[i - 1];
    PlainNode* leaf = &nodes[kDepth - 1];
    int record = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(leaf);
        benchmark::DoNotOptimize(PlainDispatch(leaf, &record));
    }
    state.counters["managed_bytes_per_dispatch"] = 0;
    if (counter.clicks == 0)
        state.SkipWithError("the top of the chain was never clicked");
}

// The same steps as the dispatcher over plain C++: the chain gathered into a
// reused vector, and per object an active test, its components copied into a
// list taken from a pool, each kept when it answers the handler interface and
// is not a disabled behaviour, the handlers called (a throw caught), both lists
// emptied and given back.
struct StepsComponent
{
    virtual ~StepsComponent() = default;
    virtual PlainHandler* AsClickHandler() { return nullptr; }
    bool behaviour = false;
    bool enabled = true;
};

struct StepsTransform final : StepsComponent
{
};

struct StepsCounter final : StepsComponent, PlainHandler
{
    StepsCounter() { behaviour = true; }
    PlainHandler* AsClickHandler() override { return this; }
    void OnPointerClick(void*) override { ++clicks; }
    int clicks = 0;
};

struct StepsNode
{
    StepsNode* parent = nullptr;
    bool active = true;
    std::vector<StepsComponent*> components;
};

template <typename T>
class StepsPool
{
public:
    std::vector<T*>* Get()
    {
        if (m_Free.empty())
        {
            m_Lists.emplace_back(std::make_unique<std::vector<T*>>());
            return m_Lists.back().get();
        }
        std::vector<T*>* list = m_Free.back();
        m_Free.pop_back();
        return list;
    }
    void Release(std::vector<T*>* list)
    {
        list->clear();
        m_Free.push_back(list);
    }

private:
    std::vector<std::unique_ptr<std::vector<T*>>> m_Lists;
    std::vector<std::vector<T*>*> m_Free;
};

struct StepsDispatcher
{
    StepsPool<StepsComponent> components;
    StepsPool<PlainHandler> handlers;
    std::vector<StepsNode*> chain;

    bool Execute(StepsNode* node, void* record)
    {
        std::vector<PlainHandler*>* found = handlers.Get();
        if (node->active)
        {
            std::vector<StepsComponent*>* all = components.Get();
            all->assign(node->components.begin(), node->components.end());
            for (StepsComponent* component : *all)
                if (PlainHandler* handler = component->AsClickHandler())
                    if (!component->behaviour || component->enabled)
                        found->push_back(handler);
            components.Release(all);
        }
        for (PlainHandler* handler : *found)
        {
            try
            {
                handler->OnPointerClick(record);
            }
            catch (...)
            {
            }
        }
        const bool handled = !found->empty();
        handlers.Release(found);
        return handled;
    }

    StepsNode* ExecuteHierarchy(StepsNode* leaf, void* record)
    {
        chain.clear();
        for (StepsNode* node = leaf; node != nullptr; node = node->parent)
            chain.push_back(node);
        for (StepsNode* node : chain)
            if (Execute(node, record))
                return node;
        return nullptr;
    }
};

void BM_PlainStepsTenLevels(benchmark::State& state)
{
    std::vector<StepsNode> nodes(kDepth);
    std::vector<StepsTransform> transforms(kDepth);
    StepsCounter counter;
    for (int i = 0; i < kDepth; ++i)
    {
        nodes[size_t(i)].components.push_back(&transforms[size_t(i)]);
        if (i > 0)
            nodes[size_t(i)].parent = &nodes[size_t(i) - 1];
    }
    nodes[0].components.push_back(&counter);
    StepsDispatcher dispatcher;
    dispatcher.chain.reserve(30);
    StepsNode* leaf = &nodes[kDepth - 1];
    int record = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(leaf);
        benchmark::DoNotOptimize(dispatcher.ExecuteHierarchy(leaf, &record));
    }
    state.counters["managed_bytes_per_dispatch"] = 0;
    if (counter.clicks == 0)
        state.SkipWithError("the top of the chain was never clicked");
}
}  // namespace

BENCHMARK(BM_ExecuteHierarchyTenLevels);
BENCHMARK(BM_VirtualCallTenLevels);
BENCHMARK(BM_PlainStepsTenLevels);
TAVIX_BENCHMARK_COMPARE("BM_ExecuteHierarchyTenLevels", "BM_VirtualCallTenLevels");
TAVIX_BENCHMARK_COMPARE("BM_ExecuteHierarchyTenLevels", "BM_PlainStepsTenLevels");

TAVIX_MANAGED_CLASS_REGISTRATION(UIBenchmarks::ClickCounter, "Assembly-Benchmarks", "Benchmarks",
                                 "ClickCounter", CLICK_COUNTER_MEMBERS);
