#pragma once
// The script world of the benchmarks (and the fuzz targets that run scripts):
// the engine classes and a script manager with the assemblies
// "TavixEngine.dll" and the given script assembly, made once. The script
// runtime must be running.

class Object;

void BuildScriptWorld(const char* scriptAssembly = "Assembly-Benchmarks.dll");

// The time and delayed-call managers (which behaviours' Start needs) in the
// script world for the length of a benchmark.
struct BenchmarkFrameManagers
{
    BenchmarkFrameManagers();
    ~BenchmarkFrameManagers();
    BenchmarkFrameManagers(const BenchmarkFrameManagers&) = delete;
    BenchmarkFrameManagers& operator=(const BenchmarkFrameManagers&) = delete;

    Object* time;
    Object* calls;
};
