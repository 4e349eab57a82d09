// For test processes of the front end: every engine class registered, so that
// tests can make managers and engine objects (cameras drawing into display
// surfaces among them), and the headless display kept for the whole run as the
// player keeps it: the window tests end SDL's display with their windows, and
// Mesa would then unload its driver, whose buffers the leak checker of
// sanitizer builds would report.
#include <gtest/gtest.h>

#include "Platform/GLContext/EAGLContext.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Testing/TestClassSetup.h"

namespace
{
class EngineClassesEnvironment : public ::testing::Environment
{
    void SetUp() override
    {
        InitializeClassesForTests();
        EAGLHeadlessDisplayAvailable(nullptr);
    }
    void TearDown() override { CleanupClassesForTests(); }
};

[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new EngineClassesEnvironment);
}  // namespace
