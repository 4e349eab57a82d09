#pragma once
// The goal kinds that count pieces until a target: pieces like a template,
// pieces of a state and kind, collectibles that left through an exit cell,
// and a value set from outside. Each counts through the base's cell events
// and runs the base's evaluation after every count.

#include "Game/Board/Goals/GoalKinds.h"
#include "Game/Board/Goals/LevelGoal.h"

namespace Game::Board
{
class DefaultTile;

using SpreadTiles = System::Collections::Generic::List<DefaultTile*>;

#define TEMPLATE_PIECE_GOAL_MEMBERS(X)                                                             \
    X(Field, DefaultTile*, Template, kScriptingFieldPublic)                                        \
    X(Field, int32_t, TargetCount, kScriptingFieldPublic)                                          \
    X(Field, bool, CheckKind, kScriptingFieldPublic)                                               \
    X(Field, bool, CheckState, kScriptingFieldPublic)                                              \
    X(Field, int32_t, Count, kScriptingFieldPublic)                                                \
    X(Constructor)                                                                                 \
    X(Methods, IsComplete, Progress, RemainingCount, get_Description, CopyFrom, OnTileEvent1,      \
      Counts)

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

    TAVIX_MANAGED_MEMBERS(TEMPLATE_PIECE_GOAL_MEMBERS)

protected:
    void CountTile(DefaultTile* tile);
};

#define TEMPLATE_PIECE_GOAL_ALL_MEMBERS(X) X(Method, OnTileEvent3)

// The same, from either cell event: a piece reported by both counts twice.
class TemplatePieceGoalAll : public TemplatePieceGoal
{
    TAVIX_MANAGED_CLASS(TemplatePieceGoalAll, TemplatePieceGoal)

    void OnTileEvent3(BoardCell* cell, DefaultTile* tile) override
    {
        TemplatePieceGoal::OnTileEvent3(cell, tile);
        CountTile(tile);
    }

    TAVIX_MANAGED_MEMBERS(TEMPLATE_PIECE_GOAL_ALL_MEMBERS)
};

#define PIECE_GOAL_MEMBERS(X)                                                                      \
    X(Field, int32_t, GoalState, kScriptingFieldPublic)                                            \
    X(Field, int32_t, GoalKind, kScriptingFieldPublic)                                             \
    X(Field, int32_t, TargetCount, kScriptingFieldPublic)                                          \
    X(Field, bool, CheckKind, kScriptingFieldPublic)                                               \
    X(Field, bool, CheckState, kScriptingFieldPublic)                                              \
    X(Field, bool, CountOnTileEvent1, kScriptingFieldPublic)                                       \
    X(Field, int32_t, Count, kScriptingFieldPublic)                                                \
    X(Constructor)                                                                                 \
    X(Methods, IsComplete, Progress, RemainingCount, get_Description, CopyFrom, OnTileEvent1,      \
      OnTileEvent3, Counts, OnSpread, Begin, OnDisable)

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

    TAVIX_MANAGED_MEMBERS(PIECE_GOAL_MEMBERS)

protected:
    virtual void CountTile(DefaultTile* tile);
};

#define ALL_EVENTS_PIECE_GOAL_MEMBERS(X) X(Method, Begin)

// A piece goal that always counts both events and logs each count.
class AllEventsPieceGoal : public PieceGoal
{
    TAVIX_MANAGED_CLASS(AllEventsPieceGoal, PieceGoal)

    void Begin() override;

protected:
    void CountTile(DefaultTile* tile) override;

    TAVIX_MANAGED_MEMBERS(ALL_EVENTS_PIECE_GOAL_MEMBERS)
};

using GoalValueList = System::Collections::Generic::List<int32_t>;

#define KIND_SET_PIECE_GOAL_MEMBERS(X)                                                             \
    X(Field, GoalValueList*, Kinds, kScriptingFieldPublic)                                         \
    /* Read by the level's goal summaries. */                                                      \
    X(Field, bool, KindSetFlag, kScriptingFieldPublic)                                             \
    X(Constructor)                                                                                 \
    X(Methods, Counts, CopyFrom)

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

    TAVIX_MANAGED_MEMBERS(KIND_SET_PIECE_GOAL_MEMBERS)
};

