/*
 * Builds small boards of multi-part pieces and checks how a leader links its parts, how hits on
 * single parts add up until the whole piece goes, and what a broken layout leads to. Lay fills the
 * cells, links their neighbours and runs one frame, in which the leader collects its parts. The
 * tests then hit parts, let the clear sequences run out with Settle and compare the pieces left as
 * a string. Reactions are counted through BoardSounds::Player, which is shared state: SetUp points
 * it at the fixture's own listener and TearDown empties it again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Board/Pieces/BigTile.h"
#include "Game/Board/Shared/BoardSounds.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
// Used twice, in the class body and in the registration at the end of the file, so a new field or
// method has to be entered here to reach both.
#define BIG_TILE_SOUNDS_MEMBERS(X)                                                                 \
    X(Field, int32_t, played, kScriptingFieldPublic)                                               \
    X(Constructor)                                                                                 \
    X(Method, Played)

// Counts the clips the board plays.
class BigTileSounds : public System::Object
{
    TAVIX_MANAGED_CLASS(BigTileSounds, System::Object)

    void Played(TavixEngine::AudioClip*) { ++played; }

    TAVIX_MANAGED_MEMBERS(BIG_TILE_SOUNDS_MEMBERS)
};

// Boards of big parts from ASCII rows: 'L' a leader, 'p' a part, 'R' a plain
// red piece, '.' an empty cell. Every piece holds still.
class BigTileTest : public BoardScene
{
protected:
    void SetUp() override
    {
        BoardScene::SetUp();
        sounds = New<BigTileSounds>();
        BoardSounds::Player = ClipHandler::Bind<&BigTileSounds::Played>(sounds);
    }
    void TearDown() override
    {
        // The player outlives the fixture; left bound, it would go on calling this test's
        // listener. It is dropped before the base scene comes down, the reverse of the order in
        // SetUp.
        BoardSounds::Player = nullptr;
        BoardScene::TearDown();
    }

    // Each row must be as long as the board is wide, since a letter is read for every cell. Any
    // letter other than '.', 'R' and 'L' makes a part.
    void Lay(std::initializer_list<const char*> rows, TileKind leaderKind = TileKind::Blue)
    {
        std::vector<std::string> fill(rows.begin(), rows.end());
        board = NewFullBoard(fill);
        NewController()->Board = board;
        for (int32_t row = 0; row < board->get_Height(); ++row)
            for (int32_t column = 0; column < board->get_Width(); ++column)
            {
                char letter = fill[row][column];
                if (letter == '.')
                    continue;
                DefaultTile* tile = nullptr;
                if (letter == 'R')
                    tile = NewTile(TileKind::Red);
                else
                {
                    auto* part = AddNew<BigTile>(letter == 'L' ? "Leader" : "Part");
                    if (letter == 'L')
                    {
                        // State and kind have to be set before the frame at the end of Lay: the
                        // leader links its parts there, and its kind decides whether a third row
                        // belongs to the piece.
                        part->set_State(kBigTileLeaderState);
                        part->set_Kind(leaderKind);
                        // Only the leader is given a clip here, yet hits on the other parts are
                        // expected to be heard as well.
                        part->HitSounds =
                            New<System::Collections::Generic::List<TavixEngine::AudioClip*>>();
                        part->HitSounds->Add(NewClip("Hit"));
                    }
                    tile = part;
                }
                // With the routine off no piece moves into an emptied cell, so the positions in
                // the string from Left stay those of the layout.
                tile->MoveRoutineOn = false;
                board->GetCell(row, column)->SetTile(tile);
            }
        for (int32_t row = 0; row < board->get_Height(); ++row)
            for (int32_t column = 0; column < board->get_Width(); ++column)
                board->GetCell(row, column)->LinkNeighbours();
        Frame();  // the pieces start: the leader links its parts
    }

    DefaultTile* At(int32_t row, int32_t column) { return board->GetCell(row, column)->get_Tile(); }
    BigTile* Part(int32_t row, int32_t column) { return As<BigTile>(At(row, column)); }

    // 'x' for a piece left, '.' for none.
    std::string Left()
    {
        // Rows are joined by '|': a full board of two by two reads "xx|xx", an emptied one
        // "..|..".
        return PiecesLeft(board, [](DefaultTile*) { return 'x'; });
    }

    // 40 frames of 0.05 make 2 seconds, time for the clears to end and for the activity units to
    // come back.
    void Settle()
    {
        for (int i = 0; i < 40; ++i)
            Frame(0.05);
    }

    Board* board = nullptr;
    BigTileSounds* sounds = nullptr;
};

// Parts are listed row by row without the leader, and PartIndex is the list position plus one: the
// part at (1, 0) is item 1 and has index 2.
TEST_F(BigTileTest, TheLeaderLinksItsPartsInOrder)
{
    Lay({"Lp", "pp"});
    BigTile* leader = Part(0, 0);
    EXPECT_TRUE(leader->IsLeader);
    EXPECT_FALSE(leader->Tall);
    ASSERT_EQ(leader->Parts->get_Count(), 3);
    const int32_t at[3][2] = {{0, 1}, {1, 0}, {1, 1}};
    for (int32_t i = 0; i < 3; ++i)
    {
        BigTile* part = Part(at[i][0], at[i][1]);
        EXPECT_EQ(leader->Parts->get_Item(i), part);
        EXPECT_EQ(part->Leader, leader);
        EXPECT_EQ(part->PartIndex, i + 1);
        EXPECT_FALSE(part->IsLeader);
    }
    // A piece of six needs no index above 5; a 9 falls back to "P0" instead of making a name of
    // its own.
    EXPECT_STREQ(BigTile::PartTrigger(0), "P0");
    EXPECT_STREQ(BigTile::PartTrigger(5), "P5");
    EXPECT_STREQ(BigTile::PartTrigger(9), "P0");
}

// Hits by (row, column) in order; the piece goes only once each of its parts
// has been hit, and each part reacts to its first hit only.
TEST_F(BigTileTest, APieceGoesOnceEveryPartIsHit)
{
    struct Case
    {
        const char* name;
        // The lists stay valid as long as the cases array because Case is an aggregate filled with
        // braces. A constructor taking the list would leave it pointing at an array that is
        // already gone.
        std::initializer_list<const char*> rows;
        TileKind kind;
        std::vector<std::pair<int32_t, int32_t>> hits;
        int32_t parts;  // linked besides the leader
        const char* left;
        // Counts the different parts hit, not the hits: three hits on (1, 1) give 1.
        int32_t reactions;
    };
    const Case cases[] = {
        {"four parts",
         {"Lp", "pp"},
         TileKind::Blue,
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
         3,
         "..|..",
         4},
        {"three hits on one part",
         {"Lp", "pp"},
         TileKind::Blue,
         {{1, 1}, {1, 1}, {1, 1}},
         3,
         "xx|xx",
         1},
        {"three of four parts",
         {"Lp", "pp"},
         TileKind::Blue,
         {{0, 0}, {0, 1}, {1, 0}},
         3,
         "xx|xx",
         3},
        {"tall: four of six",
         {"Lp", "pp", "pp"},
         TileKind::Red,
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
         5,
         "xx|xx|xx",
         4},
        {"tall: six",
         {"Lp", "pp", "pp"},
         TileKind::Red,
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}},
         5,
         "..|..|..",
         6},
        // Only kind 1 grows the extra parts.
        {"kind 2 under parts",
         {"Lp", "pp", "pp"},
         TileKind::White,
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
         3,
         "..|..|xx",
         4},
        // One extra part missing: four parts, the stray never linked.
        {"one extra",
         {"Lp", "pp", "pR"},
         TileKind::Red,
         {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
         3,
         "..|..|xx",
         4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One listener serves all cases, so its count starts again for each.
        sounds->played = 0;
        Lay(c.rows, c.kind);
        BigTile* leader = Part(0, 0);
        ASSERT_EQ(leader->Parts->get_Count(), c.parts);
        EXPECT_EQ(leader->Tall, c.parts == 5);
        // Fetched before the hits, while the cell still has its piece. On a tall piece this is an
        // ordinary linked part, which the check on c.parts below leaves out.
        BigTile* stray = board->get_Height() > 2 ? Part(2, 0) : nullptr;
        for (const auto& [row, column] : c.hits)
            At(row, column)->Clear(false, 0.0f);
        Settle();
        EXPECT_EQ(Left(), c.left);
        EXPECT_EQ(sounds->played, c.reactions);
        if (c.parts == 3 && stray != nullptr && Live(stray))
        {
            EXPECT_EQ(stray->Leader, nullptr);
        }
        // Hits must give back the units they took even when the piece stays on the board.
        EXPECT_EQ(Counter()->get_Count(), 0);
    }
}

// The second match finds the part already hit and no longer clearable, so just one clip plays.
// Three parts are still untouched when ForceClear is called on the leader, and they go with it.
TEST_F(BigTileTest, ANearbyMatchIsAHitAndForceClearTakesEveryPart)
{
    Lay({"Lp", "pp"});
    auto* group = New<System::Collections::Generic::List<DefaultTile*>>();
    group->Add(NewTile(TileKind::Red));
    for (int32_t i = 0; i < 2; ++i)
        Part(1, 1)->OnNeighbourMatch(nullptr, group);
    EXPECT_TRUE(Part(1, 1)->PartHit);
    EXPECT_FALSE(Part(1, 1)->get_Clearable());
    EXPECT_EQ(sounds->played, 1);

    Part(0, 0)->ForceClear();
    Settle();
    EXPECT_EQ(Left(), "..|..");
    EXPECT_EQ(Counter()->get_Count(), 0);
}

// A part missing beside the leader is a level error: logged, the linking stops.
TEST_F(BigTileTest, AMissingPartIsLoggedAndLeavesTheLeaderUnlinked)
{
    // The gap is a plain piece to the right, then an empty cell on the diagonal, then the edge of
    // the board.
    for (auto rows : {std::initializer_list<const char*>{"LR", "pp"},
                      std::initializer_list<const char*>{"Lp", "p."},
                      std::initializer_list<const char*>{"L", "p"}})
    {
        int errors = ErrorLines();
        // Announced before Lay, because the error is logged while Lay runs its frame.
        TestLog::ExpectError("A big piece lacks a part beside it: Leader");
        Lay(rows);
        BigTile* leader = Part(0, 0);
        // Parts found before the gap are not kept either: in the second layout two of the three
        // are there, and the list is still empty.
        EXPECT_EQ(leader->Parts->get_Count(), 0);
        EXPECT_EQ(ErrorLines(), errors + 1);
        // A part without a leader ignores the hit; it is still live at the end.
        Part(1, 0)->Clear(false, 0.0f);
        leader->Clear(false, 0.0f);  // every linked part hit: the leader goes alone
        Settle();
        EXPECT_FALSE(Live(At(0, 0)));
        EXPECT_TRUE(Live(At(1, 0)));
    }
}
}  // namespace
}  // namespace BoardTests

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::BigTileSounds, "Game.BoardTests", "BoardTests",
                                 "BigTileSounds", BIG_TILE_SOUNDS_MEMBERS);
