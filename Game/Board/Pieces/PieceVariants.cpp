/*
 * Adds exit-cell collection, idle animation and clear sounds to the plain piece by overriding its
 * hooks. For the collectible, the arrival query doubles as the trigger: at rest in an exit cell it
 * runs the lock change, and that collects the piece if it is locked. The animated collectible
 * extends the same chain and handles a piece that is unlocked in an exit cell. Both animated
 * pieces draw new idle values when enabled and play the sound held by their clear effect, not a
 * clip of their own.
 */
#include "Game/Board/Pieces/PieceVariants.h"

#include "Game/Board/Controller/SceneControllerBase.h"
#include "Game/Board/Effects/TileEffect.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Shared/AnimatorNames.h"
#include "Game/Board/Shared/BoardSounds.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/Random.h"

namespace Game::Board
{
using TavixEngine::Random;

namespace
{
constexpr float kLeanDegrees = 5.0f;

bool InExitCell(DefaultTile* tile)
{
    BoardCell* cell = tile->get_Cell();
    return Live(cell) && cell->IsExit;
}

// The clear effect's sound, or null.
TavixEngine::AudioClip* EffectSound(DefaultTile* tile)
{
    TileEffect* effect = tile->ClearEffect;
    return Live(effect) && Live(effect->Sound) ? effect->Sound : nullptr;
}

// BoardSounds::Register is given an array of clips, so a single clip is wrapped in one. A null
// clip still gives an array of length 1.
System::ArrayOf<TavixEngine::AudioClip*>* OneClip(TavixEngine::AudioClip* clip)
{
    auto* clips = System::ArrayOf<TavixEngine::AudioClip*>::New(1);
    clips->Data()[0] = clip;
    return clips;
}

void SetTrigger(TavixEngine::Animator* animator, const char* name)
{
    if (Live(animator))
        animator->SetTrigger(System::String::New(name));
}
}  // namespace

// Not a plain getter: asking may collect the piece. In an exit cell the answer is false even when
// the piece is unlocked and nothing gets collected.
bool CollectibleTile::get_HasArrived()
{
    if (!DefaultTile::get_HasArrived())
        return false;
    if (!InExitCell(this))
        return true;
    OnLockChanged();
    return false;
}

void CollectibleTile::OnLockChanged()
{
    DefaultTile::OnLockChanged();
    // Asks the base's get_HasArrived by name. The override would call this method again from an
    // exit cell, and the two would recurse without end.
    if (Locked && InExitCell(this) && DefaultTile::get_HasArrived())
    {
        // Exited is set before Collect runs, so a lock change during Collect finds it true and
        // AnimatedCollectibleTile skips its own exit report.
        Clearable = true;
        Exited = true;
        // Collecting takes the piece off its cell without a cell event; the
        // exit reports it as a piece cleared there, so that the goals that
        // count collectibles brought out see it.
        get_Cell()->OnTileRemoved(this);
        Collect(true);
    }
}

void AnimatedCollectibleTile::OnEnable()
{
    DefaultTile::OnEnable();
    TileAnimator = GetComponentInChildren<TavixEngine::Animator>();
    RandomizeIdle();
}

void AnimatedCollectibleTile::RandomizeIdle()
{
    DrawIdleValues(TileAnimator, IdleAMin, IdleAMax, IdleBMin, IdleBMax);
}

void AnimatedCollectibleTile::OnLockChanged()
{
    CollectibleTile::OnLockChanged();
    // A collected piece has left its cell, though Collect unlocks it on the way.
    if (Locked || Exited || !InExitCell(this))
        return;
    SceneControllerBase* controller = SceneControllerBase::get_Instance();
    // Without a live controller the report is skipped, but the clear effect below still plays.
    if (Live(controller))
        controller->OnPieceExited(this);
    if (Live(ClearEffect))
        PlayClearEffect(true, 0.0f);
}

void AnimatedCollectibleTile::RegisterSounds()
{
    DefaultTile::RegisterSounds();
    // The effect's sound is the key that PlayExitSound later hands to Play; ClearSound is the clip
    // registered under it.
    if (TavixEngine::AudioClip* sound = EffectSound(this))
        BoardSounds::Register(sound, OneClip(ClearSound), 0);
}

void AnimatedCollectibleTile::PlayClearEffect(bool useEffect, float delay)
{
    PlayExitSound();
    DefaultTile::PlayClearEffect(useEffect, delay);
}

void AnimatedCollectibleTile::PlayExitSound()
{
    if (TavixEngine::AudioClip* sound = EffectSound(this))
        BoardSounds::Play(sound);
}

void AnimatedCollectibleTile::OnTapIgnored()
{
    SetTrigger(TileAnimator, kTapTrigger);
    DefaultTile::OnTapIgnored();
}

void IdleAnimatedTile::Awake()
{
    DefaultTile::Awake();
    TileAnimator = GetComponentInChildren<TavixEngine::Animator>();
}

void IdleAnimatedTile::OnEnable()
{
    DefaultTile::OnEnable();
    RandomizeIdle();
}

void IdleAnimatedTile::RandomizeIdle()
{
    // The lean goes on the first child, so the piece's own transform keeps its rotation. A piece
    // without children is not turned.
    TavixEngine::Transform* own = get_transform();
    if (get_Kind() != TileKind::None && own->get_childCount() > 0)
        own->GetChild(0)->Rotate({0.0f, 0.0f, Random::Range(-kLeanDegrees, kLeanDegrees)});
    if (!Live(TileAnimator))
        return;
    // The ranges are fixed here, where the animated collectible takes them from its fields.
    TileAnimator->SetFloat(System::String::New(kIdleB), Random::Range(0.1f, 0.9f));
    TileAnimator->SetFloat(System::String::New(kIdleA), Random::Range(0.9f, 1.1f));
    TileAnimator->SetBool(System::String::New(kIdleFlag), false);
    if (get_Kind() == TileKind::None)
        SetTrigger(TileAnimator, kKindlessTrigger);
}

void IdleAnimatedTile::PlayClearEffect(bool useEffect, float delay)
{
    PlayClearReaction();
    DefaultTile::PlayClearEffect(useEffect, delay);
}

void IdleAnimatedTile::PlayClearReaction()
{
    // Looks the animator up again instead of using TileAnimator; SetTrigger skips one that is not
    // live.
    SetTrigger(GetComponentInChildren<TavixEngine::Animator>(), kClearTrigger);
    if (TavixEngine::AudioClip* sound = EffectSound(this))
        BoardSounds::Play(sound);
}

// Replaces the base's registration, which is not called, so a sound added there does not reach
// this piece.
void IdleAnimatedTile::RegisterSounds()
{
    if (Live(ClearSound))
        BoardSounds::Register(ClearSound, OneClip(ClearSound), 1);
    if (Live(TouchSound))
        BoardSounds::Register(TouchSound, OneClip(TouchSound), 2);
}
}  // namespace Game::Board

// Fields such as Exited are declared through the member list alone, so a new field belongs in that
// list, not in the class body.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::CollectibleTile, "Game.Board", "Game.Puzzle",
                                 "CollectibleTile", COLLECTIBLE_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::AnimatedCollectibleTile, "Game.Board", "Game.Puzzle",
                                 "AnimatedCollectibleTile", ANIMATED_COLLECTIBLE_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::IdleAnimatedTile, "Game.Board", "Game.Puzzle",
                                 "IdleAnimatedTile", IDLE_ANIMATED_TILE_MEMBERS);
