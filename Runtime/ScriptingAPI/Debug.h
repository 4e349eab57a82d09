#pragma once
// TavixEngine.Debug: scripts' messages into the engine's log, with a severity
// and an optional context object.

#include <cstdint>

#include "Runtime/ScriptingAPI/Object.h"

namespace TavixEngine
{
class Debug : public System::Object
{
    TAVIX_MANAGED_CLASS(Debug, System::Object)

    // Severity 0: the message's text, "Null" for null.
    static void Log(System::Object* message);
    static void Log(System::Object* message, TavixEngine::Object* context);

    // Severity 0 log, 1 warning, 2 error; context may be null.
    static void Internal_Log(int32_t severity, System::String* text, TavixEngine::Object* context);
};

namespace DebugInternalCalls
{
void Debug_Internal_Log(int32_t severity, System::String* text, TavixEngine::Object* context);
}  // namespace DebugInternalCalls
}  // namespace TavixEngine
