#include "Game/Board/Effects/TileEffect.h"

#include "Game/Board/Pieces/DefaultTile.h"
#include "Platform/ClassLibrary/SystemException.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/AudioClip.h"
#include "Runtime/ScriptingAPI/Transform.h"

namespace Game::Puzzle
{
void TileEffect::ctor()
{
    Duration = 0.3f;
    DestroyWhenDone = true;
    KeepSource = true;
}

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
    if (effect->DestroyWhenDone)
        TavixEngine::Object::Destroy(effect->get_gameObject());
}

void DelayedEffectRun::Reset()
{
    System::ThrowNotSupportedException();
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::TileEffectHandler, "Game.Board", "Game.Puzzle",
                             "TileEffectHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::TileEffectHandler::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::TileEffect, "Game.Board", "Game.Puzzle", "TileEffect")
{
    using E = Game::Puzzle::TileEffect;
    b.Flags(kScriptingTypeAbstract);
    b.Field("Sound", &E::Sound);
    b.Field("Duration", &E::Duration);
    b.Field("UseAsTemplate", &E::UseAsTemplate);
    b.Field("DestroyWhenDone", &E::DestroyWhenDone);
    b.Field("Tile", &E::Tile);
    b.Field("Started", &E::Started, kScriptingFieldPrivate);
    b.Field("Finished", &E::Finished, kScriptingFieldPrivate);
    b.Field("KeepSource", &E::KeepSource);
    b.Method(".ctor", &E::ctor);
    b.Method("Play", &E::Play);
    b.Method("NotifyStarted", &E::NotifyStarted);
    b.Method("Finish", &E::Finish);
    b.Method("add_Started", &E::add_Started);
    b.Method("remove_Started", &E::remove_Started);
    b.Method("add_Finished", &E::add_Finished);
    b.Method("remove_Finished", &E::remove_Finished);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::DelayedEffect, "Game.Board", "Game.Puzzle",
                             "DelayedEffect")
{
    using E = Game::Puzzle::DelayedEffect;
    b.Method("Play", &E::Play);
    b.Method("Run", &E::Run);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::DelayedEffectRun, "Game.Board", "Game.Puzzle",
                             "DelayedEffectRun")
{
    using R = Game::Puzzle::DelayedEffectRun;
    b.Interface<System::Collections::IEnumerator>();
    b.Interface<System::IDisposable>();
    b.Field("state", &R::state, kScriptingFieldPrivate);
    b.Field("current", &R::current, kScriptingFieldPrivate);
    b.Field("OnDone", &R::OnDone, kScriptingFieldPrivate);
    b.Field("Tile", &R::Tile, kScriptingFieldPrivate);
    b.Field("effect", &R::effect, kScriptingFieldPrivate);
    b.NativeMember("routine", &R::routine);
    b.Method(".ctor", &R::ctor);
    b.Method("MoveNext", &R::MoveNext);
    b.Method("get_Current", &R::get_Current);
    b.Method("Reset", &R::Reset);
    b.Method("Dispose", &R::Dispose);
}
