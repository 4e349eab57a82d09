/*
 * Checks how a layered piece gives up its layers, from the highest index down to -1, and when a
 * settling piece arrives or settles. Small managed recorder classes are bound to the pieces'
 * static events or override their virtual methods, and the tests then read the recorders' counts.
 * The fixture subscribes a fresh recorder to LayerRemoved before each test and empties that event
 * afterwards. Pieces are built inactive, configured, then woken, so the values set beforehand are
 * in place when they wake.
 */
#include <gtest/gtest.h>

#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Board/Pieces/LayeredTile.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
using LayerList = System::Collections::Generic::List<CellOverlay*>;
using TileList = System::Collections::Generic::List<DefaultTile*>;

// This list is where indices and last are declared, as the class body has no other declaration of
// them. The same list goes to TAVIX_MANAGED_MEMBERS and to the registration at the end, so both
// see the same members.
#define TILE_LAYER_RECORDER_MEMBERS(X)                                                             \
    X(Field, System::Collections::Generic::List<int32_t>*, indices, kScriptingFieldPublic)         \
    X(Field, CellOverlay*, last, kScriptingFieldPublic)                                            \
    X(Method, Record)

// Records the layers that come off the pieces.
class TileLayerRecorder : public System::Object
{
    TAVIX_MANAGED_CLASS(TileLayerRecorder, System::Object)

    void Record(LayeredTile*, int32_t index, CellOverlay* layer)
    {
        indices->Add(index);
        last = layer;
    }

    TAVIX_MANAGED_MEMBERS(TILE_LAYER_RECORDER_MEMBERS)
};

#define COUNTING_SETTLING_TILE_MEMBERS(X)                                                          \
    X(Field, int32_t, settles, kScriptingFieldPublic)                                              \
    X(Field, bool, settledWith, kScriptingFieldPublic)                                             \
    X(Field, int32_t, refreshes, kScriptingFieldPublic)                                            \
    X(Methods, Settle, RefreshMoveRoutine)

// A settling piece that counts its settles and its movement refreshes.
class CountingSettlingTile : public SettlingTile
{
    TAVIX_MANAGED_CLASS(CountingSettlingTile, SettlingTile)

    void Settle(bool value) override
    {
        // The base Settle is not called, so whatever the test sees on the piece besides these two
        // fields was not set by SettlingTile's own Settle.
        ++settles;
        settledWith = value;
    }
    void RefreshMoveRoutine() override { ++refreshes; }

    TAVIX_MANAGED_MEMBERS(COUNTING_SETTLING_TILE_MEMBERS)
};

#define BOARD_TESTS_ARRIVAL_COUNTER_MEMBERS(X)                                                     \
    X(Field, int32_t, arrivals, kScriptingFieldPublic)                                             \
    X(Method, Count)

// Counts the raises of DefaultTile::Arrived.
class ArrivalCounter : public System::Object
{
    TAVIX_MANAGED_CLASS(ArrivalCounter, System::Object)

    void Count(DefaultTile*) { ++arrivals; }

    TAVIX_MANAGED_MEMBERS(BOARD_TESTS_ARRIVAL_COUNTER_MEMBERS)
};

class LayeredTileTest : public BoardScene
{
protected:
    void SetUp() override
    {
        BoardScene::SetUp();
        recorder = New<TileLayerRecorder>();
        // Record adds to this list without a null check, so it has to exist before a layer comes
        // off.
        recorder->indices = New<System::Collections::Generic::List<int32_t>>();
        LayeredTile::add_LayerRemoved(
            TileLayerRemovedHandler::Bind<&TileLayerRecorder::Record>(recorder));
    }
    void TearDown() override
    {
        // The event is static and outlives the fixture; a handler left here would still hear
        // layers removed in later tests.
        LayeredTile::LayerRemoved = nullptr;
        BoardScene::TearDown();
    }

    // A layered piece woken with that many layers (none: no list at all)
    // and a holder child.
    LayeredTile* NewLayeredTile(int32_t layers, bool hitByMatches = true)
    {
        GameObject& gameObject = NewGameObject("LayeredTile", false);
        auto* tile = Add<LayeredTile>(gameObject);
        tile->LayerHolder =
            NewChild(Managed(gameObject)->get_transform(), "Holder")->get_transform();
        // With 0 layers the Layers field is left untouched, which lets a test see what the piece
        // itself makes of a missing list when it wakes.
        if (layers > 0)
        {
            tile->Layers = New<LayerList>();
            for (int32_t i = 0; i < layers; ++i)
                tile->Layers->Add(NewOverlayPrefab());
        }
        tile->HitByMatches = hitByMatches;
        Managed(gameObject)->SetActive(true);
        return tile;
    }

