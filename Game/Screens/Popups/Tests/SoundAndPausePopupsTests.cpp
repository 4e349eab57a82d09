// The popups that hold play or switch the sound: the map's sound settings and
// the level's sound popup (each stored switch shown, a real change reported,
// every change applied and saved), the pause popup and the goal banner.

#include <gtest/gtest.h>

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Screens/Popups/GoalAndMessagePopups.h"
#include "Game/Screens/Popups/SoundPopups.h"
#include "Game/Screens/Popups/Tests/PopupScene.h"
#include "Game/Services/LevelController.h"
#include "ScriptInterface/ScriptingAPI/SerializedEvent.h"

namespace DataTests
{
using namespace Game::Audio;
using namespace Game::ServiceAdapters;
// The field list is written once and expanded twice, in the class body and in the registration
// below, so a new field is added here and both stay in step.
#define SWITCH_PROBE_MEMBERS(X)                                                                    \
    X(Field, int32_t, sounds, kScriptingFieldPublic)                                               \
    X(Field, int32_t, musics, kScriptingFieldPublic)                                               \
    X(Field, bool, lastSound, kScriptingFieldPublic)                                               \
    X(Field, bool, lastMusic, kScriptingFieldPublic)

// Counts the sound player's two switch events, with the last values.
class SwitchProbe : public System::Object
{
    TAVIX_MANAGED_CLASS(SwitchProbe, System::Object)

    void Sound(bool on)
    {
        // Counted on each call, also when the value has not changed. The tests rely on this to see
        // a switch applied again with the value it already had.
        ++sounds;
        lastSound = on;
    }
    void Music(bool on)
    {
        ++musics;
        lastMusic = on;
    }

    TAVIX_MANAGED_MEMBERS(SWITCH_PROBE_MEMBERS)
};
}  // namespace DataTests

// The registration stands at global scope, which is why the namespace is closed before it and
// opened again after it.
TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::SwitchProbe, "Game.Screens.Tests", "DataTests",
                                 "SwitchProbe", SWITCH_PROBE_MEMBERS);

namespace DataTests
{
namespace
{
using Game::Audio::GameSoundPlayer;
using Game::Board::GestureRouter;
using Game::Board::SwapController;
using Game::ServiceAdapters::ServiceKey;
using Game::Services::LevelController;
using Game::Services::ServiceRegistry;
using TavixEngine::UI::Toggle;
using ToggleAction = TavixEngine::Events::EventAction<bool>;

// Gives each test a new sound player with a probe on both of its switch events, and the helpers
// for wired toggles and a level scene.
class SoundPopupTest : public PopupScene
{
protected:
    void SetUp() override
    {
        PopupScene::SetUp();
        // The old player is dropped before get_Instance, so the probe's handlers are bound to the
        // player that this test uses.
        Fresh<GameSoundPlayer>();
        probe = New<SwitchProbe>();
        GameSoundPlayer* player = GameSoundPlayer::get_Instance();
        player->add_FirstSwitchEvent(
            Game::Audio::SoundSwitchHandler::Bind<&SwitchProbe::Sound>(probe));
        player->add_SecondSwitchEvent(
            Game::Audio::SoundSwitchHandler::Bind<&SwitchProbe::Music>(probe));
        // Both switches start on. They are written straight into the record here, not through a
        // popup's handler.
        Settings()->MusicEnabled = Settings()->SoundEnabled = true;
    }
    void TearDown() override
    {
        // Play sets or creates objects behind these statics. They are cleared before the scene
        // goes, so that no later test finds a pointer to a destroyed object.
        SwapController::Current = nullptr;
        GestureRouter::Current = nullptr;
        LevelController::Instance = nullptr;
        Fresh<GameSoundPlayer>();
        PopupScene::TearDown();
    }
    template <class T>
    static void Fresh()
    {
        // Only the static pointer is dropped and the quitting flag cleared; the old object itself
        // is not destroyed here.
        SingletonBehaviour<T>::s_Instance = nullptr;
        SingletonBehaviour<T>::s_Quitting = false;
    }
    static PlayerSettingsRecord* Settings()
    {
        return ProgressManager::get_Instance()->GetSaveRecord()->get_Settings();
    }
    // The switch events tagged since the last call (screen reports left out).
    static std::vector<std::string> SwitchEvents()
    {
        std::vector<std::string> lines;
        // Reading takes the gathered lines away, also those filtered out here. That is why tests
        // call Tagged() alone just before the step they check.
        for (const std::string& line : Tagged())
            if (line.rfind(kMusicSwitchEvent, 0) == 0 || line.rfind(kSoundSwitchEvent, 0) == 0)
                lines.push_back(line);
        return lines;
    }
    // A toggle whose changes reach the handler of the screen.
    template <class S, void (S::*Handler)(bool)>
    Toggle* WiredToggle(S* screen, const char* name)
    {
        auto* toggle = AddNew<Toggle>(name);
        // The handler is bound to the toggle's change event, so a set_isOn that changes the value
        // runs the screen's method just as a tap would.
        toggle->onValueChanged->AddHandler(ToggleAction::template Bind<Handler>(screen));
        return toggle;
    }
    // The level scene's board controller (with a time limit when timed),
    // input hub and level controller.
    void Play(bool timed)
    {
        swaps = AddNew<SwapController>("Swaps");
        // An untimed board gets no limit here, so Limit may be read only after Play(true).
        if (timed)
            swaps->Limit = AddNew<Game::Board::TimeLimit>("Limit");
        router = AddNew<GestureRouter>("Hub");
        LevelController::Instance = Add<LevelController>(NewGameObject("Level", false));
    }

