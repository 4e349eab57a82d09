// What a level adds around its board when play begins: the tutorial's popups
// and the pending boosters, on the spawning tests' board with the level
// catalogue, the store's booster products and the player's stock.

#include <gtest/gtest.h>

#include <string>

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Shared/BoardConstants.h"
#include "Game/Board/Shared/BoardRandom.h"
#include "Game/Board/Spawning/SpawnPicker.h"
#include "Game/Board/Spawning/TileSpawner.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Services/LevelController.h"
#include "Game/Services/PendingBoosters.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/StoreManager.h"
#include "Game/Services/Tests/ServicesScene.h"
#include "Game/Services/Tutorial.h"
#include "GameKits/ServiceSdks/ServiceSdks.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Data;

namespace
{
using System::String;
using TavixEngine::PlayerPrefs;

String* ExtrasText(const std::string& text)
{
    return String::New(text.c_str());
}

// The class body never declares flags itself: the field comes from this list, while Heard is
// written out there and only named here. The registration at the end of the file uses the same
// list, so a new member has to be added here to appear in both places.
#define CLOSED_POPUPS_MEMBERS(X)                                                                   \
    X(Field, System::Collections::Generic::List<bool>*, flags, kScriptingFieldPublic)              \
    X(Method, Heard)

// The flags of the popups' Closed reports.
class ClosedPopups : public System::Object
{
    TAVIX_MANAGED_CLASS(ClosedPopups, System::Object)

    void Heard(TutorialPopup*, bool flag) { flags->Add(flag); }

    TAVIX_MANAGED_MEMBERS(CLOSED_POPUPS_MEMBERS)
};

#define HUB_TAPS_MEMBERS(X)                                                                        \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Method, Heard)

// Counts the input hub's taps.
class HubTaps : public System::Object
{
    TAVIX_MANAGED_CLASS(HubTaps, System::Object)

    void Heard(Tavix::Gestures::Gesture*) { ++count; }

    TAVIX_MANAGED_MEMBERS(HUB_TAPS_MEMBERS)
};

// Clears the cached instance and the quitting flag of one singleton type. Both are static and
// would otherwise carry over from one test to the next.
template <class T>
void ExtrasFresh()
{
    SingletonBehaviour<T>::s_Instance = nullptr;
    SingletonBehaviour<T>::s_Quitting = false;
}

// SetUp builds the board and picks the current level; a test then adds tutorial entries or
// boosters through the helpers. Both suites below are aliases of this class, so a change to SetUp
// or Reset reaches the tutorial and the booster tests alike.
class LevelStartScene : public ServicesScene
{
protected:
    // One spawn candidate. A chance of 0 keeps the prefab in the candidate list without the
    // spawner drawing it, so a state can exist for boosters yet be missing from a newly built
    // board.
    struct Row
    {
        TileKind kind;
        float chance;
        int32_t state;
    };

