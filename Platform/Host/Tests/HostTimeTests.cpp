#include <gtest/gtest.h>

#include <time.h>

#include "Platform/Host/HostTime.h"

TEST(HostTime, TicksAreMonotonicNanoseconds)
{
    HostTimebase timebase = HostGetTimebase();
    EXPECT_EQ(timebase.numerator, 1u);
    EXPECT_EQ(timebase.denominator, 1u);
    uint64_t before = HostGetTicks();
    timespec pause = {0, 2000000};
    nanosleep(&pause, nullptr);
    uint64_t after = HostGetTicks();
    EXPECT_GE(after - before, 2000000u);
}

TEST(HostTime, TimeSinceStartupCountsFromTheFirstCall)
{
    // The clock starts at the first call, not at boot: the first reading is close to zero
    // (the bound leaves room for a descheduled thread on a busy machine).
    double first = GetTimeSinceStartup();
    EXPECT_LT(first, 0.5);
    timespec pause = {0, 2000000};
    nanosleep(&pause, nullptr);
    double second = GetTimeSinceStartup();
    EXPECT_GE(second - first, 0.002);
}
