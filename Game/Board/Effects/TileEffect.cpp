/*
 * Holds what tile effects share, namely their defaults, their placing and their started and
 * finished events, together with an effect that simply waits. Playing the waiting effect starts a
 * coroutine over a run object, which calls back, raises the finished event and may then destroy
 * the effect's object.
 */
#include "Game/Board/Effects/TileEffect.h"

#include "Game/Board/Pieces/DefaultTile.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Board
{
void TileEffect::ctor()
{
    Duration = 0.3f;
    DestroyWhenDone = true;
    KeepSource = true;
}

// Callers must go on with the returned effect: for a template it is the component on a new copy of
// the prefab, and the effect passed in is left untouched. copyParent matters only for a copy,
// detachOwn only for the effect's own object. Both paths set the position after the parent, so the
// world position ends at the given point whatever the parent.
TileEffect* PlaceEffect(TileEffect* effect, TavixEngine::GameObject* prefab,
                        TavixEngine::Vector3 at, TavixEngine::Transform* copyParent, bool detachOwn)
{
    if (effect->UseAsTemplate)
    {
        TavixEngine::GameObject* copy = TavixEngine::Object::Instantiate(prefab);
        if (copyParent != nullptr)
            copy->get_transform()->SetParent(copyParent);
        copy->get_transform()->set_position(at);
        return copy->GetComponent<TileEffect>();
    }
    TavixEngine::Transform* own = effect->get_transform();
    if (detachOwn)
        own->SetParent(nullptr);
    own->set_position(at);
    effect->get_gameObject()->SetActive(true);
    return effect;
}

void TileEffect::NotifyStarted(DefaultTile* tile)
{
    if (Started != nullptr)
        Started->Invoke(this, tile);
}

void TileEffect::Finish(DefaultTile* tile)
{
    if (Finished != nullptr)
        Finished->Invoke(this, tile);
}

void TileEffect::add_Started(TileEffectHandler* handler)
{
    // Combine returns the joined delegate instead of changing the old one, so the result has to be
    // stored. Removing the last handler leaves null, which the raising methods check for.
    Started = TileEffectHandler::Combine(Started, handler);
}

void TileEffect::remove_Started(TileEffectHandler* handler)
{
    Started = TileEffectHandler::Remove(Started, handler);
}

void TileEffect::add_Finished(TileEffectHandler* handler)
{
    Finished = TileEffectHandler::Combine(Finished, handler);
}

void TileEffect::remove_Finished(TileEffectHandler* handler)
{
    Finished = TileEffectHandler::Remove(Finished, handler);
}

void DelayedEffect::Play(DefaultTile* tile, TileEffectHandler* onDone)
{
    StartCoroutine(Run(tile, onDone));
}

// Only creates the run; nothing happens until something advances it, as StartCoroutine does in
// Play.
System::Collections::IEnumerator* DelayedEffect::Run(DefaultTile* tile, TileEffectHandler* onDone)
{
    return New<DelayedEffectRun>(this, tile, onDone);
}

void DelayedEffectRun::ctor(DelayedEffect* effect_, DefaultTile* tile_, TileEffectHandler* onDone_)
{
    effect = effect_;
    Tile = tile_;
    OnDone = onDone_;
}

ManagedRoutine DelayedEffectRun::Steps()
{
    co_yield New<TavixEngine::WaitForSeconds>(effect->Duration);
    if (OnDone != nullptr)
        OnDone->Invoke(effect, Tile);
    effect->Finish(Tile);
    // Read after both handlers have run, so a handler can still change it. Destroying comes last
    // so that the handlers receive a live effect.
    if (effect->DestroyWhenDone)
        TavixEngine::Object::Destroy(effect->get_gameObject());
}

// A run goes forward once; playing again takes a new run.
void DelayedEffectRun::Reset()
{
    System::ThrowNotSupportedException();
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileEffectHandler, "Game.Board", "Game.Puzzle",
                                 "TileEffectHandler", TILE_EFFECT_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileEffect, "Game.Board", "Game.Puzzle", "TileEffect",
                                 TILE_EFFECT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::DelayedEffect, "Game.Board", "Game.Puzzle",
                                 "DelayedEffect", DELAYED_EFFECT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::DelayedEffectRun, "Game.Board", "Game.Puzzle",
                                 "DelayedEffectRun", DELAYED_EFFECT_RUN_MEMBERS);
