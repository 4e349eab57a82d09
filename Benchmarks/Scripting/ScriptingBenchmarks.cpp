// The script runtime beside what it stands in for, in one run:
// - managed allocation of 16 to 64-byte objects beside glibc malloc and free
//   (the collector's cost is spread over the allocations that trigger it);
// - a method invoked through the runtime beside a direct C++ call;
// - a managed virtual call from managed code beside a plain C++ virtual call
//   (they should cost the same: both are C++ virtual calls).

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Platform/ClassLibrary/SystemObject.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArguments.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
InitCleanupRegistration s_ScriptRuntime([](void*) { ScriptRuntimeInitialize("Benchmark Domain"); },
                                        [](void*) { ScriptRuntimeCleanup(); }, 10);
}  // namespace

namespace ScriptingBenchmarks
{
class Object16 : public System::Object
{
    TAVIX_MANAGED_CLASS(Object16, System::Object)
};
class Object32 : public System::Object
{
    TAVIX_MANAGED_CLASS(Object32, System::Object)
    int64_t a, b;
};
class Object48 : public System::Object
{
    TAVIX_MANAGED_CLASS(Object48, System::Object)
    int64_t a, b, c, d;
};
class Object64 : public System::Object
{
    TAVIX_MANAGED_CLASS(Object64, System::Object)
    int64_t a, b, c, d, e, f;
};
static_assert(sizeof(Object16) == 16 && sizeof(Object32) == 32 && sizeof(Object48) == 48 &&
              sizeof(Object64) == 64);

class Shape : public System::Object
{
    TAVIX_MANAGED_CLASS(Shape, System::Object)
    virtual int32_t Corners(int32_t scale) { return scale; }
    static int32_t Add(int32_t a, int32_t b);
    static void Touch(int32_t a);
};
class Square : public Shape
{
    TAVIX_MANAGED_CLASS(Square, Shape)
    int32_t Corners(int32_t scale) override { return 4 * scale; }
};

[[gnu::noinline]] int32_t Shape::Add(int32_t a, int32_t b)
{
    return a + b;
}

int32_t s_Touched = 0;
[[gnu::noinline]] void Shape::Touch(int32_t a)
{
    s_Touched += a;
}

// The same shape of class in plain C++.
struct PlainShape
{
    virtual ~PlainShape() = default;
    virtual int32_t Corners(int32_t scale) { return scale; }
};
struct PlainSquare : PlainShape
{
    int32_t Corners(int32_t scale) override { return 4 * scale; }
};
}  // namespace ScriptingBenchmarks

using namespace ScriptingBenchmarks;

TAVIX_MANAGED_CLASS_METADATA(Object16, "Benchmarks", "Benchmarks", "Object16")
{
}
TAVIX_MANAGED_CLASS_METADATA(Object32, "Benchmarks", "Benchmarks", "Object32")
{
}
TAVIX_MANAGED_CLASS_METADATA(Object48, "Benchmarks", "Benchmarks", "Object48")
{
}
TAVIX_MANAGED_CLASS_METADATA(Object64, "Benchmarks", "Benchmarks", "Object64")
{
}
TAVIX_MANAGED_CLASS_METADATA(Shape, "Benchmarks", "Benchmarks", "Shape")
{
    b.Method("Corners", &Shape::Corners);
    b.Method("Add", &Shape::Add);
    b.Method("Touch", &Shape::Touch);
}
TAVIX_MANAGED_CLASS_METADATA(Square, "Benchmarks", "Benchmarks", "Square")
{
    b.Method("Corners", &Square::Corners);
}

namespace
{
template <typename T>
void BM_ManagedAllocation(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(New<T>());
    state.SetLabel(std::to_string(sizeof(T)) + " bytes");
}
BENCHMARK(BM_ManagedAllocation<Object16>);
BENCHMARK(BM_ManagedAllocation<Object32>);
BENCHMARK(BM_ManagedAllocation<Object48>);
BENCHMARK(BM_ManagedAllocation<Object64>);

void BM_MallocFree(benchmark::State& state)
{
    size_t size = static_cast<size_t>(state.range(0));
    for (auto _ : state)
    {
        void* p = std::malloc(size);
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
    state.SetLabel(std::to_string(size) + " bytes");
}
BENCHMARK(BM_MallocFree)->Arg(16)->Arg(32)->Arg(48)->Arg(64);

void BM_InvokeThroughRuntime(benchmark::State& state)
{
    ScriptingMethodPtr add =
        ScriptingClassFindMethod(Shape::GetScriptingClassStatic(), "Add", 2, 0);
    ScriptingArguments arguments;
    arguments.AddInt(40);
    arguments.AddInt(2);
    ScriptingExceptionPtr exception;
    for (auto _ : state)
        benchmark::DoNotOptimize(ScriptingMethodInvoke(add, nullptr, arguments, &exception, false));
    state.SetLabel("int Add(int, int), result boxed");
}
BENCHMARK(BM_InvokeThroughRuntime);

void BM_InvokeThroughRuntimeNoResult(benchmark::State& state)
{
    ScriptingMethodPtr touch =
        ScriptingClassFindMethod(Shape::GetScriptingClassStatic(), "Touch", 1, 0);
    ScriptingArguments arguments;
    arguments.AddInt(1);
    ScriptingExceptionPtr exception;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ScriptingMethodInvoke(touch, nullptr, arguments, &exception, false));
    state.SetLabel("void Touch(int)");
}
BENCHMARK(BM_InvokeThroughRuntimeNoResult);

void BM_DirectCall(benchmark::State& state)
{
    int32_t a = 40;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(Shape::Add(a, 2));
    }
    state.SetLabel("int Add(int, int), not inlined");
}
BENCHMARK(BM_DirectCall);

void BM_ManagedVirtualCall(benchmark::State& state)
{
    Shape* shape = New<Square>();
    int32_t sum = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(shape);  // the compiler cannot know the class
        sum += shape->Corners(sum & 7);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ManagedVirtualCall);

void BM_CppVirtualCall(benchmark::State& state)
{
    PlainShape* shape = new PlainSquare();
    int32_t sum = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(shape);
        sum += shape->Corners(sum & 7);
    }
    benchmark::DoNotOptimize(sum);
    delete shape;
}
BENCHMARK(BM_CppVirtualCall);
}  // namespace
