#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "Game/Board/Effects/ClearEffects.h"
#include "Game/Board/Effects/TileEffect.h"
#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Board/Pieces/SpecialTileEvents.h"
#include "Game/Board/Pieces/SpecialTiles.h"
#include "Game/Board/Shared/BoardPopups.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
// A piece with the base class's clear sequence.
class ChainTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(ChainTile, DefaultTile)
};

#define ACTIVATION_RECORDER_MEMBERS(X)                                                             \
    X(Field, System::String*, heard, kScriptingFieldPublic)                                        \
    X(Field, DefaultTile*, first, kScriptingFieldPublic)                                           \
    X(Methods, Bomb, Line, Colour)

// The special pieces' first activations heard, in order, and the first piece.
class ActivationRecorder : public System::Object
{
    TAVIX_MANAGED_CLASS(ActivationRecorder, System::Object)

    void Add(const char* what, DefaultTile* tile)
    {
        if (first == nullptr)
            first = tile;
        heard = System::String::New((Text() + what + " ").c_str());
    }
    std::string Text() { return heard == nullptr ? std::string() : heard->ToUTF8(); }
    void Bomb(DefaultTile* tile) { Add("bomb", tile); }
    void Line(DefaultTile* tile) { Add("line", tile); }
    void Colour(DefaultTile* tile) { Add("colour", tile); }

    TAVIX_MANAGED_MEMBERS(ACTIVATION_RECORDER_MEMBERS)
};

#define CLEAR_RECORDER_MEMBERS(X)                                                                  \
    X(Field, System::Collections::Generic::List<DefaultTile*>*, cleared, kScriptingFieldPublic)    \
    X(Method, Record)

// Counts the clears (TileCleared) of each piece.
class ClearRecorder : public System::Object
{
    TAVIX_MANAGED_CLASS(ClearRecorder, System::Object)

    void Record(DefaultTile* tile) { cleared->Add(tile); }
    void RecordEffect(TileEffect*, DefaultTile* tile) { cleared->Add(tile); }
    TileHandler* Handler() { return TileHandler::Bind<&ClearRecorder::Record>(this); }

    TAVIX_MANAGED_MEMBERS(CLEAR_RECORDER_MEMBERS)
};

#define POPUP_RECORDER_MEMBERS(X)                                                                  \
    X(Field, System::Collections::Generic::List<int32_t>*, counts, kScriptingFieldPublic)          \
    X(Field, System::Collections::Generic::List<BoardCell*>*, cells, kScriptingFieldPublic)

// The counts of the lists the points popups were asked for, with their cells.
class PopupRecorder : public System::Object
{
    TAVIX_MANAGED_CLASS(PopupRecorder, System::Object)

    void Shown(System::Collections::Generic::List<DefaultTile*>* tiles, BoardCell* cell)
    {
        counts->Add(tiles == nullptr ? -1 : tiles->get_Count());
        cells->Add(cell);
    }

    TAVIX_MANAGED_MEMBERS(POPUP_RECORDER_MEMBERS)
};

// The board's pieces drawn from ASCII rows: 'R', 'B', 'W', 'Y' plain pieces of
// that kind, 'b' a bomb, 'l' a horizontal and 'v' a vertical line piece, 'c' a
// colour piece aimed at blue, 'k' a locked blue piece, '2' a blue piece of
// state 2, '.' an empty cell. Every piece is red unless told, and holds still.
class SpecialTileTest : public BoardScene
{
protected:
    void Lay(std::initializer_list<const char*> rows, int32_t currentRow = -1)
    {
        if (recorder != nullptr)
            DefaultTile::remove_TileCleared(recorder->Handler());
        letters.clear();
        std::vector<std::string> fill(rows.begin(), rows.end());
        board = NewFullBoard(fill);
        if (currentRow >= 0)
            board->CurrentRow = currentRow;
        controller = NewController();
        controller->Board = board;
        for (int32_t row = 0; row < static_cast<int32_t>(fill.size()); ++row)
            for (int32_t column = 0; column < static_cast<int32_t>(fill[row].size()); ++column)
                Place(row, column, fill[row][column]);
        recorder = New<ClearRecorder>();
        recorder->cleared = New<System::Collections::Generic::List<DefaultTile*>>();
        DefaultTile::add_TileCleared(recorder->Handler());
    }

