/*
 * Runs layered and caged cells through whole hits, from the call or tile event that starts a break
 * to the layer coming off. A hit breaks the overlay shown for the current layer, Broken is
 * reported at once, and the layer index drops only after some frames, when the finished break
 * tells its owner. Tests therefore call FinishBreaks between a hit and the checks on its result.
 * Small managed classes listen to the static events or stand in for tiles, and they are registered
 * with the script runtime at the end.
 */
#include <gtest/gtest.h>

#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Testing/LogCapture.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
// The same list is expanded twice, inside the class and in its registration at the end, so a new
// member has to be added here to appear in both.
#define LAYER_RECORDER_MEMBERS(X)                                                                  \
    X(Field, System::Collections::Generic::List<int32_t>*, indices, kScriptingFieldPublic)         \
    X(Field, System::Collections::Generic::List<CellOverlay*>*, prefabs, kScriptingFieldPublic)    \
    X(Method, Record)

// Records the layers that come off: their indices and prefabs.
class LayerRecorder : public System::Object
{
    TAVIX_MANAGED_CLASS(LayerRecorder, System::Object)

    static LayerRecorder* Make()
    {
        // The lists are made before the subscription because Record adds to them without a null
        // test.
        auto* recorder = New<LayerRecorder>();
        recorder->indices = New<System::Collections::Generic::List<int32_t>>();
        recorder->prefabs = New<System::Collections::Generic::List<CellOverlay*>>();
        LayeredCell::add_LayerRemoved(LayerRemovedHandler::Bind<&LayerRecorder::Record>(recorder));
        return recorder;
    }
    // The prefab can be null: a removal when no layer is left reports index -1 with a null prefab.
    void Record(LayeredCell*, int32_t index, CellOverlay* prefab)
    {
        indices->Add(index);
        prefabs->Add(prefab);
    }

    TAVIX_MANAGED_MEMBERS(LAYER_RECORDER_MEMBERS)
};

#define BROKEN_COUNTER_MEMBERS(X)                                                                  \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Method, Count)

// Counts the overlays' Broken reports.
class BrokenCounter : public System::Object
{
    TAVIX_MANAGED_CLASS(BrokenCounter, System::Object)

    void Count(CellOverlay*) { ++count; }

    TAVIX_MANAGED_MEMBERS(BROKEN_COUNTER_MEMBERS)
};

// RemoveLayer only counts and does not call the base, so a test sees that the tile was told
// without side effects from a real removal.
#define LAYER_TILE_MEMBERS(X)                                                                      \
    X(Field, int32_t, removals, kScriptingFieldPublic)                                             \
    X(Method, RemoveLayer)

// A piece whose layer removals are counted.
class LayerTile : public TestTile
{
    TAVIX_MANAGED_CLASS(LayerTile, TestTile)

    void RemoveLayer() override { ++removals; }

    TAVIX_MANAGED_MEMBERS(LAYER_TILE_MEMBERS)
};

#define REFUSING_TILE_MEMBERS(X) X(Method, set_IsInteractive)

// A piece that refuses to become interactive again.
class RefusingTile : public TestTile
{
    TAVIX_MANAGED_CLASS(RefusingTile, TestTile)

    void set_IsInteractive(bool value) override
    {
        // Only true is refused. Putting the tile in a cage sets false and goes through, so the
        // exception comes up later, when the cage restores the tile.
        if (value)
            Throw(New<System::ArgumentException>(System::String::New("refused")));
        DefaultTile::set_IsInteractive(value);
    }

    TAVIX_MANAGED_MEMBERS(REFUSING_TILE_MEMBERS)
};

class LayeredCellTest : public BoardScene
{
protected:
    void SetUp() override
    {
        // The scene has to exist before the controller and the counter are made; each test gets a
        // fresh counter starting at 0.
        BoardScene::SetUp();
        NewController();
        m_Broken = New<BrokenCounter>();
        CellOverlay::add_Broken(OverlayHandler::Bind<&BrokenCounter::Count>(m_Broken));
    }