    // Counts the holder's children, whatever they are, so a stale child counts as much as a layer.
    static int32_t Shown(LayeredTile* tile)
    {
        return tile->LayerHolder->get_transform()->get_childCount();
    }

    // A group of one fresh piece, enough for a layer that asks only for a matching kind.
    TileList* Group(TileKind kind)
    {
        auto* group = New<TileList>();
        group->Add(NewTile(kind));
        return group;
    }

    TileLayerRecorder* recorder = nullptr;
};

TEST_F(LayeredTileTest, APrefabWithoutLayersHasNoneToShow)
{
    LayeredTile* tile = NewLayeredTile(0);
    // No list was given, so the piece must have made an empty one on waking. The index is the
    // count less one: 0 layers give -1, 3 layers give 2.
    ASSERT_NE(tile->Layers, nullptr);
    EXPECT_EQ(tile->Layers->get_Count(), 0);
    EXPECT_EQ(tile->LayerCount, 0);
    EXPECT_EQ(tile->get_LayerIndex(), -1);
    // Showing index -1 must still empty the holder, even of a child that is no layer. A frame
    // passes before the count is checked.
    NewChild(tile->LayerHolder->get_transform(), "Stale");
    tile->ShowLayer(-1);
    Frame();
    EXPECT_EQ(Shown(tile), 0);
    EXPECT_EQ(tile->CurrentLayer(), nullptr);
}

TEST_F(LayeredTileTest, LayersComeOffFromTheTopAndTheLastShowsNothing)
{
    LayeredTile* tile = NewLayeredTile(3);
    EXPECT_EQ(tile->get_LayerIndex(), 2);
    EXPECT_EQ(tile->GetLayer(0), nullptr);  // never given, though the list holds one
    // GetLayer hands back the list's own entry, not a copy, and gives null for 3, one past the
    // end.
    EXPECT_EQ(tile->GetLayer(2), tile->Layers->get_Item(2));
    EXPECT_EQ(tile->GetLayer(3), nullptr);
    tile->ShowLayer(tile->get_LayerIndex());
    ASSERT_EQ(Shown(tile), 1);
    auto* shown = tile->LayerHolder->get_transform()->GetChild(0)->GetComponent<CellOverlay>();
    // The layer put under the holder must know the piece it belongs to.
    EXPECT_EQ(Deref(shown)->get_OwnerTile(), tile);

    for (int32_t i = 0; i < 3; ++i)
        tile->RemoveLayer();
    Frame();
    ASSERT_EQ(recorder->indices->get_Count(), 3);
    // Each removal reports the index it took off: 2, then 1, then 0.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(recorder->indices->get_Item(i), 2 - i);
    // The event carries the bottom layer from the list although GetLayer(0) returns null for it.
    EXPECT_EQ(recorder->last, tile->Layers->get_Item(0));
    EXPECT_EQ(tile->get_LayerIndex(), -1);
    EXPECT_EQ(Shown(tile), 0);
}

