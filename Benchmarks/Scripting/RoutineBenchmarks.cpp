// One step of a routine written as a coroutine beside the same routine written
// by hand as a state machine (the form the routines had before, kept here only):
// both cycle through three yields (null, a wait, another object), each step
// counts a tick, and each is called through IEnumerator as the coroutine
// runner calls it.

#include <benchmark/benchmark.h>

#include "Benchmarks/BenchmarkCompare.h"
#include "Platform/ClassLibrary/SystemCollections.h"
#include "Platform/ClassLibrary/SystemObject.h"
#include "Platform/ScriptRuntime/ManagedRoutine.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace RoutineBenchmarks
{
using System::Collections::IEnumerator;

class Pause : public System::Object
{
    TAVIX_MANAGED_CLASS(Pause, System::Object)
    float seconds;
};

class HandLoweredCycle : public System::Object, public IEnumerator
{
    TAVIX_MANAGED_CLASS(HandLoweredCycle, System::Object)
    bool MoveNext() override
    {
        switch (state)
        {
            case 0:
                ++ticks;
                current = nullptr;
                state = 1;
                return true;
            case 1:
                ++ticks;
                current = pause;
                state = 2;
                return true;
            case 2:
                ++ticks;
                current = other;
                state = 0;
                return true;
            default:
                return false;
        }
    }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    Pause* pause;
    System::Object* other;
    int64_t ticks;
    int32_t state;
    System::Object* current;
};

class CoroutineCycle : public System::Object, public IEnumerator
{
    TAVIX_MANAGED_CLASS(CoroutineCycle, System::Object)
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    ManagedRoutine Steps()
    {
        for (;;)
        {
            ++ticks;
            co_yield nullptr;
            ++ticks;
            co_yield pause;
            ++ticks;
            co_yield other;
        }
    }
    Pause* pause;
    System::Object* other;
    int64_t ticks;
    int32_t state;
    System::Object* current;
    ManagedRoutine routine;
};

TAVIX_MANAGED_CLASS_METADATA(Pause, "Benchmarks", "RoutineBenchmarks", "Pause")
{
    b.Field("seconds", &Pause::seconds);
}

TAVIX_MANAGED_CLASS_METADATA(HandLoweredCycle, "Benchmarks", "RoutineBenchmarks",
                             "HandLoweredCycle")
{
    using R = HandLoweredCycle;
    b.Interface<IEnumerator>();
    b.Field("pause", &R::pause, kScriptingFieldPrivate);
    b.Field("other", &R::other, kScriptingFieldPrivate);
    b.Field("ticks", &R::ticks, kScriptingFieldPrivate);
    b.Field("state", &R::state, kScriptingFieldPrivate);
    b.Field("current", &R::current, kScriptingFieldPrivate);
    b.Method("MoveNext", &R::MoveNext);
    b.Method("get_Current", &R::get_Current);
    b.Method("Reset", &R::Reset);
}

TAVIX_MANAGED_CLASS_METADATA(CoroutineCycle, "Benchmarks", "RoutineBenchmarks", "CoroutineCycle")
{
    using R = CoroutineCycle;
    b.Interface<IEnumerator>();
    b.Field("pause", &R::pause, kScriptingFieldPrivate);
    b.Field("other", &R::other, kScriptingFieldPrivate);
    b.Field("ticks", &R::ticks, kScriptingFieldPrivate);
    b.Field("state", &R::state, kScriptingFieldPrivate);
    b.Field("current", &R::current, kScriptingFieldPrivate);
    b.Method("MoveNext", &R::MoveNext);
    b.Method("get_Current", &R::get_Current);
    b.Method("Reset", &R::Reset);
    b.NativeMember("routine", &R::routine);
}

namespace
{
template <typename R>
void Step(benchmark::State& state)
{
    auto* routine = New<R>();
    routine->pause = New<Pause>();
    routine->other = New<Pause>();
    IEnumerator* enumerator = routine;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(enumerator);
        bool more = enumerator->MoveNext();
        benchmark::DoNotOptimize(more);
        benchmark::DoNotOptimize(enumerator->get_Current());
    }
    if (routine->ticks != state.iterations())
        state.SkipWithError("a step was lost");
    state.SetItemsProcessed(state.iterations());
    ScriptRuntimeCollect();
}

void BM_ManagedRoutine_Step(benchmark::State& state)
{
    Step<CoroutineCycle>(state);
}
BENCHMARK(BM_ManagedRoutine_Step);

void BM_HandLoweredRoutine_Step(benchmark::State& state)
{
    Step<HandLoweredCycle>(state);
}
BENCHMARK(BM_HandLoweredRoutine_Step);
TAVIX_BENCHMARK_COMPARE("BM_ManagedRoutine_Step", "BM_HandLoweredRoutine_Step");
}  // namespace
}  // namespace RoutineBenchmarks