    void Place(int32_t row, int32_t column, char letter)
    {
        if (letter == '.')
            return;
        DefaultTile* tile = nullptr;
        TileKind kind = TileKind::Red;
        switch (letter)
        {
            case 'b':
                tile = AddNew<BombTile>("Bomb");
                break;
            case 'p':
                tile = AddNew<AnimatedBombTile>("AnimatedBomb");
                break;
            case 'a':
            {
                auto* colour = AddNew<AnimatedColourTile>("AnimatedColour");
                colour->RandomTarget = false;
                colour->TargetKind = static_cast<int32_t>(TileKind::Blue);
                tile = colour;
                break;
            }
            case 'l':
            case 'v':
            {
                auto* line = AddNew<LineTile>("Line");
                line->Horizontal = letter == 'l';
                tile = line;
                break;
            }
            case 's':
            case 'S':
            {
                auto* sweep = AddNew<SweepLineTile>("Sweep");
                sweep->Horizontal = letter == 's';
                tile = sweep;
                break;
            }
            case 'c':
            {
                auto* colour = AddNew<ColourTile>("Colour");
                colour->RandomTarget = false;
                colour->TargetKind = static_cast<int32_t>(TileKind::Blue);
                tile = colour;
                break;
            }
            default:
                tile = AddNew<ChainTile>("Tile");
                kind = letter == 'R'   ? TileKind::Red
                       : letter == 'W' ? TileKind::White
                       : letter == 'Y' ? TileKind::Yellow
                                       : TileKind::Blue;
                if (letter == '2')
                    tile->set_State(2);
                if (letter == 'x')
                    tile->set_State(36);
                if (letter == 'n')
                    tile->set_Clearable(false);  // CanBeAffected refuses
                if (letter == 'r')
                    board->GetCell(row, column)->RemovalAllowed = false;
                break;
        }
        tile->set_Kind(kind);
        tile->MoveRoutineOn = false;
        board->GetCell(row, column)->SetTile(tile);
        if (letter == 'k')
            tile->Locked = true;  // locked without a unit: the counter must end at 0
        letters[tile] = letter;
    }

    // The letters of the pieces still in their cells.
    std::string Left()
    {
        return PiecesLeft(board, [this](DefaultTile* tile) { return letters[tile]; });
    }

    DefaultTile* At(int32_t row, int32_t column) { return board->GetCell(row, column)->get_Tile(); }

    void Settle()
    {
        for (int i = 0; i < 40; ++i)
            Frame(0.05);
    }

    // Once the chain is over: the pieces left, every unit given back and every
    // cleared piece cleared exactly once.
    void ExpectSettledTo(const char* left)
    {
        Settle();
        EXPECT_EQ(Left(), left);
        EXPECT_EQ(Counter()->get_Count(), 0) << left;
        ExpectEachClearedOnce();
    }

    void ExpectEachClearedOnce()
    {
        std::map<DefaultTile*, int> counts;
        for (int32_t i = 0; i < recorder->cleared->get_Count(); ++i)
            ++counts[recorder->cleared->get_Item(i)];
        for (const auto& [tile, count] : counts)
            EXPECT_EQ(count, 1) << letters[tile];
    }

    Board* board = nullptr;
    SwapController* controller = nullptr;
    ClearRecorder* recorder = nullptr;
    std::map<DefaultTile*, char> letters;
};

