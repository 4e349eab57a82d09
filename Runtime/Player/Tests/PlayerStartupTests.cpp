// Start-up lines and failures, pause and focus, quitting.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Utilities/EngineVersion.h"
#include "Foundation/Utilities/Version.h"
#include "Runtime/Animation/Binding/AnimationBinding.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/Tests/PlayerTestEngine.h"
#include "Runtime/Streaming/BuildSettings.h"
#include "Runtime/Streaming/PlayerSettings.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/TestClassIDs.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace
{
TEST(PlayerStartup, AMissingMainDataFileEndsTheStartBeforeAnythingIsMade)
{
    // The folder is new and "Data" is never created in it, so the path handed to the start leads
    // to no main data file.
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
    // Both lines were captured while the test environment brought the engine up, since that start
    // runs once for the whole executable. The comparison is exact, so an additional line printed
    // by the start fails here as well.
    EXPECT_EQ(
        PlayerTestEngine::NoGraphicsStartLines(),
        (std::vector<std::string>{"The file 'mainData' holds no PlayerSettings.\n",
                                  "PlayerInitEngineNoGraphics settings: Could..... not preload "
                                  "global game manager #0   i=0\n"}));
}

TEST(PlayerStartup, GraphicsStartPrintsTheVersionOnceAndRefusesUnsupportedHardware)
{
    // Graphics were started with the engine: a second start does nothing.
    {
        ConsoleCapture console;
        EXPECT_TRUE(InitializeEngineGraphics());
        // Silence is the proof that the second call did not print the version line again.
        EXPECT_TRUE(ConsoleCapture::Texts().empty());
    }
    // Works on a copy of the table in use, so only the requirements check differs from the normal
    // start. The text it returns must reappear after the semicolon in the printed line.
    PlayerDeviceCalls unsupported = g_PlayerDeviceCalls.Get();
    unsupported.checkGraphicsRequirements = [] { return "no fragment shaders"; };
    g_PlayerDeviceCalls.EntriesForTests() = unsupported;
    {
        ConsoleCapture console;
        EXPECT_FALSE(PlayerInitEngineGraphics());
        EXPECT_EQ(ConsoleCapture::Texts(),
                  (std::vector<std::string>{
                      "PlayerInitEngineGraphics: GPU not supported; no fragment shaders\n"}));
    }
    // The table is shared by the whole process; left in place, the refusing check would also meet
    // later tests that start graphics.
    g_PlayerDeviceCalls.EntriesForTests() = PlayerDeviceCalls{};
}

TEST(PlayerStartup, TheVersionLineNamesTheEngineVersion)
{
    // The text is spelled out here, so a change of the engine version has to be made in this line
    // too.
    EXPECT_STREQ(kEngineVersionText, "5.1.3f1 (b0a23b31c3d8)");
}

TEST(PlayerStartup, TheStartRegistersEveryCustomAnimationBinding)
{
    // Classes register their bindings with the animation module, so the
    // module must be up before the class initializers run.
    const AnimationBindingCache* cache = GetAnimationBindingCache();
    // Stops the test here, because the loop below reads through the pointer.
    ASSERT_NE(cache, nullptr);
    const struct
    {
        int type;
        const char* name;
    } bindings[] = {
        {BlendshapePropertyBinding::kCustomType, "blend shape weights"},
        {RendererAnimationBinding::kCustomType, "renderer properties"},
        {RendererMaterialAnimationBinding::kCustomType, "material properties"},
        {SpriteRendererAnimationBinding::kCustomType, "sprite"},
        {MonoBehaviourPropertyBinding::kCustomType, "script fields"},
    };
    // The custom type is the index into the cache's table, so a null entry means that no class
    // registered for that type. The name only labels the failure message.
    for (const auto& binding : bindings)
        EXPECT_NE(cache->customBindings[binding.type], nullptr)
            << binding.name << " (" << binding.type << ")";
}

TEST(PlayerPause, WithoutBuildSettingsPauseAndFocusChangeNothing)
{
    Object* buildSettings = GetManagerPtrFromContext(kBuildSettingsSlot);
    // Empties the slot for the length of the test. It must be filled again at the end, as later
    // tests read the build settings of the same engine.
    SetManagerInContext(kBuildSettingsSlot, nullptr);
    PlayerSetPauseState(kPlayerPaused);
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    // Nothing is expected of this call beyond returning normally while the slot is empty.
    PlayerSetFocus(false);
    SetManagerInContext(kBuildSettingsSlot, buildSettings);
}

TEST(PlayerPause, PausingTakesTheMouseOutOfTheWindowAndForbidsTheCursorLock)
{
    ScreenManager& screen = GetScreenManager();
    screen.SetMouseInsideWindow(true);
    screen.SetAllowCursorLock(true);
    // Asking for the running state first shows that the call alone does not clear the flag; only
    // the change to paused below does.
    PlayerSetPauseState(kPlayerRunning);
    EXPECT_TRUE(screen.GetMouseInsideWindow());
    PlayerSetPauseState(kPlayerPaused);
    EXPECT_FALSE(screen.GetMouseInsideWindow());
    EXPECT_FALSE(screen.GetAllowCursorLock());
    PlayerSetPauseState(kPlayerRunning);
    // Sets the permission explicitly instead of relying on the resume to bring it back for later
    // tests.
    screen.SetAllowCursorLock(true);
}

TEST(PlayerMouse, TheMouseIsInsideTheWindowOnTheScreenEdgesIncluded)
{
    ScreenManager& screen = GetScreenManager();
    InputManager& input = GetInputManager();
    const Vector2f mouse = input.GetMousePosition();
    const int width = screen.GetWidth(), height = screen.GetHeight();
    screen.SetScreenSize(320, 200);
    // With a 320 by 200 screen both 0 and the full size count as inside, so (320, 200) is in while
    // 320.5 or 201 is out.
    const struct
    {
        float x, y;
        bool inside;
    } cases[] = {{0, 0, true},         {320, 200, true}, {160, 100, true}, {-0.5f, 100, false},
                 {320.5f, 100, false}, {160, -1, false}, {160, 201, false}};
    const FrameStepCall step = GetFrameStep(FrameStep::MouseInsideWindowUpdate);
    ASSERT_NE(step, nullptr);
    EXPECT_STREQ(FrameStepInstaller(FrameStep::MouseInsideWindowUpdate), "TavixPlayer");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // Starts from the opposite answer, so the step has to write the flag in every case: for
        // (0, 0) it begins false and must become true.
        screen.SetMouseInsideWindow(!c.inside);
        input.SetMousePosition(Vector2f(c.x, c.y));
        step();
        EXPECT_EQ(screen.GetMouseInsideWindow(), c.inside);
    }
    input.SetMousePosition(mouse);
    screen.SetScreenSize(float(width), float(height));
}

