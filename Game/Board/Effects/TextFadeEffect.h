#pragma once
// TextFadeEffect fades the text mesh of the tile it plays on to transparent
// over its duration, then calls back and finishes once; its object stays.

#include "Game/Board/Effects/TileEffect.h"

namespace Game::Puzzle
{
class TextFadeEffect : public TileEffect
{
    TAVIX_MANAGED_CLASS(TextFadeEffect, TileEffect)

    // A tile without a text mesh raises System.NullReferenceException and
    // plays nothing; a fade the tweening kit does not start never completes.
    void Play(DefaultTile* tile, TileEffectHandler* onDone) override;
};

// One play of a text fade: its completion step runs at most once.
class TextFadePlay : public System::Object
{
    TAVIX_MANAGED_CLASS(TextFadePlay, System::Object)

    void Run();

    bool Done;
    TileEffectHandler* OnDone;
    DefaultTile* Tile;
    System::Action* Complete;
    TextFadeEffect* Effect;
};
}  // namespace Game::Puzzle
