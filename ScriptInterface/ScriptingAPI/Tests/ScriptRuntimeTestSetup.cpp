// The runtime runs for the whole test executable, started and stopped as the
// player does it.

#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "ScriptInterface/ScriptingAPI/ScriptRuntimeStartup.h"

namespace
{
const char* const kArguments[] = {""};
InitCleanupRegistration
    s_ScriptRuntime([](void*)
                    { InitializeScriptRuntime("Data/Managed", "Data/Managed", 1, kArguments); },
                    [](void*) { CleanupScriptRuntime(); }, 10);
}  // namespace
