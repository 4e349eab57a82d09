#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/ObjectModel/DownloadEstimate.h"

namespace
{
TEST(DownloadEstimate, FollowsTheRateSoFar)
{
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        uint64_t received;
        uint64_t expected;
        double start;
        double now;
        double secondsLeft;
    };
    const Case cases[] = {
        {500, 1000, 10.0, 12.0, 2.0},   // half of it in 2 s
        {500, 1000, 10.0, 10.05, 0.1},  // under 0.1 s counts as 0.1 s
        {500, 1000, 10.0, 9.0, 0.1},    // a clock behind the start as well
        {1500, 1000, 0.0, 1.0, 0.0},    // more than expected
        {1000, 1000, 0.0, 1.0, 0.0},    // done
        {0, 0, 0.0, 1.0, 0.0},          // nothing to fetch: 0, never not-a-number
        {0, 1000, 0.0, 1.0, infinity},  // nothing arrived yet
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.received << " of " << c.expected << " at " << c.now);
        const double left = EstimateDownloadTimeLeft(c.received, c.expected, c.start, c.now);
        EXPECT_FALSE(std::isnan(left));
        EXPECT_DOUBLE_EQ(left, c.secondsLeft);
    }
}
}  // namespace
