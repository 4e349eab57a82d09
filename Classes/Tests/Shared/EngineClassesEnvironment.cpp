// For test processes of the front end: every engine class registered, so that
// tests can make managers and engine objects (cameras drawing into display
// surfaces among them).
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Testing/TestClassSetup.h"

namespace
{
class EngineClassesEnvironment : public ::testing::Environment
{
    void SetUp() override { InitializeClassesForTests(); }
    void TearDown() override { CallClassCleanupsAndFreeRegistry(); }
};

[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new EngineClassesEnvironment);
}  // namespace
