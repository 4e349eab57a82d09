/*
 * Carries script messages to the engine log. Both Log overloads turn their object into text and
 * call Internal_Log with severity 0; that goes through the internal call to Debug_Internal_Log,
 * which picks the log mode and writes the entry.
 */
#include "Runtime/ScriptingAPI/Debug.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/ScriptingAPI/InternalCalls.h"
#include "Runtime/Utilities/Logging.h"

namespace TavixEngine
{
namespace
{
System::String* MessageText(System::Object* message)
{
    // ToString is a call on the object, so null has to be caught first; it logs as the word Null.
    return message != nullptr ? message->ToString() : System::String::New("Null");
}
}  // namespace

void Debug::Log(System::Object* message)
{
    Internal_Log(0, MessageText(message), nullptr);
}

void Debug::Log(System::Object* message, TavixEngine::Object* context)
{
    Internal_Log(0, MessageText(message), context);
}

void Debug::Internal_Log(int32_t severity, System::String* text, TavixEngine::Object* context)
{
    InternalCall(Debug_Internal_Log)(severity, text, context);
}

namespace DebugInternalCalls
{
void Debug_Internal_Log(int32_t severity, System::String* text, TavixEngine::Object* context)
{
    // The log's mode for each severity; any other value logs as a script error.
    uint32_t mode = severity == 0   ? 0x4400u
                    : severity == 1 ? 0x4200u
                    : severity == 2 ? 0x4100u
                                    : 0x204000u;
    // Severity 1 logs with mode 0x4200, while 3 or -1 falls through to 0x204000. A message without
    // a context passes instance ID 0.
    LogMessage(ScriptingStringToStdString(text).c_str(), 0,
               "artifacts/generated/common/runtime/TavixEngineDebugBindings.gen", 65, mode,
               context != nullptr ? context->GetInstanceID() : 0, 0, 0);
}
}  // namespace DebugInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::Debug, "TavixEngine", "TavixEngine", "Debug")
{
    using D = TavixEngine::Debug;
    // Log is overloaded, so each cast picks the function whose address is taken.
    b.Method("Log", static_cast<void (*)(System::Object*)>(&D::Log));
    b.Method("Log", static_cast<void (*)(System::Object*, TavixEngine::Object*)>(&D::Log));
    b.Method("Internal_Log", &D::Internal_Log);
}
