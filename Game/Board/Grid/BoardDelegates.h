#pragma once
// The callback types of the board's walks and cell events.

#include "Platform/ClassLibrary/SystemDelegate.h"

namespace Game::Puzzle
{
class BoardCell;
class DefaultTile;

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
}  // namespace Game::Puzzle
