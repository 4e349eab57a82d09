#pragma once
// The goal kinds that count board events: removed cell layers, broken
// overlays and special pieces' reports. Each listens to its event besides the
// base's cell events while enabled, ignores it while blocked, and evaluates
// after every change of its count.

#include "Game/Board/Goals/LevelGoal.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Pieces/DefaultTile.h"

namespace Game::Puzzle
{
class CellOverlay;
class LayeredCell;
class SpecialTile;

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

    float Target;
    BoardCellType CellType;
    int32_t LayerIndex;
    float Counted;
};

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

    TavixEngine::Object* TargetObject;
    int32_t Target;
    int32_t Count;
};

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

    float Target;
    int32_t TileState;
    int32_t TileKind;
    int32_t Number;
    float Remaining;
};
}  // namespace Game::Puzzle
