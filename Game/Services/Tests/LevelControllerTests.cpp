// The level controller in a level test scene: a swap controller that counts
// its starts of play, a one-row board with match rules, a gesture router
// holding the scene's input lock, the level catalogue's table, and the level
// screen's two kinds (1 and 2) as test screens of the UI root.

#include <gtest/gtest.h>

#include <string>

#include "Game/Audio/LevelMusic.h"
#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Effects/ParticleWatchers.h"
#include "Game/Board/Goals/LevelGoal.h"
#include "Game/Board/Goals/LevelLimit.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Matching/GatedRules.h"
#include "Game/Board/Matching/MatchSearches.h"
#include "Game/Board/Pieces/ValueTiles.h"
#include "Game/Board/PowerUps/PowerUp.h"
#include "Game/Board/PowerUps/PowerUpInventory.h"
#include "Game/Board/Shared/BoardReports.h"
#include "Game/Data/Content/ContentAssets.h"
#include "Game/Data/Hud/ChargeElement.h"
#include "Game/Data/Hud/LevelWidgets.h"
#include "Game/Services/LevelController.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/SceneTransitionManager.h"
#include "Game/Services/ScreenBase.h"
#include "Game/Services/Tests/ServicesScene.h"
#include "Game/Services/Tutorial.h"
#include "Game/Services/UIRoot.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ManagedGUI/Tests/ScopedGUIClicks.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/ParticleSystem.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Audio;
using namespace Game::Data;

// The level screen: kind 1 in portrait, 2 in landscape; another kind is
// itself in both.
class LevelTestScreen : public ScreenBase
{
    TAVIX_MANAGED_CLASS(LevelTestScreen, ScreenBase)

    ScreenKind GetPortraitIndex() override { return IsLevel() ? ScreenKind(1) : ScreenIndex; }
    ScreenKind GetLandscapeIndex() override { return IsLevel() ? ScreenKind(2) : ScreenIndex; }
    bool IsLevel() { return ScreenIndex == ScreenKind(1) || ScreenIndex == ScreenKind(2); }
};

#define COUNTING_SWAPS_MEMBERS(X) X(Field, int32_t, started, kScriptingFieldPublic)

// A swap controller whose play start only counts and announces itself.
class CountingSwaps : public SwapController
{
    TAVIX_MANAGED_CLASS(CountingSwaps, SwapController)

    void StartPlay() override
    {
        ++started;
        if (PlayStarted != nullptr)
            PlayStarted->Invoke();
    }

    TAVIX_MANAGED_MEMBERS(COUNTING_SWAPS_MEMBERS)
};

#define FORCED_GOAL_MEMBERS(X) X(Field, int32_t, forced, kScriptingFieldPublic)

// A goal that counts its forced completions.
class ForcedGoal : public LevelGoal
{
    TAVIX_MANAGED_CLASS(ForcedGoal, LevelGoal)

    void ForceComplete() override { ++forced; }

    TAVIX_MANAGED_MEMBERS(FORCED_GOAL_MEMBERS)
};

// Counts the scene controller's two end events.
int32_t g_Completed = 0;
int32_t g_Signalled = 0;

class LevelEnds : public System::Object
{
    TAVIX_MANAGED_CLASS(LevelEnds, System::Object)

    void Completed() { ++g_Completed; }
    void Signalled() { ++g_Signalled; }
};

