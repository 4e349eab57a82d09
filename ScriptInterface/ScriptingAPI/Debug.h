#pragma once
// TavixEngine.Debug (log entries with a severity and a context object, logged
// exceptions, debug lines) and TavixEngine.UnhandledExceptionHandler, which
// turns an exception that no script handler caught into error lines before
// the engine's crash handling runs.

#include "Kits/ClassLibrary/SystemAppDomain.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Object.h"

namespace TavixEngine
{
// The severities of Debug's internal call.
enum : int32_t
{
    kDebugLog = 0,
    kDebugWarning = 1,
    kDebugError = 2,
};

class Debug : public System::Object
{
    TAVIX_MANAGED_CLASS(Debug, System::Object)

    // A null message logs "Null".
    static void Log(System::Object* message, TavixEngine::Object* context = nullptr);
    static void LogError(System::Object* message);
    // These three raise System.NullReferenceException for a null message.
    static void LogError(System::Object* message, TavixEngine::Object* context);
    static void LogWarning(System::Object* message);
    static void LogWarning(System::Object* message, TavixEngine::Object* context);
    static void LogWarningFormat(System::String* format, System::ArrayOf<System::Object*>* args);
    static void LogException(System::Exception* exception, TavixEngine::Object* context = nullptr);
    // The severity (0 log, 1 warning, 2 error), text and context as the log gets them.
    static void Internal_Log(int32_t severity, System::String* text, TavixEngine::Object* context);

    static void DrawLine(Vector3 start, Vector3 end);
    static void DrawLine(Vector3 start, Vector3 end, Color color, float duration = 0.0f,
                         bool depthTest = true);
    static void DrawRay(Vector3 start, Vector3 direction);
    static void DrawRay(Vector3 start, Vector3 direction, Color color, float duration = 0.0f,
                        bool depthTest = true);
    static void Break();
    static void DebugBreak();
    static bool get_isDebugBuild();
};

#define UNHANDLED_EXCEPTION_HANDLER_MEMBERS(X)                                                     \
    X(Method, RegisterUECatcher, kScriptingMethodPrivate)                                          \
    X(Method, HandleUnhandledException, kScriptingMethodPrivate)                                   \
    X(Method, PrintException, kScriptingMethodPrivate)

class UnhandledExceptionHandler : public System::Object
{
    TAVIX_MANAGED_CLASS(UnhandledExceptionHandler, System::Object)

    // Called by the engine once the script assemblies are loaded.
    static void RegisterUECatcher();
    static void HandleUnhandledException(System::Object* sender,
                                         System::UnhandledExceptionEventArgs* args);
    // One error line for the exception under the title, then one for each inner
    // exception, outermost first.
    static void PrintException(System::String* title, System::Exception* exception);

    TAVIX_MANAGED_MEMBERS(UNHANDLED_EXCEPTION_HANDLER_MEMBERS)
};

namespace DebugInternalCalls
{
void Internal_Log(int32_t type, System::String* message, TavixEngine::Object* context);
void Internal_LogException(System::Exception* exception, TavixEngine::Object* context);
void INTERNAL_CALL_DrawLine(Vector3& start, Vector3& end, Color& color, float duration,
                            bool depthTest);
void Break();
void DebugBreak();
bool get_isDebugBuild();
// Ends the process on the main thread; returns on any other.
void NativeUnhandledExceptionHandler();
}  // namespace DebugInternalCalls
}  // namespace TavixEngine
