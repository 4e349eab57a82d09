/*
 * Builds small boards through the board builder and checks what it leaves behind: cells on their
 * grid places, the tiles in them, state counts, droppers and the announced stages. Each test calls
 * NewLevel before it uses the builder or the board. Most then run Build as a whole; others call
 * CreateCells, change single cells and call LayOutCells, because holes, placed tiles and spawn
 * points must be in place before the filling. Cells are either generated by the builder or
 * gathered from the scene by name.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/Board/Shared/BoardRandom.h"
#include "Game/Board/Spawning/Tests/SpawnScene.h"
#include "Game/Board/Spawning/TileDropper.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Random.h"

namespace BoardTests
{
using namespace Game::Board;

// The stages announced so far, in order.
std::string s_Stages;

#define BUILD_RECORDER_MEMBERS(X) X(Method, Started)

// Records the builder's stages.
class BuildRecorder : public System::Object
{
    TAVIX_MANAGED_CLASS(BuildRecorder, System::Object)

    void Started() { s_Stages += "started "; }
    void Creating(BoardBuilder*) { s_Stages += "creating "; }
    void Built() { s_Stages += "built "; }
    // A missing builder gives a different word, so the comparison of the whole string also checks
    // that the event passes one.
    void Ready(BoardBuilder* builder) { s_Stages += builder != nullptr ? "ready" : "ready-null"; }

    TAVIX_MANAGED_MEMBERS(BUILD_RECORDER_MEMBERS)
};

namespace
{
class BoardBuilderTest : public SpawnScene
{
protected:
    // A cell of the scene under the builder, named after its place.
    BoardCell* SceneCell(const char* name, bool active = true)
    {
        // The name ties the cell to its place: "[1,0]" ends up at row 1, column 0 of the board.
        GameObject& gameObject = NewGameObject(name, active);
        Managed(gameObject)->get_transform()->set_parent(builder->get_transform());
        return Add<BoardCell>(gameObject);
    }
    static TileRequestList* FixedList(TileKind kind)
    {
        auto* list = New<TileRequestList>();
        // Emptied first, so that the request added next is the only one whatever a new list starts
        // with.
        list->Requests->Clear();
        list->Requests->Add(New<TileRequest>(0, kind, false));
        return list;
    }
};

// The kinds the board holds, row by row.
std::string KindsOf(Board* board)
{
    // One letter per live tile, the first of its kind's name, so two kinds with the same initial
    // would look alike. Places without a live tile add nothing, which makes the length the number
    // of filled cells. Every place must have a cell, since the result of GetCell is used
    // unchecked.
    std::string kinds;
    for (int32_t row = 0; row < board->get_Height(); ++row)
        for (int32_t column = 0; column < board->get_Width(); ++column)
            if (DefaultTile* tile = board->GetCell(row, column)->get_Tile(); Live(tile))
                kinds += TileKindName(tile->get_Kind())[0];
    return kinds;
}

// A board built from one seed of the board's stream is the same whatever the
// engine's Random gives out in between; another seed gives another board.
TEST_F(BoardBuilderTest, TheBoardsStreamAloneDecidesTheBoard)
{
    struct Case
    {
        int32_t seed;
        int engineDraws;
    };
    // The first two share a seed and differ only in the engine draws made before the build; the
    // third changes the seed alone.
    const Case cases[] = {{77, 0}, {77, 1000}, {78, 0}};
    std::vector<std::string> boards;
    for (const Case& c : cases)
    {
        NewLevel({{TileKind::Red}, {TileKind::Blue}, {TileKind::Cyan}, {TileKind::Yellow}});
        // Seeded after NewLevel and right before the build, so that nothing drawn while the level
        // is set up can shift the stream.
        BoardRandom::Seed(c.seed);
        for (int i = 0; i < c.engineDraws; ++i)
            TavixEngine::Random::get_value();
        builder->Build();
        boards.push_back(KindsOf(board));
        // A full 8x8 board gives 64 letters. Without this check two empty boards would pass as
        // equal below.
        EXPECT_EQ(boards.back().size(), 64u) << c.seed;
    }
    EXPECT_EQ(boards[0], boards[1]);
    EXPECT_NE(boards[0], boards[2]);
}

TEST_F(BoardBuilderTest, BuildAnnouncesItsStagesInOrder)
{
    NewLevel({{TileKind::Red}, {TileKind::Blue}});
    // The string is shared by the whole program, so it is emptied before the recorder is attached.
    s_Stages.clear();
    auto* recorder = New<BuildRecorder>();
    BoardBuilder::add_BuildStarted(System::Action::Bind<&BuildRecorder::Started>(recorder));
    BoardBuilder::add_CellsCreating(BuilderHandler::Bind<&BuildRecorder::Creating>(recorder));
    BoardBuilder::add_BoardBuilt(System::Action::Bind<&BuildRecorder::Built>(recorder));
    BoardBuilder::add_BoardReady(BuilderHandler::Bind<&BuildRecorder::Ready>(recorder));
    builder->Build();
    EXPECT_EQ(s_Stages, "started creating built ready");
    EXPECT_EQ(picker->Spawner, spawner);  // set again when the board is ready
}

TEST_F(BoardBuilderTest, GeneratedCellsAreLaidOutOnTheGridAndFilledWithTemplateClones)
{
    for (bool flat : {false, true})
    {
        NewLevel({{TileKind::Red}, {TileKind::Blue}, {TileKind::Cyan}});
        builder->FlatDepth = flat;
        builder->Build();
        BoardCell* cell = board->GetCell(2, 3);
        TavixEngine::Vector3 position = cell->get_transform()->get_localPosition();
        // Columns run to the right and rows downwards: column 3 gives 3 * 1.008 = 3.024 and row 2
        // gives -2 * 1.008 = -2.016. FlatDepth changes only the depth.
        EXPECT_NEAR(position.x, 3.024f, 1e-5f);
        EXPECT_NEAR(position.y, -2.016f, 1e-5f);
        EXPECT_NEAR(position.z, flat ? 0.0f : 0.2f, 1e-6f);
        EXPECT_EQ(cell->Position, (GridPosition{2, 3}));
        EXPECT_EQ(cell->get_Builder(), builder);
        // Finding the text at position 0 means the name starts with the cell's place and a space.
        EXPECT_EQ(cell->get_name()->ToUTF8().rfind("[2,3] ", 0), 0u);
        // With 8 rows the bottom one is row 7; row 6 just above it must not be marked.
        EXPECT_TRUE(board->GetCell(7, 5)->IsBottomRow);
        EXPECT_FALSE(board->GetCell(6, 5)->IsBottomRow);
        EXPECT_EQ(cell->get_Down(), board->GetCell(3, 3));  // linked

        for (int32_t row = 0; row < 8; ++row)
        {
            for (int32_t column = 0; column < 8; ++column)
            {
                DefaultTile* tile = board->GetCell(row, column)->Tile;
                ASSERT_TRUE(Live(tile)) << row << "," << column;
                EXPECT_TRUE(tile->get_gameObject()->get_activeSelf());
                EXPECT_EQ(tile->Container, builder);
                EXPECT_EQ(tile->get_transform()->get_parent(), builder->get_transform());
                // The tile's Id is the index of the template it was cloned from. The template has
                // the same kind but stays inactive, while the clone on the board is active.
                DefaultTile* parked = spawner->Templates->get_Item(tile->Id);
                EXPECT_NE(tile, parked);
                EXPECT_EQ(tile->get_Kind(), parked->get_Kind());
                EXPECT_FALSE(parked->get_gameObject()->get_activeSelf());
            }
        }
        // One count under state 0 for each of the 8 * 8 tiles.
        EXPECT_EQ(builder->StateCounts->get_Item(0), 64);
        EXPECT_FLOAT_EQ(picker->get_Total(), 0.0f);  // placed directly: no tile was shown
        // Switches this round's level off before the next round makes another one.
        Managed(*level)->SetActive(false);
    }
}

TEST_F(BoardBuilderTest, FillingSkipsHolesAndOccupiedCells)
{
    NewLevel({{TileKind::Red}}, 3, 3);
    builder->CreateCells();
    board->GetCell(1, 1)->set_IsHole(true);
    // Orange is not among the level's kinds, so a tile made by the filling cannot be taken for
    // this one.
    TestTile* placed = NewTile(TileKind::Orange);
    board->GetCell(2, 2)->SetTile(placed);
    // Build is not run here, so the counts are reset by hand before the cells are filled.
    builder->ResetStateCounts();
    builder->LayOutCells();
    EXPECT_EQ(board->GetCell(1, 1)->Tile, nullptr);
    EXPECT_EQ(board->GetCell(2, 2)->Tile, placed);
    EXPECT_TRUE(Live(board->GetCell(0, 0)->Tile));
    // Nine places less the hole and the occupied cell leave 7 new tiles; the tile placed by hand
    // is not counted.
    EXPECT_EQ(builder->StateCounts->get_Item(0), 7);
}

TEST_F(BoardBuilderTest, WithBoardOptionsThePlacedTilesAreAdoptedAndShown)
{
    // The options are created before the build, which behaves differently when they exist: its
    // tiles are adopted by their cells and shown.
    AddNew<BoardOptions>("Options")->DecorateBorders = false;  // no piece set
    NewLevel({{TileKind::Red}, {TileKind::Blue}}, 4, 4);
    builder->Build();
    EXPECT_EQ(builder->StateCounts->get_Item(0), 16);
    // Each of the 4 * 4 tiles is shown to the picker once, where a build without options leaves
    // the total at 0.
    EXPECT_FLOAT_EQ(picker->get_Total(), 16.0f);
    DefaultTile* tile = board->GetCell(3, 3)->Tile;
    EXPECT_EQ(tile->get_Cell(), board->GetCell(3, 3));
    EXPECT_EQ(tile->get_Board(), board);
    EXPECT_EQ(static_cast<TestTile*>(tile)->prepared, 1);  // made silently, prepared when adopted
}

TEST_F(BoardBuilderTest, PlacementStoresShowsAndTellsAsAsked)
{
    NewLevel({{TileKind::Red}}, 1, 1);
    builder->Build();
    BoardCell* cell = board->GetCell(0, 0);
    struct Case
    {
        // Direct placement neither shows the tile nor links it to the cell. Keep alone suppresses
        // only the showing, so the tile is still linked.
        bool keep, direct;
        bool shown, linked;
    };
    for (const Case& c : {Case{false, false, true, true},
                          {true, false, false, true},
                          {false, true, false, false},
                          {true, true, false, false}})
    {
        auto* tile = static_cast<TestTile*>(builder->InstantiateTile(0, TileKind::Red, c.direct));
        EXPECT_EQ(tile->prepared, c.direct ? 0 : 1);  // silent when direct
        // Read after the tile is made, so that a rise of 1 can come only from PlaceTile.
        float total = picker->get_Total();
        EXPECT_EQ(builder->PlaceTile(cell, tile, c.keep, c.direct, true), cell);
        // The cell holds the tile in every case, even when the tile is not told its cell.
        EXPECT_EQ(cell->Tile, tile);
        EXPECT_EQ(tile->get_Cell() == cell, c.linked) << c.keep << c.direct;
        EXPECT_EQ(picker->get_Total() == total + 1.0f, c.shown) << c.keep << c.direct;
        EXPECT_EQ(tile->placed, 1);
        EXPECT_EQ(tile->get_LocalPosition(), cell->GetLocalPosition());
    }
}

TEST_F(BoardBuilderTest, ASecondBuildReplacesTheCellsOfTheFirst)
{
    NewLevel({{TileKind::Red}}, 2, 2);
    builder->Build();
    BoardCell* first = board->GetCell(1, 0);
    builder->Build();
    // Lets a frame pass before asking whether the first build's cells are gone.
    Frame();
    EXPECT_FALSE(Live(first));
    EXPECT_TRUE(Live(board->GetCell(1, 0)));
    EXPECT_NE(board->GetCell(1, 0), first);
    EXPECT_EQ(builder->StateCounts->get_Item(0), 4);  // counted afresh
}

TEST_F(BoardBuilderTest, StateCountsStartAtOneAndCellsNeedAPrefabOfTheirType)
{
    NewLevel({{TileKind::Red}}, 2, 2);
    builder->CountState(3);
    // The first count of a state creates its entry at 1. The second makes it 2 and the uncount
    // brings it back to 1.
    EXPECT_EQ(builder->StateCounts->get_Item(3), 1);
    builder->CountState(3);
    builder->UncountState(3);
    EXPECT_EQ(builder->StateCounts->get_Item(3), 1);
    // State 4 was never counted, so it has no entry to lower and the call throws instead of going
    // below 0.
    ExpectManagedException(
        [&] { builder->UncountState(4); },
        System::Collections::Generic::KeyNotFoundException::GetScriptingClassStatic());

    // The expected error is announced before the call that writes it.
    TestLog::ExpectError("BoardBuilder: no cell prefab of type 1");
    EXPECT_EQ(builder->CreateCell(0, 0, BoardCellType::Hidden, true), nullptr);
    EXPECT_EQ(board->GetCell(0, 0), nullptr);
}

TEST_F(BoardBuilderTest, SceneCellsAreGatheredByNameAndFilledFromTheirRequestLists)
{
    // The last argument turns cell generation off, so the board takes the cells made below.
    NewLevel({{TileKind::Red}, {TileKind::Blue}}, 2, 2, false);
    BoardCell* blueCell = SceneCell("[0,0]");
    blueCell->RequestList = FixedList(TileKind::Blue);
    BoardCell* replaced = SceneCell("[0,1]");
    // This cell keeps the request list it was made with, so the build replaces the tile it already
    // holds.
    TestTile* doomed = NewTile(TileKind::Orange);
    replaced->Tile = doomed;
    // An inactive cell with an inactive tile: the build must find it all the same and switch both
    // on.
    BoardCell* kept = SceneCell("[1,0]", false);
    TestTile* keeper = NewTile(TileKind::Orange);
    keeper->get_gameObject()->SetActive(false);
    kept->Tile = keeper;
    // With no requests there is nothing to fill the cell from, so it keeps the tile it has.
    kept->RequestList->Requests->Clear();
    BoardCell* hole = SceneCell("[1,1]");
    hole->set_IsHole(true);

    builder->Build();
    EXPECT_EQ(board->GetCell(0, 0), blueCell);
    EXPECT_EQ(board->GetCell(1, 0), kept);
    EXPECT_TRUE(kept->get_gameObject()->get_activeSelf());
    EXPECT_EQ(blueCell->Tile->get_Kind(), TileKind::Blue);
    EXPECT_TRUE(blueCell->RequestList->SingleFixedKind);
    // No frame has passed since Build, so the old tile must already be destroyed when Build
    // returns.
    EXPECT_FALSE(Live(doomed));
    EXPECT_TRUE(Live(replaced->Tile));
    EXPECT_EQ(kept->Tile, keeper);
    EXPECT_TRUE(keeper->get_gameObject()->get_activeSelf());
    EXPECT_EQ(hole->Tile, nullptr);
    EXPECT_EQ(blueCell->Tile->get_transform()->get_localPosition(),
              blueCell->get_transform()->get_localPosition());
}

TEST_F(BoardBuilderTest, DroppersGoOnTheTopRowAndOnSpawnPointsOnlyWhenTheOptionsAskForThem)
{
    struct Case
    {
        bool options, droppers, generate;
        // One digit per cell: "1101" means droppers at [0,0], [0,1] and [1,1] but none at [1,0].
        const char* withDropper;  // per cell of the 2x2 board, row by row
    };
    const Case cases[] = {
        {true, true, true, "1101"},   // row 0, and the spawn point below
        {true, true, false, "0001"},  // the spawn point only
        {true, false, true, "0000"},
        {false, false, true, "0000"},
    };
    for (const Case& c : cases)
    {
        // Options of an earlier round would still be found as the instance, so they are destroyed
        // at once; an ordinary Destroy would wait for the end of the frame.
        if (BoardOptions* old = BoardOptions::get_Instance(); Live(old))
            TavixEngine::Object::DestroyImmediate(old->get_gameObject());
        if (c.options)
        {
            BoardOptions* options = AddNew<BoardOptions>("Options");
            options->Droppers = c.droppers;
            options->DecorateBorders = false;
        }
        NewLevel({{TileKind::Red}, {TileKind::Blue}}, 2, 2, c.generate);
        if (!c.generate)
            for (const char* name : {"[0,0]", "[0,1]", "[1,0]", "[1,1]"})
                SceneCell(name);
        builder->CreateCells();
        // The spawn point is set between the two steps because the layout decides where droppers
        // go. In a board of scene cells it is the only place that gets one.
        board->GetCell(1, 1)->SetSpawnPoint(true);
        builder->LayOutCells();
        std::string found;
        for (int32_t row = 0; row < 2; ++row)
            for (int32_t column = 0; column < 2; ++column)
                found += Live(board->GetCell(row, column)->GetComponent<TileDropper>()) ? '1' : '0';
        EXPECT_EQ(found, c.withDropper) << c.options << c.droppers << c.generate;
    }
}

TEST_F(BoardBuilderTest, AMissingCellEndsTheLayout)
{
    NewLevel({{TileKind::Red}}, 1, 2, false);
    BoardCell* only = SceneCell("[0,0]");
    TestLog::ExpectError("BoardBuilder: no cell at row 0, column 1; the build stops");
    builder->Build();
    // The cell before the gap was filled before the build stopped, and its tile is not taken back.
    EXPECT_TRUE(Live(only->Tile));
}
}  // namespace
}  // namespace BoardTests

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::BuildRecorder, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "BuildRecorder", BUILD_RECORDER_MEMBERS);
