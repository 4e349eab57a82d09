#pragma once
// TilePool: a scene singleton holding a list of tiles and the transform under
// which pooled tiles are kept. It only prepares its storage when it wakes.

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Kits/ClassLibrary/GenericList.h"

namespace Game::Board
{
class DefaultTile;

#define TILE_POOL_MEMBERS(X)                                                                       \
    X(Field, System::Collections::Generic::List<DefaultTile*>*, Tiles, kScriptingFieldPublic)      \
    X(Field, TavixEngine::Transform*, Root, kScriptingFieldPrivate)                                \
    X(Method, Awake)

class TilePool : public SingletonBehaviour<TilePool>
{
    TAVIX_MANAGED_CLASS(TilePool, SingletonBehaviour<TilePool>)

    // Root is the pool's transform; a missing Tiles list becomes an empty one
    // (a list from the scene is kept).
    void Awake();

    TAVIX_MANAGED_MEMBERS(TILE_POOL_MEMBERS)
};
}  // namespace Game::Board
