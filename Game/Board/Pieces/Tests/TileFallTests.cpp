#include <gtest/gtest.h>

#include <vector>

#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Board/View/BoardView.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
// A piece with the base class's movement, cell events and exits.
class FallingTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(FallingTile, DefaultTile)
};

#define TILE_REPORTS_MEMBERS(X)                                                                    \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Field, bool, lastFlag, kScriptingFieldPublic)                                                \
    X(Methods, Count, CountFlag)

// Counts a piece event's raises, and the flags of the flagged ones.
class TileReports : public System::Object
{
    TAVIX_MANAGED_CLASS(TileReports, System::Object)

    void Count(DefaultTile*) { ++count; }
    void CountFlag(DefaultTile*, bool flag)
    {
        ++count;
        lastFlag = flag;
    }
    TileHandler* Handler() { return TileHandler::Bind<&TileReports::Count>(this); }
    TileFlagHandler* FlagHandler() { return TileFlagHandler::Bind<&TileReports::CountFlag>(this); }

    TAVIX_MANAGED_MEMBERS(TILE_REPORTS_MEMBERS)
};

constexpr double kFrame = 0.02;

// Boards whose cells lie one unit apart (row 0 on top) with linked
// neighbours, and pieces that rest in them.
class TileFallTest : public BoardScene
{
protected:
    void SetUp() override
    {
        BoardScene::SetUp();
        controller = NewController();
    }

    Board* NewLinkedBoard(std::initializer_list<const char*> rows)
    {
        Board* board = NewBoard(rows);
        for (int32_t row = 0; row < board->Height; ++row)
            for (int32_t column = 0; column < board->Width; ++column)
                if (BoardCell* cell = board->GetCell(row, column); Live(cell))
                    cell->get_transform()->set_localPosition(
                        {static_cast<float>(column), static_cast<float>(-row), 0.0f});
        for (int32_t row = 0; row < board->Height; ++row)
            for (int32_t column = 0; column < board->Width; ++column)
                if (BoardCell* cell = board->GetCell(row, column); Live(cell))
                    cell->LinkNeighbours();
        return board;
    }

    // A piece resting in the cell; its movement routine starts with the next frame.
    FallingTile* PieceAt(Board* board, int32_t row, int32_t column, bool withPicture = false)
    {
        GameObject& gameObject = NewGameObject("Piece", false);
        if (withPicture)
            NewChild(Managed(gameObject)->get_transform(), "Picture");
        auto* tile = Add<FallingTile>(gameObject);
        Managed(gameObject)->SetActive(true);
        tile->set_Kind(TileKind::Red);
        tile->FallRampTime = 1.0f;  // a linear ramp from the slowest speed
        BoardCell* cell = board->GetCell(row, column);
        cell->SetTile(tile);
        cell->SnapTileToCell();
        return tile;
    }

    static int32_t RowOf(DefaultTile* tile) { return Deref(tile->get_Cell())->get_Position().Row; }

    SwapController* controller = nullptr;
};

// Two pieces on top of a column of five fall into its two lowest cells; the
// upper one falls at the speed of the one it follows, and both end exactly in
// their cells, unlocked, with every unit given back, each arriving once.
TEST_F(TileFallTest, AColumnFallsAndStacksThePiecesFallingInStep)
{
    Board* board = NewLinkedBoard({"#", "#", "#", "#", "#"});
    FallingTile* lower = PieceAt(board, 1, 0);
    FallingTile* upper = PieceAt(board, 0, 0);
    auto* arrivals = New<TileReports>();
    DefaultTile::add_Arrived(arrivals->Handler());

    int inStep = 0;
    for (int frame = 0; frame < 100 && !(frame > 0 && Counter()->IsIdle()); ++frame)
    {
        Frame(kFrame);
        if (upper->get_Falling() && lower->FallSpeed > 0.0f && RowOf(upper) + 1 == RowOf(lower))
        {
            EXPECT_EQ(upper->FallSpeed, lower->FallSpeed) << frame;
            ++inStep;
        }
        EXPECT_LE(lower->FallSpeed, lower->MaxFallSpeed);
    }
    EXPECT_GT(inStep, 3);
    EXPECT_EQ(RowOf(lower), 4);
    EXPECT_EQ(RowOf(upper), 3);
    for (FallingTile* tile : {lower, upper})
    {
        BoardCell* cell = tile->get_Cell();
        EXPECT_EQ(cell->get_Tile(), tile);
        EXPECT_EQ(tile->get_LocalPosition().y, cell->GetLocalPosition().y);
        EXPECT_FALSE(tile->get_Locked() || tile->get_Falling() || tile->get_Sliding());
        EXPECT_EQ(tile->FallSpeed, 0.0f);
        EXPECT_EQ(tile->get_HeldActivity(), 0);
    }
    for (int32_t row = 0; row < 3; ++row)
        EXPECT_FALSE(Live(board->GetCell(row, 0)->get_Tile())) << row;
    EXPECT_EQ(Counter()->get_Count(), 0);
    // Each piece arrived once, at the end of its fall.
    EXPECT_EQ(arrivals->count, 2);
}

