// The runtime runs for the whole test executable: started by the runtime
// initialisation that the test main runs, stopped by its cleanup as the player
// stops it. The engine's internal calls are registered first, as the player
// does it.

#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/ScriptRuntimeStartup.h"

namespace
{
InitCleanupRegistration s_ScriptRuntime(
    [](void*)
    {
        RegisterAllInternalCalls();
        ScriptRuntimeInitialize("Test Domain");
    },
    [](void*) { CleanupScriptRuntime(); }, 10);
}  // namespace
