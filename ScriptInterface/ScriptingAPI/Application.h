#pragma once
// TavixEngine.Application: what scripts ask about and steer in the running
// application (levels, quitting, platform facts, paths, URLs, the hosting
// script environment), and the forwarding of the engine's log messages to
// script handlers. ApiString holds the one composite format of the API's texts.

#include <string>

#include "Foundation/CallTable/CallTable.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "Kits/ClassLibrary/SystemString.h"

namespace TavixEngine
{
class AsyncOperation;

#define APPLICATION_MEMBERS(X)                                                                     \
    X(Static, LogCallback*, s_LogCallbackHandler, kScriptingFieldPrivate)                          \
    X(Static, LogCallback*, s_LogCallbackHandlerThreaded, kScriptingFieldPrivate)                  \
    X(Static, LogCallback*, s_RegisterLogCallbackDeprecated, kScriptingFieldPrivate)               \
    X(Method, CallLogCallback, kScriptingMethodPrivate)

class Application : public System::Object
{
    TAVIX_MANAGED_CLASS(Application, System::Object)

#define LOG_CALLBACK_MEMBERS(X)                                                                    \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

    // A forwarded log message: text, stack trace and the engine's log type.
    class LogCallback final
        : public System::TypedDelegate<LogCallback, void(System::String* condition,
                                                         System::String* stackTrace, int32_t type)>
    {
        TAVIX_MANAGED_CLASS(LogCallback, System::MulticastDelegate)

        TAVIX_MANAGED_MEMBERS(LOG_CALLBACK_MEMBERS)
    };

    static void Quit();
    static int32_t get_loadedLevel();
    // Levels by build index or by name (ignoring case), replacing the scene
    // by the next frame; or in the background, with a handle to poll or yield.
    static void LoadLevel(int32_t index);
    static void LoadLevel(System::String* name);
    static AsyncOperation* LoadLevelAsync(int32_t index);
    static AsyncOperation* LoadLevelAsync(System::String* name);
    static bool get_isPlaying();
    static bool get_isEditor();
    static int32_t get_platform();
    static System::String* get_persistentDataPath();
    static System::String* get_tavixVersion();
    static System::String* get_version();
    static System::String* get_cloudProjectId();
    static void OpenURL(System::String* url);
    static void set_targetFrameRate(int32_t value);
    static int32_t get_systemLanguage();
    static int32_t get_internetReachability();

    // The hosting script environment: "name(arg, ...);" with the arguments as
    // its literals, and a script text ended with ';'.
    static void ExternalCall(System::String* functionName, System::ArrayOf<System::Object*>* args);
    static void ExternalEvaluate(System::String* script);
    static System::String* BuildCallText(System::String* functionName,
                                         System::ArrayOf<System::Object*>* args);
    static System::String* ToScriptLiteral(System::Object* value);

    // Log handlers: main thread only, and any thread.
    static void add_logMessageReceived(LogCallback* handler);
    static void remove_logMessageReceived(LogCallback* handler);
    static void add_logMessageReceivedAnyThread(LogCallback* handler);
    static void remove_logMessageReceivedAnyThread(LogCallback* handler);
    // The older form: one handler, replaced by the next registration.
    static void RegisterLogCallback(LogCallback* handler, bool anyThread = false);
    // Called by the engine for every forwarded message.
    static void CallLogCallback(System::String* condition, System::String* stackTrace, int32_t type,
                                bool invokedOnMainThread);

    TAVIX_MANAGED_MEMBERS(APPLICATION_MEMBERS)
};

class ApiString : public System::Object
{
    TAVIX_MANAGED_CLASS(ApiString, System::Object)

    static System::String* Format(System::String* format, System::ArrayOf<System::Object*>* args);
};

// What the application's queries need of the front end, filled when it starts;
// without it the system language is unknown (42).
struct ApplicationFrontEndCalls
{
    int (*systemLanguage)();
    // The application's version from the host's application information;
    // called from any thread.
    std::string (*applicationVersion)();
};
extern constinit CallTable<ApplicationFrontEndCalls> g_ApplicationFrontEndCalls;

namespace ApplicationInternalCalls
{
void Quit();
int32_t get_loadedLevel();
// Null, after the level loader's report, when the build has no such level.
AsyncOperation* LoadLevelAsync(System::String* name, int32_t index, bool additive,
                               bool mustCompleteNextFrame);
bool get_isPlaying();
bool get_isEditor();
int32_t get_platform();
System::String* get_persistentDataPath();
void Internal_ExternalCall(System::String* script);
System::String* get_tavixVersion();
System::String* get_version();
System::String* get_cloudProjectId();
void OpenURL(System::String* url);
void set_targetFrameRate(int32_t value);
int32_t get_systemLanguage();
int32_t get_internetReachability();
void SetLogCallbackDefined(bool defined, bool threaded);
}  // namespace ApplicationInternalCalls
}  // namespace TavixEngine
