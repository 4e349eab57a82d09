#include "ScriptInterface/ScriptingAPI/Debug.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/MainThread.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Scripting/ScriptingStackTrace.h"
#include "Runtime/Streaming/BuildSettings.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

namespace TavixEngine
{
namespace
{
constexpr const char* kNullMessageText = "Null";
constexpr const char* kUnhandledTitle = "Unhandled Exception: ";
constexpr const char* kInnerTitle = "Inner Exception: ";

constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

System::String* MessageText(System::Object* message)
{
    if (message == nullptr)
        Throw(New<System::NullReferenceException>());
    return FromUTF8(ObjectText(message));
}

System::String* MessageTextOrNull(System::Object* message)
{
    return message != nullptr ? MessageText(message) : System::String::New(kNullMessageText);
}
}  // namespace

// --- Debug ---

void Debug::Log(System::Object* message, TavixEngine::Object* context)
{
    Internal_Log(kDebugLog, MessageTextOrNull(message), context);
}

void Debug::LogError(System::Object* message)
{
    Internal_Log(kDebugError, MessageTextOrNull(message), nullptr);
}

void Debug::LogError(System::Object* message, TavixEngine::Object* context)
{
    Internal_Log(kDebugError, MessageText(message), context);
}

void Debug::LogWarning(System::Object* message)
{
    Internal_Log(kDebugWarning, MessageText(message), nullptr);
}

void Debug::LogWarning(System::Object* message, TavixEngine::Object* context)
{
    Internal_Log(kDebugWarning, MessageText(message), context);
}

void Debug::LogWarningFormat(System::String* format, System::ArrayOf<System::Object*>* args)
{
    LogWarning(FormatObjects(format, args));
}

void Debug::Internal_Log(int32_t severity, System::String* text, TavixEngine::Object* context)
{
    InternalCall(Debug_Internal_Log)(severity, text, context);
}

void Debug::LogException(System::Exception* exception, TavixEngine::Object* context)
{
    InternalCall(Debug_Internal_LogException)(exception, context);
}

void Debug::DrawLine(Vector3 start, Vector3 end)
{
    DrawLine(start, end, kWhite, 0.0f, true);
}

void Debug::DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest)
{
    InternalCall(Debug_INTERNAL_CALL_DrawLine)(start, end, color, duration, depthTest);
}

void Debug::DrawRay(Vector3 start, Vector3 direction)
{
    DrawLine(start, start + direction, kWhite, 0.0f, true);
}

void Debug::DrawRay(Vector3 start, Vector3 direction, Color color, float duration, bool depthTest)
{
    DrawLine(start, start + direction, color, duration, depthTest);
}

void Debug::Break()
{
    InternalCall(Debug_Break)();
}

void Debug::DebugBreak()
{
    InternalCall(Debug_DebugBreak)();
}

bool Debug::get_isDebugBuild()
{
    return InternalCall(Debug_get_isDebugBuild)();
}

// --- UnhandledExceptionHandler ---

void UnhandledExceptionHandler::RegisterUECatcher()
{
    System::AppDomain::get_CurrentDomain()->add_UnhandledException(
        System::UnhandledExceptionEventHandler::Bind<&HandleUnhandledException>());
}

void UnhandledExceptionHandler::HandleUnhandledException(System::Object*,
                                                         System::UnhandledExceptionEventArgs* args)
{
    if (auto* exception = As<System::Exception>(args->get_ExceptionObject()))
        PrintException(System::String::New(kUnhandledTitle), exception);
    InternalCall(UnhandledExceptionHandler_NativeUnhandledExceptionHandler)();
}

void UnhandledExceptionHandler::PrintException(System::String* title, System::Exception* exception)
{
    std::string line = ToUTF8(title);
    for (System::Exception* e = exception; e != nullptr; e = e->get_InnerException())
    {
        Debug::LogError(System::String::New((line + ToUTF8(e->ToString())).c_str()));
        line = kInnerTitle;
    }
}

// --- Engine side ---

namespace DebugInternalCalls
{
void Internal_Log(int32_t type, System::String* message, TavixEngine::Object* context)
{
    uint32_t mode;
    switch (type)
    {
        case kDebugLog:
            mode = kScriptingLog | kMayIgnoreLineNumber;
            break;
        case kDebugWarning:
            mode = kScriptingWarning | kMayIgnoreLineNumber;
            break;
        case kDebugError:
            mode = kScriptingError | kMayIgnoreLineNumber;
            break;
        default:
            mode = kScriptingAssertion | kMayIgnoreLineNumber;
            break;
    }
    LogMessage(ToUTF8(message).c_str(), 0,
               "artifacts/generated/common/runtime/TavixEngineDebugBindings.gen", 65, mode,
               context != nullptr ? context->GetInstanceID() : 0, 0, 0);
}

void Internal_LogException(System::Exception* exception, TavixEngine::Object* context)
{
    LogScriptingException(exception, context != nullptr ? context->GetInstanceID() : 0, "");
}

void INTERNAL_CALL_DrawLine(Vector3&, Vector3&, Color&, float, bool)
{
    // The player draws no debug lines.
}

void Break()
{
}

void DebugBreak()
{
}

bool get_isDebugBuild()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr && settings->isDebugBuild;
}

void NativeUnhandledExceptionHandler()
{
    if (!CurrentThreadIsMainThread())
        return;
    // No shutdown sequence: what was logged is flushed and the process ends.
    std::fflush(nullptr);
    std::abort();
}
}  // namespace DebugInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Debug, "TavixEngine", "TavixEngine", "Debug",
                                 TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::UnhandledExceptionHandler, "TavixEngine",
                                 "TavixEngine", "UnhandledExceptionHandler",
                                 UNHANDLED_EXCEPTION_HANDLER_MEMBERS);
