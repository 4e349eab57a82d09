#pragma once
// The goal kinds that count board events: removed cell layers, broken
// overlays and special pieces' reports. Each listens to its event besides the
// base's cell events while enabled, ignores it while blocked, and evaluates
// after every change of its count.

#include "Game/Board/Goals/LevelGoal.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Pieces/DefaultTile.h"

namespace Game::Board
{
class CellOverlay;
class LayeredCell;
class SpecialTile;

#define LAYER_REMOVAL_GOAL_MEMBERS(X)                                                              \
    X(Field, float, Target, kScriptingFieldPublic)                                                 \
    X(Field, BoardCellType, CellType, kScriptingFieldPublic)                                       \
    X(Field, int32_t, LayerIndex, kScriptingFieldPublic)                                           \
    X(Field, float, Counted, kScriptingFieldPrivate)                                               \
    X(Methods, Begin, IsComplete, RemainingCount, Progress, get_Description, CopyFrom, OnEnable,   \
      OnDisable, OnLayerRemoved, Matches)

// Counts layers of one index removed from cells of one type, up to Target.
class LayerRemovalGoal : public LevelGoal
{
    TAVIX_MANAGED_CLASS(LayerRemovalGoal, LevelGoal)

    void Begin() override;
    bool IsComplete() override { return Counted >= Target; }
    int32_t RemainingCount() override;
    float Progress() override;
    System::String* get_Description() override;
    void CopyFrom(LevelGoal* other) override;
    void OnEnable() override;
    void OnDisable() override;

    void OnLayerRemoved(LayeredCell* cell, int32_t layer, CellOverlay* prefab);
    bool Matches(LayeredCell* cell, int32_t layer);

    TAVIX_MANAGED_MEMBERS(LAYER_REMOVAL_GOAL_MEMBERS)
};

#define OVERLAY_COUNT_GOAL_MEMBERS(X)                                                              \
    X(Field, TavixEngine::Object*, TargetObject, kScriptingFieldPublic)                            \
    X(Field, int32_t, Target, kScriptingFieldPublic)                                               \
    X(Field, int32_t, Count, kScriptingFieldPrivate)                                               \
    X(Methods, IsComplete, RemainingCount, Progress, get_Description, CopyFrom, OnEnable,          \
      OnDisable, OnOverlayBroken, Matches)

// Counts the breaks of one overlay object; the count survives Begin.
class OverlayCountGoal : public LevelGoal
{
    TAVIX_MANAGED_CLASS(OverlayCountGoal, LevelGoal)

    bool IsComplete() override { return Count >= Target; }
    int32_t RemainingCount() override { return Target - Count; }
    // Whole multiples of Target: 0 until Count reaches it.
    float Progress() override;
    System::String* get_Description() override;
    void CopyFrom(LevelGoal* other) override;
    void OnEnable() override;
    void OnDisable() override;

    void OnOverlayBroken(CellOverlay* overlay);
    // The overlay is the target object.
    virtual bool Matches(CellOverlay* overlay);

    TAVIX_MANAGED_MEMBERS(OVERLAY_COUNT_GOAL_MEMBERS)
};

#define TILE_COUNTDOWN_GOAL_MEMBERS(X)                                                             \
    X(Field, float, Target, kScriptingFieldPublic)                                                 \
    X(Field, int32_t, TileState, kScriptingFieldPublic)                                            \
    X(Field, int32_t, TileKind, kScriptingFieldPublic)                                             \
    X(Field, int32_t, Number, kScriptingFieldPublic)                                               \
    X(Field, float, Remaining, kScriptingFieldPrivate)                                             \
    X(Methods, Begin, IsComplete, Progress, get_Description, CopyFrom, OnEnable, OnDisable,        \
      OnTileReported, Matches)

// Counts down from Target the reports of special pieces of one state and kind
// that carry one number.
class TileCountdownGoal : public LevelGoal
{
    TAVIX_MANAGED_CLASS(TileCountdownGoal, LevelGoal)

    void Begin() override;
    bool IsComplete() override { return Remaining <= 0.0f; }
    // Falls from 1 to 0.
    float Progress() override;
    System::String* get_Description() override;
    void CopyFrom(LevelGoal* other) override;
    void OnEnable() override;
    void OnDisable() override;

    void OnTileReported(SpecialTile* tile, int32_t number, CellOverlay* overlay);
    bool Matches(SpecialTile* tile, int32_t number);

    TAVIX_MANAGED_MEMBERS(TILE_COUNTDOWN_GOAL_MEMBERS)
};
}  // namespace Game::Board