    // Frames of 0.1 s for the seconds (a frame's time is capped).
    void Frames(double seconds)
    {
        // The added half rounds to the nearest frame instead of cutting off: 1.9 s gives 19.5 and
        // so 19 frames, even if the product falls just below 19.
        for (int32_t i = 0; i < int32_t(seconds * 10 + 0.5); ++i)
            Frame(0.1);
    }

    SwitchProbe* probe = nullptr;
    // Null until Play has run, as is the router below.
    SwapController* swaps = nullptr;
    GestureRouter* router = nullptr;
};

TEST_F(SoundPopupTest, ShowingTheMapsSoundPopupReportsNothingAndEachRealChangeReportsOnce)
{
    Prefab<SoundSettingsPopup>(25);
    auto* popup = Cached<SoundSettingsPopup>(25);
    // The toggles are wired before the show, so that the handlers hear the values which the show
    // sets.
    popup->MusicToggle =
        WiredToggle<SoundSettingsPopup, &SoundSettingsPopup::OnMusicChanged>(popup, "Music");
    popup->SoundToggle =
        WiredToggle<SoundSettingsPopup, &SoundSettingsPopup::OnSoundChanged>(popup, "Sound");
    // The toggles start off: showing sets them from the stored switches, which
    // runs the switch steps with the stored values.
    Tagged();
    Show<SoundSettingsPopup>(25);
    EXPECT_TRUE(popup->MusicToggle->get_isOn());
    EXPECT_TRUE(popup->SoundToggle->get_isOn());
    EXPECT_EQ(SwitchEvents(), (std::vector<std::string>{}));
    // One save for each toggle: both went from off to the stored on and ran their handlers. No
    // event was reported, because the value equalled the stored one.
    EXPECT_EQ(registry->saves, 2);
    EXPECT_EQ(probe->musics, 1);

    // Counting starts again, so the 3 saves expected below belong to the three changes that
    // follow.
    registry->saves = 0;
    popup->MusicToggle->set_isOn(false);
    EXPECT_FALSE(Settings()->MusicEnabled);
    EXPECT_FALSE(probe->lastMusic);
    // Going back to on is a change from the stored off, so it is reported as well, in the order of
    // the calls.
    popup->MusicToggle->set_isOn(true);
    popup->SoundToggle->set_isOn(false);
    EXPECT_EQ(SwitchEvents(), (std::vector<std::string>{
                                  std::string(kMusicSwitchEvent) + " {\"Enabled\":\"False\"}",
                                  std::string(kMusicSwitchEvent) + " {\"Enabled\":\"True\"}",
                                  std::string(kSoundSwitchEvent) + " {\"Enabled\":\"False\"}"}));
    EXPECT_EQ(registry->saves, 3);
    EXPECT_TRUE(Settings()->MusicEnabled);
    EXPECT_FALSE(Settings()->SoundEnabled);
    EXPECT_EQ(probe->sounds, 2);  // with the one of the show
    EXPECT_FALSE(probe->lastSound);
    // The stored text holds the switches.
    const std::string stored =
        Utf8(PlayerPrefs::GetString(Str(Game::Services::kSaveRecordKey), Str("")));
    // Looks into the saved text and not only at the record in memory, so a change that was applied
    // but not saved would fail.
    EXPECT_NE(stored.find("\"sound\":\"False\""), std::string::npos) << stored;

    // The same value again reports nothing and still applies and saves.
    registry->saves = 0;
    popup->OnMusicChanged(true);
    EXPECT_EQ(SwitchEvents(), (std::vector<std::string>{}));
    // The fourth call for music: one from the show, one for off, one for on and this repeat.
    EXPECT_EQ(probe->musics, 4);
    EXPECT_EQ(registry->saves, 1);
}

TEST_F(SoundPopupTest, WithoutTheAnalyticsServiceTheSwitchIsStillAppliedAndSaved)
{
    ServiceRegistry::get_Instance()->Adapters->Remove(ServiceKey::Analytics);
    Prefab<SoundSettingsPopup>(25);
    Prefab<GameSoundPopup>(29);
    auto* popup = Show<SoundSettingsPopup>(25);
    auto* level = Show<GameSoundPopup>(29);
    // The popup is shown before it has a toggle, and this one is not wired. Changing it therefore
    // does not reach the popup, and the test calls OnSoundChanged itself below.
    level->SoundToggle = AddNew<Toggle>("Sound");
    level->SoundToggle->set_isOn(true);
    Tagged();
    registry->saves = 0;
    for (int32_t round = 0; round < 2; ++round)
    {
        // The warning is expected anew in each round: the first round switches the music in the
        // map's popup, the second the sound in the level's.
        TestLog::ExpectWarning(kNoAnalyticsWarning);
        if (round == 0)
            popup->OnMusicChanged(false);
        else
        {
            level->SoundToggle->set_isOn(false);
            level->OnSoundChanged(false);
        }
    }
    EXPECT_EQ(SwitchEvents(), (std::vector<std::string>{}));
    EXPECT_FALSE(Settings()->MusicEnabled);
    EXPECT_FALSE(Settings()->SoundEnabled);
    // One save per round, so the missing service does not cut the handler short.
    EXPECT_EQ(registry->saves, 2);
    EXPECT_FALSE(probe->lastMusic);
    EXPECT_FALSE(probe->lastSound);
}

TEST_F(SoundPopupTest, TheLevelsSoundPopupReportsUnderEachSwitchsNameAndReturnsToThePause)
{
    Play(false);
    Prefab<PausePopup>(3);
    Prefab<GameSoundPopup>(29);
    auto* popup = Cached<GameSoundPopup>(29);
    popup->MusicToggle =
        WiredToggle<GameSoundPopup, &GameSoundPopup::OnMusicChanged>(popup, "Music");
    popup->SoundToggle =
        WiredToggle<GameSoundPopup, &GameSoundPopup::OnSoundChanged>(popup, "Sound");
    // One switch off and the other on, so that a popup which mixed up the two would show the wrong
    // toggle.
    Settings()->SoundEnabled = false;
    Tagged();
    Show<GameSoundPopup>(29);
    EXPECT_TRUE(popup->MusicOn);
    EXPECT_FALSE(popup->SoundOn);
    EXPECT_TRUE(popup->MusicToggle->get_isOn());
    EXPECT_FALSE(popup->SoundToggle->get_isOn());
    EXPECT_EQ(SwitchEvents(), (std::vector<std::string>{}));

    // The sound is changed first and the music second, against the order of the toggles above; the
    // reports must keep this order and carry the right names.
    popup->SoundToggle->set_isOn(true);
    popup->MusicToggle->set_isOn(false);
    EXPECT_EQ(SwitchEvents(), (std::vector<std::string>{
                                  std::string(kSoundSwitchEvent) + " {\"Enabled\":\"True\"}",
                                  std::string(kMusicSwitchEvent) + " {\"Enabled\":\"False\"}"}));
    EXPECT_TRUE(Settings()->SoundEnabled);
    EXPECT_FALSE(Settings()->MusicEnabled);

    // The close plays the hide animation first. The pause popup becomes the current screen once
    // that has ended.
    popup->OnClose();
    EndAnimation(popup);
    EXPECT_FALSE(Active(popup));
    EXPECT_EQ(Current(), 3);
    EXPECT_EQ(Utf8(ServiceRegistry::get_Instance()->ContextText), "LevelPause");
}

TEST_F(SoundPopupTest, ThePausePopupHoldsPlayUntilItsResumeStepAndQuittingCostsALifeFirst)
{
    // The board is made once for all the cases. Quitting, the last of them, is the one that leaves
    // it paused.
    Play(true);
    Placeholder(5);
    Prefab<PausePopup>(3);
    struct Case
    {
        const char* how;
        bool animated;  // the resume or quit waits for the hide animation
        int32_t livesSpent;
        int32_t shownAfter;
    } cases[] = {{"resume", true, 0, 0}, {"back key", false, 0, 0}, {"quit", true, 1, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        UIRoot::get_Instance()->HideAllScreens();
        LivesManager* lives = LivesManager::get_Instance();
        lives->Initialise();
        // Read again in each case, so the life spent is measured against this case's own start.
        const int32_t livesBefore = lives->get_Lives();
        auto* popup = Show<PausePopup>(3);
        EXPECT_TRUE(swaps->get_Paused());
        EXPECT_TRUE(swaps->Limit->Paused);
        if (std::string(c.how) == "quit")
            popup->OnQuit();
        else if (c.animated)
            popup->OnResume();
        else
            ScreenOpenNotifier::AnnounceScreenOpen();
        // The back key closes the popup at once, while resume and quit leave it active until the
        // hide animation has ended.
        EXPECT_EQ(Active(popup), c.animated);
        if (c.animated)
            EndAnimation(popup);
        EXPECT_FALSE(Active(popup));
        EXPECT_EQ(Current(), c.shownAfter);
        EXPECT_EQ(lives->get_Lives(), livesBefore - c.livesSpent);
        // Quitting leaves the board paused for the failed popup.
        EXPECT_EQ(swaps->get_Paused(), c.livesSpent == 1);
        EXPECT_EQ(swaps->Limit->Paused, c.livesSpent == 1);
    }
}

TEST_F(SoundPopupTest, TheGoalBannerHoldsPlayAndInputForTwoSecondsAndItsHideAndOnlyWarnsOnBack)
{
    Frames(0.2);  // the clock going, the UI root started
    for (bool timed : {false, true})
    {
        SCOPED_TRACE(timed);
        UIRoot::get_Instance()->HideAllScreens();
        // Each round gets a new board and a new hub, so the lock counts below start from nothing.
        Play(timed);
        Prefab<GoalBanner>(1);
        auto* banner = Cached<GoalBanner>(1);
        banner->TimeLimitObject = Managed(NewGameObject("Timed"));
        router->Lock();  // a lock held before the banner
        Show<GoalBanner>(1);
        EXPECT_TRUE(swaps->get_Paused());
        // The test's own lock, the pause of the level and the banner's lock make 1 + 1 + 1 = 3.
        // When the banner has gone, only the first is left.
        EXPECT_EQ(router->get_LockCount(), 3);  // the level's pause and the banner's own
        EXPECT_EQ(banner->TimeLimitObject->get_activeSelf(), timed);
        // The animator is let go at once.
        EXPECT_FALSE(banner->GetComponent<TavixEngine::Animator>()->get_enabled());

        // Unlike the pause popup, the banner does not close on this announcement; it warns and
        // stays.
        TestLog::ExpectWarning(kGoalBannerDismissWarning);
        ScreenOpenNotifier::AnnounceScreenOpen();
        EXPECT_TRUE(Active(banner));
        // 19 frames of 0.1 s stop just short of the two seconds, and the 2 frames further down
        // reach 2.1 s.
        Frames(1.9);
        EXPECT_TRUE(Active(banner));
        Frames(0.2);  // the delayed hide: the animation runs
        EXPECT_TRUE(Active(banner));
        // The board stays held through the hide animation too. Play goes on only when the
        // animation's end is reported.
        EXPECT_TRUE(swaps->get_Paused());
        EndAnimation(banner);
        EXPECT_FALSE(Active(banner));
        EXPECT_FALSE(swaps->get_Paused());
        EXPECT_EQ(router->get_LockCount(), 1);
        // The test took this lock and gives it back itself.
        router->Unlock();
    }
}
}  // namespace
}  // namespace DataTests