// The cell a piece in row 0 falls to, by column and gravity.
TEST_F(TileFallTest, TheFallTargetIsTheLowestFreeCellOrTheNextOneStepByStep)
{
    struct Case
    {
        std::vector<const char*> column;  // 'P' a piece that stays, '#' a free cell
        bool stepwise;
        int32_t target;
        int32_t currentRow = -1;  // the board's, when set
    };
    const Case cases[] = {
        {{"#", "#", "#", "#"}, false, 3},
        {{"#", "#", "#", "#"}, true, 1},
        {{"#", "#", "P", "#"}, false, 1},
        {{"#", "#", "o", "#"}, false, 1},  // a hole ends the walk
        {{"#", "#", ".", "#"}, false, 3},  // a missing cell is stepped over
        {{"#", "#", "#", "#", "#", "#", "#", "#", "#", "#"}, false, 7, 7},  // rows in play only
    };
    auto* options = AddNew<BoardOptions>("Options");
    for (const Case& c : cases)
    {
        options->StepwiseGravity = c.stepwise;
        Board* board = NewBoard(std::vector<const char*>(c.column));
        if (c.currentRow >= 0)
            board->SetCurrentRow(c.currentRow);
        for (int32_t row = 0; row < board->Height; ++row)
            if (BoardCell* cell = board->GetCell(row, 0); Live(cell))
                cell->LinkNeighbours();
        controller->set_GravityOn(false);
        FallingTile* tile = PieceAt(board, 0, 0);
        for (int32_t row = 0; row < board->Height; ++row)
            if (c.column[row][0] == 'P')
                PieceAt(board, row, 0);
        BoardCell* target = tile->FindFallTarget();
        ASSERT_TRUE(Live(target)) << c.column.size() << c.stepwise;
        EXPECT_EQ(target->get_Position().Row, c.target) << c.column.size() << c.stepwise;
    }
}

// A landing after a fall bounces the picture once: it rises (the fall back
// starts before the rise ends) and comes back to where it rests; asking
// again while it bounces starts nothing.
TEST_F(TileFallTest, ALandingBouncesThePictureOnce)
{
    Board* board = NewLinkedBoard({"#", "#", "#"});
    FallingTile* tile = PieceAt(board, 0, 0, true);
    tile->BounceEnabled = true;
    TavixEngine::Transform* picture = tile->get_transform()->GetChild(0);
    float rest = picture->get_localPosition().y;

    int bounces = 0;
    bool wasBouncing = false;
    float highest = rest;
    for (int frame = 0; frame < 100; ++frame)
    {
        Frame(kFrame);
        if (tile->Bouncing && !wasBouncing)
        {
            ++bounces;
            // A second landing during the bounce.
            tile->set_Falling(true);
            tile->StartBounce();
            tile->set_Falling(false);
        }
        wasBouncing = tile->Bouncing;
        highest = std::max(highest, picture->get_localPosition().y);
    }
    EXPECT_EQ(RowOf(tile), 2);
    EXPECT_EQ(bounces, 1);
    EXPECT_FALSE(tile->Bouncing);
    EXPECT_GT(highest, rest + 0.25f * tile->BounceHeight);
    EXPECT_LE(highest, rest + tile->BounceHeight);
    EXPECT_EQ(picture->get_localPosition().y, rest);
    EXPECT_EQ(Counter()->get_Count(), 0);
}

