// The process of the 2D physics tests: classes, the message handler and the
// module started in the player's order (the module's manager exists before the
// settings' class initialiser makes the world), and the settings and time
// managers in their slots.

#include <gtest/gtest.h>

#include <utility>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ModuleRegistration.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Testing/TestClassSetup.h"

namespace
{
class Physics2DTestEnvironment : public ::testing::Environment
{
    void SetUp() override
    {
        RegisterAllClasses();
        InitializeAllClasses();
        CreateMessageHandler();
        InitManagerContext();
        InitializeEngineModules();
        CallClassInitializers();
        CallClassPostInitializers();
        ResolveMessageHandlers();
        const std::pair<int, int> managers[] = {
            {kPhysics2DSettingsSlot, ClassID(Physics2DSettings)},
            {kTimeManagerSlot, ClassID(TimeManager)}};
        for (auto [slot, classID] : managers)
        {
            Object* manager =
                CreateObjectFromClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
            manager->Reset();
            manager->OnAfterLoad(kDefaultAwakeFromLoad);
            SetManagerInContext(slot, manager);
        }
    }

    void TearDown() override
    {
        for (int slot : {int(kPhysics2DSettingsSlot), int(kTimeManagerSlot)})
            DestroySingleObject(GetManagerPtrFromContext(slot));
        CleanupClassesForTests();
        CleanupEngineModules();
    }
};

[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new Physics2DTestEnvironment);
}  // namespace
