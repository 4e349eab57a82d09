#pragma once
// The board sample's scripts (assembly Game.Samples): at a chosen frame one
// gives one tile another sprite, so a run of the player shows a script
// changing the board; another plays a named sound or music through the game's
// sound player.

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

class SoundCue : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SoundCue, TavixEngine::MonoBehaviour)

    // In frame atFrame the sound player plays soundName (as music when music
    // is set) and "Sound cue NAME at frame N" is logged.
    void Update();

    System::String* soundName;
    bool music;
    int32_t atFrame;
};
}  // namespace Game::Samples
