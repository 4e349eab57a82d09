/*
 * Builds a folder path from the test's name, the process ID and a per-process counter, creates it
 * empty and deletes it on destruction.
 */
#include "Runtime/Testing/TestTempDirectory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace
{
std::string Root()
{
    const char* root = std::getenv("TAVIX_TEST_TMP");
    if (root != nullptr && root[0] != '\0')
        return root;
    return std::filesystem::temp_directory_path().string();
}
}  // namespace

TestTempDirectory::TestTempDirectory()
{
    static std::atomic<int> s_Count{0};
    std::string name = "test";
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info())
        name = std::string(test->test_suite_name()) + "." + test->name();
    // Parameterized tests have '/' in their names: "Sizes/Atlas.Fits/0" becomes
    // "Sizes_Atlas.Fits_0" and stays one path level.
    for (char& c : name)
    {
        if (c == '/')
            c = '_';
    }
    m_Path = Root() + "/" + name + "-" + std::to_string(getpid()) + "-" +
             std::to_string(s_Count.fetch_add(1));
    std::filesystem::remove_all(m_Path);
    std::filesystem::create_directories(m_Path);
}

TestTempDirectory::~TestTempDirectory()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(m_Path, error);
}
