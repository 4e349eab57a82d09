#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "Game/Board/Effects/TileEffect.h"
#include "Game/Board/Grid/CellMarker.h"
#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Board/Pieces/AnimatedTiles.h"
#include "Game/Board/Pieces/SweepTile.h"
#include "Game/Board/Shared/BoardPopups.h"
#include "Game/Board/Spawning/PieceSpec.h"
#include "Game/Board/View/BoardView.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
using TileList = System::Collections::Generic::List<DefaultTile*>;

// A piece with the base class's clear sequence.
class PlainPiece : public DefaultTile
{
    TAVIX_MANAGED_CLASS(PlainPiece, DefaultTile)
};

#define PIECE_REPORTS_MEMBERS(X)                                                                   \
    X(Field, TileList*, cleared, kScriptingFieldPublic)                                            \
    X(Field, TileList*, fired, kScriptingFieldPublic)                                              \
    X(Field, TileList*, removed, kScriptingFieldPublic)                                            \
    X(Field, System::Collections::Generic::List<float>*, times,                                    \
      kScriptingFieldPublic) /* of the removals */                                                 \
    /* The sizes of the lists whose points were shown, and the last cell. */                       \
    X(Field, System::Collections::Generic::List<int32_t>*, shownCounts, kScriptingFieldPublic)     \
    X(Field, BoardCell*, shownAt, kScriptingFieldPublic)                                           \
    X(Methods, Shown, Removed, Cleared, Fired)

// Counts each piece's clears and the special pieces that went off.
class PieceReports : public System::Object
{
    TAVIX_MANAGED_CLASS(PieceReports, System::Object)

    void Cleared(DefaultTile* tile) { cleared->Add(tile); }
    void Fired(DefaultTile* tile) { fired->Add(tile); }
    void Shown(TileList* tiles, BoardCell* cell)
    {
        shownCounts->Add(tiles->get_Count());
        shownAt = cell;
    }
    void Removed(DefaultTile* tile)
    {
        removed->Add(tile);
        times->Add(TavixEngine::Time::get_time());
    }

    TAVIX_MANAGED_MEMBERS(PIECE_REPORTS_MEMBERS)
};

// Boards of pieces from ASCII rows: 'R', 'B', 'W' plain red, blue and white
// pieces, 'k' a locked blue piece, '2' and '6' blue pieces of states 2 and
// 36, 'n' a red piece that refuses hits, 'r' a red piece in a cell that
// refuses them, 'x' the special piece under test, '.' an empty cell.
class AnimatedTileTest : public BoardScene
{
protected:
    using Maker = std::function<DefaultTile*()>;

    // Raised pieces stand in front of the board frame.
    void SetUp() override
    {
        BoardScene::SetUp();
        AddNew<BoardFrame>("Frame");
    }
    void TearDown() override
    {
        BoardFrame::Instance = nullptr;
        BoardScene::TearDown();
    }

    DefaultTile* Lay(std::initializer_list<const char*> rows, int32_t currentRow, Maker special)
    {
        letters.clear();
        std::vector<std::string> fill(rows.begin(), rows.end());
        board = NewFullBoard(fill);
        if (currentRow >= 0)
            board->CurrentRow = currentRow;
        controller = NewController();
        controller->Board = board;
        DefaultTile* made = nullptr;
        for (int32_t row = 0; row < static_cast<int32_t>(fill.size()); ++row)
            for (int32_t column = 0; column < static_cast<int32_t>(fill[row].size()); ++column)
            {
                BoardCell* cell = board->GetCell(row, column);
                cell->get_transform()->set_position(
                    {static_cast<float>(column), static_cast<float>(-row), 0.0f});
                char letter = fill[row][column];
                if (letter == '.')
                    continue;
                DefaultTile* tile = letter == 'x' ? special() : AddNew<PlainPiece>("Piece");
                if (letter == 'x')
                    made = tile;
                else
                    tile->set_Kind(letter == 'R' || letter == 'n' || letter == 'r' ? TileKind::Red
                                   : letter == 'W'                                 ? TileKind::White
                                                   : TileKind::Blue);
                if (letter == '2' || letter == '6')
                    tile->set_State(letter == '2' ? 2 : 36);
                if (letter == 'n')
                    tile->set_Clearable(false);
                if (letter == 'r')
                    cell->RemovalAllowed = false;
                tile->MoveRoutineOn = false;
                cell->SetTile(tile);
                if (letter == 'k')
                    tile->Locked = true;
                letters[tile] = letter;
            }
        reports = New<PieceReports>();
        reports->cleared = New<TileList>();
        reports->fired = New<TileList>();
        reports->removed = New<TileList>();
        reports->times = New<System::Collections::Generic::List<float>>();
        reports->shownCounts = New<System::Collections::Generic::List<int32_t>>();
        BoardPopups::PointsShower = TilesAtCellHandler::Bind<&PieceReports::Shown>(reports);
        DefaultTile::add_TileCleared(TileHandler::Bind<&PieceReports::Cleared>(reports));
        DefaultTile::add_TileRemoved(TileHandler::Bind<&PieceReports::Removed>(reports));
        PlainAnimatedTile::add_SpecialFired(TileHandler::Bind<&PieceReports::Fired>(reports));
        return made;
    }

