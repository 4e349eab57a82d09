// The main of every benchmark executable: the runtime is initialised around the
// run, and the ratios of the registered comparisons are printed after it. A run
// that fails in any repetition gets no ratio and fails the executable.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "Benchmarks/BenchmarkCompare.h"
#include "Runtime/GameCode/RuntimeInitialize.h"

std::vector<BenchmarkComparison>& BenchmarkComparisons()
{
    static std::vector<BenchmarkComparison> comparisons;
    return comparisons;
}

namespace
{
// The console report, keeping each run's figures (the median when repeated).
class ComparingReporter : public benchmark::ConsoleReporter
{
public:
    ComparingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            if (run.error_occurred)
            {
                m_Failed.insert(run.run_name.str());
                continue;
            }
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median)
                m_Runs[run.run_name.str()] = run;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        bool header = false;
        for (const BenchmarkComparison& c : BenchmarkComparisons())
        {
            auto engine = m_Runs.find(c.engine);
            auto baseline = m_Runs.find(c.baseline);
            // A median of the repetitions that worked would hide the ones that failed.
            if (engine == m_Runs.end() || baseline == m_Runs.end() ||
                m_Failed.count(c.engine) != 0 || m_Failed.count(c.baseline) != 0)
                continue;
            if (!header)
            {
                std::printf(
                    "\nRatios of this run (engine / baseline; above 1 the engine is slower)\n");
                header = true;
            }
            std::printf("%-48s / %-40s time %6.2f  cpu %6.2f", c.engine.c_str(), c.baseline.c_str(),
                        Seconds(engine->second, true) / Seconds(baseline->second, true),
                        Seconds(engine->second, false) / Seconds(baseline->second, false));
            for (const std::string& name : c.counters)
            {
                auto e = engine->second.counters.find(name);
                auto b = baseline->second.counters.find(name);
                if (e != engine->second.counters.end() && b != baseline->second.counters.end())
                    std::printf("  %s %6.2f", name.c_str(), e->second.value / b->second.value);
            }
            std::printf("\n");
        }
        for (const std::string& name : m_Failed)
            std::printf("FAILED: %s\n", name.c_str());
        std::fflush(stdout);
    }

    bool AnyFailed() const { return !m_Failed.empty(); }

private:
    static double Seconds(const Run& run, bool real)
    {
        double time = real ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
        return time * benchmark::GetTimeUnitMultiplier(run.time_unit);
    }

    std::map<std::string, Run> m_Runs;
    std::set<std::string> m_Failed;  // runs with an error in any repetition
};
}  // namespace

int main(int argc, char** argv)
{
    RuntimeInitialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ComparingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    RuntimeCleanup();
    return reporter.AnyFailed() ? 1 : 0;
}
