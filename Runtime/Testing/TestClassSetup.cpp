#include "Runtime/Testing/TestClassSetup.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"

void InitializeClassesForTests()
{
    RegisterAllClasses();
    InitializeAllClasses();
    CreateMessageHandler();
    InitManagerContext();
    CallClassInitializers();
    CallClassPostInitializers();
    ResolveMessageHandlers();
}
