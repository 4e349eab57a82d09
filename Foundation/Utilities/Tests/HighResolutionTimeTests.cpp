/*
 * Checks the conversion of ticks to nanoseconds through a fake timebase, whose ratio comes from
 * globals and whose calls are counted. The installed query is global state, so each test puts the
 * platform's own back with a null pointer.
 */
#include <gtest/gtest.h>

#include "Foundation/Utilities/HighResolutionTime.h"

namespace
{
int g_Queries = 0;
uint32_t g_Numerator = 1;
uint32_t g_Denominator = 1;

void FakeTimebase(uint32_t* numerator, uint32_t* denominator)
{
    ++g_Queries;
    *numerator = g_Numerator;
    *denominator = g_Denominator;
}

struct Case
{
    uint32_t numerator;
    uint32_t denominator;
    uint64_t ticks;
    uint64_t nanoseconds;
};

TEST(HighResolutionTime, TicksToNanoseconds)
{
    const Case cases[] = {
        {125, 3, 0, 0},  {125, 3, 24000000, 1000000000},  // a 24 MHz counter
        {125, 3, 1, 41},                                  // multiplication first, then the division
        {1, 1, 0, 0},    {1, 1, 123456789012345ULL, 123456789012345ULL},
    };
    // The ratio is set before the query is installed, because a ratio already read is kept. One
    // tick at 125/3 gives 125 / 3 = 41; dividing first would give 0.
    for (const Case& c : cases)
    {
        g_Numerator = c.numerator;
        g_Denominator = c.denominator;
        SetTimebaseQuery(&FakeTimebase);
        EXPECT_EQ(TicksToNanoseconds(c.ticks), c.nanoseconds)
            << c.ticks << " at " << c.numerator << "/" << c.denominator;
    }
    SetTimebaseQuery(nullptr);
}

TEST(HighResolutionTime, TimebaseIsReadOnce)
{
    g_Numerator = 125;
    g_Denominator = 3;
    g_Queries = 0;
    SetTimebaseQuery(&FakeTimebase);
    TicksToNanoseconds(10);
    g_Numerator = 1;  // a later change of the platform's answer is not seen
    // 24 * 125 / 3 is 1000; rereading the ratio as 1/1 would give 24.
    EXPECT_EQ(TicksToNanoseconds(24), 1000u);
    EXPECT_EQ(g_Queries, 1);
    SetTimebaseQuery(nullptr);
    EXPECT_EQ(TicksToNanoseconds(77), 77u);  // the platform's 1/1
}
}  // namespace
