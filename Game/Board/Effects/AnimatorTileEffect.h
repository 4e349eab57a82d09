#pragma once
// AnimatorTileEffect plays by firing its animator's trigger and finishes on
// timers: Complete 0.2 s after Play; with SkipAnimator the animator is left
// alone and HideTileRenderer also runs after Duration.

#include "Game/Board/Effects/TileEffect.h"

namespace Game::Board
{
#define ANIMATOR_TILE_EFFECT_MEMBERS(X)                                                            \
    X(Field, bool, SkipAnimator, kScriptingFieldPublic)                                            \
    X(Field, TileEffectHandler*, OnDone, kScriptingFieldPublic)                                    \
    X(Methods, Play, Complete, HideTileRenderer)

class AnimatorTileEffect : public TileEffect
{
    TAVIX_MANAGED_CLASS(AnimatorTileEffect, TileEffect)

    void Play(DefaultTile* tile, TileEffectHandler* onDone) override;
    // Calls OnDone (when set) with the effect and Tile, then finishes.
    void Complete();
    // Disables the first renderer among Tile's children, if any.
    void HideTileRenderer();

    TAVIX_MANAGED_MEMBERS(ANIMATOR_TILE_EFFECT_MEMBERS)
};
}  // namespace Game::Board
