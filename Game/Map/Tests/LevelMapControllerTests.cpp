// The map controller and its arrival sequences on a map of 20 nodes, 2 units
// apart along x (node n at x = 2n), with the avatar, a camera follower, and
// placeholder screens for the ones the map opens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Map/LevelMapController.h"
#include "Game/Map/Tests/MapScreensScene.h"
#include "Game/Services/CameraFollow.h"
#include "Game/Services/GroupTransitionScreen.h"
#include "Game/Services/SceneTransitionManager.h"
#include "Game/Services/ScreenBase.h"
#include "Game/Services/Tests/ServicesScene.h"
#include "GameKits/Gestures/Gestures.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace DataTests
{
using namespace Game::Data;
using namespace Game::Map;

namespace
{
using TavixEngine::PlayerPrefs;
using TavixEngine::Vector3;
using Kinds = std::vector<int32_t>;

Kinds s_Shown;
void RecordShown(ScreenBase* screen)
{
    s_Shown.push_back(int32_t(screen->ScreenIndex));
}
// The main map screen's answer to an arrival, as the map's handler gives it.
void ResumeOnArrival(LevelMapAvatar*, LevelMapNode*)
{
    LevelMapController::get_Instance()->ResumeInput();
}

class LevelMapControllerTest : public MapScreensScene
{
protected:
    void SetUp() override
    {
        MapScreensScene::SetUp();
        UIRoot::add_ScreenShown(ScreenHandler::Bind<&RecordShown>());
        for (int32_t kind : {7, 8, 9, 10, 25, 31, 32, 68, 77})
            ScreenPrefab(kind);
        s_Shown.clear();
    }
    void ScreenPrefab(int32_t kind)
    {
        ::GameObject& object = NewGameObject(("Screen" + std::to_string(kind)).c_str(), false);
        AddScripted<ScreenBase>(object)->ScreenIndex = ScreenKind(kind);
        AddResource(kScreenPaths[kind], Managed(object));
    }
    // Group 1 of 20 levels in sets of 4, group 2 of 5; the highest unlocked level.
    void Progress(int32_t highestUnlocked)
    {
        MapScene::Progress(highestUnlocked, {{1, {4, 4, 4, 4, 4}}, {2, {5}}});
    }
    // The camera follower, started, the map controller (showing the group,
    // as it kept it from the map's last visit, when one is given), then the
    // map, which the next frame starts; the map is ready after it.
    void BuildMap(bool withAvatar = true, int32_t group = -1)
    {
        map_ = LevelMapController::get_Instance();
        if (group > 0)
            map_->CurrentGroupId = group;
        ::GameObject& eyes = NewGameObject("Eyes", false);
        Managed(eyes)->AddComponent<TavixEngine::Camera>();
        Add<Tavix::Gestures::DragRecognizer>(eyes);
        follow = Add<CameraFollow>(eyes);
        follow->AreaWidth = 1000.0f;
        follow->Smoothing = 0.0f;
        Managed(eyes)->get_transform()->set_position({0.0f, 0.0f, -10.0f});
        Managed(eyes)->SetActive(true);
        Frame(1.0 / 60);

        ::GameObject& map = NewGameObject("Map", false);
        Add<LevelMapRoot>(map);
        for (int32_t level = 1; level <= 20; ++level)
        {
            LevelMapNode* node = NewNode();
            node->get_transform()->SetParent(Managed(map)->get_transform(), false);
            node->get_transform()->set_position({2.0f * float(level), 0.0f, 0.0f});
            node->LevelNumber = level;
        }
        if (withAvatar)
            avatar = AddNew<LevelMapAvatar>("Avatar");
        TestLog::ExpectError(kGroupMusicLine);
        Managed(map)->SetActive(true);
        Step(1.0 / 60);  // the root starts: the map is ready
    }
    // The map, the avatar and the camera gone, the progress and the preferences kept.
    void ClearScene()
    {
        map_->ClearMap();
        TavixEngine::Object::Destroy(avatar->get_gameObject());
        TavixEngine::Object::Destroy(follow->get_gameObject());
        LevelMapAvatar::Arrived = nullptr;
        s_Arrivals.clear();
        s_Shown.clear();
        UIRoot::get_Instance()->HideAllScreens();
        Step(1.0 / 60);
    }
    static float X(TavixEngine::Component* component)
    {
        return component->get_transform()->get_position().x;
    }
    static LevelMapNode* Node(int32_t level) { return LevelMapController::FindNode(level); }
    // The node's x plus nothing: where the avatar stands above it.
    static float At(int32_t level) { return 2.0f * float(level); }
    void Tap(LevelMapNode* node)
    {
        auto* hit = New<Tavix::Gestures::Gesture>();
        hit->Selection = node->get_gameObject();
        map_->HandleMapTap(hit);
    }

    CameraFollow* follow = nullptr;
    LevelMapAvatar* avatar = nullptr;
    LevelMapController* map_ = nullptr;
};

// The newest level completed: the played node shows current until its
// celebration, the next node locked; the avatar walks on and the next node
// unlocks on arrival, the arrived event 1.0 s later; input stays off until
// the arrival's handler resumes it, which opens the level start for the new
// node. Replaying an old level shows it completed and raises the arrival at
// once, with no unlock.
TEST_F(LevelMapControllerTest, ACompletedLevelCelebratesAndTheAvatarWalksToTheNextNode)
{
    struct Case
    {
        int32_t completed;
        const char* playedShows;
        const char* nextShows;
        double arrivalAt;  // seconds after the map was ready
    };
    // 1 + 2 + 1 s of the sequence, 0.5 s in place, 1.9 s of walking, and the unlock's 1.0 s.
    const Case cases[] = {{15, "current", "locked", 4.0 + 0.5 + 1.9 + 1.0},
                          {3, "completed", "completed", 4.0 + 0.5 + 1.9}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.completed);
        Progress(16);
        LevelMapController::StoreCompletedLevel(c.completed);
        BuildMap();
        LevelMapAvatar::AddArrivedHandler(AvatarArrivedHandler::Bind<&ResumeOnArrival>());
        ListenForArrivals();
        const double ready = m_Seconds;
        EXPECT_FALSE(PlayerPrefs::HasKey(Str(kMapCompletedLevelKey)));
        EXPECT_FALSE(map_->InputEnabled);
        EXPECT_EQ(X(avatar), At(c.completed));
        Step(1.5);
        EXPECT_EQ(StateOf(Node(c.completed)), c.playedShows);
        EXPECT_EQ(StateOf(Node(c.completed + 1)), c.nextShows);
        EXPECT_EQ(X(follow), At(c.completed + 1));  // the camera jumped to the next node
        Step(3.0);
        EXPECT_FALSE(map_->InputEnabled);  // the avatar walks
        EXPECT_EQ(avatar->Target, Node(c.completed + 1));
        Step(4.0);
        ASSERT_EQ(s_Arrivals.size(), 1u);
        EXPECT_NEAR(s_Arrivals[0].at - ready, c.arrivalAt, 0.1);
        EXPECT_EQ(s_Arrivals[0].level, c.completed + 1);
        EXPECT_EQ(X(avatar), At(c.completed + 1));
        EXPECT_EQ(map_->get_SelectedLevel(), c.completed + 1);
        EXPECT_FALSE(map_->InputEnabled);  // the level start screen is over the map
        EXPECT_EQ(s_Shown, Kinds{7});
        ClearScene();
    }
}

// Without an avatar the next node becomes current at once and opens 2 s later.
TEST_F(LevelMapControllerTest, WithoutAnAvatarTheNextNodeOpensTwoSecondsLater)
{
    Progress(16);
    LevelMapController::StoreCompletedLevel(15);
    BuildMap(false);
    EXPECT_TRUE(map_->InputEnabled);
    EXPECT_EQ(map_->CurrentNode, Node(16));
    Step(1.9);
    EXPECT_EQ(s_Shown, Kinds{});
    Step(0.2);
    EXPECT_EQ(s_Shown, Kinds{7});
    EXPECT_EQ(map_->get_SelectedLevel(), 16);
}

// The group's last level: no walk; its node celebrates and after 1 + 2 + 2 s
// the transition to the next group's first set starts.
TEST_F(LevelMapControllerTest, FinishingTheGroupsLastLevelStartsTheTransitionToTheNextGroup)
{
    Progress(21);
    LevelMapController::StoreCompletedLevel(20);
    BuildMap(true, 1);
    EXPECT_EQ(map_->CurrentGroupId, 1);
    Step(1.5);
    EXPECT_EQ(StateOf(Node(20)), "current");  // the newest result
    EXPECT_EQ(X(follow), At(20));
    Step(3.4);
    EXPECT_EQ(s_Shown, Kinds{});
    EXPECT_FALSE(map_->TransitionStarted);
    Step(0.2);
    EXPECT_EQ(s_Shown, Kinds{31});
    EXPECT_TRUE(map_->TransitionStarted);
    EXPECT_EQ(GroupTransitionScreen::PendingGroup, 2);
    EXPECT_EQ(GroupTransitionScreen::PendingSecond, 0);
    EXPECT_TRUE(GroupTransitionScreen::ActivateSecondary);
    EXPECT_TRUE(GroupTransitionScreen::IntrosEnabled);
    EXPECT_EQ(X(avatar), At(20));
    EXPECT_FALSE(avatar->Moving);
}

// A group's last level completed while the map shows a later group (a launch
// after it was won, the controller's group chosen afresh): the avatar stays
// at home, without the celebration, and no transition to a group after that
// one starts; nothing is left pending for the next map.
TEST_F(LevelMapControllerTest, AGroupsLastLevelCompletedUnderALaterGroupLeavesTheAvatarAtHome)
{
    Progress(21);
    LevelMapController::StoreCompletedLevel(20);
    BuildMap(true, 2);
    EXPECT_FALSE(PlayerPrefs::HasKey(Str(kMapCompletedLevelKey)));
    Step(6.0);
    EXPECT_EQ(s_Shown, Kinds{});
    EXPECT_FALSE(map_->TransitionStarted);
    EXPECT_EQ(StateOf(Node(20)), "completed");
    EXPECT_FALSE(avatar->Moving);
    EXPECT_TRUE(map_->InputEnabled);
    EXPECT_FALSE(PlayerPrefs::HasKey(Str(kMapPendingSetKey)));
}

// A pending set plays only its introduction: the avatar on the set's first
// node, the camera on to the next, input on; the completed level is consumed.
TEST_F(LevelMapControllerTest, APendingSetPlaysItsIntroductionAndConsumesTheCompletedLevel)
{
    Progress(16);
    ListenForArrivals();
    PlayerPrefs::SetInt(Str(kMapPendingSetKey), 2);
    LevelMapController::StoreCompletedLevel(15);
    BuildMap();
    EXPECT_FALSE(PlayerPrefs::HasKey(Str(kMapPendingSetKey)));
    EXPECT_FALSE(PlayerPrefs::HasKey(Str(kMapCompletedLevelKey)));
    EXPECT_TRUE(map_->LevelsRemain);
    Step(0.1);
    EXPECT_EQ(X(avatar), At(9));
    EXPECT_EQ(map_->CurrentNode, Node(10));
    EXPECT_EQ(X(follow), At(10));
    EXPECT_TRUE(map_->InputEnabled);
    Step(8.0);
    EXPECT_TRUE(s_Arrivals.empty());
    EXPECT_EQ(StateOf(Node(15)), "completed");
}

// Without handoff preferences the avatar stands on the current node and the
// camera is there at once.
TEST_F(LevelMapControllerTest, WithoutPreferencesTheAvatarStandsAtHome)
{
    Progress(16);
    BuildMap();
    EXPECT_EQ(map_->CurrentNode, Node(16));
    EXPECT_EQ(X(avatar), At(16));
    EXPECT_EQ(avatar->get_transform()->get_position().y, 2.0f);
    EXPECT_EQ(X(follow), At(16));
    EXPECT_TRUE(map_->InputEnabled);
    EXPECT_TRUE(map_->LevelsRemain);
}

// A screen over the map turns its input and the camera's drag off, except
// screens 68 and 70; hiding it turns them on again.
TEST_F(LevelMapControllerTest, ATapSelectsOnlyWhileNoScreenButTheNeutralOnesIsOpen)
{
    Progress(16);
    BuildMap();
    UIRoot* root = UIRoot::get_Instance();
    ScreenBase* popup = root->ShowScreen(ScreenKind(25), false);
    EXPECT_FALSE(follow->get_DragEnabled());
    Tap(Node(5));
    EXPECT_EQ(map_->get_SelectedLevel(), 0);
    root->CloseScreen(popup, false);
    EXPECT_TRUE(map_->InputEnabled);
    EXPECT_TRUE(follow->get_DragEnabled());

    root->ShowScreen(ScreenKind(68), false);
    EXPECT_TRUE(map_->InputEnabled);
    s_Shown.clear();
    Tap(Node(5));
    EXPECT_EQ(map_->get_SelectedLevel(), 5);
    EXPECT_EQ(LevelCatalog::get_Instance()->get_CurrentLevel(), 5);
    EXPECT_EQ(s_Shown, Kinds{7});
}

// Levels above the highest unlocked one, of a later group or not in the
// table are never selected; a gated node opens the coin store instead.
TEST_F(LevelMapControllerTest, OnlyUnlockedLevelsOfTheShownGroupOrEarlierArePlayable)
{
    Progress(23);
    BuildMap();
    map_->CurrentGroupId = 1;
    struct Case
    {
        int32_t level;
        bool playable;
    };
    for (const Case c :
         {Case{16, true}, Case{20, true}, Case{21, false}, Case{24, false}, Case{99, false}})
    {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(map_->IsLevelPlayable(c.level), c.playable);
        s_Shown.clear();
        map_->SelectLevel(c.level, nullptr);
        EXPECT_EQ(s_Shown, c.playable ? Kinds{7} : Kinds{});
        if (ScreenBase* shown = UIRoot::get_Instance()->get_CurrentScreen())
            UIRoot::get_Instance()->CloseScreen(shown, false);
    }
    s_Shown.clear();
    Node(4)->Gated = true;
    Tap(Node(4));
    EXPECT_EQ(s_Shown, Kinds{9});
}

// The shown group opens its set on this map, even with a transition allowed;
// another group goes through the transition screen.
TEST_F(LevelMapControllerTest, OpeningTheShownGroupNeverStartsATransition)
{
    Progress(16);
    BuildMap();
    map_->OpenGroupOrSet(1, 2, true);
    Step(0.1);
    EXPECT_FALSE(map_->TransitionStarted);
    EXPECT_EQ(s_Shown, Kinds{});
    EXPECT_EQ(X(avatar), At(9));  // the set's introduction

    map_->OpenGroupOrSet(2, 0, true);
    EXPECT_TRUE(map_->TransitionStarted);
    EXPECT_EQ(s_Shown, Kinds{31});
    EXPECT_EQ(GroupTransitionScreen::PendingGroup, 2);
    EXPECT_FALSE(GroupTransitionScreen::ActivateSecondary);  // no level given
    EXPECT_FALSE(GroupTransitionScreen::IntrosEnabled);
}

// The all-levels-done screen opens once, after a scene change with the map
// level at the last level and a level just finished; a lower map level lets
// it show again later.
TEST_F(LevelMapControllerTest, TheAllLevelsDoneScreenOpensOnce)
{
    Progress(26);  // the map level 25 is the last of the 25
    BuildMap();
    PlayerPrefs::SetInt(Str(kLevelJustFinishedKey), 1);
    SceneTransitionManager::TransitionFinished->Invoke(1);
    EXPECT_EQ(s_Shown, Kinds{77});
    EXPECT_EQ(PlayerPrefs::GetInt(Str(kLevelJustFinishedKey), -1), 0);
    PlayerPrefs::SetInt(Str(kLevelJustFinishedKey), 1);
    LevelMapController::CheckAllLevelsDone();
    EXPECT_EQ(s_Shown, Kinds{77});

    ProgressManager::get_Instance()->Record->HighestLevel = 10;
    LevelMapController::CheckAllLevelsDone();
    EXPECT_EQ(PlayerPrefs::GetInt(Str(kAllLevelsDoneShownKey), -1), 0);
}
}  // namespace
}  // namespace DataTests
