// Delayed calls: 10^4 calls with delays spread over one second, scheduled and
// then drained by update passes 1/60 s apart, beside a std::priority_queue
// ordered by due time and order of addition doing the same work.
// Behaviour update lists: one Update pass over 10^4 behaviours under 8
// execution-order keys, beside a loop of virtual calls over a vector of the
// same behaviours sorted by key.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <queue>
#include <random>
#include <vector>

#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectModel/ManagerContext.h"

namespace
{
// Two pairs of benchmarks share their input within each pair. The delayed-call pair draws the same
// seeded delays and moves a clock by hand, one through the managers and one through a heap. The
// behaviour pair calls Update on one shared set of objects, grouped by key in a manager or in a
// sorted vector.
constexpr int kCallCount = 10000;
constexpr double kFrameSeconds = 1.0 / 60.0;

// Simulated seconds, moved only by BM_DelayedCallManager and never set back, so time keeps rising
// across iterations and repeated runs.
double s_Now = 0;
double VirtualClock()
{
    return s_Now;
}

void EnsureManagers()
{
    // The static's initializer runs once, however many times the benchmark function is entered, so
    // the managers are created and put in their slots a single time.
    static bool made = []
    {
        EnsureClassesRegistered();
        TimeManager::SetRealClock(&VirtualClock);
        SetManagerInContext(
            kTimeManagerSlot,
            CreateObjectFromClassID(ClassID(TimeManager), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(kDelayedCallManagerSlot,
                            CreateObjectFromClassID(ClassID(DelayedCallManager), 0, kMemBaseObject,
                                                    kCreateObjectDefault));
        return true;
    }();
    (void)made;
}

std::vector<float> Delays()
{
    // The fixed seed gives both benchmarks the same delays in the same order.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> delay(0.0f, 1.0f);
    std::vector<float> delays(kCallCount);
    for (float& d : delays)
        d = delay(random);
    return delays;
}

// The object is ignored, which is why the heap version can pass a null one.
void Count(Object*, void* counter)
{
    ++*static_cast<int64_t*>(counter);
}

void BM_DelayedCallManager(benchmark::State& state)
{
    EnsureManagers();
    TimeManager& time = GetTimeManager();
    DelayedCallManager& calls = GetDelayedCallManager();
    Object* owner = &time;
    std::vector<float> delays = Delays();
    int64_t ran = 0;
    for (auto _ : state)
    {
        for (float delay : delays)
            calls.CallDelayed(&Count, owner, &ran, nullptr, kDelayedCallUpdate, delay, 0);
        // 70 frames of 1/60 s move the clock by about 1.167 s, past the longest delay of one
        // second, so an iteration's calls come due before the next batch is scheduled.
        for (int frame = 0; frame < 70; ++frame)
        {
            // The clock moves first, the time manager then takes in the new time, and only then
            // are the calls updated for that frame.
            s_Now += kFrameSeconds;
            time.Update();
            calls.Update(kDelayedCallUpdate);
        }
    }
    benchmark::DoNotOptimize(ran);
    // Counts the calls that really ran, not those scheduled.
    state.SetItemsProcessed(ran);
}

struct QueuedCall
{
    double due;
    uint64_t order;
    void (*callback)(Object*, void*);
    void* userData;
    // With std::greater this puts the earliest due time on top. Calls due at the same moment run
    // in order of addition: of orders 3 and 7, 3 goes first.
    bool operator>(const QueuedCall& other) const
    {
        return due != other.due ? due > other.due : order > other.order;
    }
};

void BM_PriorityQueue(benchmark::State& state)
{
    std::vector<float> delays = Delays();
    std::priority_queue<QueuedCall, std::vector<QueuedCall>, std::greater<QueuedCall>> queue;
    int64_t ran = 0;
    uint64_t order = 0;
    double now = 0;
    for (auto _ : state)
    {
        for (float delay : delays)
            queue.push(QueuedCall{now + delay, order++, &Count, &ran});
        for (int frame = 0; frame < 70; ++frame)
        {
            now += kFrameSeconds;
            while (!queue.empty() && queue.top().due <= now)
            {
                // The call is copied out because pop destroys the element that top refers to.
                QueuedCall call = queue.top();
                queue.pop();
                call.callback(nullptr, call.userData);
            }
        }
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(ran);
}

constexpr int kBehaviourCount = 10000;

// Behaviours under keys 0..7 in a scattered order of joining.
std::vector<std::pair<int, Behaviour*>>& Behaviours()
{
    // Built on first use and shared by both behaviour benchmarks, so the objects outlive each run.
    static std::vector<std::pair<int, Behaviour*>> behaviours = []
    {
        EnsureClassesRegistered();
        std::vector<std::pair<int, Behaviour*>> made;
        std::mt19937 random(11);
        for (int i = 0; i < kBehaviourCount; ++i)
            made.emplace_back(int(random() % 8), static_cast<Behaviour*>(CreateObjectFromClassID(
                                                     kBenchmarkBehaviourClassID, 0, kMemBaseObject,
                                                     kCreateObjectDefault)));
        return made;
    }();
    return behaviours;
}

void BM_BehaviourManagerPass(benchmark::State& state)
{
    BehaviourManager manager;
    for (auto& [order, behaviour] : Behaviours())
        manager.AddBehaviour(BenchmarkBehaviourUpdateNode(*behaviour), order);
    for (auto _ : state)
        manager.Update();
    // The behaviours live on after this local manager, so their nodes are taken out before it goes
    // away and can be added again on the next run. Adding and removing stay outside the timed
    // loop.
    for (auto& [order, behaviour] : Behaviours())
        manager.RemoveBehaviour(BenchmarkBehaviourUpdateNode(*behaviour));
    benchmark::DoNotOptimize(BehaviourUpdateCount());
    state.SetItemsProcessed(int64_t(state.iterations()) * kBehaviourCount);
}

void BM_SortedVectorOfVirtualCalls(benchmark::State& state)
{
    // Sorting a copy leaves the shared list in its scattered order. The stable sort keeps
    // behaviours with equal keys in their order of joining.
    std::vector<std::pair<int, Behaviour*>> sorted = Behaviours();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto _ : state)
        for (auto& [order, behaviour] : sorted)
            behaviour->Update();
    benchmark::DoNotOptimize(BehaviourUpdateCount());
    state.SetItemsProcessed(int64_t(state.iterations()) * kBehaviourCount);
}

BENCHMARK(BM_DelayedCallManager)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PriorityQueue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BehaviourManagerPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortedVectorOfVirtualCalls)->Unit(benchmark::kMicrosecond);
}  // namespace
