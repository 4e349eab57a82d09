// The main of every test executable: the runtime is initialised around the run,
// and the log is captured for each test.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Runtime/GameCode/RuntimeInitialize.h"

namespace TestLog
{
::testing::TestEventListener* CreateListener();
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleMock(&argc, argv);
    RuntimeInitialize();
    ::testing::UnitTest::GetInstance()->listeners().Append(TestLog::CreateListener());
    int result = RUN_ALL_TESTS();
    RuntimeCleanup();
    return result;
}
