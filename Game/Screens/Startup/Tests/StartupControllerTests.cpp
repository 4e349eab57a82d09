// The start-up controller in the level tests' scene: which answers of the
// social layer end the wait, the 20 passes a second apart, the first launch's
// screens and its entry into level 1 once the age gate's screen hides, the
// later launches' count and report, and the backgrounds and persistent object.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Data/Levels/Tests/LevelScene.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Online/State/OnlineStateController.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Screens/Startup/StartupController.h"
#include "Game/Screens/Startup/StartupScreens.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/SceneTransitionManager.h"
#include "Game/Services/ScreenBase.h"
#include "Game/Services/SettingsManager.h"
#include "Game/Services/Tests/ServicesScene.h"
#include "GameKits/ServiceSdks/ServiceSdks.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GameCode/LevelLoading.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace DataTests
{
using namespace Game::Board;
// syncs counts the calls and lastSynced keeps the latest kind as a number. A lastSynced of 0 can
// also mean that no call came, so it has to be read together with syncs.
#define SYNC_RECORDING_REGISTRY_MEMBERS(X)                                                         \
    X(Field, int32_t, syncs, kScriptingFieldPublic)                                                \
    X(Field, int32_t, lastSynced, kScriptingFieldPublic)

// A user registry that only records the kinds it is asked to sync.
class SyncRecordingRegistry : public Game::Online::UserRegistry
{
    TAVIX_MANAGED_CLASS(SyncRecordingRegistry, Game::Online::UserRegistry)

    void SyncProgress(Game::Online::UserKind kind) override
    {
        ++syncs;
        lastSynced = int32_t(kind);
    }
    // Marks the registry loaded without loading any users; the boot test reads the flag to see
    // that the boot got as far as the user registry.
    void Load() override { IsLoaded = true; }

    TAVIX_MANAGED_MEMBERS(SYNC_RECORDING_REGISTRY_MEMBERS)
};

namespace
{
namespace Sdks = Tavix::ServiceSdks;
using Game::Online::UserKind;
using Game::Online::UserRegistry;
using Game::Screens::StartupController;
using Game::Screens::StartupSwitch;
using Lines = std::vector<std::string>;
using TavixEngine::PlayerPrefs;

// Gives each test a 640 by 960 portrait screen and the recording registry in place of the real
// one. The singletons' instances, the registry's events and StartupSwitch are statics that outlive
// a test, so both SetUp and TearDown reset shared state.
class StartupControllerTest : public ServicesScene
{
protected:
    void SetUp() override
    {
        CreateScreenManager();
        GetScreenManager().SetScreenSize(640, 960);
        ServicesScene::SetUp();
        Fresh();
        OrientationWatcher::get_Instance()->Mode = ScreenOrientationMode::Portrait;
        UIRoot::get_Instance()->Initialise();
        SingletonBehaviour<UserRegistry>::s_Quitting = false;
        registry = AddNew<SyncRecordingRegistry>("Registry");
        // Set by hand, so that code asking the singleton for the user registry gets the recorder.
        SingletonBehaviour<UserRegistry>::s_Instance = registry;
        record = ProgressManager::get_Instance()->GetSaveRecord();
        // Remembered before a test asks for a scene change, because TearDown passes it to
        // ResetLevelState.
        loadedScene = GetLoadedLevelIndex();
        // The test's resources have no transition effects.
        TestLog::ExpectError(std::string(kTransitionEffectMissingError) +
                             kTransitionResourcePrefix + kTransitionEffectNames[0]);
        AddNew<SceneTransitionManager>("Transitions");
        ServiceRegistry::get_Instance();
        // Drops whatever was reported during the set-up, so that Events() holds only what the test
        // itself caused.
        Sdks::Analytics().events.clear();
        // The timing lines are the game log's, which the game keeps off.
        SwapController::LogEnabled = false;
    }
    void TearDown() override
    {
        ResetLevelState(loadedScene);
        Fresh();
        SingletonBehaviour<UserRegistry>::s_Instance = nullptr;
        // The handlers are cleared along with the instance; otherwise a controller that subscribed
        // in this test could still be called by an event raised in the next one.
        UserRegistry::SocialReady = nullptr;
        UserRegistry::LoginFailed = nullptr;
        UserRegistry::FriendsLoaded = nullptr;
        UserRegistry::FriendsFailed = nullptr;
        StartupSwitch::Enabled = false;
        ServicesScene::TearDown();
        ReleaseScreenManager();
    }
    // Runs at both ends of a test, so that neither an instance left from before nor one made by
    // the test is carried over.
    static void Fresh()
    {
        ResetScreens();
        SingletonBehaviour<SettingsManager>::s_Instance = nullptr;
        SingletonBehaviour<SettingsManager>::s_Quitting = false;
        SingletonBehaviour<SceneTransitionManager>::s_Instance = nullptr;
        SingletonBehaviour<SceneTransitionManager>::s_Quitting = false;
    }
    // The controller is enabled as soon as it is added, so it already hears the registry's events
    // before a frame has run.
    StartupController* NewController() { return AddNew<StartupController>("Startup"); }
    // A controller that never starts (its start message begins the boot).
    StartupController* IdleController()
    {
        StartupController* controller = NewController();
        // Disabled before the first frame, which holds back the start message. Its methods can
        // still be called directly, and the repeated passes of the wait still run, as the
        // twenty-pass test relies on.
        controller->set_enabled(false);
        return controller;
    }
    // The screen prefab of the kind.
    void Prefab(int32_t kind)
    {
        GameObject& object = NewGameObject(("Screen" + std::to_string(kind)).c_str(), false);
        auto* screen = AddScripted<ScreenBase>(object);
        screen->ScreenIndex = ScreenKind(kind);
        screen->FollowsOrientation = false;
        Managed(object)->AddComponent<TavixEngine::Animator>();
        // Registered under the path of its kind, which is where showing a screen of that kind
        // looks for the prefab.
        AddResource(kScreenPaths[kind], Managed(object));
    }
    // Stores the value that the first game entry writes. Without it the key reads below 0 and
    // FinishStartup takes the first-launch path.
    static void SecondLaunch() { PlayerPrefs::SetInt(Str(Game::Screens::kFirstLaunchKey), 1); }
    static int32_t Target() { return SceneTransitionManager::get_Instance()->TargetLevel; }
    // The live active objects of the name.
    static int Named(const char* name)
    {
        System::ArrayOf<TavixEngine::Object*>* all =
            TavixEngine::Object::FindObjectsOfType(System::TypeOf<TavixEngine::GameObject>());
        // Counts the matches instead of stopping at the first, so that a second copy of an object
        // shows up as 2.
        int count = 0;
        for (int32_t i = 0; i < all->get_Length(); ++i)
            count += Utf8((*all)[i]->get_name()) == name ? 1 : 0;
        return count;
    }
    // Each event becomes its name, a space and its attributes, so a single comparison checks the
    // number, the order and the content of the reports.
    static Lines Events()
    {
        Lines lines;
        for (const Sdks::TaggedEvent& event : Sdks::Analytics().events)
            lines.push_back(event.name + " " + event.attributes);
        return lines;
    }

    SyncRecordingRegistry* registry = nullptr;
    PlayerSaveRecord* record = nullptr;
    int loadedScene = 0;
};

TEST_F(StartupControllerTest, OnlyAnAnswerAboutThePlayersFriendsEndsTheWaitOfAConnectedPlayer)
{
    // connected is the stored flag from an earlier session, raise sends one answer through the
    // registry, and ends tells whether that answer alone must set usersReady.
    struct Case
    {
        const char* name;
        int32_t connected;
        void (*raise)();
        bool ends;
    };
    // The first two cases raise the same event and differ only in the stored flag: with 1 the
    // controller goes on waiting for word about the friends, with 0 there is nothing more to wait
    // for.
    const Case cases[] = {
        {"social ready, connected before", 1,
         [] { UserRegistry::RaiseSocialReady(UserKind::SocialNetwork); }, false},
        {"social ready, not connected", 0,
         [] { UserRegistry::RaiseSocialReady(UserKind::SocialNetwork); }, true},
        {"generated users ready", 1, [] { UserRegistry::RaiseSocialReady(UserKind::Generated); },
         true},
        {"login failed", 1,
         [] { UserRegistry::RaiseLoginFailed(UserKind::SocialNetwork, Str("no")); }, true},
        {"friends loaded", 1,
         [] { UserRegistry::RaiseFriendsLoaded(UserKind::SocialNetwork, nullptr); }, true},
        {"friends failed", 1,
         [] { UserRegistry::RaiseFriendsFailed(UserKind::SocialNetwork, Str("no")); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayerPrefs::SetInt(Str(Game::Online::OnlineTexts::kSocialConnectedKey), c.connected);
        StartupController* controller = NewController();
        c.raise();
        EXPECT_EQ(controller->usersReady, c.ends);
        // Destroyed at once rather than at the end of the frame, so that this controller does not
        // hear the events of the next case.
        TavixEngine::Object::DestroyImmediate(controller->get_gameObject());
    }
    // Checked after the loop, so the count covers all six cases: exactly one of them asked for a
    // sync.
    EXPECT_EQ(registry->syncs, 1);
    EXPECT_EQ(registry->lastSynced, 0);
    // A disabled controller hears nothing.
    StartupController* controller = NewController();
    controller->get_gameObject()->SetActive(false);
    // A failed login ended the wait in the table above, so a flag that stays false here shows that
    // the handler was not called.
    UserRegistry::RaiseLoginFailed(UserKind::SocialNetwork, Str("no"));
    EXPECT_FALSE(controller->usersReady);
}

TEST_F(StartupControllerTest, TheWaitEndsAtOnceWhenAnsweredAndOtherwiseInTheTwentiethPass)
{
    SecondLaunch();
    StartupController* waiting = IdleController();
    // The first pass runs inside this call; the frames below bring the other nineteen.
    waiting->WaitForUsers();
    double seconds = 0.0;
    // The limit of 30 simulated seconds ends the loop if the passes stop coming, and the checks
    // below then fail instead of the test hanging.
    while (waiting->waitCount < 20 && seconds < 30.0)
    {
        Frame(0.05);
        seconds += 0.05;
    }
    EXPECT_EQ(waiting->waitCount, 20);
    // Twenty passes have nineteen gaps of one second between them, hence 19 seconds and not 20.
    // The upper bound leaves half a second for the 0.05 second frames.
    EXPECT_GE(seconds, 19.0);
    EXPECT_LE(seconds, 19.5);
    EXPECT_EQ(Target(), 1);
    // The first launch stores no count, so the first later launch is written as 2.
    EXPECT_EQ(PlayerPrefs::GetInt(Str(Game::Screens::kLaunchCountKey), 0), 2);

    // Answered before the first pass, it finishes in that pass.
    StartupController* answered = IdleController();
    // Set directly, because a disabled controller does not hear the registry's events.
    answered->usersReady = true;
    answered->WaitForUsers();
    EXPECT_EQ(answered->waitCount, 1);
    // Going from 2 to 3 shows that this controller finished the start-up a second time, by itself.
    EXPECT_EQ(PlayerPrefs::GetInt(Str(Game::Screens::kLaunchCountKey), 0), 3);
}

TEST_F(StartupControllerTest, LaterLaunchesEnterTheMainSceneAndCountAndReportTheLaunch)
{
    SecondLaunch();
    for (const char* count : {"2", "3"})
    {
        // Cleared in each round, so the comparison below sees the report of this launch alone.
        Sdks::Analytics().events.clear();
        StartupController::FinishStartup();
        EXPECT_EQ(PlayerPrefs::GetInt(Str(Game::Screens::kLaunchCountKey), 0), std::stoi(count));
        EXPECT_EQ(Events(), Lines{"Launch {\"launchCount\":\"" + std::string(count) + "\"}"});
        EXPECT_EQ(Target(), 1);
    }
    // The switch is raised only on the way to the first-launch screens, which a later launch
    // skips.
    EXPECT_FALSE(StartupSwitch::Enabled);
}

TEST_F(StartupControllerTest, TheFirstLaunchOpensItsScreensAndEntersLevelOneOnceTheAgeGateHides)
{
    // 66 and 67 are the first-launch screens, 33 and 34 the age gate's, and 40 is a screen the
    // start-up does not wait for.
    for (int32_t kind : {66, 67, 33, 34, 40})
        Prefab(kind);
    CatalogWith(NewTable({{1, {5}}}));
    // FinishStartup is static and needs no controller, but the entry into the game does: this
    // instance is the one that hears the screens hide.
    StartupController* controller = NewController();
    StartupController::FinishStartup();
    EXPECT_TRUE(StartupSwitch::Enabled);
    ScreenBase* current = UIRoot::get_Instance()->get_CurrentScreen();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(int32_t(current->ScreenIndex), 66);
    // The welcome step; the first-launch report sends nothing without remote settings.
    EXPECT_EQ(Events(), Lines{"StartupStep {\"step\":\"Welcome\"}"});
    // Nothing is stored until the game is entered, so a start broken off at these screens is a
    // first launch again the next time.
    EXPECT_FALSE(PlayerPrefs::HasKey(Str(Game::Screens::kLaunchCountKey)));
    EXPECT_FALSE(PlayerPrefs::HasKey(Str(Game::Screens::kFirstLaunchKey)));
    // In landscape the landscape variant, in place of the shown one.
    OrientationWatcher::get_Instance()->Mode = ScreenOrientationMode::Landscape;
    // The first-launch key is still missing, so this call takes the same path and picks the screen
    // from the mode as it is now.
    StartupController::FinishStartup();
    EXPECT_EQ(int32_t(UIRoot::get_Instance()->get_CurrentScreen()->ScreenIndex), 67);
    EXPECT_FALSE(current->get_gameObject()->get_activeSelf());
    OrientationWatcher::get_Instance()->Mode = ScreenOrientationMode::Portrait;

    // The game is entered only when the age gate's screen hides after the
    // birth date was entered, with the record's first flag set.
    struct Case
    {
        int32_t kind;
        bool flag;
        bool entered;
        bool enters;
    };
    SettingsManager* settings = SettingsManager::get_Instance();
    // Each of the first four cases misses one condition: the flag, the right screen (66 and 40),
    // or the birth date. The case that enters has to be last, since it writes the key that the
    // others expect to be missing.
    for (const Case& c :
         {Case{33, false, true, false}, Case{66, true, true, false}, Case{40, true, true, false},
          Case{34, true, false, false}, Case{33, true, true, true}})
    {
        SCOPED_TRACE(c.kind);
        record->FlagD = c.flag;
        settings->set_BirthDateEnteredThisRun(c.entered);
        Sdks::Analytics().events.clear();
        ScreenBase* screen = UIRoot::get_Instance()->ShowScreen(ScreenKind(c.kind), false);
        UIRoot::get_Instance()->HideScreen(screen, false);
        // Read straight after the hide with no frame between, so the entry has to happen within
        // HideScreen. The default of -1 tells a missing key from a stored one.
        EXPECT_EQ(PlayerPrefs::GetInt(Str(Game::Screens::kFirstLaunchKey), -1), c.enters ? 1 : -1);
    }
    // The events were cleared before each case, so this is the report of the last one, the only
    // case that entered the game.
    EXPECT_EQ(Events(), Lines{"StartupStep {\"step\":\"FirstGame\"}"});
    EXPECT_EQ(LevelCatalog::get_Instance()->get_CurrentLevel(), 1);
    EXPECT_EQ(Target(), 2);
    EXPECT_FALSE(PlayerPrefs::HasKey(Str(Game::Screens::kLaunchCountKey)));
    (void)controller;
}

TEST_F(StartupControllerTest, TheBootSetsTheManagersUpOneAFrameThenWaitsForTheSocialLayer)
{
    SecondLaunch();
    CatalogWith(NewTable({{1, {5}}}));
    StartupController* controller = IdleController();
    // Answered in advance, so the wait ends in its first pass and the routine can run out.
    controller->usersReady = true;
    // The routine is built and stepped by hand, so every yield can be looked at without running
    // frames.
    auto* boot = New<StartupController::BootRoutine>();
    boot->controller = controller;
    // Lowered first, so that finding it true afterwards proves that the boot initialised the
    // registry.
    ServiceRegistry::get_Instance()->initialised = false;
    // A yield of nothing, thirteen steps each followed by the end of the
    // frame, the wait's first pass, then the end.
    std::vector<std::string> yields;
    // The cap of 20 lies above the 15 yields expected, so a routine that never ends gives a failed
    // comparison and not an endless loop.
    while (boot->MoveNext() && yields.size() < 20)
        yields.push_back(boot->get_Current() == nullptr ? "none" : "end of frame");
    // Fifteen entries, of which the first and the last are overwritten, leave thirteen ends of
    // frame in the middle.
    std::vector<std::string> expected(15, "end of frame");
    expected.front() = expected.back() = "none";
    EXPECT_EQ(yields, expected);
    // The default of -1 would show if the key were missing, so 0 means that the boot really wrote
    // the cleared flag.
    EXPECT_EQ(PlayerPrefs::GetInt(Str(Game::Screens::kStartOverlayShownKey), -1), 0);
    EXPECT_NE(boot->languages, nullptr);
    EXPECT_TRUE(ServiceRegistry::get_Instance()->initialised);
    EXPECT_TRUE(registry->IsLoaded);
    EXPECT_EQ(controller->waitCount, 1);
    EXPECT_EQ(Target(), 1);  // answered already: the game is entered at the first pass
    BoardTests::ExpectManagedException([&] { boot->Reset(); },
                                       System::NotSupportedException::GetScriptingClassStatic());
}

TEST_F(StartupControllerTest, TheBackgroundFollowsTheOrientationAndALivePersistentObjectIsKept)
{
    // An enabled controller is needed here, as the backgrounds change in answer to the orientation
    // watcher.
    StartupController* controller = NewController();
    controller->portraitBackground = Managed(NewGameObject("Portrait"));
    controller->landscapeBackground = Managed(NewGameObject("Landscape"));
    struct Case
    {
        ScreenOrientationMode mode;
        bool landscape;
    };
    // Landscape comes first, so that the portrait case has a real change to make; an unknown mode
    // falls back to the portrait background.
    for (const Case& c : {Case{ScreenOrientationMode::Landscape, true},
                          Case{ScreenOrientationMode::Portrait, false},
                          Case{ScreenOrientationMode::Unknown, false}})
    {
        // Goes through SetMode instead of writing Mode directly, so that the change reaches the
        // controller within the call.
        OrientationWatcher::get_Instance()->SetMode(c.mode);
        EXPECT_EQ(controller->landscapeBackground->get_activeSelf(), c.landscape);
        EXPECT_EQ(controller->portraitBackground->get_activeSelf(), !c.landscape);
    }

    // A live object of the prefab's name keeps it from being made again.
    GameObject& prefab = NewGameObject("Persistent");
    // The prefab is itself a live object in this scene, so it serves both as the thing to copy and
    // as the copy already present. Another one made under the same name would raise the count to
    // 2.
    controller->persistentPrefab = Managed(prefab);
    controller->EnsurePersistentObject();
    EXPECT_EQ(Named("Persistent"), 1);
}
}  // namespace
}  // namespace DataTests

// The recorder is added to an object as a managed component like the game's own behaviours, so it
// is registered the same way.
TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::SyncRecordingRegistry, "Game.Screens.Tests",
                                 "DataTests", "SyncRecordingRegistry",
                                 SYNC_RECORDING_REGISTRY_MEMBERS);
