// The input tests' process: every engine class registered, so that managers
// can be made for a test.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Testing/TestClassSetup.h"

namespace
{
class InputTestEnvironment : public ::testing::Environment
{
    void SetUp() override { InitializeClassesForTests(); }
    void TearDown() override { CallClassCleanupsAndFreeRegistry(); }
};

[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new InputTestEnvironment);
}  // namespace