    // Runs frames of the virtual clock until an overlay's break has finished.
    void FinishBreaks()
    {
        // Eight frames are enough for one break to run to its end. A longer break would make the
        // layer checks after this call fail.
        for (int frame = 0; frame < 8; ++frame)
            Frame();
    }

    // Counts the children under the visual root, so a replaced visual that was not destroyed shows
    // up as an extra one.
    static int32_t VisualChildren(LayeredCell* cell) { return cell->VisualRoot->get_childCount(); }

    BrokenCounter* m_Broken = nullptr;
};

TEST_F(LayeredCellTest, LayersComeOffOneCompletedBreakAtATime)
{
    // Three layers have the indices 0 to 2 and the cell starts at the top one, 2. Index 0 is the
    // bare layer, for which GetLayerPrefab answers null.
    auto* cell = NewLayeredCell<LayeredCell>(3);
    LayerRecorder* removed = LayerRecorder::Make();
    EXPECT_EQ(cell->get_CurrentLayer(), 2);
    EXPECT_EQ(cell->GetLayerPrefab(0), nullptr);
    EXPECT_EQ(cell->CurrentLayerPrefab(), cell->LayerPrefabs->get_Item(2));
    cell->RefreshSpawnPoint();  // shows the current layer

    // Takes off layer 2, then layer 1, and stops with the cell at layer 0.
    for (int32_t layer = 2; layer >= 1; --layer)
    {
        SCOPED_TRACE(layer);
        CellOverlay* visual = cell->GetLayerVisual(layer);
        ASSERT_TRUE(Live(visual));
        EXPECT_EQ(visual->get_OwnerCell(), cell);
        cell->HitLayer();
        EXPECT_EQ(cell->get_CurrentLayer(), layer);  // not before the break has run
        FinishBreaks();
        EXPECT_EQ(cell->get_CurrentLayer(), layer - 1);
        EXPECT_FALSE(Live(visual));
        // The old visual is gone and the next layer's has taken its place, so exactly one remains.
        EXPECT_EQ(VisualChildren(cell), 1);
    }
    // The bare layer has a visual too, read straight from the list here.
    CellOverlay* bare = cell->LayerVisuals->get_Item(0);
    ASSERT_TRUE(Live(bare));
    EXPECT_EQ(bare->get_transform()->get_parent(), cell->VisualRoot);
    EXPECT_EQ(removed->indices->get_Count(), 2);
    EXPECT_EQ(removed->indices->get_Item(0), 2);
    EXPECT_EQ(removed->indices->get_Item(1), 1);
    EXPECT_EQ(removed->prefabs->get_Item(0), cell->LayerPrefabs->get_Item(2));
    EXPECT_EQ(m_Broken->count, 2);

    // The hit changes neither the Broken count nor the counter of running breaks, so it cannot
    // hold up the board.
    cell->HitLayer();  // bare: nothing to break
    EXPECT_EQ(m_Broken->count, 2);
    EXPECT_EQ(Counter()->get_Count(), 0);
    EXPECT_TRUE(cell->HasNoLayer(nullptr));
}

TEST_F(LayeredCellTest, RemovingPastTheBareLayerShowsNothing)
{
    auto* cell = NewLayeredCell<LayeredCell>(2);
    LayerRecorder* removed = LayerRecorder::Make();
    // RemoveLayer skips the break, so two calls in a row take the index from 1 to 0 to -1 without
    // any frames between them.
    cell->RemoveLayer();
    cell->RemoveLayer();
    Frame();  // the replaced visuals go at the end of the frame
    EXPECT_EQ(cell->get_CurrentLayer(), -1);
    EXPECT_EQ(VisualChildren(cell), 0);
    ASSERT_EQ(removed->indices->get_Count(), 2);
    EXPECT_EQ(removed->indices->get_Item(1), 0);
    EXPECT_EQ(removed->prefabs->get_Item(1), cell->LayerPrefabs->get_Item(0));
    // Removing when nothing is left is still reported to listeners, which must cope with index -1
    // and a null prefab.
    cell->RemoveLayer();
    EXPECT_EQ(removed->indices->get_Item(2), -1);
    EXPECT_EQ(removed->prefabs->get_Item(2), nullptr);
}

