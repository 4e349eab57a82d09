// The level road's popups and the connect button in the popups' scene, with a
// level table of one group, the catalogue on its level 2, and the show
// coroutines stepped by the fixture's frames.

#include <gtest/gtest.h>

#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Screens/Level/InLevelScreen.h"
#include "Game/Screens/Level/LevelPopups.h"
#include "Game/Screens/Popups/Tests/PopupScene.h"
#include "Game/Screens/Widgets/ConnectionButton.h"

namespace DataTests
{
namespace
{
using Game::Puzzle::ScoreManager;
using Game::Puzzle::SwapController;
using TavixEngine::UI::Text;

// Runs each test on singletons of its own: FreshLevel clears them before the test builds its state
// and again after it, so no score, progress or controller passes from one test to the next. The
// helpers make labels, objects and controllers in the scene that the base fixture sets up.
class LevelPopupsTest : public PopupScene
{
protected:
    void SetUp() override
    {
        PopupScene::SetUp();
        FreshLevel();
        catalog = CatalogWith(NewTable({{1, {3, 3}}}));
        // Level 2 is the number later checks rely on: the failed popup's Level and the number
        // stored on the way to the map.
        catalog->SelectLevel(2);
        lives = LivesManager::get_Instance();
        lives->set_MaxLives(5);
        // Three lives of five is neither none nor full; the retry test sets its own counts.
        lives->set_Lives(3);
        for (int32_t kind : {7, 8, 11, 12, 33, 34, 44, 45})
            Placeholder(kind);
        // The score manager's start resets the score.
        ScoreManager::get_Instance();
        // This frame lets that start run now. Left to a test's first frame, it would wipe a score
        // set beforehand, such as the 1500 of the failed popup.
        Frame();
    }
    void TearDown() override
    {
        FreshLevel();
        PopupScene::TearDown();
    }
    // Statics outlive a test within the process, so each instance is dropped together with its
    // quitting flag.
    static void FreshLevel()
    {
        SingletonBehaviour<ScoreManager>::s_Instance = nullptr;
        SingletonBehaviour<ScoreManager>::s_Quitting = false;
        SingletonBehaviour<ServiceRegistry>::s_Instance = nullptr;
        SingletonBehaviour<ServiceRegistry>::s_Quitting = false;
        SingletonBehaviour<JsonFileStore>::s_Instance = nullptr;
        SingletonBehaviour<JsonFileStore>::s_Quitting = false;
        SingletonBehaviour<ProgressManager>::s_Instance = nullptr;
        SingletonBehaviour<ProgressManager>::s_Quitting = false;
        SwapController::Current = nullptr;
        // Handlers left in these static events would still point at objects of the test that has
        // ended.
        SwapController::PlayStarted = SwapController::PlayResumed = nullptr;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    Text* NewText(const char* text)
    {
        auto* label = AddNew<Text>("Label");
        label->set_text(Str(text));
        return label;
    }
    TavixEngine::GameObject* NewObject(const char* name, bool active)
    {
        return Managed(NewGameObject(name, active));
    }
    // The kind of limit is what the failed popup's time limit mark depends on, so the tests choose
    // it here.
    SwapController* ControllerWith(Game::Puzzle::LevelLimit* limit)
    {
        SwapController* controller = NewController();
        controller->Limit = limit;
        return controller;
    }

    LevelCatalog* catalog = nullptr;
    LivesManager* lives = nullptr;
};

TEST_F(LevelPopupsTest, TheConnectButtonShowsTheConnectionAndHidesInRestrictedModeWhenAsked)
{
    struct Case
    {
        bool restricted;
        bool hideWhenRestricted;
        bool connected;
        bool buttonShown;
        bool connectedShown;  // the disconnected object shows the opposite
        bool objectsSet;      // false: both objects left as they were (on)
    } cases[] = {
        {false, true, true, true, true, true},  {false, true, false, true, false, true},
        {true, true, true, false, true, false}, {true, false, false, true, false, true},
        {false, false, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        // Each row gets a new button and two objects that are on, so a button hidden by the row
        // before can't pass for this row's result.
        auto* button = AddNew<SocialConnectButton>("Connect");
        button->ConnectedObject = NewObject("On", true);
        button->DisconnectedObject = NewObject("Off", true);
        button->HideWhenRestricted = c.hideWhenRestricted;
        // The mode and the connection have to be in place before Bind, since the checks follow it
        // without a frame between.
        PlayerPrefs::SetInt(Str(kRestrictedModeKey), c.restricted ? 1 : 0);
        registry->connected = c.connected;
        button->Bind(nullptr, nullptr);
        EXPECT_EQ(button->get_gameObject()->get_activeSelf(), c.buttonShown) << c.restricted;
        // In the third row (restricted and asked to hide) both objects stay on as they were made,
        // which shows that Bind left them alone.
        EXPECT_EQ(button->ConnectedObject->get_activeSelf(),
                  c.objectsSet ? c.connectedShown : true);
        EXPECT_EQ(button->DisconnectedObject->get_activeSelf(),
                  c.objectsSet ? !c.connectedShown : true);
    }
}

TEST_F(LevelPopupsTest, AConnectTapInvitesWhenConnectedElseOpensTheNextPopupAfterTheOwnersHide)
{
    auto* button = AddNew<SocialConnectButton>("Connect");
    registry->connected = true;
    button->OnTap();
    EXPECT_EQ(registry->source->invites, 1);
    // The invite opens no popup.
    EXPECT_EQ(Current(), 0);

    registry->connected = false;
    struct Case
    {
        bool animator;
        bool oldEnough;
        int32_t next;
    } cases[] = {{false, true, 44}, {false, false, 33}, {true, true, 44}, {true, false, 33}};
    for (const Case& c : cases)
    {
        // Clears the popup that the case before led to, so the final check sees only what this tap
        // opened.
        UIRoot::get_Instance()->HideAllScreens();
        SettingsManager::get_Instance()->set_IsOldEnough(c.oldEnough);
        ScreenBase* owner = Show<ScreenBase>(11);
        // The owner's animator decides the timing: without one the next popup is expected straight
        // after the tap, with one only after the hide has ended.
        button->Bind(owner, c.animator ? owner->GetComponent<TavixEngine::Animator>() : nullptr);
        button->OnTap();
        if (c.animator)
        {
            // Only the end of the owner's hide animation leads on.
            EXPECT_EQ(Current(), 11);
            EndAnimation(owner);
            EXPECT_FALSE(Active(owner));
        }
        // The age setting picks the popup, with or without an animator: 44 when old enough, else
        // 33.
        EXPECT_EQ(Current(), c.next) << c.animator << c.oldEnough;
    }
    // Still the one invite of the connected tap; the four taps without a connection added none.
    EXPECT_EQ(registry->source->invites, 1);
}

TEST_F(LevelPopupsTest, TheFailedPopupFillsItsWidgetsOneAFrameFromItsPrefabTexts)
{
    Prefab<LevelFailedPopup>(5);
    // Cached gives the copy that Show brings up later, so its widgets can be prepared before it is
    // shown.
    auto* popup = Cached<LevelFailedPopup>(5);
    popup->ScoreLabel = NewText("Score {0}");
    // Both objects start opposite to their expected end, off for the failed mark and on for the
    // time limit, so a popup that does nothing fails the checks.
    popup->FailedObject = NewObject("Failed", false);
    popup->TimeLimitObject = NewObject("Timed", true);
    ControllerWith(AddNew<MoveLimit>("Moves"));
    ScoreManager::get_Instance()->set_Score(1500.0f);

    Show<LevelFailedPopup>(5);
    EXPECT_EQ(popup->Level, nullptr);  // the first step waits a frame
    Frames(1);
    EXPECT_EQ(popup->Level, catalog->GetLevel(2));
    EXPECT_FALSE(popup->FailedObject->get_activeSelf());
    // Three frames after the show in all: the failed mark and the score have followed the level.
    Frames(2);
    EXPECT_TRUE(popup->FailedObject->get_activeSelf());
    EXPECT_EQ(Utf8(popup->ScoreLabel->get_text()), "Score 1500");
    // Nine frames in all. The limit counts moves, so the time limit mark has to be off by now.
    Frames(6);
    EXPECT_FALSE(popup->TimeLimitObject->get_activeSelf());

    // Shown again, the score comes from the prefab's text still; a label
    // without a placeholder keeps its text.
    struct Case
    {
        const char* label;
        float score;
        const char* shown;
    } cases[] = {{"Score {0}", 2100.0f, "Score 2100"}, {"Level lost", 900.0f, "Level lost"}};
    for (const Case& c : cases)
    {
        UIRoot::get_Instance()->HideAllScreens();
        popup->ScoreLabel->set_text(Str(c.label));
        // Cleared along with the new label text, so that no format kept from the show before
        // decides what this case displays.
        popup->scoreFormat = nullptr;
        ScoreManager::get_Instance()->set_Score(c.score);
        Show<LevelFailedPopup>(5);
        // Four frames suffice, as the first show had its score by the third.
        Frames(4);
        EXPECT_EQ(Utf8(popup->ScoreLabel->get_text()), c.shown);
    }
}

TEST_F(LevelPopupsTest, TheFailedPopupShowsTheTimeLimitMarkOnlyForALevelInSeconds)
{
    Prefab<LevelFailedPopup>(5);
    auto* popup = Cached<LevelFailedPopup>(5);
    struct Case
    {
        bool timed;
        bool shown;
    } cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases)
    {
        UIRoot::get_Instance()->HideAllScreens();
        // Starts as the opposite of the expected state, so both rows need the popup to change it.
        popup->TimeLimitObject = NewObject("Timed", !c.shown);
        // Drops the controller of the case before, so that its limit can't answer for this one.
        SwapController::Current = nullptr;
        if (c.timed)
            ControllerWith(AddNew<TimeLimit>("Seconds"));
        else
            ControllerWith(AddNew<StepLimit>("Steps"));
        Show<LevelFailedPopup>(5);
        // One frame more than the nine after which the test above expects the mark to be settled.
        Frames(10);
        EXPECT_EQ(popup->TimeLimitObject->get_activeSelf(), c.shown) << c.timed;
    }
}

TEST_F(LevelPopupsTest, RetryOpensTheLevelStartWithALifeLeftElseTheOutOfLivesPopup)
{
    // Kind 5 is the portrait copy and 6 the landscape one; the out-of-lives popup pairs up the
    // same way, 11 with 5 and 12 with 6.
    Prefab<LevelFailedPopup>(5);
    Prefab<LevelFailedPopup>(6);
    struct Case
    {
        int32_t lives;
        ScreenOrientationMode mode;
        int32_t next;
    } cases[] = {{0, ScreenOrientationMode::Portrait, 11},
                 {0, ScreenOrientationMode::Landscape, 12},
                 {1, ScreenOrientationMode::Portrait, 7}};
    for (const Case& c : cases)
    {
        UIRoot::get_Instance()->HideAllScreens();
        OrientationWatcher::get_Instance()->Mode = c.mode;
        auto* popup = Show<LevelFailedPopup>(c.mode == ScreenOrientationMode::Portrait ? 5 : 6);
        lives->set_Lives(c.lives);
        popup->OnRetry();
        // The lives are looked at on the press, not at the end of the hide.
        lives->set_Lives(1 - c.lives);
        EndAnimation(popup);
        EXPECT_FALSE(Active(popup));
        EXPECT_EQ(Current(), c.next);
    }
}

TEST_F(LevelPopupsTest, TheFailedPopupsMapStepStoresTheLevelAndLoadsTheMapScene)
{
    Prefab<LevelFailedPopup>(5);
    SceneTransitionManager* transitions = Transitions();
    auto* popup = Show<LevelFailedPopup>(5);
    popup->OnScreenOpenChanged(false);  // a dismiss: at once
    // The progress manager began afresh in SetUp, so the 2 was stored by this step. It is the
    // catalogue's selected level and separate from the transition's target of 1.
    EXPECT_EQ(ProgressManager::get_Instance()->GetCurrentLevelNumber(), 2);
    EXPECT_EQ(transitions->TargetLevel, 1);
}

TEST_F(LevelPopupsTest, TurningTheDeviceAfterTheLevelEndedKeepsTheEndOnTheCopyShown)
{
    auto* pair = AddNew<InLevelScreenPair>("Pair");
    pair->PortraitScreen = AddNew<InLevelScreen>("Portrait");
    pair->LandscapeScreen = AddNew<InLevelScreen>("Landscape");
    pair->PortraitScreen->LevelEnded = true;
    // The end was marked on the portrait copy only, so the landscape copy has to take the flag
    // over when it is shown.
    OrientationWatcher::get_Instance()->SetMode(ScreenOrientationMode::Landscape);
    EXPECT_FALSE(pair->PortraitScreen->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(pair->LandscapeScreen->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(pair->LandscapeScreen->LevelEnded);

    // Play continuing shows the copy of the watcher's orientation.
    pair->LandscapeScreen->LevelEnded = false;
    // Assigned without SetMode, the call that swapped the copies above, so the swap checked below
    // comes from PlayResumed.
    OrientationWatcher::get_Instance()->Mode = ScreenOrientationMode::Portrait;
    // SetUp left this event null, so the handler called here was added since then, while the pair
    // and its screens were made.
    SwapController::PlayResumed->Invoke();
    EXPECT_TRUE(pair->PortraitScreen->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(pair->PortraitScreen->LevelEnded);
}
}  // namespace
}  // namespace DataTests
