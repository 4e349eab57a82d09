#pragma once
// TilePool: a scene singleton holding a list of tiles and the transform under
// which pooled tiles are kept. It only prepares its storage when it wakes.

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Platform/ClassLibrary/GenericList.h"

namespace Game::Puzzle
{
class DefaultTile;

class TilePool : public SingletonBehaviour<TilePool>
{
    TAVIX_MANAGED_CLASS(TilePool, SingletonBehaviour<TilePool>)

    // Root is the pool's transform; a missing Tiles list becomes an empty one
    // (a list from the scene is kept).
    void Awake();

    System::Collections::Generic::List<DefaultTile*>* Tiles;
    TavixEngine::Transform* Root;
};
}  // namespace Game::Puzzle