TEST_F(LayeredTileTest, MatchesTakeALayerOnlyWhenAllowedAndTheKindFits)
{
    struct Case
    {
        const char* name;
        bool hitByMatches;
        bool requiresKind;
        TileKind groupKind;
        bool emptyGroup;
        int32_t expectedIndex;
    };
    // Each piece starts at index 2, so an expected 1 means one layer was taken and 2 means the
    // match was refused. The plain layer falls to a blue group although its Kind is red, because
    // its filter is off.
    const Case cases[] = {
        {"plain layer", true, false, TileKind::Blue, false, 1},
        {"required kind matched", true, true, TileKind::Red, false, 1},
        {"other kind", true, true, TileKind::Blue, false, 2},
        {"empty group", true, true, TileKind::Red, true, 2},
        {"hits by matches off", false, false, TileKind::Red, false, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LayeredTile* tile = NewLayeredTile(3, c.hitByMatches);
        // Only the top layer is set up, since it is the one the match strikes.
        tile->Layers->get_Item(2)->KindFilter = c.requiresKind;
        tile->Layers->get_Item(2)->Kind = TileKind::Red;
        tile->OnNeighbourMatch(nullptr, c.emptyGroup ? New<TileList>() : Group(c.groupKind));
        EXPECT_EQ(tile->get_LayerIndex(), c.expectedIndex);
        EXPECT_FALSE(tile->get_Removed());
    }
}

TEST_F(LayeredTileTest, AForcedHitTakesLayersUntilTheBottomThenClearsThePiece)
{
    LayeredTile* tile = NewLayeredTile(3);
    // Two forced hits lower the index from 2 to 0. The third finds the bottom layer, leaves the
    // index at 0 and removes the piece instead.
    tile->Clear(true, 0.0f);
    tile->Clear(true, 0.0f);
    EXPECT_EQ(tile->get_LayerIndex(), 0);
    EXPECT_FALSE(tile->get_Removed());
    tile->Clear(true, 0.0f);
    EXPECT_EQ(tile->get_LayerIndex(), 0);
    EXPECT_TRUE(tile->get_Removed());

    LayeredTile* unforced = NewLayeredTile(1);
    unforced->Clear(false, 0.0f);  // no forced hit: a layer, never the piece
    EXPECT_EQ(unforced->get_LayerIndex(), -1);
    EXPECT_FALSE(unforced->get_Removed());
}

TEST_F(LayeredTileTest, TheLayerKindIsThatOfTheFirstLayerUnderTheComponent)
{
    LayeredTile* tile = NewLayeredTile(2);
    EXPECT_EQ(LayeredTile::GetLayerKind(tile->LayerHolder), 0);
    // The kind is set on the list's entry before ShowLayer, so the layer shown is made with it.
    tile->Layers->get_Item(1)->Kind = TileKind::Yellow;
    tile->ShowLayer(1);
    EXPECT_EQ(LayeredTile::GetLayerKind(tile->LayerHolder), static_cast<int32_t>(TileKind::Yellow));
    LayeredTile::ClearChildren(nullptr);  // nothing to clear
}
// A settling piece arrives by the base test and then waits while its cell is
// settling; arriving locked on a settling cell, it settles once.
TEST_F(LayeredTileTest, ASettlingPieceWaitsOnASettlingCellAndSettlesThere)
{
    struct Case
    {
        const char* name;
        bool atPlace;
        bool settling;
        bool locked;
        bool arrived;
        int32_t refreshes;
        int32_t settles;
    };
    // A refresh needs the piece at its place on a settling cell; a settle needs the lock as well.
    // Hence the unlocked case refreshes once but settles 0 times.
    const Case cases[] = {
        {"at its place", true, false, true, true, 0, 0},
        {"at its place, settling", true, true, true, false, 1, 1},
        {"at its place, settling, unlocked", true, true, false, false, 1, 0},
        {"on its way", false, true, true, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Arrived is static, so the previous case's counter is dropped before this one is added.
        DefaultTile::Arrived = nullptr;
        auto* arrivals = New<ArrivalCounter>();
        DefaultTile::add_Arrived(TileHandler::Bind<&ArrivalCounter::Count>(arrivals));
        BoardCell* cell = NewBoard({"#"})->GetCell(0, 0);
        cell->Settling = c.settling;
        auto* tile = AddNew<CountingSettlingTile>("Settling");
        tile->MoveRoutineOn = false;
        cell->SetTile(tile);
        TavixEngine::Vector3 place = cell->GetLocalPosition();
        // One unit above the cell, with the direction pointing down, the piece still has its way
        // to go.
        tile->set_LocalPosition(c.atPlace ? place
                                          : TavixEngine::Vector3{place.x, place.y + 1.0f, place.z});
        tile->MoveDirection = {0.0f, -1.0f, 0.0f};
        tile->Locked = c.locked;
        EXPECT_EQ(tile->get_HasArrived(), c.arrived);
        // Read before OnArrived, so this covers the refreshes up to and including the arrival
        // test.
        EXPECT_EQ(tile->refreshes, c.refreshes);
        tile->OnArrived();
        // OnArrived raises the event once in every case, even for a piece still on its way; only
        // the settling depends on the conditions.
        EXPECT_EQ(arrivals->arrivals, 1);
        EXPECT_EQ(tile->settles, c.settles);
        EXPECT_EQ(tile->settledWith, c.settles > 0);
        EXPECT_EQ(tile->get_SecondFlag(), c.settles > 0);
        EXPECT_EQ(tile->get_IsHeld(), c.settles > 0);
    }
}

}  // namespace
}  // namespace BoardTests

// The registrations stand outside the namespaces and so name each class in full.
TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::TileLayerRecorder, "Game.Board.Tests",
                                 "Game.Puzzle.Tests", "TileLayerRecorder",
                                 TILE_LAYER_RECORDER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::CountingSettlingTile, "Game.Board.Tests",
                                 "Game.Puzzle.Tests", "CountingSettlingTile",
                                 COUNTING_SETTLING_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::ArrivalCounter, "Game.Board.Tests",
                                 "Game.Puzzle.Tests", "ArrivalCounter",
                                 BOARD_TESTS_ARRIVAL_COUNTER_MEMBERS);
