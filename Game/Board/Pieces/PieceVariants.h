#pragma once
// The collectible piece, which is collected once it comes to rest in an exit
// cell, and two pieces with a character: an animated collectible and an idle
// piece whose animators idle out of step with their neighbours.

#include "Game/Board/Pieces/DefaultTile.h"

namespace TavixEngine
{
class Animator;
}

namespace Game::Board
{
#define COLLECTIBLE_TILE_MEMBERS(X)                                                                \
    /* Collected in an exit cell. */                                                               \
    X(Field, bool, Exited, kScriptingFieldPrivate)                                                 \
    X(Methods, get_HasArrived, OnLockChanged, get_Exited)

class CollectibleTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(CollectibleTile, DefaultTile)

    // False while the move goes on; outside an exit cell the base's answer;
    // in an exit cell the lock change is run again and the piece does not arrive.
    bool get_HasArrived() override;
    // The base; then a piece locked at rest in an exit cell is reported as
    // cleared from it (the cell's tile event) and collected.
    void OnLockChanged() override;

    bool get_Exited() { return Exited; }

    TAVIX_MANAGED_MEMBERS(COLLECTIBLE_TILE_MEMBERS)
};

#define ANIMATED_COLLECTIBLE_TILE_MEMBERS(X)                                                       \
    X(Field, float, IdleAMin, kScriptingFieldPublic)                                               \
    X(Field, float, IdleAMax, kScriptingFieldPublic)                                               \
    X(Field, float, IdleBMin, kScriptingFieldPublic)                                               \
    X(Field, float, IdleBMax, kScriptingFieldPublic)                                               \
    X(Field, TavixEngine::Animator*, TileAnimator, kScriptingFieldPrivate)                         \
    X(Constructor)                                                                                 \
    X(Methods, OnEnable, OnLockChanged, RegisterSounds, PlayClearEffect, OnTapIgnored,             \
      RandomizeIdle, PlayExitSound)

class AnimatedCollectibleTile : public CollectibleTile
{
    TAVIX_MANAGED_CLASS(AnimatedCollectibleTile, CollectibleTile)

    void ctor()
    {
        CollectibleTile::ctor();
        IdleAMin = 0.3f;
        IdleAMax = 1.0f;
        IdleBMin = 0.3f;
        IdleBMax = 0.3f;
    }

    // Takes its animator and draws its idle values.
    void OnEnable() override;
    // The collectible's; then, unlocked in an exit cell and not collected, the
    // scene's controller is told and the clear effect plays.
    void OnLockChanged() override;
    // The base's, and the clear effect's sound drawing the piece's clear sound.
    void RegisterSounds() override;
    void PlayClearEffect(bool useEffect, float delay) override;
    // The tap trigger, then the base.
    void OnTapIgnored() override;

    virtual void RandomizeIdle();
    // The clear effect's sound, when there is one.
    virtual void PlayExitSound();

    TAVIX_MANAGED_MEMBERS(ANIMATED_COLLECTIBLE_TILE_MEMBERS)
};

#define IDLE_ANIMATED_TILE_MEMBERS(X)                                                              \
    X(Field, TavixEngine::Animator*, TileAnimator, kScriptingFieldPrivate)                         \
    X(Methods, Awake, OnEnable, PlayClearEffect, RegisterSounds, PlayClearReaction)                \
    X(Method, RandomizeIdle, kScriptingMethodPrivate)

// A plain piece that idles on its animator and leans a little.
class IdleAnimatedTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(IdleAnimatedTile, DefaultTile)

    void Awake() override;
    void OnEnable() override;
    void PlayClearEffect(bool useEffect, float delay) override;
    // Its clear sound (1 voice) and its touch sound (2); never the third.
    void RegisterSounds() override;

    // The clear trigger and the clear effect's sound.
    virtual void PlayClearReaction();
    // A piece with a kind leans by up to 5 degrees; the animator gets its idle
    // values, and a piece of kind 0 the kindless trigger.
    void RandomizeIdle();

    TAVIX_MANAGED_MEMBERS(IDLE_ANIMATED_TILE_MEMBERS)
};
}  // namespace Game::Board
