#pragma once
// TileEffect: the base of the short visual effects that play on behalf of a
// tile and report when they are over, and DelayedEffect, which only waits its
// duration. The spawner parks a copy of a tile's effect beside its template
// when the effect serves as a template.

#include "Platform/ClassLibrary/SystemCollections.h"
#include "Platform/ClassLibrary/SystemDelegate.h"
#include "Platform/ScriptRuntime/ManagedRoutine.h"
#include "Runtime/ScriptingAPI/Behaviour.h"
#include "Runtime/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class AudioClip;
}

namespace Game::Puzzle
{
class DefaultTile;
class TileEffect;

// An effect's report about the tile it plays on; also the completion callback of Play.
class TileEffectHandler final
    : public System::TypedDelegate<TileEffectHandler, void(TileEffect*, DefaultTile*)>
{
    TAVIX_MANAGED_CLASS(TileEffectHandler, System::MulticastDelegate)
};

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

    // Played by the effects that make a sound.
    TavixEngine::AudioClip* Sound;
    float Duration;
    // The effect object is copied for each tile made from a template.
    bool UseAsTemplate;
    // Effects that honour it destroy their game object when they have finished.
    bool DestroyWhenDone;
    // The piece being played on, for the effects that keep it.
    DefaultTile* Tile;
    TileEffectHandler* Started;
    TileEffectHandler* Finished;
    // Cleared: the sweep piece that played the effect on another piece is
    // cleared itself when the effect is done.
    bool KeepSource;
};

// The effect object that plays a clear: with UseAsTemplate a copy of the
// prefab (parented under copyParent when given), else the effect's own object
// (taken off its parent with detachOwn) switched on; either is put at the
// position. Null for a copy without a TileEffect.
TileEffect* PlaceEffect(TileEffect* effect, TavixEngine::GameObject* prefab,
                        TavixEngine::Vector3 at, TavixEngine::Transform* copyParent,
                        bool detachOwn);

// Waits its duration, then calls back, finishes and, when asked, destroys its
// game object.
class DelayedEffect : public TileEffect
{
    TAVIX_MANAGED_CLASS(DelayedEffect, TileEffect)

    // Starts Run as a coroutine of the effect.
    void Play(DefaultTile* tile, TileEffectHandler* onDone) override;
    System::Collections::IEnumerator* Run(DefaultTile* tile, TileEffectHandler* onDone);
};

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

    int32_t state;  // 0 before the wait, 1 waiting, -1 finished
    System::Object* current;
    TileEffectHandler* OnDone;
    DefaultTile* Tile;
    DelayedEffect* effect;
    ManagedRoutine routine;
};
}  // namespace Game::Puzzle