    template <class T>
    static Maker Make(const char* name, AnimatedTileTest* test, TileKind kind = TileKind::Blue)
    {
        return [=]
        {
            T* tile = test->AddNew<T>(name);
            tile->set_Kind(kind);
            return tile;
        };
    }

    static std::string Places(TileList* tiles)
    {
        std::string text;
        for (int32_t i = 0; i < tiles->get_Count(); ++i)
        {
            GridPosition at = tiles->get_Item(i)->get_Cell()->get_Position();
            text += (i > 0 ? " " : "") + std::to_string(at.Row) + "," + std::to_string(at.Column);
        }
        return text;
    }

    // The letters of the pieces still in their cells, rows joined by '|'.
    std::string Left()
    {
        return PiecesLeft(board, [this](DefaultTile* tile) { return letters[tile]; });
    }

    void Run(double seconds, double step = 0.05)
    {
        for (int i = static_cast<int>(seconds / step + 0.5); i > 0; --i)
            Frame(step);
    }

    void ExpectEachClearedOnce()
    {
        std::map<DefaultTile*, int> counts;
        for (int32_t i = 0; i < reports->cleared->get_Count(); ++i)
            ++counts[reports->cleared->get_Item(i)];
        for (const auto& [tile, count] : counts)
            EXPECT_EQ(count, 1) << letters[tile];
    }

    Board* board = nullptr;
    SwapController* controller = nullptr;
    PieceReports* reports = nullptr;
    std::map<DefaultTile*, char> letters;
};

// What each kind lists, on ASCII boards.
TEST_F(AnimatedTileTest, EachKindListsThePiecesItsHitReaches)
{
    struct Case
    {
        const char* name;
        std::initializer_list<const char*> rows;
        int32_t currentRow;
        Maker special;
        const char* listed;
    };
    const Case cases[] = {
        {"a cross in row 0 with current row 0 lists its row only",
         {"RxR", "RRR", "RRR"},
         0,
         Make<CrossTile>("Cross", this),
         "0,0 0,2"},
        {"a cross lists its row, then its column",
         {"RRR", "RxR", "RRR"},
         -1,
         Make<CrossTile>("Cross", this),
         "1,0 1,2 0,1 2,1"},
        {"a cross passes over refused pieces and cells",
         {"RnxrR"},
         -1,
         Make<CrossTile>("Cross", this),
         "0,0 0,4"},
        {"a corner wide cross: two rows, then two columns, each crossing once",
         {"xRRR", "RRRR", "RRRR", "RRRR"},
         -1,
         Make<WideCrossTile>("Wide", this),
         "0,2 0,3 1,2 1,3 1,0 2,0 3,0 0,1 1,1 2,1 3,1"},
        {"a wide cross lists no row beyond the current row",
         {"RRR", "RxR", "RRR"},
         1,
         Make<WideCrossTile>("Wide", this),
         "0,1 0,0 1,0 0,2 1,2"},
        {"a target-kind piece takes its kind's unlocked pieces of states 0 and 36",
         {"BkB", "2xR", "6Br"},
         -1,
         [this]
         {
             auto* tile = AddNew<TargetKindTile>("Target");
             tile->set_Kind(TileKind::Blue);
             tile->TargetKind = static_cast<int32_t>(TileKind::Blue);
             return tile;
         },
         "0,0 0,2 2,0 2,1"},
        {"a target-kind piece's hit is refused by a cell, and no piece is asked",
         {"BBx", "nBB"},
         -1,
         [this]
         {
             auto* tile = AddNew<TargetKindTile>("Target");
             tile->TargetKind = static_cast<int32_t>(TileKind::Red);
             return tile;
         },
         "1,0"},
        {"the area lists rows up to the current row, itself included",
         {"RRRRR", "RRRRR", "RRxRR", "RRRRR", "RRRRR"},
         3,
         [this]
         {
             auto* tile = AddNew<AreaTile>("Area");
             tile->Radius = 1;
             return tile;
         },
         "1,1 2,1 3,1 1,2 2,2 3,2 1,3 2,3 3,3"},
    };
    for (const Case& c : cases)
    {
        DefaultTile* special = Lay(c.rows, c.currentRow, c.special);
        EXPECT_EQ(Places(special->GetAffectedTiles(0)), c.listed) << c.name;
    }
}