// The bomb's block is cut by the board's edges and by the current row; the
// bomb is in its own list.
TEST_F(SpecialTileTest, ABombClearsTheExistingCellsOfItsBlockInPlay)
{
    struct Case
    {
        std::initializer_list<const char*> rows;
        int32_t currentRow;
        int32_t row, column;
        const char* left;
        int32_t affected;
    };
    const Case cases[] = {
        {{"bRR", "RRR", "RRR"}, -1, 0, 0, "..R|..R|RRR", 4},
        {{"RRRR", "RbRR", "RRRR", "RRRR"}, -1, 1, 1, "...R|...R|...R|RRRR", 9},
        // Two rows under the limit: the row beyond the current row stays.
        {{"RRR", "RRR", "RbR", "RRR", "RRR"}, 2, 2, 1, "RRR|...|...|RRR|RRR", 6},
        {{"RRRRR", "RRbRR"}, -1, 1, 2, "R...R|R...R", 6},
    };
    for (const Case& c : cases)
    {
        Lay(c.rows, c.currentRow);
        auto* bomb = static_cast<BombTile*>(At(c.row, c.column));
        EXPECT_EQ(bomb->GetAffectedTiles(0)->get_Count(), c.affected) << c.left;
        bomb->Clear(false, 0.0f);
        ExpectSettledTo(c.left);
    }
}

// The line clears its row, which sets the colour piece off, which clears
// every unlocked blue piece of state 0; each piece is cleared once and every
// unit comes back.
TEST_F(SpecialTileTest, ALineBesideAColourPieceClearsTheRowThenTheColour)
{
    for (bool withEffects : {false, true})
    {
        SCOPED_TRACE(withEffects);
        Lay({"RlcR", "BkB2", "WBRB"});
        // Each piece's own particle effect reports once when it is done.
        auto* finished = New<ClearRecorder>();
        finished->cleared = New<System::Collections::Generic::List<DefaultTile*>>();
        for (int32_t row = 0; withEffects && row < board->get_Height(); ++row)
            for (int32_t column = 0; column < board->get_Width(); ++column)
            {
                DefaultTile* tile = At(row, column);
                TavixEngine::GameObject* object = NewChild(tile->get_transform(), "Effect");
                object->SetActive(false);
                auto* effect = object->AddComponent<ParticleTileEffect>();
                effect->Duration = 0.05f;
                effect->add_Finished(
                    TileEffectHandler::Bind<&ClearRecorder::RecordEffect>(finished));
                tile->ClearEffect = effect;
            }
        At(0, 1)->Clear(false, 0.0f);
        ExpectSettledTo("....|.k.2|W.R.");
        EXPECT_EQ(recorder->cleared->get_Count(), 8);
        EXPECT_EQ(finished->cleared->get_Count(), withEffects ? 8 : 0);
        std::map<DefaultTile*, int> counts;
        for (int32_t i = 0; i < finished->cleared->get_Count(); ++i)
            ++counts[finished->cleared->get_Item(i)];
        for (const auto& [tile, count] : counts)
            EXPECT_EQ(count, 1) << letters[tile];
    }
}

// A vertical line takes rows 0 to the current row; a horizontal one beyond
// the current row clears nothing. Neither clears itself through the line.
TEST_F(SpecialTileTest, ALineClearsItsRowOrItsColumnInPlay)
{
    struct Case
    {
        std::initializer_list<const char*> rows;
        int32_t currentRow;
        int32_t row, column;
        const char* left;
    };
    const Case cases[] = {
        {{"RRR", "RvR", "RRR", "RRR"}, 2, 1, 1, "R.R|R.R|R.R|RRR"},
        {{"RRR", "lRR", "RRR"}, -1, 1, 0, "RRR|...|RRR"},
        {{"RRR", "RRR", "RlR"}, 1, 2, 1, "RRR|RRR|R.R"},
    };
    for (const Case& c : cases)
    {
        Lay(c.rows, c.currentRow);
        At(c.row, c.column)->Clear(false, 0.0f);
        ExpectSettledTo(c.left);
    }
}

