#include "Game/Board/Pieces/ValueTiles.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Puzzle
{
TileHandler* TilePicker::TilePicked = nullptr;

void TilePicker::Pick(DefaultTile* tile)
{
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
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ValueTile, "Game.Board", "Game.Puzzle", "ValueTile")
{
    using T = Game::Puzzle::ValueTile;
    b.Field("ActionValue", &T::ActionValue);
    b.Field("Picks", &T::Picks);
    b.Field("Listings", &T::Listings);
    b.Field("Refreshes", &T::Refreshes);
    b.Method("OnPicked", &T::OnPicked);
    b.Method("OnListed", &T::OnListed);
    b.Method("Refresh", &T::Refresh);
    b.Method("SetActionValue", &T::SetActionValue);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::PickableTile, "Game.Board", "Game.Puzzle",
                             "PickableTile")
{
    b.Field("Picks", &Game::Puzzle::PickableTile::Picks);
    b.Method("OnPicked", &Game::Puzzle::PickableTile::OnPicked);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::TilePicker, "Game.Board", "Game.Puzzle", "TilePicker")
{
    using P = Game::Puzzle::TilePicker;
    b.StaticField("TilePicked", &P::TilePicked, kScriptingFieldPrivate);
    b.Method("Pick", &P::Pick);
    b.Method("add_TilePicked", &P::add_TilePicked);
    b.Method("remove_TilePicked", &P::remove_TilePicked);
}
