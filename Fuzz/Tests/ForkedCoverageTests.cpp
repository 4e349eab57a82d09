// A forked child's counters reach the parent: what the child counted is kept,
// what the parent counted more stays, and a child that ends without handing
// anything back (killed, crashed) adds nothing, not even an earlier child's.

#include <gtest/gtest.h>

#include <cstdint>

#include <sys/wait.h>
#include <unistd.h>

#include "Fuzz/ForkedCoverage.h"

namespace
{
uint8_t s_Counters[64];

// Runs the body in a child that hands its counters back unless told not to.
void InChild(const ForkedCoverage& coverage, bool handBack, void (*body)())
{
    coverage.BeforeFork();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        body();
        if (handBack)
            coverage.HandBack();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    coverage.Merge();
}

TEST(ForkedCoverage, TheChildsCountsReachTheParent)
{
    const ForkedCoverage coverage(s_Counters, sizeof s_Counters);
    ASSERT_EQ(coverage.GetSize(), sizeof s_Counters);
    for (uint8_t& counter : s_Counters)
        counter = 0;
    s_Counters[3] = 9;
    s_Counters[20] = 5;
    InChild(coverage, true,
            []
            {
                s_Counters[3] += 2;
                s_Counters[10] = 1;
                s_Counters[20] = 0;
            });
    for (size_t i = 0; i < sizeof s_Counters; ++i)
    {
        const uint8_t expected = i == 3 ? 11 : i == 10 ? 1 : i == 20 ? 5 : 0;
        EXPECT_EQ(s_Counters[i], expected) << i;
    }

    // The fuzzer clears its counters before each input.
    for (uint8_t& counter : s_Counters)
        counter = 0;
    InChild(coverage, false, [] { s_Counters[40] = 3; });
    for (size_t i = 0; i < sizeof s_Counters; ++i)
        EXPECT_EQ(s_Counters[i], 0) << i;
}
}  // namespace
