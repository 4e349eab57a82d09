#pragma once
// The specialised group actions: a kind filter, the crossing and corner shapes
// of two runs (which merge the crossed run's match into theirs), scoring, the
// two that leave a special tile where a group was, and the one that answers to
// groups holding a special tile.

#include "Game/Board/Matching/MatchRules.h"

namespace Game::Board
{
inline constexpr const char* kMergeLinePrefix = "Merged the match of ";
inline constexpr const char* kMergeLineSuffix = " into a crossing group";
inline constexpr const char* kCrossApplyLine = "Crossing group applied";
inline constexpr const char* kCornerApplyLine = "Corner group applied";
// The warning of a scoring group applied without a scene controller.
inline constexpr const char* kNoScenePointsLine = "No scene controller takes the group's points";
inline constexpr const char* kSpecialTileLine = "Special tile from a group";

#define KIND_GROUP_ACTION_MEMBERS(X)                                                               \
    X(Field, TileKind, RequiredKind, kScriptingFieldPublic)                                        \
    X(Methods, Accepts, CopyFrom)

// Groups of one tile kind only.
class KindGroupAction : public TileGroupAction
{
    TAVIX_MANAGED_CLASS(KindGroupAction, TileGroupAction)

    bool Accepts(TileList* group) override;
    void CopyFrom(TileGroupAction* other) override;

    TAVIX_MANAGED_MEMBERS(KIND_GROUP_ACTION_MEMBERS)
};

#define CROSS_GROUP_ACTION_MEMBERS(X) X(Methods, Accepts, Apply)

// The run counters' shape actions take the first tile of the group that
// passes their test as the pivot, and merge into the group the first other
// recorded match that holds it.
class CrossGroupAction : public TileGroupAction
{
    TAVIX_MANAGED_CLASS(CrossGroupAction, TileGroupAction)

    // A tile strictly inside a vertical and a horizontal run.
    bool Accepts(TileList* group) override;
    void Apply(TileList* group) override;

    TAVIX_MANAGED_MEMBERS(CROSS_GROUP_ACTION_MEMBERS)
};

#define CORNER_GROUP_ACTION_MEMBERS(X) X(Methods, Accepts, Apply)

class CornerGroupAction : public TileGroupAction
{
    TAVIX_MANAGED_CLASS(CornerGroupAction, TileGroupAction)

    // A tile with two run tiles on one horizontal and one vertical side.
    bool Accepts(TileList* group) override;
    void Apply(TileList* group) override;

    TAVIX_MANAGED_MEMBERS(CORNER_GROUP_ACTION_MEMBERS)
};

#define SCORING_GROUP_ACTION_MEMBERS(X)                                                            \
    X(Field, float, PointsPerTile, kScriptingFieldPublic)                                          \
    X(Constructor)                                                                                 \
    X(Methods, Apply, CopyFrom, AddPoints)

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

    TAVIX_MANAGED_MEMBERS(SCORING_GROUP_ACTION_MEMBERS)
};

#define SPECIAL_TILE_ACTION_MEMBERS(X)                                                             \
    X(Field, int32_t, SpecialState, kScriptingFieldPublic)                                         \
    X(Methods, IsEnabled, Apply, CopyFrom)

// Leaves a new tile of SpecialState, of the matched kind, in the first tile's cell.
class SpecialTileAction : public ScoringGroupAction
{
    TAVIX_MANAGED_CLASS(SpecialTileAction, ScoringGroupAction)

    // The board options' SpecialTiles switch.
    bool IsEnabled() override;
    void Apply(TileList* group) override;
    void CopyFrom(TileGroupAction* other) override;

    TAVIX_MANAGED_MEMBERS(SPECIAL_TILE_ACTION_MEMBERS)
};

#define RANDOM_SPECIAL_TILE_ACTION_MEMBERS(X)                                                      \
    X(Field, int32_t, SpecialStateA, kScriptingFieldPublic)                                        \
    X(Field, int32_t, SpecialStateB, kScriptingFieldPublic)                                        \
    X(Methods, IsEnabled, Apply, CopyFrom)

// Leaves a new tile of kind None in one of two special states, drawn at random.
class RandomSpecialTileAction : public ScoringGroupAction
{
    TAVIX_MANAGED_CLASS(RandomSpecialTileAction, ScoringGroupAction)

    bool IsEnabled() override;
    void Apply(TileList* group) override;
    void CopyFrom(TileGroupAction* other) override;

    TAVIX_MANAGED_MEMBERS(RANDOM_SPECIAL_TILE_ACTION_MEMBERS)
};

#define SPECIAL_IN_GROUP_ACTION_MEMBERS(X)                                                         \
    X(Static, GroupActionHandler*, Triggered, kScriptingFieldPrivate)                              \
    X(Methods, Accepts, Apply, Qualifies)                                                          \
    X(Event, Triggered)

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

    TAVIX_MANAGED_MEMBERS(SPECIAL_IN_GROUP_ACTION_MEMBERS)
};
}  // namespace Game::Board
