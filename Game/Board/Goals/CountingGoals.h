#pragma once
// The goal kinds that count pieces until a target: pieces like a template,
// pieces of a state and kind, collectibles that left through an exit cell,
// and a value set from outside. Each counts through the base's cell events
// and runs the base's evaluation after every count.

#include "Game/Board/Goals/GoalKinds.h"
#include "Game/Board/Goals/LevelGoal.h"

namespace Game::Puzzle
{
class DefaultTile;

using SpreadTiles = System::Collections::Generic::List<DefaultTile*>;

// Pieces of exactly the template's class (and state, and kind) reported by
// tile event 1.
class TemplatePieceGoal : public LevelGoal
{
    TAVIX_MANAGED_CLASS(TemplatePieceGoal, LevelGoal)

    void ctor()
    {
        LevelGoal::ctor();
        TargetCount = 10;
        CheckState = true;
    }

    // Writes one log line with the answer.
    bool IsComplete() override;
    // Whole multiples of TargetCount: 0 until Count reaches it.
    float Progress() override;
    int32_t RemainingCount() override { return TargetCount - Count; }
    System::String* get_Description() override;
    void CopyFrom(LevelGoal* other) override;
    void OnTileEvent1(BoardCell*, DefaultTile* tile) override { CountTile(tile); }
    bool CountsTile(DefaultTile* tile) override { return Counts(tile); }

    bool Counts(DefaultTile* tile);

    DefaultTile* Template;
    int32_t TargetCount;
    bool CheckKind;
    bool CheckState;
    int32_t Count;

protected:
    void CountTile(DefaultTile* tile);
};

// The same, from either cell event: a piece reported by both counts twice.
class TemplatePieceGoalAll : public TemplatePieceGoal
{
    TAVIX_MANAGED_CLASS(TemplatePieceGoalAll, TemplatePieceGoal)

    void OnTileEvent3(BoardCell* cell, DefaultTile* tile) override
    {
        TemplatePieceGoal::OnTileEvent3(cell, tile);
        CountTile(tile);
    }
};

// Pieces of GoalState (unless CheckState is clear) and GoalKind (when
// CheckKind is set); a goal on the spreading pieces' state targets the
// number of spreaders reported last.
class PieceGoal : public LevelGoal
{
    TAVIX_MANAGED_CLASS(PieceGoal, LevelGoal)

    void ctor()
    {
        LevelGoal::ctor();
        TargetCount = 10;
        CheckState = true;
        CountOnTileEvent1 = true;
    }

    // Also marks the goal reached when true.
    bool IsComplete() override;
    float Progress() override;
    int32_t RemainingCount() override { return TargetCount - Count; }
    System::String* get_Description() override;
    void CopyFrom(LevelGoal* other) override;
    void OnTileEvent1(BoardCell* cell, DefaultTile* tile) override;
    void OnTileEvent3(BoardCell* cell, DefaultTile* tile) override;
    bool CountsTile(DefaultTile* tile) override { return Counts(tile); }
    // The base's, then the spreads are heard (until the goal is disabled).
    void Begin() override;
    void OnDisable() override;

    virtual bool Counts(DefaultTile* tile);
    // A spread's count of spreaders and the spreaders.
    void OnSpread(int32_t count, SpreadTiles* tiles);

    int32_t GoalState;
    int32_t GoalKind;
    int32_t TargetCount;
    bool CheckKind;
    bool CheckState;
    bool CountOnTileEvent1;
    int32_t Count;

protected:
    virtual void CountTile(DefaultTile* tile);
};

// A piece goal that always counts both events and logs each count.
class AllEventsPieceGoal : public PieceGoal
{
    TAVIX_MANAGED_CLASS(AllEventsPieceGoal, PieceGoal)

    void Begin() override;

protected:
    void CountTile(DefaultTile* tile) override;
};

using GoalValueList = System::Collections::Generic::List<int32_t>;

// Pieces of GoalState whose kind is in Kinds; nothing with CheckState clear.
class KindSetPieceGoal : public PieceGoal
{
    TAVIX_MANAGED_CLASS(KindSetPieceGoal, PieceGoal)