namespace
{
class LevelControllerTest : public ServicesScene
{
protected:
    void SetUp() override
    {
        CreateScreenManager();
        GetScreenManager().SetScreenSize(640, 960);
        ServicesScene::SetUp();
        Reset();
        auto* record = New<PlayerSaveRecord>();
        record->set_Settings(New<PlayerSettingsRecord>());
        ProgressManager::get_Instance()->Record = record;
        OrientationWatcher::get_Instance()->Mode = ScreenOrientationMode::Portrait;
        root = UIRoot::get_Instance();
        root->Initialise();
        for (int32_t kind : {1, 2, 5})
            ScreenPrefab(kind);
        catalog = CatalogWith(NewTable({{1, {3}}}));
        swaps = AddNew<CountingSwaps>("Controller");
        swaps->Board = NewBoard({"####"});
        swaps->Rules = AddNew<GroupMatchRules>("Rules");
        swaps->Rules->set_Board(swaps->Board);
        router = AddNew<GestureRouter>("Hub");
        router->Lock();
        g_Completed = g_Signalled = 0;
        ends = New<LevelEnds>();
        SceneControllerBase::add_LevelCompleted(System::Action::Bind<&LevelEnds::Completed>(ends));
        SceneControllerBase::add_Signalled(System::Action::Bind<&LevelEnds::Signalled>(ends));
    }
    void TearDown() override
    {
        Reset();
        ServicesScene::TearDown();
        ReleaseScreenManager();
    }
    template <class T>
    static void Fresh()
    {
        SingletonBehaviour<T>::s_Instance = nullptr;
        SingletonBehaviour<T>::s_Quitting = false;
    }
    static void Reset()
    {
        Fresh<UIRoot>();
        Fresh<OrientationWatcher>();
        Fresh<ScreenOpenNotifier>();
        Fresh<SceneTransitionManager>();
        Fresh<LevelStartWatcher>();
        Fresh<TutorialManager>();
        TutorialPopup::Opened = nullptr;
        TutorialPopup::Closed = TutorialPopup::Finished = nullptr;
        UIRoot::ScreenShown = UIRoot::ScreenHidden = nullptr;
        SwapController::PlayStarted = SwapController::RecordSignal = nullptr;
        SwapController::Signal = SwapController::GoalsCompleted = nullptr;
        SwapController::BoardSettled = nullptr;
        SceneTransitionManager::LevelLoaded = nullptr;
        SceneControllerBase::LevelCompleted = SceneControllerBase::Signalled = nullptr;
        TileGroupAction::GroupApplied = nullptr;
        TilePicker::TilePicked = nullptr;
        LevelLimit::Changed = nullptr;
        LevelController::Instance = nullptr;
    }
    LevelTestScreen* ScreenPrefab(int32_t kind)
    {
        GameObject& object = NewGameObject(("Screen" + std::to_string(kind)).c_str(), false);
        auto* screen = AddScripted<LevelTestScreen>(object);
        screen->ScreenIndex = ScreenKind(kind);
        Managed(object)->AddComponent<TavixEngine::Animator>();
        AddResource(kScreenPaths[kind], Managed(object));
        return screen;
    }
    // The level's controller, with its scene companion.
    LevelController* NewLevel()
    {
        GameObject& object = NewGameObject("Level");
        Add<SceneCompanion>(object);
        return Add<LevelController>(object);
    }
    // The error of the set-up routine: the test scene has no board prefab.
    void ExpectNoBoardPrefab()
    {
        TestLog::ExpectError("No board prefab for group " + std::to_string(catalog->CurrentGroup) +
                             ", level " + std::to_string(catalog->CurrentLevel));
    }
    LevelController* StartedLevel()
    {
        LevelController* level = NewLevel();
        ExpectNoBoardPrefab();
        Frame();
        return level;
    }
    ScreenBase* Current() { return root->get_CurrentScreen(); }
    ValueTile* ValueAt(int32_t column, int32_t value)
    {
        auto* tile = AddNew<ValueTile>("Value");
        tile->MoveRoutineOn = false;
        tile->ActionValue = value;
        swaps->Board->GetCell(0, column)->SetTile(tile);
        return tile;
    }
    void AddMatch(std::initializer_list<DefaultTile*> tiles, TileGroupAction* action)
    {
        auto* list = New<TileList>();
        for (DefaultTile* tile : tiles)
            list->Add(tile);
        swaps->Rules->Matches->Add(New<TileMatch>(list, action));
    }
    ValuedGroupAction* Valued(int32_t value)
    {
        auto* action = AddNew<ValuedGroupAction>("Valued");
        action->Value = value;
        return action;
    }

    UIRoot* root = nullptr;
    LevelCatalog* catalog = nullptr;
    CountingSwaps* swaps = nullptr;
    GestureRouter* router = nullptr;
    LevelEnds* ends = nullptr;
};

TEST_F(LevelControllerTest, ALevelStartedDirectlySetsUpFromStartAndPlaysOnceTheLevelScreenHides)
{
    ScoreManager::get_Instance()->set_Score(300.0f);
    LevelController* level = StartedLevel();
    EXPECT_EQ(LevelController::get_Instance(), level);
    EXPECT_TRUE(level->TutorialEnabled);
    EXPECT_EQ(level->LevelNumber, -1);
    EXPECT_EQ(level->GroupId, -1);
    EXPECT_EQ(swaps->Catalogue, catalog);
    EXPECT_EQ(ScoreManager::get_Instance()->get_Score(), 0.0f);
    EXPECT_EQ(swaps->started, 1);
    EXPECT_EQ(router->get_LockCount(), 0);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->ScreenIndex, ScreenKind(1));
    EXPECT_EQ(LevelStartWatcher::get_Instance()->Starts, 1);
    EXPECT_EQ(level->State, LevelState::None);
    // Play has begun: hiding the level screen starts the level.
    root->CloseScreen(Current(), false);
    EXPECT_EQ(level->State, LevelState::Playing);
    EXPECT_EQ(UIRoot::ScreenHidden, nullptr);
    EXPECT_EQ(Current(), nullptr);
    // A second after play began the level screen is shown again, by its method's name.
    for (int frame = 0; frame < 8; ++frame)
        Frame(0.25);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->ScreenIndex, ScreenKind(1));
    EXPECT_EQ(swaps->started, 1);
}

