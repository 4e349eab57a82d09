#pragma once
// The board sample's script (assembly Game.Samples): at a chosen frame it
// gives one tile another sprite, so a run of the player shows a script
// changing the board.

#include "Runtime/ScriptingAPI/Behaviour.h"
#include "Runtime/ScriptingAPI/Sprite.h"

namespace Game::Samples
{
class TileSwapper : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TileSwapper, TavixEngine::MonoBehaviour)

    // In frame atFrame the tile's renderer gets the sprite and "Tile swapped
    // at frame N" is logged.
    void Update();

    TavixEngine::SpriteRenderer* tile;
    TavixEngine::Sprite* sprite;
    int32_t atFrame;
};
}  // namespace Game::Samples