TEST_F(LayeredCellTest, TheVisualRootIsTheFirstChildMovedByTheOffsetOrElseTheCellItself)
{
    auto* withChild = NewLayeredCell<LayeredCell>(2);
    EXPECT_EQ(withChild->VisualRoot, withChild->get_transform()->GetChild(0));
    // Only the child is shifted to z -10. When the cell has to serve as its own visual root,
    // further down, its z stays 0, so the cell itself is not moved.
    EXPECT_EQ(withChild->VisualRoot->get_localPosition().z, -10.0f);

    // The expectation comes before the cell is made, because making a cell without a child is what
    // logs the error.
    TestLog::ExpectError(kLayeredCellNoVisualRootError);
    auto* bare = NewLayeredCell<LayeredCell>(2, false);
    EXPECT_EQ(bare->VisualRoot, bare->get_transform());
    EXPECT_EQ(bare->get_transform()->get_localPosition().z, 0.0f);
    EXPECT_EQ(ErrorLines(), 1);
}

// A cell the builder places (generated or collected) shows its top layer, so
// that a piece cleared in it takes the layer off.
TEST_F(LayeredCellTest, ACellPlacedByTheBuilderShowsItsLayerForAClearToTakeOff)
{
    auto* builder = AddNew<BoardBuilder>("Builder");
    auto* cell = NewLayeredCell<LayeredCell>(2);
    cell->HitOnTileEvent1 = true;
    // Merely creating the cell shows nothing; it is Attach that brings up the visual of layer 1
    // and puts the cell under the builder.
    EXPECT_FALSE(Live(cell->GetLayerVisual(1)));
    cell->Attach(builder);
    CellOverlay* visual = cell->GetLayerVisual(1);
    ASSERT_TRUE(Live(visual));
    EXPECT_EQ(visual->get_transform()->get_parent(), cell->VisualRoot);
    EXPECT_EQ(cell->get_transform()->get_parent(), builder->get_transform());
    cell->RaiseTileEvent1(NewTile());
    FinishBreaks();
    EXPECT_EQ(m_Broken->count, 1);
    EXPECT_EQ(cell->get_CurrentLayer(), 0);
}

TEST_F(LayeredCellTest, TileEventsHitTheLayerOnlyWhenTheirFlagIsSet)
{
    // Each case pairs a raise with the flag that governs it. The lambdas capture nothing, so they
    // convert to plain function pointers, and the flag is a pointer to member applied to a new
    // cell in each run.
    struct Case
    {
        const char* name;
        void (*raise)(LayeredCell*, DefaultTile*);
        bool LayeredCell::*flag;
    } cases[] = {
        {"event 1", [](LayeredCell* c, DefaultTile* t) { c->RaiseTileEvent1(t); },
         &LayeredCell::HitOnTileEvent1},
        {"event 3", [](LayeredCell* c, DefaultTile* t) { c->RaiseTileEvent3(t); },
         &LayeredCell::HitOnTileEvent3},
        {"event 4", [](LayeredCell* c, DefaultTile* t) { c->RaiseTileEvent4(t); },
         &LayeredCell::HitOnTileEvent4},
    };
    // One recorder listens to all three events, so a raise that also set off another of them would
    // count 2 instead of 1.
    auto* heard = New<CellTileRecorder>();
    BoardCell::add_TileEvent1(heard->Handler());
    BoardCell::add_TileEvent3(heard->Handler());
    BoardCell::add_TileEvent4(heard->Handler());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (bool on : {false, true})
        {
            auto* cell = NewLayeredCell<LayeredCell>(2);
            cell->ShowLayer(1);
            cell->*c.flag = on;
            // Both counters live through all six runs and have to be cleared before each raise.
            m_Broken->count = heard->count = 0;
            c.raise(cell, nullptr);
            EXPECT_EQ(heard->count, 1);  // the base raise runs either way
            EXPECT_EQ(m_Broken->count, on ? 1 : 0);
            FinishBreaks();
            EXPECT_EQ(cell->get_CurrentLayer(), on ? 0 : 1);
        }
    }
}

