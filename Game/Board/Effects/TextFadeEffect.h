#pragma once
// TextFadeEffect fades the text mesh of the tile it plays on to transparent
// over its duration, then calls back and finishes once; its object stays.

#include "Game/Board/Effects/TileEffect.h"

namespace Game::Board
{
#define TEXT_FADE_EFFECT_MEMBERS(X) X(Method, Play)

class TextFadeEffect : public TileEffect
{
    TAVIX_MANAGED_CLASS(TextFadeEffect, TileEffect)

    // A tile without a text mesh raises System.NullReferenceException and
    // plays nothing; a fade the tweening kit does not start never completes.
    void Play(DefaultTile* tile, TileEffectHandler* onDone) override;

    TAVIX_MANAGED_MEMBERS(TEXT_FADE_EFFECT_MEMBERS)
};

#define TEXT_FADE_PLAY_MEMBERS(X)                                                                  \
    X(Field, bool, Done, kScriptingFieldPublic)                                                    \
    X(Field, TileEffectHandler*, OnDone, kScriptingFieldPublic)                                    \
    X(Field, DefaultTile*, Tile, kScriptingFieldPublic)                                            \
    X(Field, System::Action*, Complete, kScriptingFieldPublic)                                     \
    X(Field, TextFadeEffect*, Effect, kScriptingFieldPublic)                                       \
    X(Method, Run)

// One play of a text fade: its completion step runs at most once.
class TextFadePlay : public System::Object
{
    TAVIX_MANAGED_CLASS(TextFadePlay, System::Object)

    void Run();

    TAVIX_MANAGED_MEMBERS(TEXT_FADE_PLAY_MEMBERS)
};
}  // namespace Game::Board
