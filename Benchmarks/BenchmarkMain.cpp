// The main of every benchmark executable: the runtime is initialised around the run.

#include <benchmark/benchmark.h>

#include "Runtime/GameCode/RuntimeInitialize.h"

int main(int argc, char** argv)
{
    RuntimeInitialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RuntimeCleanup();
    return 0;
}
