/*
 * Compares the host's processor counts with the affinity mask that the kernel reports for the
 * calling thread.
 */
#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "Platform/Host/HostProcessor.h"

namespace
{
// The processors of the calling thread's mask, in order.
std::vector<int> AffinityProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> processors;
    // A failed call gives an empty list, which the tests notice: one expects a count above zero,
    // the other a list that is not empty.
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return processors;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set))
            processors.push_back(cpu);
    return processors;
}
}  // namespace

TEST(HostProcessor, ProcessorCountIsTheAffinitysAndStaysCached)
{
    int count = GetProcessorCount();
    EXPECT_GT(count, 0);
    EXPECT_EQ(count, static_cast<int>(AffinityProcessors().size()));
    EXPECT_LE(count, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
    EXPECT_EQ(GetProcessorCount(), count);
}

TEST(HostProcessor, ARestrictedMaskCountsOnlyItsProcessors)
{
    const std::vector<int> processors = AffinityProcessors();
    ASSERT_FALSE(processors.empty());
    // A thread of its own narrows its mask, so the test's own threads keep theirs.
    for (size_t keep : {size_t(1), size_t(2)})
    {
        // A machine with a single usable processor cannot try the mask of two.
        if (keep > processors.size())
            continue;
        // Stays -1 when the mask cannot be set, so the comparison fails instead of passing
        // unmeasured.
        int counted = -1;
        std::thread(
            [&]
            {
                cpu_set_t set;
                CPU_ZERO(&set);
                for (size_t i = 0; i < keep; ++i)
                    CPU_SET(processors[i], &set);
                // Process id 0 means the calling thread. The count is then taken afresh, since
                // GetProcessorCount keeps its first answer.
                if (sched_setaffinity(0, sizeof(set), &set) == 0)
                    counted = CountUsableProcessors();
            })
            .join();
        EXPECT_EQ(counted, static_cast<int>(keep));
    }
}
