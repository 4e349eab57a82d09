/*
 * Declares the static logging surface and the table that exposes it to the script runtime.
 * Messages come as managed objects or as plain C texts, and drawing comes in a short form with
 * fixed defaults and a long form where the caller chooses. Since all methods are static and the
 * class declares no fields, no instance or set-up is needed before the first call.
 */
#pragma once
// The game's one logging class: every game script logs, warns, reports errors
// and draws debug lines through it. Each gated operation forwards to
// TavixEngine.Debug only while SwapController::LogEnabled is on (off in the
// running game), so all of the game's logging is switched in one place.

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Object.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace Game::Board
{
// Overloaded names are listed through MethodAs with a static_cast, because the bare name of an
// overloaded function does not say which address is meant. A new overload needs its own entry with
// its exact signature. The const char* overloads have no entry here, so they serve C++ callers
// only.
#define GAME_LOG_MEMBERS(X)                                                                        \
    X(Methods, get_IsDebugBuild, Assert)                                                           \
    X(MethodAs, "Log", static_cast<void (*)(System::Object*)>(&GameLog::Log))                      \
    X(MethodAs, "Log",                                                                             \
      static_cast<void (*)(System::Object*, TavixEngine::Object*)>(&GameLog::Log))                 \
    X(MethodAs, "LogError", static_cast<void (*)(System::Object*)>(&GameLog::LogError))            \
    X(MethodAs, "LogWarning", static_cast<void (*)(System::Object*)>(&GameLog::LogWarning))        \
    X(Methods, LogWarningFormat, LogException)                                                     \
    X(MethodAs, "LogError",                                                                        \
      static_cast<void (*)(System::Object*, TavixEngine::Object*)>(&GameLog::LogError))            \
    X(MethodAs, "LogWarning",                                                                      \
      static_cast<void (*)(System::Object*, TavixEngine::Object*)>(&GameLog::LogWarning))          \
    X(Methods, DebugBreak, Break)                                                                  \
    X(MethodAs, "DrawLine",                                                                        \
      static_cast<void (*)(TavixEngine::Vector3, TavixEngine::Vector3)>(&GameLog::DrawLine))       \
    X(MethodAs, "DrawRay",                                                                         \
      static_cast<void (*)(TavixEngine::Vector3, TavixEngine::Vector3)>(&GameLog::DrawRay))        \
    X(MethodAs, "DrawLine",                                                                        \
      static_cast<void (*)(TavixEngine::Vector3, TavixEngine::Vector3, TavixEngine::Color, float,  \
                           bool)>(&GameLog::DrawLine))                                             \
    X(MethodAs, "DrawRay",                                                                         \
      static_cast<void (*)(TavixEngine::Vector3, TavixEngine::Vector3, TavixEngine::Color, float,  \
                           bool)>(&GameLog::DrawRay))

class GameLog : public System::Object
{
    TAVIX_MANAGED_CLASS(GameLog, System::Object)

    // Not gated.
    static bool get_IsDebugBuild();
    // Does nothing for true or false alike, so a failed condition neither logs nor stops. The
    // argument is still evaluated at the call, including any side effects it has.
    static void Assert(bool) {}

    static void Log(System::Object* message);
    // Here the context does reach the engine's log, unlike in the error and warning overloads that
    // take one.
    static void Log(System::Object* message, TavixEngine::Object* context);
    static void LogError(System::Object* message);
    static void LogWarning(System::Object* message);
    // The format and its arguments go on separately, so no text is put together here while logging
    // is off.
    static void LogWarningFormat(System::String* format, System::ArrayOf<System::Object*>* args);
    // Only reports the exception; it does not rethrow it, so control goes on after the call.
    static void LogException(System::Exception* exception);
    // The context is not passed on.
    static void LogError(System::Object* message, TavixEngine::Object* context);
    static void LogWarning(System::Object* message, TavixEngine::Object* context);
    static void DebugBreak();
    static void Break();
    // White, for one frame, depth-tested.
    static void DrawLine(TavixEngine::Vector3 start, TavixEngine::Vector3 end);
    static void DrawRay(TavixEngine::Vector3 start, TavixEngine::Vector3 direction);
    // Colour, duration and depth test go to the engine unchanged, for lines that must outlast one
    // frame or show through geometry.
    static void DrawLine(TavixEngine::Vector3 start, TavixEngine::Vector3 end,
                         TavixEngine::Color color, float duration, bool depthTest);
    static void DrawRay(TavixEngine::Vector3 start, TavixEngine::Vector3 direction,
                        TavixEngine::Color color, float duration, bool depthTest);

    // The game's log line of a fixed text: the same as Log(String::New(text)).
    static void Log(const char* text);
    // A string literal picks this overload without a cast, as const char* does not convert to
    // System::Object*.
    static void LogError(const char* text);
    static void LogWarning(const char* text);

    TAVIX_MANAGED_MEMBERS(GAME_LOG_MEMBERS)
};
}  // namespace Game::Board
