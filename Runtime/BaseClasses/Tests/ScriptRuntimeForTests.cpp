// The script runtime runs for the whole test executable: the script manager
// that loading the global managers creates from code looks its classes up in it.

#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
InitCleanupRegistration s_ScriptRuntime([](void*)
                                        { ScriptRuntimeInitialize("Object Model Tests"); },
                                        [](void*) { ScriptRuntimeCleanup(); }, 10);
}  // namespace