// A piece that leaves a layered cell uncleared (collected) hits its layer
// through tile event 3 when the cell is told to.
TEST_F(LayeredCellTest, APieceCollectedFromTheCellHitsTheLayerOnEventThree)
{
    auto* cell = NewLayeredCell<LayeredCell>(2);
    cell->ShowLayer(1);
    cell->HitOnTileEvent3 = true;
    TestTile* tile = NewTile();
    cell->SetTile(tile);
    tile->Collect(false);
    // The Broken report comes with the collection itself; only the change of layer waits for the
    // frames.
    EXPECT_EQ(m_Broken->count, 1);
    FinishBreaks();
    EXPECT_EQ(cell->get_CurrentLayer(), 0);
    EXPECT_FALSE(Live(cell->GetTile()));
}

TEST_F(LayeredCellTest, ABreakRunsOnceAndHoldsTheBoardUntilItFinishes)
{
    auto* cell = NewLayeredCell<LayeredCell>(2);
    cell->ShowLayer(1);
    CellOverlay* visual = cell->GetLayerVisual(1);
    // The second call must do nothing. If it raised the board's counter again, that counter would
    // stand at 2 here, and a single finish would not bring it back to 0.
    visual->Break();
    visual->Break();
    EXPECT_EQ(m_Broken->count, 1);
    EXPECT_EQ(Counter()->get_Count(), 1);
    EXPECT_TRUE(visual->get_Breaking());
    // The overlay is hidden as soon as it breaks, but the object lives on until the break has
    // finished.
    EXPECT_FALSE(visual->get_gameObject()->get_activeSelf());
    FinishBreaks();
    EXPECT_EQ(Counter()->get_Count(), 0);
    EXPECT_FALSE(Live(visual));
    EXPECT_EQ(cell->get_CurrentLayer(), 0);
}

