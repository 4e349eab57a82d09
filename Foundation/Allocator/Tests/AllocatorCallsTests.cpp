#include <gtest/gtest.h>

#include "Foundation/Allocator/AllocatorCalls.h"

// Linked without the utilities' logging, the allocator's error reports would
// print bare lines outside the log and no thread would count as the main one
// (the main thread would start without its temporary stack).
TEST(AllocatorCalls, TheUtilitiesFillEveryCallAtStartUp)
{
    EXPECT_STREQ(g_AllocatorCalls.Installer(), "TavixUtilities");
    const AllocatorCalls& calls = g_AllocatorCalls.Get();
    EXPECT_NE(calls.logError, nullptr);
    EXPECT_NE(calls.logGravestError, nullptr);
    EXPECT_NE(calls.printConsoleVa, nullptr);
    EXPECT_NE(calls.currentThreadIsMainThread, nullptr);
}
