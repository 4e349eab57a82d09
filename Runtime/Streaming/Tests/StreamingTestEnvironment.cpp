// What engine initialisation does for classes, and a script manager whose
// assemblies are the test images "Assembly-Init" and "Assembly-Other".
#include <gtest/gtest.h>

#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Testing/TestClassSetup.h"

namespace
{
class StreamingTestEnvironment : public ::testing::Environment
{
    // The order matters: the script runtime and the classes must be ready before a MonoManager can
    // be created by class ID, and the names must be set before LoadAssemblies. Assembly-Init comes
    // first, which the startup tests rely on when both assemblies hold the same class.
    void SetUp() override
    {
        ScriptRuntimeInitialize("Test Domain");
        InitializeClassesForTests();

        m_Scripts = static_cast<MonoManager*>(
            CreateObjectFromClassID(ClassID(MonoManager), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(kMonoManagerSlot, m_Scripts);
        m_Scripts->GetAssemblyNames() = {"Assembly-Init", "Assembly-Other"};
        m_Scripts->LoadAssemblies();
    }

    // Undoes SetUp in reverse order.
    void TearDown() override
    {
        DestroySingleObject(m_Scripts);
        CleanupClassesForTests();
        ScriptRuntimeCleanup();
    }

    MonoManager* m_Scripts = nullptr;
};

// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment and deletes it.
[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new StreamingTestEnvironment);
}  // namespace
