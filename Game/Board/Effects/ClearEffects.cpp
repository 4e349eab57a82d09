/*
 * Runs three clear effects that share one ending: callback, Done, then the base Finish. Awake
 * finds the particles, Play starts the visuals and sound, and TileEffectWait carries the piece and
 * callback through a coroutine to the effect's EndPlay. ParticleTileEffect can end from a static
 * animator event instead, which it joins in Play and leaves in Finish. The two particle effects
 * stay alive after Done while Update polls their particles; the overlay destroys its object in
 * EndPlay.
 */
#include "Game/Board/Effects/ClearEffects.h"

#include <algorithm>

#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/BoardSounds.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/ParticleSystem.h"
#include "ScriptInterface/ScriptingAPI/Renderer.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Board
{
using TavixEngine::ParticleSystem;
using TavixEngine::Renderer;

namespace
{
// Once done, the effect goes as soon as its particles are over.
void DestroyWhenOver(TileEffect* effect, bool done, ParticleSystem* particles)
{
    // Missing or destroyed particles count as over, so an effect without any goes on the first
    // Update after Done. Until Done is set, particles that end early don't remove the effect,
    // which would lose the pending callback.
    if (done && (!Live(particles) || !particles->IsAlive()))
        TavixEngine::Object::Destroy(effect->get_gameObject());
}

void Call(TileEffectHandler* callback, TileEffect* effect, DefaultTile* tile)
{
    if (callback != nullptr)
        callback->Invoke(effect, tile);
}
}  // namespace

void TileEffectWait::ctor(TileEffect* effect_, DefaultTile* tile_, TileEffectHandler* callback_,
                          TileEffectStep* step_)
{
    effect = effect_;
    tile = tile_;
    callback = callback_;
    step = step_;
}

void TileEffectWait::Start(TileEffect* effect, DefaultTile* tile, TileEffectHandler* callback,
                           TileEffectStep* step)
{
    effect->StartCoroutine(New<TileEffectWait>(effect, tile, callback, step));
}

ManagedRoutine TileEffectWait::Steps()
{
    // Duration is read as the wait begins, so changing it later doesn't move the end of a running
    // effect.
    co_yield New<TavixEngine::WaitForSeconds>(effect->Duration);
    current = nullptr;
    step->Invoke(tile, callback);
}

void OverlayTileEffect::Awake()
{
    auto* particles = GetComponentInChildren<ParticleSystem>();
    TargetTile = GetComponentInParent<DefaultTile>();
    if (!Live(particles) || !Live(TargetTile))
        return;
    auto* particleRenderer = particles->GetComponent<Renderer>();
    auto* tileRenderer = TargetTile->GetComponentInChildren<Renderer>();
    if (Live(particleRenderer))
        particleRenderer->set_sortingLayerName(System::String::New(kOverlaySortingLayer));
    // With a piece at order 5, 5 is saved, the particles get 6 and the piece 7, and EndPlay writes
    // 5 back. The save must come before the piece is raised, or the raised order would be
    // restored.
    if (Live(tileRenderer))
        SavedSortingOrder = tileRenderer->get_sortingOrder();
    if (Live(particleRenderer))
        particleRenderer->set_sortingOrder(SavedSortingOrder + 1);
    if (Live(tileRenderer) && Live(particleRenderer))
        tileRenderer->set_sortingOrder(particleRenderer->get_sortingOrder() + 1);
}

void OverlayTileEffect::Play(DefaultTile* tile, TileEffectHandler* callback)
{
    // Deref throws before the sound or the wait starts, so a call without a piece never reaches
    // the callback.
    auto* sprite = Deref(tile)->GetComponentInChildren<TavixEngine::SpriteRenderer>();
    if (Live(sprite))
        sprite->set_enabled(false);
    if (Live(Sound))
        BoardSounds::Play(Sound);
    TileEffectWait::Start(this, tile, callback,
                          TileEffectStep::Bind<&OverlayTileEffect::EndPlay>(this));
}

void OverlayTileEffect::EndPlay(DefaultTile* tile, TileEffectHandler* callback)
{
    Call(callback, this, tile);
    Done = true;
    Finish(tile);
    // This is the piece Awake raised, not the argument; the callback above may have destroyed it,
    // hence the check.
    if (Live(TargetTile))
    {
        auto* tileRenderer = TargetTile->GetComponentInChildren<Renderer>();
        if (Live(tileRenderer))
            tileRenderer->set_sortingOrder(SavedSortingOrder);
    }
    TavixEngine::Object::Destroy(get_gameObject());
}

void ParticleTileEffect::ctor()
{
    TileEffect::ctor();
    HideTileVisual = true;
    HideOnStateExit = true;
    NotifyRelease = true;
    SoundVoices = 1;
}

void ParticleTileEffect::Awake()
{
    if (!Live(Particles))
        Particles = GetComponentInChildren<ParticleSystem>();
    if (!Live(Sound))
        return;
    // A negative count is stored back as 0, so -2 registers no voices.
    SoundVoices = std::max(SoundVoices, 0);
    BoardSounds::Register(Sound, SoundVoices);
}

void ParticleTileEffect::Play(DefaultTile* tile, TileEffectHandler* callback)
{
    // Tile is still null here, so Finish skips the event and the cell, and the callback receives a
    // null piece.
    if (!Live(tile))
    {
        if (callback != nullptr)
        {
            Finish(callback);
            TavixEngine::Object::Destroy(get_gameObject());
        }
        return;
    }
    Tile = tile;
    Callback = callback;
    // The handler reads Tile and Callback, so both are set before subscribing. The event is static
    // and keeps this effect listening until Finish removes it.
    DefaultTile::add_AnimatorStateExited(
        TileAnimatorStateHandler::Bind<&ParticleTileEffect::OnTileStateExit>(this));
    if (DetachTile)
        tile->Detach(true, true);
    if (AdoptTileParticles)
    {
        // The cast gives null when ExtraRef is no particle system. That also replaces the system
        // Awake found, so no particles play and Update needn't wait for any.
        Particles = dynamic_cast<ParticleSystem*>(tile->ExtraRef);
        if (Live(Particles))
        {
            TavixEngine::Transform* own = Particles->get_transform();
            own->set_localScale(tile->get_transform()->get_localScale());
            own->SetParent(get_transform());
            own->set_position(tile->get_transform()->get_position());
            Particles->get_gameObject()->SetActive(true);
            Particles->Play();
        }
    }
    else if (Live(Particles))
    {
        Particles->get_gameObject()->SetActive(true);
        Particles->Play();
    }
    if (Live(Sound))
        BoardSounds::Play(Sound);
    tile->ClearEffect = nullptr;
    if (HideTileVisual)
        tile->HideVisual();
    // The timer and the state exit are alternatives: starting the timer in both cases could run
    // Finish, and so the callback, twice.
    if (!FinishOnStateExit)
        TileEffectWait::Start(this, tile, callback,
                              TileEffectStep::Bind<&ParticleTileEffect::EndPlay>(this));
}

void ParticleTileEffect::OnTileStateExit(DefaultTile* tile, TavixEngine::Animator*,
                                         TavixEngine::AnimatorStateInfo, int32_t)
{
    // The event is every piece's: only the played one's animator counts.
    if (tile != Tile || !Live(Tile))
        return;
    if (HideOnStateExit)
        Tile->HideVisual();
    if (FinishOnStateExit)
        Finish(Callback);
}

void ParticleTileEffect::Finish(TileEffectHandler* callback)
{
    // Tests for null rather than Live because a piece destroyed during the wait must still have
    // its handler removed. Only releasing the cell needs a live piece. The release comes before
    // the callback, so the callback runs with the cell already let go.
    if (Tile != nullptr)
    {
        DefaultTile::remove_AnimatorStateExited(
            TileAnimatorStateHandler::Bind<&ParticleTileEffect::OnTileStateExit>(this));
        if (DetachTile && Live(Tile))
            Tile->ReleaseHeldCell(NotifyRelease);
    }
    Call(callback, this, Tile);
    Done = true;
    // Tile is a DefaultTile pointer, so this picks the inherited overload and doesn't recurse.
    Finish(Tile);
}

void ParticleTileEffect::Update()
{
    DestroyWhenOver(this, Done, Particles);
}

void SimpleParticleEffect::Awake()
{
    // Overwrites any Particles already assigned, unlike ParticleTileEffect, which searches only
    // when none is live.
    Particles = GetComponentInChildren<ParticleSystem>();
}

void SimpleParticleEffect::Play(DefaultTile* tile, TileEffectHandler* callback)
{
    if (Live(Particles))
        Particles->Play();
    // Started even without particles, so the callback still comes after Duration.
    TileEffectWait::Start(this, tile, callback,
                          TileEffectStep::Bind<&SimpleParticleEffect::EndPlay>(this));
}

void SimpleParticleEffect::EndPlay(DefaultTile* tile, TileEffectHandler* callback)
{
    Call(callback, this, tile);
    // Lets Update destroy the object; the particles may outlast Duration, so it isn't destroyed
    // here.
    Done = true;
    Finish(tile);
}

void SimpleParticleEffect::Update()
{
    DestroyWhenOver(this, Done, Particles);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileEffectStep, "Game.Board", "Game.Puzzle",
                                 "TileEffectStep", TILE_EFFECT_STEP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::OverlayTileEffect, "Game.Board", "Game.Puzzle",
                                 "OverlayTileEffect", OVERLAY_TILE_EFFECT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ParticleTileEffect, "Game.Board", "Game.Puzzle",
                                 "ParticleTileEffect", PARTICLE_TILE_EFFECT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SimpleParticleEffect, "Game.Board", "Game.Puzzle",
                                 "SimpleParticleEffect", SIMPLE_PARTICLE_EFFECT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileEffectWait, "Game.Board", "Game.Puzzle",
                                 "TileEffectWait", TILE_EFFECT_WAIT_MEMBERS);
