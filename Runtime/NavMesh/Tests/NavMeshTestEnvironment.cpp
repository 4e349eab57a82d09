// The process of the navigation scene tests: every class registered and
// initialised as the player does it.

#include <gtest/gtest.h>

#include "Runtime/Testing/TestClassSetup.h"

namespace
{
class NavMeshTestEnvironment : public ::testing::Environment
{
    void SetUp() override { InitializeClassesForTests(); }
    void TearDown() override { CleanupClassesForTests(); }
};

[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new NavMeshTestEnvironment);
}  // namespace
