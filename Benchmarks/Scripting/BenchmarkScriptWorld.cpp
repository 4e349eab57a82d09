/*
 * Brings up the engine's classes, message handler and script manager for the benchmarks, and adds
 * the two frame managers for the scope of one object. BuildScriptWorld does its work on the first
 * call only, while BenchmarkFrameManagers calls it first and then makes, awakens and publishes its
 * own pair of managers. The script manager is left in the context when a benchmark ends, but the
 * frame managers go with the object that made them.
 */
#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"

#include <cstdarg>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectTypes/ObjectDefines.h"

namespace
{
int Quiet(ConsoleKind, const char*, va_list)
{
    return 0;
}
}  // namespace

void BuildScriptWorld(const char* scriptAssembly)
{
    // The first call fixes the script assembly: a later call with another name returns at once and
    // changes nothing.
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

BenchmarkFrameManagers::BenchmarkFrameManagers()
{
    BuildScriptWorld();
    time = CreateObjectFromClassID(ClassID(TimeManager), 0, kMemBaseObject, kCreateObjectDefault);
    calls = CreateObjectFromClassID(ClassID(DelayedCallManager), 0, kMemBaseObject,
                                    kCreateObjectDefault);
    // Both are reset and awakened before either is put in its context slot.
    for (Object* manager : {time, calls})
    {
        manager->Reset();
        manager->OnAfterLoad(kDefaultAwakeFromLoad);
    }
    SetManagerInContext(kTimeManagerSlot, time);
    SetManagerInContext(kDelayedCallManagerSlot, calls);
}

BenchmarkFrameManagers::~BenchmarkFrameManagers()
{
    // Pending calls are dropped while both managers still exist.
    GetDelayedCallManager().ClearAll();
    DestroySingleObject(calls);
    DestroySingleObject(time);
}