    void SetUp() override
    {
        // The screen manager is made before the base scene and released after it in TearDown. The
        // size is taller than wide, in line with the portrait popups that the tests expect unless
        // they turn the screen.
        CreateScreenManager();
        GetScreenManager().SetScreenSize(640, 960);
        ServicesScene::SetUp();
        // Runs before the managers are first asked for, so tutorials below cannot be the instance
        // of an earlier test.
        Reset();
        BoardBuilder::CellsCreating = BoardBuilder::BoardReady = nullptr;
        BoardBuilder::BoardBuilt = BoardBuilder::BuildStarted = nullptr;
        // These statics may still point at the components of an earlier test's level, so they are
        // emptied before NewLevel adds new ones.
        SpawnPicker::Instance = nullptr;
        SpawnWeightTable::Instance = nullptr;
        Managed(NewGameObject(kTemplateHolderName));
        // A fixed seed makes the board's layout, and every later draw in a test, the same on each
        // run.
        BoardRandom::Seed(12345);
        // Plain pieces of two kinds fill the board; the special states 2 and 3
        // exist in two kinds each but are never drawn.
        NewLevel({{TileKind::Red, 1.0f, 0},
                  {TileKind::Blue, 1.0f, 0},
                  {TileKind::Red, 0.0f, 2},
                  {TileKind::Blue, 0.0f, 2},
                  {TileKind::Red, 0.0f, 3},
                  {TileKind::Cyan, 0.0f, 3}});
        catalog = CatalogWith(NewTable({{1, {3}}}));
        level = catalog->GetCurrentLevel();
        ASSERT_NE(level, nullptr);
        tutorials = TutorialManager::get_Instance();
    }
    // A 3 x 3 board of the rows' prefabs, built.
    void NewLevel(std::initializer_list<Row> rows)
    {
        // The level object starts inactive and is switched on only once sizes, cell prefab and
        // candidates are set, so its components do not wake up half configured.
        GameObject& object = NewGameObject("Level", false);
        board = Add<Board>(object);
        spawner = Add<TileSpawner>(object);
        Add<SpawnPicker>(object);
        builder = Add<BoardBuilder>(object);
        board->set_Height(3);
        board->set_Width(3);
        builder->GenerateCells = true;
        spawner->CellPrefabs->Add(AddScripted<BoardCell>(NewGameObject("Cell")));
        for (const Row& row : rows)
        {
            auto* prefab =
                AddScripted<BoardTests::TestTile>(NewGameObject(TileKindName(row.kind), false));
            prefab->set_Kind(row.kind);
            prefab->State = row.state;
            prefab->MoveRoutineOn = false;
            spawner->Candidates->Add(SpawnCandidate{prefab, row.chance, -1, -1, 0});
        }
        // The controller gets its board and builder after the level is switched on, and one frame
        // passes before Build. Keep this order: wiring, a frame, then building.
        SwapController* controller = NewController();
        Managed(object)->SetActive(true);
        controller->Board = board;
        controller->Builder = builder;
        Frame();
        builder->Build();
    }
    void TearDown() override
    {
        Reset();
        ServicesScene::TearDown();
        ReleaseScreenManager();
    }
    // Called at both ends of a test: first to drop what other suites left, last so that no static
    // keeps pointing into a scene that is being torn down. Deleting the preferences also removes
    // pending booster ids and the free flag.
    static void Reset()
    {
        Tavix::ServiceSdks::ResetServiceSdks();
        PlayerPrefs::DeleteAll();
        ExtrasFresh<TutorialManager>();
        ExtrasFresh<OrientationWatcher>();
        ExtrasFresh<StoreManager>();
        ExtrasFresh<ProgressManager>();
        // The popup events are static. A handler that a test adds and does not remove, as the turn
        // test does with its flag list, ends here.
        TutorialPopup::Opened = TutorialPopup::Notified = nullptr;
        TutorialPopup::Closed = TutorialPopup::Finished = nullptr;
        BoardCell::TileEvent1 = BoardCell::TileEvent3 = nullptr;
        LevelController::Instance = nullptr;
    }

    // The tutorial's events reported to analytics, as "action" texts.
    static std::vector<std::string> TutorialReports()
    {
        // Keeps the order in which the events were sent, so tests can address a report by its
        // index.
        std::vector<std::string> actions;
        for (const auto& event : Tavix::ServiceSdks::Analytics().events)
            if (event.name == kTutorialEventName)
                actions.push_back(event.attributes);
        return actions;
    }
    static bool Reported(const std::string& attributes, const char* action)
    {
        // The quotes are part of the search, so an action matches only as a whole value: looking
        // for "Close" does not find "AutoClose".
        return attributes.find(std::string("\"") + action + "\"") != std::string::npos;
    }

