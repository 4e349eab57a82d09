#pragma once
// TileEffect: the base of the short visual effects that play on behalf of a
// tile and report when they are over, and DelayedEffect, which only waits its
// duration. The spawner parks a copy of a tile's effect beside its template
// when the effect serves as a template.

#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class AudioClip;
}

namespace Game::Board
{
class DefaultTile;
class TileEffect;

#define TILE_EFFECT_HANDLER_MEMBERS(X)                                                             \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// An effect's report about the tile it plays on; also the completion callback of Play.
class TileEffectHandler final
    : public System::TypedDelegate<TileEffectHandler, void(TileEffect*, DefaultTile*)>
{
    TAVIX_MANAGED_CLASS(TileEffectHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(TILE_EFFECT_HANDLER_MEMBERS)
};

#define TILE_EFFECT_MEMBERS(X)                                                                     \
    X(Flags, kScriptingTypeAbstract)                                                               \
    /* Played by the effects that make a sound. */                                                 \
    X(Field, TavixEngine::AudioClip*, Sound, kScriptingFieldPublic)                                \
    X(Field, float, Duration, kScriptingFieldPublic)                                               \
    /* The effect object is copied for each tile made from a template. */                          \
    X(Field, bool, UseAsTemplate, kScriptingFieldPublic)                                           \
    /* Effects that honour it destroy their game object when they have finished. */                \
    X(Field, bool, DestroyWhenDone, kScriptingFieldPublic)                                         \
    /* The piece being played on, for the effects that keep it. */                                 \
    X(Field, DefaultTile*, Tile, kScriptingFieldPublic)                                            \
    X(Field, TileEffectHandler*, Started, kScriptingFieldPrivate)                                  \
    X(Field, TileEffectHandler*, Finished, kScriptingFieldPrivate)                                 \
    /* Cleared: the sweep piece that played the effect on another piece is */                      \
    /* cleared itself when the effect is done. */                                                  \
    X(Field, bool, KeepSource, kScriptingFieldPublic)                                              \
    X(Constructor)                                                                                 \
    X(Methods, Play, NotifyStarted, Finish)                                                        \
    X(Events, Started, Finished)

class TileEffect : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TileEffect, TavixEngine::MonoBehaviour)

    void ctor();

    // Virtual operations, in their slot order. The base plays nothing.
    virtual void Play(DefaultTile*, TileEffectHandler*) {}
    // Raises Started.
    virtual void NotifyStarted(DefaultTile* tile);
    // Raises Finished; every effect calls it once, after its completion callback.
    virtual void Finish(DefaultTile* tile);

    void add_Started(TileEffectHandler* handler);
    void remove_Started(TileEffectHandler* handler);
    void add_Finished(TileEffectHandler* handler);
    void remove_Finished(TileEffectHandler* handler);

    TAVIX_MANAGED_MEMBERS(TILE_EFFECT_MEMBERS)
};

// The effect object that plays a clear: with UseAsTemplate a copy of the
// prefab (parented under copyParent when given), else the effect's own object
// (taken off its parent with detachOwn) switched on; either is put at the
// position. Null for a copy without a TileEffect.
TileEffect* PlaceEffect(TileEffect* effect, TavixEngine::GameObject* prefab,
                        TavixEngine::Vector3 at, TavixEngine::Transform* copyParent,
                        bool detachOwn);

#define DELAYED_EFFECT_MEMBERS(X) X(Methods, Play, Run)

// Waits its duration, then calls back, finishes and, when asked, destroys its
// game object.
class DelayedEffect : public TileEffect
{
    TAVIX_MANAGED_CLASS(DelayedEffect, TileEffect)

    // Starts Run as a coroutine of the effect.
    void Play(DefaultTile* tile, TileEffectHandler* onDone) override;
    System::Collections::IEnumerator* Run(DefaultTile* tile, TileEffectHandler* onDone);

    TAVIX_MANAGED_MEMBERS(DELAYED_EFFECT_MEMBERS)
};

#define DELAYED_EFFECT_RUN_MEMBERS(X)                                                              \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Interface, System::IDisposable)                                                              \
    X(Field, int32_t, state,                                                                       \
      kScriptingFieldPrivate) /* 0 before the wait, 1 waiting, -1 finished */                      \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Field, TileEffectHandler*, OnDone, kScriptingFieldPrivate)                                   \
    X(Field, DefaultTile*, Tile, kScriptingFieldPrivate)                                           \
    X(Field, DelayedEffect*, effect, kScriptingFieldPrivate)                                       \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset, Dispose)

// The steps of DelayedEffect::Run.
class DelayedEffectRun : public System::Object,
                         public System::Collections::IEnumerator,
                         public System::IDisposable
{
    TAVIX_MANAGED_CLASS(DelayedEffectRun, System::Object)

    void ctor(DelayedEffect* effect_, DefaultTile* tile_, TileEffectHandler* onDone_);
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    // Raises System.NotSupportedException.
    void Reset() override;
    ManagedRoutine Steps();
    void Dispose() override { state = -1; }

    TAVIX_MANAGED_MEMBERS(DELAYED_EFFECT_RUN_MEMBERS)
};
}  // namespace Game::Board