TEST_F(LevelControllerTest, HidingAnotherScreenFirstStopsTheWaitAndTheStateStaysNone)
{
    LevelController* level = StartedLevel();
    ScreenBase* popup = root->ShowScreen(ScreenKind(5), false);
    ASSERT_NE(popup, nullptr);
    root->CloseScreen(popup, false);
    EXPECT_EQ(level->State, LevelState::None);
    root->CloseScreen(Current(), false);  // the level screen, once nobody waits
    EXPECT_EQ(level->State, LevelState::None);
}

TEST_F(LevelControllerTest, ALevelReachedThroughASceneChangeSetsUpFromLevelLoadedOnce)
{
    TestLog::ExpectError(std::string(kTransitionEffectMissingError) + kTransitionResourcePrefix +
                         kTransitionEffectNames[0]);
    auto* transitions = AddNew<SceneTransitionManager>("Transitions");
    transitions->state = TransitionState::Loaded;
    LevelController* level = NewLevel();
    Frame();
    EXPECT_EQ(swaps->started, 0);
    ExpectNoBoardPrefab();
    SceneTransitionManager::LevelLoaded->Invoke(2);
    EXPECT_EQ(swaps->started, 1);
    Frame();
    EXPECT_EQ(swaps->started, 1);
    // Gone with its scene: the change's next announcement finds nobody.
    TavixEngine::Object::DestroyImmediate(level->get_gameObject());
    TutorialManager::get_Instance()->Unsubscribe();  // it outlives the scene
    EXPECT_EQ(SceneTransitionManager::LevelLoaded, nullptr);
    EXPECT_EQ(SwapController::PlayStarted, nullptr);
    EXPECT_EQ(LevelController::get_Instance(), nullptr);
}

TEST_F(LevelControllerTest, PauseTwicePausesThenResumesWithTheLabelsAndOneLockThenUnlock)
{
    LevelController* level = StartedLevel();
    ScreenBase* screen = Current();
    GameObject& labelObject = NewGameObject("Label", false);
    auto* label = Add<PauseLabel>(labelObject);
    label->get_transform()->SetParent(screen->get_transform());
    level->Pause(screen);
    EXPECT_EQ(level->State, LevelState::Paused);
    EXPECT_EQ(Utf8(label->Text), kPausedLabelText);
    EXPECT_TRUE(swaps->get_Paused());
    EXPECT_EQ(router->get_LockCount(), 1);
    level->Pause(screen);
    EXPECT_EQ(level->State, LevelState::Playing);
    EXPECT_EQ(Utf8(label->Text), kResumedLabelText);
    EXPECT_FALSE(swaps->get_Paused());
    EXPECT_EQ(router->get_LockCount(), 0);
    // A direct resume leaves the state as it is; no screen, no label.
    level->Pause(nullptr);
    LevelController::Resume(nullptr);
    EXPECT_EQ(level->State, LevelState::Paused);
    EXPECT_FALSE(swaps->get_Paused());
    EXPECT_EQ(Utf8(label->Text), kResumedLabelText);
}

TEST_F(LevelControllerTest, GoalsMetCompleteTheLevelAndTheSignalStopsTheEffectsParticles)
{
    LevelController* level = StartedLevel();
    GameObject& effectObject = NewGameObject("SignalEffect", false);
    auto* particles = Add<ParticleGroup>(effectObject);
    particles->MainSystem = Managed(effectObject)->AddComponent<TavixEngine::ParticleSystem>();
    level->SignalEffect = particles;
    SwapController::GoalsCompleted->Invoke();
    EXPECT_EQ(level->State, LevelState::Completed);
    EXPECT_EQ(g_Completed, 1);
    SwapController::RecordSignal->Invoke();
    EXPECT_TRUE(particles->get_gameObject()->get_activeSelf());
    SwapController::Signal->Invoke();
    EXPECT_EQ(level->State, LevelState::Signalled);
    EXPECT_EQ(g_Signalled, 1);
    EXPECT_TRUE(particles->Stopped);
    // Disabled: the board's events reach it no more.
    level->set_enabled(false);
    EXPECT_EQ(SwapController::Signal, nullptr);
    EXPECT_EQ(SwapController::GoalsCompleted, nullptr);
    EXPECT_EQ(SwapController::BoardSettled, nullptr);
    EXPECT_EQ(TilePicker::TilePicked, nullptr);
    EXPECT_EQ(BoardReports::CellEvaluator, nullptr);
}

