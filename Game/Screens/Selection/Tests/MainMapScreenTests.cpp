// The main map screen in the popups' scene: a level table of one group, the
// map controller's singleton without a map, the screens it opens as
// placeholders, and the arrivals of a node handed to it.

#include <gtest/gtest.h>

#include "Game/Map/LevelMapController.h"
#include "Game/Map/LevelMapNode.h"
#include "Game/Map/LevelMapRoot.h"
#include "Game/Screens/Popups/FriendsPassedPopups.h"
#include "Game/Screens/Popups/Tests/PopupScene.h"
#include "Game/Screens/Selection/MainMapScreen.h"
#include "Game/Services/LinkPrompt.h"
#include "Game/Services/NotificationScheduler.h"
#include "Game/Services/ScoreManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"

namespace DataTests
{
using namespace Game::Map;

namespace
{
using Game::Map::LevelMapAvatar;
using Game::Map::LevelMapController;
using Game::Map::LevelMapNode;

// Each test drives the screen through the static arrival event or by calling its methods directly,
// then reads which screen kind is open. Current() is 0 when none is.
class MainMapScreenTest : public PopupScene
{
protected:
    void SetUp() override
    {
        PopupScene::SetUp();
        catalog = CatalogWith(NewTable({{1, {3, 3}}}));
        catalog->SelectLevel(1);
        // The kinds a test expects to open need a placeholder here before the screen asks for
        // them.
        for (int32_t kind : {7, 8, 11, 36, 38, 40, 41})
            Placeholder(kind);
        map = LevelMapController::get_Instance();
        // Input starts off so that an arrival that turns it on can be told from one that leaves it
        // alone.
        map->InputEnabled = false;
        // The screen is added on an active object, so its OnEnable has already attached the
        // arrival handler when Arrive invokes the event.
        screen = AddNew<MainMapScreen>("MainMap");
        // Neither woken: the avatar would load the user registry.
        avatar = AddScripted<LevelMapAvatar>(NewGameObject("Avatar", false));
        node = AddScripted<LevelMapNode>(NewGameObject("Node", false));
        node->LevelNumber = 1;
    }
    void TearDown() override
    {
        // These are statics and would outlive the test. A handler left in Arrived would still be
        // bound to this test's screen when the next test's avatar arrives.
        LevelMapAvatar::Arrived = nullptr;
        MainMapScreen::Current = nullptr;
        SingletonBehaviour<LevelMapController>::s_Instance = nullptr;
        SingletonBehaviour<LevelMapController>::s_Quitting = false;
        PopupScene::TearDown();
    }
    // The avatar arrives at the node, to open it or not.
    void Arrive(bool open)
    {
        // The flag is set before the event because the handler reads it from the avatar. Invoking
        // the event directly stands for the walk across the map.
        avatar->set_OpenOnArrival(open);
        LevelMapAvatar::Arrived->Invoke(avatar, node);
    }
    // The fallback of -1 tells a counter that was never stored from one stored as 0.
    static int32_t StoredCounter() { return PlayerPrefs::GetInt(Str(kMapArrivalCounterKey), -1); }
    LevelCatalog* catalog = nullptr;
    LevelMapController* map = nullptr;
    MainMapScreen* screen = nullptr;
    LevelMapAvatar* avatar = nullptr;
    LevelMapNode* node = nullptr;
};

TEST_F(MainMapScreenTest, AnArrivalWithoutOpeningOnlyTurnsTheMapsInputOn)
{
    Arrive(false);
    EXPECT_TRUE(map->InputEnabled);
    EXPECT_EQ(map->CurrentNode, nullptr);
    // No screen opens, the node does not become current and the arrival is not counted.
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(StoredCounter(), -1);
}

TEST_F(MainMapScreenTest, AnArrivalUnderAnOpenPopupOnlyMakesTheNodeCurrent)
{
    // The popup is already open when the avatar arrives, so handling stops after the node is made
    // current, before the count.
    Show<ScreenBase>(11);
    Arrive(true);
    EXPECT_EQ(map->CurrentNode, node);
    EXPECT_EQ(Current(), 11);
    EXPECT_EQ(StoredCounter(), -1);
    EXPECT_FALSE(map->InputEnabled);
}

TEST_F(MainMapScreenTest, ArrivalsCountToTenAndTheEleventhStoresZero)
{
    for (int32_t arrival = 1; arrival <= 12; ++arrival)
    {
        // The previous arrival left screen 7 open, and an open screen would keep this arrival from
        // being counted.
        UIRoot::get_Instance()->HideAllScreens();
        Arrive(true);
        EXPECT_EQ(Current(), 7) << arrival;  // the level start of the node
        // Arrivals 1 to 10 store 1 to 10, the eleventh stores 0 and the twelfth starts again with
        // 1.
        EXPECT_EQ(StoredCounter(), arrival % 11) << arrival;
    }
}

TEST_F(MainMapScreenTest, AnArrivalOpensThePromptTheBeatenFriendsThePassedFriendOrTheLevel)
{
    struct Case
    {
        bool prompt;
        float friendScore;  // below 0: no friend
        bool completed;     // the level was just completed
        int32_t opened;
    };
    // The player's score is 500. The prompt comes first even though ann's 100 is beaten; without
    // it the beaten friend opens 40. A friend at 900 opens 38, but only when the level was just
    // completed. With neither, the level itself opens as 7.
    for (const Case& c : {Case{true, 100.0f, true, 36}, Case{false, 100.0f, true, 40},
                          Case{false, 900.0f, true, 38}, Case{false, 900.0f, false, 7},
                          Case{false, -1.0f, true, 7}})
    {
        UIRoot::get_Instance()->HideAllScreens();
        // Clears what the case before stored, including the friend ids checked below, so each case
        // starts from the same state.
        PlayerPrefs::DeleteAll();
        registry->friends = nullptr;
        Game::Services::LinkPrompt::Instance = nullptr;
        if (c.prompt)
        {
            auto* prompt = AddNew<Game::Services::LinkPrompt>("Prompt");
            prompt->Initialise();
            // The trigger matches the level of the node, which is 1.
            prompt->TriggerLevel = 1;
        }
        if (c.friendScore >= 0.0f)
            Friend("ann", 1, c.friendScore);
        ScoreManager::get_Instance()->set_Score(500.0f);
        Game::Data::PlayerSaveRecord* record = ProgressManager::get_Instance()->GetSaveRecord();
        // Without this, the result added by an earlier case would make the level count as
        // completed in the case that says it was not.
        record->get_LevelResults()->Clear();
        if (c.completed)
        {
            auto* result = New<Game::Data::LevelResultRecord>();
            result->Level = 1;
            record->get_LevelResults()->Add(result);
        }
        Arrive(true);
        EXPECT_EQ(Current(), c.opened) << c.opened << " " << c.friendScore;
        if (c.opened == 38)
        {
            EXPECT_EQ(Utf8(PlayerPrefs::GetString(Str(FriendPassedPopup::PassedIdKey))), "ann");
        }
        if (c.opened == 40)
        {
            EXPECT_EQ(Utf8(PlayerPrefs::GetString(Str(FriendsPassedPopup::PassedIdsKey))), "ann");
        }
    }
}

TEST_F(MainMapScreenTest, ADismissQuitsOnlyWithNoScreenOpenAfterSchedulingTheReminders)
{
    ScopedManager<InputManager> input{kInputManagerSlot};
    auto* scheduler = AddNew<Game::Services::NotificationScheduler>("Reminders");
    // The scheduler starts during this frame; the test needs it initialised, or the dismiss would
    // register for the reminders instead of scheduling them at once.
    Frame();  // started: registered
    ASSERT_TRUE(scheduler->initialised);
    screen->OnScreenOpenChanged(true);
    EXPECT_FALSE(input->ShouldQuit());
    // With a screen open, the dismiss neither schedules nor quits.
    EXPECT_EQ(scheduler->contents, nullptr);
    screen->OnScreenOpenChanged(false);
    EXPECT_TRUE(input->ShouldQuit());
    EXPECT_NE(scheduler->contents, nullptr);
}

TEST_F(MainMapScreenTest, TheLivesButtonOpensTheOutOfLivesPopupOnlyBelowFullLives)
{
    LivesManager* lives = LivesManager::get_Instance();
    lives->set_MaxLives(5);
    // The two counts sit on either side of the limit: 5 of 5 opens nothing, 4 of 5 opens kind 11.
    for (int32_t count : {5, 4})
    {
        UIRoot::get_Instance()->HideAllScreens();
        lives->set_Lives(count);
        screen->OnLives();
        EXPECT_EQ(Current(), count < 5 ? 11 : 0) << count;
    }
}

TEST_F(MainMapScreenTest, AShowFillsTheLivesAndCoinsAndHidesTheTipBelowLevelEight)
{
    Game::Data::PlayerSaveRecord* record = ProgressManager::get_Instance()->GetSaveRecord();
    record->Counter = 3;
    // Cleared so that the check after Show proves that Show itself sets it.
    MainMapScreen::Current = nullptr;
    record->CounterMax = 5;
    record->set_Coins(120);
    screen->LivesText = AddNew<TavixEngine::UI::Text>("Lives");
    screen->CoinsText = AddNew<TavixEngine::UI::Text>("Coins");
    // The marker starts off while the tip and the reward button start on, so each expected state
    // is a change made by Show.
    screen->LivesNotFullMarker = Managed(NewGameObject("NotFull", false));
    screen->TipRoot = Managed(NewGameObject("Tip"));
    screen->TimedRewardButton = Managed(NewGameObject("Reward"));
    // A counter stored by an earlier session is picked up, not restarted from 0.
    PlayerPrefs::SetInt(Str(kMapArrivalCounterKey), 4);
    screen->Show();
    EXPECT_EQ(MainMapScreen::Current, screen);
    EXPECT_EQ(Utf8(screen->LivesText->get_text()), "3");
    EXPECT_EQ(Utf8(screen->CoinsText->get_text()), "120");
    EXPECT_TRUE(screen->LivesNotFullMarker->get_activeSelf());
    EXPECT_FALSE(screen->TipRoot->get_activeSelf());
    EXPECT_FALSE(screen->TimedRewardButton->get_activeSelf());
    EXPECT_EQ(screen->ArrivalCounter, 4);
}

TEST_F(MainMapScreenTest, WithItsOrientationLayoutTheStartAndEachTurnHideThatLevelStart)
{
    // The flag is set by hand before Start, which is where the layout is first applied.
    screen->HasOrientationLayout = true;
    screen->Start();
    ScreenBase* portrait = UIRoot::get_Instance()->GetScreen(ScreenKind(7));
    EXPECT_FALSE(Active(portrait));
    // Kind 8 is the landscape level start. It is opened first, so the turn to landscape has
    // something to hide.
    Show<ScreenBase>(8);
    OrientationWatcher::get_Instance()->SetMode(ScreenOrientationMode::Landscape);
    EXPECT_FALSE(Active(UIRoot::get_Instance()->GetScreen(ScreenKind(8))));
}
}  // namespace
}  // namespace DataTests
