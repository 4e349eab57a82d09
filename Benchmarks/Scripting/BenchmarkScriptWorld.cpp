#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"

#include <cstdarg>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Utilities/Logging.h"

namespace
{
int Quiet(ConsoleKind, const char*, va_list)
{
    return 0;
}
}  // namespace

void BuildScriptWorld(const char* scriptAssembly)
{
    static bool built = false;
    if (built)
        return;
    built = true;
    RegisterAllClasses();
    InitializeAllClasses();
    CreateMessageHandler();
    InitManagerContext();
    CallClassInitializers();
    CallClassPostInitializers();
    ResolveMessageHandlers();
    auto* manager = static_cast<MonoManager*>(
        CreateObjectFromClassID(ClassID(MonoManager), 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerInContext(kMonoManagerSlot, manager);
    manager->GetAssemblyNames() = {"TavixEngine.dll", scriptAssembly};
    // Awakened as the player does; the stand-in engine assembly lacks most
    // common classes, whose reports are kept off the console.
    SetConsolePrintCallback(&Quiet);
    manager->OnAfterLoad(kDidLoadFromDisk);
    SetConsolePrintCallback(nullptr);
    SetLogPreprocessCallback(nullptr);
}