// A colour piece aimed at its own kind does not clear itself through the
// walk; without RandomTarget it takes its own kind when enabled.
TEST_F(SpecialTileTest, AColourPieceAimedAtItsOwnKindTakesTheOthersOnly)
{
    Lay({"RRB", "BRW"});
    auto* colour = AddNew<ColourTile>("Colour");
    colour->RandomTarget = false;
    colour->set_Kind(TileKind::Blue);
    colour->MoveRoutineOn = false;
    colour->set_enabled(false);
    colour->set_enabled(true);
    EXPECT_EQ(colour->TargetKind, static_cast<int32_t>(TileKind::Blue));
    letters[colour] = 'c';
    board->GetCell(0, 0)->SetTile(colour);
    colour->ClearColour();
    EXPECT_TRUE(Live(At(0, 0)));
    EXPECT_FALSE(colour->get_Removed());
    Settle();
    EXPECT_EQ(Left(), "cR.|.RW");
}

// Only the first firing of each special kind in a level raises its
// first-activation event, with that piece.
TEST_F(SpecialTileTest, TheFirstFiringOfEachKindInALevelRaisesItsActivation)
{
    struct Case
    {
        std::initializer_list<const char*> rows;
        int32_t secondRow;  // the second piece's, in the last column
        const char* heard;  // the activations raised, in order
    };
    const Case cases[] = {
        {{"bRRRb"}, 0, "bomb "},
        {{"lRRRR", "RRRRl"}, 1, "line "},
        {{"cRRRc"}, 0, "colour "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.heard);
        SpecialTileEvents::BeginLevel();
        SpecialTileEvents::BombActivated = SpecialTileEvents::LineActivated = nullptr;
        SpecialTileEvents::ColourActivated = nullptr;
        auto* heard = New<ActivationRecorder>();
        SpecialTileEvents::add_BombActivated(TileHandler::Bind<&ActivationRecorder::Bomb>(heard));
        SpecialTileEvents::add_LineActivated(TileHandler::Bind<&ActivationRecorder::Line>(heard));
        SpecialTileEvents::add_ColourActivated(
            TileHandler::Bind<&ActivationRecorder::Colour>(heard));
        Lay(c.rows);
        DefaultTile* first = At(0, 0);
        DefaultTile* second = At(c.secondRow, 4);
        first->Clear(false, 0.0f);
        Settle();
        ASSERT_TRUE(Live(second));
        second->Clear(false, 0.0f);
        Settle();
        EXPECT_EQ(heard->Text(), c.heard);
        EXPECT_EQ(heard->first, first);
    }
}

// The bomb's own destruction does not wait for the delay it is given; a cell
// that refuses the bomb's hit keeps its piece.
TEST_F(SpecialTileTest, ABombIgnoresItsDelayAndACellMayRefuseItsHit)
{
    Lay({"bR", "RR"});
    board->GetCell(1, 1)->RemovalAllowed = false;
    At(0, 0)->Clear(false, 5.0f);
    Frame(0.05);
    Frame(0.05);
    EXPECT_EQ(Left(), "..|.R");
    Settle();
    EXPECT_EQ(Counter()->get_Count(), 0);
}

// A tap clears the bomb and the line piece itself; the colour piece waits
// for a match unless told otherwise.
TEST_F(SpecialTileTest, ATapSetsOffTheKindsThatActivateOnTap)
{
    Lay({"b", ".", "l", ".", "c"});
    for (int32_t row : {0, 2, 4})
        At(row, 0)->OnTapped();
    EXPECT_TRUE(At(0, 0)->get_Removed());
    EXPECT_TRUE(At(2, 0)->get_Removed());
    EXPECT_FALSE(At(4, 0)->get_Removed());
    Settle();
    EXPECT_EQ(Counter()->get_Count(), 0);
}

