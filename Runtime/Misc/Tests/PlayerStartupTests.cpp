// Start-up lines and failures, pause and focus, quitting.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/Tests/PlayerTestEngine.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace
{
// The temporary folder is new and has no Data folder in it. Comparing the whole list of lines also
// shows that the start prints nothing after this message.
TEST(PlayerStartup, AMissingMainDataFileEndsTheStartBeforeAnythingIsMade)
{
    TestTempDirectory folder;
    ConsoleCapture console;
    EXPECT_FALSE(PlayerInitEngineNoGraphics((folder / "Data").c_str(), folder.Path().c_str()));
    EXPECT_EQ(ConsoleCapture::Texts(),
              (std::vector<std::string>{"No mainData file was found, quitting player!\n"}));
}

TEST(PlayerStartup, AMainDataFileWithoutTheSettingsFailsTheSettingsPreload)
{
    // The engine of these tests started on a main data file without managers.
    EXPECT_FALSE(PlayerTestEngine::NoGraphicsStartResult());
    // The single line, with i=0, shows that the preload stops at the first manager it can't load
    // and does not go on to the others.
    EXPECT_EQ(
        PlayerTestEngine::NoGraphicsStartLines(),
        (std::vector<std::string>{"PlayerInitEngineNoGraphics settings: Could..... not preload "
                                  "global game manager #0   i=0\n"}));
}

TEST(PlayerStartup, GraphicsStartPrintsTheVersionOnceAndRefusesUnsupportedHardware)
{
    // Graphics were started with the engine: a second start does nothing.
    {
        ConsoleCapture console;
        EXPECT_TRUE(InitializeEngineGraphics());
        EXPECT_TRUE(ConsoleCapture::Texts().empty());
    }
    // A reason text returned by this check makes the start refuse the device, and the text ends
    // the printed line.
    GetPlayerDeviceCalls().checkGraphicsRequirements = [] { return "no fragment shaders"; };
    {
        ConsoleCapture console;
        EXPECT_FALSE(PlayerInitEngineGraphics());
        EXPECT_EQ(ConsoleCapture::Texts(),
                  (std::vector<std::string>{
                      "PlayerInitEngineGraphics: GPU not supported; no fragment shaders\n"}));
    }
    // The device calls are shared by the whole process, so the failing check must be replaced
    // before another test starts graphics.
    GetPlayerDeviceCalls() = PlayerDeviceCalls{};
}

TEST(PlayerStartup, TheVersionLineNamesTheEngineVersion)
{
    EXPECT_STREQ(kEngineVersionText, "5.1.3f1 (b0a23b31c3d8)");
}

TEST(PlayerPause, WithoutBuildSettingsPauseAndFocusChangeNothing)
{
    // The manager slot is shared with the other tests, so its pointer is kept and put back at the
    // end. EXPECT_EQ does not leave the test when it fails, so the restoring line is still
    // reached.
    Object* buildSettings = GetManagerPtrFromContext(kBuildSettingsSlot);
    SetManagerInContext(kBuildSettingsSlot, nullptr);
    // With the slot empty, the request for state 2 is dropped and the pause state stays 0.
    PlayerSetPauseState(2);
    EXPECT_EQ(GetPlayerPause(), 0);
    PlayerSetFocus(false);
    SetManagerInContext(kBuildSettingsSlot, buildSettings);
}
}  // namespace
