// The script runtime beside what it stands in for, in one run:
// - managed allocation of 16 to 64-byte objects beside glibc malloc and free
//   (the collector's cost is spread over the allocations that trigger it; each
//   benchmark collects its garbage when it ends);
// - the engine's direct invoke of a virtual method with 0 to 3 arguments beside
//   a C++ virtual call of the same method;
// - a method invoked through the scripting wrappers (arguments block, result
//   boxed) beside a direct C++ call;
// - a managed virtual call from managed code beside a plain C++ virtual call
//   (they should cost the same: both are C++ virtual calls).

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Benchmarks/BenchmarkCompare.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Kits/ClassLibrary/SystemObject.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArguments.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace
{
// The benchmarks below create managed objects and look methods up by name, so they need the
// runtime that the first callback starts. The second callback shuts it down again.
InitCleanupRegistration s_ScriptRuntime([](void*) { ScriptRuntimeInitialize("Benchmark Domain"); },
                                        [](void*) { ScriptRuntimeCleanup(); }, 10);
}  // namespace

namespace ScriptingBenchmarks
{
// Declares no fields, so its 16 bytes are what every managed object here costs before its own
// data.
class Object16 : public System::Object
{
    TAVIX_MANAGED_CLASS(Object16, System::Object)
};
// Two int64_t fields on top of the 16-byte base: 16 + 2 * 8 = 32. The next two classes add four
// and six fields in the same way.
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
// Each managed size is paired with a malloc of the same number of bytes further down. If the
// object base or a field list changes, the build stops here instead of comparing unequal sizes.
static_assert(sizeof(Object16) == 16 && sizeof(Object32) == 32 && sizeof(Object48) == 48 &&
              sizeof(Object64) == 64);

// One list serves both the declaration inside the class and the registration below, so the two
// cannot drift apart. The benchmarks look up all six names as strings, so a renamed method must
// change here and in those lookups.
#define SHAPE_MEMBERS(X) X(Methods, Corners, Tick, Mix, Mix3, Add, Touch)

// The class on which the benchmarks look methods up, while the object they call is a Square. The
// four virtual methods take 0 to 3 arguments; the two static ones serve the calls through the
// wrappers, one with a result and one without.
class Shape : public System::Object
{
    TAVIX_MANAGED_CLASS(Shape, System::Object)
    virtual int32_t Corners(int32_t scale) { return scale; }
    virtual void Tick() {}
    virtual int32_t Mix(int32_t a, int32_t b) { return a + b; }
    virtual int32_t Mix3(int32_t a, int32_t b, int32_t c) { return a + b + c; }
    static int32_t Add(int32_t a, int32_t b);
    static void Touch(int32_t a);

    TAVIX_MANAGED_MEMBERS(SHAPE_MEMBERS)
};
// The Field entry is where ticks comes from: the class body uses it in Tick but has no declaration
// of its own for it.
#define SQUARE_MEMBERS(X)                                                                          \
    X(Field, int32_t, ticks, kScriptingFieldPublic)                                                \
    X(Methods, Corners, Tick, Mix, Mix3)

// Each override gives a result that differs from the base, which shows where a call landed: Mix(1,
// 2) is 3 in Shape and -1 here, and Mix3(1, 2, 3) is 6 in Shape and 2 here.
class Square : public Shape
{
    TAVIX_MANAGED_CLASS(Square, Shape)
    int32_t Corners(int32_t scale) override { return 4 * scale; }
    void Tick() override { ++ticks; }
    int32_t Mix(int32_t a, int32_t b) override { return a - b; }
    int32_t Mix3(int32_t a, int32_t b, int32_t c) override { return a - b + c; }
    TAVIX_MANAGED_MEMBERS(SQUARE_MEMBERS)
};

// Kept out of line so that BM_DirectCall times a real call; inlined, it would shrink to one
// addition inside the loop.
[[gnu::noinline]] int32_t Shape::Add(int32_t a, int32_t b)
{
    return a + b;
}

// Gives Touch, which returns nothing, an effect outside itself, so that its body has work to do.
int32_t s_Touched = 0;
[[gnu::noinline]] void Shape::Touch(int32_t a)
{
    s_Touched += a;
}

// The same shape of class in plain C++.
struct PlainShape
{
    // BM_CppVirtualCall deletes a PlainSquare through a PlainShape pointer, which is undefined
    // behaviour without a virtual destructor.
    virtual ~PlainShape() = default;
    virtual int32_t Corners(int32_t scale) { return scale; }
};
struct PlainSquare : PlainShape
{
    int32_t Corners(int32_t scale) override { return 4 * scale; }
};

// The managed methods' shape in plain C++, for the invoke comparison.
struct PlainTicker
{
    // Needed for the same reason: BM_CppVirtualInvoke deletes the derived object through this
    // base.
    virtual ~PlainTicker() = default;
    virtual void Tick() {}
    virtual int32_t Corners(int32_t scale) { return scale; }
    virtual int32_t Mix(int32_t a, int32_t b) { return a + b; }
    virtual int32_t Mix3(int32_t a, int32_t b, int32_t c) { return a + b + c; }
};
// The bodies must stay equal to those of Square, or the invoke comparison would time different
// work as well as a different way of calling.
struct PlainSquareTicker : PlainTicker
{
    void Tick() override { ++ticks; }
    int32_t Corners(int32_t scale) override { return 4 * scale; }
    int32_t Mix(int32_t a, int32_t b) override { return a - b; }
    int32_t Mix3(int32_t a, int32_t b, int32_t c) override { return a - b + c; }
    int32_t ticks = 0;
};
}  // namespace ScriptingBenchmarks