// The replacing piece leaves a new piece from its templates in its cell; with
// no templates, an empty set or no cell it leaves the cell empty.
TEST_F(SpecialTileTest, AReplacingPieceLeavesANewPieceOnlyFromItsTemplates)
{
    enum class Set
    {
        Filled,
        Empty,
        None,
    };
    for (Set set : {Set::Filled, Set::Empty, Set::None})
    {
        Lay({"R"});
        GameObject& builderObject = NewGameObject("Builder");
        controller->Builder = Add<BoardBuilder>(builderObject);
        controller->Builder->Board = board;
        auto* replacing = AddNew<ReplacingTile>("Replacing");
        replacing->MoveRoutineOn = false;
        board->GetCell(0, 0)->SetTile(replacing);
        ChainTile* prefab = nullptr;
        if (set != Set::None)
        {
            replacing->Templates = AddNew<PieceTemplateSet>("Templates");
            replacing->Templates->Templates =
                New<System::Collections::Generic::List<DefaultTile*>>();
            if (set == Set::Filled)
            {
                prefab = AddScripted<ChainTile>(NewGameObject("Template"));
                prefab->set_Kind(TileKind::Yellow);
                prefab->MoveRoutineOn = false;
                replacing->Templates->Templates->Add(prefab);
            }
        }
        replacing->Clear(false, 0.0f);
        Settle();
        DefaultTile* left = At(0, 0);
        EXPECT_EQ(Live(left), set == Set::Filled);
        if (Live(left))
        {
            EXPECT_NE(left, prefab);
            EXPECT_EQ(left->get_Kind(), TileKind::Yellow);
        }
        EXPECT_EQ(Counter()->get_Count(), 0);
    }
}

// The sweep's collector walks each side from the piece to the edge, passing
// over pieces refused by themselves or by their cell and empty cells.
TEST_F(SpecialTileTest, TheSweepLineGathersBothSidesNearestFirst)
{
    struct Case
    {
        std::initializer_list<const char*> rows;
        int32_t currentRow;
        int32_t mode;
        const char* gathered;  // "row,column" of each piece in order
        int32_t first, second;
    };
    const Case cases[] = {
        {{"RRRsR"}, -1, 0, "0,2 0,4 0,1 0,0", 3, 1},
        {{"RRRsR"}, -1, 1, "0,2 0,1 0,0", 3, 1},
        {{"RRRsR"}, -1, 2, "0,4", 3, 1},
        {{"RRRsR"}, -1, 5, "", 3, 1},
        {{"sRR"}, -1, 1, "", 0, 2},
        {{"RRs"}, -1, 2, "", 2, 0},
        {{"s"}, -1, 0, "", 0, 0},
        {{"RnRsRrR"}, -1, 0, "0,2 0,4 0,0 0,6", 2, 2},
        {{"R.RsR"}, -1, 1, "0,2 0,0", 2, 1},
        // Vertical: every row of the column, also beyond the current row.
        {{"R", "S", "R", "R"}, 1, 0, "0,0 2,0 3,0", 1, 2},
    };
    for (const Case& c : cases)
    {
        Lay(c.rows, c.currentRow);
        SweepLineTile* sweep = nullptr;
        for (const auto& [tile, letter] : letters)
            if (letter == 's' || letter == 'S')
                sweep = static_cast<SweepLineTile*>(tile);
        auto* tiles = sweep->GetAffectedTiles(c.mode);
        std::string gathered;
        for (int32_t i = 0; i < tiles->get_Count(); ++i)
        {
            GridPosition at = tiles->get_Item(i)->get_Cell()->get_Position();
            gathered +=
                (i > 0 ? " " : "") + std::to_string(at.Row) + "," + std::to_string(at.Column);
        }
        EXPECT_EQ(gathered, c.gathered) << *c.rows.begin() << " mode " << c.mode;
        EXPECT_EQ(sweep->FirstSideCount, c.first) << *c.rows.begin();
        EXPECT_EQ(sweep->SecondSideCount, c.second) << *c.rows.begin();
        EXPECT_EQ(sweep->get_LongestSide(), std::max(c.first, c.second));
    }
}

// The sweep leaves its line to the sweep effects: only itself is cleared.
TEST_F(SpecialTileTest, TheSweepLineDoesNotClearItsLineAtOnce)
{
    Lay({"RsR"});
    At(0, 1)->Clear(false, 0.0f);
    ExpectSettledTo("R.R");
}

