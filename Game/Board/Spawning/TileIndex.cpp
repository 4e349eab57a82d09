/*
 * Groups a scene's tile prefabs into two dictionaries, by kind and by state; BuildIndex must run
 * before the header's MakeTile, which reads the state groups, because the constructor leaves both
 * dictionaries empty.
 */
#include "Game/Board/Spawning/TileIndex.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Board
{
void TileIndex::ctor()
{
    Tiles = New<TileList>();
    ByKind = New<Dictionary<TileKind, TileList*>>();
    ByState = New<Dictionary<int32_t, TileList*>>();
}

void TileIndex::BuildIndex()
{
    for (int32_t i = 0; i < Tiles->get_Count(); ++i)
    {
        DefaultTile* tile = Tiles->get_Item(i);
        AddToGroup(ByKind, Deref(tile)->get_Kind(), tile);
        AddToGroup(ByState, tile->get_State(), tile);
    }
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileIndex, "Game.Board", "Game.Puzzle", "TileIndex",
                                 TILE_INDEX_MEMBERS);
