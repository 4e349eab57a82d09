/*
 * Wraps the engine's debug calls behind one switch that is read afresh on each call, so turning
 * logging on or off takes effect from the next message. The wrappers keep no state of their own
 * and return normally when the switch is off, which means callers cannot tell whether a message
 * was written.
 */
#include "Game/Board/Shared/GameLog.h"

#include "Game/Board/Controller/SwapController.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"

namespace Game::Board
{
using TavixEngine::Color;
using TavixEngine::Debug;
using TavixEngine::Vector3;

namespace
{
// The gate is kept in one function, so a change to the condition reaches each wrapper that tests
// it.
bool On()
{
    return SwapController::LogEnabled;
}

const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace

bool GameLog::get_IsDebugBuild()
{
    // Answers whatever the switch says, since it reports a fact about the build and writes
    // nothing.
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

// The context parameter is unnamed because it is dropped, unlike in the Log overload that takes
// one.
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

// Fills in the values that the short form leaves out: white, a duration of 0 and depth testing on.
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

// The managed string is made inside the gate, so with logging off a fixed text costs no
// allocation.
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
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::GameLog, "Game.Board", "Game.Puzzle", "GameLog",
                                 GAME_LOG_MEMBERS);
