#include <gtest/gtest.h>

#include "Foundation/Utilities/Assert.h"

TEST(Assert, AFalseConditionAbortsNamingItselfWhenAssertionsAreCompiledIn)
{
    if (!TAVIX_ASSERTIONS_ENABLED)
        GTEST_SKIP() << "assertions are compiled out of this build";
    int value = 2;
    TAVIX_ASSERT(value == 2);
    EXPECT_DEATH(TAVIX_ASSERT(value == 3),
                 "Assertion failed: value == 3 \\(.*AssertTests.cpp:[0-9]+\\)");
}

TEST(Assert, TheConditionRunsOnlyWhenAssertionsAreCompiledIn)
{
    int evaluations = 0;
    TAVIX_ASSERT(++evaluations == 1);
    EXPECT_EQ(evaluations, TAVIX_ASSERTIONS_ENABLED ? 1 : 0);
}
