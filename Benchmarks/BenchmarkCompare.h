#pragma once
// Pairs of benchmarks compared in one run: the engine's code and the baseline
// it stands beside. After the run, the benchmark main prints each pair's ratio
// (engine / baseline: above 1 the engine is slower), on wall-clock and CPU time
// per iteration, and on the named counters (latency percentiles) when given.
// Both benchmarks of a pair must do the same work per iteration.

#include <initializer_list>
#include <string>
#include <vector>

struct BenchmarkComparison
{
    std::string engine;
    std::string baseline;
    std::vector<std::string> counters;
};

std::vector<BenchmarkComparison>& BenchmarkComparisons();

// Run names as the console shows them, e.g. "BM_Temp_StackAllocator/threads:8".
inline int BenchmarkCompare(const char* engine, const char* baseline,
                            std::initializer_list<const char*> counters = {})
{
    BenchmarkComparisons().push_back(BenchmarkComparison{
        engine, baseline, std::vector<std::string>(counters.begin(), counters.end())});
    return 0;
}

#define TAVIX_BENCHMARK_CONCAT_INNER(a, b) a##b
#define TAVIX_BENCHMARK_CONCAT(a, b) TAVIX_BENCHMARK_CONCAT_INNER(a, b)
// At namespace scope: TAVIX_BENCHMARK_COMPARE("BM_Ours", "BM_Glibc");
#define TAVIX_BENCHMARK_COMPARE(...)                                                               \
    [[maybe_unused]] static const int TAVIX_BENCHMARK_CONCAT(s_BenchmarkComparison, __LINE__) =    \
        BenchmarkCompare(__VA_ARGS__)
