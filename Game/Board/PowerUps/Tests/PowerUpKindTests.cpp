#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Game/Board/Grid/BoardActivityCounter.h"
#include "Game/Board/PowerUps/Tests/PowerUpScene.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace BoardTests
{
#define PIECE_COUNTER_MEMBERS(X) X(Field, int32_t, count, kScriptingFieldPublic)

// Counts a piece event.
class PieceCounter : public System::Object
{
    TAVIX_MANAGED_CLASS(PieceCounter, System::Object)

    void Count(DefaultTile*) { ++count; }

    TAVIX_MANAGED_MEMBERS(PIECE_COUNTER_MEMBERS)
};

namespace
{
using Places = std::vector<std::string>;

// Eight by eight, no two like neighbours in a row.
const std::initializer_list<const char*> kBoard = {
    "RWBYRWBY", "WBYRWBYR", "BYRWBYRW", "YRWBYRWB", "RWBYRWBY", "WBYRWBYR", "BYRWBYRW", "YRWBYRWB",
};

class PowerUpKindTest : public PowerUpScene
{
protected:
    template <class T>
    T* NewArmed(const char* id)
    {
        T* item = NewItem<T>(id);
        item->EffectPrefab = NewTemplate("Effect");
        item->Arm();
        return item;
    }

    static Places PlacesOf(System::Collections::Generic::List<DefaultTile*>* tiles)
    {
        Places places;
        for (int32_t i = 0; i < tiles->get_Count(); ++i)
        {
            GridPosition at = tiles->get_Item(i)->get_Cell()->get_Position();
            places.push_back(std::to_string(at.Row) + "," + std::to_string(at.Column));
        }
        return places;
    }
    static TavixEngine::Vector3 EffectAt(PowerUp* item)
    {
        return item->Effect->get_transform()->get_position();
    }
    static bool Flipped(PowerUp* item)
    {
        return std::fabs(item->Effect->get_transform()->get_rotation().y) == 1.0f;
    }
};

// The kind clear's effect stands level with row 6 for a tap below row 5 and
// with row 0 for a tap in rows 0 to 2, beside the tapped column; it flips
// from column 6, its offset turned to the other side.
TEST_F(PowerUpKindTest, TheKindClearEffectStandsByTheTappedRow)
{
    Lay(kBoard);
    struct Case
    {
        int32_t row, column;
        int32_t anchorRow;
        bool flip;
    };
    const Case cases[] = {{7, 2, 6, false}, {1, 2, 0, false}, {4, 2, 4, false},
                          {6, 6, 6, true},  {2, 7, 0, true},  {0, 5, 0, false}};
    for (const Case& c : cases)
    {
        auto* item = NewArmed<KindClearPowerUp>("Kind");
        Tap(c.row, c.column);
        ASSERT_TRUE(Live(item->Effect)) << c.row << "," << c.column;
        EXPECT_EQ(EffectAt(item).y, -static_cast<float>(c.anchorRow)) << c.row;
        EXPECT_EQ(EffectAt(item).x, static_cast<float>(c.column) + (c.flip ? -2.0f : 2.0f));
        EXPECT_EQ(EffectAt(item).z, kEffectDepth);
        EXPECT_EQ(Flipped(item), c.flip) << c.column;
        item->Cancel();
        Frame(0.01);
    }
    EXPECT_EQ(Counter()->get_Count(), 0);
    EXPECT_TRUE(controller->get_GravityOn());
}

// The kind clear takes the plain pieces of the kind and those of state 36,
// not locked ones, ones of another state, or ones in a cell that refuses its
// key; they are cleared a second after Apply, their markers blast 0.2 s later
// and go 0.6 s after that, and gravity comes back 2.0 s after the clear.
TEST_F(PowerUpKindTest, TheKindClearTakesPlainPiecesAndState36)
{
    Lay({"RSskfR", "WRWWWW"});
    auto* item = NewArmed<KindClearPowerUp>("Kind");
    item->MarkerPrefab = NewTemplate("Marker");
    item->BlastPrefab = NewTemplate("Blast");
    float start = Now();
    Tap(0, 0);
    EXPECT_EQ(PlacesOf(item->Targets), (Places{"0,0", "0,1", "0,5", "1,1"}));
    EXPECT_FALSE(controller->get_GravityOn());
    Run(1.05);
    ASSERT_NE(item->Markers, nullptr);
    EXPECT_EQ(item->Markers->get_Count(), 4);
    TavixEngine::GameObject* marker = item->Markers->get_Item(3);
    EXPECT_EQ(marker->get_transform()->get_position().x, 1.0f);
    EXPECT_EQ(marker->get_transform()->get_position().y, -1.0f);
    EXPECT_EQ(marker->get_transform()->get_localScale().x, 1.4f);
    Run(1.0);
    EXPECT_EQ(NotingTile::ClearedOrder, (Places{"0,0", "0,1", "0,5", "1,1"}));
    EXPECT_NEAR(NotingTile::ClearedAt[0] - start, 2.0f, 0.011f);
    Run(0.7);
    EXPECT_TRUE(Live(marker));
    Run(0.2);
    EXPECT_FALSE(Live(marker));
    Run(1.0);
    EXPECT_FALSE(controller->get_GravityOn());
    Run(0.2);
    EXPECT_TRUE(controller->get_GravityOn());
    EXPECT_EQ(Counter()->get_Count(), 0);
}

// A valid tap whose kind finds nothing to clear still brings gravity back.
TEST_F(PowerUpKindTest, AKindClearWithoutTargetsStillResumes)
{
    Lay({"sWB"});
    auto* item = NewArmed<KindClearPowerUp>("Kind");
    Tap(0, 0);
    EXPECT_EQ(item->Targets->get_Count(), 0);
    EXPECT_FALSE(controller->get_GravityOn());
    Run(3.1);
    EXPECT_TRUE(controller->get_GravityOn());
    EXPECT_TRUE(NotingTile::ClearedOrder.empty());
}

// The area clear takes the square around the tap within the board and the
// rows in play, last column first; its effect stands by row 7 or 1 and flips
// in columns 0 to 3; a locked piece in the square stays.
TEST_F(PowerUpKindTest, TheAreaClearTakesItsSquareWithinTheRowsInPlay)
{
    struct Case
    {
        std::initializer_list<const char*> rows;
        int32_t currentRow;
        int32_t row, column;
        Places targets;
        Places cleared;
    };
    const Case cases[] = {
        {{"RWB", "WBY", "BYR"},
         -1,
         0,
         0,
         {"1,1", "0,1", "1,0", "0,0"},
         {"1,1", "0,1", "1,0", "0,0"}},
        {{"RWBY", "WBYR", "BYRW", "YRWB"},
         1,
         1,
         2,
         {"1,3", "0,3", "1,2", "0,2", "1,1", "0,1"},
         {"1,3", "0,3", "1,2", "0,2", "1,1", "0,1"}},
        {{"RkB", "W.Y", "BYR"},
         -1,
         1,
         2,
         {"2,2", "1,2", "0,2", "2,1", "0,1"},
         {"2,2", "1,2", "0,2", "2,1"}},
    };
    for (const Case& c : cases)
    {
        NotingTile::ClearedOrder.clear();
        Lay(c.rows, c.currentRow);
        auto* item = NewArmed<AreaClearPowerUp>("Area");
        item->MarkerPrefab = NewTemplate("Marker");
        Tap(c.row, c.column);
        EXPECT_EQ(PlacesOf(item->Targets), c.targets) << c.row << "," << c.column;
        Run(1.05);
        EXPECT_EQ(NotingTile::ClearedOrder, c.cleared);
        ASSERT_TRUE(Live(item->Marker));
        EXPECT_EQ(item->Marker->get_transform()->get_position().x, static_cast<float>(c.column));
        item->Finish();
        Frame(0.01);
    }
    EXPECT_TRUE(controller->get_GravityOn());
    EXPECT_EQ(Counter()->get_Count(), 0);

    Lay(kBoard);
    struct Anchor
    {
        int32_t row, column;
        int32_t anchorRow;
        bool flip;
    };
    for (const Anchor& a : {Anchor{6, 4, 7, false}, Anchor{2, 3, 1, true}, Anchor{4, 0, 4, true},
                            Anchor{0, 7, 1, false}})
    {
        auto* item = NewArmed<AreaClearPowerUp>("Area");
        Tap(a.row, a.column);
        EXPECT_EQ(EffectAt(item).y, -static_cast<float>(a.anchorRow)) << a.row;
        EXPECT_EQ(EffectAt(item).x, static_cast<float>(a.column) + (a.flip ? -2.2f : 2.2f));
        EXPECT_EQ(Flipped(item), a.flip) << a.column;
        item->Cancel();
        Frame(0.01);
    }
    // A board shorter than eight rows anchors a low tap at its last row.
    Lay({"RWBY", "WBYR", "BYRW", "YRWB", "RWBY", "WBYR", "BYRW"});
    auto* item = NewArmed<AreaClearPowerUp>("Area");
    Tap(6, 0);
    EXPECT_EQ(EffectAt(item).y, -6.0f);
}

// The line clear takes its row from the last column down to the first, one
// piece every 0.03 s; the step after the last finds the list empty and
// gravity comes back 2.0 s later. A column takes every row, even below the
// rows in play.
TEST_F(PowerUpKindTest, TheLineClearGoesFromTheFarEndOnePieceAtATime)
{
    Lay(kBoard);
    auto* item = NewArmed<LineClearPowerUp>("Line");
    item->RowMode = true;
    Tap(2, 3);
    EXPECT_EQ(item->EffectAnchor, CellAt(2, 7)->get_transform());
    EXPECT_FALSE(controller->get_GravityOn());
    Run(1.4);
    EXPECT_EQ(NotingTile::ClearedOrder,
              (Places{"2,7", "2,6", "2,5", "2,4", "2,3", "2,2", "2,1", "2,0"}));
    for (size_t i = 1; i < NotingTile::ClearedAt.size(); ++i)
        EXPECT_NEAR(NotingTile::ClearedAt[i] - NotingTile::ClearedAt[i - 1], 0.03f, 0.011f);
    float emptied = NotingTile::ClearedAt.back() + 0.03f;
    Run(emptied + 1.95f - Now());
    EXPECT_FALSE(controller->get_GravityOn());
    Run(0.1);
    EXPECT_TRUE(controller->get_GravityOn());
    item->Finish();
    Frame(0.01);

    NotingTile::ClearedOrder.clear();
    Lay({"RW", "WB", "kY", "YR"}, 1);
    auto* column = NewArmed<LineClearPowerUp>("Line");
    Tap(0, 0);
    EXPECT_EQ(PlacesOf(column->Targets), (Places{"3,0", "2,0", "1,0", "0,0"}));
    Run(1.2);
    // The locked piece is passed over.
    EXPECT_EQ(NotingTile::ClearedOrder, (Places{"3,0", "1,0", "0,0"}));
}

// The single clear flips its effect from column 5 on.
TEST_F(PowerUpKindTest, TheSingleClearFlipsFromColumnFive)
{
    Lay(kBoard);
    for (int32_t column = 0; column < 8; ++column)
    {
        auto* item = NewArmed<SingleClearPowerUp>("Single");
        Tap(3, column);
        EXPECT_EQ(Flipped(item), column >= 5) << column;
        EXPECT_EQ(EffectAt(item).x, static_cast<float>(column));
        Run(1.05);
        EXPECT_EQ(NotingTile::ClearedOrder.back(), "3," + std::to_string(column));
        item->Cancel();
        Frame(0.01);
    }
}

// A tap on a piece the item may not take, or off the cells, leaves the item
// armed and listening; the next valid tap is taken.
TEST_F(PowerUpKindTest, ATapOnARefusedPieceLeavesTheItemArmed)
{
    Lay({"kn.xR", "fWBYR"});
    struct Case
    {
        int32_t row, column;
    };
    // Locked, unclearable, no piece, removed; then the refusing cell, which
    // stops only the kinds that test their key there.
    const Case refused[] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}};
    auto* area = NewArmed<AreaClearPowerUp>("Area");
    auto* kind = NewArmed<KindClearPowerUp>("Kind");
    for (const Case& c : refused)
    {
        Tap(c.row, c.column);
        EXPECT_TRUE(kind->Listening) << c.row << "," << c.column;
        EXPECT_FALSE(kind->get_InUse());
        if (c.row == 1)
            EXPECT_FALSE(area->Listening);
        else
            EXPECT_TRUE(area->Listening) << c.row << "," << c.column;
    }
    EXPECT_TRUE(area->get_InUse());  // the refusing cell holds a piece it may clear
    Tap(0, 4);
    EXPECT_FALSE(kind->Listening);
    EXPECT_TRUE(kind->get_InUse());
    EXPECT_EQ(Counter()->get_Count(), 2);
}