TEST(PlayerFocus, OnlyBuildsNewerThanTwoSixOneGetFocusMessages)
{
    GameObject& listener = CreateGameObjectWithComponents("Listener", nullptr, 0);
    AddComponent(listener, kTestPlayerListenerClassID, nullptr);
    BuildSettings& build = GetBuildSettings();
    const int version = build.versionNumber;
    struct Case
    {
        const char* version;
        bool focusMessages;
    };
    // The limit lies between two neighbouring builds: 2.6.1f3 gets no messages, 2.6.1f4 gets both.
    const Case cases[] = {
        {"1.6.0", false}, {"2.6.1f3", false}, {"2.6.1f4", true}, {"5.1.3f1", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        build.versionNumber = VersionStringToNumber(c.version);
        PlayerSetFocus(false);
        PlayerSetFocus(true);
        const std::vector<std::string> expected =
            c.focusMessages
                ? std::vector<std::string>{"OnApplicationFocus false", "OnApplicationFocus true"}
                : std::vector<std::string>{};
        // Taking the messages also empties the list, so each version is compared with its own two
        // focus calls only.
        EXPECT_EQ(PlayerTestEngine::TakeApplicationMessages(), expected);
    }
    build.versionNumber = version;
    // The engine outlives the test, and a listener left alive would go on recording messages
    // during later ones.
    DestroyObjectImmediate(&listener);
}

TEST(PlayerQuit, AScriptCancelsAQuitUnlessItIsForced)
{
    GameObject& listener = CreateGameObjectWithComponents("Listener", nullptr, 0);
    AddComponent(listener, kTestPlayerListenerClassID, nullptr);
    InputManager& input = GetInputManager();
    // From here the listener answers the quit message by clearing the input manager's quit
    // request, which is how a script cancels.
    PlayerTestEngine::SetListenerCancelsQuit(true);

    // Cancelled: the engine keeps running, unpaused.
    EXPECT_FALSE(PlayerCleanup(false));
    // The engine is shared, so this test depends on the cancel: a cleanup that went through would
    // take it down under the remaining tests.
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    EXPECT_FALSE(input.ShouldQuit());
    EXPECT_EQ(PlayerTestEngine::TakeApplicationMessages(),
              std::vector<std::string>{"OnApplicationQuit"});

    // Forced, or not cancelled: the quit goes ahead, and the screen lets the
    // mouse and cursor go.
    ScreenManager& screen = GetScreenManager();
    screen.SetMouseInsideWindow(true);
    // The listener is still cancelling at this point, so only the force argument lets this quit
    // through.
    EXPECT_TRUE(PlayerHandleQuit(true));
    EXPECT_FALSE(screen.GetMouseInsideWindow());
    EXPECT_FALSE(screen.GetAllowCursorLock());
    screen.SetAllowCursorLock(true);
    PlayerTestEngine::SetListenerCancelsQuit(false);
    EXPECT_TRUE(PlayerHandleQuit(false));
    EXPECT_TRUE(input.ShouldQuit());
    // Two entries since the last take, one for each quit that went ahead: a forced quit is
    // announced to scripts too, though they cannot stop it.
    EXPECT_EQ(PlayerTestEngine::TakeApplicationMessages(),
              (std::vector<std::string>{"OnApplicationQuit", "OnApplicationQuit"}));
    // The accepted quit leaves its request set, and it has to be withdrawn before other tests use
    // the same input manager.
    input.SetShouldQuit(false);
    DestroyObjectImmediate(&listener);
}

TEST(PlayerColorSpace, TheActiveColorSpaceIsThePlayerSettingsUsableOne)
{
    // No device renders linear colour here: gamma.
    ASSERT_NE(GetPlayerSettingsPtr(), nullptr);
    EXPECT_EQ(GetActiveColorSpace(), kGammaColorSpace);
    Object* settings = GetManagerPtrFromContext(kPlayerSettingsSlot);
    SetManagerInContext(kPlayerSettingsSlot, nullptr);
    // Without player settings the answer is the uninitialized value, not gamma, so callers can
    // tell missing settings from a gamma choice.
    EXPECT_EQ(GetActiveColorSpace(), kUninitializedColorSpace);
    SetManagerInContext(kPlayerSettingsSlot, settings);
}
}  // namespace
