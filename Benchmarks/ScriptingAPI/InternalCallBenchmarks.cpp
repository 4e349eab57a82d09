// A managed call through its internal-call slot beside the direct C++ call of
// the same engine function: the slot adds one load and an indirect call.

#include <benchmark/benchmark.h>

#include "Benchmarks/BenchmarkCompare.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace
{
using namespace TavixEngine;

template <class Call>
void RunContains(benchmark::State& state, Call call)
{
    Bounds bounds{Vector3{0, 0, 0}, Vector3{1, 1, 1}};
    Vector3 point{0.5f, 0.25f, -0.5f};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(bounds);
        benchmark::DoNotOptimize(point);
        benchmark::DoNotOptimize(call(bounds, point));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_DirectEngineCall(benchmark::State& state)
{
    RunContains(state,
                [](Bounds& bounds, Vector3& point) {
                    return MathInternalCalls::Bounds_INTERNAL_CALL_Internal_Contains(bounds, point);
                });
}

void BM_InternalCallSlot(benchmark::State& state)
{
    static const bool registered = (RegisterAllInternalCalls(), true);
    (void)registered;
    RunContains(state, [](Bounds& bounds, Vector3& point)
                { return InternalCall(Bounds_INTERNAL_CALL_Internal_Contains)(bounds, point); });
}
}  // namespace

BENCHMARK(BM_DirectEngineCall);
BENCHMARK(BM_InternalCallSlot);
TAVIX_BENCHMARK_COMPARE("BM_InternalCallSlot", "BM_DirectEngineCall");