// A kind picker screen in the scene holds the picker: the recolour item
// takes it in place of the one it was given, and hides it.
TEST_F(PowerUpKindTest, TheRecolourTakesThePickerOfTheScenesKindPickerScreen)
{
    Lay({"RSW", "BYR"});
    auto* item = NewItem<RecolorPowerUp>("Recolour");
    TavixEngine::GameObject* given = Managed(NewGameObject("Given picker"));
    item->Picker = given->get_transform();
    TavixEngine::GameObject* screens = Managed(NewGameObject("Screen's picker"));
    AddNew<KindPickerScreen>("Kind picker")->Picker = screens->get_transform();
    Frame(0.01);
    EXPECT_EQ(item->Picker, screens->get_transform());
    item->HidePicker();
    EXPECT_FALSE(screens->get_activeSelf());
    EXPECT_TRUE(given->get_activeSelf());
}

// The recolour kind arms only with a kind in play, refuses a piece of the
// chosen kind (the piece's ignored-tap feedback), and turns the next piece
// into the chosen kind with its own state, the layers given back at the end.
TEST_F(PowerUpKindTest, TheRecolourTurnsAPieceIntoTheChosenKind)
{
    Lay({"RSW", "BYR"});
    auto* item = NewItem<RecolorPowerUp>("Recolour");
    TavixEngine::GameObject* picker = Managed(NewGameObject("Picker"));
    item->Picker = picker->get_transform();
    Frame(0.01);  // started: the picker is up and board taps are off
    EXPECT_EQ(raycaster->IgnoreLayerMask, (1 << 8) | (1 << 9));

    TestLog::ExpectError("RecolorPowerUp: kind 0 is not in play");
    item->SetKind(0);
    TestLog::ExpectError("RecolorPowerUp: kind 6 is not in play");
    item->SetKind(static_cast<int32_t>(TileKind::Orange));
    EXPECT_FALSE(item->Listening);

    item->SetKind(static_cast<int32_t>(TileKind::White));
    EXPECT_TRUE(item->Listening);
    EXPECT_EQ(raycaster->IgnoreLayerMask, 1 << 8);
    auto* counter = New<PieceCounter>();
    DefaultTile::add_TapIgnored(TileHandler::Bind<&PieceCounter::Count>(counter));
    TestLog::ExpectError("RecolorPowerUp: [0,2] cannot take kind 2");
    Tap(0, 2);
    DefaultTile::remove_TapIgnored(TileHandler::Bind<&PieceCounter::Count>(counter));
    EXPECT_EQ(counter->count, 1);
    EXPECT_FALSE(item->get_InUse());
    EXPECT_TRUE(picker->get_activeSelf());

    DefaultTile* old = At(0, 1);
    Tap(0, 1);
    EXPECT_TRUE(item->get_InUse());
    EXPECT_FALSE(picker->get_activeSelf());
    Run(1.05);
    DefaultTile* turned = At(0, 1);
    ASSERT_TRUE(Live(turned));
    EXPECT_NE(turned, old);
    EXPECT_EQ(turned->get_Kind(), TileKind::White);
    EXPECT_EQ(turned->get_State(), 36);
    EXPECT_FALSE(Live(old));
    Run(3.0);
    EXPECT_EQ(raycaster->IgnoreLayerMask, 1 << 9);  // pieces on, cells off
    EXPECT_EQ(Counter()->get_Count(), 0);
}