// A marker is made once while it lives and afresh after it was hidden.
TEST_F(SpecialTileTest, AMarkerIsMadeAfreshOnlyOnceTheOldOneIsGone)
{
    GameObject& prefab = NewGameObject("Marker", false);
    auto* bomb = AddNew<AnimatedBombTile>("Bomb");
    bomb->get_transform()->set_position({2.0f, 3.0f, 0.0f});
    bomb->MarkerPrefab = Managed(prefab);
    bomb->ShowMarker();
    TavixEngine::GameObject* first = bomb->MarkerInstance;
    ASSERT_TRUE(Live(first));
    EXPECT_EQ(first->get_transform()->get_parent(), bomb->get_transform());
    EXPECT_EQ(first->get_transform()->get_position().y, 3.0f);
    bomb->ShowMarker();
    EXPECT_EQ(bomb->MarkerInstance, first);
    bomb->HideMarker();
    Frame(0.02);
    EXPECT_FALSE(Live(first));
    bomb->ShowMarker();
    EXPECT_TRUE(Live(bomb->MarkerInstance));
    EXPECT_NE(bomb->MarkerInstance, first);
}

// The replacing piece's second of hold is its own unit: cleared while two
// other pieces fall, it leaves their units counted until they land.
TEST_F(SpecialTileTest, AnAnimatedReplacingPieceHoldsItsOwnUnitForItsSecond)
{
    Lay({"R"});
    auto* replacing = AddNew<AnimatedReplacingTile>("Replacing");
    replacing->MoveRoutineOn = false;
    board->GetCell(0, 0)->SetTile(replacing);
    Counter()->Increment();  // two pieces falling elsewhere
    Counter()->Increment();
    replacing->Clear(false, 0.0f);
    for (int i = 0; i < 30; ++i)
        Frame(0.05);
    EXPECT_FALSE(Live(At(0, 0)));
    EXPECT_EQ(Counter()->get_Count(), 2);
    Counter()->Decrement();  // they land
    Counter()->Decrement();
    EXPECT_EQ(Counter()->get_Count(), 0);
}

// The first state the animator enters brings one replacement into the cell
// the piece was detached from, held still until the state is left; a piece
// that never left its cell brings none.
TEST_F(SpecialTileTest, AnAnimatedReplacingPieceBringsOneReplacementIntoItsHeldCell)
{
    for (bool detached : {true, false})
    {
        Lay({"R"});
        GameObject& builderObject = NewGameObject("Builder");
        controller->Builder = Add<BoardBuilder>(builderObject);
        controller->Builder->Board = board;
        auto* replacing = AddNew<AnimatedReplacingTile>("Replacing");
        replacing->MoveRoutineOn = false;
        BoardCell* cell = board->GetCell(0, 0);
        cell->SetTile(replacing);
        replacing->Templates = AddNew<PieceTemplateSet>("Templates");
        replacing->Templates->Templates = New<System::Collections::Generic::List<DefaultTile*>>();
        auto* prefab = AddScripted<ChainTile>(NewGameObject("Template"));
        prefab->set_Kind(TileKind::Yellow);
        replacing->Templates->Templates->Add(prefab);
        if (detached)
            replacing->Detach(false, false);
        auto* created = New<ClearRecorder>();
        created->cleared = New<System::Collections::Generic::List<DefaultTile*>>();
        DefaultTile::add_TileSpawned(created->Handler());
        for (int i = 0; i < 3; ++i)
            replacing->OnAnimatorStateEnter(nullptr, {}, 0);
        DefaultTile::remove_TileSpawned(created->Handler());
        EXPECT_EQ(created->cleared->get_Count(), detached ? 1 : 0);
        if (!detached)
            continue;
        DefaultTile* replacement = cell->get_Tile();
        ASSERT_TRUE(Live(replacement));
        EXPECT_EQ(replacement->get_Kind(), TileKind::Yellow);
        EXPECT_FALSE(replacement->get_MoveRoutineOn());
        replacing->OnAnimatorStateExit(nullptr, {}, 0);
        EXPECT_TRUE(replacement->get_MoveRoutineOn());
        Counter()->Reset();
    }
}

