// The group transition screen over a map of two groups (maps "Maps/Meadow"
// and "Maps/Forest"), opened through the UI root; the test plays the screen's
// animation by entering and leaving its states by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Map/LevelMapController.h"
#include "Game/Map/Tests/MapScreensScene.h"
#include "Game/Services/GroupTransitionScreen.h"
#include "Game/Services/Tests/ServicesScene.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Data;
using namespace Game::Map;

namespace
{
using TavixEngine::PlayerPrefs;
using Names = std::vector<const char*>;

class GroupTransitionTest : public MapScreensScene
{
protected:
    void SetUp() override
    {
        MapScreensScene::SetUp();
        // Group 1 of 8 levels, group 2 of 4; the player at level 5.
        LevelTable* table = NewTable({{1, {4, 4}}, {2, {4}}});
        table->levelGroups->get_Item(0)->mapResourceName = Str("Meadow");
        table->levelGroups->get_Item(1)->mapResourceName = Str("Forest");
        CatalogWith(table)->EnsureLoaded();
        auto* record = New<PlayerSaveRecord>();
        record->HighestLevel = 5;
        ProgressManager::get_Instance()->Record = record;
        AddResource("Maps/Meadow", Managed(NewGameObject("Meadow", false)));
        AddResource("Maps/Forest", Managed(NewGameObject("Forest", false)));
        map_ = LevelMapController::get_Instance();
        map_->GroupMapPaths = LevelCatalog::get_Instance()->GetGroupMapPaths();
        map_->CurrentGroupId = 1;
        ::GameObject& piece = NewGameObject("MeadowMap", false);
        map_->MapRoot = Add<LevelMapRoot>(piece);

        ::GameObject& object = NewGameObject("Transition", false);
        prefab_ = AddScripted<GroupTransitionScreen>(object);
        prefab_->ScreenIndex = GroupTransitionScreen::kPortraitKind;
        prefab_->PrimaryObject =
            NewChild(Managed(object)->get_transform(), "Primary")->get_transform();
        prefab_->SecondaryObject =
            NewChild(Managed(object)->get_transform(), "Secondary")->get_transform();
        AddResource(kScreenPaths[31], Managed(object));
    }
    void Intros(const Names& names)
    {
        prefab_->GroupIntroNames = New<System::Collections::Generic::List<System::String*>>();
        for (const char* name : names)
            prefab_->GroupIntroNames->Add(name != nullptr ? Str(name) : nullptr);
    }
    // The screen opened as the map opens it, and its first frame.
    GroupTransitionScreen* Open()
    {
        auto* screen = static_cast<GroupTransitionScreen*>(
            UIRoot::get_Instance()->ShowScreen(GroupTransitionScreen::kPortraitKind, true));
        RunFor(1.0 / 60);
        return screen;
    }
    static void EnterState(GroupTransitionScreen* screen)
    {
        screen->OnAnimatorStateEnter(nullptr, TavixEngine::AnimatorStateInfo{}, 0);
    }
    static void LeaveState(GroupTransitionScreen* screen)
    {
        screen->OnAnimatorStateExit(nullptr, TavixEngine::AnimatorStateInfo{}, 0);
    }
    static bool Shown(GroupTransitionScreen* screen)
    {
        return screen->get_gameObject()->get_activeSelf();
    }

