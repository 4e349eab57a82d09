// What engine initialisation does for classes, with the script runtime that the
// handlers' download reports call into.
#include <gtest/gtest.h>

#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Testing/TestClassSetup.h"

namespace
{
class CloudTestEnvironment : public ::testing::Environment
{
    void SetUp() override
    {
        ScriptRuntimeInitialize("Cloud Tests");
        InitializeClassesForTests();
    }

    void TearDown() override
    {
        CleanupClassesForTests();
        ScriptRuntimeCleanup();
    }
};

[[maybe_unused]] ::testing::Environment* const s_CloudTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new CloudTestEnvironment);
}  // namespace
