/*
 * Tests the logging wrapper in two directions. With the static switch off, a series of calls must
 * leave the captured reports empty; otherwise, three messages are sent with the same context
 * object and the recorded instance ids show which call passed it on. Expected errors and warnings
 * are announced before the call that raises them.
 */
#include <gtest/gtest.h>

#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Board/Shared/GameLog.h"
#include "Runtime/Scripting/Tests/ScriptWorldTestClasses.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
using GameLogTest = BoardScene;

TEST_F(GameLogTest, NothingReachesTheEngineWithTheSwitchOff)
{
    SwapController::LogEnabled = false;
    System::String* text = System::String::New("quiet");
    GameLog::Log(text);
    // A null context is passed on purpose: this overload must stay just as quiet.
    GameLog::Log(text, nullptr);
    GameLog::LogError(text);
    GameLog::LogWarning(text);
    GameLog::LogException(New<System::Exception>(text));
    GameLog::Assert(false);
    GameLog::DrawLine({0, 0, 0}, {1, 1, 1});
    EXPECT_TRUE(TestLog::Reports().empty());
    // The build query is no log call, so it must match the engine's answer even with the switch
    // off.
    EXPECT_EQ(GameLog::get_IsDebugBuild(), TavixEngine::Debug::get_isDebugBuild());
}

TEST_F(GameLogTest, OnlyTheLogOperationPassesItsContext)
{
    TavixEngine::GameObject* context = Managed(NewGameObject("Context"));
    TestWorld::LogEntries entries;
    GameLog::Log(System::String::New("with context"), context);
    TestLog::ExpectError("error");
    GameLog::LogError(System::String::New("error"), context);
    TestLog::ExpectWarning("warning");
    GameLog::LogWarning(System::String::New("warning"), context);
    // Stops here on a wrong count, since the lines below index three entries.
    ASSERT_EQ(entries.Get().size(), 3u);
    EXPECT_EQ(entries.Get()[0].instanceID, context->GetInstanceID());
    // The context was given here too, so id 0 shows that it was dropped.
    EXPECT_EQ(entries.Get()[1].instanceID, 0);
    EXPECT_EQ(entries.Get()[2].instanceID, 0);
}
}  // namespace
}  // namespace BoardTests
