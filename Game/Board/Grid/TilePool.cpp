#include "Game/Board/Grid/TilePool.h"

#include "Game/Board/Pieces/DefaultTile.h"

namespace Game::Puzzle
{
namespace
{
constexpr int32_t kInitialCapacity = 12;
}  // namespace

void TilePool::Awake()
{
    Root = get_transform();
    if (Tiles == nullptr)
        Tiles = New<System::Collections::Generic::List<DefaultTile*>>(kInitialCapacity);
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::TilePool, "Game.Board", "Game.Puzzle", "TilePool")
{
    using P = Game::Puzzle::TilePool;
    b.Field("Tiles", &P::Tiles);
    b.Field("Root", &P::Root, kScriptingFieldPrivate);
    b.Method("Awake", &P::Awake);
}