// The area's square of radius 3 on a 9 x 9 board, cut by the edges and the
// current row.
TEST_F(AnimatedTileTest, AnAreaOfRadiusThreeListsUpToFortyNinePieces)
{
    struct Case
    {
        int32_t row, column, currentRow, radius, listed;
    };
    const Case cases[] = {
        {4, 4, 8, 3, 49}, {4, 4, 5, 3, 35}, {0, 0, 8, 3, 16}, {4, 4, 8, 0, 0}, {8, 8, 8, 1, 4},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> rows(9, "RRRRRRRRR");
        rows[c.row][c.column] = 'x';
        std::vector<const char*> lines;
        for (const std::string& row : rows)
            lines.push_back(row.c_str());
        auto* area = static_cast<AreaTile*>(Lay({lines[0], lines[1], lines[2], lines[3], lines[4],
                                                 lines[5], lines[6], lines[7], lines[8]},
                                                c.currentRow, Make<AreaTile>("Area", this)));
        area->Radius = c.radius;
        EXPECT_EQ(area->GetAffectedTiles(0)->get_Count(), c.listed)
            << c.row << "," << c.column << " row " << c.currentRow << " radius " << c.radius;
    }
}

// Going off: every listed piece cleared once, the kind announced once, every
// unit given back; the plain and target-kind pieces announce nothing.
TEST_F(AnimatedTileTest, TheClearingKindsGoOffOnceAndClearWhatTheyList)
{
    struct Case
    {
        const char* name;
        std::initializer_list<const char*> rows;
        Maker special;
        const char* left;
        int32_t fired;
        int32_t shown;  // the pieces whose points were shown; -1 none shown
    };
    const Case cases[] = {
        {"cross", {"RRR", "RxR", "RRR"}, Make<CrossTile>("Cross", this), "R.R|...|R.R", 1, 4},
        {"lone cross", {"nxn"}, Make<CrossTile>("Cross", this), "n.n", 1, -1},
        {"corner wide cross",
         {"xRRR", "RRRR", "RRRR", "RRRR"},
         Make<WideCrossTile>("Wide", this),
         "....|....|..RR|..RR",
         1,
         11},
        {"area",
         {"RRRR", "RxRR", "RRRR", "RRRR"},
         [this]
         {
             auto* tile = AddNew<AreaTile>("Area");
             tile->Radius = 1;
             return tile;
         },
         "...R|...R|...R|RRRR",
         1,
         9},
        {"plain", {"RxR"}, Make<PlainAnimatedTile>("Plain", this), "R.R", 0, -1},
        {"target kind", {"BxB"}, Make<TargetKindTile>("Target", this), "B.B", 0, -1},
    };
    for (const Case& c : cases)
    {
        DefaultTile* special = Lay(c.rows, -1, c.special);
        letters[special] = 'x';
        special->Clear(false, 0.0f);
        Run(2.0);
        EXPECT_EQ(Left(), c.left) << c.name;
        EXPECT_EQ(reports->fired->get_Count(), c.fired) << c.name;
        ASSERT_EQ(reports->shownCounts->get_Count(), c.shown < 0 ? 0 : 1) << c.name;
        if (c.shown >= 0)
        {
            EXPECT_EQ(reports->shownCounts->get_Item(0), c.shown) << c.name;
            EXPECT_EQ(reports->shownAt, special->get_Cell()) << c.name;
        }
        EXPECT_EQ(Counter()->get_Count(), 0) << c.name;
        ExpectEachClearedOnce();
        DefaultTile::remove_TileCleared(TileHandler::Bind<&PieceReports::Cleared>(reports));
        PlainAnimatedTile::remove_SpecialFired(TileHandler::Bind<&PieceReports::Fired>(reports));
    }
}

