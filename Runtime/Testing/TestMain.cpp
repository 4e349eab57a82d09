// The main of every test executable: the environment the tests rely on is set,
// the runtime is initialised around the run, and the log is captured for each
// test.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>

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
    // The software rasteriser draws on the thread that flushes, with no
    // threads of its own: llvmpipe's threads may still be signalling a fence
    // that a wait (a finish, a read-back, a full frame queue) has found
    // signalled and freed, a heap corruption that crashes now and then.
    setenv("LP_NUM_THREADS", "0", 0);
}

// The device folders (preferences, library, documents, caches) of one test
// process and the processes it starts, so that tests running side by side never
// share a preferences file or a store, and none writes into the user's own
// folders. Answers the folder to remove at the end, or "" in a started process.
std::string SetTestFolders()
{
    if (std::getenv("TAVIX_TEST_FOLDERS") != nullptr)
        return std::string();
    std::string pattern = (std::filesystem::temp_directory_path() / "tavix-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        return std::string();
    setenv("TAVIX_TEST_FOLDERS", pattern.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (pattern + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (pattern + "/cache").c_str(), 1);
    // The sound library's runtime folder: without one it makes a new folder in /tmp
    // for every process that opens the audio device, and never removes it.
    const std::string runtime = pattern + "/run";
    if (mkdir(runtime.c_str(), 0700) == 0)
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    return pattern;
}
}  // namespace

int main(int argc, char** argv)
{
    SetTestEnvironment();
    const std::string folders = SetTestFolders();
    ::testing::InitGoogleMock(&argc, argv);
    RuntimeInitialize();
    ::testing::UnitTest::GetInstance()->listeners().Append(TestLog::CreateListener());
    int result = RUN_ALL_TESTS();
    RuntimeCleanup();
    if (!folders.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(folders, ignored);
    }
    return result;
}
