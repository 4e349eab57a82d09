/*
 * Checks how a target frame rate becomes a number of 60 Hz refreshes per frame, and that a display
 * link ticks only while unpaused.
 */
#include <gtest/gtest.h>

#include "Classes/FrontEnd/DisplayLink.h"
#include "Platform/Host/HostRunLoop.h"

namespace
{
TEST(DisplayLink, FrameIntervalWhenTheLinkIsMade)
{
    // The quotient is rounded down but is at least 1: 60 / 25 gives 2, 60 / 100 gives 1. Rates of
    // 0 or below give 2 here.
    const int cases[][2] = {{-1, 2}, {0, 2},  {60, 1}, {100, 1}, {45, 1},
                            {30, 2}, {25, 2}, {20, 3}, {7, 8},   {1, 60}};
    for (const auto& c : cases)
        EXPECT_EQ(FrameIntervalForTargetFrameRate(c[0]), c[1]) << c[0];
}

TEST(DisplayLink, FrameIntervalWhenScriptsChangeTheTarget)
{
    const int cases[][2] = {{0, 1}, {-1, 1}, {30, 2}, {120, 1}, {60, 1}, {45, 1}, {1, 60}};
    for (const auto& c : cases)
        EXPECT_EQ(FrameIntervalForFramerateChange(c[0]), c[1]) << c[0];
}

TEST(DisplayLink, APausedLinkDoesNotTick)
{
    // Virtual time makes the elapsed seconds exact.
    HostSetClock(HostClockKind::kVirtual);
    DisplayLink link(2);
    link.SetPaused(true);
    EXPECT_FALSE(link.WaitForTick());
    link.SetPaused(false);
    EXPECT_TRUE(link.WaitForTick());
    EXPECT_EQ(link.Ticks(), 1);
    EXPECT_DOUBLE_EQ(HostClockSeconds(), 2 / 60.0);
    HostSetClock(HostClockKind::kReal);
}
}  // namespace