// A kind's availability asked without a board is logged and answered by the
// kind alone: any kind but 0.
TEST_F(PowerUpKindTest, AvailabilityWithoutABoardIsAnyKindButNone)
{
    auto* item = NewItem<RecolorPowerUp>("Recolour");
    SwapController::Current = nullptr;
    EXPECT_FALSE(item->IsKindAvailable(0));
    TestLog::ExpectError("NullReferenceException");
    EXPECT_TRUE(item->IsKindAvailable(static_cast<int32_t>(TileKind::Orange)));
}

// Unlocking the board's input gives back the one unit the lock took: another
// activity's unit still counts, and the hub's locks stay paired.
TEST_F(PowerUpKindTest, UnlockingTheBoardInputKeepsOtherActivities)
{
    Lay({"RW"});
    Counter()->Increment();  // a piece still falls
    RecolorPowerUp::LockBoardInput(true);
    EXPECT_EQ(Counter()->get_Count(), 2);
    EXPECT_EQ(hub->get_LockCount(), 1);
    RecolorPowerUp::LockBoardInput(false);
    EXPECT_EQ(Counter()->get_Count(), 1);
    EXPECT_EQ(hub->get_LockCount(), 0);
    EXPECT_TRUE(hub->get_gameObject()->get_activeSelf());
    Counter()->Decrement();
}
}  // namespace
}  // namespace BoardTests

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::PieceCounter, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "PieceCounter", PIECE_COUNTER_MEMBERS);
