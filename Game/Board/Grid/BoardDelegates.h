#pragma once
// The callback types of the board's walks and cell events.

#include "Platform/ClassLibrary/GenericList.h"
#include "Platform/ClassLibrary/SystemDelegate.h"

namespace Game::Puzzle
{
class BoardBuilder;
class BoardCell;
class CellOverlay;
class DefaultTile;
class LayeredCell;
class MatchRules;
class SpecialTile;
class TileGroupAction;

// A walk's action on one place of the grid (null for an empty place).
class CellAction final : public System::TypedDelegate<CellAction, void(BoardCell*)>
{
    TAVIX_MANAGED_CLASS(CellAction, System::MulticastDelegate)
};

// A walk's visitor: false stops the walk.
class CellVisitor final : public System::TypedDelegate<CellVisitor, bool(BoardCell*)>
{
    TAVIX_MANAGED_CLASS(CellVisitor, System::MulticastDelegate)
};

// A cell event about a tile: the cell first, then the tile.
class CellTileHandler final
    : public System::TypedDelegate<CellTileHandler, void(BoardCell*, DefaultTile*)>
{
    TAVIX_MANAGED_CLASS(CellTileHandler, System::MulticastDelegate)
};

// A report about one tile.
class TileHandler final : public System::TypedDelegate<TileHandler, void(DefaultTile*)>
{
    TAVIX_MANAGED_CLASS(TileHandler, System::MulticastDelegate)
};

// A report about one tile with a flag.
class TileFlagHandler final
    : public System::TypedDelegate<TileFlagHandler, void(DefaultTile*, bool)>
{
    TAVIX_MANAGED_CLASS(TileFlagHandler, System::MulticastDelegate)
};

// A stage of the board builder, with the builder.
class BuilderHandler final : public System::TypedDelegate<BuilderHandler, void(BoardBuilder*)>
{
    TAVIX_MANAGED_CLASS(BuilderHandler, System::MulticastDelegate)
};

// A layer came off a layered cell: the cell, the layer's index and its prefab (or null).
class LayerRemovedHandler final
    : public System::TypedDelegate<LayerRemovedHandler, void(LayeredCell*, int32_t, CellOverlay*)>
{
    TAVIX_MANAGED_CLASS(LayerRemovedHandler, System::MulticastDelegate)
};

// An overlay's report about itself.
class OverlayHandler final : public System::TypedDelegate<OverlayHandler, void(CellOverlay*)>
{
    TAVIX_MANAGED_CLASS(OverlayHandler, System::MulticastDelegate)
};

// A special piece's report: the piece, a number and the overlay concerned.
class SpecialTileHandler final
    : public System::TypedDelegate<SpecialTileHandler, void(SpecialTile*, int32_t, CellOverlay*)>
{
    TAVIX_MANAGED_CLASS(SpecialTileHandler, System::MulticastDelegate)
};

// A group of tiles an action applied: the action, then the group.
class TileGroupHandler final
    : public System::TypedDelegate<TileGroupHandler,
                                   void(TileGroupAction*,
                                        System::Collections::Generic::List<DefaultTile*>*)>
{
    TAVIX_MANAGED_CLASS(TileGroupHandler, System::MulticastDelegate)
};

// A group applied next to a cell: the cell, the action and the group.
class NeighbourGroupHandler final
    : public System::TypedDelegate<NeighbourGroupHandler,
                                   void(BoardCell*, TileGroupAction*,
                                        System::Collections::Generic::List<DefaultTile*>*)>
{
    TAVIX_MANAGED_CLASS(NeighbourGroupHandler, System::MulticastDelegate)
};

// Match rules that found matches.
class MatchRulesHandler final : public System::TypedDelegate<MatchRulesHandler, void(MatchRules*)>
{
    TAVIX_MANAGED_CLASS(MatchRulesHandler, System::MulticastDelegate)
};

// A report of one group action.
class GroupActionHandler final
    : public System::TypedDelegate<GroupActionHandler, void(TileGroupAction*)>
{
    TAVIX_MANAGED_CLASS(GroupActionHandler, System::MulticastDelegate)
};

// A changed value.
class ValueHandler final : public System::TypedDelegate<ValueHandler, void(float)>
{
    TAVIX_MANAGED_CLASS(ValueHandler, System::MulticastDelegate)
};
}  // namespace Game::Puzzle