// Without a board frame (a scene that has none) a special piece still goes
// off, one unit in front of the board, and gives the board back.
TEST_F(AnimatedTileTest, ASpecialPieceClearsInASceneWithoutABoardFrame)
{
    TavixEngine::Object::DestroyImmediate(BoardFrame::Instance->get_gameObject());
    BoardFrame::Instance = nullptr;
    DefaultTile* special = Lay({"RRR", "RxR", "RRR"}, -1, Make<CrossTile>("Cross", this));
    letters[special] = 'x';
    TavixEngine::Transform* transform = special->get_transform();
    special->Clear(false, 0.0f);
    EXPECT_EQ(transform->get_position().z, -1.0f);
    Run(2.0);
    EXPECT_EQ(Left(), "R.R|...|R.R");
    EXPECT_EQ(reports->fired->get_Count(), 1);
    EXPECT_EQ(Counter()->get_Count(), 0);
    ExpectEachClearedOnce();
    DefaultTile::remove_TileCleared(TileHandler::Bind<&PieceReports::Cleared>(reports));
    PlainAnimatedTile::remove_SpecialFired(TileHandler::Bind<&PieceReports::Fired>(reports));
}

// The variant is remembered and the first renderer among the children is
// enabled whether or not the variant changed; the target-kind piece builds
// its direction set instead.
TEST_F(AnimatedTileTest, SetVariantEnablesTheRendererAndTheTargetKindBuildsItsSet)
{
    auto* cross = AddNew<CrossTile>("Cross");
    TavixEngine::GameObject* picture = NewChild(cross->get_transform(), "Picture");
    auto* renderer = picture->AddComponent<TavixEngine::SpriteRenderer>();
    for (int32_t variant : {0, 2, 3, 3})
    {
        renderer->set_enabled(false);
        cross->SetVariant(variant);
        EXPECT_TRUE(renderer->get_enabled()) << variant;
        EXPECT_EQ(cross->Variant, variant);
    }

    struct Case
    {
        int32_t mode;
        std::vector<int32_t> values;
        bool secondFlag;
    };
    const Case cases[] = {
        {1, {1}, false}, {2, {3, 2}, false}, {3, {3, 2}, false}, {0, {0}, true}, {7, {0}, true}};
    auto* target = AddNew<TargetKindTile>("Target");
    EXPECT_EQ(target->DirectionSet, nullptr);
    for (const Case& c : cases)
    {
        target->SetVariant(c.mode);
        auto* entries = Deref(target->DirectionSet)->Entries;
        ASSERT_EQ(entries->get_Count(), static_cast<int32_t>(c.values.size())) << c.mode;
        for (int32_t i = 0; i < entries->get_Count(); ++i)
        {
            EXPECT_EQ(entries->get_Item(i)->get_Value(), c.values[i]) << c.mode;
            EXPECT_EQ(entries->get_Item(i)->SecondFlag, c.secondFlag) << c.mode;
        }
        EXPECT_EQ(target->Variant, 0);  // the target kind's own form keeps no variant
    }
}

// The sweep piece of these tests: its sweep starts with its clear, which a
// delayed effect of Duration seconds holds.
class SweepTileTest : public AnimatedTileTest
{
protected:
    Maker SweepMaker(float effectSeconds = 5.0f)
    {
        return [this, effectSeconds]
        {
            sweep = AddNew<SweepTile>("Sweep");
            sweep->SweepFlagA = false;
            sweep->RandomOrder = false;
            sweep->StartDelay = 0.5f;
            sweep->StepDelay = 0.2f;
            TavixEngine::GameObject* effectObject = NewChild(sweep->get_transform(), "Effect");
            auto* effect = effectObject->AddComponent<DelayedEffect>();
            effect->Duration = effectSeconds;
            sweep->ClearEffect = effect;
            return sweep;
        };
    }

    std::string RemovedPlaces()
    {
        std::string text;
        for (int32_t i = 0; i < reports->removed->get_Count(); ++i)
        {
            DefaultTile* tile = reports->removed->get_Item(i);
            if (tile == sweep)
                continue;
            text += (text.empty() ? "" : " ") + std::string(1, letters[tile]);
        }
        return text;
    }

