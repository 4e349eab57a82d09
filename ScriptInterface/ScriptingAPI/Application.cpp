#include "ScriptInterface/ScriptingAPI/Application.h"

#include <string>
#include <string_view>

#include "Foundation/Threads/Mutex.h"
#include "Foundation/Utilities/EngineVersion.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/MainThread.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptRuntimeMetadata.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostFolders.h"
#include "Platform/Host/HostURL.h"
#include "Runtime/GameCode/LevelLoading.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingThreads.h"
#include "Runtime/Streaming/PlayerSettings.h"
#include "Runtime/Streaming/SceneLoadOperation.h"
#include "ScriptInterface/ScriptingAPI/AsyncOperation.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

namespace TavixEngine
{
Application::LogCallback* Application::s_LogCallbackHandler = nullptr;
Application::LogCallback* Application::s_LogCallbackHandlerThreaded = nullptr;
Application::LogCallback* Application::s_RegisterLogCallbackDeprecated = nullptr;

namespace
{
using namespace std::literals;

constexpr int32_t kPlatformNumber = 8;
constexpr int32_t kUnknownLanguage = 42;

// The literals of the hosting script language (JavaScript).
constexpr const char* kNullLiteral = "null";
constexpr const char* kArgumentSeparator = ",";
constexpr const char* kListOpening = "[";
constexpr const char* kListClosing = "]";
constexpr const char* kQuoteCharLiteral = "\"\\\"\"";
// Four escapes (the double quote second), then three removals.
constexpr std::string_view kLiteralReplacements[][2] = {
    {"\\"sv, "\\\\"sv},       {"\""sv, "\\\""sv},       {"\n"sv, "\\n"sv}, {"\r"sv, "\\r"sv},
    {"\xE2\x80\xA8"sv, ""sv}, {"\xE2\x80\xA9"sv, ""sv}, {"\0"sv, ""sv},
};

std::string QuotedLiteral(std::string text)
{
    for (const auto& [from, to] : kLiteralReplacements)
    {
        std::string out;
        for (size_t at = 0;;)
        {
            size_t next = text.find(from, at);
            out.append(text, at, next == std::string::npos ? std::string::npos : next - at);
            if (next == std::string::npos)
                break;
            out += to;
            at = next + from.size();
        }
        text = std::move(out);
    }
    return "\"" + text + "\"";
}

std::string ScriptLiteral(System::Object* value)
{
    if (value == nullptr)
        return kNullLiteral;
    const ScriptingClass* klass = value->GetScriptingClass();
    if (IsOfBuiltinClass(value, kScriptingBuiltinString))
        return QuotedLiteral(ToUTF8(static_cast<System::String*>(value)));
    for (ScriptingBuiltinClass number :
         {kScriptingBuiltinInt32, kScriptingBuiltinInt16, kScriptingBuiltinUInt32,
          kScriptingBuiltinUInt16, kScriptingBuiltinByte, kScriptingBuiltinSingle,
          kScriptingBuiltinDouble})
        if (IsOfBuiltinClass(value, number))
            return ObjectText(value);
    if (IsOfBuiltinClass(value, kScriptingBuiltinChar))
    {
        if (*static_cast<const char16_t*>(ScriptRuntimeUnbox(value)) == u'"')
            return kQuoteCharLiteral;
        return "\"" + ObjectText(value) + "\"";
    }
    if (klass->rank == 1 && klass->elementClass != nullptr)
    {
        // Arrays are the lists of this class library.
        auto* array = static_cast<System::Array*>(value);
        const ScriptingClass* element = klass->elementClass;
        bool references =
            element->kind == kScriptingKindClass || element->kind == kScriptingKindInterface;
        std::string text = kListOpening;
        auto* data = static_cast<char*>(array->GetData());
        for (int32_t i = 0; i < array->get_Length(); ++i)
        {
            char* slot = data + static_cast<size_t>(i) * static_cast<size_t>(klass->elementSize);
            System::Object* item =
                references ? *reinterpret_cast<System::Object**>(slot)
                           : ScriptRuntimeBox(const_cast<ScriptingClass*>(element), slot);
            if (i > 0)
                text += kArgumentSeparator;
            text += ScriptLiteral(item);
        }
        return text + kListClosing;
    }
    return QuotedLiteral(ObjectText(value));
}

// The engine's log, forwarded to Application.CallLogCallback.
void ForwardLogToScripts(const char* message, const char* trace, LogType type)
{
    ScriptingManager* manager = GetScriptingManager();
    if (manager == nullptr || ScriptingDomainGet() == nullptr)
        return;
    ScriptingMethodPtr method = manager->GetCommonClasses().callLogCallback;
    if (method == nullptr)
        return;
    bool mainThread = CurrentThreadIsMainThread();
    // Other threads run managed code attached, for the collector to see them.
    ScriptThreadAttachScope attach(ScriptingDomainGet());
    ScriptingInvocation invocation(method);
    invocation.AddString(message);
    invocation.AddString(trace);
    invocation.AddInt(type);
    invocation.AddBoolean(mainThread);
    // A handler's exception stays here: logging it would come back to the handler.
    invocation.logException = false;
    invocation.Invoke();
}

// The older registration's slot, read and written with full barriers.
Application::LogCallback* LoadDeprecatedHandler()
{
    return __atomic_load_n(&Application::s_RegisterLogCallbackDeprecated, __ATOMIC_SEQ_CST);
}

void StoreDeprecatedHandler(Application::LogCallback* handler)
{
    __atomic_store_n(&Application::s_RegisterLogCallbackDeprecated, handler, __ATOMIC_SEQ_CST);
}
}  // namespace

constinit CallTable<ApplicationFrontEndCalls> g_ApplicationFrontEndCalls{
    "ApplicationFrontEndCalls"};

// --- Application ---

void Application::Quit()
{
    InternalCall(Application_Quit)();
}

int32_t Application::get_loadedLevel()
{
    return InternalCall(Application_get_loadedLevel)();
}

void Application::LoadLevel(int32_t index)
{
    InternalCall(Application_LoadLevelAsync)(nullptr, index, false, true);
}

void Application::LoadLevel(System::String* name)
{
    InternalCall(Application_LoadLevelAsync)(name, -1, false, true);
}

AsyncOperation* Application::LoadLevelAsync(int32_t index)
{
    return InternalCall(Application_LoadLevelAsync)(nullptr, index, false, false);
}

AsyncOperation* Application::LoadLevelAsync(System::String* name)
{
    return InternalCall(Application_LoadLevelAsync)(name, -1, false, false);
}

bool Application::get_isPlaying()
{
    return InternalCall(Application_get_isPlaying)();
}

bool Application::get_isEditor()
{
    return InternalCall(Application_get_isEditor)();
}

int32_t Application::get_platform()
{
    return InternalCall(Application_get_platform)();
}

System::String* Application::get_persistentDataPath()
{
    return InternalCall(Application_get_persistentDataPath)();
}

System::String* Application::get_tavixVersion()
{
    return InternalCall(Application_get_tavixVersion)();
}

System::String* Application::get_version()
{
    return InternalCall(Application_get_version)();
}

System::String* Application::get_cloudProjectId()
{
    return InternalCall(Application_get_cloudProjectId)();
}

void Application::OpenURL(System::String* url)
{
    InternalCall(Application_OpenURL)(url);
}

void Application::set_targetFrameRate(int32_t value)
{
    InternalCall(Application_set_targetFrameRate)(value);
}

int32_t Application::get_systemLanguage()
{
    return InternalCall(Application_get_systemLanguage)();
}

int32_t Application::get_internetReachability()
{
    return InternalCall(Application_get_internetReachability)();
}

void Application::ExternalCall(System::String* functionName, System::ArrayOf<System::Object*>* args)
{
    InternalCall(Application_Internal_ExternalCall)(BuildCallText(functionName, args));
}

void Application::ExternalEvaluate(System::String* script)
{
    std::string text = ToUTF8(script);
    if (!text.empty() && text.back() != ';')
        text += ';';
    InternalCall(Application_Internal_ExternalCall)(FromUTF8(text));
}

System::String* Application::BuildCallText(System::String* functionName,
                                           System::ArrayOf<System::Object*>* args)
{
    if (args == nullptr)
        Throw(New<System::NullReferenceException>());
    std::string text = ToUTF8(functionName) + "(";
    for (int32_t i = 0; i < args->get_Length(); ++i)
    {
        if (i > 0)
            text += kArgumentSeparator;
        text += ScriptLiteral(args->Data()[i]);
    }
    return FromUTF8(text + ");");
}

System::String* Application::ToScriptLiteral(System::Object* value)
{
    return FromUTF8(ScriptLiteral(value));
}

void Application::add_logMessageReceived(LogCallback* handler)
{
    s_LogCallbackHandler = LogCallback::Combine(s_LogCallbackHandler, handler);
    InternalCall(Application_SetLogCallbackDefined)(true, s_LogCallbackHandlerThreaded != nullptr);
}

void Application::remove_logMessageReceived(LogCallback* handler)
{
    s_LogCallbackHandler = LogCallback::Remove(s_LogCallbackHandler, handler);
}

void Application::add_logMessageReceivedAnyThread(LogCallback* handler)
{
    s_LogCallbackHandlerThreaded = LogCallback::Combine(s_LogCallbackHandlerThreaded, handler);
    InternalCall(Application_SetLogCallbackDefined)(true, true);
}

void Application::remove_logMessageReceivedAnyThread(LogCallback* handler)
{
    s_LogCallbackHandlerThreaded = LogCallback::Remove(s_LogCallbackHandlerThreaded, handler);
}

void Application::RegisterLogCallback(LogCallback* handler, bool anyThread)
{
    if (LogCallback* previous = LoadDeprecatedHandler())
    {
        remove_logMessageReceived(previous);
        remove_logMessageReceivedAnyThread(previous);
    }
    StoreDeprecatedHandler(handler);
    if (handler == nullptr)
        return;
    if (anyThread)
        add_logMessageReceivedAnyThread(handler);
    else
        add_logMessageReceived(handler);
}

void Application::CallLogCallback(System::String* condition, System::String* stackTrace,
                                  int32_t type, bool invokedOnMainThread)
{
    // The fields are replaced whole; each is read once.
    LogCallback* mainThread = s_LogCallbackHandler;
    if (invokedOnMainThread && mainThread != nullptr)
        mainThread->Invoke(condition, stackTrace, type);
    LogCallback* anyThread = s_LogCallbackHandlerThreaded;
    if (anyThread != nullptr)
        anyThread->Invoke(condition, stackTrace, type);
}

System::String* ApiString::Format(System::String* format, System::ArrayOf<System::Object*>* args)
{
    return FormatObjects(format, args);
}

// --- Engine side ---

namespace ApplicationInternalCalls
{
void Quit()
{
    GetInputManager().SetShouldQuit(true);
}

int32_t get_loadedLevel()
{
    return GetLoadedLevelIndex();
}

AsyncOperation* LoadLevelAsync(System::String* name, int32_t index, bool additive,
                               bool mustCompleteNextFrame)
{
    return AsyncOperation::Wrap(
        ::LoadLevelAsync(ToUTF8(name).c_str(), index, additive, mustCompleteNextFrame));
}

bool get_isPlaying()
{
    // The player's world always plays.
    return true;
}

bool get_isEditor()
{
    return false;
}

int32_t get_platform()
{
    return kPlatformNumber;
}

System::String* get_persistentDataPath()
{
    const char* path = GetPlatformDocumentsPath();
    return System::String::New(path != nullptr ? path : "");
}

void Internal_ExternalCall(System::String* script)
{
    LogMessage(FormatString("External Call: %s", ToUTF8(script).c_str()).c_str(), 0, "", __LINE__,
               kLog, 0, 0, 0);
}

System::String* get_tavixVersion()
{
    return System::String::New(kEngineVersion);
}

System::String* get_version()
{
    auto query = g_ApplicationFrontEndCalls->applicationVersion;
    return FromUTF8(query != nullptr ? query() : std::string());
}

System::String* get_cloudProjectId()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return System::String::New(settings != nullptr ? settings->cloudProjectId.c_str() : "");
}

void OpenURL(System::String* url)
{
    HostOpenURL(ToUTF8(url).c_str());
}

void set_targetFrameRate(int32_t value)
{
    SetTargetFrameRate(value);
}

int32_t get_systemLanguage()
{
    auto query = g_ApplicationFrontEndCalls->systemLanguage;
    return query != nullptr ? query() : kUnknownLanguage;
}

int32_t get_internetReachability()
{
    return HostGetInternetReachability();
}

void SetLogCallbackDefined(bool defined, bool threaded)
{
    SetScriptLogCallback(defined ? &ForwardLogToScripts : nullptr, threaded);
}
}  // namespace ApplicationInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Application, "TavixEngine", "TavixEngine",
                                 "Application", APPLICATION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Application::LogCallback, "TavixEngine",
                                 "TavixEngine", "Application/LogCallback", LOG_CALLBACK_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::ApiString, "TavixEngine", "TavixEngine", "ApiString",
                                 TAVIX_NO_MEMBERS);