TEST_F(LevelControllerTest, ValuePiecesTakeTheValueOfTheirLastMatchAndZeroOutsideOne)
{
    LevelController* level = StartedLevel();
    ValueTile* tiles[] = {ValueAt(0, 9), ValueAt(1, 9), ValueAt(2, 9)};
    // No matches: every value piece in play shows 0.
    level->EvaluateCellComponents();
    for (ValueTile* tile : tiles)
        EXPECT_EQ(tile->ActionValue, 0);
    // Tile 1 lies in both matches: the later one's value; a plain action is worth 0.
    AddMatch({tiles[0], tiles[1]}, Valued(4));
    AddMatch({}, Valued(8));
    AddMatch({tiles[1]}, Valued(6));
    AddMatch({tiles[2]}, AddNew<TileGroupAction>("Plain"));
    tiles[2]->ActionValue = 9;
    // The board asks through its hook, which the enabled controller installs.
    BoardReports::EvaluateCellComponents();
    EXPECT_EQ(tiles[0]->ActionValue, 4);
    EXPECT_EQ(tiles[1]->ActionValue, 6);
    EXPECT_EQ(tiles[2]->ActionValue, 0);
    EXPECT_EQ(level->GetActionValue(nullptr), 0);
    // A matched group refreshes them; a picked one is told; a list notifies them.
    level->OnGroupMatched(nullptr, nullptr);
    EXPECT_EQ(tiles[0]->Refreshes, 1);
    TilePicker::Pick(tiles[2]);
    TilePicker::Pick(nullptr);
    EXPECT_EQ(tiles[2]->Picks, 1);
    auto* listed = New<TileList>();
    listed->Add(tiles[0]);
    LevelController::NotifyValueTiles(listed);
    EXPECT_EQ(tiles[0]->Listings, 1);
    EXPECT_EQ(tiles[1]->Listings, 0);
}

TEST_F(LevelControllerTest, WithoutMatchRulesEveryValuePieceShowsZero)
{
    LevelController* level = StartedLevel();
    ValueTile* tiles[] = {ValueAt(0, 9), ValueAt(2, 5)};
    swaps->Rules = nullptr;
    EXPECT_NO_THROW(BoardReports::EvaluateCellComponents());
    for (ValueTile* tile : tiles)
        EXPECT_EQ(tile->ActionValue, 0);
    // The controller goes on: a later evaluation with rules still takes their values.
    swaps->Rules = AddNew<GroupMatchRules>("Rules");
    AddMatch({tiles[1]}, Valued(7));
    level->EvaluateCellComponents();
    EXPECT_EQ(tiles[0]->ActionValue, 0);
    EXPECT_EQ(tiles[1]->ActionValue, 7);
}

TEST_F(LevelControllerTest, ALevelWithoutAMusicPrefabKeepsThePreviousInstance)
{
    LevelController* level = StartedLevel();
    GameObject& prefab = NewGameObject("Music", false);
    AddScripted<LevelMusic>(prefab);
    LevelDefinition* definition = catalog->GetCurrentLevel();
    definition->levelScenery = Managed(prefab);
    level->SetUpLevelMusic();
    LevelMusic* first = level->MusicInstance;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->get_transform()->get_parent(), swaps->get_transform());
    EXPECT_TRUE(first->get_gameObject()->get_activeSelf());
    definition->levelScenery = nullptr;
    level->SetUpLevelMusic();
    EXPECT_EQ(level->MusicInstance, first);
    // The group's prefab is the last resort; the old instance goes.
    catalog->GetGroup(definition->groupId)->groupScenery = Managed(prefab);
    level->SetUpLevelMusic();
    EXPECT_NE(level->MusicInstance, first);
    Frame();
    EXPECT_FALSE(Live(first));
}

