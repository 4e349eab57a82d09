// The managed Vector3 beside the engine's Vector3f, in one run: 10^6 vectors
// each through an addition, a scaling, a cross product, a normalisation and a
// dot product; the ratio managed / engine is printed after the run.

#include <benchmark/benchmark.h>

#include <bit>
#include <random>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Foundation/Math/Vector3.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace
{
// Sizes the inputs and the outputs and bounds both kernels, which index without checking: an out
// vector must already hold this many elements.
constexpr int kCount = 1000000;

// The same values for both: the engine's vectors and the managed ones.
struct Inputs
{
    std::vector<Vector3f> a, b;
    std::vector<TavixEngine::Vector3> managedA, managedB;
    Inputs()
    {
        // Each benchmark builds its own Inputs; the fixed seed gives both the same numbers.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> value(-100.0f, 100.0f);
        a.resize(kCount);
        b.resize(kCount);
        for (int i = 0; i < kCount; ++i)
        {
            a[i] = Vector3f(value(random), value(random), value(random));
            b[i] = Vector3f(value(random), value(random), value(random));
            // Copied from the engine vector rather than drawn again. C++ leaves open which of the
            // three draws above runs first, but the copy matches either way. The bit_cast compiles
            // only if both types have the same size.
            managedA.push_back(std::bit_cast<TavixEngine::Vector3>(a[i]));
            managedB.push_back(std::bit_cast<TavixEngine::Vector3>(b[i]));
        }
    }
};

// For a = (8, 0, 0) and b = (1, 0.375, 0) the cross product is (0, 0, 3); adding half of a gives
// (4, 0, 3), normalised (0.8, 0, 0.6), and the dot product with b adds 0.8.
float EngineKernel(const Inputs& in, std::vector<Vector3f>& out)
{
    float sum = 0.0f;
    for (int i = 0; i < kCount; ++i)
    {
        Vector3f v = Normalize(Cross(in.a[i], in.b[i]) + in.a[i] * 0.5f);
        sum += Dot(v, in.b[i]);
        out[i] = v;
    }
    return sum;
}

// Must keep the same operations in the same order as EngineKernel, or the ratio loses its meaning.
float ManagedKernel(const Inputs& in, std::vector<TavixEngine::Vector3>& out)
{
    using TavixEngine::Vector3;
    const Vector3* a = in.managedA.data();
    const Vector3* b = in.managedB.data();
    float sum = 0.0f;
    for (int i = 0; i < kCount; ++i)
    {
        Vector3 v = Vector3::Normalize(Vector3::Cross(a[i], b[i]) + a[i] * 0.5f);
        sum += Vector3::Dot(v, b[i]);
        out[i] = v;
    }
    return sum;
}

void BM_EngineVector3fOperations(benchmark::State& state)
{
    Inputs in;
    std::vector<Vector3f> out(kCount);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(EngineKernel(in, out));
        // Makes the writes to out count as seen, so the compiler cannot drop them.
        benchmark::ClobberMemory();
    }
    // Counts vectors, not passes over the array.
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}

void BM_ManagedVector3Operations(benchmark::State& state)
{
    Inputs in;
    std::vector<TavixEngine::Vector3> out(kCount);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ManagedKernel(in, out));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}
}  // namespace

BENCHMARK(BM_EngineVector3fOperations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagedVector3Operations)->Unit(benchmark::kMillisecond);
TAVIX_BENCHMARK_COMPARE("BM_ManagedVector3Operations", "BM_EngineVector3fOperations");