    void ctor()
    {
        PieceGoal::ctor();
        KindSetFlag = true;
    }

    bool Counts(DefaultTile* tile) override;
    // The set is shared with the other goal, not copied.
    void CopyFrom(LevelGoal* other) override;

    GoalValueList* Kinds;
    // Read by the level's goal summaries.
    bool KindSetFlag;
};

// Broken layers like TemplateLayer (type, kind, and whether bound to a piece
// and to a cell), or without one of GoalLayerType and GoalLayerKind.
class TemplateCoverLayerGoal : public OverlayCountGoal
{
    TAVIX_MANAGED_CLASS(TemplateCoverLayerGoal, OverlayCountGoal)

    void ctor()
    {
        OverlayCountGoal::ctor();
        CheckLayerType = true;
    }

    bool Matches(CellOverlay* overlay) override;
    void CopyFrom(LevelGoal* other) override;

    CellOverlay* TemplateLayer;
    int32_t GoalLayerType;
    int32_t GoalLayerKind;
    bool CheckLayerType;
    bool CheckLayerKind;
};

// Pieces of GoalKind whose state is in States; nothing with CheckKind clear.
class StateSetPieceGoal : public PieceGoal
{
    TAVIX_MANAGED_CLASS(StateSetPieceGoal, PieceGoal)

    bool Counts(DefaultTile* tile) override;
    // The set is shared with the other goal, not copied.
    void CopyFrom(LevelGoal* other) override;

    GoalValueList* States;
};

// Collectible pieces that were collected in an exit cell.
class CollectGoal : public LevelGoal
{
    TAVIX_MANAGED_CLASS(CollectGoal, LevelGoal)

    void ctor()
    {
        LevelGoal::ctor();
        Target = 3.0f;
    }

    void Begin() override;
    // Writes one log line with the answer.
    bool IsComplete() override;
    float Progress() override;
    int32_t RemainingCount() override;
    System::String* get_Description() override;
    void CopyFrom(LevelGoal* other) override;
    void OnTileEvent1(BoardCell* cell, DefaultTile* tile) override;

    float get_Count() { return Count; }
    void set_Count(float value) { Count = value; }

    float Target;
    float Count;
};

// Reached once its value, set from outside, reaches Target.
class ValueGoal : public LevelGoal
{
    TAVIX_MANAGED_CLASS(ValueGoal, LevelGoal)

    void ctor()
    {
        LevelGoal::ctor();
        Target = 100.0f;
    }

    bool IsComplete() override { return Target <= Value; }
    float Progress() override { return Target == 0.0f ? 0.0f : Value / Target; }
    System::String* get_Description() override;
    void CopyFrom(LevelGoal* other) override;

    float get_Value() { return Value; }
    void set_Value(float value) { Value = value; }

    float Target;
    float Value;
};
// A goal that counts nothing by itself: the piece goals' defaults and two
// handlers that do nothing.
class PlainGoal : public LevelGoal
{
    TAVIX_MANAGED_CLASS(PlainGoal, LevelGoal)

    void ctor()
    {
        LevelGoal::ctor();
        TargetCount = 10;
        CheckState = true;
        CountOnTileEvent1 = true;
    }

    void OnTileEvent1(BoardCell*, DefaultTile*) override {}
    void OnTileEvent3(BoardCell*, DefaultTile*) override {}

    int32_t TargetCount;
    bool CheckState;
    bool CountOnTileEvent1;
};

// A further goal kind with the plain goal's defaults and nothing of its own.
class FurtherGoal : public PlainGoal
{
    TAVIX_MANAGED_CLASS(FurtherGoal, PlainGoal)
};

// Reached once its value, set from outside, is at least TargetCount.
class ThresholdGoal : public LevelGoal
{
    TAVIX_MANAGED_CLASS(ThresholdGoal, LevelGoal)

    void ctor()
    {
        LevelGoal::ctor();
        TargetCount = 10;
        CheckValue = true;
    }

    // Refreshes first; writes one log line with the answer.
    bool IsComplete() override;
    int32_t GetValue() override { return Value; }

    int32_t TargetCount;
    bool CheckValue;
    int32_t Value;
};
}  // namespace Game::Puzzle
