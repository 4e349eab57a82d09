/*
 * Brings up the script runtime with the engine hooks that depend on it, and takes them down again.
 * The internal calls are registered before the runtime starts, and the hooks are installed after
 * it.
 */
#include "ScriptInterface/ScriptingAPI/ScriptRuntimeStartup.h"

#include "Foundation/Utilities/Logging.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "ScriptInterface/ScriptingAPI/AsyncOperation.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/SendMouseEvents.h"
#include "ScriptInterface/ScriptingAPI/SerializedEvent.h"

bool InitializeScriptRuntime(const char* dataFolder, const char* configFolder, int argumentCount,
                             const char* const* arguments)
{
    (void)dataFolder;
    (void)configFolder;
    (void)argumentCount;
    (void)arguments;
    RegisterAllInternalCalls();
    ScriptRuntimeInitialize(kScriptRootDomainName);
    TavixEngine::InstallReapplyDrivenPropertiesHandler(true);
    InstallSendMouseEventsHook(true);
    TavixEngine::Events::RegisterStoredCallFormerNames();
    return true;
}

void CleanupScriptRuntime()
{
    // Cleared first, so messages logged during the rest of the shutdown no longer reach the
    // callback.
    SetLogPreprocessCallback(nullptr);
    TavixEngine::InstallReapplyDrivenPropertiesHandler(false);
    InstallSendMouseEventsHook(false);
    // Released before ScriptRuntimeCleanup, while the runtime that the handles belong to still
    // exists.
    TavixEngine::ReleaseAsyncOperationHandles();
    ScriptRuntimeCleanup();
}