using namespace ScriptingBenchmarks;

TAVIX_MANAGED_CLASS_REGISTRATION(Object16, "Benchmarks", "Benchmarks", "Object16",
                                 TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Object32, "Benchmarks", "Benchmarks", "Object32",
                                 TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Object48, "Benchmarks", "Benchmarks", "Object48",
                                 TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Object64, "Benchmarks", "Benchmarks", "Object64",
                                 TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Shape, "Benchmarks", "Benchmarks", "Shape", SHAPE_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(Square, "Benchmarks", "Benchmarks", "Square", SQUARE_MEMBERS);

namespace
{
// No reference to the new object is stored, so each iteration leaves garbage behind. A collection
// that an allocation sets off falls inside the timed loop and counts towards the time per object.
template <typename T>
void BM_ManagedAllocation(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(New<T>());
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(std::to_string(sizeof(T)) + " bytes");
    // The timed loop has ended, so this collection is not measured; it keeps this benchmark's
    // garbage from being charged to the next one.
    ScriptRuntimeCollect();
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
        // Lets the pointer escape. Otherwise the compiler may remove the malloc and free as a pair
        // and leave an empty loop.
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(std::to_string(size) + " bytes");
}
BENCHMARK(BM_MallocFree)->Arg(16)->Arg(32)->Arg(48)->Arg(64);
// The strings must match the names the library gives the runs: the template argument is part of
// the first, and Arg(16) adds "/16" to the second.
TAVIX_BENCHMARK_COMPARE("BM_ManagedAllocation<Object16>", "BM_MallocFree/16");
TAVIX_BENCHMARK_COMPARE("BM_ManagedAllocation<Object32>", "BM_MallocFree/32");
TAVIX_BENCHMARK_COMPARE("BM_ManagedAllocation<Object48>", "BM_MallocFree/48");
TAVIX_BENCHMARK_COMPARE("BM_ManagedAllocation<Object64>", "BM_MallocFree/64");

// The engine's direct invoke of a virtual method of the managed object, with
// state.range(0) integer arguments (the result, when there is one, unboxed).
void BM_InvokeDirect(benchmark::State& state)
{
    // The index is also the argument count, so the order matters: entry 2 must be a method with
    // two parameters. The range 0 to 3 at the registration covers exactly these four entries.
    static const char* const kMethods[] = {"Tick", "Corners", "Mix", "Mix3"};
    const int count = static_cast<int>(state.range(0));
    // The method comes from Shape but the target is a Square, so a virtual dispatch ends in the
    // override: for count 2 the values 1 and 2 give -1, not 3.
    const ScriptingMethod* method =
        ScriptingClassFindMethod(Shape::GetScriptingClassStatic(), kMethods[count], count, 0);
    // The loop keeps a raw pointer to the object, so the handle must hold it alive and in place
    // until the loop is over.
    uint32_t handle = ScriptRuntimeGCHandleNewPinned(New<Square>());
    auto* square = static_cast<Square*>(ScriptRuntimeGCHandleGetTarget(handle));
    int32_t values[3] = {1, 2, 3};
    // Arguments are passed as addresses of the values. The array fits the longest signature, Mix3;
    // a method with more parameters would need both arrays to grow.
    void* args[3] = {&values[0], &values[1], &values[2]};
    int32_t result = 0;
    System::Exception* exception = nullptr;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(square);
        ScriptRuntimeInvokeUnboxed(method, square, args, &result, &exception);
        benchmark::DoNotOptimize(result);
    }
    // Looked at once after the loop, which keeps the test out of the measured time.
    if (exception != nullptr)
        state.SkipWithError("the method threw");
    ScriptRuntimeGCHandleFree(handle);
    state.SetLabel(std::string(kMethods[count]));
}
BENCHMARK(BM_InvokeDirect)->ArgName("args")->DenseRange(0, 3);

// The same methods called as C++ virtual functions, not inlined.
template <int kCount>
void BM_CppVirtualInvoke(benchmark::State& state)
{
    // Held by its base type so that the calls go through the virtual table.
    PlainTicker* ticker = new PlainSquareTicker();
    int32_t values[3] = {1, 2, 3};
    int32_t result = 0;
    for (auto _ : state)
    {
        // Hides which class the pointer refers to; a compiler that knew it could call the override
        // directly or inline it. Hiding the values as well stops it from working out the result in
        // advance.
        benchmark::DoNotOptimize(ticker);
        benchmark::DoNotOptimize(values);
        // The choice is made at compile time, so the loop holds one call and no branch. With 1, 2
        // and 3 as values the results are 4 for one argument, -1 for two and 2 for three; Tick
        // leaves result at 0.
        if constexpr (kCount == 0)
            ticker->Tick();
        else if constexpr (kCount == 1)
            result = ticker->Corners(values[0]);
        else if constexpr (kCount == 2)
            result = ticker->Mix(values[0], values[1]);
        else
            result = ticker->Mix3(values[0], values[1], values[2]);
        benchmark::DoNotOptimize(result);
    }
    delete ticker;
}
BENCHMARK(BM_CppVirtualInvoke<0>);
BENCHMARK(BM_CppVirtualInvoke<1>);
BENCHMARK(BM_CppVirtualInvoke<2>);
BENCHMARK(BM_CppVirtualInvoke<3>);
// A script message as the engine sends it: an invocation without arguments.
void BM_EngineMessage(benchmark::State& state)
{
    uint32_t handle = ScriptRuntimeGCHandleNewPinned(New<Square>());
    // The method lookup and the setting of the object happen once, before the loop, so only the
    // invocation itself is timed.
    ScriptingInvocationNoArgs tick(
        ScriptingClassFindMethod(Shape::GetScriptingClassStatic(), "Tick", 0, 0));
    tick.object = static_cast<Square*>(ScriptRuntimeGCHandleGetTarget(handle));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(tick.object);
        benchmark::DoNotOptimize(tick.Invoke());
    }
    ScriptRuntimeGCHandleFree(handle);
}
BENCHMARK(BM_EngineMessage);
// The message calls Tick, so its counterpart is the C++ call without arguments.
TAVIX_BENCHMARK_COMPARE("BM_EngineMessage", "BM_CppVirtualInvoke<0>");
TAVIX_BENCHMARK_COMPARE("BM_InvokeDirect/args:0", "BM_CppVirtualInvoke<0>");
TAVIX_BENCHMARK_COMPARE("BM_InvokeDirect/args:1", "BM_CppVirtualInvoke<1>");
TAVIX_BENCHMARK_COMPARE("BM_InvokeDirect/args:2", "BM_CppVirtualInvoke<2>");
TAVIX_BENCHMARK_COMPARE("BM_InvokeDirect/args:3", "BM_CppVirtualInvoke<3>");

