/*
 * Checks that a seeded generator repeats its sequence and that Next keeps within its bound. Draws
 * builds a fresh generator for each call, so no state carries over from one sequence to the next.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Kits/ClassLibrary/SystemRandom.h"
#include "Kits/ClassLibrary/Tests/ThrownClass.h"

namespace
{
std::vector<int32_t> Draws(int32_t seed, int32_t maxValue, int count)
{
    auto* random = New<System::Random>(seed);
    std::vector<int32_t> draws;
    for (int i = 0; i < count; ++i)
        draws.push_back(random->Next(maxValue));
    return draws;
}

TEST(Random, OneSeedGivesOneSequenceAndOtherSeedsOthers)
{
    // The magnitude of INT32_MIN does not fit an int32_t, which makes it the edge case among these
    // seeds.
    for (int32_t seed : {0, 1, -1, 12345, INT32_MAX, INT32_MIN})
        EXPECT_EQ(Draws(seed, 1000, 50), Draws(seed, 1000, 50)) << seed;
    EXPECT_NE(Draws(1, 1000, 50), Draws(2, 1000, 50));
    // A seed and its negation start alike, as the generator takes the magnitude.
    EXPECT_EQ(Draws(7, 1000, 20), Draws(-7, 1000, 20));
}

TEST(Random, NextStaysBelowItsBoundAndReachesEveryValue)
{
    // A hundred draws per value, 5700 for 57, leave practically no chance of a gap, and the fixed
    // seed repeats the same outcome on each run.
    for (int32_t bound : {1, 2, 6, 57})
    {
        std::set<int32_t> seen;
        for (int32_t value : Draws(99, bound, bound * 100))
        {
            ASSERT_GE(value, 0);
            ASSERT_LT(value, bound);
            seen.insert(value);
        }
        EXPECT_EQ(static_cast<int32_t>(seen.size()), bound);
    }
    // No value lies below a bound of 0, yet it answers 0 and does not throw.
    EXPECT_EQ(Draws(5, 0, 3), (std::vector<int32_t>{0, 0, 0}));
}

TEST(Random, ANegativeBoundIsRefused)
{
    auto* random = New<System::Random>(3);
    EXPECT_EQ(ClassLibraryTests::ThrownClass([&] { random->Next(-1); }),
              System::ArgumentOutOfRangeException::GetScriptingClassStatic());
}
}  // namespace
