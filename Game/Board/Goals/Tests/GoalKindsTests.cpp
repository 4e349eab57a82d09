/*
 * Drives three kinds of goal by invoking the static events of cells, overlays and tiles directly,
 * then compares each goal's counter, progress and Completed count with the expected values. The
 * goals come from the scene's helpers: NewStartedGoal hands back one that is unblocked and begun,
 * while NewCountedGoal leaves both steps to the test. Because the events are static, a raise
 * reaches whichever goals are listening, and the goal's own fields decide whether it counts.
 */
#include <gtest/gtest.h>

#include "Game/Board/Goals/Tests/GoalScene.h"

namespace BoardTests
{
namespace
{
class GoalKindsTest : public GoalScene
{
protected:
    // Raises the event without removing a layer from the cell. The delegate is invoked with no
    // null check, so a listening goal has to exist first.
    static void RaiseLayerRemoved(LayeredCell* cell, int32_t layer)
    {
        LayeredCell::LayerRemoved->Invoke(cell, layer, nullptr);
    }
};

TEST_F(GoalKindsTest, LayerRemovalCountsMatchingRemovalsUpToItsTarget)
{
    auto* cell = NewLayeredCell<LayeredCell>(2);
    EventCounter* completed = nullptr;
    auto* goal = NewStartedGoal<LayerRemovalGoal>(&completed);
    goal->Target = 3.0f;
    goal->LayerIndex = 1;
    // With a target of 3, Completed is raised at the third event, and events 4 and 5 change
    // neither it nor Counted.
    for (int event = 1; event <= 5; ++event)
    {
        SCOPED_TRACE(event);
        RaiseLayerRemoved(cell, 1);
        EXPECT_EQ(completed->count, event >= 3 ? 1 : 0);
    }
    EXPECT_EQ(goal->Counted, 3.0f);
    EXPECT_EQ(goal->Progress(), 1.0f);
    EXPECT_EQ(goal->RemainingCount(), 0);
    // Begin clears the count even after the goal has completed.
    goal->Begin();
    EXPECT_EQ(goal->Counted, 0.0f);
}

TEST_F(GoalKindsTest, LayerRemovalIgnoresOtherRemovalsAndBlockedTimes)
{
    // Each case after the first breaks exactly one condition of the matching one, so a failure
    // names the condition that was missed.
    struct Case
    {
        const char* name;
        bool liveCell;
        BoardCellType type;
        int32_t layer;
        bool blocked;
    } cases[] = {
        {"matching", true, BoardCellType::Normal, 1, false},
        {"other layer", true, BoardCellType::Normal, 2, false},
        {"other cell type", true, BoardCellType::Hidden, 1, false},
        {"no cell", false, BoardCellType::Normal, 1, false},
        {"blocked", true, BoardCellType::Normal, 1, true},
    };
    auto* cell = NewLayeredCell<LayeredCell>(2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EventCounter* completed = nullptr;
        auto* goal = NewStartedGoal<LayerRemovalGoal>(&completed);
        goal->Target = 4.0f;
        goal->LayerIndex = 1;
        goal->SetBlocked(c.blocked);
        cell->CellType = c.type;
        RaiseLayerRemoved(c.liveCell ? cell : nullptr, c.layer);
        // One counted removal out of a target of 4 leaves 3; an ignored one leaves all 4.
        bool counts = c.liveCell && c.type == BoardCellType::Normal && c.layer == 1 && !c.blocked;
        EXPECT_EQ(goal->Counted, counts ? 1.0f : 0.0f);
        EXPECT_EQ(goal->RemainingCount(), counts ? 3 : 4);
        goal->set_enabled(false);  // this goal stops listening
    }
}

TEST_F(GoalKindsTest, OverlayCountCountsBreaksOfItsObjectInWholeTargets)
{
    CellOverlay* target = NewOverlayPrefab("Target");
    CellOverlay* other = NewOverlayPrefab("Other");
    EventCounter* completed = nullptr;
    auto* goal = NewStartedGoal<OverlayCountGoal>(&completed);
    goal->Target = 4;
    goal->TargetObject = target;
    CellOverlay::Broken->Invoke(other);
    CellOverlay::Broken->Invoke(nullptr);
    EXPECT_EQ(goal->Count, 0);
    CellOverlay::Broken->Invoke(target);
    CellOverlay::Broken->Invoke(target);
    EXPECT_EQ(goal->Count, 2);
    // Progress does not move in fractions here: 2 of 4 breaks still give 0, not 0.5, while
    // RemainingCount falls with every counted break.
    EXPECT_EQ(goal->Progress(), 0.0f);
    EXPECT_EQ(goal->RemainingCount(), 2);
    goal->Begin();
    EXPECT_EQ(goal->Count, 2);  // kept across a new start
    // A break during the block is lost, not saved up. Two more are needed afterwards: 2 + 2 = 4.
    goal->SetBlocked(true);
    CellOverlay::Broken->Invoke(target);
    EXPECT_EQ(goal->Count, 2);
    goal->SetBlocked(false);
    CellOverlay::Broken->Invoke(target);
    CellOverlay::Broken->Invoke(target);
    EXPECT_EQ(goal->Count, 4);
    EXPECT_EQ(goal->Progress(), 1.0f);
    EXPECT_EQ(completed->count, 1);
    EXPECT_EQ(goal->get_Description()->ToUTF8(), "Break 4 times: Target");
}

TEST_F(GoalKindsTest, TileCountdownCountsDownMatchingReportsToZero)
{
    auto* tile = AddNew<SpecialTile>("Special");
    tile->set_State(1);
    tile->set_Kind(TileKind::Blue);
    EventCounter* completed = nullptr;
    // Not NewStartedGoal, because Begin copies Target into Remaining and so must run after Target
    // is set. It also leaves the goal blocked for the first report.
    auto* goal = NewCountedGoal<TileCountdownGoal>("Goal", &completed);
    goal->Target = 2.0f;
    goal->TileState = 1;
    goal->TileKind = static_cast<int32_t>(TileKind::Blue);
    goal->Number = 7;
    goal->Begin();
    EXPECT_EQ(goal->Remaining, 2.0f);
    // Progress runs downwards for this kind, from 1 with everything remaining to 0 at the end.
    EXPECT_EQ(goal->Progress(), 1.0f);
    SpecialTile::Reported->Invoke(tile, 7, nullptr);  // blocked
    EXPECT_EQ(goal->Remaining, 2.0f);
    goal->SetBlocked(false);

    // Its kind matches but its state is not set to 1, so the state alone rules it out.
    auto* plain = AddNew<SpecialTile>("Plain");
    plain->set_Kind(TileKind::Blue);
    SpecialTile::Reported->Invoke(tile, 6, nullptr);
    SpecialTile::Reported->Invoke(plain, 7, nullptr);
    SpecialTile::Reported->Invoke(nullptr, 7, nullptr);
    tile->set_Kind(TileKind::Red);
    SpecialTile::Reported->Invoke(tile, 7, nullptr);
    EXPECT_EQ(goal->Remaining, 2.0f);

    tile->set_Kind(TileKind::Blue);
    // Remaining goes 2, 1, 0; the third report neither takes it below zero nor completes the goal
    // again.
    for (int event = 1; event <= 3; ++event)
    {
        SCOPED_TRACE(event);
        SpecialTile::Reported->Invoke(tile, 7, nullptr);
        EXPECT_EQ(goal->Remaining, event >= 2 ? 0.0f : 1.0f);
        EXPECT_EQ(completed->count, event >= 2 ? 1 : 0);
    }
    EXPECT_EQ(goal->Progress(), 0.0f);
}

TEST_F(GoalKindsTest, CopyFromTakesTheKindsFieldsOnlyFromItsOwnKind)
{
    auto* source = NewGoal<TileCountdownGoal>("Source");
    source->Target = 5.0f;
    source->Remaining = 3.0f;
    source->Number = 2;
    source->IsOptional = true;
    auto* copy = NewGoal<TileCountdownGoal>("Copy");
    copy->CopyFrom(source);
    EXPECT_EQ(copy->Target, 5.0f);
    EXPECT_EQ(copy->Remaining, 3.0f);
    EXPECT_EQ(copy->Number, 2);
    EXPECT_TRUE(copy->IsOptional);

    // The copy holds IsOptional true from the first source, so a change to false proves that the
    // base fields were taken even from another kind.
    auto* otherKind = NewGoal<OverlayCountGoal>("Other");
    otherKind->IsOptional = false;
    copy->CopyFrom(otherKind);
    EXPECT_FALSE(copy->IsOptional);  // the base's fields
    EXPECT_EQ(copy->Target, 5.0f);
}
}  // namespace
}  // namespace BoardTests