TEST_F(LayeredCellTest, AFinishedBreakTellsTheOwnerCellElseTheOwnerTile)
{
    // The owner cell comes first: with both owners set, its layer goes from 1 to 0 and the tile
    // hears nothing. With no owner an error is logged, yet the overlay is still destroyed and the
    // board released.
    struct Case
    {
        const char* name;
        bool cell;
        bool tile;
        int32_t cellLayer;
        int32_t tileRemovals;
        int errors;
    } cases[] = {
        {"both", true, true, 0, 0, 0},
        {"tile only", false, true, 1, 1, 0},
        {"neither", false, false, 1, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The error count runs on from case to case, so each case compares only its own increase.
        int errorsBefore = ErrorLines();
        if (c.errors != 0)
            TestLog::ExpectError(kOverlayNoOwnerError);
        auto* cell = NewLayeredCell<LayeredCell>(2);
        auto* tile = AddNew<LayerTile>("Tile");
        CellOverlay* overlay = NewOverlayPrefab("Loose");
        overlay->set_OwnerCell(c.cell ? cell : nullptr);
        overlay->set_OwnerTile(c.tile ? tile : nullptr);
        overlay->Break();
        FinishBreaks();
        EXPECT_EQ(cell->get_CurrentLayer(), c.cellLayer);
        EXPECT_EQ(tile->removals, c.tileRemovals);
        EXPECT_EQ(ErrorLines() - errorsBefore, c.errors);
        EXPECT_EQ(Counter()->get_Count(), 0);
        EXPECT_FALSE(Live(overlay));
    }
}

TEST_F(LayeredCellTest, ACagedCellHoldsItsTileSwitchedOffUntilItsLastLayerBreaks)
{
    // While caged, a tile stays matchable only if event 1 can hit the cage; its other switches go
    // off in both runs.
    for (bool hitOnEvent1 : {true, false})
    {
        SCOPED_TRACE(hitOnEvent1);
        auto* cage = NewLayeredCell<CagedCell>(2);
        cage->HitOnTileEvent1 = hitOnEvent1;
        EXPECT_TRUE(cage->get_IsBlocked());
        cage->ShowLayer(1);
        TestTile* tile = NewTile();
        // Everything is switched on before the tile goes in, so the checks show both that the cage
        // turns it off and that opening brings it back.
        tile->MoveRoutineOn = true;
        tile->set_MotionState(1);
        tile->set_SecondFlag(true);
        cage->SetTile(tile);
        EXPECT_FALSE(tile->get_MoveRoutineOn());
        EXPECT_FALSE(tile->get_IsInteractive());
        EXPECT_FALSE(tile->IsMoving());
        EXPECT_FALSE(tile->get_SecondFlag());
        EXPECT_EQ(tile->get_Matchable(), hitOnEvent1);

        // With two layers, one completed break takes the cage from layer 1 to the bare layer, and
        // that opens it.
        cage->HitLayer();
        FinishBreaks();
        EXPECT_TRUE(tile->get_MoveRoutineOn());
        EXPECT_TRUE(tile->get_IsInteractive());
        EXPECT_TRUE(tile->IsMoving());
        EXPECT_TRUE(tile->get_SecondFlag());
        EXPECT_TRUE(tile->get_Matchable());
        EXPECT_TRUE(cage->get_IsOpen());
        EXPECT_TRUE(cage->get_AcceptsActions());
    }
}

TEST_F(LayeredCellTest, ATileClearedFromACageThatRefusesActionsHitsTheCage)
{
    auto* cage = NewLayeredCell<CagedCell>(2);
    cage->ShowLayer(1);
    TestTile* tile = NewTile();
    cage->SetTile(tile);
    cage->RaiseTileEvent2(nullptr);  // no tile: no hit
    EXPECT_EQ(m_Broken->count, 0);
    // Here it is the tile event that breaks the cage's layer, with no direct HitLayer call; the
    // tile is released once the break is done.
    cage->RaiseTileEvent2(tile);
    EXPECT_EQ(m_Broken->count, 1);
    FinishBreaks();
    EXPECT_TRUE(cage->get_IsOpen());
    EXPECT_TRUE(tile->get_IsInteractive());
}

TEST_F(LayeredCellTest, AFailedRestoreIsLoggedAndTheCageStillOpens)
{
    auto* cage = NewLayeredCell<CagedCell>(2);
    auto* tile = AddNew<RefusingTile>("Tile");
    cage->SetTile(tile);
    // Set to false by hand, so the true checked at the end has to come from RemoveLayer.
    cage->AcceptsActions = false;
    // The text names the frames from the throw up to the test.
    TestLog::ExpectError(std::string("refused") + kCageRestoreErrorSeparator +
                         "Game.Puzzle.Tests.RefusingTile:set_IsInteractive (Boolean)\n"
                         "Game.Puzzle.CagedCell:RestoreTileState ()\n"
                         "Game.Puzzle.CagedCell:RemoveLayer ()\n");
    // The exception from the tile's setter must not escape this call. It becomes the one expected
    // log line, and the steps that open the cage still run.
    cage->RemoveLayer();
    EXPECT_TRUE(cage->get_IsOpen());
    EXPECT_TRUE(cage->get_AcceptsActions());
    EXPECT_EQ(ErrorLines(), 1);
}
}  // namespace
}  // namespace BoardTests

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::LayerRecorder, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "LayerRecorder", LAYER_RECORDER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::BrokenCounter, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "BrokenCounter", BROKEN_COUNTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::LayerTile, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "LayerTile", LAYER_TILE_MEMBERS);

// The namespace and class name given here appear in the stack text that the failed-restore test
// expects, so renaming either means changing that text too.
TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::RefusingTile, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "RefusingTile", REFUSING_TILE_MEMBERS);