    SweepTile* sweep = nullptr;
};

// The seconds from the sweep piece's removal to each later removal.
std::vector<float> RemovalTimes(PieceReports* reports)
{
    std::vector<float> times;
    for (int32_t i = 1; i < reports->times->get_Count(); ++i)
        times.push_back(reports->times->get_Item(i) - reports->times->get_Item(0));
    return times;
}

// A frame of the tests is 0.05 s; a wait ends within a frame after its time.
constexpr float kLate = 0.051f;

// In walk order, one piece per step after the start delay, with gravity off
// until the last; the effect plays at the board's centre; the markers hide
// while the sweep runs and every unit comes back.
TEST_F(SweepTileTest, TheSweepClearsInWalkOrderOnePieceAStepWithGravityOff)
{
    Lay({"ABC", "DxE", "FGH"}, 1, SweepMaker());
    BoardCell* markedCell = board->GetCell(0, 1);
    markedCell->HasCellMarker = true;
    CellMarker* marker = markedCell->get_gameObject()->AddComponent<CellMarker>();
    controller->set_GravityOn(true);
    sweep->Clear(false, 0.0f);
    EXPECT_FALSE(controller->get_GravityOn());
    TavixEngine::Vector3 centre = sweep->ClearEffect->get_transform()->get_position();
    EXPECT_EQ(centre.x, 1.0f);  // between (0, 0) and (0, 2): the row above the current row
    EXPECT_EQ(centre.y, 0.0f);
    Run(0.6);
    EXPECT_FALSE(marker->get_Shown());
    Run(1.5);
    EXPECT_EQ(RemovedPlaces(), "A B C D E");  // the rows in play only
    std::vector<float> times = RemovalTimes(reports);
    ASSERT_EQ(times.size(), 5u);
    EXPECT_GE(times[0], 0.5f);
    EXPECT_LE(times[0], 0.5f + kLate);
    for (size_t i = 1; i < times.size(); ++i)
    {
        EXPECT_GE(times[i] - times[i - 1], 0.2f - 1e-4f) << i;
        EXPECT_LE(times[i] - times[i - 1], 0.2f + kLate) << i;
    }
    EXPECT_TRUE(controller->get_GravityOn());
    Run(5.0);
    EXPECT_FALSE(Live(sweep));
    EXPECT_TRUE(marker->get_Shown());
    EXPECT_EQ(Left(), "...|...|FGH");
    EXPECT_EQ(Counter()->get_Count(), 0);
}

// The effect's place stays on the grid whatever the current row and the
// board's height say; a height of no rows takes the first row.
TEST_F(SweepTileTest, TheEffectIsPlacedOnTheGridWhateverTheRowsSay)
{
    struct Case
    {
        int32_t height, currentRow;
        float y;
    };
    const Case cases[] = {{3, 0, 0.0f}, {3, 2, -1.0f}, {3, 9, -2.0f}, {0, 2, 0.0f}, {0, 0, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.height << " " << c.currentRow);
        Lay({"ABC", "DxE", "FGH"}, -1, SweepMaker());
        board->CurrentRow = c.currentRow;
        board->set_Height(c.height);
        sweep->Clear(false, 0.0f);
        const TavixEngine::Vector3 centre = sweep->ClearEffect->get_transform()->get_position();
        EXPECT_EQ(centre.x, 1.0f);
        EXPECT_EQ(centre.y, c.y / 2.0f);
        Run(8.0);
        Counter()->Reset();
    }
}

// Gravity stays off until the last piece's step is over.
TEST_F(SweepTileTest, GravityIsOffForTheWholeSweep)
{
    Lay({"ABx"}, -1, SweepMaker());
    sweep->Clear(false, 0.0f);
    for (int frame = 0; frame < 40 && !controller->get_GravityOn(); ++frame)
        Frame(0.05);
    ASSERT_TRUE(controller->get_GravityOn());
    EXPECT_EQ(RemovedPlaces(), "A B");
    float sinceLast = TavixEngine::Time::get_time() - reports->times->get_Item(2);
    EXPECT_GE(sinceLast, 0.2f - 1e-4f);
    EXPECT_LE(sinceLast, 0.2f + kLate);
}

