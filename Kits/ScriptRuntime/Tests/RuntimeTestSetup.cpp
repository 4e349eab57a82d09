// The runtime runs for the whole test executable: started by the runtime
// initialisation that the test main runs, stopped by its cleanup.

#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"

namespace
{
InitCleanupRegistration s_ScriptRuntime([](void*) { ScriptRuntimeInitialize("Test Domain"); },
                                        [](void*) { ScriptRuntimeCleanup(); }, 10);
}  // namespace