// The animated special pieces ask for the points of what their hit reaches,
// at their own cell: the bomb's block with itself, the sweep's line, and the
// animated colour piece's plain and state-36 pieces of its kind that are
// neither locked nor of another state.
TEST_F(SpecialTileTest, AnimatedSpecialPiecesAskForThePointsOfWhatTheyReach)
{
    struct Case
    {
        std::initializer_list<const char*> rows;
        int32_t row, column;
        int32_t shown;
    };
    const Case cases[] = {
        {{"pRR", "RRR", "RRR"}, 0, 0, 4},
        {{"RRR", "RpR", "RRR"}, 1, 1, 9},
        {{"RRsR", "RRRR"}, 0, 2, 3},
        {{"aBB", "BkR", "x2B"}, 0, 0, 5},
    };
    for (const Case& c : cases)
    {
        Lay(c.rows);
        auto* popups = New<PopupRecorder>();
        popups->counts = New<System::Collections::Generic::List<int32_t>>();
        popups->cells = New<System::Collections::Generic::List<BoardCell*>>();
        BoardPopups::PointsShower = TilesAtCellHandler::Bind<&PopupRecorder::Shown>(popups);
        BoardCell* cell = board->GetCell(c.row, c.column);
        cell->get_Tile()->Clear(false, 0.0f);
        Settle();
        ASSERT_EQ(popups->counts->get_Count(), 1) << c.shown;
        EXPECT_EQ(popups->counts->get_Item(0), c.shown);
        EXPECT_EQ(popups->cells->get_Item(0), cell);
        Counter()->Reset();
    }
    // A piece taken off its cell (as a detaching effect does) has nothing to
    // count: no popup, and its clear goes on.
    Lay({"RRsR"});
    auto* popups = New<PopupRecorder>();
    popups->counts = New<System::Collections::Generic::List<int32_t>>();
    popups->cells = New<System::Collections::Generic::List<BoardCell*>>();
    BoardPopups::PointsShower = TilesAtCellHandler::Bind<&PopupRecorder::Shown>(popups);
    DefaultTile* sweep = At(0, 2);
    sweep->Detach(false, false);
    sweep->DestroyAfter(false, 0.0f);
    Settle();
    EXPECT_EQ(popups->counts->get_Count(), 0);
    EXPECT_FALSE(Live(sweep));
    Counter()->Reset();
    BoardPopups::PointsShower = nullptr;
}

// The animated colour piece counts the pieces it listed as its effect
// started, also when one of them has been cleared by something else since.
TEST_F(SpecialTileTest, AnAnimatedColourPieceShowsThePointsOfItsFirstList)
{
    Lay({"aBBB"});
    auto* effect = AddNew<DelayedEffect>("Effect");
    effect->DestroyWhenDone = false;
    effect->Duration = 0.2f;
    At(0, 0)->ClearEffect = effect;
    auto* popups = New<PopupRecorder>();
    popups->counts = New<System::Collections::Generic::List<int32_t>>();
    popups->cells = New<System::Collections::Generic::List<BoardCell*>>();
    BoardPopups::PointsShower = TilesAtCellHandler::Bind<&PopupRecorder::Shown>(popups);
    At(0, 0)->Clear(false, 0.0f);
    At(0, 2)->Clear(false, 0.0f);
    ExpectSettledTo("....");
    ASSERT_EQ(popups->counts->get_Count(), 1);
    EXPECT_EQ(popups->counts->get_Item(0), 3);
    BoardPopups::PointsShower = nullptr;
}

TEST_F(SpecialTileTest, AFlaggedPieceStartsWithBothFlagsSet)
{
    auto* flagged = AddNew<FlaggedTile>("Flagged");
    EXPECT_TRUE(flagged->FirstFlag);
    EXPECT_TRUE(flagged->SecondOwnFlag);
    EXPECT_TRUE(flagged->get_Clearable());  // the piece's own defaults stay
}
}  // namespace
}  // namespace BoardTests

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::ChainTile, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "ChainTile", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::PopupRecorder, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "PopupRecorder", POPUP_RECORDER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::ClearRecorder, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "ClearRecorder", CLEAR_RECORDER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::ActivationRecorder, "Game.Board.Tests",
                                 "Game.Puzzle.Tests", "ActivationRecorder",
                                 ACTIVATION_RECORDER_MEMBERS);
