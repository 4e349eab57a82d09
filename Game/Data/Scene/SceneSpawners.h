#pragma once
// The scene behaviours that push 2D bodies: spawners that throw copies of a
// prefab into 2D physics with a random force (one remembering every copy,
// one following the pointer, one keeping a capped number of tracked copies
// per prefab), and a body pushed harder the longer the player holds it.

#include <cstdint>

#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class AudioClip;
class Rigidbody2D;
}  // namespace TavixEngine

namespace Tavix::Gestures
{
class Gesture;
}

namespace Game::Data
{
class TriggerOnEvent;

// The name of the delayed call that hides the flash.
extern const char* const kHideFlashName;

#define FORCE_SPAWNER_MEMBERS(X)                                                                   \
    X(Field, System::String*, prefabPath, kScriptingFieldPublic)                                   \
    X(Field, TavixEngine::GameObject*, cachedPrefab, kScriptingFieldPrivate)                       \
    X(Field, System::Collections::Generic::List<TavixEngine::GameObject*>*, spawnedObjects,        \
      kScriptingFieldPrivate)                                                                      \
    X(Field, TavixEngine::Vector2, maxForce, kScriptingFieldPublic)                                \
    X(Field, TavixEngine::Vector2, minForce, kScriptingFieldPublic)                                \
    X(Field, TavixEngine::Vector3, spawnOffset, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::GameObject*, flashObject, kScriptingFieldPublic)                         \
    X(Field, bool, destroyFlash, kScriptingFieldPublic)                                            \
    X(Constructor)                                                                                 \
    X(Methods, LoadPrefab, Spawn, OnMouseDown, ShowFlash, HideFlash)

class ForceSpawner : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ForceSpawner, TavixEngine::MonoBehaviour)

    void ctor();
    // The cached prefab while it lives, else the resource at prefabPath (kept).
    TavixEngine::GameObject* LoadPrefab();
    // A copy at the spawner's position + spawnOffset with the spawner's local
    // scale, kept in spawnedObjects and pushed; then the flash.
    void Spawn();
    // A press on the spawner spawns.
    void OnMouseDown() { Spawn(); }
    // The flash object shows for a second.
    void ShowFlash();
    void HideFlash();

    TAVIX_MANAGED_MEMBERS(FORCE_SPAWNER_MEMBERS)
};

#define DRAG_SPAWNER_MEMBERS(X)                                                                    \
    X(Field, TavixEngine::Component*, dragTarget, kScriptingFieldPublic)                           \
    X(Methods, FollowPointer, OnMouseDrag)

class DragSpawner : public ForceSpawner
{
    TAVIX_MANAGED_CLASS(DragSpawner, ForceSpawner)

    // Places the drag target's object under the pointer (its local z as its
    // world z).
    void FollowPointer();
    // Dragging the spawner moves the target along.
    void OnMouseDrag() { FollowPointer(); }

    TAVIX_MANAGED_MEMBERS(DRAG_SPAWNER_MEMBERS)
};

using TrackedCopies = System::Collections::Generic::List<TriggerOnEvent*>;
using CopyRegistry = System::Collections::Generic::Dictionary<System::String*, TrackedCopies*>;

#define CAPPED_SPAWNER_MEMBERS(X)                                                                  \
    X(Field, System::String*, prefabPath, kScriptingFieldPublic)                                   \
    X(Field, TavixEngine::GameObject*, cachedPrefab, kScriptingFieldPrivate)                       \
    X(Field, TavixEngine::Vector2, maxForce, kScriptingFieldPublic)                                \
    X(Field, TavixEngine::Vector2, minForce, kScriptingFieldPublic)                                \
    X(Field, TavixEngine::Vector3, spawnOffset, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::Vector3, spawnScale, kScriptingFieldPublic)                              \
    X(Field, int32_t, instanceCap, kScriptingFieldPublic)                                          \
    X(StaticInline, CopyRegistry*, s_Registry, kScriptingFieldPrivate)                             \
    X(Constructor)                                                                                 \
    X(Methods, Spawn, OnMouseDown, get_Registry)

class CappedSpawner : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CappedSpawner, TavixEngine::MonoBehaviour)

    void ctor();
    // A copy under the spawner, tracked by name with its marker; past the cap
    // the oldest tracked copy is destroyed first.
    void Spawn();
    // A press on the spawner logs and spawns.
    void OnMouseDown();
    // The process's registry, made on first use.
    static CopyRegistry* get_Registry();

    TAVIX_MANAGED_MEMBERS(CAPPED_SPAWNER_MEMBERS)
};

#define HOLD_PUSHER_MEMBERS(X)                                                                     \
    X(Field, TavixEngine::Vector2, maxForce, kScriptingFieldPublic)                                \
    X(Field, TavixEngine::Vector2, minForce, kScriptingFieldPublic)                                \
    X(Field, TavixEngine::Rigidbody2D*, pushBody, kScriptingFieldPublic)                           \
    X(Field, TavixEngine::AudioClip*, pushSound, kScriptingFieldPublic)                            \
    X(Constructor)                                                                                 \
    X(Method, OnGesture)

class HoldPusher : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(HoldPusher, TavixEngine::MonoBehaviour)

    void ctor();
    // Pushes the body by minForce times the gesture's seconds, between
    // minForce and maxForce per axis, and plays the sound.
    void OnGesture(Tavix::Gestures::Gesture* gesture);

    TAVIX_MANAGED_MEMBERS(HOLD_PUSHER_MEMBERS)
};
}  // namespace Game::Data