    TutorialPopup* NewPopupPrefab(const char* name)
    {
        return AddScripted<TutorialPopup>(NewGameObject(name, false));
    }
    // A next id of -1 ends the chain. The prefabs carry orientation and id in their names, so the
    // name of the open clone tells which entry was opened and which way up: "Landscape1(Clone)" is
    // entry 1 in landscape.
    TutorialEntry* NewEntry(int32_t id, int32_t next, int32_t kind = 0)
    {
        auto* entry = New<TutorialEntry>();
        entry->Id = id;
        entry->NextId = next;
        entry->Kind = kind;
        entry->Positions = New<PositionList>();
        entry->PortraitPrefab = NewPopupPrefab(("Portrait" + std::to_string(id)).c_str());
        entry->LandscapePrefab = NewPopupPrefab(("Landscape" + std::to_string(id)).c_str());
        return entry;
    }
    // The entries as the level's tutorial asset in the resources, loaded as a level starts.
    void LoadAsset(std::initializer_list<TutorialEntry*> entries)
    {
        auto* asset = NewAsset<TutorialAsset>();
        asset->Entries = New<TutorialEntryList>();
        for (TutorialEntry* entry : entries)
            asset->Entries->Add(entry);
        // The resource has to be registered before PrepareLevel, which loads the entries from it.
        AddResource((std::string(kTutorialResourceFolder) + "/" + kTutorialAssetName).c_str(),
                    asset);
        tutorials->PrepareLevel();
    }
    // The two warning lines of a popup opened for the id.
    static void ExpectShow(int32_t id)
    {
        // One call covers one opening. A chain of two entries followed by a new start of the first
        // needs three calls, in that order.
        TestLog::ExpectWarning(kShowLogText1 + std::to_string(id));
        TestLog::ExpectWarning(kShowLogText2 + std::to_string(id));
    }
    std::string PopupName()
    {
        // A closed popup gives an empty text; the Live check comes first so that no name is read
        // from a missing or destroyed object.
        return Live(tutorials->Popup) ? tutorials->Popup->get_name()->ToUTF8() : "";
    }

    // The store's booster (kind 3) products and the player's stock of each.
    StoreProductWithCodes* NewBooster(const char* id, int32_t state, TileKind kind, int32_t stock,
                                      bool randomKind = false)
    {
        StoreManager* store = StoreManager::get_Instance();
        // The product map and the save record are made only when missing, so several boosters in
        // one test share them. A test that wants new stock must null both first.
        if (store->Products == nullptr)
            store->Products = New<ProductMap>();
        ProgressManager* progress = ProgressManager::get_Instance();
        if (progress->Record == nullptr)
            progress->Record = New<PlayerSaveRecord>();
        auto* product = New<StoreProductWithCodes>();
        product->ProductId = ExtrasText(id);
        product->Kind = ProductKind::Kind3;
        // The product's code fields are typed for other uses: for a booster, FirstCode carries the
        // state of the piece to place and SecondCode its kind, hence the casts. With CodeSwitch
        // on, the kind is drawn when the booster is placed, and the random test passes None for
        // it.
        product->FirstCode = static_cast<TileKind>(state);
        product->SecondCode = static_cast<BoardCellType>(kind);
        product->CodeSwitch = randomKind;
        progress->Record->AddItem(
            New<OwnedItemRecord>(ExtrasText(id), OwnedItemKind::Kind1, stock));
        return static_cast<StoreProductWithCodes*>(store->AddProduct(product));
    }
    static int32_t Stock(const char* id)
    {
        return ProgressManager::get_Instance()->GetItemCount(ExtrasText(id));
    }
    // The board's pieces of the state.
    std::vector<DefaultTile*> PiecesOfState(int32_t state)
    {
        std::vector<DefaultTile*> found;
        for (int32_t row = 0; row < board->get_Height(); ++row)
            for (int32_t column = 0; column < board->get_Width(); ++column)
            {
                // Only a live piece counts, so an empty cell or one whose piece was destroyed is
                // passed over.
                DefaultTile* tile = board->GetCell(row, column)->get_Tile();
                if (Live(tile) && tile->get_State() == state)
                    found.push_back(tile);
            }
        return found;
    }
    // Writes the two preferences that ApplyPending reads: the ids separated by commas, and a flag
    // that is 1 when the boosters cost no stock.
    static void SetPending(const char* ids, int32_t free = 0)
    {
        PlayerPrefs::SetString(ExtrasText(kPendingBoosterIdsKey), ExtrasText(ids));
        PlayerPrefs::SetInt(ExtrasText(kFreeBoostersKey), free);
    }

