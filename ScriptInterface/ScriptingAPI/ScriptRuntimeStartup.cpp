#include "Runtime/ScriptingAPI/ScriptRuntimeStartup.h"

#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/ScriptingAPI/AsyncOperation.h"
#include "Runtime/ScriptingAPI/InternalCalls.h"
#include "Runtime/ScriptingAPI/RectTransform.h"
#include "Runtime/ScriptingAPI/SendMouseEvents.h"
#include "Runtime/ScriptingAPI/SerializedEvent.h"
#include "Runtime/Utilities/Logging.h"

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
    SetLogPreprocessCallback(nullptr);
    TavixEngine::InstallReapplyDrivenPropertiesHandler(false);
    InstallSendMouseEventsHook(false);
    TavixEngine::ReleaseAsyncOperationHandles();
    ScriptRuntimeCleanup();
}