TEST_F(LevelControllerTest, AChargeElementTakesTheLevelsValuesOnlyWithItsPowerUpInTheInventory)
{
    LevelController* level = StartedLevel();
    auto* display = AddNew<ChargeDisplay>("Display");
    LevelDefinition* definition = catalog->GetCurrentLevel();
    definition->powerUpItemId = Str("bolt");
    definition->powerUpThreshold = 900.0f;
    // No catalogue: the display shows its default.
    level->SetUpChargeElement(0);
    EXPECT_TRUE(display->Bound);
    EXPECT_EQ(display->Element, nullptr);

    level->ChargeCatalog = NewAsset<ChargeElementCatalog>();
    level->ChargeCatalog->Entries = System::ArrayOf<ElementPrefabEntry*>::New(1);
    ElementPrefabEntry* entry = level->ChargeCatalog->Entries->Data()[0] =
        New<ElementPrefabEntry>();
    entry->Name = Str("bolt");
    GameObject& prefab = NewGameObject("Charge", false);
    entry->Prefab = AddScripted<ChargeElement>(prefab);
    entry->Prefab->PowerUpId = Str("bolt");
    // Not in the inventory: reported, the element keeps its own values, the level goes on.
    display->Bound = false;
    TestLog::ExpectError(kMissingPowerUpError);
    level->SetUpChargeElement(0);
    ChargeElement* element = level->ChargeElementInstance;
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->TargetCharge, 0.0f);
    EXPECT_TRUE(element->IsAvailable);
    EXPECT_TRUE(display->Bound);
    EXPECT_EQ(display->Element, nullptr);
    // In the inventory: the level's target and weights, and the display shows it.
    auto* inventory = swaps->Board->get_gameObject()->AddComponent<PowerUpInventory>();
    swaps->Board->set_PowerUps(inventory);
    inventory->Items = New<System::Collections::Generic::List<PowerUp*>>();
    auto* item = AddNew<PowerUp>("Bolt");
    item->Id = Str("bolt");
    inventory->Items->Add(item);
    level->SetUpChargeElement(0);
    EXPECT_EQ(level->ChargeElementInstance, element);
    EXPECT_EQ(element->TargetCharge, 900.0f);
    EXPECT_EQ(element->MatchWeight, 1.0f);
    EXPECT_EQ(element->OtherWeight, 0.5f);
    EXPECT_EQ(display->Element, element);
}

TEST_F(LevelControllerTest, TheDebugButtonsFinishTheGoalAndEndTheLimitOnlyWhileTheLevelIsOverridden)
{
    ScopedGUIClicks gui;
    LevelController* level = StartedLevel();
    auto* goal = AddNew<ForcedGoal>("Goal");
    auto* limit = AddNew<MoveLimit>("Moves");
    limit->add_Reached(System::Action::Bind<&LevelEnds::Signalled>(ends));
    swaps->Goal = goal;
    swaps->Limit = limit;
    // A click in the middle of each button of a 640 x 960 screen: (320, 60) and
    // (480, 60), each 160 x 60.
    auto click = &ScopedGUIClicks::Click;
    g_Signalled = 0;
    click(400.0f, 90.0f);
    click(560.0f, 90.0f);
    EXPECT_EQ(goal->forced, 0);
    EXPECT_EQ(g_Signalled, 0);
    level->OverrideLevel = true;
    click(400.0f, 90.0f);
    EXPECT_EQ(goal->forced, 1);
    click(560.0f, 90.0f);
    click(560.0f, 90.0f);
    EXPECT_EQ(g_Signalled, 1);  // reached once
    EXPECT_EQ(goal->forced, 1);
}

TEST_F(LevelControllerTest, TheRulesFlagReachesOnlyGatedRules)
{
    LevelController::SetRulesFlag(1);  // plain rules: nothing
    auto* gated = AddNew<GatedMatchRules>("Gated");
    swaps->Rules = gated;
    LevelController::SetRulesFlag(1);
    EXPECT_EQ(gated->Enabled, 1);
    LevelController::SetRulesFlag(0);
    EXPECT_EQ(gated->Enabled, 0);
}
}  // namespace
}  // namespace DataTests

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::LevelTestScreen, "Game.Data.Tests", "DataTests",
                                 "LevelTestScreen", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::CountingSwaps, "Game.Data.Tests", "DataTests",
                                 "CountingSwaps", COUNTING_SWAPS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::ForcedGoal, "Game.Data.Tests", "DataTests",
                                 "ForcedGoal", FORCED_GOAL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::LevelEnds, "Game.Data.Tests", "DataTests", "LevelEnds",
                                 TAVIX_NO_MEMBERS);
