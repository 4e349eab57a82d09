// The main of every test executable: the environment the tests rely on is set,
// the runtime is initialised around the run, and the log is captured for each
// test.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "Runtime/GameCode/RuntimeInitialize.h"

namespace TestLog
{
::testing::TestEventListener* CreateListener();
}

namespace
{
// Set before any graphics context is made (also for the processes a test starts),
// so the tests pass however they are started; a value already in the environment
// is kept.
void SetTestEnvironment()
{
    // Mesa's shader cache would answer a compile from an earlier run: the shader
    // tests see every source the driver is given.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    // The software rasteriser's threads, however many cores the machine has.
    setenv("LP_NUM_THREADS", "2", 0);
}
}  // namespace

int main(int argc, char** argv)
{
    SetTestEnvironment();
    ::testing::InitGoogleMock(&argc, argv);
    RuntimeInitialize();
    ::testing::UnitTest::GetInstance()->listeners().Append(TestLog::CreateListener());
    int result = RUN_ALL_TESTS();
    RuntimeCleanup();
    return result;
}