    LevelMapController* map_ = nullptr;
    GroupTransitionScreen* prefab_ = nullptr;
};

// Intros show only when enabled, for a group of the list with a name.
TEST_F(GroupTransitionTest, AnIntroShowsOnlyWhenEnabledAndNamed)
{
    struct Case
    {
        bool enabled;
        int32_t group;
        Names names;
        bool intro;
    };
    const Case cases[] = {
        {false, 3, {"One", "Two", "Three"}, false},
        {true, 3, {nullptr, nullptr, "Three"}, true},
        {true, 1, {"One"}, true},
        {true, 2, {"One", nullptr}, false},
        {true, 0, {"One"}, false},
        {true, 4, {"One", "Two", "Three"}, false},
    };
    for (const Case& c : cases)
    {
        GroupTransitionScreen::Configure(c.group, -1, true, c.enabled);
        Intros(c.names);
        EXPECT_EQ(prefab_->HasIntro(c.group), c.intro) << c.enabled << " " << c.group;
    }
}

// An intro replaces the map piece and starts no preload.
TEST_F(GroupTransitionTest, TheIntroTakesTheMapsPlace)
{
    AddResource("Intros/Third", Managed(NewGameObject("ThirdIntro")));
    Intros({nullptr, nullptr, "Third"});
    GroupTransitionScreen::Configure(3, -1, true, true);
    LevelMapRoot* piece = map_->MapRoot;
    GroupTransitionScreen* screen = Open();
    EXPECT_FALSE(Live(piece));
    EXPECT_EQ(screen->pendingLoad, nullptr);
    EXPECT_FALSE(screen->loading);
    EXPECT_NE(TavixEngine::GameObject::Find(Str("ThirdIntro(Clone)")), nullptr);
    EXPECT_TRUE(Shown(screen));
}

// The first activation opens twice, so the preload starts twice; requests
// made while it runs wait for it, then the move and the close come in the
// same frame; the second value -1 is handed on as 0.
TEST_F(GroupTransitionTest, RequestsWaitForThePreloadThenMoveAndCloseTogether)
{
    GroupTransitionScreen::Configure(2, -1, false, false);
    auto* screen = static_cast<GroupTransitionScreen*>(
        UIRoot::get_Instance()->ShowScreen(GroupTransitionScreen::kPortraitKind, true));
    TavixEngine::ResourceRequest* first = screen->pendingLoad;
    EXPECT_TRUE(screen->PrimaryObject->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(screen->SecondaryObject->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(GroupTransitionScreen::ActivateSecondary);  // for the next showing
    RunFor(1.0 / 60);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(screen->pendingLoad, nullptr);
    EXPECT_NE(screen->pendingLoad, first);

    screen->Show();  // the preload runs again
    ASSERT_TRUE(screen->loading);
    EnterState(screen);
    LeaveState(screen);
    EXPECT_EQ(map_->CurrentGroupId, 1);
    EXPECT_TRUE(Shown(screen));
    RunFor(0.25);
    EXPECT_EQ(map_->CurrentGroupId, 1);
    EXPECT_TRUE(Shown(screen));
    // The scene's preload never ends (it has no stored files): a finished
    // request stands in for the group's map.
    screen->pendingLoad = TavixEngine::Resources::LoadAsync(Str("Nothing/Here"));
    ASSERT_TRUE(screen->pendingLoad->get_isDone());
    RunFor(1.0 / 60);
    EXPECT_EQ(map_->CurrentGroupId, 2);
    EXPECT_FALSE(Shown(screen));
    EXPECT_EQ(PlayerPrefs::GetInt(Str(kMapPendingSetKey), -1), 0);
    EXPECT_EQ(GroupTransitionScreen::PendingGroup, -1);
}

// A group the catalogue does not have preloads nothing: the move and the
// close come as soon as the animation asks.
TEST_F(GroupTransitionTest, AnUnknownGroupMovesAndClosesAtOnce)
{
    GroupTransitionScreen::Configure(9, 2, true, false);
    GroupTransitionScreen* screen = Open();
    EXPECT_EQ(screen->pendingLoad, nullptr);
    EnterState(screen);
    EXPECT_EQ(PlayerPrefs::GetInt(Str(kMapPendingSetKey), -1), 2);
    EXPECT_EQ(GroupTransitionScreen::PendingGroup, -1);
    EXPECT_TRUE(Shown(screen));
    LeaveState(screen);
    EXPECT_FALSE(Shown(screen));
}

// A missing intro prefab: one warning, and the screen stays as opened.
TEST_F(GroupTransitionTest, AMissingIntroWarnsAndTheScreenStays)
{
    GroupTransitionScreen* screen = Open();
    Intros({"Nowhere"});
    screen->GroupIntroNames = prefab_->GroupIntroNames;
    GroupTransitionScreen::Configure(1, -1, true, true);
    std::string warning = kMissingIntroFormat;
    warning.replace(warning.find("{0}"), 3, "1");
    TestLog::ExpectWarning(warning);
    screen->Show();
    RunFor(0.5);
    EXPECT_TRUE(Shown(screen));
    EXPECT_TRUE(Live(map_->MapRoot));
}

// Each showing stores whether the player has reached the last levels.
TEST_F(GroupTransitionTest, EachShowingStoresWhetherTheLastLevelsAreReached)
{
    GroupTransitionScreen* screen = Open();
    LevelCatalog::get_Instance()->levelBound = 250;
    for (auto [current, stored] : {std::pair{249, 1}, std::pair{248, 0}, std::pair{250, 1}})
    {
        ProgressManager::get_Instance()->Record->HighestLevel = current;
        screen->Show();
        EXPECT_EQ(PlayerPrefs::GetInt(Str(kLastLevelsReachedKey), -1), stored) << current;
    }
}
}  // namespace
}  // namespace DataTests
