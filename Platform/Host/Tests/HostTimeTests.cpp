#include <gtest/gtest.h>

#include <time.h>

#include <limits>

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

TEST(HostTime, AFixedWallClockReadsBackUntilReleased)
{
    HostSetWallClock(1433116800.0);  // 2015-06-01 00:00 UTC
    EXPECT_EQ(HostWallClockSeconds(), 1433116800.0);
    HostSetWallClock(std::numeric_limits<double>::quiet_NaN());
    EXPECT_GT(HostWallClockSeconds(), 1433116800.0);
}

TEST(HostTime, LocalTimesFollowTheZonesDaylightSaving)
{
    HostSetTimeZone("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case
    {
        HostLocalTime local;
        int64_t utc;
    } cases[] = {
        {{2015, 1, 10, 12, 0, 0}, 1420887600},  // winter: one hour ahead of UTC
        {{2015, 7, 1, 12, 0, 0}, 1435744800},   // summer: two hours
        {{2001, 1, 1, 1, 0, 0}, 978307200},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(HostLocalTimeToUTC(c.local), c.utc) << c.local.month;
        const HostLocalTime back = HostUTCToLocalTime(c.utc);
        EXPECT_EQ(back.year * 10000 + back.month * 100 + back.day,
                  c.local.year * 10000 + c.local.month * 100 + c.local.day);
        EXPECT_EQ(back.hour, c.local.hour);
    }
    HostSetTimeZone("UTC0");
    EXPECT_EQ(HostLocalTimeToUTC({2001, 1, 1, 0, 0, 0}), 978307200);
    HostSetTimeZone(nullptr);
}