#define TEMPLATE_COVER_LAYER_GOAL_MEMBERS(X)                                                       \
    X(Field, CellOverlay*, TemplateLayer, kScriptingFieldPublic)                                   \
    X(Field, int32_t, GoalLayerType, kScriptingFieldPublic)                                        \
    X(Field, int32_t, GoalLayerKind, kScriptingFieldPublic)                                        \
    X(Field, bool, CheckLayerType, kScriptingFieldPublic)                                          \
    X(Field, bool, CheckLayerKind, kScriptingFieldPublic)                                          \
    X(Constructor)                                                                                 \
    X(Methods, Matches, CopyFrom)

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

    TAVIX_MANAGED_MEMBERS(TEMPLATE_COVER_LAYER_GOAL_MEMBERS)
};

#define STATE_SET_PIECE_GOAL_MEMBERS(X)                                                            \
    X(Field, GoalValueList*, States, kScriptingFieldPublic)                                        \
    X(Methods, Counts, CopyFrom)

// Pieces of GoalKind whose state is in States; nothing with CheckKind clear.
class StateSetPieceGoal : public PieceGoal
{
    TAVIX_MANAGED_CLASS(StateSetPieceGoal, PieceGoal)

    bool Counts(DefaultTile* tile) override;
    // The set is shared with the other goal, not copied.
    void CopyFrom(LevelGoal* other) override;

    TAVIX_MANAGED_MEMBERS(STATE_SET_PIECE_GOAL_MEMBERS)
};

#define COLLECT_GOAL_MEMBERS(X)                                                                    \
    X(Field, float, Target, kScriptingFieldPublic)                                                 \
    X(Field, float, Count, kScriptingFieldPublic)                                                  \
    X(Constructor)                                                                                 \
    X(Methods, Begin, IsComplete, Progress, RemainingCount, get_Description, CopyFrom,             \
      OnTileEvent1, get_Count, set_Count)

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

    TAVIX_MANAGED_MEMBERS(COLLECT_GOAL_MEMBERS)
};

#define VALUE_GOAL_MEMBERS(X)                                                                      \
    X(Field, float, Target, kScriptingFieldPublic)                                                 \
    X(Field, float, Value, kScriptingFieldPublic)                                                  \
    X(Constructor)                                                                                 \
    X(Methods, IsComplete, Progress, get_Description, CopyFrom, get_Value, set_Value)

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

    TAVIX_MANAGED_MEMBERS(VALUE_GOAL_MEMBERS)
};
#define PLAIN_GOAL_MEMBERS(X)                                                                      \
    X(Field, int32_t, TargetCount, kScriptingFieldPublic)                                          \
    X(Field, bool, CheckState, kScriptingFieldPublic)                                              \
    X(Field, bool, CountOnTileEvent1, kScriptingFieldPublic)                                       \
    X(Constructor)                                                                                 \
    X(Methods, OnTileEvent1, OnTileEvent3)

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

    TAVIX_MANAGED_MEMBERS(PLAIN_GOAL_MEMBERS)
};

// A further goal kind with the plain goal's defaults and nothing of its own.
class FurtherGoal : public PlainGoal
{
    TAVIX_MANAGED_CLASS(FurtherGoal, PlainGoal)
};

#define THRESHOLD_GOAL_MEMBERS(X)                                                                  \
    X(Field, int32_t, TargetCount, kScriptingFieldPublic)                                          \
    X(Field, bool, CheckValue, kScriptingFieldPublic)                                              \
    X(Field, int32_t, Value, kScriptingFieldPublic)                                                \
    X(Constructor)                                                                                 \
    X(Methods, IsComplete, GetValue)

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

    TAVIX_MANAGED_MEMBERS(THRESHOLD_GOAL_MEMBERS)
};
}  // namespace Game::Board
