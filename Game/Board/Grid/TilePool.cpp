/*
 * Prepares the pool's root transform and, when the scene supplied none, its tile list.
 */
#include "Game/Board/Grid/TilePool.h"

#include "Game/Board/Pieces/DefaultTile.h"

namespace Game::Board
{
namespace
{
// Only reserves room; the new list still starts with a count of 0.
constexpr int32_t kInitialCapacity = 12;
}  // namespace

void TilePool::Awake()
{
    Root = get_transform();
    if (Tiles == nullptr)
        Tiles = New<System::Collections::Generic::List<DefaultTile*>>(kInitialCapacity);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TilePool, "Game.Board", "Game.Puzzle", "TilePool",
                                 TILE_POOL_MEMBERS);
