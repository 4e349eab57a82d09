#include <gtest/gtest.h>

#include "Game/Board/Pieces/AnimatedTiles.h"
#include "Game/Board/PowerUps/PickerRecolorPowerUp.h"
#include "Game/Board/PowerUps/Tests/PowerUpScene.h"
#include "Runtime/Testing/LogCapture.h"

namespace BoardTests
{
#define PICKER_MARKED_TILE_MEMBERS(X)                                                              \
    X(Field, int32_t, shown, kScriptingFieldPublic)                                                \
    X(Methods, ShowMarker, HideMarker)

// An animated piece that counts the hint marks it is given.
class PickerMarkedTile : public AnimatedTile
{
    TAVIX_MANAGED_CLASS(PickerMarkedTile, AnimatedTile)

    void ShowMarker() override { ++shown; }
    void HideMarker() override {}

    TAVIX_MANAGED_MEMBERS(PICKER_MARKED_TILE_MEMBERS)
};

TAVIX_MANAGED_CLASS_REGISTRATION(PickerMarkedTile, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "PickerMarkedTile", PICKER_MARKED_TILE_MEMBERS);

namespace
{
class PickerRecolorTest : public PowerUpScene
{
protected:
    PickerRecolorPowerUp* NewPicker()
    {
        auto* item = NewItem<PickerRecolorPowerUp>("Recolour");
        item->Picker = Managed(NewGameObject("Picker"))->get_transform();
        Frame(0.01);  // started: the picker is up
        return item;
    }
    PickerMarkedTile* PutMarked(int32_t row, int32_t column, TileKind kind)
    {
        auto* piece = AddNew<PickerMarkedTile>("Marked");
        piece->MoveRoutineOn = false;
        piece->set_Kind(kind);
        CellAt(row, column)->SetTile(piece);
        return piece;
    }
};

// A kind that is not in play leaves the item unarmed; PickedKind takes it anyway.
TEST_F(PickerRecolorTest, ARefusedKindIsPickedButNotArmed)
{
    Lay({"RW", "WR"});
    PickerRecolorPowerUp* item = NewPicker();
    TestLog::ExpectError("RecolorPowerUp: kind 0 is not in play");
    item->SetKind(0);
    EXPECT_EQ(item->PickedKind, 0);
    EXPECT_FALSE(item->Listening);
    item->SetKind(static_cast<int32_t>(TileKind::White));
    EXPECT_EQ(item->PickedKind, static_cast<int32_t>(TileKind::White));
    EXPECT_TRUE(item->Listening);
}

// With no plain piece of another kind nothing is marked, but the refresh comes
// back every 3 s: a piece of another kind put in later is marked at the next
// refresh, and once the picker is hidden no refresh comes.
TEST_F(PickerRecolorTest, TheHintRefreshesEveryThreeSecondsUntilThePickerIsHidden)
{
    Lay({"WW", "WW"});
    PickerRecolorPowerUp* item = NewPicker();
    PickerMarkedTile* same = PutMarked(0, 0, TileKind::White);
    item->SetKind(static_cast<int32_t>(TileKind::White));
    Run(6.5);
    EXPECT_EQ(same->shown, 0);
    PickerMarkedTile* other = PutMarked(1, 1, TileKind::Red);
    Run(2.6);  // the refresh at 9 s
    EXPECT_EQ(other->shown, 1);
    Run(3.0);
    EXPECT_EQ(other->shown, 2);
    item->HidePicker();
    Run(7.0);
    EXPECT_EQ(other->shown, 2);
    EXPECT_EQ(same->shown, 0);
}
}  // namespace
}  // namespace BoardTests