    // The pieces' and cells' layers the popup switches.
    ScopedManager<TagManager> tags{kTagManagerSlot};
    Board* board = nullptr;
    TileSpawner* spawner = nullptr;
    BoardBuilder* builder = nullptr;
    LevelCatalog* catalog = nullptr;
    // The catalogue's current level. Tests change its levelSetupId to choose the tutorial entry
    // that belongs to the level; 0 means none.
    LevelDefinition* level = nullptr;
    TutorialManager* tutorials = nullptr;
};

using TutorialTest = LevelStartScene;

TEST_F(TutorialTest, AChainOpensInOrderAndItsEndLetsTheNextStartReportAgain)
{
    // Entry 1 leads to entry 2, which ends the chain. The third expected opening below is for the
    // new start after ResetCurrent.
    LoadAsset({NewEntry(1, 2), NewEntry(2, -1)});
    ExpectShow(1);
    ExpectShow(2);
    ExpectShow(1);
    tutorials->TryShow(1);
    EXPECT_EQ(PopupName(), "Portrait1(Clone)");
    EXPECT_EQ(tutorials->ShownCount, 1);
    // Closing with false counts as finishing the step, so the next entry opens within the call.
    // The turn test shows the other case, where the flag is true and the chain stays where it is.
    tutorials->Popup->Close(false);
    EXPECT_EQ(PopupName(), "Portrait2(Clone)");
    tutorials->Popup->Close(false);
    EXPECT_EQ(tutorials->Popup, nullptr);
    EXPECT_EQ(tutorials->ShownCount, 0);
    std::vector<std::string> reports = TutorialReports();
    // Two popups were opened but only two events sent: one for the start of the chain and one for
    // its end. The step from entry 1 to entry 2 reports nothing.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(Reported(reports[0], kShownActionValue)) << reports[0];
    EXPECT_TRUE(Reported(reports[1], kAutoCloseMethodName)) << reports[1];

    // Without this call Show(1) would do nothing, since the manager still holds 1 as the current
    // id after the chain has ended.
    tutorials->ResetCurrent();
    tutorials->Show(1);
    ASSERT_EQ(TutorialReports().size(), 3u);
    EXPECT_TRUE(Reported(TutorialReports()[2], kShownActionValue));
}

TEST_F(TutorialTest, ShowOfTheCurrentIdDoesNothingAlsoOnceItsPopupClosed)
{
    LoadAsset({NewEntry(1, -1)});
    ExpectShow(1);
    tutorials->Show(1);
    TutorialPopup* first = tutorials->Popup;
    // The same pointer afterwards proves that the second call neither reopened nor replaced the
    // popup.
    tutorials->Show(1);
    EXPECT_EQ(tutorials->Popup, first);
    first->Close(false);
    // The popup is gone but its id is still the current one, so this call is ignored too; only
    // ResetCurrent would free the id.
    tutorials->Show(1);
    EXPECT_EQ(tutorials->Popup, nullptr);
    EXPECT_EQ(TutorialReports().size(), 2u);  // the start and the chain's end
}

TEST_F(TutorialTest, ATurnClosesWithTheFlagAndOpensTheOtherOrientationWithoutAStartReport)
{
    OrientationWatcher* watcher = OrientationWatcher::get_Instance();
    // Sets the starting orientation directly, without going through SetMode, so that the later
    // switch to landscape is a real turn.
    watcher->Mode = ScreenOrientationMode::Portrait;
    // Entry 1 has a successor on purpose: if a turn were taken for a finished step, the popup
    // would be named Landscape5 instead of Landscape1.
    LoadAsset({NewEntry(1, 5), NewEntry(5, -1)});
    auto* closed = New<ClosedPopups>();
    // The managed field has no list of its own after New, and Heard adds to it without a check, so
    // it must be filled before the first report.
    closed->flags = New<System::Collections::Generic::List<bool>>();
    TutorialPopup::add_Closed(TutorialPopupFlagHandler::Bind<&ClosedPopups::Heard>(closed));
    ExpectShow(1);
    tutorials->Show(1);
    watcher->SetMode(ScreenOrientationMode::Landscape);
    ASSERT_EQ(closed->flags->get_Count(), 1);
    EXPECT_TRUE(closed->flags->get_Item(0));
    EXPECT_EQ(PopupName(), "Landscape1(Clone)");  // the same entry, no chain step
    // Opening the other orientation continues the same showing, so the count stays at the one
    // start report.
    EXPECT_EQ(TutorialReports().size(), 1u);
    watcher->SetMode(ScreenOrientationMode::Landscape);  // no turn
    EXPECT_EQ(closed->flags->get_Count(), 1);
}

TEST_F(TutorialTest, ABusyPieceOnAGuidedCellLeavesThePopupOpenAndOtherCellsAreNoTargets)
{
    TutorialEntry* guided = NewEntry(1, -1, 2);
    guided->Positions->Add(GridPosition{0, 1});
    guided->Positions->Add(GridPosition{7, 7});  // outside the board: reported, skipped
    // Rows and columns run from 0 to 2 on this 3 x 3 board. The error is announced before the
    // asset is loaded and the popup shown, so it is expected whichever of the two steps reports
    // it.
    TestLog::ExpectError(std::string(kOutsideBoardText) + "[7,7]");
    LoadAsset({guided});
    ExpectShow(1);
    tutorials->Show(1);
    TutorialPopup* popup = tutorials->Popup;
    BoardCell* target = board->GetCell(0, 1);
    // Locking the piece makes it busy, which is why the touch below must not complete the popup.
    target->get_Tile()->SetLocked(true);
    popup->OnTargetTouched(target, nullptr);
    // Destroyed objects disappear only with a frame, so without this one the Live check would pass
    // even for a popup that had been closed.
    Frame();
    EXPECT_TRUE(Live(popup));
    EXPECT_EQ(tutorials->Popup, popup);
    EXPECT_TRUE(popup->IsTarget(target));
    EXPECT_FALSE(popup->IsTarget(board->GetCell(0, 0)));
    EXPECT_FALSE(popup->IsTarget(nullptr));
    target->get_Tile()->SetLocked(false);
}

// A tap on a free guided piece goes on to the input hub, whose own tap event
// the popup no longer hears, and the popup completes.
TEST_F(TutorialTest, ATapOnAFreeGuidedPieceReachesTheHubOnceAndCompletes)
{
    GameObject& hubObject = NewGameObject("Hub");
    Add<GestureRouter>(hubObject);
    auto* raycaster = Add<Tavix::Gestures::ScreenRaycaster>(hubObject);
    // Turns layer numbers into mask bits: layer 9, for example, becomes 512. Comparing under both
    // bits below leaves the raycaster's other ignored layers out of the test.
    const int32_t pieces = 1 << BoardConstants::get_Instance()->get_PieceLayer();
    const int32_t cells = 1 << BoardConstants::get_Instance()->get_CellLayer();
    auto* taps = New<HubTaps>();
    GestureRouter::add_TapReceived(Tavix::Gestures::GestureHandler::Bind<&HubTaps::Heard>(taps));
    TutorialEntry* guided = NewEntry(1, -1, 2);
    guided->Positions->Add(GridPosition{0, 1});
    LoadAsset({guided});
    ExpectShow(1);
    tutorials->Show(1);
    TutorialPopup* popup = tutorials->Popup;
    // A set bit means ignored. While the popup is open the pieces are ignored and the cells are
    // not; after it completes the two are swapped.
    EXPECT_EQ(raycaster->IgnoreLayerMask & (pieces | cells), pieces);  // taps reach the cells
    BoardCell* target = board->GetCell(0, 1);
    auto* gesture = New<Tavix::Gestures::Gesture>();
    // The cell's object is selected rather than its piece, as a real tap would do while the piece
    // layer is ignored.
    gesture->Selection = target->get_gameObject();
    GestureRouter::TapReceived->Invoke(gesture);
    // Invoke reaches the counter once, and the popup's handing on of the gesture raises the event
    // a second time. A popup still listening at that point would hear its own tap again.
    EXPECT_EQ(taps->count, 2);  // the tap itself, then the hub's own once
    EXPECT_EQ(tutorials->Popup, nullptr);
    EXPECT_EQ(raycaster->IgnoreLayerMask & (pieces | cells), cells);  // the pieces again
    // The manager drops its reference at once, but the popup object itself goes only with this
    // frame.
    Frame();
    EXPECT_FALSE(Live(popup));
    // The fixture's Reset does not clear this static event, so the counter has to be taken off
    // here.
    GestureRouter::remove_TapReceived(Tavix::Gestures::GestureHandler::Bind<&HubTaps::Heard>(taps));
}

TEST_F(TutorialTest, ATriggeredEntryOpensOnTheFirstMatchingTileEvent)
{
    struct Case
    {
        int32_t triggerKind;
        int32_t state;
        TileKind kind;
        bool opens;
    };
    // With trigger state 2 and trigger value Red, kind 1 looks at the state alone, so a blue piece
    // in state 2 opens the popup. Kind 2 looks at the piece's kind alone, kind 3 needs both, and 9
    // accepts the first event whatever the piece.
    const Case cases[] = {
        {1, 2, TileKind::Blue, true},  {1, 0, TileKind::Red, false}, {2, 0, TileKind::Red, true},
        {2, 2, TileKind::Blue, false}, {3, 2, TileKind::Red, true},  {3, 2, TileKind::Blue, false},
        {9, 0, TileKind::Blue, true},
    };
    tutorials->Subscribe();
    for (const Case& c : cases)
    {
        // Packs the case into one number for the failure text: trigger kind 3 with state 2 gives
        // 320 plus the number of the piece's kind.
        SCOPED_TRACE(c.triggerKind * 100 + c.state * 10 + static_cast<int32_t>(c.kind));
        TutorialEntry* entry = NewEntry(1, -1);
        entry->TriggerKind = c.triggerKind;
        entry->TriggerState = 2;
        entry->TriggerValue = static_cast<int32_t>(TileKind::Red);
        // The entries are set directly instead of through an asset, as every case needs its own
        // trigger.
        tutorials->Entries = New<TutorialEntryList>();
        tutorials->Entries->Add(entry);
        // All cases use id 1, so the current id must be cleared or TryShow would ignore every case
        // after the first.
        tutorials->ResetCurrent();
        tutorials->TryShow(1);
        EXPECT_EQ(tutorials->Popup, nullptr);  // waits
        if (c.opens)
            ExpectShow(1);
        DefaultTile* tile = NewTile(c.kind);
        tile->State = c.state;
        // The piece is only handed to the event and need not lie on the cell that raises it.
        board->GetCell(0, 0)->RaiseTileEvent1(tile);
        EXPECT_EQ(Live(tutorials->Popup), c.opens);
        // An opening takes the manager's handler off the event, leaving it empty; an event that
        // does not match leaves the handler waiting.
        EXPECT_EQ(BoardCell::TileEvent1 == nullptr, c.opens);
        if (Live(tutorials->Popup))
            tutorials->ClosePopup(true);
        // Removes a handler still waiting after a case that opened nothing, so it cannot answer
        // the next case's event.
        BoardCell::TileEvent1 = BoardCell::TileEvent3 = nullptr;
    }
}

TEST_F(TutorialTest, ALevelWithoutATutorialIdOpensNothingAndUnloadedEntriesAreReported)
{
    // The controller sits on an inactive object: the test needs it as the Instance, not its own
    // start of a level.
    GameObject& object = NewGameObject("Level", false);
    LevelController::Instance = Add<LevelController>(object);
    LoadAsset({NewEntry(1, -1)});
    level->levelSetupId = 0;
    TutorialManager::StartLevelTutorial();
    EXPECT_EQ(tutorials->Popup, nullptr);
    level->levelSetupId = 1;
    ExpectShow(1);
    TutorialManager::StartLevelTutorial();
    EXPECT_EQ(PopupName(), "Portrait1(Clone)");
    tutorials->ClosePopup(true);

    // A missing list is different from an unknown id: FindEntry reports an error and returns null.
    tutorials->Entries = nullptr;
    TestLog::ExpectError(kEntriesMissingText);
    EXPECT_EQ(tutorials->FindEntry(1), nullptr);
}

using PendingBoostersTest = LevelStartScene;

TEST_F(PendingBoostersTest, PendingIdsArePlacedAndTakenFromTheStockUnlessFree)
{
    struct Case
    {
        const char* name;
        const char* ids;
        int32_t free;
        size_t placed;
        int32_t stockLeft;
    };
    // The stock starts at 3 in each case. Two placed bombs leave 1, a free one leaves 3, and an id
    // that is empty or unknown is reported and skipped without stopping the ids after it.
    const Case cases[] = {
        {"two of one", "bomb,bomb", 0, 2, 1},
        {"free", "bomb", 1, 1, 3},
        {"double separator", "bomb,,bomb", 0, 2, 1},
        {"unknown between", "bomb,nothing,bomb", 0, 2, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new board has no pieces in state 2, since their chance is 0, so the count below is
        // exactly what this case placed.
        builder->Build();
        // Dropping products and record makes NewBooster create both again; otherwise the stock
        // would carry over from the previous case.
        StoreManager::get_Instance()->Products = nullptr;
        ProgressManager::get_Instance()->Record = nullptr;
        NewBooster("bomb", 2, TileKind::Blue, 3);
        SetPending(c.ids, c.free);
        if (std::string(c.ids).find(",,") != std::string::npos)
            TestLog::ExpectError("PendingBoosters: no booster ");
        if (std::string(c.ids).find("nothing") != std::string::npos)
            TestLog::ExpectError("PendingBoosters: no booster nothing");
        PendingBoosters::ApplyPending();
        Frame();  // the replaced pieces go
        EXPECT_EQ(PiecesOfState(2).size(), c.placed);
        EXPECT_EQ(Stock("bomb"), c.stockLeft);
        // The ids are used up by one call, so the next level start does not place them again.
        // Nothing pending reads as null, not as an empty list.
        EXPECT_EQ(PendingBoosters::LoadPendingIds(), nullptr);
        // The default of -1 tells a flag stored as 0 from one that was deleted.
        EXPECT_EQ(PlayerPrefs::GetInt(ExtrasText(kFreeBoostersKey), -1), 0);
    }
}

TEST_F(PendingBoostersTest, ABoosterWithoutAnEligibleCellStaysInTheStock)
{
    NewBooster("bomb", 2, TileKind::Blue, 2);
    for (int32_t row = 0; row < board->get_Height(); ++row)
        for (int32_t column = 0; column < board->get_Width(); ++column)
            board->GetCell(row, column)->get_Tile()->State = 4;  // no plain piece left
    SetPending("bomb");
    PendingBoosters::ApplyPending();
    // Stock is taken only for a booster that was placed. The pending ids are cleared all the same,
    // so the booster is not tried again at the next level.
    EXPECT_EQ(Stock("bomb"), 2);
    EXPECT_EQ(PendingBoosters::LoadPendingIds(), nullptr);
}

TEST_F(PendingBoostersTest, PlacementsStayInTheRowsInPlayAndOffTheTutorialsCells)
{
    TutorialEntry* guided = NewEntry(3, -1, 2);
    guided->Positions->Add(GridPosition{0, 0});
    guided->Positions->Add(GridPosition{0, 1});
    LoadAsset({guided});
    // Links the level to entry 3, whose positions the placement then avoids.
    level->levelSetupId = 3;
    // Leaves only row 0 in play. With its first two cells guided by the tutorial, cell (0, 2) is
    // the single one left for the booster.
    board->CurrentRow = 0;
    StoreProductWithCodes* bomb = NewBooster("bomb", 2, TileKind::Blue, 50);
    // Repeated because the cell is drawn at random: if just one other cell were allowed, hitting
    // (0, 2) twenty times in a row would have a chance of about one in a million.
    for (int i = 0; i < 20; ++i)
    {
        ASSERT_TRUE(PendingBoosters::ApplyBooster(bomb));
        DefaultTile* placed = board->GetCell(0, 2)->get_Tile();
        EXPECT_EQ(placed->get_State(), 2);
        placed->State = 0;  // plain again for the next draw
    }
    EXPECT_EQ(PiecesOfState(2).size(), 0u);
}

TEST_F(PendingBoostersTest, TheTwoWayBoosterMakesStatesThreeAndTwoAboutEqually)
{
    // This id selects the two-way behaviour; the state 2 given here is only a starting value, as
    // each placement writes the state it drew into FirstCode.
    StoreProductWithCodes* booster = NewBooster(kTwoWayBoosterId, 2, TileKind::Red, 1);
    BoardRandom::Seed(1234);
    int32_t threes = 0;
    const int32_t draws = 1000;
    for (int32_t i = 0; i < draws; ++i)
    {
        ASSERT_TRUE(PendingBoosters::ApplyBooster(booster));
        int32_t state = static_cast<int32_t>(booster->FirstCode);
        ASSERT_TRUE(state == 3 || state == 2) << state;
        threes += state == 3;
        // Makes the placed piece plain again. Otherwise the nine cells would run out of plain
        // pieces after nine draws and ApplyBooster would fail.
        for (DefaultTile* tile : PiecesOfState(state))
            tile->State = 0;
        // Replaced pieces go only with a frame; one every 50 draws keeps them from piling up
        // without running a thousand frames.
        if (i % 50 == 0)
            Frame();
    }
    // For 1000 even draws the standard deviation is about 16, so a margin of 60 is nearly four of
    // them, while a clearly uneven choice still fails.
    EXPECT_NEAR(threes, draws / 2, 60);
}

TEST_F(PendingBoostersTest, ARandomKindIsOneThatPlainPiecesShare)
{
    // State 3 exists in red and cyan; plain pieces are red and blue.
    StoreProductWithCodes* booster = NewBooster("rainbow", 3, TileKind::None, 1, true);
    // If cyan were as likely as red, ten reds in a row would come up about once in 1024 runs.
    for (int i = 0; i < 10; ++i)
    {
        ASSERT_TRUE(PendingBoosters::ApplyBooster(booster));
        for (DefaultTile* tile : PiecesOfState(3))
        {
            EXPECT_EQ(tile->get_Kind(), TileKind::Red);
            tile->State = 0;
        }
    }
}
}  // namespace
}  // namespace DataTests

// Stands outside the namespaces, with the full class name. It takes the same member list as the
// class, so the two cannot disagree.
TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::HubTaps, "Game.Data.Tests", "Game.Puzzle.Tests",
                                 "HubTaps", HUB_TAPS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::ClosedPopups, "Game.Data.Tests", "Game.Puzzle.Tests",
                                 "ClosedPopups", CLOSED_POPUPS_MEMBERS);
