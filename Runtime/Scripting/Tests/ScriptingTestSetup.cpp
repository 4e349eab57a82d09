// The runtime runs for the whole test executable: started by the runtime
// initialisation that the test main runs, stopped by its cleanup. The engine's
// internal calls are registered first, as the player does it.

#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/ScriptingAPI/InternalCalls.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
InitCleanupRegistration s_ScriptRuntime(
    [](void*)
    {
        RegisterAllInternalCalls();
        ScriptRuntimeInitialize("Test Domain");
    },
    [](void*) { ScriptRuntimeCleanup(); }, 10);
}  // namespace
