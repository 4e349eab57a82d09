/*
 * Follows an applied group from the action to the cells beside it. RaiseGroupApplied raises a
 * static event that cells subscribe to; a cell next to the group passes the reaction to its tile,
 * if it has one, and raises the static NeighbourGroupEvent. A layered cell may answer with its
 * layer instead, which the last test sorts out. Subscriptions to a static event outlast a single
 * case, so the loops reset NeighbourGroupEvent.
 */
#include <gtest/gtest.h>

#include "Game/Board/Matching/Tests/MatchScene.h"
#include "Game/Board/Shared/NullCheck.h"

namespace BoardTests
{
namespace
{
class GroupReactionTest : public MatchScene
{
protected:
    GroupRecorder* RecordNeighbourGroups()
    {
        auto* recorder = New<GroupRecorder>();
        BoardCell::add_NeighbourGroupEvent(
            NeighbourGroupHandler::Bind<&GroupRecorder::Neighbour>(recorder));
        return recorder;
    }
};

TEST_F(GroupReactionTest, EachCellNextToAnAppliedGroupReactsOnce)
{
    struct Case
    {
        const char* name;
        Places group;
        Places reacting;
    } cases[] = {
        // (1,1) has both group tiles as neighbours and still reacts once.
        {"two neighbours", {{0, 1}, {1, 0}}, {{0, 0}, {0, 2}, {1, 1}, {2, 0}}},
        // (1,1) is only diagonal to the group.
        {"diagonal", {{0, 0}}, {{0, 1}, {1, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewMatchBoard({"RRR", "RRR", "RRR"});
        GroupRecorder* events = RecordNeighbourGroups();
        TileGroupAction* action = NewAction();
        auto* group = New<TileList>();
        for (auto [row, column] : c.group)
            group->Add(TileAt(row, column));

        action->RaiseGroupApplied(group);
        // Collected row by row, so the expected places must be listed in that order too.
        Places reacting;
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t column = 0; column < 3; ++column)
            {
                int32_t count = TileAt(row, column)->neighbourMatches;
                EXPECT_LE(count, 1);
                if (count > 0)
                    reacting.emplace_back(row, column);
            }
        EXPECT_EQ(reacting, c.reacting);
        // One event per reacting cell: four in the first case, two in the second.
        EXPECT_EQ(events->count, static_cast<int32_t>(c.reacting.size()));
        EXPECT_EQ(events->action, action);
        EXPECT_EQ(events->tiles, group);
        BoardCell::NeighbourGroupEvent = nullptr;
    }
}

TEST_F(GroupReactionTest, AnEmptyGroupOrACellWithoutNeighboursDoesNothing)
{
    NewMatchBoard({"RR"});
    GroupRecorder* events = RecordNeighbourGroups();
    NewAction()->RaiseGroupApplied(New<TileList>());
    BoardCell* loose = AddNew<BoardCell>("Loose");
    // The cell belongs to no board and is called directly, so a null list must count as having no
    // neighbours.
    loose->Neighbours = nullptr;
    auto* group = New<TileList>();
    group->Add(TileAt(0, 0));
    loose->OnTileGroup(nullptr, group);
    EXPECT_EQ(events->count, 0);
}

TEST_F(GroupReactionTest, AnEmptyCellStillRaisesTheEvent)
{
    // The dot leaves (0,1) without a tile, so only the event can show that the cell reacted.
    NewMatchBoard({"R."});
    GroupRecorder* events = RecordNeighbourGroups();
    auto* group = New<TileList>();
    group->Add(TileAt(0, 0));
    NewAction()->RaiseGroupApplied(group);
    EXPECT_EQ(events->count, 1);
    EXPECT_EQ(events->cell, m_Board->GetCell(0, 1));
}

TEST_F(GroupReactionTest, ADestroyedCellEndsItsSubscription)
{
    // No board is made here, so this cell is the only subscriber and the event is null again once
    // it has gone. DestroyImmediate tears it down within the call, so the check can follow at
    // once.
    BoardCell* cell = AddNew<BoardCell>("Cell");
    EXPECT_NE(TileGroupAction::GroupApplied, nullptr);
    TavixEngine::Object::DestroyImmediate(cell->get_gameObject());
    EXPECT_EQ(TileGroupAction::GroupApplied, nullptr);
}

TEST_F(GroupReactionTest, ALayeredCellLosesItsLayerToANeighbourGroupItsFilterLetsThrough)
{
    // A hit breaks the layer, a base reaction is that of a plain cell, and no case expects both.
    // When the filter refuses the group, as with a red tile against a blue layer, neither happens:
    // the layer shields the tile beneath.
    struct Case
    {
        const char* name;
        int32_t layers;
        bool hitByGroups;
        bool filter;
        TileKind layerKind;
        bool emptyGroup;
        bool hit;
        bool baseReaction;
    } cases[] = {
        {"not hit by groups", 2, false, false, TileKind::None, false, false, true},
        {"bare", 1, true, false, TileKind::None, false, false, true},
        {"no filter", 2, true, false, TileKind::Blue, false, true, false},
        {"same kind", 2, true, true, TileKind::Red, false, true, false},
        {"other kind", 2, true, true, TileKind::Blue, false, false, false},
        {"empty group", 2, true, true, TileKind::Red, true, false, false},
        {"unfiltered empty group", 2, true, false, TileKind::Red, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoardCell::NeighbourGroupEvent = nullptr;
        GroupRecorder* events = RecordNeighbourGroups();
        auto* cell = NewLayeredCell<LayeredCell>(c.layers);
        cell->HitByNeighbourGroups = c.hitByGroups;
        TestTile* own = NewTile(TileKind::White);
        cell->SetTile(own);
        cell->RefreshSpawnPoint();  // shows the current layer
        // The filter belongs to the layer, so there is nothing to set when no layer prefab is
        // current.
        if (CellOverlay* layer = cell->CurrentLayerPrefab())
        {
            layer->KindFilter = c.filter;
            layer->Kind = c.layerKind;
        }
        auto* group = New<TileList>();
        if (!c.emptyGroup)
            group->Add(NewTile(TileKind::Red));

        cell->OnNeighbourGroup(NewAction(), group);
        CellOverlay* visual = cell->GetLayerVisual(cell->get_CurrentLayer());
        // There may be no visual to ask, so Live guards the call to get_Breaking.
        EXPECT_EQ(Live(visual) && visual->get_Breaking(), c.hit);
        EXPECT_EQ(events->count, c.baseReaction ? 1 : 0);
        EXPECT_EQ(own->neighbourMatches, c.baseReaction ? 1 : 0);
    }
}
}  // namespace
}  // namespace BoardTests
