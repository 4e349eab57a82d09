/*
 * Checks that the runtime is already up and can make a managed string.
 */
#include <gtest/gtest.h>

#include "Platform/ClassLibrary/SystemString.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"

TEST(ScriptRuntimeSmoke, Starts)
{
    EXPECT_TRUE(ScriptRuntimeIsInitialized());
    System::String* s = System::String::New("hello");
    EXPECT_EQ(s->get_Length(), 5);
}
