// The internal calls are registered once for the whole test executable, as
// the runtime's start-up does.

#include "Runtime/ScriptingAPI/InternalCalls.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
InitCleanupRegistration s_InternalCalls([](void*) { RegisterAllInternalCalls(); }, nullptr, 5);
}  // namespace
