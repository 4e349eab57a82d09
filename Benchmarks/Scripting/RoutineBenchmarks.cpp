// One step of a routine written as a coroutine beside the same routine written
// by hand as a state machine (the form the routines had before, kept here only):
// both cycle through three yields (null, a wait, another object), each step
// counts a tick, and each is called through IEnumerator as the coroutine
// runner calls it.

#include <benchmark/benchmark.h>

#include "Benchmarks/BenchmarkCompare.h"
#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ClassLibrary/SystemObject.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace RoutineBenchmarks
{
using System::Collections::IEnumerator;

#define PAUSE_MEMBERS(X) X(Field, float, seconds, kScriptingFieldPublic)

// The object both cycles hand out. Neither reads seconds, so only the identity of the object
// matters.
class Pause : public System::Object
{
    TAVIX_MANAGED_CLASS(Pause, System::Object)
    TAVIX_MANAGED_MEMBERS(PAUSE_MEMBERS)
};

// What both forms of the cycle hold.
#define CYCLE_FIELDS(X)                                                                            \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, Pause*, pause, kScriptingFieldPrivate)                                                \
    X(Field, System::Object*, other, kScriptingFieldPrivate)                                       \
    X(Field, int64_t, ticks, kScriptingFieldPrivate)                                               \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)

#define HAND_LOWERED_CYCLE_MEMBERS(X)                                                              \
    CYCLE_FIELDS(X)                                                                                \
    X(Methods, MoveNext, get_Current, Reset)

// The state field names the segment that the next MoveNext runs, and it starts at 0 because
// managed objects begin zeroed. The first three calls yield null, pause and other and leave state
// at 1, 2 and 0; the fourth yields null again with ticks at 4.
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
                // The next segment is stored before returning, since nothing else remembers where
                // the routine stopped.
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
            // The cases above only ever store 0, 1 or 2, so the cycle does not end by itself.
            default:
                return false;
        }
    }
    // Gives what the last MoveNext stored, and null before the first one.
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    TAVIX_MANAGED_MEMBERS(HAND_LOWERED_CYCLE_MEMBERS)
};

#define COROUTINE_CYCLE_MEMBERS(X)                                                                 \
    CYCLE_FIELDS(X)                                                                                \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Methods, MoveNext, get_Current, Reset)

// Holds the same fields as the hand-written form plus the routine that keeps the suspended
// position. MoveNext passes the object itself to the routine.
class CoroutineCycle : public System::Object, public IEnumerator
{
    TAVIX_MANAGED_CLASS(CoroutineCycle, System::Object)
    bool MoveNext() override { return routine.MoveNext(*this); }
    // Steps does not assign current, so the yielded object has to be stored there by the routine's
    // MoveNext, which is given this object.
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    // Each co_yield suspends the body, and the next resume goes on with the increment after it, so
    // one step is one tick. The loop has no exit, so the sequence is endless like the hand-written
    // one. The members are reached through this on each resume, which is why pause and other can
    // be assigned after the object is made.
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
    TAVIX_MANAGED_MEMBERS(COROUTINE_CYCLE_MEMBERS)
};

TAVIX_MANAGED_CLASS_REGISTRATION(Pause, "Benchmarks", "RoutineBenchmarks", "Pause", PAUSE_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(HandLoweredCycle, "Benchmarks", "RoutineBenchmarks",
                                 "HandLoweredCycle", HAND_LOWERED_CYCLE_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(CoroutineCycle, "Benchmarks", "RoutineBenchmarks",
                                 "CoroutineCycle", COROUTINE_CYCLE_MEMBERS);

namespace
{
// Runs either form through the same code: R must derive from IEnumerator and have the fields
// pause, other and ticks.
template <typename R>
void Step(benchmark::State& state)
{
    auto* routine = New<R>();
    // Two separate objects, so that the second and third yields differ.
    routine->pause = New<Pause>();
    routine->other = New<Pause>();
    IEnumerator* enumerator = routine;
    for (auto _ : state)
    {
        // Makes the compiler treat the pointer as possibly changed, so it cannot work out the
        // concrete class and replace the interface calls with direct ones.
        benchmark::DoNotOptimize(enumerator);
        bool more = enumerator->MoveNext();
        benchmark::DoNotOptimize(more);
        benchmark::DoNotOptimize(enumerator->get_Current());
    }
    // The result of MoveNext is not tested in the loop, so this catches a routine that stopped
    // early: after 7 iterations ticks must be 7. The check stays outside the timed part.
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
// The names are strings, so renaming a benchmark function means changing them here too.
TAVIX_BENCHMARK_COMPARE("BM_ManagedRoutine_Step", "BM_HandLoweredRoutine_Step");
}  // namespace
}  // namespace RoutineBenchmarks