void BM_InvokeThroughRuntime(benchmark::State& state)
{
    // Add is static, hence the null object in the call below.
    ScriptingMethodPtr add =
        ScriptingClassFindMethod(Shape::GetScriptingClassStatic(), "Add", 2, 0);
    // Filled once and reused by every iteration, so building the arguments is not part of the
    // time. The call computes 40 + 2 = 42.
    ScriptingArguments arguments;
    arguments.AddInt(40);
    arguments.AddInt(2);
    ScriptingExceptionPtr exception;
    for (auto _ : state)
        benchmark::DoNotOptimize(ScriptingMethodInvoke(add, nullptr, arguments, &exception, false));
    state.SetLabel("int Add(int, int), result boxed");
}
BENCHMARK(BM_InvokeThroughRuntime);

// With no int result to box, this shows the cost of the wrappers without that step.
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
        // Makes a unknown to the compiler on each pass, so the sum of 40 and 2 has to be computed
        // by the call.
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(Shape::Add(a, 2));
    }
    state.SetLabel("int Add(int, int), not inlined");
}
BENCHMARK(BM_DirectCall);
// Both wrapper benchmarks are set against the same direct call, so their ratios can be read side
// by side.
TAVIX_BENCHMARK_COMPARE("BM_InvokeThroughRuntime", "BM_DirectCall");
TAVIX_BENCHMARK_COMPARE("BM_InvokeThroughRuntimeNoResult", "BM_DirectCall");

void BM_ManagedVirtualCall(benchmark::State& state)
{
    Shape* shape = New<Square>();
    int32_t sum = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(shape);  // the compiler cannot know the class
        // Each argument depends on the previous result, so the calls form a chain and cannot
        // overlap freely. The sum starts at 0 and 4 * (0 & 7) is 0, so it stays 0 and cannot
        // overflow however long the loop runs.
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
        // The same chain as in the managed loop, so that the two differ only in the object they
        // call.
        sum += shape->Corners(sum & 7);
    }
    benchmark::DoNotOptimize(sum);
    delete shape;
}
BENCHMARK(BM_CppVirtualCall);
TAVIX_BENCHMARK_COMPARE("BM_ManagedVirtualCall", "BM_CppVirtualCall");
}  // namespace
