// The runtime runs for the whole test executable: started by the runtime
// initialisation that the test main runs, stopped by its cleanup as the player
// stops it. The engine's internal calls are registered first, as the player
// does it.

#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/ScriptingAPI/InternalCalls.h"
#include "Runtime/ScriptingAPI/ScriptRuntimeStartup.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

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
