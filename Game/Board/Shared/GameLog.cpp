#include "Game/Board/Shared/GameLog.h"

#include "Game/Board/Controller/SwapController.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/Debug.h"

namespace Game::Puzzle
{
using TavixEngine::Color;
using TavixEngine::Debug;
using TavixEngine::Vector3;

namespace
{
bool On()
{
    return SwapController::LogEnabled;
}

const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace

bool GameLog::get_IsDebugBuild()
{
    return Debug::get_isDebugBuild();
}

void GameLog::Log(System::Object* message)
{
    if (On())
        Debug::Log(message);
}

void GameLog::Log(System::Object* message, TavixEngine::Object* context)
{
    if (On())
        Debug::Log(message, context);
}

void GameLog::LogError(System::Object* message)
{
    if (On())
        Debug::LogError(message);
}

void GameLog::LogWarning(System::Object* message)
{
    if (On())
        Debug::LogWarning(message);
}

void GameLog::LogWarningFormat(System::String* format, System::ArrayOf<System::Object*>* args)
{
    if (On())
        Debug::LogWarningFormat(format, args);
}

void GameLog::LogException(System::Exception* exception)
{
    if (On())
        Debug::LogException(exception);
}

void GameLog::LogError(System::Object* message, TavixEngine::Object*)
{
    if (On())
        Debug::LogError(message);
}

void GameLog::LogWarning(System::Object* message, TavixEngine::Object*)
{
    if (On())
        Debug::LogWarning(message);
}

void GameLog::DebugBreak()
{
    if (On())
        Debug::DebugBreak();
}

void GameLog::Break()
{
    if (On())
        Debug::Break();
}

void GameLog::DrawLine(Vector3 start, Vector3 end)
{
    if (On())
        Debug::DrawLine(start, end, kWhite, 0.0f, true);
}

void GameLog::DrawRay(Vector3 start, Vector3 direction)
{
    if (On())
        Debug::DrawRay(start, direction, kWhite, 0.0f, true);
}

void GameLog::DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest)
{
    if (On())
        Debug::DrawLine(start, end, color, duration, depthTest);
}

void GameLog::DrawRay(Vector3 start, Vector3 direction, Color color, float duration, bool depthTest)
{
    if (On())
        Debug::DrawRay(start, direction, color, duration, depthTest);
}

void GameLog::Log(const char* text)
{
    if (On())
        Debug::Log(System::String::New(text));
}

void GameLog::LogError(const char* text)
{
    if (On())
        Debug::LogError(System::String::New(text));
}

void GameLog::LogWarning(const char* text)
{
    if (On())
        Debug::LogWarning(System::String::New(text));
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::GameLog, "Game.Board", "Game.Puzzle", "GameLog")
{
    using G = Game::Puzzle::GameLog;
    using Game::Puzzle::GameLog;
    using TavixEngine::Color;
    using TavixEngine::Vector3;
    b.Method("get_IsDebugBuild", &G::get_IsDebugBuild);
    b.Method("Assert", &G::Assert);
    b.Method("Log", static_cast<void (*)(System::Object*)>(&G::Log));
    b.Method("Log", static_cast<void (*)(System::Object*, TavixEngine::Object*)>(&G::Log));
    b.Method("LogError", static_cast<void (*)(System::Object*)>(&G::LogError));
    b.Method("LogWarning", static_cast<void (*)(System::Object*)>(&G::LogWarning));
    b.Method("LogWarningFormat", &G::LogWarningFormat);
    b.Method("LogException", &G::LogException);
    b.Method("LogError",
             static_cast<void (*)(System::Object*, TavixEngine::Object*)>(&G::LogError));
    b.Method("LogWarning",
             static_cast<void (*)(System::Object*, TavixEngine::Object*)>(&G::LogWarning));
    b.Method("DebugBreak", &G::DebugBreak);
    b.Method("Break", &G::Break);
    b.Method("DrawLine", static_cast<void (*)(Vector3, Vector3)>(&G::DrawLine));
    b.Method("DrawRay", static_cast<void (*)(Vector3, Vector3)>(&G::DrawRay));
    b.Method("DrawLine", static_cast<void (*)(Vector3, Vector3, Color, float, bool)>(&G::DrawLine));
    b.Method("DrawRay", static_cast<void (*)(Vector3, Vector3, Color, float, bool)>(&G::DrawRay));
}