// Nothing affectable: gravity comes back right after the start delay.
TEST_F(SweepTileTest, AnEmptySweepTurnsGravityBackOnAfterItsStartDelay)
{
    Lay({"nxn"}, -1, SweepMaker());
    sweep->Clear(false, 0.0f);
    Run(0.45);
    EXPECT_FALSE(controller->get_GravityOn());
    Run(0.15);
    EXPECT_TRUE(controller->get_GravityOn());
}

// The sweep piece gone before its sweep ends: gravity comes back at once and
// nothing more is cleared.
TEST_F(SweepTileTest, ASweepPieceDestroyedMidSweepLeavesGravityOn)
{
    Lay({"RRRRx"}, -1, SweepMaker());
    sweep->Clear(false, 0.0f);
    Run(0.85);
    ASSERT_EQ(RemovedPlaces(), "R R");
    EXPECT_FALSE(controller->get_GravityOn());
    TavixEngine::Object::Destroy(sweep->get_gameObject());
    Frame(0.05);
    EXPECT_TRUE(controller->get_GravityOn());
    Run(1.0);
    EXPECT_EQ(RemovedPlaces(), "R R");  // the sweep ended with its piece
}

// Switched off mid-sweep the sweep ends with gravity back on; a detach,
// which leaves the piece enabled, does not end it.
TEST_F(SweepTileTest, ASweepEndsWhenItsPieceIsSwitchedOffButNotWhenDetached)
{
    for (bool switchOff : {true, false})
    {
        Lay({"RRRRx"}, -1, SweepMaker());
        sweep->Clear(false, 0.0f);
        Run(0.6);
        ASSERT_FALSE(controller->get_GravityOn());
        if (switchOff)
            sweep->set_enabled(false);
        else
            sweep->Detach(false, false);
        Frame(0.05);
        EXPECT_EQ(controller->get_GravityOn(), switchOff) << switchOff;
        Run(1.0);
        EXPECT_EQ(RemovedPlaces(), switchOff ? "R" : "R R R R") << switchOff;
        Counter()->Reset();
    }
}

// With the sweep piece gone mid-sweep the board falls again: a piece the
// sweep left above the emptied cells comes down.
TEST_F(SweepTileTest, TheBoardFallsAgainOnceTheSweepPieceGoes)
{
    Lay({"n", "R", "R", "x"}, -1, SweepMaker());
    for (int32_t row = 0; row < 4; ++row)
        board->GetCell(row, 0)->LinkNeighbours();
    DefaultTile* left = board->GetCell(0, 0)->get_Tile();
    board->GetCell(0, 0)->SnapTileToCell();
    left->FallRampTime = 1.0f;  // a linear ramp from the slowest speed
    left->set_MoveRoutineOn(true);
    sweep->Clear(false, 0.0f);
    Run(1.0);
    ASSERT_EQ(RemovedPlaces(), "R R");
    EXPECT_EQ(left->get_Cell()->get_Position().Row, 0);  // no fall while the sweep runs
    TavixEngine::Object::Destroy(sweep->get_gameObject());
    Run(2.0);
    EXPECT_GT(left->get_Cell()->get_Position().Row, 0);
}

// A piece destroyed before its turn is dropped without a step's wait.
TEST_F(SweepTileTest, APieceGoneBeforeItsTurnIsSkippedWithoutAWait)
{
    Lay({"ABCx"}, -1, SweepMaker());
    sweep->StepDelay = 1.0f;
    sweep->Clear(false, 0.0f);
    Run(0.6);
    ASSERT_EQ(RemovedPlaces(), "A");
    TavixEngine::Object::Destroy(board->GetCell(0, 1)->get_Tile()->get_gameObject());
    Run(1.5);
    EXPECT_EQ(RemovedPlaces(), "A C");
    std::vector<float> times = RemovalTimes(reports);
    EXPECT_LE(times[1] - times[0], 1.0f + kLate);
}

// The markers' unit comes back a second later, with no marker hidden.
TEST_F(SweepTileTest, RestoringTheMarkersReleasesAUnitASecondLater)
{
    Lay({"x"}, -1, SweepMaker());
    Counter()->Increment();
    sweep->RestoreCellMarkers();
    Run(0.9);
    EXPECT_EQ(Counter()->get_Count(), 1);
    Run(0.2);
    EXPECT_EQ(Counter()->get_Count(), 0);
}
}  // namespace
}  // namespace BoardTests

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::PlainPiece, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "PlainPiece", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::PieceReports, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "PieceReports", PIECE_REPORTS_MEMBERS);