// With step-by-step gravity a piece with no cell below slides into a free
// left neighbour that nothing feeds from above, and falls on from there;
// without it, it stays.
TEST_F(TileFallTest, StepByStepGravitySlidesAPieceAsideWhereItCannotFall)
{
    auto* options = AddNew<BoardOptions>("Options");
    options->DecorateBorders = false;
    for (bool stepwise : {true, false})
    {
        options->StepwiseGravity = stepwise;
        Board* board = NewLinkedBoard({"##", "#."});
        FallingTile* tile = PieceAt(board, 0, 1);
        bool slid = false;
        for (int frame = 0; frame < 60; ++frame)
        {
            Frame(kFrame);
            slid = slid || tile->get_Sliding();
        }
        EXPECT_EQ(slid, stepwise);
        GridPosition at = tile->get_Cell()->get_Position();
        EXPECT_EQ(at.Row, stepwise ? 1 : 0) << stepwise;
        EXPECT_EQ(at.Column, stepwise ? 0 : 1) << stepwise;
        EXPECT_FALSE(tile->get_Locked());
        EXPECT_EQ(Counter()->get_Count(), 0);
    }
}

TEST_F(TileFallTest, ANewCellIsLeftAndEnteredTwiceAndTheSameCellNotAtAll)
{
    Board* board = NewLinkedBoard({"##"});
    FallingTile* tile = PieceAt(board, 0, 0);
    auto* leaving = New<TileReports>();
    auto* entered = New<TileReports>();
    tile->add_CellLeaving(leaving->Handler());
    tile->add_CellEntered(entered->Handler());

    tile->SetCell(board->GetCell(0, 0));
    EXPECT_EQ(leaving->count + entered->count, 0);
    tile->SetCell(board->GetCell(0, 1));
    EXPECT_EQ(leaving->count, 2);
    EXPECT_EQ(entered->count, 2);
    EXPECT_EQ(tile->get_Cell(), board->GetCell(0, 1));
}

