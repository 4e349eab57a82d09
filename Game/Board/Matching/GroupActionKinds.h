#pragma once
// The specialised group actions: a kind filter, the crossing and corner shapes
// of two runs (which merge the crossed run's match into theirs), scoring, the
// two that leave a special tile where a group was, and the one that answers to
// groups holding a special tile.

#include "Game/Board/Matching/MatchRules.h"

namespace Game::Puzzle
{
inline constexpr const char* kMergeLinePrefix = "Merged the match of ";
inline constexpr const char* kMergeLineSuffix = " into a crossing group";
inline constexpr const char* kCrossApplyLine = "Crossing group applied";
inline constexpr const char* kCornerApplyLine = "Corner group applied";
// The warning of a scoring group applied without a scene controller.
inline constexpr const char* kNoScenePointsLine = "No scene controller takes the group's points";
inline constexpr const char* kSpecialTileLine = "Special tile from a group";

// Groups of one tile kind only.
class KindGroupAction : public TileGroupAction
{
    TAVIX_MANAGED_CLASS(KindGroupAction, TileGroupAction)

    bool Accepts(TileList* group) override;
    void CopyFrom(TileGroupAction* other) override;

    TileKind RequiredKind;
};

// The run counters' shape actions take the first tile of the group that
// passes their test as the pivot, and merge into the group the first other
// recorded match that holds it.
class CrossGroupAction : public TileGroupAction
{
    TAVIX_MANAGED_CLASS(CrossGroupAction, TileGroupAction)

    // A tile strictly inside a vertical and a horizontal run.
    bool Accepts(TileList* group) override;
    void Apply(TileList* group) override;
};

class CornerGroupAction : public TileGroupAction
{
    TAVIX_MANAGED_CLASS(CornerGroupAction, TileGroupAction)

    // A tile with two run tiles on one horizontal and one vertical side.
    bool Accepts(TileList* group) override;
    void Apply(TileList* group) override;
};

// Hands PointsPerTile for each tile to the scene controller.
class ScoringGroupAction : public TileGroupAction
{
    TAVIX_MANAGED_CLASS(ScoringGroupAction, TileGroupAction)

    void ctor()
    {
        TileGroupAction::ctor();
        PointsPerTile = 100.0f;
    }

    void Apply(TileList* group) override;
    void CopyFrom(TileGroupAction* other) override;
    // PointsPerTile for each tile of the group, added to the scene's value;
    // without a scene controller a warning, and no points.
    void AddPoints(TileList* group);

    float PointsPerTile;
};

// Leaves a new tile of SpecialState, of the matched kind, in the first tile's cell.
class SpecialTileAction : public ScoringGroupAction
{
    TAVIX_MANAGED_CLASS(SpecialTileAction, ScoringGroupAction)

    // The board options' SpecialTiles switch.
    bool IsEnabled() override;
    void Apply(TileList* group) override;
    void CopyFrom(TileGroupAction* other) override;

    int32_t SpecialState;
};

// Leaves a new tile of kind None in one of two special states, drawn at random.
class RandomSpecialTileAction : public ScoringGroupAction
{
    TAVIX_MANAGED_CLASS(RandomSpecialTileAction, ScoringGroupAction)

    bool IsEnabled() override;
    void Apply(TileList* group) override;
    void CopyFrom(TileGroupAction* other) override;

    int32_t SpecialStateA;
    int32_t SpecialStateB;
};

// Any group holding a special tile: raises Triggered and clears the tiles.
class SpecialInGroupAction : public TileGroupAction
{
    TAVIX_MANAGED_CLASS(SpecialInGroupAction, TileGroupAction)

    bool Accepts(TileList* group) override;
    void Apply(TileList* group) override;
    // A tile of a special state (1 to 4).
    virtual bool Qualifies(DefaultTile* tile);

    static void add_Triggered(GroupActionHandler* handler);
    static void remove_Triggered(GroupActionHandler* handler);

    static GroupActionHandler* Triggered;
};
}  // namespace Game::Puzzle
