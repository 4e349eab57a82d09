/*
 * Starts a tween of the text's colour and hands its completion to a small object made for that
 * play. Since the callback, tile and finished flag live in that object and not in the effect,
 * overlapping plays do not overwrite each other's state.
 */
#include "Game/Board/Effects/TextFadeEffect.h"

#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/NullCheck.h"
#include "GameKits/Tweening/Tweening.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/TextMesh.h"

namespace Game::Board
{
namespace
{
constexpr const char* kColourProperty = "color";
}  // namespace

void TextFadeEffect::Play(DefaultTile* tile, TileEffectHandler* onDone)
{
    using namespace Tavix::Tweening;
    auto* play = New<TextFadePlay>();
    play->OnDone = onDone;
    play->Tile = tile;
    play->Effect = this;
    // A null at any of these steps throws before a tween exists, so nothing is left half started.
    auto* text = Deref(Deref(Deref(tile)->get_gameObject())->GetComponent<TavixEngine::TextMesh>());
    TavixEngine::Color colour = text->get_color();
    // Only alpha changes: from (1, 0.5, 0, 1) the target is (1, 0.5, 0, 0).
    colour.a = 0.0f;
    auto* settings = New<TweenSettings>()->Prop(
        System::String::New(kColourProperty),
        ScriptRuntimeBox(TavixEngine::Color::GetScriptingClassStatic(), &colour));
    Tween* tween = TweenKit::To(text, Duration, settings);
    play->Done = false;
    play->Complete = System::Action::Bind<&TextFadePlay::Run>(play);
    if (tween != nullptr)
        tween->ApplyCallback(CallbackType::OnComplete, play->Complete);
}

void TextFadePlay::Run()
{
    if (Done)
        return;
    // Set before the handlers run, so a completion raised again from inside one of them returns at
    // once.
    Done = true;
    if (OnDone != nullptr)
        OnDone->Invoke(Effect, Tile);
    Effect->Finish(Tile);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TextFadeEffect, "Game.Board", "Game.Puzzle",
                                 "TextFadeEffect", TEXT_FADE_EFFECT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TextFadePlay, "Game.Board", "Game.Puzzle",
                                 "TextFadePlay", TEXT_FADE_PLAY_MEMBERS);