// Collect holds a unit for 0.1 s, moves the piece one unit in front of the
// nearer frame edge (of the board without a frame), empties the cell and
// reports the piece; the piece is destroyed unless a listener takes it, and
// Destroyed comes once.
TEST_F(TileFallTest, ACollectedPieceLeavesItsCellAndIsDestroyedUnlessTakenOver)
{
    auto* frame = AddNew<BoardFrame>("Frame");
    frame->BottomOffset = {0.0f, 0.0f, -3.0f};
    frame->TopOffset = {0.0f, 0.0f, -2.0f};
    struct Case
    {
        bool listener, keepComponent;
        bool objectLeft, componentLeft;
        bool framed;
    };
    const Case cases[] = {
        {false, false, false, false, true},
        {true, false, true, false, true},
        {true, true, true, true, true},
        {false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        if (!c.framed)
            BoardFrame::Instance = nullptr;
        Board* board = NewLinkedBoard({"#"});
        BoardCell* cell = board->GetCell(0, 0);
        FallingTile* tile = PieceAt(board, 0, 0);
        TavixEngine::GameObject* object = tile->get_gameObject();
        tile->ReportFlag = true;
        auto* collected = New<TileReports>();
        auto* destroyed = New<TileReports>();
        if (c.listener)
            DefaultTile::add_Collected(collected->FlagHandler());
        DefaultTile::add_Destroyed(destroyed->Handler());

        tile->Collect(c.keepComponent);
        EXPECT_EQ(object->get_transform()->get_position().z, c.framed ? -3.0f : -1.0f);
        EXPECT_FALSE(Live(cell->get_Tile()));
        EXPECT_EQ(collected->count, c.listener ? 1 : 0);
        EXPECT_EQ(collected->lastFlag, c.listener);
        EXPECT_EQ(Counter()->get_Count(), 1);
        Frame(kFrame);
        EXPECT_EQ(Live(object), c.objectLeft);
        EXPECT_EQ(Live(tile), c.componentLeft);
        for (int i = 0; i < 6; ++i)
            Frame(kFrame);
        EXPECT_EQ(Counter()->get_Count(), 0);
        if (c.componentLeft)
        {
            TavixEngine::Object::Destroy(tile);
            Frame(kFrame);
        }
        EXPECT_EQ(destroyed->count, 1);
        DefaultTile::remove_Collected(collected->FlagHandler());
        DefaultTile::remove_Destroyed(destroyed->Handler());
    }
    BoardFrame::Instance = nullptr;
}

// A piece detached from its cell keeps it until it is released; the unit of
// the detach comes back 0.1 s after the release.
TEST_F(TileFallTest, ADetachedPieceHoldsItsCellUntilReleased)
{
    Board* board = NewLinkedBoard({"#"});
    BoardCell* cell = board->GetCell(0, 0);
    FallingTile* tile = PieceAt(board, 0, 0);
    auto* detached = New<TileReports>();
    DefaultTile::add_Detached(detached->Handler());

    tile->Detach(false, true);
    EXPECT_EQ(detached->count, 1);
    EXPECT_EQ(tile->get_HeldCell(), cell);
    EXPECT_EQ(tile->get_Cell(), nullptr);
    EXPECT_EQ(cell->get_Tile(), tile);
    for (int i = 0; i < 10; ++i)
        Frame(kFrame);
    EXPECT_EQ(Counter()->get_Count(), 1);

    tile->ReleaseHeldCell(true);
    EXPECT_FALSE(Live(cell->get_Tile()));
    EXPECT_EQ(tile->get_HeldCell(), nullptr);
    for (int i = 0; i < 6; ++i)
        Frame(kFrame);
    EXPECT_EQ(Counter()->get_Count(), 0);
    DefaultTile::remove_Detached(detached->Handler());
}

// The unit of a detach comes back once: after the release of the held cell,
// or after the destruction of a piece that never released it (another clear
// took it). Another activity's unit stays counted.
TEST_F(TileFallTest, ADetachedPieceGivesItsUnitBackOnceWhetherReleasedOrDestroyed)
{
    Board* board = NewLinkedBoard({"##"});
    FallingTile* released = PieceAt(board, 0, 0);
    FallingTile* taken = PieceAt(board, 0, 1);
    Counter()->Reset();
    Counter()->Increment();  // another activity's
    released->Detach(false, true);
    taken->Detach(false, true);
    EXPECT_EQ(Counter()->get_Count(), 3);

    released->ReleaseHeldCell(true);
    TavixEngine::Object::Destroy(released->get_gameObject());
    for (int i = 0; i < 10; ++i)
        Frame(kFrame);
    EXPECT_EQ(Counter()->get_Count(), 2);

    TavixEngine::Object::Destroy(taken->get_gameObject());
    for (int i = 0; i < 10; ++i)
        Frame(kFrame);
    EXPECT_EQ(Counter()->get_Count(), 1);
}

// The picture shows only up to one row below the board's current row.
TEST_F(TileFallTest, APictureBelowTheRowsInPlayIsHiddenUntilTheRowMoves)
{
    Board* board = NewLinkedBoard({"#", "#", "#", "#", "#", "#", "#", "#", "#", "#"});
    board->SetCurrentRow(7);
    controller->set_GravityOn(false);
    FallingTile* near = PieceAt(board, 8, 0, true);
    FallingTile* far = PieceAt(board, 9, 0, true);
    auto shown = [](DefaultTile* tile) { return tile->Visual->get_gameObject()->get_activeSelf(); };

    board->SetCurrentRow(8);
    board->SetCurrentRow(7);
    EXPECT_TRUE(shown(near));
    EXPECT_FALSE(shown(far));
    board->SetCurrentRow(8);
    EXPECT_TRUE(shown(far));
}
}  // namespace
}  // namespace BoardTests

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::FallingTile, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "FallingTile", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::TileReports, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "TileReports", TILE_REPORTS_MEMBERS);
