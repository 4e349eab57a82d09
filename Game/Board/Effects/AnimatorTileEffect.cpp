/*
 * Fires an animator trigger and leaves the rest to timers that call methods by name. Play stores
 * the piece and callback in fields because the timed calls carry no arguments, and Complete and
 * HideTileRenderer read them back later.
 */
#include "Game/Board/Effects/AnimatorTileEffect.h"

#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/AnimatorNames.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Renderer.h"

namespace Game::Board
{
namespace
{
// Invoke looks methods up by these strings, so renaming Complete or HideTileRenderer means
// changing them too.
constexpr const char* kCompleteMethod = "Complete";
constexpr const char* kHideMethod = "HideTileRenderer";
constexpr float kCompleteDelay = 0.2f;
}  // namespace

void AnimatorTileEffect::Play(DefaultTile* tile, TileEffectHandler* onDone)
{
    if (!SkipAnimator)
    {
        auto* animator = Deref(GetComponent<TavixEngine::Animator>());
        System::String* trigger = System::String::New(kEffectTrigger);
        // Clears a trigger still pending from an earlier play, so that one Play leaves just one
        // request.
        animator->ResetTrigger(trigger);
        animator->SetTrigger(trigger);
    }
    Tile = tile;
    OnDone = onDone;
    Invoke(System::String::New(kCompleteMethod), kCompleteDelay);
    if (SkipAnimator)
        Invoke(System::String::New(kHideMethod), Duration);
}

void AnimatorTileEffect::Complete()
{
    if (OnDone != nullptr)
        OnDone->Invoke(this, Tile);
    Finish(Tile);
}

void AnimatorTileEffect::HideTileRenderer()
{
    auto* renderer = Deref(Tile)->GetComponentInChildren<TavixEngine::Renderer>();
    if (Live(renderer))
        renderer->set_enabled(false);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::AnimatorTileEffect, "Game.Board", "Game.Puzzle",
                                 "AnimatorTileEffect", ANIMATOR_TILE_EFFECT_MEMBERS);
