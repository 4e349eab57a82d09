#pragma once
// The callback types of the board's walks and cell events.

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemDelegate.h"

namespace Game::Board
{
class BoardBuilder;
class BoardCell;
class CellOverlay;
class DefaultTile;
class LayeredCell;
class MatchRules;
class SpecialTile;
class TileGroupAction;

#define CELL_ACTION_MEMBERS(X)                                                                     \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A walk's action on one place of the grid (null for an empty place).
class CellAction final : public System::TypedDelegate<CellAction, void(BoardCell*)>
{
    TAVIX_MANAGED_CLASS(CellAction, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(CELL_ACTION_MEMBERS)
};

#define CELL_VISITOR_MEMBERS(X)                                                                    \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A walk's visitor: false stops the walk.
class CellVisitor final : public System::TypedDelegate<CellVisitor, bool(BoardCell*)>
{
    TAVIX_MANAGED_CLASS(CellVisitor, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(CELL_VISITOR_MEMBERS)
};

#define CELL_TILE_HANDLER_MEMBERS(X)                                                               \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A cell event about a tile: the cell first, then the tile.
class CellTileHandler final
    : public System::TypedDelegate<CellTileHandler, void(BoardCell*, DefaultTile*)>
{
    TAVIX_MANAGED_CLASS(CellTileHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(CELL_TILE_HANDLER_MEMBERS)
};

#define TILE_HANDLER_MEMBERS(X)                                                                    \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A report about one tile.
class TileHandler final : public System::TypedDelegate<TileHandler, void(DefaultTile*)>
{
    TAVIX_MANAGED_CLASS(TileHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(TILE_HANDLER_MEMBERS)
};

#define TILE_FLAG_HANDLER_MEMBERS(X)                                                               \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A report about one tile with a flag.
class TileFlagHandler final
    : public System::TypedDelegate<TileFlagHandler, void(DefaultTile*, bool)>
{
    TAVIX_MANAGED_CLASS(TileFlagHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(TILE_FLAG_HANDLER_MEMBERS)
};

#define BUILDER_HANDLER_MEMBERS(X)                                                                 \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A stage of the board builder, with the builder.
class BuilderHandler final : public System::TypedDelegate<BuilderHandler, void(BoardBuilder*)>
{
    TAVIX_MANAGED_CLASS(BuilderHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(BUILDER_HANDLER_MEMBERS)
};

#define LAYER_REMOVED_HANDLER_MEMBERS(X)                                                           \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A layer came off a layered cell: the cell, the layer's index and its prefab (or null).
class LayerRemovedHandler final
    : public System::TypedDelegate<LayerRemovedHandler, void(LayeredCell*, int32_t, CellOverlay*)>
{
    TAVIX_MANAGED_CLASS(LayerRemovedHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(LAYER_REMOVED_HANDLER_MEMBERS)
};

#define OVERLAY_HANDLER_MEMBERS(X)                                                                 \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// An overlay's report about itself.
class OverlayHandler final : public System::TypedDelegate<OverlayHandler, void(CellOverlay*)>
{
    TAVIX_MANAGED_CLASS(OverlayHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(OVERLAY_HANDLER_MEMBERS)
};

#define SPECIAL_TILE_HANDLER_MEMBERS(X)                                                            \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A special piece's report: the piece, a number and the overlay concerned.
class SpecialTileHandler final
    : public System::TypedDelegate<SpecialTileHandler, void(SpecialTile*, int32_t, CellOverlay*)>
{
    TAVIX_MANAGED_CLASS(SpecialTileHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(SPECIAL_TILE_HANDLER_MEMBERS)
};

#define TILE_GROUP_HANDLER_MEMBERS(X)                                                              \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A group of tiles an action applied: the action, then the group.
class TileGroupHandler final
    : public System::TypedDelegate<TileGroupHandler,
                                   void(TileGroupAction*,
                                        System::Collections::Generic::List<DefaultTile*>*)>
{
    TAVIX_MANAGED_CLASS(TileGroupHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(TILE_GROUP_HANDLER_MEMBERS)
};

#define NEIGHBOUR_GROUP_HANDLER_MEMBERS(X)                                                         \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A group applied next to a cell: the cell, the action and the group.
class NeighbourGroupHandler final
    : public System::TypedDelegate<NeighbourGroupHandler,
                                   void(BoardCell*, TileGroupAction*,
                                        System::Collections::Generic::List<DefaultTile*>*)>
{
    TAVIX_MANAGED_CLASS(NeighbourGroupHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(NEIGHBOUR_GROUP_HANDLER_MEMBERS)
};

#define MATCH_RULES_HANDLER_MEMBERS(X)                                                             \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// Match rules that found matches.
class MatchRulesHandler final : public System::TypedDelegate<MatchRulesHandler, void(MatchRules*)>
{
    TAVIX_MANAGED_CLASS(MatchRulesHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(MATCH_RULES_HANDLER_MEMBERS)
};

#define GROUP_ACTION_HANDLER_MEMBERS(X)                                                            \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A report of one group action.
class GroupActionHandler final
    : public System::TypedDelegate<GroupActionHandler, void(TileGroupAction*)>
{
    TAVIX_MANAGED_CLASS(GroupActionHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(GROUP_ACTION_HANDLER_MEMBERS)
};

#define VALUE_HANDLER_MEMBERS(X)                                                                   \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// A changed value.
class ValueHandler final : public System::TypedDelegate<ValueHandler, void(float)>
{
    TAVIX_MANAGED_CLASS(ValueHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(VALUE_HANDLER_MEMBERS)
};
}  // namespace Game::Board
