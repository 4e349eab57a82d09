/*
 * Passes a picked piece to whoever has subscribed to a class-wide event, and registers the piece
 * classes with the script runtime. The handler list is static, so subscribers hear of every pick,
 * from any board.
 */
#include "Game/Board/Pieces/ValueTiles.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Board
{
TileHandler* TilePicker::TilePicked = nullptr;

void TilePicker::Pick(DefaultTile* tile)
{
    // The list is null until the first subscription and again after the last removal.
    if (TilePicked != nullptr)
        TilePicked->Invoke(tile);
}

void TilePicker::add_TilePicked(TileHandler* handler)
{
    TilePicked = TileHandler::Combine(TilePicked, handler);
}

void TilePicker::remove_TilePicked(TileHandler* handler)
{
    TilePicked = TileHandler::Remove(TilePicked, handler);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ValueTile, "Game.Board", "Game.Puzzle", "ValueTile",
                                 VALUE_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::PickableTile, "Game.Board", "Game.Puzzle",
                                 "PickableTile", PICKABLE_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TilePicker, "Game.Board", "Game.Puzzle", "TilePicker",
                                 TILE_PICKER_MEMBERS);
